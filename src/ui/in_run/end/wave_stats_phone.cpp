// The wave report on phones: a carousel of one unit per page (the MVP first) beside the run's
// totals. The pages are built from figures taken out of the snapshot while presenting.
#include <algorithm>

#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/end/end_parts.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/widget_scenes.h"

using end_parts::label;
using end_parts::whole;
using eng::HorizontalAlignment;

namespace {

// Both arrows share one picture: the "previous" one is the same texture mirrored left to right, so
// the picture as stored must serve for "next".
eng::TextureButton* arrow(eng::Control* parent, const std::string& name, bool previous) {
  auto* b = parent->add_new<eng::TextureButton>(name);
  b->set_texture_normal(PartyUnitCard::load_picture(std::string(WaveStatsPanel::ARROW_TEXTURE_PATH) + ".png"));
  // With the texture's own size ignored, the minimum size set below decides how big the arrow is,
  // whatever the picture measures.
  b->ignore_texture_size = true;
  b->flip_h = previous;
  b->set_custom_minimum_size(WaveStatsPanel::MOBILE_ARROW_SIZE);
  b->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  return b;
}

// The gap goes in as given, without UIStyle::px. The column ignores the pointer, so empty space
// between its children catches no presses.
eng::VBoxContainer* column(eng::Control* parent, const std::string& name, int gap) {
  auto* c = parent->add_new<eng::VBoxContainer>(name);
  c->add_theme_constant_override("separation", gap);
  c->mouse_filter = eng::MouseFilter::IGNORE;
  return c;
}

}  // namespace

// Works in two stages: first the snapshot is boiled down to _mobile_rows, then the node tree is
// built and _render_page() fills the first page from that list. The list is appended to and not
// cleared here, so the method expects it empty, and it needs _content to be alive.
void WaveStatsPanel::_build_mobile(const Snapshot& snapshot, bool defeat, const std::optional<Snapshot>& run) {
  // The figures of every page, read now; the rows are not kept.
  // The snapshot's MVP leads and wears the badge, contribution or not: in a wave nobody fought,
  // that is the first slot's unit.
  const std::vector<int> order = carousel_order(snapshot);
  // The order holds indices into snapshot.rows, and empty slots are skipped, so a page number is
  // not a slot number. With order 2, 0, 1 and slot 0 empty, page 0 shows slot 2 and page 1 shows
  // slot 1.
  for (int i : order) {
    const auto& row = snapshot.rows[i];
    if (!row) continue;
    UnitPage page;
    page.def_id = row->def_id;
    page.name = row->display_name;
    page.damage = fmt_damage(*row);
    page.kills = fmt_kills(*row);
    page.taken = whole(row->dmg_taken);
    // Kills by summons count too: a unit with none of its own and one through a summon still gets
    // the bright kills line in _render_page().
    page.killed = row->kills + row->kills_via_summons > 0;
    page.mvp = row == snapshot.mvp;
    page.skills = skill_uses(*row);
    // Taken before the push, the list's size is the index this page is about to get.
    if (page.mvp) _mobile_mvp = static_cast<int>(_mobile_rows.size());
    _mobile_rows.push_back(std::move(page));
  }

  eng::Control* content = _content.get();
  auto* margin = content->add_new<eng::MarginContainer>("Margin");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  margin->set_margin_all(28);
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  auto* panel = margin->add_new<eng::PanelContainer>("Panel");
  panel->add_theme_stylebox_override("panel", UIStyle::panel_banner());
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = column(panel, "Column", 16);

  eng::Label* header =
      label(col, "Header", _header_text, MOBILE_HEADER_FONT, defeat ? UIStyle::TEXT_WARN : UIStyle::GOLD_BRIGHT, true);
  header->set_horizontal_alignment(HorizontalAlignment::CENTER);

  auto* halves = col->add_new<eng::HBoxContainer>("Halves");
  halves->add_theme_constant_override("separation", 24);
  halves->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  halves->mouse_filter = eng::MouseFilter::IGNORE;

  auto* left = column(halves, "Left", 0);
  left->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  left->set_alignment(eng::BoxAlignment::CENTER);
  // Without pages there are no arrows and no host. _page_host is not set on this path, and
  // _render_page() also returns on an empty list.
  if (_mobile_rows.empty()) {
    label(left, "NoRows", NO_SQUAD_ROWS, MOBILE_STAT_FONT, UIStyle::TEXT_DIM, false)
        ->set_horizontal_alignment(HorizontalAlignment::CENTER);
  } else {
    auto* carousel = left->add_new<eng::HBoxContainer>("Carousel");
    carousel->add_theme_constant_override("separation", 16);
    carousel->set_alignment(eng::BoxAlignment::CENTER);
    carousel->mouse_filter = eng::MouseFilter::IGNORE;
    // Children are laid out in the order they are added, so the previous arrow, the page host and
    // the next arrow must be created in this sequence.
    eng::TextureButton* prev = arrow(carousel, "PrevArrow", true);
    auto* host = column(carousel, "PageHost", 0);
    // Pages narrower than 640 all take the same width, which keeps the arrows in place while the
    // player leafs through. The zero height lets the host follow its page.
    host->set_custom_minimum_size({640, 0});
    host->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    _page_host = host;
    eng::TextureButton* next = arrow(carousel, "NextArrow", false);
    // A single page leaves the arrows visible but dimmed to 35% opacity. They stay connected;
    // _mobile_step() ignores the press.
    const bool pages = _mobile_rows.size() > 1;
    for (eng::TextureButton* b : {prev, next})
      if (!pages) b->self_modulate = eng::Color(1, 1, 1, 0.35f);
    prev->pressed.connect([this] { _mobile_step(-1); }, this, "_on_prev_pressed");
    next->pressed.connect([this] { _mobile_step(1); }, this, "_on_next_pressed");
    _prev = prev;
    _next = next;
    // Has to follow the assignment of _page_host, since _render_page() gives up without a host.
    _render_page();
  }

  // When no run totals are passed, the left half is the only expanding child and takes the whole
  // width.
  if (run) {
    auto* right = halves->add_new<eng::PanelContainer>("RunSummary");
    right->add_theme_stylebox_override("panel", UIStyle::panel_details());
    right->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    right->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    right->mouse_filter = eng::MouseFilter::IGNORE;
    auto* sum = column(right, "Summary", 14);
    sum->set_alignment(eng::BoxAlignment::CENTER);
    // The sums are kept as doubles and made whole once, when printed. Two rows of 10.5 add up to
    // 21, whereas converting each row first would give 20 or 22. Kills are counted as integers and
    // need no conversion.
    double dmg = 0, taken = 0, healed = 0;
    long long kills = 0;
    for (const auto& r : run->rows) {
      if (!r) continue;
      dmg += r->dmg_dealt + r->dmg_dealt_via_summons;
      taken += r->dmg_taken;
      healed += r->heals_received;
      kills += r->kills + r->kills_via_summons;
    }
    struct Line {
      const char* name;
      std::string text;
      int font;
      eng::Color color;
    } lines[] = {
        {"Title", mobile_run_title(run->wave), MOBILE_RUN_TITLE_FONT, UIStyle::GOLD_BRIGHT},
        {"Damage", eng::strprintf("Damage: %lld", whole(dmg)), MOBILE_RUN_SUMMARY_FONT, UIStyle::GOLD_BRIGHT},
        {"Taken", eng::strprintf("Taken: %lld", whole(taken)), MOBILE_RUN_SUMMARY_FONT, UIStyle::GOLD},
        {"Kills", eng::strprintf("Kills: %lld", kills), MOBILE_RUN_SUMMARY_FONT, UIStyle::GOLD_BRIGHT},
        {"Healed", eng::strprintf("Healed: %lld", whole(healed)), MOBILE_RUN_SUMMARY_FONT, UIStyle::GOLD},
    };
    // The title line is recognised by its font constant alone, which turns on the last flag of
    // label(). Should MOBILE_RUN_SUMMARY_FONT ever get the same value, every line would be styled
    // as a title.
    for (const Line& l : lines)
      label(sum, l.name, l.text, l.font, l.color, l.font == MOBILE_RUN_TITLE_FONT)
          ->set_horizontal_alignment(HorizontalAlignment::CENTER);
  }

  eng::Button* cont = overlay::add_button(col, "Continue", overlay::caption("Continue"), MOBILE_CONTINUE_FONT, 300, 72);
  // add_button() has scaled 300 x 72 by UIStyle::px; this sets the minimum back to the unscaled
  // numbers.
  cont->set_custom_minimum_size({300, 72});
  cont->pressed.connect([this] { _on_continue(); }, this, "_on_continue");
  _continue = cont;
}

// Turns the carousel by delta pages and wraps at both ends. The early return also keeps an empty
// list from reaching the modulo by zero.
void WaveStatsPanel::_mobile_step(int delta) {
  const int n = static_cast<int>(_mobile_rows.size());
  if (n <= 1) return;
  // C++ keeps the sign in %, hence the added n. With 4 pages, stepping back from 0 gives -1 % 4 =
  // -1, then 3; stepping on from 3 gives 4 % 4 = 0.
  _mobile_idx = ((_mobile_idx + delta) % n + n) % n;
  _render_page();
}

eng::BaseButton* WaveStatsPanel::prev_arrow() const { return _prev.get(); }
eng::BaseButton* WaveStatsPanel::next_arrow() const { return _next.get(); }

// Rebuilds the page from scratch on each turn: the host's children are retired and a new "Page"
// column is added from the stored figures, so the snapshot is no longer needed.
void WaveStatsPanel::_render_page() {
  eng::Control* host = _page_host.get();
  if (!host || _mobile_rows.empty()) return;
  for (eng::Node* c : host->get_children()) retire_node(c);
  // The clamp limits only what is read and leaves _mobile_idx as it is: with 3 pages an index of 5
  // shows page 2. It relies on the check above, as an empty list would make the upper bound -1.
  const UnitPage& page = _mobile_rows[std::clamp(_mobile_idx, 0, static_cast<int>(_mobile_rows.size()) - 1)];
  _page_name = page.name;
  _page_badge = page.mvp;

  auto* p = column(host, "Page", 10);
  p->set_alignment(eng::BoxAlignment::CENTER);
  if (page.mvp)
    label(p, "MvpBadge", "★ WAVE MVP ★", MOBILE_MVP_BADGE_FONT, UIStyle::GOLD_BRIGHT, true)
        ->set_horizontal_alignment(HorizontalAlignment::CENTER);
  std::unique_ptr<eng::Control> portrait = PartyUnitCard::_make_portrait(UnitCatalog::get_by_id(page.def_id));
  portrait->set_custom_minimum_size(MOBILE_PORTRAIT_SIZE);
  portrait->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  // Ownership passes to the page here, so the size and flags have to be set before this line; the
  // pointer is empty afterwards.
  p->add_child(std::move(portrait));
  label(p, "Name", page.name, MOBILE_NAME_FONT, page.mvp ? UIStyle::GOLD_BRIGHT : UIStyle::TEXT_PRIMARY, true)
      ->set_horizontal_alignment(HorizontalAlignment::CENTER);

  auto* cols = p->add_new<eng::HBoxContainer>("Columns");
  cols->add_theme_constant_override("separation", 48);
  cols->set_alignment(eng::BoxAlignment::CENTER);
  cols->mouse_filter = eng::MouseFilter::IGNORE;
  auto* stats = column(cols, "Stats", 4);
  label(stats, "Title", "STATS", MOBILE_TOPSKILLS_TITLE_FONT, UIStyle::GOLD_DIM, true);
  label(stats, "Damage", "Damage: " + page.damage, MOBILE_STAT_FONT, UIStyle::TEXT_PRIMARY, false);
  label(stats, "Taken", eng::strprintf("Taken: %lld", page.taken), MOBILE_STAT_FONT, UIStyle::TEXT_DIM, false);
  label(stats, "Kills", "Kills: " + page.kills, MOBILE_STAT_FONT, page.killed ? UIStyle::GOLD_BRIGHT : UIStyle::TEXT_DIM,
        false);
  auto* top = column(cols, "TopSkills", 4);
  label(top, "Title", "TOP SKILLS", MOBILE_TOPSKILLS_TITLE_FONT, UIStyle::GOLD_DIM, true);
  if (page.skills.empty()) {
    label(top, "None", NO_SKILLS_FIRED, MOBILE_TOPSKILLS_ROW_FONT, UIStyle::TEXT_DIM, false);
  } else {
    // Lists at most three skills in the order skill_uses() returned them, without sorting here.
    // Two skills give rows 1 and 2 and no filler.
    for (int i = 0; i < std::min<int>(3, static_cast<int>(page.skills.size())); ++i)
      label(top, "Skill", eng::strprintf("%d. %s ×%d", i + 1, page.skills[i].name.c_str(), page.skills[i].count),
            MOBILE_TOPSKILLS_ROW_FONT, UIStyle::TEXT_PRIMARY, false);
  }
}
