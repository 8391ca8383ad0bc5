/*
 * Builds the records page once in code, then fills its labels and cards from a MetaProgress record
 * each time it is refreshed. The constructor creates the whole node tree and looks the nodes up by
 * name, so a refresh can write into the page even before _ready. _ready connects the buttons,
 * moves the two tab contents into scroll containers inside one shared host, fits the widths and
 * picks the first tab. The looked-up pointers stay good through that move, because the nodes
 * change parent and are not made again. Refreshing rewrites the texts in place but replaces the
 * squad and achievement cards.
 */
#include "ui/menus/records_screen.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_director.h"
#include "data/achievements.h"
#include "data/ascension_library.h"
#include "data/campaign_unlock_library.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/render/viewport.h"
#include "ui/in_run/combat_hud.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/squad_card_builder.h"

namespace {

// The cast makes the argument match %lld, since int64_t is plain long on some platforms.
std::string count_text(int64_t n) { return eng::strprintf("%lld", static_cast<long long>(n)); }

eng::Label* add_section_header(eng::Node* parent, const std::string& text) {
  auto* l = parent->add_new<eng::Label>("", text);
  UIStyle::apply_header_font(l, UIStyle::font_px(22));
  l->add_theme_color_override("font_color", UIStyle::GOLD);
  return l;
}

// A caption over its value; the value label gets the unique name the page looks up.
eng::Label* add_tile(eng::Node* parent, const std::string& caption, const std::string& value_name) {
  // The box is named after its label plus "Tile", such as "CampaignClearsValTile", so the bare
  // value name belongs to the label alone and a lookup cannot land on the box.
  auto* tile = parent->add_new<eng::VBoxContainer>(value_name + "Tile");
  tile->add_theme_constant_override("separation", 0);
  tile->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* c = tile->add_new<eng::Label>("", caption);
  UIStyle::apply_subtitle_font(c, UIStyle::font_px(19));
  c->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  // The value reads as unset until a record is shown.
  auto* v = tile->add_new<eng::Label>(value_name, RecordsScreen::UNSET);
  UIStyle::apply_header_font(v, UIStyle::font_px(26));
  v->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  return v;
}

eng::HBoxContainer* add_tile_row(eng::Node* parent, const std::string& name) {
  auto* row = parent->add_new<eng::HBoxContainer>(name);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));
  return row;
}

// A titled squad row: the section is hidden whenever the row gets no card.
void add_squad_section(eng::Node* parent, const std::string& section_name, const std::string& row_name,
                       const std::string& caption) {
  auto* section = parent->add_new<eng::VBoxContainer>(section_name);
  section->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  auto* c = section->add_new<eng::Label>("", caption);
  UIStyle::apply_subtitle_font(c, UIStyle::font_px(19));
  c->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  auto* row = section->add_new<eng::HFlowContainer>(row_name);
  row->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(4)));
  row->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(8)));
  // Starts hidden, because the row is still empty here; _fill_squad shows the section once cards
  // have been made.
  section->hide();
}

// Hands back two nodes: the card is the return value, and `box` is set to the inner column where
// the caller puts the content. The minimum width given here is also the base from which
// _fit_columns works out its lower limit.
eng::PanelContainer* add_record_card(eng::Node* parent, const std::string& name, eng::VBoxContainer*& box) {
  auto* card = parent->add_new<eng::PanelContainer>(name);
  card->set_theme_type_variation("InsetPanel");
  card->set_custom_minimum_size({UIStyle::px(760), 0});
  auto* margin = card->add_new<eng::MarginContainer>(name + "Margin");
  margin->set_margins(UIStyle::px(14), UIStyle::px(12), UIStyle::px(14), UIStyle::px(14));
  box = margin->add_new<eng::VBoxContainer>(name + "Box");
  box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  return card;
}

// Earned cards differ from the rest by a thicker, brighter border. The 12 at the left and right
// adds up to the 24 that _fill_achievements takes off the card width for its text.
std::shared_ptr<eng::StyleBoxFlat> achievement_box(bool earned) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = UIStyle::PANEL_BG_INSET;
  box->set_corner_radius_all(8);
  box->set_border_width_all(earned ? 2 : 1);
  box->border_color = earned ? UIStyle::GOLD : UIStyle::GOLD_DIM;
  box->content_margin[eng::SIDE_LEFT] = 12;
  box->content_margin[eng::SIDE_RIGHT] = 12;
  box->content_margin[eng::SIDE_TOP] = 10;
  box->content_margin[eng::SIDE_BOTTOM] = 10;
  return box;
}

// Empties a container that is about to be refilled in the same call. queue_free leaves the old
// nodes in place for the moment, so each one is hidden to drop out of view and renamed to give up
// its name: an old "Ach_x" becomes "_leaving_Ach_x", and the new card can be called "Ach_x" at
// once. Nodes already queued are skipped, so a second refresh before they are gone does not add
// the prefix again.
void clear_children(eng::Node* container) {
  if (!container) return;
  for (eng::Node* old : container->get_children()) {
    if (old->is_queued_for_deletion()) continue;
    if (auto* c = dynamic_cast<eng::Control*>(old)) c->hide();
    old->set_name("_leaving_" + old->get_name());
    old->queue_free();
  }
}

}  // namespace

// The order matters: _lookup searches for the nodes that _build creates.
RecordsScreen::RecordsScreen() : eng::VBoxContainer("RecordsScreen") {
  _build();
  _lookup();
}

// Creates the nodes in the order they appear on the page: heading, tabs, record cards,
// achievements, back button. The value, section and row names are the keys _lookup uses, so a name
// changed here must be changed there too.
void RecordsScreen::_build() {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  menu_ui::add_heading(this, "RECORDS");

  auto* tabs = add_new<eng::HBoxContainer>("Tabs");
  tabs->set_alignment(eng::BoxAlignment::CENTER);
  tabs->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  // Both tabs join one button group, so that pressing one releases the other. The buttons share
  // ownership of the group, which therefore outlives this function.
  auto group = std::make_shared<eng::ButtonGroup>();
  auto add_tab = [&](const std::string& name, const std::string& text) {
    auto* b = tabs->add_new<eng::Button>(name, "  " + text + "  ");
    b->set_toggle_mode(true);
    b->set_button_group(group);
    UIStyle::apply_header_font(b, UIStyle::font_px(20));
    b->add_theme_stylebox_override("normal", UIStyle::tab_inactive());
    b->add_theme_stylebox_override("hover", UIStyle::tab_inactive(true));
    b->add_theme_stylebox_override("pressed", UIStyle::tab_active());
    // The pressed look is given for the hovered state as well, so the current tab does not change
    // its appearance under the pointer.
    b->add_theme_stylebox_override("hover_pressed", UIStyle::tab_active());
    b->add_theme_color_override("font_pressed_color", UIStyle::GOLD_BRIGHT);
    b->add_theme_color_override("font_hover_pressed_color", UIStyle::GOLD_BRIGHT);
    b->set_custom_minimum_size({UIStyle::px(220), UIStyle::px(46)});
    return b;
  };
  _stats_tab_btn = add_tab("StatsTabBtn", "Statistics");
  _achievements_tab_btn = add_tab("AchievementsTabBtn", "Achievements");

  auto* cards = add_new<eng::HBoxContainer>("Cards");
  cards->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));

  // Filled in by add_record_card through its reference parameter; the sections below go into this
  // inner column, not into the card itself.
  eng::VBoxContainer* camp = nullptr;
  add_record_card(cards, "CampaignCard", camp);
  add_section_header(camp, "CAMPAIGN");
  auto* camp_tiles = add_tile_row(camp, "CampaignTiles");
  add_tile(camp_tiles, "Clears", "CampaignClearsVal");
  add_tile(camp_tiles, "Best clear", "CampaignBestVal");
  add_squad_section(camp, "SquadSection", "SquadRow", "Best campaign squad");
  camp->add_new<eng::HSeparator>("EssenceRule");
  add_section_header(camp, "ESSENCE & UNLOCKS");
  auto* essence_tiles = add_tile_row(camp, "EssenceTiles");
  add_tile(essence_tiles, "Essence earned", "EssenceEarnedVal");
  add_tile(essence_tiles, "Balance", "EssenceBalVal");
  add_tile(essence_tiles, "Unlocks", "UnlocksVal");

  eng::VBoxContainer* ir = nullptr;
  add_record_card(cards, "IRCard", ir);
  auto* stats_row = ir->add_new<eng::HBoxContainer>("StatsRow");
  stats_row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(28)));
  // Adds one titled column to the figures row. The columns expand alike to share the card's width,
  // and _ready turns the row vertical on mobile, which stacks them instead.
  auto add_column = [&](const std::string& name, const std::string& title) {
    auto* col = stats_row->add_new<eng::VBoxContainer>(name);
    col->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));
    add_section_header(col, title);
    return col;
  };
  auto* ir_col = add_column("InfiniteColumn", "INFINITE RUN");
  add_tile(ir_col, "Runs", "IRRunsVal");
  add_tile(ir_col, "Best wave", "IRBestWaveVal");
  add_tile(ir_col, "Highest tier cleared", "IRAscensionVal");
  auto* sr_col = add_column("SquadRunColumn", "FULL SQUAD");
  add_tile(sr_col, "Runs", "SquadRunRunsVal");
  add_tile(sr_col, "Best wave", "SquadRunBestWaveVal");
  auto* chaos_col = add_column("ChaosColumn", "CHAOS MODE");
  add_tile(chaos_col, "Runs", "ChaosRunsVal");
  add_tile(chaos_col, "Best time", "ChaosBestTimeVal");
  add_tile(chaos_col, "Most defeated", "ChaosBestKillsVal");
  add_squad_section(ir, "SquadRunSquadSection", "SquadRunSquadRow", "Best full-squad squad");
  add_squad_section(ir, "ChaosSquadSection", "ChaosSquadRow", "Best chaos squad");

  auto* ach = add_new<eng::VBoxContainer>("AchievementsSection");
  ach->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  auto* summary = menu_ui::add_status_label(ach, "AchievementsSummary", 24);
  summary->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  // One column is only the starting value; _size_host sets the real number once the page width is
  // known.
  auto* grid = ach->add_new<eng::GridContainer>("AchievementsFlow", 1);
  grid->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(12)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(12)));
  // Hidden while it still sits directly in the page under the record cards. _build_page_host shows
  // it again when it gets a scroll container of its own.
  ach->hide();

  _back_btn = menu_ui::add_back_button(this);
}

// Runs once, while the nodes are still where _build put them. The methods here that use these
// pointers test them for null first, so a missing node costs its own figure and not the whole
// page.
void RecordsScreen::_lookup() {
  using menu_ui::find_unique;
  _campaign_clears_val = find_unique<eng::Label>(this, "CampaignClearsVal");
  _campaign_best_val = find_unique<eng::Label>(this, "CampaignBestVal");
  _squad_section = find_unique<eng::Control>(this, "SquadSection");
  _squad_row = find_unique<eng::HFlowContainer>(this, "SquadRow");
  _ir_runs_val = find_unique<eng::Label>(this, "IRRunsVal");
  _ir_best_wave_val = find_unique<eng::Label>(this, "IRBestWaveVal");
  _ir_ascension_val = find_unique<eng::Label>(this, "IRAscensionVal");
  _squad_run_runs_val = find_unique<eng::Label>(this, "SquadRunRunsVal");
  _squad_run_best_wave_val = find_unique<eng::Label>(this, "SquadRunBestWaveVal");
  _squad_run_squad_section = find_unique<eng::Control>(this, "SquadRunSquadSection");
  _squad_run_squad_row = find_unique<eng::HFlowContainer>(this, "SquadRunSquadRow");
  _essence_earned_val = find_unique<eng::Label>(this, "EssenceEarnedVal");
  _essence_bal_val = find_unique<eng::Label>(this, "EssenceBalVal");
  _unlocks_val = find_unique<eng::Label>(this, "UnlocksVal");
  _chaos_runs_val = find_unique<eng::Label>(this, "ChaosRunsVal");
  _chaos_best_time_val = find_unique<eng::Label>(this, "ChaosBestTimeVal");
  _chaos_best_kills_val = find_unique<eng::Label>(this, "ChaosBestKillsVal");
  _chaos_squad_section = find_unique<eng::Control>(this, "ChaosSquadSection");
  _chaos_squad_row = find_unique<eng::HFlowContainer>(this, "ChaosSquadRow");
  _stats_row = find_unique<eng::BoxContainer>(this, "StatsRow");
  _achievements_section = find_unique<eng::Control>(this, "AchievementsSection");
  _achievements_summary = find_unique<eng::Label>(this, "AchievementsSummary");
  _achievements_flow = find_unique<eng::GridContainer>(this, "AchievementsFlow");
}

// Wires the page and gives it its final structure. The host has to be built before show_tab,
// because the tabs are switched through the scroll containers that the host creates; before that,
// show_tab could change only the buttons.
void RecordsScreen::_ready() {
  _back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "back_pressed");
  menu_ui::attach_sounds(_back_btn);
  _stats_tab_btn->pressed.connect([this] { show_tab(0); }, this, "_on_stats_tab_pressed");
  _achievements_tab_btn->pressed.connect([this] { show_tab(1); }, this, "_on_achievements_tab_pressed");
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(_stats_tab_btn);
    audio->attach_button_sfx(_achievements_tab_btn);
  }
  if (UIStyle::is_mobile() && _stats_row) _stats_row->set_vertical(true);
  _build_page_host();
  _fit_columns();
  show_tab(0);
  // The host takes what the rest of the page leaves, once the page has its first layout.
  if (eng::SceneTree* tree = get_tree()) {
    tree->call_deferred_on(this, [this] { _size_host(); });
  } else {
    // With no tree there is nothing to defer the call to, so the host is sized right away from the
    // current minimum sizes.
    _size_host();
  }
}

// Replaces the cards and the achievements section, which sit one below the other in the page, with
// a single host holding one scroll container for each. A second call returns at the guard, since
// the host already exists and the contents have been moved.
void RecordsScreen::_build_page_host() {
  auto* cards = menu_ui::find_unique<eng::Control>(this, "Cards");
  if (!cards || _page_host) return;
  // The index is read before the host is added, so that the host can take the place of the cards.
  // If the cards are at 2, the host is appended at the end and moved to 2, which pushes the cards
  // to 3; once both contents have moved into the host, the back button follows directly after it.
  const int at = cards->get_index();
  auto* host = add_new<eng::MarginContainer>("PageHost");
  move_child(host, at);
  host->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  host->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _page_host = host;

  auto make_scroll = [&](const std::string& name, eng::Control* content) {
    auto* scroll = host->add_new<eng::ScrollContainer>(name);
    scroll->set_vertical_scroll_mode(UIStyle::is_mobile() ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
    // remove_child hands over ownership of the subtree, and add_child takes it on. Between the two
    // only `owned` keeps the nodes alive; if it were not moved on, they would be destroyed at the
    // end of the lambda and the looked-up pointers would dangle.
    std::unique_ptr<eng::Node> owned = content->get_parent()->remove_child(content);
    scroll->add_child(std::move(owned));
    content->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    ManualTouchScroll::apply(scroll);
    return scroll;
  };
  // Undoes the hide from _build. From here on the section stays visible and the scroll container
  // around it decides whether it is seen.
  if (_achievements_section) _achievements_section->show();
  _stats_scroll = make_scroll("StatsScroll", cards);
  if (_achievements_section) _achievements_scroll = make_scroll("AchievementsScroll", _achievements_section);
}

// Searches by name on each call instead of keeping a pointer, which works both before and after
// the cards move into their scroll container.
eng::Control* RecordsScreen::cards() const { return menu_ui::find_unique<eng::HBoxContainer>(this, "Cards"); }

eng::Control* RecordsScreen::campaign_card() const {
  eng::Control* row = cards();
  return row ? dynamic_cast<eng::Control*>(row->find_child("CampaignCard", false)) : nullptr;
}

eng::Control* RecordsScreen::ir_card() const {
  eng::Control* row = cards();
  return row ? dynamic_cast<eng::Control*>(row->find_child("IRCard", false)) : nullptr;
}

// Gives both record cards the same width, so that together with the gap they fill the screen less
// its margin. On a 1920 wide view with a gap of 24 that is (1920 - 220 - 24) / 2 = 838 each.
void RecordsScreen::_fit_columns() {
  eng::Control* cards = this->cards();
  eng::Control* campaign = campaign_card();
  eng::Control* ir = ir_card();
  if (!cards || !campaign || !ir) return;
  const double available = eng::current_viewport().get_visible_rect().size.x - SCREEN_MARGIN;
  const double target = (available - cards->get_theme_constant("separation")) / 2.0;
  // The floor keeps the cards readable on narrow views: for a card built 760 wide it is 0.55 x 760
  // = 418, where a 900 wide view would otherwise give 328. The next line overwrites the minimum
  // that is read here, so the built width is the base only on the first call.
  const double width = std::max(target, _COLUMN_FLOOR_SCALE * campaign->get_custom_minimum_size().x);
  campaign->set_custom_minimum_size({width, campaign->get_custom_minimum_size().y});
  ir->set_custom_minimum_size({width, ir->get_custom_minimum_size().y});
}

// Gives the host the height left over by the other visible children and the gaps between them.
// With a 1080 high view, 860 remain after the margin; if the others need 200 and four children are
// shown 14 apart, the host gets 860 - 200 - 42 = 618. It never gets less than 80, even if the page
// then runs past the margin.
void RecordsScreen::_size_host() {
  if (!_page_host) return;
  const eng::Vec2 screen = eng::current_viewport().get_visible_rect().size;
  const double avail_w = screen.x - SCREEN_MARGIN;
  const double avail_h = screen.y - SCREEN_MARGIN;
  const double sep = get_theme_constant("separation");
  double others = 0.0;
  int shown = 0;
  for (eng::Node* n : get_children()) {
    auto* c = dynamic_cast<eng::Control*>(n);
    if (!c || !c->is_visible()) continue;
    // The host is counted too, because it has gaps around it like the rest; only its own height is
    // left out of the sum.
    ++shown;
    if (c != _page_host) others += c->get_combined_minimum_size().y;
  }
  // The lower limit matters when nothing is shown, where the count less one would make the gaps
  // negative.
  const double gaps = std::max(0.0, sep * (shown - 1));
  const double height = std::max(80.0, avail_h - others - gaps);
  // The width comes from the statistics content alone, and both tabs use it, so switching tabs
  // does not change the width of the page.
  double content_w = 0.0;
  if (_stats_scroll && _stats_scroll->get_content())
    content_w = _stats_scroll->get_content()->get_combined_minimum_size().x;
  const double width = std::min(content_w, avail_w);
  _page_host->set_custom_minimum_size({width, height});

  if (_achievements_flow) {
    const double card = _CARD_WIDTH * UIStyle::ui_scale();
    const double content = std::max(width - 40.0, card);
    const double step = card + _achievements_flow->get_theme_constant("h_separation");
    // Counts how many cards fit side by side, a card and its gap being one step. With a width of
    // 1700, cards of 240 and a gap of 12, that is 1660 / 252, rounded down to 6. The last card's
    // gap is counted though it is not drawn, so the result can be one lower than the tightest fit
    // but never too high. On a very narrow page the division gives 0, and the outer limit keeps
    // one column.
    _achievements_flow->set_columns(std::max(1, static_cast<int>(std::floor(content / step))));
  }
}

void RecordsScreen::show_tab(int tab) {
  // Any value other than 1 selects the statistics tab, so _tab is always 0 or 1.
  _tab = tab == 1 ? 1 : 0;
  if (_stats_scroll) _stats_scroll->set_visible(_tab == 0);
  if (_achievements_scroll) _achievements_scroll->set_visible(_tab == 1);
  // The buttons are set here as well, because the tab can also be changed from code, as _ready
  // does, with no press to move them. Setting them without a signal keeps this from calling back
  // into show_tab.
  _stats_tab_btn->set_pressed_no_signal(_tab == 0);
  _achievements_tab_btn->set_pressed_no_signal(_tab == 1);
}

// If no record is available the page keeps what it showed before, which at first is the unset
// marks.
void RecordsScreen::refresh() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  if (meta) refresh_from_meta(*meta);
}

// Plain counts are shown even at zero, while a best result of zero means there is none yet and
// shows the unset mark. The highest tier is tested against 0 inclusive, because tier 0 is a real
// clear and only a negative value stands for none.
void RecordsScreen::refresh_from_meta(const MetaProgress& meta) {
  auto set = [](eng::Label* l, const std::string& text) {
    if (l) l->set_text(text);
  };
  set(_campaign_clears_val, count_text(meta.campaign_clears));
  set(_campaign_best_val, meta.best_campaign_seconds > 0.0 ? CombatHUD::fmt_run_clock(meta.best_campaign_seconds) : UNSET);
  // The best wave is the highest over all tiers: waves 12, 25 and 18 on three tiers show 25. With
  // no tier recorded it stays 0 and shows as unset.
  int64_t best_ir = 0;
  for (const auto& [tier, wave] : meta.best_ir_wave_per_tier) best_ir = std::max(best_ir, wave);
  set(_ir_runs_val, count_text(meta.run_count));
  set(_ir_best_wave_val, best_ir > 0 ? count_text(best_ir) : UNSET);
  set(_ir_ascension_val, meta.highest_ascension_cleared >= 0
                             ? eng::strprintf("T%lld %s", static_cast<long long>(meta.highest_ascension_cleared),
                                              AscensionLibrary::tier_name(meta.highest_ascension_cleared).c_str())
                             : UNSET);
  set(_squad_run_runs_val, count_text(meta.squad_run_count));
  set(_squad_run_best_wave_val, meta.best_squad_run_wave > 0 ? count_text(meta.best_squad_run_wave) : UNSET);
  set(_essence_earned_val, count_text(meta.total_essence_earned));
  set(_essence_bal_val, count_text(meta.essence));
  // The total is the sum of two separate libraries, while the record keeps one set of unlocks for
  // the count in front of it: 30 and 12 unlockable with 9 owned reads "9 / 42".
  const size_t unlockable = UnlockLibrary::all().size() + CampaignUnlockLibrary::all_campaign_unlock_ids().size();
  set(_unlocks_val, eng::strprintf("%zu / %zu", meta.unlocks.size(), unlockable));
  set(_chaos_runs_val, count_text(meta.chaos_run_count));
  set(_chaos_best_time_val, meta.best_chaos_seconds > 0.0 ? CombatHUD::fmt_run_clock(meta.best_chaos_seconds) : UNSET);
  set(_chaos_best_kills_val,
      meta.best_chaos_enemies_defeated > 0 ? count_text(meta.best_chaos_enemies_defeated) : UNSET);

  _fill_squad(_squad_row, _squad_section, meta.best_campaign_squad);
  _fill_squad(_squad_run_squad_row, _squad_run_squad_section, meta.best_squad_run_squad);
  // The chaos squad is recorded as a list of ids, so it is turned into a Loadout first to go
  // through the same card builder as the other two.
  Loadout chaos;
  for (const std::string& id : meta.best_chaos_squad) chaos.emplace_back(id);
  _fill_squad(_chaos_squad_row, _chaos_squad_section, chaos);
  _fill_achievements(meta);
}

// Replaces the cards in one squad row and shows its section only if the builder made at least one,
// so an empty squad leaves no caption standing alone. Without a row it returns before touching the
// section.
void RecordsScreen::_fill_squad(eng::HFlowContainer* row, eng::Control* section, const Loadout& squad) {
  if (!row) return;
  clear_children(row);
  const bool any = SquadCardBuilder::populate_row(row, squad, {SQUAD_CARD_PORTRAIT, SQUAD_CARD_PORTRAIT},
                                                  SQUAD_CARD_NAME_WIDTH, SQUAD_CARD_NAME_FONT);
  if (section) section->set_visible(any);
}

// Rebuilds one card for each achievement in the library's order, whether earned or not. The
// summary's total is the length of that list, so secret ones count towards it before they are
// revealed.
void RecordsScreen::_fill_achievements(const MetaProgress& meta) {
  if (!_achievements_flow) return;
  clear_children(_achievements_flow);
  const std::vector<AchievementDef> all = AchievementLibrary::all();
  const double card_w = _CARD_WIDTH * UIStyle::ui_scale();
  // At scale 1 the text gets 240 - 24 = 216, which is what the card's side margins leave.
  const double text_w = (_CARD_WIDTH - 24.0) * UIStyle::ui_scale();
  int earned_count = 0;
  for (const AchievementDef& a : all) {
    const bool earned = meta.has_steam_achievement(a.id);
    // Adds 1 for an earned achievement and 0 otherwise.
    earned_count += earned;
    // A hidden achievement keeps its name and description back only until it is earned; after that
    // it is shown like the others.
    const bool secret = a.hidden && !earned;
    auto* card = _achievements_flow->add_new<eng::PanelContainer>("Ach_" + a.id);
    card->add_theme_stylebox_override("panel", achievement_box(earned));
    card->set_custom_minimum_size({card_w, 0});
    // The card, its box and its labels all ignore the mouse, so that none of them takes input
    // meant for the scroll container around the grid.
    card->mouse_filter = eng::MouseFilter::IGNORE;
    // Fades the whole card, text included, on top of the duller colours chosen for it.
    if (!earned) card->modulate = eng::Color(1, 1, 1, 0.55f);
    auto* box = card->add_new<eng::VBoxContainer>("Text");
    box->add_theme_constant_override("separation", 4);
    box->mouse_filter = eng::MouseFilter::IGNORE;
    auto* name = box->add_new<eng::Label>("Name", secret ? SECRET_NAME : a.display_name);
    UIStyle::apply_header_font(name, UIStyle::font_px(15));
    name->add_theme_color_override("font_color", earned ? UIStyle::GOLD_BRIGHT : UIStyle::TEXT_DIM);
    auto* desc = box->add_new<eng::Label>("Description", secret ? SECRET_DESCRIPTION : a.description);
    desc->add_theme_font_size_override("font_size", UIStyle::font_px(12));
    desc->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
    for (eng::Label* l : {name, desc}) {
      // Wrapping needs a width to wrap at, so each label gets a fixed minimum width and long
      // descriptions make the card taller, not wider.
      l->set_autowrap_mode(eng::AutowrapMode::WORD);
      l->set_custom_minimum_size({text_w, 0});
      l->mouse_filter = eng::MouseFilter::IGNORE;
    }
  }
  if (_achievements_summary)
    _achievements_summary->set_text(
        eng::strprintf("%d / %d achievements earned", earned_count, static_cast<int>(all.size())));
}
