// The demo edition's last screen after its final wave: thanks, what the full version adds, the
// store buttons (each only when its page address is configured) and Main Menu. Its owner hides
// it on return_requested; it leaves the time scale alone.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {
class Button;
class HBoxContainer;
}  // namespace eng

class DemoEndScreen : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/DemoEndScreen";

  DemoEndScreen();
  static std::unique_ptr<DemoEndScreen> create();

  // Store addresses in use; present() reads them from the store settings unless a holder (a
  // preview, a test) set its own first.
  struct StorePages {
    std::string steam_url;
    std::string second_url;
    std::string second_name = "itch.io";
  };
  void set_store_pages(const StorePages& pages);
  const StorePages& store_pages() const { return _pages; }

  void present();
  eng::Signal<> return_requested;

  // Opens a page in the browser; tests swap it to see which address a button asks for.
  static inline std::function<bool(const std::string&)> open_url_hook;

  eng::Button* steam_button() const { return _steam.get(); }
  eng::Button* second_store_button() const { return _second.get(); }
  eng::Button* menu_button() const { return _menu.get(); }
  const char* get_class() const override { return "DemoEndScreen"; }

 private:
  void _build();
  void _open(const std::string& url);

  StorePages _pages;
  bool _pages_set = false;
  eng::Handle<eng::HBoxContainer> _store_row;
  eng::Handle<eng::Button> _steam;
  eng::Handle<eng::Button> _second;
  eng::Handle<eng::Button> _menu;
};
