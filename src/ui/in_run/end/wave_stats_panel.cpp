// The wave report's rules and texts, its lifecycle and the desktop layout (the phone carousel is
// in wave_stats_phone.cpp).
#include "ui/in_run/end/wave_stats_panel.h"

#include <algorithm>

#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/log.h"
#include "engine/render/viewport.h"
#include "engine/ui/style_box.h"
#include "engine/ui/tab_container.h"
#include "engine/ui/texture_rect.h"
#include "run/tutorial_config.h"
#include "ui/in_run/end/end_parts.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/widget_scenes.h"

using end_parts::label;
using end_parts::whole;

// ---------------------------------------------------------------- rules and texts

bool WaveStatsPanel::has_contribution(const SlotStats& row) {
  // Tests the raw figures rather than the rounded ones, so even a fraction of a hit point counts.
  // Damage taken and heals play no part. mvp_line and the colour of the MVP line in _build_desktop
  // both rely on this one test, which keeps wording and colour in step.
  return row.dmg_dealt > 0.0 || row.dmg_dealt_via_summons > 0.0 || row.kills > 0 || row.kills_via_summons > 0;
}

std::string WaveStatsPanel::fmt_damage(const SlotStats& row) {
  const long long direct = whole(row.dmg_dealt);
  const long long summoned = whole(row.dmg_dealt_via_summons);
  // The test is on the rounded summoned figure, so a fraction that rounds to 0 drops the bracket
  // instead of showing "(+0)".
  if (summoned > 0) return eng::strprintf("%lld (+%lld)", direct, summoned);
  return eng::strprintf("%lld", direct);
}

std::string WaveStatsPanel::fmt_kills(const SlotStats& row) {
  if (row.kills_via_summons > 0) return eng::strprintf("%d (+%d)", row.kills, row.kills_via_summons);
  return eng::strprintf("%d", row.kills);
}

std::string WaveStatsPanel::mvp_line(const SlotStats* mvp) {
  // The null test has to come first, since has_contribution takes a reference. An MVP that is set
  // but did no damage and has no kills reads the same as no MVP.
  if (!mvp || !has_contribution(*mvp)) return "MVP : none";
  const std::string dmg = mvp->dmg_dealt_via_summons > 0.0
                              ? eng::strprintf("%lld (+%lld) damage", whole(mvp->dmg_dealt), whole(mvp->dmg_dealt_via_summons))
                              : eng::strprintf("%lld damage", whole(mvp->dmg_dealt));
  const std::string kills = mvp->kills_via_summons > 0 ? eng::strprintf("%d (+%d) kills", mvp->kills, mvp->kills_via_summons)
                                                       : eng::strprintf("%d kills", mvp->kills);
  return eng::strprintf("MVP : %s · %s · %s", mvp->display_name.c_str(), dmg.c_str(), kills.c_str());
}

std::string WaveStatsPanel::header_text(int wave, bool defeat) {
  const char* verb = defeat ? "FAILED" : "CLEARED";
  if (wave <= 0) {
    // Waves at or below 0 are tutorial waves, counted up from FIRST_TUTORIAL_WAVE to 0. If the
    // first were -4, there would be 1 - (-4) = 5 of them, wave -2 would read as -2 + 4 + 1 = 3, so
    // "TUTORIAL 3/5", and wave 0 as "5/5".
    const int first = TutorialConfig::FIRST_TUTORIAL_WAVE;
    return eng::strprintf("TUTORIAL %d/%d %s", wave - first + 1, 1 - first, verb);
  }
  return eng::strprintf("WAVE %d %s", wave, verb);
}

std::string WaveStatsPanel::top_skill_text(const SlotStats& row) {
  ChipRef top = row.top_chip();
  if (!top) return "—";
  return eng::strprintf("%s  ×%d", top->chip_name.c_str(), row.top_chip_count());
}

// Marks a chip as signature by its behavior, not by its name or by chip identity. A def_id that
// the catalog doesn't know leaves the signature list empty, and every chip then counts as not
// signature.
std::vector<WaveStatsPanel::SkillUse> WaveStatsPanel::skill_uses(const SlotStats& row) {
  std::vector<Behavior> signature;
  if (UnitDefRef def = UnitCatalog::get_by_id(row.def_id))
    for (const ChipRef& c : def->signature_chips)
      if (c) signature.push_back(c->behavior);
  std::vector<SkillUse> out;
  for (const auto& [behavior, entry] : row.chip_counts) {
    // Entries without a chip have no name to show, and a count of 0 or less means nothing fired.
    // Dropping both here means that callers may read name and count without checks.
    if (!entry.chip || entry.count <= 0) continue;
    const bool sig = std::find(signature.begin(), signature.end(), entry.chip->behavior) != signature.end();
    out.push_back({entry.chip->chip_name, entry.count, sig});
  }
  // The stable sort keeps chips with equal counts in the order in which chip_counts yields them:
  // counts 2, 5, 2 come out as 5, then the first 2, then the second.
  std::stable_sort(out.begin(), out.end(), [](const SkillUse& a, const SkillUse& b) { return a.count > b.count; });
  return out;
}

std::string WaveStatsPanel::run_totals_caption(int waves) {
  // Without a positive wave count the caption names no number, so neither "0 waves" nor a negative
  // figure can appear.
  if (waves <= 0) return "Cumulative HP totals across the run.";
  if (waves == 1) return "Cumulative HP totals · 1 wave.";
  return eng::strprintf("Cumulative HP totals · %d waves.", waves);
}

std::string WaveStatsPanel::mobile_run_title(int waves) {
  if (waves <= 0) return "RUN TOTALS";
  // Only exactly 1 goes without the plural "s", as 0 and below have already returned.
  return eng::strprintf("RUN TOTALS · %d wave%s", waves, waves == 1 ? "" : "s");
}

// Works with indices into snapshot.rows, so the caller can still find each row. With three rows
// and the MVP third, the result is 2, 0, 1. Null rows keep their index in the list, so whoever
// walks the order has to check for them.
std::vector<int> WaveStatsPanel::carousel_order(const Snapshot& snapshot) {
  std::vector<int> order;
  int mvp = -1;
  // Rows are matched to the MVP by pointer, not by name or id. The test of snapshot.mvp comes
  // first because a null row would otherwise equal a null MVP and be moved to the front.
  for (int i = 0; i < static_cast<int>(snapshot.rows.size()); ++i)
    if (snapshot.mvp && snapshot.rows[i] == snapshot.mvp) mvp = i;
  if (mvp >= 0) order.push_back(mvp);
  for (int i = 0; i < static_cast<int>(snapshot.rows.size()); ++i)
    if (i != mvp) order.push_back(i);
  return order;
}

// ---------------------------------------------------------------- lifecycle

WaveStatsPanel::WaveStatsPanel() : eng::Control("WaveStatsPanel") { overlay::setup_root(this); }

// Registers the end screens before asking the registry for one. If the registry yields nothing, a
// panel is constructed directly, so the caller gets a panel either way.
std::unique_ptr<WaveStatsPanel> WaveStatsPanel::create() {
  register_end_screens();
  std::unique_ptr<WaveStatsPanel> p = eng::ScreenRegistry::instantiate_as<WaveStatsPanel>(SCENE_PATH);
  return p ? std::move(p) : std::make_unique<WaveStatsPanel>();
}

// Brings the panel back to its state before any build, so that present() can be called again at
// any time. The mode flag and the two header texts are left alone because present() overwrites
// them on every call.
void WaveStatsPanel::_clear() {
  // The old tree is retired while _content still leads to its root. The handles reset below refer
  // to nodes inside that tree and must not outlive it as apparent current state.
  if (eng::Control* old = _content.get()) retire_node(old);
  _content = nullptr;
  _tabs = nullptr;
  _continue = nullptr;
  _page_host = nullptr;
  _prev = nullptr;
  _next = nullptr;
  _mobile_rows.clear();
  _mobile_idx = 0;
  _mobile_mvp = -1;
  _page_name.clear();
  _page_badge = false;
}

void WaveStatsPanel::present(const Snapshot& snapshot, bool defeat, const std::optional<Snapshot>& run_snapshot) {
  _clear();
  auto* content = add_new<eng::Control>("Content");
  content->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // The full-size root ignores the pointer, which leaves the catching of clicks to the backdrop
  // and the buttons.
  content->mouse_filter = eng::MouseFilter::IGNORE;
  _content = content;
  // The backdrop takes the pointer, so nothing below is clicked while the report shows.
  auto* back = content->add_new<eng::ColorRect>("Backdrop", eng::Color(0, 0, 0, BACKDROP_ALPHA));
  back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  back->mouse_filter = eng::MouseFilter::STOP;

  // Both texts must be set before the layout is built, because _build_desktop reads them from the
  // members instead of taking them as arguments.
  _header_text = header_text(snapshot.wave, defeat);
  _mvp_text = mvp_line(snapshot.mvp.get());
  // Sampled once per present, so is_mobile_layout() reports the layout that was really built, even
  // if the setting changes while the report is up.
  _mobile = UIStyle::is_mobile();
  if (_mobile)
    _build_mobile(snapshot, defeat, run_snapshot);
  else
    _build_desktop(snapshot, defeat, run_snapshot);
  show();
}

void WaveStatsPanel::_on_continue() {
  // Hiding comes before the signal. A handler of done may call present() again, and a hide() after
  // the emit would close the report it had just opened.
  hide();
  done.emit();
}

// ---------------------------------------------------------------- desktop

namespace {

using SlotStats = CombatTelemetry::SlotStats;
using eng::HorizontalAlignment;

// Indexed by column in step with COL_TITLE and WaveStatsPanel::COL_MIN_W. A new or moved column
// needs a change in all three, in the column count of the grid and in the cells added per row.
constexpr HorizontalAlignment COL_ALIGN[7] = {HorizontalAlignment::LEFT,  HorizontalAlignment::LEFT,
                                              HorizontalAlignment::RIGHT, HorizontalAlignment::RIGHT,
                                              HorizontalAlignment::CENTER, HorizontalAlignment::RIGHT,
                                              HorizontalAlignment::LEFT};
constexpr const char* COL_TITLE[7] = {"", "UNIT", "DMG DEALT", "DMG TAKEN", "KILLS", "HEALS", "TOP SKILL"};

// Adds one body cell with the alignment and minimum width of its column, the same values the title
// row uses, so figures line up under their titles. col must lie in 0 to 6, as it indexes both
// arrays unchecked. Text too long for the cell ends in an ellipsis.
eng::Label* cell(eng::Control* grid, int col, const std::string& text, eng::Color color) {
  eng::Label* l = label(grid, "Cell", text, WaveStatsPanel::ROW_STAT_FONT, color, false);
  l->set_horizontal_alignment(COL_ALIGN[col]);
  l->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  l->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  l->set_custom_minimum_size({WaveStatsPanel::COL_MIN_W[col], 0});
  l->set_v_size_flags(eng::SIZE_FILL);
  return l;
}

// The portrait is returned without a parent, and the caller takes it over by adding it to a
// container. The shrink flags keep it at the given size instead of letting the cell stretch it.
std::unique_ptr<eng::Control> portrait_of(const std::string& def_id, eng::Vec2 size) {
  std::unique_ptr<eng::Control> p = PartyUnitCard::_make_portrait(UnitCatalog::get_by_id(def_id));
  p->set_custom_minimum_size(size);
  p->set_h_size_flags(eng::SIZE_SHRINK_BEGIN);
  p->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return p;
}

// The seven-column squad table of a snapshot's rows, with the empty-table line below it.
void add_squad_table(eng::VBoxContainer* page, const WaveStatsPanel::Snapshot& snap) {
  auto* panel = page->add_new<eng::PanelContainer>("SquadTable");
  panel->add_theme_stylebox_override("panel", UIStyle::panel_details());
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  // The grid fills from left to right and wraps after seven children, so each unit must add
  // exactly seven. One child more or fewer would shift all the rows after it.
  auto* grid = panel->add_new<eng::GridContainer>("Grid", 7);
  grid->add_theme_constant_override("h_separation", WaveStatsPanel::GRID_H_SEP);
  grid->add_theme_constant_override("v_separation", WaveStatsPanel::GRID_V_SEP);
  grid->mouse_filter = eng::MouseFilter::IGNORE;
  for (int c = 0; c < 7; ++c) {
    eng::Label* t = label(grid, "Title", COL_TITLE[c], WaveStatsPanel::COL_HEADER_FONT, UIStyle::TEXT_DIM, true);
    t->set_horizontal_alignment(COL_ALIGN[c]);
    t->set_custom_minimum_size({WaveStatsPanel::COL_MIN_W[c], 0});
  }
  for (const auto& row : snap.rows) {
    // A null row is skipped before anything is added, which keeps the grid at whole rows of seven.
    if (!row) continue;
    grid->add_child(portrait_of(row->def_id, WaveStatsPanel::PORTRAIT_SIZE));
    cell(grid, 1, row->display_name, UIStyle::TEXT_PRIMARY);
    cell(grid, 2, WaveStatsPanel::fmt_damage(*row), UIStyle::TEXT_PRIMARY);
    cell(grid, 3, eng::strprintf("%lld", whole(row->dmg_taken)), UIStyle::TEXT_DIM);
    // Kills by summons count as well, so a unit with "0 (+2)" is still shown in gold.
    const bool killed = row->kills + row->kills_via_summons > 0;
    cell(grid, 4, WaveStatsPanel::fmt_kills(*row), killed ? UIStyle::GOLD_BRIGHT : UIStyle::TEXT_DIM);
    cell(grid, 5, eng::strprintf("%lld", whole(row->heals_received)), UIStyle::TEXT_DIM);
    // Uses the same top_chip() test as top_skill_text, so the dash is dimmed and a real skill name
    // is not.
    const bool fired = row->top_chip() != nullptr;
    cell(grid, 6, WaveStatsPanel::top_skill_text(*row), fired ? UIStyle::TEXT_PRIMARY : UIStyle::TEXT_DIM);
  }
  if (snap.rows.empty()) {
    for (int c = 0; c < 7; ++c) cell(grid, c, "", UIStyle::TEXT_DIM);
    // Added to the page and not to the grid, where it would take up a single cell of the first
    // column.
    label(page, "NoRows", WaveStatsPanel::NO_SQUAD_ROWS, WaveStatsPanel::ROW_STAT_FONT, UIStyle::TEXT_DIM, false)
        ->set_horizontal_alignment(HorizontalAlignment::CENTER);
  }
}

// One skill row of a card: name, count, share bar, tag.
void add_skill_row(eng::VBoxContainer* card, const WaveStatsPanel::SkillUse& use, int listed_total) {
  auto* row = card->add_new<eng::HBoxContainer>("SkillRow");
  row->add_theme_constant_override("separation", 10);
  row->mouse_filter = eng::MouseFilter::IGNORE;
  const eng::Color name_color = use.signature ? UIStyle::TEXT_DIM : UIStyle::TEXT_PRIMARY;
  const eng::Color accent = use.signature ? UIStyle::GOLD_DIM : UIStyle::GOLD_BRIGHT;
  eng::Label* name = label(row, "Name", use.name, WaveStatsPanel::CHIP_ROW_NAME_FONT, name_color, false);
  name->set_custom_minimum_size({WaveStatsPanel::CHIP_COL_W[0], 0});
  name->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  eng::Label* count = label(row, "Count", eng::strprintf("×%d", use.count), WaveStatsPanel::CHIP_ROW_COUNT_FONT,
                            UIStyle::TEXT_PRIMARY, false);
  count->set_custom_minimum_size({WaveStatsPanel::CHIP_COL_W[1], 0});
  count->set_horizontal_alignment(HorizontalAlignment::RIGHT);
  auto* bar = row->add_new<eng::ColorRect>("Bar", UIStyle::PANEL_BG_INSET);
  bar->mouse_filter = eng::MouseFilter::IGNORE;
  bar->set_custom_minimum_size({WaveStatsPanel::CHIP_COL_W[2], WaveStatsPanel::CHIP_BAR_HEIGHT});
  bar->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* fill = bar->add_new<eng::ColorRect>("Fill", accent);
  fill->mouse_filter = eng::MouseFilter::IGNORE;
  fill->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // The right anchor is the skill's share of the listed fires. With 6 of 8 the anchor is 0.75,
  // which fills 52.5 of the bar's 70 units. The floor of 1 prevents a division by zero when the
  // total is 0.
  fill->set_anchor(eng::SIDE_RIGHT, static_cast<double>(use.count) / std::max(1, listed_total));
  // With a right offset of 0 the edge lies exactly on the anchor, so the anchor alone sets the
  // length of the fill.
  fill->set_offset(eng::SIDE_RIGHT, 0);
  eng::Label* tag = label(row, "Tag", use.signature ? "SIG" : "PLR", WaveStatsPanel::CHIP_TAG_FONT, accent, true);
  tag->set_custom_minimum_size({WaveStatsPanel::CHIP_COL_W[3], 0});
}

std::unique_ptr<eng::Control> skill_card(const SlotStats& row) {
  auto card = std::make_unique<eng::PanelContainer>("SkillCard");
  card->add_theme_stylebox_override("panel", UIStyle::panel_details());
  card->set_custom_minimum_size({WaveStatsPanel::CHIP_CARD_MIN_WIDTH, 0});
  card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  card->mouse_filter = eng::MouseFilter::IGNORE;
  auto* margin = card->add_new<eng::MarginContainer>("Margin");
  margin->set_margin_all(WaveStatsPanel::CHIP_CARD_MARGIN);
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = margin->add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", 8);
  col->mouse_filter = eng::MouseFilter::IGNORE;

  const std::vector<WaveStatsPanel::SkillUse> uses = WaveStatsPanel::skill_uses(row);
  // Two sums are kept. total takes in every positive count, including entries without a chip, and
  // goes into the header. listed covers just the rows shown and is the base of the bars, so their
  // shares add up to 1. Counts of 6 and 2 with chips and 3 without give total 11, listed 8 and
  // bars of 0.75 and 0.25.
  int total = 0;
  for (const auto& [behavior, entry] : row.chip_counts) total += std::max(0, entry.count);
  int listed = 0;
  for (const auto& u : uses) listed += u.count;

  auto* head = col->add_new<eng::HBoxContainer>("Header");
  head->add_theme_constant_override("separation", 14);
  head->mouse_filter = eng::MouseFilter::IGNORE;
  head->add_child(portrait_of(row.def_id, WaveStatsPanel::CHIP_CARD_PORTRAIT_SIZE));
  auto* names = head->add_new<eng::VBoxContainer>("Names");
  names->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  names->mouse_filter = eng::MouseFilter::IGNORE;
  label(names, "Name", row.display_name, WaveStatsPanel::CHIP_CARD_HEADER_FONT, UIStyle::TEXT_PRIMARY, true);
  label(names, "Total", eng::strprintf("%d total fires", total), WaveStatsPanel::CHIP_TOTAL_FONT, UIStyle::TEXT_DIM,
        false);
  col->add_new<eng::HSeparator>("Rule")->mouse_filter = eng::MouseFilter::IGNORE;
  if (uses.empty()) {
    label(col, "NoSkills", WaveStatsPanel::NO_SKILLS_FIRED, WaveStatsPanel::CHIP_ROW_NAME_FONT, UIStyle::TEXT_DIM,
          false);
  } else {
    for (const auto& u : uses) add_skill_row(col, u, listed);
  }
  return card;
}

}  // namespace

// Expects present() to have set _content, _header_text and _mvp_text. Everything built here hangs
// below _content, which is how _clear() can remove it all through one node.
void WaveStatsPanel::_build_desktop(const Snapshot& snapshot, bool defeat, const std::optional<Snapshot>& run) {
  eng::Control* content = _content.get();
  auto* center = content->add_new<eng::CenterContainer>("Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* panel = center->add_new<eng::PanelContainer>("Panel");
  panel->add_theme_stylebox_override("panel", UIStyle::panel_banner());
  panel->set_custom_minimum_size(PANEL_MIN_SIZE);
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = panel->add_new<eng::VBoxContainer>("Column");
  col->add_theme_constant_override("separation", 14);
  col->mouse_filter = eng::MouseFilter::IGNORE;

  eng::Label* header = label(col, "Header", _header_text, HEADER_FONT, defeat ? UIStyle::TEXT_WARN : UIStyle::GOLD_BRIGHT,
                             true);
  header->set_horizontal_alignment(HorizontalAlignment::CENTER);
  // Repeats the condition under which mvp_line names a unit, so "MVP : none" appears dimmed.
  const bool crowned = snapshot.mvp && has_contribution(*snapshot.mvp);
  eng::Label* mvp = label(col, "MvpLine", _mvp_text, MVP_FONT, crowned ? UIStyle::TEXT_PRIMARY : UIStyle::TEXT_DIM, false);
  mvp->set_horizontal_alignment(HorizontalAlignment::CENTER);
  eng::Label* legend = label(col, "Legend", LEGEND, LEGEND_FONT, UIStyle::TEXT_DIM, false);
  legend->set_horizontal_alignment(HorizontalAlignment::CENTER);

  auto* tabs = col->add_new<eng::TabContainer>("Tabs");
  UIStyle::apply_subtitle_font(tabs, TAB_FONT);
  tabs->add_theme_stylebox_override("tab_selected", UIStyle::tab_active());
  tabs->add_theme_stylebox_override("tab_unselected", UIStyle::tab_inactive());
  tabs->add_theme_stylebox_override("tab_hovered", UIStyle::tab_inactive(true));
  // An empty box replaces the tab container's own page background, leaving only a gap of 12
  // between the tabs and the page.
  auto page_box = std::make_shared<eng::StyleBoxEmpty>();
  page_box->content_margin[eng::SIDE_TOP] = 12;
  tabs->add_theme_stylebox_override("panel", page_box);
  tabs->add_theme_color_override("font_selected_color", UIStyle::GOLD_BRIGHT);
  tabs->add_theme_color_override("font_unselected_color", UIStyle::TEXT_DIM);
  tabs->add_theme_color_override("font_hovered_color", UIStyle::TEXT_PRIMARY);
  tabs->add_theme_constant_override("tab_separation", 6);
  _tabs = tabs;

  auto* squad = tabs->add_new<eng::VBoxContainer>("Squad");
  squad->add_theme_constant_override("separation", 10);
  add_squad_table(squad, snapshot);

  auto* skills = tabs->add_new<eng::ScrollContainer>("Skill Utilization");
  skills->set_vertical_scroll_mode(eng::ScrollMode::AUTO);
  if (snapshot.rows.empty()) {
    label(skills, "NoRows", NO_SKILL_ROWS, ROW_STAT_FONT, UIStyle::TEXT_DIM, false);
  } else {
    // A single unit gets one column, so its expanding card can use the full width instead of
    // sharing it with an empty second column.
    auto* grid = skills->add_new<eng::GridContainer>("Cards", snapshot.rows.size() == 1 ? 1 : CHIP_CARD_COLUMNS);
    grid->add_theme_constant_override("h_separation", CHIP_CARD_H_SEP);
    grid->add_theme_constant_override("v_separation", CHIP_CARD_V_SEP);
    grid->mouse_filter = eng::MouseFilter::IGNORE;
    for (const auto& row : snapshot.rows)
      if (row) grid->add_child(skill_card(*row));
  }

  // The totals tab exists only when a run snapshot was passed, so code that walks the tabs must go
  // by get_tab_count() and not assume three.
  if (run) {
    auto* totals = tabs->add_new<eng::VBoxContainer>("Run Totals");
    totals->add_theme_constant_override("separation", 10);
    label(totals, "Caption", run_totals_caption(run->wave), ROW_STAT_FONT, UIStyle::TEXT_DIM, false)
        ->set_horizontal_alignment(HorizontalAlignment::CENTER);
    add_squad_table(totals, *run);
  }

  // The tab area is as tall as its tallest page; the skill cards scroll within it.
  tabs->set_current_tab(0);
  // Measured after all pages have been added, since a later page would be missed. Pages needing
  // 300 and 410 give 410, while pages that all need less than 360 stay at TAB_MIN_HEIGHT. One
  // fixed height keeps the panel from resizing when the player changes tabs.
  double tallest = TAB_MIN_HEIGHT;
  for (int i = 0; i < tabs->get_tab_count(); ++i)
    tallest = std::max(tallest, tabs->get_tab_control(i)->get_combined_minimum_size().y);
  tabs->set_custom_minimum_size({0, tallest});

  eng::Button* cont = overlay::add_button(col, "Continue", overlay::caption("Continue"), CONTINUE_FONT, 220, 48);
  UIStyle::apply_header_font(cont, CONTINUE_FONT);
  cont->set_custom_minimum_size({220, 48});
  // The button goes through _on_continue, so the panel is already hidden when listeners of done
  // run.
  cont->pressed.connect([this] { _on_continue(); }, this, "_on_continue");
  _continue = cont;
}
