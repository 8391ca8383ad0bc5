/*
 * Builds all the menu pages up front inside one centred container and shows one at a time through
 * _show, which also refreshes what the page displays. Page buttons either change the page or send
 * a request by signal to the main scene, and starting or continuing a run first settles which save
 * slot to use, opening the picker when the player must choose. Sending a request sets
 * _awaiting_answer, which drops further presses until the menu is shown again, reset, asked to
 * begin a run, or the wait in _process runs out. The picker works from the mode, slot mode, back
 * page and pending config that _open_picker stores before showing it.
 */
#include "ui/menus/main_menu_panel.h"

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/screens.h"
#include "engine/ui/texture_rect.h"
#include "ui/menus/menu_widgets.h"
#include "ui/menus/mode_pages.h"
#include "ui/menus/records_screen.h"
#include "ui/menus/root_menu.h"
#include "ui/menus/save_slot_picker.h"
#include "ui/menus/settings_panel.h"
#include "ui/style/ui_style.h"

using Screen = MainMenuPanel::Screen;

MainMenuPanel::MainMenuPanel() : eng::Control("MainMenu") {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  set_time_mode(eng::TimeMode::WALL);
  auto* bg = add_new<eng::ColorRect>("Backdrop", UIStyle::BG_DEEP);
  bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  auto* frame = add_new<eng::Panel>("Frame");
  frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, 24);
  frame->mouse_filter = eng::MouseFilter::IGNORE;

  auto* margin = add_new<eng::MarginContainer>("Pages");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_margin_all(SIDE_MARGIN);
  margin->set_fit_children(eng::FitMode::WHOLE);  // every page whole on a narrow canvas
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  auto* center = margin->add_new<eng::CenterContainer>("Center");
  center->mouse_filter = eng::MouseFilter::IGNORE;

  _root_menu = center->add_new<RootMenu>();
  _campaign = center->add_new<CampaignPreset>();
  _infinite_hub = center->add_new<InfiniteRunHub>();
  _infinite = center->add_new<InfinitePreset>();
  _squad_run = center->add_new<SquadRunPreset>();
  _records = center->add_new<RecordsScreen>();
  _settings = center->add_new<SettingsPanel>();
  _picker = center->add_new<SaveSlotPicker>();
  // Starts at 1, so the page with screen value 0 stays visible until _ready calls _show.
  for (int i = 1; i < SCREEN_COUNT; ++i) get_page(static_cast<Screen>(i))->hide();

  // Across the foot of the screen, below the pages; shown only with a notice.
  _notice = add_new<eng::Label>("Notice");
  _notice->set_anchors_and_offsets_preset(eng::LayoutPreset::BOTTOM_WIDE);
  _notice->set_offset(eng::SIDE_LEFT, SIDE_MARGIN);
  _notice->set_offset(eng::SIDE_RIGHT, -SIDE_MARGIN);
  // Top and bottom offsets count up from the lower screen edge, so the strip is SIDE_MARGIN - 48
  // high and lies inside the bottom margin, clear of the pages. Its lower edge at 36 is 12 above
  // the frame's inset of 24.
  _notice->set_offset(eng::SIDE_TOP, -SIDE_MARGIN + 12);
  _notice->set_offset(eng::SIDE_BOTTOM, -36);
  _notice->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  _notice->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  _notice->set_autowrap_mode(eng::AutowrapMode::WORD);
  _notice->add_theme_font_size_override("font_size", UIStyle::font_px(20));
  _notice->add_theme_color_override("font_color", UIStyle::GOLD);
  _notice->mouse_filter = eng::MouseFilter::IGNORE;
  _notice->hide();

  visibility_changed.connect([this] { _on_visibility_changed(); }, this, "_on_visibility_changed");
}

std::unique_ptr<MainMenuPanel> MainMenuPanel::create() {
  // Has to come before the lookup below, which can only build a path that is registered. If the
  // lookup still gives nothing, the menu is built directly, so the caller gets a menu either way.
  register_menu_scenes();
  if (auto menu = eng::ScreenRegistry::instantiate_as<MainMenuPanel>(SCENE_PATH)) return menu;
  eng::log_warning("MainMenuPanel: %s did not build the menu; building it directly", SCENE_PATH);
  return std::make_unique<MainMenuPanel>();
}

// A value outside the enum gives nullptr, yet the loops in the constructor and _show use the
// result unchecked. A new screen therefore needs a case here, a higher SCREEN_COUNT and a name in
// screen_name.
eng::Control* MainMenuPanel::get_page(Screen screen) const {
  switch (screen) {
    case Screen::ROOT: return _root_menu;
    case Screen::CAMPAIGN: return _campaign;
    case Screen::INFINITE_HUB: return _infinite_hub;
    case Screen::INFINITE: return _infinite;
    case Screen::SQUAD_RUN: return _squad_run;
    case Screen::RECORDS: return _records;
    case Screen::SETTINGS: return _settings;
    case Screen::SAVE_SLOT_PICKER: return _picker;
  }
  return nullptr;
}

// The page signals are connected here and not in the constructor, so a menu that has not become
// ready reacts to no page button.
void MainMenuPanel::_ready() {
  _wire();
  _show(Screen::ROOT);
}

void MainMenuPanel::_wire() {
  // _ready may run more than once; connecting again could make one press run its handler twice.
  if (_wired) return;
  _wired = true;
  // Each page press is dropped while an earlier request waits for the main scene's answer.
  auto guard = [this](auto fn) {
    // The returned closure keeps its own copy of fn and asks _accepts_press at the moment of the
    // press, not while wiring.
    return [this, fn]() {
      if (_accepts_press()) fn();
    };
  };
  auto show = [this, guard](Screen s) { return guard([this, s] { _show(s); }); };

  _root_menu->campaign_pressed.connect(show(Screen::CAMPAIGN), this, "_on_campaign_pressed");
  _root_menu->infinite_run_pressed.connect(show(Screen::INFINITE_HUB), this, "_on_infinite_run_pressed");
  _root_menu->records_pressed.connect(show(Screen::RECORDS), this, "_on_records_pressed");
  _root_menu->settings_pressed.connect(show(Screen::SETTINGS), this, "_on_settings_pressed");
  _root_menu->quit_pressed.connect(guard([this] {
                                     // The flag is set before the signal because a listener may
                                     // answer during the emit, for example through begin_run or
                                     // reset_to_root, which clear it. Set afterwards, it would
                                     // block presses although the answer had already come. The
                                     // other requests keep the same order.
                                     _request_sent();
                                     quit_requested.emit();
                                   }),
                                   this, "_on_quit_pressed");

  _campaign->new_campaign_pressed.connect(
      guard([this] { _on_new_run_pressed(RunConfig::campaign(), "campaign", Screen::CAMPAIGN); }), this,
      "_on_new_campaign_pressed");
  _campaign->continue_pressed.connect(guard([this] { _on_continue_pressed("campaign", Screen::CAMPAIGN); }), this,
                                      "_on_campaign_continue_pressed");
  _campaign->back_pressed.connect(show(Screen::ROOT), this, "_on_campaign_back_pressed");

  _infinite_hub->standard_pressed.connect(show(Screen::INFINITE), this, "_on_standard_pressed");
  _infinite_hub->squad_run_pressed.connect(show(Screen::SQUAD_RUN), this, "_on_squad_run_pressed");
  _infinite_hub->boss_gauntlet_pressed.connect(guard([this] { _on_boss_gauntlet_pressed(); }), this,
                                               "_on_boss_gauntlet_pressed");
  _infinite_hub->talents_pressed.connect(guard([this] {
                                           _request_sent();
                                           talents_requested.emit();
                                         }),
                                         this, "_on_talents_pressed");
  _infinite_hub->chaos_mode_pressed.connect(guard([this] {
                                              _request_sent();
                                              chaos_mode_requested.emit();
                                            }),
                                            this, "_on_chaos_mode_pressed");
  _infinite_hub->back_pressed.connect(show(Screen::ROOT), this, "_on_hub_back_pressed");

  _infinite->begin_run_pressed.connect(guard([this] {
                                         _request_sent();
                                         ir_setup_requested.emit();
                                       }),
                                       this, "_on_begin_run_pressed");
  _infinite->continue_pressed.connect(guard([this] { _on_continue_pressed("infinite", Screen::INFINITE); }), this,
                                      "_on_infinite_continue_pressed");
  _infinite->back_pressed.connect(show(Screen::INFINITE_HUB), this, "_on_infinite_back_pressed");

  _squad_run->new_run_pressed.connect(guard([this] {
                                        _on_new_run_pressed(RunConfig::infinite_run("prehistoric", "mixed", 0, false, true),
                                                            "squad_run", Screen::SQUAD_RUN);
                                      }),
                                      this, "_on_squad_run_new_pressed");
  _squad_run->continue_pressed.connect(guard([this] { _on_continue_pressed("squad_run", Screen::SQUAD_RUN); }), this,
                                       "_on_squad_run_continue_pressed");
  _squad_run->back_pressed.connect(show(Screen::INFINITE_HUB), this, "_on_squad_run_back_pressed");

  _records->back_pressed.connect(show(Screen::ROOT), this, "_on_records_back_pressed");
  _settings->back_pressed.connect(show(Screen::ROOT), this, "_on_settings_back_pressed");

  // This signal carries arguments that the guard closure does not take, so the handler makes the
  // same check itself.
  _picker->slot_picked.connect(
      [this](int index, bool exists) {
        if (_accepts_press()) _on_picker_slot_picked(index, exists);
      },
      this, "_on_picker_slot_picked");
  _picker->back_pressed.connect(guard([this] { _on_picker_back(); }), this, "_on_picker_back");
}

// ---------------------------------------------------------------- pages

void MainMenuPanel::_show(Screen screen) {
  // Does the switch without asking the press guard, so code can change pages while a request is
  // waiting. Visibility is set first, then the continue buttons, the page's own values and the
  // notice are refreshed, so a page shows the saves and progress as they are on entry.
  _current = screen;
  for (int i = 0; i < SCREEN_COUNT; ++i) get_page(static_cast<Screen>(i))->set_visible(i == static_cast<int>(screen));
  // The config belongs to the open picker only. Dropping it on every other page keeps a later
  // picker from starting a run the player backed out of.
  if (screen != Screen::SAVE_SLOT_PICKER) _pending_config.reset();
  _refresh_continue_buttons();
  _refresh_page(screen);
  _refresh_notice(screen);
}

std::string MainMenuPanel::meta_set_aside_text(const std::string& kept_as) {
  return "Your saved progress could not be read, so a fresh profile was started. The old file is kept as " +
         kept_as + " in the save folder.";
}

void MainMenuPanel::_refresh_notice(Screen screen) {
  // Returns before the save system is asked, so a notice is taken only when the root page is there
  // to show it.
  if (screen != Screen::ROOT) {
    _notice->hide();
    return;
  }
  const std::string kept = SaveSystem::take_meta_set_aside_notice();
  // Leaves the label as it is, so a notice already on screen survives a second _show of the root
  // page.
  if (kept.empty()) return;
  // Keeps the part after the last slash: "a/b/meta.old" gives "meta.old". With no slash,
  // find_last_of returns npos, npos + 1 wraps to 0 and the whole name is kept.
  const std::string name = kept.substr(kept.find_last_of('/') + 1);
  _notice->set_text(meta_set_aside_text(name));
  _notice->show();
  eng::print_line("[MainMenu] notice: %s", _notice->get_text().c_str());
}

void MainMenuPanel::_refresh_page(Screen screen) {
  // Declared ahead of the switch because a jump to a later case label may not cross an initialised
  // variable. Where the profile comes back null, the pages get zero.
  MetaProgressRef meta;
  switch (screen) {
    case Screen::ROOT: _root_menu->refresh_ir_lock(); break;
    case Screen::INFINITE_HUB: _infinite_hub->refresh_lock(); break;
    case Screen::SETTINGS: _settings->refresh_sliders(); break;
    case Screen::INFINITE:
      meta = SaveSystem::ensure_meta();
      _infinite->refresh_essence(meta ? meta->essence : 0);
      break;
    case Screen::SQUAD_RUN:
      meta = SaveSystem::ensure_meta();
      _squad_run->refresh_best_wave(meta ? meta->best_squad_run_wave : 0);
      break;
    case Screen::CAMPAIGN:
      meta = SaveSystem::ensure_meta();
      _campaign->refresh_best_time(meta ? meta->best_campaign_seconds : 0.0);
      break;
    case Screen::RECORDS: _records->refresh(); break;
    // Reads the fields that _open_picker has just set, which is why they are stored before _show
    // is called.
    case Screen::SAVE_SLOT_PICKER: _picker->populate(_picker_mode, _picker_slot_mode); break;
  }
}

const char* MainMenuPanel::screen_name(Screen screen) {
  // The order must follow the Screen enum, since the value is used as the index.
  static constexpr const char* NAMES[SCREEN_COUNT] = {"ROOT",     "CAMPAIGN", "INFINITE_HUB", "INFINITE",
                                                      "SQUAD_RUN", "RECORDS", "SETTINGS",     "SAVE_SLOT_PICKER"};
  const int i = static_cast<int>(screen);
  return i >= 0 && i < SCREEN_COUNT ? NAMES[i] : "?";
}

// One save at wave 7 reads "1 save · latest Wave 7", three read "3 saves · latest Wave 7". The
// cast matches %lld on platforms where int64_t is plain long.
std::string MainMenuPanel::continue_text(int count, int64_t latest_wave) {
  return eng::strprintf("%d save%s \u00b7 latest Wave %lld", count, count == 1 ? "" : "s",
                        static_cast<long long>(latest_wave));
}

void MainMenuPanel::_refresh_continue_buttons() {
  // Boss gauntlet has no entry here: its single button looks for saves when it is pressed.
  const std::pair<const char*, ModePresetPage*> pairs[] = {
      {"campaign", _campaign}, {"infinite", _infinite}, {"squad_run", _squad_run}};
  for (const auto& [mode, page] : pairs) {
    int count = 0;
    const SlotSummary* latest = nullptr;
    // Held in a local because latest points into it; the list must outlive the refresh_continue
    // call below.
    const std::vector<SlotSummary> slots = SaveSystem::list_slots(mode);
    for (const SlotSummary& s : slots) {
      if (!s.exists) continue;
      ++count;
      // The comparison is >=, so on equal times the later slot in the list wins: times 100, 250,
      // 250 pick the third.
      if (!latest || s.saved_at_unix >= latest->saved_at_unix) latest = &s;
    }
    // latest is null exactly when count is 0, so this test also protects the read of current_wave.
    if (count == 0)
      page->refresh_continue(false, "Continue");
    else
      page->refresh_continue(true, continue_text(count, latest->current_wave));
  }
}

// ---------------------------------------------------------------- runs

void MainMenuPanel::begin_run(const RunConfigRef& config, const std::string& slot_mode, Screen back_page) {
  // The main scene calls this when it brings the menu back; the earlier request is answered.
  _awaiting_answer = false;
  // Calls the handler directly and so passes the press guard. It may set the waiting flag again if
  // a slot is free, or leave the picker open if none is.
  _on_new_run_pressed(config, slot_mode, back_page);
}

// Chooses between three ways to start. An empty slot_mode starts at once with index 0 and no slot
// search, a mode with a free slot starts in the slot the save system picks, and a full mode opens
// the picker so that the player chooses which slot to use.
void MainMenuPanel::_on_new_run_pressed(const RunConfigRef& config, const std::string& slot_mode, Screen back_page) {
  if (slot_mode.empty()) {
    _request_sent();
    start_run_requested.emit(config, 0);
    return;
  }
  bool any_empty = false;
  for (const SlotSummary& s : SaveSystem::list_slots(slot_mode)) any_empty = any_empty || !s.exists;
  if (any_empty) {
    const int index = SaveSystem::pick_new_run_slot(slot_mode);
    // Returns before _request_sent, so the menu keeps taking presses when no slot could be picked.
    if (index < 0) {
      eng::log_warning("MainMenuPanel: pick_new_run_slot returned -1 for mode=%s", slot_mode.c_str());
      return;
    }
    _request_sent();
    start_run_requested.emit(config, index);
    return;
  }
  _open_picker(PICKER_MODE_SAVE, slot_mode, back_page, config);
}

// One button serves both continuing and starting anew. With a save present the picker offers both,
// and the config goes along because picking an empty slot there starts a new run; with none, the
// usual new-run path is taken.
void MainMenuPanel::_on_boss_gauntlet_pressed() {
  bool any = false;
  for (const SlotSummary& s : SaveSystem::list_slots("boss_gauntlet")) any = any || s.exists;
  if (any)
    _open_picker(PICKER_MODE_CONTINUE_OR_NEW, "boss_gauntlet", Screen::INFINITE_HUB, RunConfig::boss_gauntlet());
  else
    _on_new_run_pressed(RunConfig::boss_gauntlet(), "boss_gauntlet", Screen::INFINITE_HUB);
}

// Looks at the slots again instead of trusting the button, which was drawn when the page was
// shown. If the saves have gone since, the buttons are refreshed and no picker opens. A load needs
// no config, hence the nullptr.
void MainMenuPanel::_on_continue_pressed(const std::string& slot_mode, Screen back_page) {
  bool any = false;
  for (const SlotSummary& s : SaveSystem::list_slots(slot_mode)) any = any || s.exists;
  if (!any) {
    _refresh_continue_buttons();
    return;
  }
  _open_picker(PICKER_MODE_LOAD, slot_mode, back_page, nullptr);
}

void MainMenuPanel::_open_picker(const std::string& mode, const std::string& slot_mode, Screen back_page,
                                 RunConfigRef config) {
  // All four fields are set before _show, which fills the picker from the first two and keeps the
  // pending config only for the picker screen.
  _picker_mode = mode;
  _picker_slot_mode = slot_mode;
  _picker_back = back_page;
  _pending_config = std::move(config);
  _show(Screen::SAVE_SLOT_PICKER);
}

// The picker mode decides what a slot means. When loading, an empty slot does nothing; in
// continue-or-new, a used slot loads and an empty one starts a run; otherwise the run starts in
// the chosen slot, used or not. Picking an empty slot 2 is thus ignored, started or started in
// turn.
void MainMenuPanel::_on_picker_slot_picked(int index, bool exists) {
  if (_picker_mode == PICKER_MODE_LOAD) {
    if (exists) _load_and_continue(index);
  } else if (_picker_mode == PICKER_MODE_CONTINUE_OR_NEW) {
    if (exists)
      _load_and_continue(index);
    else
      _start_in_picked_slot(index);
  } else {
    _start_in_picked_slot(index);
  }
}

void MainMenuPanel::_load_and_continue(int index) {
  SaveDataRef save = SaveSystem::load_run(_picker_slot_mode, index);
  // No request has been sent at this point, so the player can pick another slot straight away.
  if (!save) {
    // The file was unreadable and has been moved aside: show the slots as they are now.
    _picker->populate(_picker_mode, _picker_slot_mode);
    return;
  }
  _request_sent();
  continue_requested.emit(save, index);
}

void MainMenuPanel::_start_in_picked_slot(int index) {
  // Without a config there is nothing to start, so the player returns to the page that opened the
  // picker.
  if (!_pending_config) {
    _show(_picker_back);
    return;
  }
  // This second reference keeps the config alive through the emit: a listener that calls
  // reset_to_root reaches _show, which resets _pending_config.
  RunConfigRef config = _pending_config;
  _request_sent();
  start_run_requested.emit(config, index);
}

void MainMenuPanel::_on_picker_back() { _show(_picker_back); }

// Presses the current page's own BackBtn, so the key and the button share one route, including the
// press guard. False on the root page, or where no such button is found, tells the caller that
// nothing was handled here.
bool MainMenuPanel::press_back() {
  if (_current == Screen::ROOT) return false;
  eng::Control* page = get_page(_current);
  auto* back = page ? dynamic_cast<eng::BaseButton*>(page->find_child("BackBtn", true)) : nullptr;
  return back && back->activate();
}

void MainMenuPanel::reset_to_root() {
  // Cleared by hand because the visibility handler does not help when the menu was never hidden.
  _awaiting_answer = false;
  _show(Screen::ROOT);
}

// ---------------------------------------------------------------- answer guard

void MainMenuPanel::_request_sent() {
  _awaiting_answer = true;
  // Wall time, the same clock that _process compares with. Outside the tree there is no clock, so
  // 0.0 is stored.
  _request_at = get_tree() ? get_tree()->get_wall_time() : 0.0;
}

void MainMenuPanel::_on_visibility_changed() {
  // Only becoming visible counts as an answer; hiding leaves the flag set, so presses stay blocked
  // while the menu goes away.
  if (is_visible()) _awaiting_answer = false;
}

void MainMenuPanel::_process(double) {
  if (!_awaiting_answer || !get_tree()) return;
  // The main scene kept the menu up (it refused the request): let the player go on.
  if (get_tree()->get_wall_time() - _request_at >= ANSWER_WAIT_SEC) _awaiting_answer = false;
}

// ---------------------------------------------------------------- scene paths

void register_menu_scenes() {
  // Initialised with a constant and so ready before any dynamic initialiser runs, which lets the
  // namespace-scope constant below call this function during start-up. Later calls, such as the
  // one in create, then return at once.
  static bool done = false;
  if (done) return;
  done = true;
  eng::ScreenRegistry::add(MainMenuPanel::SCENE_PATH, [] { return std::make_unique<MainMenuPanel>(); });
  eng::ScreenRegistry::add(InfiniteRunHub::SCENE_PATH, [] { return std::make_unique<InfiniteRunHub>(); });
  eng::ScreenRegistry::add(RecordsScreen::SCENE_PATH, [] { return std::make_unique<RecordsScreen>(); });
}

namespace {
// Registered at start wherever the menu is linked in, so a sweep of the registry finds its pages.
[[maybe_unused]] const bool menu_scenes_registered = (register_menu_scenes(), true);
}  // namespace
