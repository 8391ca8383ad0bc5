/*
 * Introduces a boss with a portrait, a title and a story text that types itself out, with Continue
 * disabled until the text is complete. The constructor builds the controls once; present() refills
 * them and restarts the typing, so one panel can be shown again for another boss. From then on
 * _process works out the visible part of the text from the wall time passed since present().
 * Either the end of that time or a left press leads to _finish_typing, which unlocks Continue.
 */
#include "ui/in_run/boss_intro_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/screens.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"

BossIntroPanel::BossIntroPanel() : eng::Control("BossIntroPanel") {
  overlay::setup_root(this);
  _build();
}

// The screen is registered on the first call only, and each call then returns a new panel that the
// caller owns.
std::unique_ptr<BossIntroPanel> BossIntroPanel::create() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<BossIntroPanel>(); });
  return eng::ScreenRegistry::instantiate_as<BossIntroPanel>(SCENE_PATH);
}

void BossIntroPanel::_build() {
  overlay::add_backdrop(this, BACKDROP_COLOR);
  auto* margin = add_new<eng::MarginContainer>("Margin");
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  margin->set_margins(UIStyle::px(80), UIStyle::px(60), UIStyle::px(80), UIStyle::px(60));

  auto* panel = margin->add_new<eng::PanelContainer>("Panel");
  panel->mouse_filter = eng::MouseFilter::IGNORE;
  panel->add_theme_stylebox_override("panel", UIStyle::panel_boss_intro());
  panel->set_custom_minimum_size(UIStyle::px(PANEL_MIN_SIZE));
  panel->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  // Centred across and held to the bottom edge of the margin.
  panel->set_v_size_flags(eng::SIZE_SHRINK_END);

  auto* row = panel->add_new<eng::HBoxContainer>("Row");
  row->mouse_filter = eng::MouseFilter::IGNORE;
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));

  auto* holder = row->add_new<eng::PanelContainer>("PortraitHolder");
  holder->mouse_filter = eng::MouseFilter::IGNORE;
  holder->add_theme_stylebox_override("panel", UIStyle::portrait_inset());
  holder->set_custom_minimum_size(UIStyle::px(PORTRAIT_SIZE));
  holder->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  _portrait_holder = holder;

  auto* col = row->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  // The portrait keeps its fixed size and the column takes the rest of the row's width.
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  auto* title = col->add_new<eng::Label>("Title", "BOSS");
  title->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_header_font(title, UIStyle::current().FONT_BOSS_INTRO_TITLE);
  title->add_theme_color_override("font_color", UIStyle::TEXT_WARN);
  title->set_autowrap_mode(eng::AutowrapMode::WORD);
  _title = title;

  auto* rule = col->add_new<eng::ColorRect>("Rule", UIStyle::GOLD_DIM);
  rule->mouse_filter = eng::MouseFilter::IGNORE;
  // Only the height is asked for; the column stretches the rule to its own width.
  rule->set_custom_minimum_size({0, 1});

  auto* body = col->add_new<eng::Label>("Body");
  body->mouse_filter = eng::MouseFilter::IGNORE;
  body->add_theme_font_size_override("font_size", UIStyle::current().FONT_BOSS_INTRO_BODY);
  body->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  body->set_autowrap_mode(eng::AutowrapMode::WORD);
  // The body takes the spare height, which keeps Continue at the bottom of the column.
  body->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _body = body;

  auto* cont = col->add_new<eng::Button>("Continue", overlay::caption("Continue"));
  UIStyle::apply_header_font(cont, UIStyle::current().FONT_BOSS_INTRO_CONTINUE);
  cont->set_custom_minimum_size(UIStyle::px(eng::Vec2{180, 40}));
  cont->set_h_size_flags(eng::SIZE_SHRINK_END);
  cont->pressed.connect([this] {
    // Hidden before the signal goes out, so a listener that calls present() straight away keeps
    // the panel visible.
    hide();
    continue_requested.emit();
  }, this, "_on_continue_pressed");
  _continue = cont;
}

// Wall time keeps the typing at its pace whatever the game's time scale is, also while an overlay
// holds the clock.
double BossIntroPanel::_wall_now() const {
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : eng::os::ticks_sec();
}

void BossIntroPanel::present(const UnitDefRef& boss_def, const StoryEntry* entry,
                             const std::string& portrait_path_override) {
  _set_portrait(boss_def, portrait_path_override);
  // A missing entry and an entry with an empty title both fall back to "BOSS"; the body is empty
  // only when the entry is missing or has no text.
  _title->set_text(entry && !entry->title.empty() ? entry->title : "BOSS");
  _body->set_text(entry ? entry->body : std::string());
  // Counted after set_text, as the label reports on the text it holds now.
  _body_chars = _body->get_total_character_count();
  // With no text there is nothing to type: the panel counts as finished and Continue is enabled
  // from the start.
  _typing_done = _body_chars <= 0;
  _body->set_visible_characters(_typing_done ? -1 : 0);
  _continue->set_disabled(!_typing_done);
  // Read after the portrait is set, so time spent loading a picture is not taken off the typing.
  _typing_started = _wall_now();
  show();
}

// A picture loaded from the override path wins over the unit's own portrait. When neither is
// there, the holder stays empty and portrait_shown() is false.
void BossIntroPanel::_set_portrait(const UnitDefRef& def, const std::string& override_path) {
  eng::Control* holder = _portrait_holder.get();
  if (!holder) return;
  // The old portrait goes first, or a second present() would stack a new one on it.
  for (eng::Node* child : holder->get_children()) holder->detach_and_free(child);
  const eng::Vec2 size = UIStyle::px(PORTRAIT_SIZE);
  if (eng::TextureRef tex = PartyUnitCard::load_picture(override_path)) {
    auto* frame = holder->add_new<eng::PanelContainer>("OverridePortrait");
    frame->mouse_filter = eng::MouseFilter::IGNORE;
    frame->add_theme_stylebox_override("panel", UIStyle::portrait_inset());
    frame->set_custom_minimum_size(size);
    auto* pic = frame->add_new<eng::TextureRect>("Picture", tex);
    pic->mouse_filter = eng::MouseFilter::IGNORE;
    // The picture's own pixel size must not stretch the frame; it is fitted inside with its
    // proportions kept.
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->texture_filter = PartyUnitCard::is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    return;
  }
  if (!def) return;
  std::unique_ptr<eng::Control> portrait = RosterCard::_make_portrait(def);
  // Set before the move below, after which this pointer is empty.
  portrait->set_custom_minimum_size(size);
  holder->add_child(std::move(portrait));
}

// Shared by the timed end and the press. The flag stops _process from shortening the text again,
// and -1 lifts the limit on visible characters.
void BossIntroPanel::_finish_typing() {
  _typing_done = true;
  _body->set_visible_characters(-1);
  _continue->set_disabled(false);
}

void BossIntroPanel::_process(double) {
  if (!is_visible() || _typing_done) return;
  // The start time does not move while the panel is hidden, so text shown again later has jumped
  // ahead.
  const double elapsed = _wall_now() - _typing_started;
  _body->set_visible_characters(typed_characters(elapsed, _body_chars));
  if (typed_share(elapsed, _body_chars) >= 1.0) _finish_typing();
}

void BossIntroPanel::_gui_input(const eng::InputEvent& event) {
  // Presses on Continue never get here (the button keeps them); any other press finishes the
  // typing, and once it is done does nothing more.
  if (!event.is_left_press()) return;
  // Accepted even when the typing is done, so the press does not travel on to what lies behind the
  // panel.
  accept_event();
  if (!_typing_done) _finish_typing();
}

const std::string& BossIntroPanel::title_text() const { return _title->get_text(); }
const std::string& BossIntroPanel::body_text() const { return _body->get_text(); }

int BossIntroPanel::visible_body_characters() const {
  const int v = _body->get_visible_characters();
  // A negative limit means everything is shown: for a body of 120 characters, -1 gives 120 and 37
  // gives 37.
  return v < 0 ? _body_chars : v;
}

namespace {
// Searches the whole subtree, because the override picture sits inside a frame, two levels below
// the holder. A texture control without a texture does not count.
bool holds_picture(const eng::Node* n) {
  for (eng::Node* child : n->get_children()) {
    if (auto* pic = dynamic_cast<eng::TextureRect*>(child); pic && pic->get_texture()) return true;
    if (holds_picture(child)) return true;
  }
  return false;
}
}  // namespace

bool BossIntroPanel::portrait_shown() const {
  eng::Control* holder = _portrait_holder.get();
  return holder && holds_picture(holder);
}
