/*
 * Builds the first menu page as a row of cards and passes each press on as a signal of its own,
 * leaving the page changes to whoever listens. The constructor makes the cards, and _ready
 * connects them, applies the infinite-run lock and fits the row. The lock is worked out afresh
 * from the developer flag and the meta record on each refresh, so refresh_ir_lock must be called
 * again when either changes. Demo builds also get a pitch and store buttons under the cards.
 */
#include "ui/menus/root_menu.h"

#include "audio/audio_director.h"
#include "data/dev_flags.h"
#include "data/save_system.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/style_box.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/ui_style.h"

RootMenu::RootMenu() : eng::VBoxContainer("RootMenu") {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(22)));
  menu_ui::add_heading(this, "RIFTSQUAD", "Five heroes. Four eras. One rift.");
  add_spacer(UIStyle::px(18));
  auto* row = add_new<eng::HBoxContainer>("Cards");
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  _campaign_card = menu_ui::add_card(row, "CampaignCard", "Campaign", "Thirty waves across\nfive eras");
  // Starts with the locked text; refresh_ir_lock puts in the right one from _ready on.
  _infinite_card = menu_ui::add_card(row, "InfiniteRunCard", "Infinite Run", IR_LOCKED_SUBTITLE);
  _records_card = menu_ui::add_card(row, "RecordsCard", "Records", "Bests, squads\nand achievements");
  _settings_card = menu_ui::add_card(row, "SettingsCard", "Settings", "Sound and\nversion");
  _quit_card = menu_ui::add_card(row, "QuitCard", "Quit", "Close the rift\nfor now");
  if (DemoBuild::IS_DEMO) _build_demo_pitch();
}

void RootMenu::_ready() {
  _campaign_card->pressed.connect([this] { campaign_pressed.emit(); }, this, "campaign_pressed");
  _infinite_card->pressed.connect([this] { infinite_run_pressed.emit(); }, this, "infinite_run_pressed");
  _records_card->pressed.connect([this] { records_pressed.emit(); }, this, "records_pressed");
  _settings_card->pressed.connect([this] { settings_pressed.emit(); }, this, "settings_pressed");
  _quit_card->pressed.connect([this] { quit_pressed.emit(); }, this, "quit_pressed");
  for (MenuButton* card : {_campaign_card, _infinite_card, _records_card, _settings_card, _quit_card})
    menu_ui::attach_sounds(card);
  // Has to be fetched before the refresh below, which leaves the text alone while this pointer is
  // null. The cards are fitted last, when the subtitle already has its final text.
  _ir_subtitle = _infinite_card->subtitle_label();
  refresh_ir_lock();
  UIStyle::fit_menu_cards({_campaign_card, _infinite_card, _records_card, _settings_card, _quit_card},
                          _campaign_card->get_parent_control());
}

// The developer flag is tested first, so with it set the record is not even asked for. Otherwise a
// best campaign time above 0 counts as a clear, and the early unlock opens the mode without one.
// With no record the mode stays locked.
bool RootMenu::is_ir_open() {
  if (DevFlags::should_unlock_ir()) return true;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  return meta && (meta->best_campaign_seconds > 0.0 || meta->ir_early_unlocked);
}

void RootMenu::refresh_ir_lock() {
  const bool open = is_ir_open();
  _infinite_card->set_disabled(!open);
  if (_ir_subtitle) _ir_subtitle->set_text(open ? IR_OPEN_SUBTITLE : IR_LOCKED_SUBTITLE);
}

void RootMenu::_build_demo_pitch() {
  add_spacer(18);
  auto* pitch = add_new<eng::Label>("DemoPitch", DEMO_PITCH);
  pitch->add_theme_font_size_override("font_size", UIStyle::font_px(20));
  pitch->add_theme_color_override("font_color", UIStyle::GOLD);
  pitch->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  auto* row = add_new<eng::HBoxContainer>("StoreButtons");
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->add_theme_constant_override("separation", 16);

  auto add_store_button = [&](const std::string& name, const std::string& text, const std::string& url) {
    auto* b = row->add_new<eng::Button>(name, "  " + text + "  ");
    b->set_custom_minimum_size({260, 56});
    UIStyle::apply_header_font(b, UIStyle::font_px(22));
    b->add_theme_stylebox_override("normal", UIStyle::stylebox_record("btn_secondary_normal"));
    b->add_theme_stylebox_override("hover", UIStyle::stylebox_record("btn_secondary_hover"));
    b->add_theme_stylebox_override("pressed", UIStyle::stylebox_record("btn_secondary_pressed"));
    b->add_theme_stylebox_override("focus", UIStyle::stylebox_record("focus_empty"));
    // The lambda takes its own copy of the address, because the press comes long after this
    // function and its reference parameter are gone.
    b->pressed.connect(
        [url] {
          // A failure to open the page is only logged; the menu carries on as before.
          if (!eng::os::shell_open(url)) eng::log_warning("RootMenu: could not open the store page %s", url.c_str());
        },
        this, "_on_store_pressed");
    if (AudioDirector* audio = AudioDirector::instance()) {
      audio->attach_button_sfx(b, SfxLibrary::SFX_UI_CONFIRM);
      audio->attach_button_hover_sfx(b);
    }
  };
  // A store without an address gets no button, so the row may hold two, one or none.
  if (!DemoBuild::steam_url().empty()) add_store_button("WishlistBtn", "Wishlist on Steam", DemoBuild::steam_url());
  if (!DemoBuild::itch_url().empty())
    add_store_button("SecondStoreBtn", "Get on " + DemoBuild::itch_name(), DemoBuild::itch_url());
}
