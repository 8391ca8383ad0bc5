/*
 * Shows the closing screen of the demo, with store buttons and a way back to the main menu. The
 * constructor builds every control once; present() then fills in the store addresses, hides
 * buttons that have none and makes the screen visible. Store presses go through _open, which
 * filters the address before handing it on, while the menu button only emits return_requested and
 * leaves the rest to the holder.
 */
#include "ui/in_run/demo_end_screen.h"

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/dev_flags.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/screens.h"
#include "ui/in_run/overlay_parts.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

namespace {
constexpr eng::Color BACKDROP{0.0f, 0.0f, 0.0f, 0.75f};
constexpr eng::Color LIGHT_GOLD{1.0f, 0.88f, 0.55f, 1.0f};

bool is_web_address(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace

DemoEndScreen::DemoEndScreen() : eng::Control("DemoEndScreen") {
  overlay::setup_root(this);
  _build();
}

std::unique_ptr<DemoEndScreen> DemoEndScreen::create() {
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<DemoEndScreen>(); });
  return eng::ScreenRegistry::instantiate_as<DemoEndScreen>(SCENE_PATH);
}

void DemoEndScreen::_build() {
  overlay::add_backdrop(this, BACKDROP);
  eng::VBoxContainer* col = overlay::add_centered_column(this, "Column", 840, 480, 22);
  overlay::add_label(col, "Title", "THANKS FOR PLAYING THE DEMO", UIStyle::font_px(48), LIGHT_GOLD, true);
  eng::Label* sub = overlay::add_label(
      col, "Subtitle",
      "Your warband grows stronger and new powers await, but the road ahead is long.\n\n"
      "The full version continues through three more chapters of evolving eras, deeper skill synergies, "
      "and unlocks Infinite Run with the full meta-progression layer.",
      UIStyle::font_px(25), UIStyle::TEXT_PRIMARY, false, 760);
  UIStyle::apply_subtitle_font(sub, UIStyle::font_px(25));
  eng::Label* note = overlay::add_label(
      col, "Note", "Demo saves don't carry over to the full version. The full version starts fresh from Wave 1.",
      UIStyle::font_px(22), UIStyle::TEXT_DIM, false, 760);
  UIStyle::apply_subtitle_font(note, UIStyle::font_px(22));

  auto* store = col->add_new<eng::HBoxContainer>("StoreRow");
  store->mouse_filter = eng::MouseFilter::IGNORE;
  store->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  store->set_alignment(eng::BoxAlignment::CENTER);
  _store_row = store;
  _steam = overlay::add_button(store, "SteamButton", overlay::caption("Wishlist on Steam"), UIStyle::font_px(20), 260, 56);
  // This caption is provisional; present() replaces it with one that names the store.
  _second = overlay::add_button(store, "SecondStoreButton", overlay::caption("Get the Full Version"),
                                UIStyle::font_px(20), 320, 56);

  auto* menu_row = col->add_new<eng::HBoxContainer>("MenuRow");
  menu_row->mouse_filter = eng::MouseFilter::IGNORE;
  menu_row->set_alignment(eng::BoxAlignment::CENTER);
  _menu = overlay::add_button(menu_row, "MainMenu", overlay::caption("Main Menu"), UIStyle::font_px(22), 240, 56);

  // Without an audio director the buttons simply get no sounds; the connections below are made
  // either way.
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(_steam.get(), SfxLibrary::SFX_UI_CONFIRM);
    audio->attach_button_sfx(_second.get(), SfxLibrary::SFX_UI_CONFIRM);
    audio->attach_button_sfx(_menu.get());
  }
  // The handlers read _pages when pressed, not when connected, so they can be wired up before any
  // address is known.
  _steam->pressed.connect([this] { _open(_pages.steam_url); }, this, "_on_steam_pressed");
  _second->pressed.connect([this] { _open(_pages.second_url); }, this, "_on_second_store_pressed");
  _menu->pressed.connect([this] { return_requested.emit(); }, this, "_on_main_menu_pressed");
}

// Only stores the pages; the buttons change at the next present(). From then on the build's own
// addresses are no longer consulted, even if the given ones are empty.
void DemoEndScreen::set_store_pages(const StorePages& pages) {
  _pages = pages;
  _pages_set = true;
}

void DemoEndScreen::present() {
  // Until pages are set explicitly, the build's values are read again on each call.
  if (!_pages_set) {
    _pages.steam_url = DemoBuild::steam_url();
    _pages.second_url = DemoBuild::itch_url();
    _pages.second_name = DemoBuild::itch_name();
  }
  const std::string name = _pages.second_name.empty() ? std::string("itch.io") : _pages.second_name;
  _second->set_text(overlay::caption("Get the Full Version on " + name));
  _steam->set_visible(!_pages.steam_url.empty());
  _second->set_visible(!_pages.second_url.empty());
  // The row goes when both buttons are hidden, so it takes no place in the column.
  _store_row->set_visible(_steam->is_visible() || _second->is_visible());
  show();
}

void DemoEndScreen::_open(const std::string& url) {
  if (url.empty()) return;
  // The address comes from a settings file: only web pages are handed to the browser.
  if (!is_web_address(url)) {
    eng::log_warning("DemoEndScreen: refusing to open non-web address '%s'", url.c_str());
    return;
  }
  // A set hook takes the place of the system browser. It comes after the checks, so it receives
  // only addresses that passed them.
  if (open_url_hook) {
    open_url_hook(url);
    return;
  }
  eng::os::shell_open(url);
}
