// The shop's skill tooltip, first-visit tour and phone layout: the action buttons under the
// scouting rail, the hint line shown only for refusals and texts fitted to their rows.
#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/render/canvas_layer.h"
#include "ui/guided_tour_manager.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/shop/shop_offer_card.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/recruit_overlay.h"

namespace {

using S = UIStyle;

}  // namespace

// ---------------------------------------------------------------- tooltip

void ChipShopPanel::_hide_tooltip() {
  // The tile is forgotten along with hiding the panel, so _place_tooltip has nothing left to
  // follow.
  _tooltip_tile.reset();
  if (eng::Control* t = _tooltip.get()) t->hide();
}

void ChipShopPanel::_on_skill_unhover() { _hide_tooltip(); }

// Fills and shows the tooltip but does not position it; _place_tooltip does that. An empty text or
// a null tile counts as leaving the tile, so an old text does not linger.
void ChipShopPanel::_on_skill_hover(eng::Control* tile, const std::string& text) {
  eng::PanelContainer* tip = _tooltip.get();
  eng::Label* label = _tooltip_text.get();
  if (!tip || !label) return;
  if (text.empty() || !tile) {
    _hide_tooltip();
    return;
  }
  label->set_text(text);
  tip->show();
  _tooltip_tile = tile;
  _tooltip_wait = 1;  // placed from the next frame on, once the panel has its size for the text
}

// Works in global coordinates and subtracts this panel's own origin to get a position local to it.
// Does nothing while the tooltip is hidden.
void ChipShopPanel::_place_tooltip() {
  eng::PanelContainer* p = _tooltip.get();
  eng::Control* t = _tooltip_tile.get();
  if (!p || !p->is_visible()) return;
  // A tile can be freed or hidden while its tooltip is up, without an unhover; the tooltip then
  // goes with it.
  if (!t || t->is_queued_for_deletion() || !t->is_visible()) {
    _hide_tooltip();
    return;
  }
  const eng::Vec2 min = p->get_combined_minimum_size();
  const eng::Vec2 size{std::max(min.x, 1.0), std::max(min.y, 1.0)};
  const eng::Rect2 r = t->get_global_rect();
  const eng::Rect2 me = get_global_rect();
  // Centred over the tile, 4 units above it. With this panel at the origin, a tile at x 100, y
  // 300, 60 wide, and a 200 by 80 tooltip give x = 100 + 30 - 100 = 30 and y = 300 - 4 - 80 = 216.
  double x = r.position.x + r.size.x * 0.5 - size.x * 0.5 - me.position.x;
  const double y = r.position.y - 4.0 - size.y - me.position.y;
  // The inner max keeps the upper bound from dropping below 0 when the tooltip is wider than the
  // panel; std::clamp is undefined if its bounds cross.
  x = std::clamp(x, 0.0, std::max(0.0, get_size().x - size.x));  // never off the screen's sides
  // Close to the top edge y stops at 0, so the tooltip may then overlap its tile instead of
  // leaving the panel.
  p->set_position({std::round(x), std::round(std::max(0.0, y))});
  p->set_size(size);
}

// ---------------------------------------------------------------- tour

void ChipShopPanel::_maybe_start_tour() {
  if (NudgeManager::instance().has_seen(TOUR_KEY)) return;
  // The visit number is captured by value and compared a frame later, so a start requested in one
  // visit cannot open the tour in the next.
  const uint64_t visit = _visit;
  _after_frames(1, [this, visit] {
    if (visit != _visit || !is_visible() || NudgeManager::instance().has_seen(TOUR_KEY)) return;
    // On phones the tour has to point at the row built by _apply_mobile_layout, because the
    // buttons have left the action cluster.
    eng::Control* actions = S::is_mobile() ? _mobile_buttons.get() : _action_cluster.get();
    std::vector<TourStep> steps = tour_steps_for(part("WavePanel"), part("ResourcesPanel"), part("LeftRail"),
                                                 _unit_row.get(), _chip_row.get(), actions);
    GuidedTourManager::instance().start_tour(TOUR_KEY, steps);
  });
}

// ---------------------------------------------------------------- phone layout

void ChipShopPanel::_apply_mobile_layout() {
  // Rearranges the existing nodes for phones. It expects the buttons still under the cluster and
  // the rail still under the main row, and checks these three nodes before moving anything, so a
  // missing one leaves the layout whole.
  eng::Control* cluster = _action_cluster.get();
  eng::Control* rail = part("LeftRail");
  eng::Control* main_row = _main_row.get();
  if (!cluster || !rail || !main_row) return;

  // 1. The action buttons leave the bottom bar for a row of equal shares.
  auto row = std::make_unique<eng::HBoxContainer>("MobileButtonRow");
  row->mouse_filter = eng::MouseFilter::IGNORE;
  row->add_theme_constant_override("separation", static_cast<int>(S::px(12)));
  for (eng::Button* b : {_main_menu.get(), _undo.get(), _ready_btn.get()}) {
    if (!b) continue;
    // remove_child hands over ownership and add_child takes it, so the button itself survives and
    // the member references to it keep working.
    row->add_child(cluster->remove_child(b));
    b->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    b->set_custom_minimum_size({0, S::px(48)});
  }
  _apply_secondary_button_style(_undo.get(), false);
  _apply_secondary_button_style(_ready_btn.get(), false);
  if (eng::Control* bottom = _bottom_bar.get()) bottom->hide();

  // 2. The rail goes into a column with the buttons beneath it, in the rail's place.
  const int index = rail->get_index();
  // The index is read before this removal, as the rail has no place in the row afterwards;
  // move_child uses it below to put the column there.
  std::unique_ptr<eng::Node> rail_node = main_row->remove_child(rail);
  auto col = std::make_unique<eng::VBoxContainer>("LeftColumn");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(S::px(14)));
  // The column takes over the rail's minimum size and flags, so the main row treats it as it
  // treated the rail. Only then is the rail's vertical flag changed, to fill the height the
  // buttons leave.
  col->set_custom_minimum_size(rail->get_custom_minimum_size());
  col->set_h_size_flags(rail->get_h_size_flags());
  col->set_v_size_flags(rail->get_v_size_flags());
  rail->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  col->add_child(std::move(rail_node));
  col->add_spacer(0.0, false);
  // Kept for the tour, which needs the row after its ownership has passed to the column.
  _mobile_buttons = col->add_child(std::move(row));
  eng::Control* placed = main_row->add_child(std::move(col));
  main_row->move_child(placed, index);

  // 3. Routine hints stay hidden; a refusal shows the line for a while, floating over the
  // squad's caption row, near the tap, so nothing moves.
  if (eng::Label* h = _hint.get()) {
    // Between the two parents this pointer owns the label; h stays valid for the size set further
    // down.
    std::unique_ptr<eng::Node> label = h->get_parent()->remove_child(h);
    auto* panel = add_new<eng::PanelContainer>("HintPanel");
    panel->mouse_filter = eng::MouseFilter::IGNORE;
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = TOOLTIP_BG;
    box->border_color = S::TEXT_WARN;
    box->set_border_width_all(2);
    box->set_corner_radius_all(8);
    box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = S::px(18);
    box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = S::px(8);
    panel->add_theme_stylebox_override("panel", box);
    panel->add_child(std::move(label));
    h->set_custom_minimum_size({S::px(700), 0});
    // _flash shows it again through _hint_host.
    panel->hide();
    _hint_host = panel;
    // Above the screen's content, below the recruit overlay and the tooltip.
    if (eng::Control* overlay = _overlay.get()) move_child(panel, overlay->get_index());
  }

  // 4. The margins leave the display's unsafe bands free.
  if (eng::MarginContainer* m = _margins.get()) {
    // The inset comes on top of the normal margin: a scaled margin of 20 and an inset of 44 give
    // 64.
    m->add_theme_constant_override("margin_top",
                                   static_cast<int>(S::px(20) + S::mobile_safe_area_top_inset()));
    m->add_theme_constant_override("margin_bottom",
                                   static_cast<int>(S::px(20) + S::mobile_safe_area_bottom_inset()));
  }
}

// Centres the visible hint on the squad panel horizontally and on its caption row vertically, in
// coordinates local to this panel, kept inside the left, right and top edges.
void ChipShopPanel::_place_hint_panel() {
  eng::Control* p = _hint_host.get();
  eng::Control* row = part("SquadHeaderRow");
  eng::Control* squad = part("SquadPanel");
  if (!p || !p->is_visible() || !row || !squad) return;
  const eng::Vec2 size = p->get_combined_minimum_size();
  const eng::Rect2 r = row->get_global_rect();
  const eng::Rect2 sq = squad->get_global_rect();
  const eng::Rect2 me = get_global_rect();
  // A squad centre at 900 and a hint 700 wide give x = 550, with this panel at the origin. A hint
  // wider than the panel starts at 0.
  const double x = std::clamp(sq.center().x - size.x * 0.5 - me.position.x, 0.0, std::max(0.0, get_size().x - size.x));
  const double y = std::max(0.0, r.center().y - size.y * 0.5 - me.position.y);
  p->set_position({std::round(x), std::round(y)});
  p->set_size(size);
}

void ChipShopPanel::_fit_screen() {
  // The margins scale the content; the shop only notes how much.
  if (eng::Control* body = _body.get()) _content_scale = body->scale.x;
}

// Works out the tallest description each offer card may have without the offer panel squeezing the
// squad below its minimum. It reads sizes already laid out, so it depends on the layout having
// run.
void ChipShopPanel::_fit_offer_texts() {
  if (!S::is_mobile()) return;
  eng::Control* center = part("CenterColumn");
  eng::Control* squad = part("SquadPanel");
  eng::MarginContainer* om = dynamic_cast<eng::MarginContainer*>(part("OfferMargins"));
  eng::Control* header = part("OfferHeaderRow");
  eng::Control* obox = part("OfferBox");
  if (!center || !squad || !om || !header || !obox) return;
  // The height the offer panel may take: what the column leaves beside the squad.
  const double col_sep = center->get_theme_constant("separation");
  // For example, a column 900 high, a squad minimum of 400 and a separation of 10 leave 490; style
  // box margins of 8 above and below bring that to 474.
  double panel_h = center->get_size().y - squad->get_combined_minimum_size().y - col_sep;
  if (eng::Control* panel = part("OfferPanel")) {
    eng::StyleBoxRef box = panel->get_theme_stylebox("panel");
    if (box) panel_h -= box->get_margin(eng::SIDE_TOP) + box->get_margin(eng::SIDE_BOTTOM);
  }
  // What remains for a card: from 474, margins of 12 and 12, a header of 40 and a separation of 10
  // leave 400.
  const double ceiling = panel_h - om->get_theme_constant("margin_top") - om->get_theme_constant("margin_bottom") -
                         header->get_size().y - obox->get_theme_constant("separation");
  for (int i = 0; i < offer_card_count(); ++i) {
    ShopOfferCard* card = offer_card(i);
    if (!card) continue;
    // Everything on the card but the description. A card 380 high with a description of 150 has an
    // overhead of 230, so under a ceiling of 400 the text may take 170.
    const double overhead = card->get_size().y - card->desc_height();
    card->fit_desc_to_ceiling(ceiling - overhead);
  }
}

// Fits the enemy description into the details panel in two stages: the font shrinks step by step,
// and if the smallest size is still too tall, the number of lines is capped.
void ChipShopPanel::_fit_enemy_text() {
  if (!S::is_mobile()) return;
  auto* details = dynamic_cast<eng::VBoxContainer*>(part("EnemyDetailsPanel"));
  eng::Label* title = label("EnemyDetailsTitle");
  eng::Label* meta = label("EnemyDetailsMeta");
  eng::Label* body = label("EnemyDetailsBody");
  if (!details || !title || !meta || !body || body->get_text().empty()) return;
  const double gap = details->get_theme_constant("separation");
  const double meta_h = meta->is_visible() ? meta->get_size().y : 0.0;
  // A hidden meta line takes no height. The floor also guarantees that avail is a valid upper
  // bound for the clamp below.
  const double avail = std::max(MOBILE_ENEMY_BODY_FLOOR, details->get_size().y - title->get_size().y - meta_h - 2 * gap);
  const double width = body->get_size().x;
  // Without a width, wrapping cannot be measured, so the label keeps its present font and size.
  if (width <= 0.0) return;
  int size = S::current().FONT_SHOP_HINT;
  // Each fit starts again from the full font size; otherwise a short text would inherit the small
  // font and line cap of a longer one before it.
  body->set_max_lines_visible(0);
  body->add_theme_font_size_override("font_size", size);
  while (body->measure_wrapped_height(width) > avail && size > MOBILE_ENEMY_BODY_FONT_FLOOR) {
    --size;
    body->add_theme_font_size_override("font_size", size);
  }
  const double needed = body->measure_wrapped_height(width);
  body->set_custom_minimum_size({0, std::clamp(needed, MOBILE_ENEMY_BODY_FLOOR, avail)});
  if (needed > avail) {
    // Still too long at the smallest size: show the lines that fit rather than spill out.
    const double line = std::max(1.0, body->get_line_height());
    // Whole lines only: 100 of height at 22 per line shows 4. At least one line is kept, and the
    // minimum of 1.0 for the line height avoids a division by zero.
    body->set_max_lines_visible(std::max(1, static_cast<int>(avail / line)));
  }
}
