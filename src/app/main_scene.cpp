// Start-up of the main scene: services, the arena and camera, the interface scale, the run
// controller, every screen in its drawing order, the wiring, the menu music and the developer
// quick starts.
#include "app/main_scene.h"

#include <algorithm>

#include "arena/arena.h"
#include "arena/chapter_intro_vfx.h"
#include "arena/combat_sfx_router.h"
#include "audio/audio_director.h"
#include "chaos/chaos_director.h"
#include "combat/unit.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/steam_manager.h"
#include "data/user_prefs.h"
#include "engine/ui/button.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/folder_lock.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "run/game_manager.h"
#include "run/meta_achievement_sink.h"
#include "run/run_world.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/in_run_screens.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/guided_tour_manager.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_screens.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"

const std::vector<std::string> Main::BOSS_GAUNTLET_WELCOME_PAGES = {
    "Welcome to the Boss Gauntlet! Face every boss from your journey back-to-back, capped off by an all-new final "
    "threat.",
    "10 waves, fixed order, no Ascension tier to pick. Most waves pair two bosses at once, trading raw toughness for "
    "numbers -- field your strongest squad from the start.",
};

const std::vector<std::string> Main::IR_WELCOME_PAGES = {
    "Welcome to Infinite Run! Your campaign efforts have earned you a place here. This mode has no fixed end. "
    "Survive as long as you can.",
    "Your units now gain XP each wave. +1 for surviving, +1 bonus for scoring kills. More XP means more Health, "
    "Damage and Speed for the unit",
    "Death is permanent here. A fallen hero doesn't come back, but their fall pays out gold - more for a "
    "well-leveled veteran.",
    "An empty slot can be refilled from the shop if you can afford it. Even losing your whole squad at once only "
    "ends the run if you can't afford to recruit someone back, so keep some gold in reserve.",
};

Main::Main() : eng::Node2D("Main"), _pending_config(RunConfig::infinite_run()) {}

Main::~Main() {
  for (const std::string& dir : _locked_dirs) eng::fs::unlock_folder(dir);
}

bool Main::has_dev_flags(const std::vector<std::string>& user_args) {
  return std::any_of(user_args.begin(), user_args.end(),
                     [](const std::string& a) { return a.rfind("--dev-", 0) == 0; });
}

std::string Main::usage() {
  return "Usage: riftsquad [engine options] [-- game arguments]   (riftsquad --help lists the engine options)\n"
         "Game arguments:\n"
         "  --help                   show this text and start nothing\n"
         "  --log-buttons            print where each pressable button is whenever they change\n"
         "  --ui-scale=X             lay the screens out at UI scale X (1.0 desktop, 1.4 phone)\n" +
         DevFlags::usage() +
         "Any developer flag plays in dev_session/ inside the user folder, on a fresh copy of the player's\n"
         "files: the player's own saves, meta record and settings are never written.";
}

std::vector<std::string> Main::unknown_args(const std::vector<std::string>& user_args) {
  std::vector<std::string> out;
  // Developer flags are DevFlags' to judge: it names a mistyped one itself.
  for (const std::string& a : user_args)
    if (a != "--help" && a != "--log-buttons" && a.rfind("--dev-", 0) != 0 && a.rfind("--ui-scale=", 0) != 0)
      out.push_back(a);
  return out;
}

// ---------------------------------------------------------------- start-up

void Main::_ready() {
  const std::vector<std::string>& args = eng::os::user_args();
  // Before anything reads or writes the user folder.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    eng::print_line("%s", usage().c_str());
    get_tree()->quit(0);
    return;
  }
  if (const std::vector<std::string> unknown = unknown_args(args); !unknown.empty()) {
    std::string list;
    for (const std::string& a : unknown) list += (list.empty() ? "'" : ", '") + a + "'";
    eng::log_warning("Main: ignoring unknown game argument%s %s (-- --help lists them)",
                     unknown.size() > 1 ? "s" : "", list.c_str());
  }

  // 1. The phone's back request reaches the unhandled-input handler below as an event; the
  // platform layer never quits on it by itself.
  _log_buttons = std::find(args.begin(), args.end(), "--log-buttons") != args.end();

  // 2. Developer flags, once per process; a session with any of them plays in a folder of its
  // own, and ignores them when that folder cannot be made (the other game arguments still hold).
  // Whichever folder the session plays in is locked before anything reads it: one writer per
  // folder.
  _dev_session_refused = !_enter_dev_session_folder();
  if (!_folder_in_use && _dev_session_dir.empty() && !_take_folder(eng::fs::user_dir())) _folder_in_use = true;
  if (_folder_in_use) {
    get_tree()->quit(eng::fs::FOLDER_IN_USE_EXIT_CODE);
    return;
  }
  std::vector<std::string> game_args = args;
  if (_dev_session_refused)
    game_args.erase(std::remove_if(game_args.begin(), game_args.end(),
                                   [](const std::string& a) { return a.rfind("--dev-", 0) == 0; }),
                    game_args.end());
  DevFlags::parse(game_args);
  _start_services();
  _restore_window();

  // 3. The tutorial reset, before any screen exists.
  if (DevFlags::should_reset_tutorial()) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    meta->tutorial_complete = false;
    SaveSystem::save_meta(meta);
    eng::print_line("[Main] --dev-reset-tutorial: tutorial_complete reset to false");
  }

  // 4. The arena at the origin, the camera at its centre, and (6.) the run controller bound to
  // both, with the player's achievements.
  RunWorldOptions world_options;
  world_options.achievements = std::make_unique<MetaAchievementSink>();
  const RunWorld world = assemble_run_world(*this, std::move(world_options));
  arena = world.arena;
  camera = world.camera;
  manager = world.manager;
  _battle.attach(arena, manager->camera_rig());

  // 5. The interface scale, before any screen is built: the platform's, unless "--ui-scale=X"
  // asks for another (the phone layout in a desktop window, for one).
  const double scale = DevFlags::ui_scale().value_or(UIStyle::auto_detect_scale());
  eng::print_line("[Main] OS=%s  ui_scale=%.2f", eng::os::os_name().c_str(), scale);
  _style.emplace(scale);
  if (auto theme = UIStyle::shared_theme()) get_tree()->get_gui().set_default_theme(theme);

  // 7.-10. Every screen, once, in its drawing order; the chaos scene beside the arena.
  ui = add_new<eng::CanvasLayer>("UI");
  _create_screens();
  _add_screens_to_ui();

  // 11.-12.
  _chip_shop->bind_manager(manager);
  _connect_signals();

  // 13. Combat sounds.
  _sfx_router = add_new<CombatSfxRouter>();
  _sfx_router->wire_arena(arena);

  // 14. Menu music.
  if (AudioDirector* audio = AudioDirector::instance()) audio->play_menu_music();

  // 15. Developer quick starts.
  _schedule_quick_starts();
}

bool Main::_enter_dev_session_folder() {
  _player_user_dir = eng::fs::user_dir();
  const bool flags = has_dev_flags(eng::os::user_args()) || DevFlags::DEV_SHOP_PREVIEW;
  if (!flags && !_play_in_dev_folder) return true;
  const std::string dir = _player_user_dir + "/" + DEV_SESSION_DIR;
  if (!eng::fs::make_dirs(dir)) {
    eng::log_warning("Main: cannot make the developer folder %s; developer flags ignored", dir.c_str());
    return false;
  }
  // Two developer sessions would share this copy: the second is refused like a second game.
  if (!_take_folder(dir)) {
    _folder_in_use = true;
    return false;
  }
  // A fresh copy of the player's files each session: the session sees the player's progress and
  // writes only its copies. What an earlier session left there and the player does not have (a
  // run slot it played) goes first, or this one would see it as the player's.
  // The lock files are each folder's own (replacing this one would unlock the session).
  const std::vector<std::string> player_files = eng::fs::list_files(_player_user_dir);
  for (const std::string& name : eng::fs::list_files(dir)) {
    if (name != eng::fs::LOCK_FILE && std::find(player_files.begin(), player_files.end(), name) == player_files.end())
      eng::fs::remove_file(dir + "/" + name);
  }
  for (const std::string& name : player_files) {
    if (name == eng::fs::LOCK_FILE) continue;
    if (!eng::fs::copy_file(_player_user_dir + "/" + name, dir + "/" + name))
      eng::log_warning("Main: could not copy %s into the developer folder", name.c_str());
  }
  _dev_session_dir = dir;
  eng::fs::set_user_dir(dir);
  eng::print_line("[Main] %s: playing in %s (the saves and settings in %s are not written)",
                  flags ? "developer flags given" : "developer scene", dir.c_str(), _player_user_dir.c_str());
  return true;
}

bool Main::_take_folder(const std::string& dir) {
  if (!eng::fs::claim_folder(dir)) return false;
  _locked_dirs.push_back(dir);
  return true;
}

void Main::_start_services() {
  AudioDirector::install(get_tree());
  SaveSystem::start();
  SteamManager::start();
  NudgeManager::instance().load();
}

void Main::_create_screens() {
  register_in_run_screens();
  register_end_screens();
  register_shop_screens();
  register_setup_screens();
  register_menu_scenes();
  register_meta_screens();

  auto menu = MainMenuPanel::create();
  auto setup = SetupUI::create();
  auto hud = CombatHUD::create();
  auto result = ResultPanel::create();
  auto stats = WaveStatsPanel::create();
  auto toast = UnlockToast::create();
  auto shop = ChipShopPanel::create();
  auto evo_pick = EvoPickPanel::create();
  auto unlock_pick = UnlockPickPanel::create();
  unlock_pick->set_time_mode(eng::TimeMode::WALL);  // runs while the game stands still
  auto evo_toast = EvoAppliedToast::create();
  auto pause = PausePanel::create();
  auto boss = BossIntroPanel::create();
  auto talents = TalentPanel::create();
  auto ir_setup = IRSetupPanel::create();
  ir_setup->hide();
  auto demo_end = DemoEndScreen::create();

  std::unique_ptr<ChaosDirector> chaos = ChaosDirector::instantiate();
  chaos->set_auto_start_on_ready(false);
  chaos->set_achievement_sink(std::make_unique<MetaAchievementSink>());
  chaos->visible = false;

  setup->hide();
  result->hide();
  hud->hide();

  _main_menu = menu.get();
  _setup_ui = setup.get();
  _combat_hud = hud.get();
  _result_panel = result.get();
  _wave_stats_panel = stats.get();
  _unlock_toast = toast.get();
  _chip_shop = shop.get();
  _evo_pick = evo_pick.get();
  _unlock_pick = unlock_pick.get();
  _evo_applied_toast = evo_toast.get();
  _pause_panel = pause.get();
  _boss_intro = boss.get();
  _talent_panel = talents.get();
  _ir_setup_panel = ir_setup.get();
  _demo_end_screen = demo_end.get();

  // Kept until they are added, in the order they draw.
  ui->add_child(std::move(menu));
  ui->add_child(std::move(setup));
  ui->add_child(std::move(hud));
  ui->add_child(std::move(result));
  ui->add_child(std::move(stats));
  ui->add_child(std::move(toast));
  ui->add_child(std::move(shop));
  ui->add_child(std::move(evo_pick));
  ui->add_child(std::move(unlock_pick));
  ui->add_child(std::move(evo_toast));
  ui->add_child(std::move(boss));
  ui->add_child(std::move(pause));
  ui->add_child(std::move(talents));
  ui->add_child(std::move(ir_setup));
  ui->add_child(std::move(demo_end));
  _chaos_mode = add_child(std::move(chaos));
}

void Main::_add_screens_to_ui() {
  // The screens went onto the layer as they were made; the pause screen must draw above every
  // in-run overlay and below the menu-level screens, whatever a screen did on entering.
  for (eng::Control* c : std::vector<eng::Control*>{_main_menu, _setup_ui, _combat_hud, _result_panel,
                                                    _wave_stats_panel, _unlock_toast, _chip_shop, _evo_pick,
                                                    _unlock_pick, _evo_applied_toast, _boss_intro, _pause_panel,
                                                    _talent_panel, _ir_setup_panel, _demo_end_screen})
    ui->move_child(c, ui->get_child_count() - 1);
}

void Main::_connect_signals() {
  // Screens first, in the order of the handler table; then the run controller.
  _main_menu->start_run_requested.connect([this](RunConfigRef c, int s) { _on_start_run_requested(c, s); }, this,
                                          "_on_start_run_requested");
  _main_menu->continue_requested.connect([this](SaveDataRef d, int s) { _on_continue_requested(d, s); }, this,
                                         "_on_continue_requested");
  _main_menu->talents_requested.connect([this] { _on_talents_requested(); }, this, "_on_talents_requested");
  _main_menu->ir_setup_requested.connect([this] { _on_ir_setup_requested(); }, this, "_on_ir_setup_requested");
  _main_menu->quit_requested.connect([this] { _on_quit(); }, this, "_on_quit");
  _main_menu->chaos_mode_requested.connect([this] { _on_chaos_mode_requested(); }, this, "_on_chaos_mode_requested");
  _chaos_mode->return_to_menu_requested.connect([this] { _on_chaos_return_to_menu(); }, this,
                                                "_on_chaos_return_to_menu");
  _talent_panel->back_requested.connect([this] { _on_talent_panel_back(); }, this, "_on_talent_panel_back");
  _ir_setup_panel->start_requested.connect([this](int tier) { _on_ir_setup_start_requested(tier); }, this,
                                           "_on_ir_setup_start_requested");
  _ir_setup_panel->back_requested.connect([this] { _on_ir_setup_back(); }, this, "_on_ir_setup_back");
  _setup_ui->start_requested.connect([this](const Loadout& l) { _on_start_requested(l); }, this,
                                     "_on_start_requested");
  _setup_ui->loadout_changed.connect([this](const Loadout& l) { _on_setup_loadout_changed(l); }, this,
                                     "_on_setup_loadout_changed");
  _setup_ui->main_menu_requested.connect([this] { _on_setup_back_to_menu(); }, this, "_on_setup_back_to_menu");
  _battle.link_hud(_combat_hud);
  _result_panel->return_requested.connect([this] { _on_return_to_menu(); }, this, "_on_return_to_menu");
  _result_panel->retry_requested.connect([this] { _on_retry(); }, this, "_on_retry");
  _result_panel->retry_last_wave_requested.connect([this] { _on_retry_last_wave(); }, this, "_on_retry_last_wave");
  _result_panel->ir_early_unlock_requested.connect([this] { _on_ir_early_unlock_requested(); }, this,
                                                   "_on_ir_early_unlock_requested");
  _demo_end_screen->return_requested.connect([this] { _on_demo_end_return_to_menu(); }, this,
                                             "_on_demo_end_return_to_menu");
  _chip_shop->done.connect([this] { _on_shop_done(); }, this, "_on_shop_done");
  _chip_shop->pause_requested.connect([this] { _open_pause(); }, this, "_open_pause");
  _wave_stats_panel->done.connect([this] { _on_wave_stats_done(); }, this, "_on_wave_stats_done");
  _unlock_toast->dismissed.connect([this] { _on_unlock_toast_dismissed(); }, this, "_on_unlock_toast_dismissed");
  _evo_pick->branch_picked.connect([this](const std::string& b) { _on_evo_branch_picked(b); }, this,
                                   "_on_evo_branch_picked");
  _unlock_pick->picks_confirmed.connect([this](const std::vector<std::string>& ids) { _on_unlock_picks_confirmed(ids); },
                                        this, "_on_unlock_picks_confirmed");
  _evo_applied_toast->dismissed.connect([this] { _on_evo_applied_toast_dismissed(); }, this,
                                        "_on_evo_applied_toast_dismissed");
  _pause_panel->continue_requested.connect([this] { _on_pause_continue(); }, this, "_on_pause_continue");
  _pause_panel->quit_to_menu_requested.connect([this] { _on_pause_quit_to_menu(); }, this, "_on_pause_quit_to_menu");
  _boss_intro->continue_requested.connect([this] { _on_boss_intro_continue(); }, this, "_on_boss_intro_continue");

  GameManager* gm = manager;
  CombatHUD* hud = _combat_hud;
  gm->wave_started.connect([hud](int w, int t) { hud->set_wave(w, t); }, hud, "set_wave");
  gm->wave_started.connect([this](int w, int t) { _on_wave_started_check_boss_intro(w, t); }, this,
                           "_on_wave_started_check_boss_intro");
  gm->wave_started.connect([this](int w, int t) { _on_wave_started_refresh_party(w, t); }, this,
                           "_on_wave_started_refresh_party");
  gm->wave_started.connect([this](int w, int t) { _on_wave_started_banner(w, t); }, this, "_on_wave_started_banner");
  gm->evolution_applied.connect([this](const std::string& t, const std::string& b) { _on_evolution_applied(t, b); },
                                this, "_on_evolution_applied");
  gm->battle_ended.connect([this](bool v) { _on_battle_ended(v); }, this, "_on_battle_ended");
  gm->phase_changed.connect([this](int p) { _on_phase_changed(p); }, this, "_on_phase_changed");
  gm->shop_opened.connect([this](int w, const std::vector<ChipRef>& o) { _on_shop_opened(w, o); }, this,
                          "_on_shop_opened");
  gm->evolution_pick_required.connect([this](const std::vector<std::string>& b) { _on_evolution_pick_required(b); },
                                      this, "_on_evolution_pick_required");
  gm->gold_changed.connect([hud](int g) { hud->set_gold(g); }, hud, "set_gold");
  gm->fatigue_changed.connect([hud](bool a) { hud->set_fatigue_active(a); }, hud, "set_fatigue_active");
  gm->wave_timer_tick.connect([hud](double e, double t, bool a) { hud->set_wave_timer(e, t, a); }, hud,
                              "set_wave_timer");
  gm->run_timer_tick.connect([hud](double s) { hud->set_run_timer(s); }, hud, "set_run_timer");
  gm->vet_rank_up.connect([hud](const std::string& n, const std::string& t) { hud->show_rank_up_banner(n, t); }, hud,
                          "show_rank_up_banner");
  gm->theme_changed.connect([this](const std::string& id) { _on_theme_changed(id); }, this, "_on_theme_changed");
  gm->unmaker_entrance_ready.connect([this](eng::Vec2 at) { _on_unmaker_entrance_ready(at); }, this,
                                     "_on_unmaker_entrance_ready");

  get_tree()->get_gui().add_unhandled_input_handler([this](const eng::InputEvent& ev) { _on_unhandled_input(ev); },
                                                    this);
}

void Main::_schedule_quick_starts() {
  eng::SceneTree* tree = get_tree();
  if (_dev_session_refused) return;  // never in the player's own folder
  if (DevFlags::DEV_SHOP_PREVIEW) tree->call_deferred_on(this, [this] { _dev_shop_preview(); });
  if (DevFlags::w30_quickstart_active()) tree->call_deferred_on(this, [this] { _dev_w30_quickstart(); });
  if (DevFlags::ir_ondrith_active()) tree->call_deferred_on(this, [this] { _dev_ir_ondrith_quickstart(); });
}

// ---------------------------------------------------------------- per frame

void Main::_process(double) {
  if (_folder_in_use) return;
  SteamManager::process();
  if (_log_buttons) _log_buttons_if_changed();
  _keep_window_place(false);
}

void Main::_exit_tree() {
  if (!_folder_in_use) _keep_window_place(true);
}

// ---------------------------------------------------------------- the window

void Main::_restore_window() {
  // Before the window is first shown, so it opens where it was (held to the displays there are
  // now). A developer session reads and writes its own copy of the preferences.
  if (std::optional<eng::os::WindowPlacement> kept = UserPrefs::get_window())
    eng::os::request_window_placement(*kept);
}

void Main::_keep_window_place(bool now) {
  const std::optional<eng::os::WindowPlacement> place = eng::os::window_placement();
  if (!place) return;  // headless: no window to keep
  const double wall = get_tree() ? get_tree()->get_wall_time() : 0.0;
  if (place != _window_seen) {
    _window_seen = place;
    _window_seen_at = wall;
    if (!now) return;
  }
  // A drag moves the window every frame: only a place that has settled is written.
  if (now || wall - _window_seen_at >= WINDOW_SAVE_DELAY_SEC) UserPrefs::set_window(*place);
}

// With "--log-buttons" (for tests that click a real window): every time the set of buttons that
// can be pressed changes, one line per button with its centre on the canvas.
void Main::_log_buttons_if_changed() {
  if (--_button_log_countdown > 0) return;
  _button_log_countdown = 6;
  eng::SceneTree* tree = get_tree();
  std::string text;
  std::vector<eng::ControlInfo> found;
  for (const eng::ControlInfo& c : eng::collect_controls(ui)) {
    if (!c.visible || c.disabled || c.rect.size.x <= 0) continue;
    eng::Node* n = ui->get_node(c.path);
    if (!dynamic_cast<eng::BaseButton*>(n)) continue;
    // Only what is on top at its centre can be pressed.
    eng::Control* hit = tree->get_gui().hit_test(c.rect.center());
    if (!hit || (hit != n && !n->is_ancestor_of(hit))) continue;
    found.push_back(c);
    text += c.path + "@" + std::to_string(static_cast<int>(c.rect.center().x)) + "," +
            std::to_string(static_cast<int>(c.rect.center().y)) + ";";
  }
  const bool guide = NudgeManager::instance().is_showing() || GuidedTourManager::instance().is_active();
  if (guide) text = "guide";
  if (text == _last_button_log) return;
  _last_button_log = text;
  const eng::Vec2 view = tree->get_viewport().get_size();
  if (guide) {
    eng::print_line("[Main] buttons changed: a hint covers the screen");
    return;
  }
  eng::print_line("[Main] buttons changed");
  for (const eng::ControlInfo& c : found) {
    const std::string name = c.path.substr(c.path.rfind('/') + 1);
    eng::print_line("[Main] button %s at %d,%d of %d x %d", name.c_str(), static_cast<int>(c.rect.center().x),
                    static_cast<int>(c.rect.center().y), static_cast<int>(view.x), static_cast<int>(view.y));
  }
}

// ---------------------------------------------------------------- helpers

std::vector<Unit*> Main::_units_of(const std::vector<eng::Handle<Unit>>& squad) const {
  std::vector<Unit*> out;
  for (const auto& h : squad)
    if (Unit* u = h.get()) out.push_back(u);
  return out;
}

std::unique_ptr<eng::Node> make_main_scene() { return std::make_unique<Main>(); }
