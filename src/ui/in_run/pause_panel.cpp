/*
 * Builds both pages of the pause screen once, in the constructor, and afterwards only switches
 * which of them is visible. Continue and Confirm Quit close the panel and emit a signal for the
 * holder to act on, while Quit and Cancel just flip between the pages. present goes back to the
 * main page, so a confirm page left open when the panel was hidden does not return.
 */
#include "ui/in_run/pause_panel.h"

#include <algorithm>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "ui/in_run/overlay_parts.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

namespace {
constexpr eng::Color BACKDROP{0.02f, 0.03f, 0.07f, 0.78f};
}

PausePanel::PausePanel() : eng::Control("PausePanel") {
  overlay::setup_root(this);
  _build();
}

// The factory is registered on first use only, so a screen already registered under SCENE_PATH is
// the one that gets instantiated.
std::unique_ptr<PausePanel> PausePanel::create() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<PausePanel>(); });
  return eng::ScreenRegistry::instantiate_as<PausePanel>(SCENE_PATH);
}

eng::VBoxContainer* PausePanel::_build_page(const char* name, const char* title, const char* text, double width,
                                            eng::Label** text_label) {
  eng::VBoxContainer* page = overlay::add_centered_column(this, name, width, 360, 12);
  // 440 is the floor for the width; the 520 and 600 passed by _build are both above it and decide
  // the width themselves.
  page->set_custom_minimum_size({std::max(UIStyle::px(440), UIStyle::px(width)), UIStyle::px(360)});
  overlay::add_label(page, "Title", title, UIStyle::font_px(48), UIStyle::GOLD, true);
  eng::Label* body = overlay::add_label(page, "Text", text, UIStyle::font_px(18), UIStyle::TEXT_DIM, false, 560);
  // Only the confirm page asks for its label, because set_quit_warning replaces that text later.
  if (text_label) *text_label = body;
  overlay::add_gap(page, 18);
  return page;
}

eng::Button* PausePanel::_add_button(eng::VBoxContainer* page, const char* name, const char* text) {
  eng::Button* b = overlay::add_button(page, name, overlay::caption(text), UIStyle::font_px(24), 360, 56);
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(b);
    audio->attach_button_hover_sfx(b);
  }
  return b;
}

void PausePanel::_build() {
  overlay::add_backdrop(this, BACKDROP);
  eng::VBoxContainer* main = _build_page("MainPage", "PAUSED", "Take a breath. Combat is frozen.", 520);
  _continue = _add_button(main, "Continue", "Continue");
  _quit = _add_button(main, "QuitToMenu", "Quit to Main Menu");
  eng::Label* confirm_text = nullptr;
  eng::VBoxContainer* confirm = _build_page(
      "ConfirmPage", "QUIT TO MENU?",
      "Any progress in the current wave will be lost. Your last shop checkpoint stays saved - you can "
      "Continue from the main menu.",
      600, &confirm_text);
  _confirm = _add_button(confirm, "ConfirmQuit", "Confirm Quit");
  _cancel = _add_button(confirm, "Cancel", "Cancel");
  _main_page = main;
  _confirm_page = confirm;
  _confirm_text = confirm_text;

  // Hiding comes before the signal: in the reverse order, a listener that calls present would have
  // its panel hidden again right after.
  _continue->pressed.connect([this] {
    hide();
    continue_requested.emit();
  }, this, "_on_continue_pressed");
  _quit->pressed.connect([this] { _show_page(true); }, this, "_on_quit_pressed");
  _cancel->pressed.connect([this] { _show_page(false); }, this, "_on_cancel_pressed");
  _confirm->pressed.connect([this] {
    hide();
    quit_to_menu_requested.emit();
  }, this, "_on_confirm_quit_pressed");
  _show_page(false);
}

void PausePanel::_show_page(bool confirm) {
  // Each page sits in its own centring box; showing the box shows the page.
  if (auto* p = _main_page.get()) p->get_parent()->as_control()->set_visible(!confirm);
  if (auto* p = _confirm_page.get()) p->get_parent()->as_control()->set_visible(confirm);
}

void PausePanel::present() {
  _show_page(false);
  show();
}

bool PausePanel::is_main_page_shown() const {
  auto* p = _main_page.get();
  return p && p->get_parent()->as_control()->is_visible();
}

// The new text stays until the next call; present does not bring the built-in warning back.
void PausePanel::set_quit_warning(const std::string& text) {
  if (eng::Label* l = _confirm_text.get()) l->set_text(text);
}

std::string PausePanel::quit_warning() const {
  eng::Label* l = _confirm_text.get();
  return l ? l->get_text() : std::string();
}

bool PausePanel::is_confirm_page_shown() const {
  auto* p = _confirm_page.get();
  return p && p->get_parent()->as_control()->is_visible();
}

// The keys are not the node names: "Quit" gives the button named QuitToMenu. An unknown word gives
// null.
eng::Button* PausePanel::button(const std::string& which) const {
  if (which == "Continue") return _continue.get();
  if (which == "Quit") return _quit.get();
  if (which == "Confirm") return _confirm.get();
  if (which == "Cancel") return _cancel.get();
  return nullptr;
}
