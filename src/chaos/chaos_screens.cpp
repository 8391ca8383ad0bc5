// Chaos director: its screen layer. Built once when the scene is entered; afterwards the screens
// follow the director's state (_sync_screens) and call back into it: the HUD's speed and zoom,
// a card taken, the pause screen's Continue and Quit, the end panel's Back to Menu.
#include "chaos/chaos_screens.h"

#include <algorithm>

#include "chaos/chaos_director.h"
#include "audio/audio_director.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/pause_panel.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"

namespace {

// Not fully opaque, so the arena stays faintly visible behind a shown panel.
constexpr eng::Color BACKDROP{0.02f, 0.03f, 0.07f, 0.84f};
constexpr eng::Color TEXT_LIGHT = UIStyle::TEXT_PRIMARY;
constexpr int UI_LAYER = 1;
// In units before the UI scale. It sets both the spacing of the card row and the width reserved
// for that row in _build_ui, so the two stay in step.
constexpr double CARD_GAP = 24.0;
constexpr double END_COLUMN_WIDTH = 520.0;
// The pause screen's own warning speaks of shop checkpoints; a chaos run has none.
constexpr const char* CHAOS_QUIT_TEXT =
    "This chaos run ends here: it is not recorded and pays no essence.";

// Adds a child the pointer passes through. Inside a card this lets a press on the text or picture
// reach the card itself, the one node there that listens. The parent owns the child; the returned
// pointer is borrowed.
template <class T, class... A>
T* add_quiet(eng::Node* parent, A&&... args) {
  T* c = parent->add_new<T>(std::forward<A>(args)...);
  c->mouse_filter = eng::MouseFilter::IGNORE;
  return c;
}

// Theme constants are whole pixels, so the scaled size is cut, not rounded: 30.8 becomes 30.
int px_i(double base) { return static_cast<int>(UIStyle::px(base)); }

// _sync_screens runs after many kinds of change, so a control already in the right state is left
// alone. Null is accepted because the handles are empty before the UI is built or once a control
// is gone.
void set_visible_if_changed(eng::Control* c, bool on) {
  if (c && c->is_visible() != on) c->set_visible(on);
}

// The label comes back unattached and owned by the caller, who passes it to add_child and then
// renames it, since every label made here starts out as "Label".
std::unique_ptr<eng::Label> make_label(const std::string& text) {
  auto l = std::make_unique<eng::Label>("Label", text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  l->add_theme_color_override("font_color", TEXT_LIGHT);
  return l;
}

void set_text_if_changed(eng::Label* l, const std::string& text) {
  if (l && l->get_text() != text) l->set_text(text);
}

}  // namespace

// ---------------------------------------------------------------- the card

ChaosChoiceCard::ChaosChoiceCard(int index, const std::string& title, const std::string& description,
                                 const std::string& icon)
    : eng::PanelContainer("Card" + std::to_string(index)), _index(index) {
  // A minimum, not a fixed size: content that needs more room can still make the card grow.
  set_custom_minimum_size(UIStyle::px(ChaosDirector::CARD_SIZE));
  // The card takes the pointer for everything inside it, as its children are added with IGNORE.
  mouse_filter = eng::MouseFilter::STOP;
  if (std::shared_ptr<eng::StyleBox> style = UIStyle::stylebox_record("row_inset"))
    add_theme_stylebox_override("panel", style);

  auto* col = add_quiet<eng::VBoxContainer>(this, "Column");
  col->add_theme_constant_override("separation", px_i(12));
  col->set_alignment(eng::BoxAlignment::CENTER);

  // A path with no asset behind it gives a card without a picture instead of an error; the title
  // and description are still built.
  if (!icon.empty() && eng::fs::asset_exists(icon)) {
    // The length test comes first because size() - 4 would wrap around on a shorter string.
    // "a.svg" has five characters and is compared from position 1; a bare ".svg" does not count.
    const bool svg = icon.size() > 4 && icon.compare(icon.size() - 4, 4, ".svg") == 0;
    // A vector picture is drawn at the size it will be shown, so it stays sharp at any UI scale.
    // Bitmaps load at their own size and are scaled on screen.
    const int side = static_cast<int>(UIStyle::px(ICON_HEIGHT));
    if (eng::TextureRef tex = svg ? eng::load_svg_texture(icon, side, side) : eng::load_texture(icon)) {
      auto* pic = add_quiet<eng::TextureRect>(col, "Icon", tex);
      const double h = UIStyle::px(ICON_HEIGHT);
      // The width follows the picture's proportions: 64 by 32 pixels at a height of 132 becomes
      // 264 wide. A texture with no height falls back to a square, which avoids dividing by zero.
      const double w = tex->height > 0 ? h * tex->width / tex->height : h;
      // Lets the minimum size set below decide the space taken, not the pixel size of the texture.
      pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
      pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
      pic->set_custom_minimum_size({w, h});
      pic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
      // Pixel art keeps hard edges when enlarged; other pictures are smoothed.
      pic->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    }
  }

  // Must stay a direct child of the column and come before the description: title_label returns
  // the first label it meets there.
  eng::Label* t = col->add_child(make_label(title));
  t->set_name("Title");
  UIStyle::apply_header_font(t, UIStyle::font_px(TITLE_FONT));
  t->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  t->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  t->set_autowrap_mode(eng::AutowrapMode::WORD);

  if (!description.empty()) {
    auto* d = add_quiet<eng::Label>(col, "Description", description);
    d->add_theme_font_size_override("font_size", UIStyle::font_px(BODY_FONT));
    d->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
    d->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    d->set_autowrap_mode(eng::AutowrapMode::WORD);
    // The description takes the column's spare height. Without one, the column's centre alignment
    // places the picture and title.
    d->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  }
}

// _add_card_control asks for this when an offer's icon is empty. A category without a case here
// falls to the default, and its card then has no picture unless the offer brings one.
std::string ChaosChoiceCard::emblem_for(ChoiceCategory category) {
  switch (category) {
    case ChoiceCategory::HEAL: return "assets/icons/shop/heals.png";
    case ChoiceCategory::BOOST_HP: return "assets/icons/stats/health.svg";
    case ChoiceCategory::BOOST_DMG: return "assets/icons/stats/damage.svg";
    case ChoiceCategory::BOOST_SPEED: return "assets/icons/stats/speed.svg";
    default: return {};
  }
}

eng::Label* ChaosChoiceCard::title_label() const {
  // Child 0 is the column, the first thing the constructor adds. Anything put in front of it would
  // break this lookup.
  for (eng::Node* n : get_child(0)->get_children())
    if (auto* l = dynamic_cast<eng::Label*>(n)) return l;
  return nullptr;
}

eng::Label* ChaosChoiceCard::description_label() const {
  // Found by node name at any depth, so the name must match the one the constructor gives. Null
  // for a card built with an empty description.
  return dynamic_cast<eng::Label*>(find_child("Description", true));
}

eng::TextureRect* ChaosChoiceCard::icon_rect() const {
  // Null when the card was given no icon, or when the asset was missing or did not load.
  return dynamic_cast<eng::TextureRect*>(find_child("Icon", true));
}

void ChaosChoiceCard::_gui_input(const eng::InputEvent& event) {
  // Touches are left alone: the mouse press the control layer makes of a tap is the one press.
  if (!event.is_left_press()) return;
  // The press is marked as handled before the signal goes out, so it is already used up whatever a
  // listener then does to the cards.
  accept_event();
  picked.emit(_index);
}

// Factors above 1 brighten the card, red by 15 percent, green by 12 and blue by 5, for a slightly
// warm glow. Leaving the card sets plain white, which changes nothing.
void ChaosChoiceCard::_on_mouse_entered() { self_modulate = eng::Color(1.15f, 1.12f, 1.05f, 1.0f); }
void ChaosChoiceCard::_on_mouse_exited() { self_modulate = eng::Color::white(); }

// ---------------------------------------------------------------- building

eng::Control* ChaosDirector::_build_panel(eng::Control* parent, const std::string& name) {
  // The backdrop is itself the panel: the caller puts its column inside, so hiding this one node
  // hides the whole screen.
  auto* panel = parent->add_new<eng::ColorRect>(name, BACKDROP);
  panel->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  panel->mouse_filter = eng::MouseFilter::STOP;  // nothing under a shown panel can be clicked
  return panel;
}

// Takes half sizes in pixels that are already scaled, measured from the parent's centre: halves of
// 260 and 100 give a box of 520 by 200. The anchors are set first because the offsets are
// distances from them.
void ChaosDirector::_anchor_centered(eng::Control* control, double half_w, double half_h) {
  if (!control) return;
  control->set_anchors_preset(eng::LayoutPreset::CENTER);
  control->set_offset(eng::SIDE_LEFT, -half_w);
  control->set_offset(eng::SIDE_RIGHT, half_w);
  control->set_offset(eng::SIDE_TOP, -half_h);
  control->set_offset(eng::SIDE_BOTTOM, half_h);
  // Content larger than the halves grows evenly both ways, so it stays centred.
  control->set_h_grow_direction(eng::GrowDirection::BOTH);
  control->set_v_grow_direction(eng::GrowDirection::BOTH);
}

// The title borrows the HUD's party row, which this mode leaves without units: _build_ui passes an
// empty list to set_units before calling here.
void ChaosDirector::_build_chaos_title(eng::Control* party_row) {
  if (!party_row) return;
  auto* title = add_quiet<eng::Label>(party_row, "ChaosTitle", "CHAOS MODE");
  UIStyle::apply_header_font(title, UIStyle::font_px(34));
  title->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  title->add_theme_color_override("font_outline_color", eng::Color(0, 0, 0, 0.8f));
  title->add_theme_constant_override("outline_size", 3);
  title->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  title->set_vertical_alignment(eng::VerticalAlignment::CENTER);
}

void ChaosDirector::_build_ui() {
  if (_ui_layer) return;  // once per scene

  // Later children draw over earlier ones, so the order below matters: HUD, choice panel, end
  // panel and pause screen inside the root, then the set-up screen beside it.
  auto* layer = add_new<eng::CanvasLayer>("ChaosUI");
  layer->layer = UI_LAYER;
  // The layer has its own visible flag, copied from the scene here and again in _sync_screens, so
  // a hidden scene does not leave its screens up.
  layer->visible = is_visible_in_tree();
  _ui_layer = layer;

  auto* root = add_quiet<eng::Control>(layer, "Root");
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  if (auto theme = UIStyle::shared_theme()) root->set_theme(theme);
  _ui_root = root;

  // The battle HUD as the top bar: run clock, speed and zoom, and the mode's title.
  CombatHUD* hud = root->add_child(CombatHUD::create());
  _combat_hud = hud;
  // Linked before the speed and zoom calls below: refresh_zoom_buttons goes through the session,
  // which has to know the HUD by then.
  _session.link_hud(hud);
  hud->set_units({});
  hud->set_info_boxes_visible(false);
  _build_chaos_title(hud->party_row());
  hud->reset_speed();
  _session.refresh_zoom_buttons();

  // The choice panel: a title over the row of cards.
  eng::Control* choice = _build_panel(root, "ChoicePanel");
  choice->hide();
  // From here on the panel is shown or hidden through its visible flag and _sync_screens; calling
  // show on the node directly would be undone at the next sync.
  _screens.choice_panel.node = choice;
  auto* choice_col = add_quiet<eng::VBoxContainer>(choice, "Column");
  choice_col->set_alignment(eng::BoxAlignment::CENTER);
  choice_col->add_theme_constant_override("separation", px_i(28));
  const eng::Vec2 card = UIStyle::px(CARD_SIZE);
  // Room for three cards and the two gaps between them, halved. With cards 300 wide and gaps of 24
  // at a scale of 1 that is 948, so 474 to each side. The height adds 90 to the card for the title
  // above.
  _anchor_centered(choice_col, (3 * card.x + 2 * UIStyle::px(CARD_GAP)) / 2, (card.y + UIStyle::px(90)) / 2);
  auto* choice_title = add_quiet<eng::Label>(choice_col, "Title", "Choose one");
  UIStyle::apply_header_font(choice_title, UIStyle::font_px(48));
  choice_title->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  choice_title->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  auto* cards = add_quiet<eng::HBoxContainer>(choice_col, "Cards");
  cards->set_alignment(eng::BoxAlignment::CENTER);
  cards->add_theme_constant_override("separation", px_i(CARD_GAP));
  _screens.choice_box.node = cards;

  // The end panel: the survival time, the new best, five rows and the way back.
  eng::Control* end = _build_panel(root, "EndPanel");
  end->hide();
  _screens.end_panel.node = end;
  auto* end_col = add_quiet<eng::VBoxContainer>(end, "Column");
  end_col->set_alignment(eng::BoxAlignment::CENTER);
  end_col->add_theme_constant_override("separation", px_i(16));
  _anchor_centered(end_col, UIStyle::px(END_COLUMN_WIDTH) / 2, UIStyle::px(520) / 2);
  eng::Label* end_label = end_col->add_child(make_label(""));
  end_label->set_name("EndLabel");
  UIStyle::apply_header_font(end_label, UIStyle::font_px(60));
  end_label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  _screens.end_label.node = end_label;
  auto* best = add_quiet<eng::Label>(end_col, "BestLabel");
  UIStyle::apply_header_font(best, UIStyle::font_px(26));
  best->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  best->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  // Stays hidden until _persist_chaos_record finds that the run beat the best time.
  best->hide();
  _screens.end_best_label.node = best;
  // Spacers are not made through add_quiet, so they need the pointer switched off by hand.
  end_col->add_spacer(UIStyle::px(8))->mouse_filter = eng::MouseFilter::IGNORE;
  auto* stats = add_quiet<eng::VBoxContainer>(end_col, "Stats");
  stats->add_theme_constant_override("separation", px_i(8));
  _screens.end_stats_box.node = stats;
  end_col->add_spacer(UIStyle::px(16))->mouse_filter = eng::MouseFilter::IGNORE;
  // Added with add_new, not add_quiet: the button has to receive the pointer.
  auto* back = end_col->add_new<eng::Button>("BackToMenu", "  Back to Menu  ");
  UIStyle::apply_header_font(back, UIStyle::font_px(24));
  back->set_custom_minimum_size(UIStyle::px(eng::Vec2{320, 58}));
  back->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  back->pressed.connect([this] { _return_to_menu(); }, this, "_return_to_menu");
  // Without an audio director the button still works, just silently.
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(back);
    audio->attach_button_hover_sfx(back);
  }

  // The pause screen over everything in the root.
  PausePanel* pause = root->add_child(PausePanel::create());
  _pause_screen = pause;
  _screens.pause_panel.node = pause;
  pause->set_quit_warning(CHAOS_QUIT_TEXT);
  pause->continue_requested.connect([this] { _on_pause_continue(); }, this, "_on_pause_continue");
  pause->quit_to_menu_requested.connect([this] { _return_to_menu(); }, this, "_return_to_menu");

  // The set-up screen above them all.
  ChaosSetupScreen* setup = layer->add_child(ChaosSetupScreen::create());
  // _sync_screens does not touch this screen, so whoever opens it must also show and hide it.
  setup->hide();
  _setup_ui = setup;

  // The containers are new and empty, so the lists that mirror them start empty too. The sync then
  // brings over any text or flag set before the controls existed.
  _screens.choice_box.cards.clear();
  _screens.end_stats_box.rows.clear();
  _sync_screens();
}

// ---------------------------------------------------------------- cards and rows

eng::Control* ChaosDirector::_add_card_control(const ChaosOffer& offer, int index) {
  // Null while the UI is not built: the offer then simply has no control.
  eng::HBoxContainer* row = _screens.choice_box.node.get();
  if (!row) return nullptr;
  // An offer without a picture of its own still shows what kind of help it is.
  const std::string icon = offer.icon.empty() ? ChaosChoiceCard::emblem_for(offer.category) : offer.icon;
  auto* card = row->add_new<ChaosChoiceCard>(index, offer.title, offer.description, icon);
  // The index given to the card comes back unchanged through the signal, so it must be the offer's
  // position as pick_choice counts it.
  card->picked.connect([this](int i) { pick_choice(i); }, this, "_on_card_picked");
  return card;
}

// A card being freed stays in the row for a while after queue_free. Leaving those out means that
// after a clear and a refill the list holds the new cards alone.
std::vector<eng::Control*> ChaosDirector::_card_controls() const {
  std::vector<eng::Control*> out;
  if (eng::HBoxContainer* row = _screens.choice_box.node.get())
    for (eng::Node* n : row->get_children())
      if (auto* c = dynamic_cast<ChaosChoiceCard*>(n); c && !c->is_queued_for_deletion()) out.push_back(c);
  return out;
}

void ChaosDirector::_clear_choice_cards() {
  _screens.choice_box.cards.clear();
  // Hidden at once, so old cards do not show beside new ones, but freed later, so a card can be
  // cleared while its own picked signal is still running.
  for (eng::Control* c : _card_controls()) {
    c->hide();
    c->queue_free();
  }
}

// _add_stat_row stores the row before calling here, so the text is kept even when there is no box
// and this returns null.
eng::Control* ChaosDirector::_add_stat_row_control(const ChaosStatRow& row) {
  eng::VBoxContainer* box = _screens.end_stats_box.node.get();
  if (!box) return nullptr;
  // The number counts rows still waiting to be freed. After clearing five rows in the same frame
  // the next is Row5, so the name is no reliable index.
  auto* line = add_quiet<eng::HBoxContainer>(box, "Row" + std::to_string(box->get_child_count()));
  line->add_theme_constant_override("separation", px_i(16));
  auto* name = add_quiet<eng::Label>(line, "Name", row.name);
  name->add_theme_font_size_override("font_size", UIStyle::font_px(24));
  name->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  // Takes all the spare width, which pushes the value to the right edge and lines the values up
  // from row to row.
  name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  auto* value = add_quiet<eng::Label>(line, "Value", row.value);
  UIStyle::apply_header_font(value, UIStyle::font_px(26));
  value->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  value->set_horizontal_alignment(eng::HorizontalAlignment::RIGHT);
  return line;
}

// Clears the records and hides the controls at once, then frees them later as the cards are. Run
// before new rows are added, or the old run's rows would stay above them.
void ChaosDirector::_clear_stat_rows() {
  _screens.end_stats_box.rows.clear();
  if (eng::VBoxContainer* box = _screens.end_stats_box.node.get())
    for (eng::Node* n : box->get_children())
      if (eng::Control* c = n->as_control(); c && !c->is_queued_for_deletion()) {
        c->hide();
        c->queue_free();
      }
}

// ---------------------------------------------------------------- keeping in step

void ChaosDirector::_sync_screens() {
  if (eng::CanvasLayer* layer = _ui_layer.get()) layer->visible = is_visible_in_tree();
  set_visible_if_changed(_screens.choice_panel.node.get(), _screens.choice_panel.visible);
  set_visible_if_changed(_screens.end_panel.node.get(), _screens.end_panel.visible);
  if (eng::Label* l = _screens.end_label.node.get()) {
    set_text_if_changed(l, _screens.end_label.text);
    set_visible_if_changed(l, _screens.end_label.visible);
  }
  if (eng::Label* l = _screens.end_best_label.node.get()) {
    set_text_if_changed(l, _screens.end_best_label.text);
    set_visible_if_changed(l, _screens.end_best_label.visible);
  }
  // present() is called just on the change from hidden to shown, not at each sync. The flag
  // decides: if the pause screen hides itself while the flag is still set, the next sync brings it
  // back, which is why _return_to_menu clears the flag first.
  if (PausePanel* pause = _pause_screen.get()) {
    if (_screens.pause_panel.visible && !pause->is_visible())
      pause->present();
    else if (!_screens.pause_panel.visible && pause->is_visible())
      pause->hide();
  }
}

void ChaosDirector::_show_welcome_hint() {
  // Points the hint at the set-up screen when there is one, otherwise at the root. With neither
  // there is nothing to attach it to, and no hint is shown.
  eng::Control* target = _setup_ui.get();
  if (!target) target = _ui_root.get();
  if (!target) return;
  NudgeManager& nudges = NudgeManager::instance();
  // Still up from an earlier start: asking again would close it as if the player had read it.
  if (nudges.is_showing() && nudges.active_key() == CHAOS_WELCOME_NUDGE_KEY) return;
  nudges.show_nudge_pages(CHAOS_WELCOME_NUDGE_KEY, target, CHAOS_WELCOME_LINES, false);
}
