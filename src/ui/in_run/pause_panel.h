// The run's pause overlay: a main page (Continue, Quit to Main Menu) and a page that asks before
// quitting. It reads no keys and leaves the time scale to its holder; it hides itself before it
// signals, and a holder may hide it from outside without any signal.
#pragma once
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class Button;
class Label;
class VBoxContainer;
}  // namespace eng

class PausePanel : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/PausePanel";

  PausePanel();
  static std::unique_ptr<PausePanel> create();

  // Shows the panel on its main page.
  void present();
  eng::Signal<> continue_requested;
  eng::Signal<> quit_to_menu_requested;

  bool is_main_page_shown() const;
  bool is_confirm_page_shown() const;
  // The buttons by caption word: "Continue", "Quit", "Confirm", "Cancel".
  eng::Button* button(const std::string& which) const;
  // The warning the quit page gives (a mode whose quit loses something else says so).
  void set_quit_warning(const std::string& text);
  std::string quit_warning() const;
  const char* get_class() const override { return "PausePanel"; }

 private:
  void _build();
  eng::VBoxContainer* _build_page(const char* name, const char* title, const char* text, double width,
                                  eng::Label** text_label = nullptr);
  eng::Button* _add_button(eng::VBoxContainer* page, const char* name, const char* caption);
  void _show_page(bool confirm);

  eng::Handle<eng::VBoxContainer> _main_page;
  eng::Handle<eng::VBoxContainer> _confirm_page;
  eng::Handle<eng::Label> _confirm_text;
  eng::Handle<eng::Button> _continue;
  eng::Handle<eng::Button> _quit;
  eng::Handle<eng::Button> _confirm;
  eng::Handle<eng::Button> _cancel;
};
