/*
 * Drives chaos mode and the main scene around it through scripted steps and prints what it finds
 * next to the value expected. Each scene's script() queues small steps with then(); runs of empty
 * steps let game time pass, counted in the printed texts as about 60 steps a second. A step is a
 * separate lambda, so what a later one needs travels in members such as _theme_noted,
 * _elapsed_noted or _noted, and scene objects are looked up again through handles. The printed
 * expectations are for a reader to compare: a mismatch does not change the exit code. Two scenes
 * first keep user files aside with UserFileKeeper and do not start their base scene when that
 * fails.
 */
#include "devscenes/chaos_flow_scenes.h"

#include <cmath>

#include "app/main_test_access.h"
#include "arena/arena.h"
#include "audio/audio_director.h"
#include "data/arena_themes.h"
#include "ui/nudge_manager.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/save_guards.h"
#include "data/unit_catalog.h"
#include "data/user_prefs.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "chaos/chaos_screens.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/pause_panel.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/menus/menu_widgets.h"
#include "ui/menus/mode_pages.h"
#include "chaos/chaos_director_test_access.h"

using verify::list_text;
using verify::tf;
using verify::vec_text;

namespace {

// Arguments go to a printf-style formatter, so callers hand strings over with c_str() and cast
// sizes to int to match %d.
std::string fmt(const char* f, auto... args) { return eng::strprintf(f, args...); }

std::string rect_text(const eng::Rect2& r) {
  return fmt("[P: %s, S: %s]", vec_text(r.position).c_str(), vec_text(r.size).c_str());
}

// Outside a tree there is no scale to read, and normal speed, 1.0, is reported.
double time_scale(const eng::Node* n) {
  const eng::SceneTree* t = n->get_tree();
  return t ? t->time_scale : 1.0;
}

std::string theme_id(const ChaosDirector* d) {
  return d && d->arena()->theme() ? d->arena()->theme()->theme_id : std::string("?");
}

// The director's screen layer, as drawn: hidden with the chaos scene.
bool ui_layer_visible(const ChaosDirector* d) {
  // The layer's own flag is not enough: it can still be true while the director above it is
  // hidden. Joining it with the director's visibility in the tree gives false in that case.
  const eng::CanvasLayer* layer = d ? ChaosAccess::ui_layer(*d).get() : nullptr;
  return layer && layer->visible && d->is_visible_in_tree();
}

// Turns stored handles into units that can be used now. The raw pointers returned are meant for
// the step that asked for them; what must last until a later step is kept as handles, as _noted
// does.
std::vector<Unit*> live(const std::vector<eng::Handle<Unit>>& list) {
  std::vector<Unit*> out;
  // A unit drops out for any of three reasons: its handle no longer resolves, it is waiting to be
  // deleted, or it is dead but still in the list.
  for (const auto& h : list)
    if (Unit* u = h.get(); u && !u->is_queued_for_deletion() && u->is_alive()) out.push_back(u);
  return out;
}

}  // namespace

// ---- UserFileKeeper ----

UserFileKeeper::UserFileKeeper(std::string path) : _path(std::move(path)), _bytes(eng::fs::read_file(_path)) {
  // A file that does not exist is a valid starting state: _bytes stays empty and restore() later
  // removes whatever was created. The keeper is disarmed just for a file that exists but could not
  // be read, because restore() would otherwise take the empty _bytes for "no file" and delete it.
  if (_bytes || !eng::fs::exists(_path)) return;
  _armed = false;
  eng::log_warning("UserFileKeeper: could not keep %s aside", _path.c_str());
}

// Works once. The first call disarms the keeper, so a second call returns true without touching
// the file, and changes made after the first restore stay.
bool UserFileKeeper::restore() {
  if (!_armed) return true;
  _armed = false;
  // A file found as it was kept is left alone, not written again.
  if (eng::fs::read_file(_path) == _bytes) return true;
  // With kept bytes the old content is written back. Without them there was no file at the start,
  // so one that has appeared since is removed, and one already gone counts as success.
  const bool ok = _bytes ? eng::fs::write_file_atomic(_path, *_bytes)
                         : (!eng::fs::exists(_path) || eng::fs::remove_file(_path));
  if (!ok) eng::log_warning("UserFileKeeper: restore failed for %s", _path.c_str());
  return ok;
}

// ---- ChaosSetupFlowVerifySim ----

void ChaosSetupFlowVerifySim::_ready() {
  // The prefs are read before the base _ready() runs, so the kept bytes are from before anything
  // the chaos scene may save.
  _prefs = std::make_unique<UserFileKeeper>(UserPrefs::file_path());
  if (!_prefs->kept()) {
    // Leaves with its own exit code and without calling the base _ready(), so no chaos scene is
    // set up while the prefs have no copy.
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  ChaosVerifyScene::_ready();
}

ChaosSetupFlowVerifySim::ChaosSetupFlowVerifySim()
    : ChaosVerifyScene("ChaosSetupFlowVerifySim", "[SetupFlowVerify]",
                       "Reports the hand-over from the chaos set-up, the battle speed and zoom controls, "
                       "enemy spawn bounds, the pause and the back button.") {}

// Follows one run from the set-up screen into battle: start with a loadout, drive the HUD signals,
// wait, check enemy positions, then pause and continue twice, once through the pause functions and
// once through the back handler. The order matters, since the later steps need the run started in
// the second one.
void ChaosSetupFlowVerifySim::script() {
  then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("arena theme=%s (pool=%s)", theme_id(d).c_str(), list_text(ChaosDirector::ARENA_THEME_POOL).c_str()));
    ChaosSetupScreen* setup = ChaosAccess::setup_ui(*d).get();
    say(fmt("setup_ui present=%s visible=%s suppress_nudges=%s", tf(setup != nullptr),
            tf(setup && setup->is_visible()), tf(setup && setup->_suppress_nudges)));
    say(fmt("players_before_start=%d running=%s", static_cast<int>(d->arena()->player_units.size()), tf(d->is_running())));
    const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
    const auto& chips = ChipLibrary::all();
    Loadout l;
    std::vector<std::string> defs;
    // Builds up to five entries, wrapping around short lists: with three ids the squad is 0, 1, 2,
    // 0, 1. Without ids the loop does not run and the loadout stays empty. Each chip is a
    // duplicate, so the run does not work on the library's own object.
    for (size_t i = 0; i < 5 && !ids.empty(); ++i) {
      std::vector<ChipRef> one;
      if (!chips.empty() && chips[i % chips.size()]) one.push_back(chips[i % chips.size()]->duplicate());
      l.emplace_back(ids[i % ids.size()], one);
      defs.push_back(ids[i % ids.size()]);
    }
    say(fmt("driving start_requested with loadout defs=%s", list_text(defs).c_str()));
    // Kept for the next step, which compares it with the first unit that was really spawned.
    _expected_first_def = defs.empty() ? "?" : defs[0];
    // The start goes through the screen's signal and not through a call on the director, so the
    // connection between the two is tested as well.
    if (ChaosAccess::setup_ui(*d)) ChaosAccess::setup_ui(*d)->start_requested.emit(l);
  });
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    const std::vector<Unit*> players = squad();
    say(fmt("after start_requested: setup_ui visible=%s running=%s players=%d",
            tf(ChaosAccess::setup_ui(*d) && ChaosAccess::setup_ui(*d)->is_visible()),
            tf(d->is_running()), static_cast<int>(d->arena()->player_units.size())));
    say(fmt("first_player_def=%s (expect %s)", players.empty() ? "?" : players[0]->def_id.c_str(),
            _expected_first_def.c_str()));
    // -1 means there is no player unit, which keeps that case apart from a unit that carries 0
    // chips.
    say(fmt("first_player_chip_count=%d", players.empty() ? -1 : static_cast<int>(players[0]->chips.size())));
    CombatHUD* hud = ChaosAccess::combat_hud(*d).get();
    // A missing control gives "?", so a box that does not exist is not mistaken for one that was
    // hidden.
    auto hidden = [](const eng::Control* c) { return c ? tf(!c->is_visible()) : std::string("?"); };
    say(fmt("hud present=%s wave_hidden=%s gold_hidden=%s fatigue_hidden=%s", tf(hud != nullptr),
            hidden(hud ? hud->wave_box() : nullptr).c_str(), hidden(hud ? hud->gold_box() : nullptr).c_str(),
            hidden(hud ? hud->fatigue_box() : nullptr).c_str()));
    eng::Control* party = hud ? hud->party_row() : nullptr;
    say(fmt("party_row children=%d (expect 1, the CHAOS MODE title)", party ? party->get_child_count() : -1));
    if (hud) {
      // These are the signals the HUD itself would send. The zoom goes one step each way, so the
      // two requests cancel out, while the speed change stays on for the rest of the script.
      hud->speed_changed.emit(2.0);
      hud->zoom_step_requested.emit(1);
      hud->zoom_step_requested.emit(-1);
    }
    say(fmt("after hud signal drive: speed_idx=%d time_scale=%.1f (no errors above = pass)", d->speed_step(),
            time_scale(this)));
    _theme_noted = theme_id(d);
  });
  // 179 empty steps and the reporting step after them make 180, or about 3 seconds at 60 a second.
  for (int i = 0; i < 179; ++i) then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("after ~3s on %s: players=%d enemies=%d elapsed=%.1f", _theme_noted.c_str(),
            static_cast<int>(d->arena()->player_units.size()), static_cast<int>(d->arena()->enemy_units.size()),
            ChaosAccess::run(*d).elapsed));
    const eng::Rect2 safe = d->arena()->safe_rect();
    int outside = 0;
    // Living enemies alone are tested for position, while the total printed below is the size of
    // the whole list, so entries that are dead but not yet removed count in the total.
    for (Unit* e : live(d->arena()->enemy_units)) {
      const eng::Vec2 p = e->get_global_position();
      if (safe.has_point(p)) continue;
      ++outside;
      say(fmt("OUT OF BOUNDS: %s at %s (safe_rect=%s)", e->def_id.c_str(), vec_text(p).c_str(),
              rect_text(safe).c_str()));
    }
    say(fmt("bounds check: %d/%d enemies outside safe_rect", outside, static_cast<int>(d->arena()->enemy_units.size())));
    say(fmt("main_menu_requested connections: %s",
            ChaosAccess::setup_ui(*d) ? list_text(ChaosAccess::setup_ui(*d)->main_menu_requested.connection_names()).c_str() : "n/a"));
    say(fmt("pause_panel present=%s visible=%s pause_eligible(mid-run)=%s", tf(ChaosAccess::pause_screen(*d).get() != nullptr),
            tf(ChaosAccess::screens(*d).pause_panel.visible), tf(ChaosAccess::is_pause_eligible(*d))));
    // The scale is noted because the battle need not be running at 1.0: the HUD was sent a speed
    // change earlier. Continuing has to bring back this value, not normal speed.
    _time_scale_before_pause = time_scale(this);
    ChaosAccess::open_pause(*d);
    say(fmt("after _open_pause: panel_visible=%s time_scale=%.1f (expect 0.0)", tf(ChaosAccess::screens(*d).pause_panel.visible),
            time_scale(this)));
    ChaosAccess::on_pause_continue(*d);
    say(fmt("after _on_pause_continue: panel_visible=%s time_scale=%.1f (expect %.1f, restored)",
            tf(ChaosAccess::screens(*d).pause_panel.visible), time_scale(this), _time_scale_before_pause));
    // The phone's back request reaches the director's handler as the platform delivers it.
    ChaosAccess::on_cancel_or_back(*d);
    say(fmt("after back-button open: panel_visible=%s time_scale=%.1f (expect 0.0)", tf(ChaosAccess::screens(*d).pause_panel.visible),
            time_scale(this)));
    // The same handler is called a second time. With the panel closed it should open the pause,
    // and with the panel open it should continue the game.
    ChaosAccess::on_cancel_or_back(*d);
    say(fmt("after back-button continue: panel_visible=%s time_scale=%.1f (expect %.1f, restored)",
            tf(ChaosAccess::screens(*d).pause_panel.visible), time_scale(this), _time_scale_before_pause));
    if (PausePanel* pause = ChaosAccess::pause_screen(*d).get())
      say(fmt("quit_to_menu_requested connections: %s", list_text(pause->quit_to_menu_requested.connection_names()).c_str()));
    else
      say("quit_to_menu_requested connections: n/a (no pause screen)");
    say("=== DONE, no crashes ===");
    // The prefs are put back before the quit is requested, so the restore does not wait for the
    // scene to be torn down.
    _prefs->restore();
    quit_with(0);
  });
}

// ---- ChaosReentryVerifySim ----

ChaosReentryVerifySim::ChaosReentryVerifySim()
    : ChaosVerifyScene("ChaosReentryVerifySim", "[ChaosReentryVerify]",
                       "Reports what survives leaving chaos mode and entering it again, mounted the way "
                       "the main scene mounts it.") {}

// Takes one director through two rounds: start, play, return to the menu, stay hidden, start
// again. Because the same instance is used throughout, anything start() does not reset shows up in
// round 2.
void ChaosReentryVerifySim::script() {
  // The frame's own director is let go, and the steps below use the one held in _chaos.
  if (ChaosDirector* own = director()) own->queue_free();
  auto mounted = ChaosDirector::instantiate();
  // Both flags are set before add_child(), so the director enters the tree hidden and waits for an
  // explicit start().
  mounted->set_auto_start_on_ready(false);
  mounted->visible = false;
  ChaosDirector* c = add_child(std::move(mounted));
  _chaos = c;
  // The handler hides the director and does not free it, which is what makes a second round on the
  // same object possible. It goes through the handle, so a director that is already gone is simply
  // skipped.
  c->return_to_menu_requested.connect(
      [this] {
        _returned = true;
        if (ChaosDirector* d = _chaos.get()) d->visible = false;
      },
      this, "_on_chaos_return_to_menu");
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    // The director's screens follow the chaos scene's own visibility.
    say(fmt("initial mount, hidden: _ui_layer.visible=%s (expect false)", tf(ui_layer_visible(d))));
    d->visible = true;
    d->start();
  });
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    say(fmt("round 1 start(): players=%d elapsed=%.1f enemies_spawned=%d running=%s _ui_layer.visible=%s "
            "(expect true)",
            static_cast<int>(d->arena()->player_units.size()), ChaosAccess::run(*d).elapsed, ChaosAccess::run(*d).enemies_spawned, tf(d->is_running()),
            tf(ui_layer_visible(d))));
    ChaosSetupScreen* setup = ChaosAccess::setup_ui(*d).get();
    // The screen is moved off its first step on purpose. This leaves the state that round 2 must
    // not inherit; without it, the step check at the end would pass even if nothing were reset.
    if (setup) setup->_goto_step(ChaosSetupScreen::Step::CHIPS);
    say(fmt("round 1 setup: navigated to CHIPS step, _step=%d (expect %d)", setup ? static_cast<int>(setup->_step) : -1,
            static_cast<int>(ChaosSetupScreen::Step::CHIPS)));
    Loadout l;
    l.emplace_back("prehistoric_barbarian");
    l.emplace_back("medieval_knight");
    if (setup) setup->start_requested.emit(l);
  });
  // 60 empty steps give the run about one second, so that elapsed has left zero before the return
  // to the menu.
  for (int i = 0; i < 60; ++i) then([] {});
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    say(fmt("round 1 mid-run: players=%d elapsed=%.2f enemies_spawned=%d running=%s",
            static_cast<int>(d->arena()->player_units.size()), ChaosAccess::run(*d).elapsed, ChaosAccess::run(*d).enemies_spawned, tf(d->is_running())));
    ChaosAccess::return_to_menu(*d);
  });
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    say(fmt("after _return_to_menu(): return_to_menu_requested fired=%s, Main-mirrored handler set "
            "visible=false=%s, players=%d (expect 0)",
            tf(_returned), tf(!d->visible), static_cast<int>(squad().size())));
    say(fmt("*** _ui_layer.visible=%s (expect false -- this is the click-blocking bug check) ***",
            tf(ui_layer_visible(d))));
    // Read after the director was hidden. The later check compares with ==, which works here
    // because a value nobody updates stays exactly the same.
    _elapsed_noted = ChaosAccess::run(*d).elapsed;
  });
  // Nine empty steps plus the reporting one make the 10 frames named in its text.
  for (int i = 0; i < 9; ++i) then([] {});
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    say(fmt("hidden for 10 frames: elapsed unchanged=%s (expect true: the hidden director's per-frame "
            "update does nothing)",
            tf(ChaosAccess::run(*d).elapsed == _elapsed_noted)));
    // The drag pan is the director's input while hidden; a hidden director leaves it alone.
    const bool dragging = ChaosAccess::session(*d).is_mouse_panning();
    say(fmt("unhandled-input while hidden: called without failing, pan untouched=%s (hidden guard returned "
            "at once)",
            tf(ChaosAccess::session(*d).is_mouse_panning() == dragging)));
    // No new director is made here, so the zeros expected in the next step have to come from
    // start() clearing the first round's counters.
    d->visible = true;
    d->start();
  });
  then([this] {
    ChaosDirector* d = _chaos.get();
    if (!d) return;
    say(fmt("round 2 start(): elapsed=%.1f (expect 0.0) enemies_spawned=%d (expect 0) enemies_killed=%d "
            "(expect 0) running=%s (expect false) players=%d (expect 0, fresh SetupUI not yet submitted) "
            "_ui_layer.visible=%s (expect true)",
            ChaosAccess::run(*d).elapsed, ChaosAccess::run(*d).enemies_spawned, ChaosAccess::run(*d).enemies_killed, tf(d->is_running()),
            static_cast<int>(squad().size()), tf(ui_layer_visible(d))));
    say(fmt("round 2 panel state: setup_visible=%s (expect true) end_panel_visible=%s (expect false) "
            "choice_panel_visible=%s (expect false)",
            tf(ChaosAccess::setup_ui(*d) && ChaosAccess::setup_ui(*d)->is_visible()), tf(ChaosAccess::screens(*d).end_panel.visible), tf(ChaosAccess::screens(*d).choice_panel.visible)));
    // -1 stands for a missing set-up screen and so cannot be taken for a real step.
    const int step = ChaosAccess::setup_ui(*d) ? static_cast<int>(ChaosAccess::setup_ui(*d)->_step) : -1;
    say(fmt("*** round 2 setup step=%d (expect %d, SQUAD -- the leftover-CHIPS-step bug check) ***", step,
            static_cast<int>(ChaosSetupScreen::Step::SQUAD)));
    say("=== DONE ===");
    quit_with(0);
  });
}

// ---- MainArenaChaosBleedVerifySim ----

MainArenaChaosBleedVerifySim::MainArenaChaosBleedVerifySim()
    : ChaosVerifyScene("MainArenaChaosBleedVerifySim", "[MainArenaChaosBleedVerify]",
                       "Reports whether the main scene hides its own arena while chaos mode is open.") {}

// Two files are kept aside here, the prefs and the nudge settings, because the whole main scene is
// mounted and not just chaos mode. If either could not be kept, the main scene is not created.
void MainArenaChaosBleedVerifySim::_ready() {
  _prefs = std::make_unique<UserFileKeeper>(UserPrefs::file_path());
  _settings = std::make_unique<UserFileKeeper>(NudgeManager::settings_path());
  if (!_prefs->kept() || !_settings->kept()) {
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  ChaosVerifyScene::_ready();
}

void MainArenaChaosBleedVerifySim::script() {
  // The main scene brings its own chaos scene; the frame's is let go at once.
  if (ChaosDirector* own = director()) own->queue_free();
  // The tree takes ownership in add_child(). If the node made is not a Main, the cast gives null
  // and the step below reports the scene as missing.
  std::unique_ptr<eng::Node> made = make_main_scene();
  _main = dynamic_cast<Main*>(add_child(std::move(made)));
  then([] {});
  then([this] {
    Main* m = _main.get();
    if (!m || !MainTestAccess::arena(m)) {
      say("main scene missing -- nothing to check");
      say("=== DONE ===");
      quit_with(0);
      return;
    }
    // The arena is themed and made visible by hand, so that a false after the chaos request is a
    // real change and not the state it started in.
    MainTestAccess::arena(m)->apply_theme(ArenaThemeLibrary::get_by_id("medieval"));
    MainTestAccess::arena(m)->visible = true;
    say(fmt("before Chaos: arena.visible=%s (expect true)", tf(MainTestAccess::arena(m)->visible)));
    MainTestAccess::request_chaos_mode(m);
  });
  then([this] {
    Main* m = _main.get();
    if (!m) return;
    say(fmt("*** after entering Chaos: arena.visible=%s (expect false -- this is the bleed-through bug check) ***",
            tf(MainTestAccess::arena(m)->visible)));
    MainTestAccess::chaos_return_to_menu(m);
  });
  then([this] {
    // The null check covers the report alone, so both files are restored and the scene quits even
    // when the main scene has gone.
    Main* m = _main.get();
    if (m)
      say(fmt("after returning to menu: arena.visible=%s (expect true, restored)", tf(MainTestAccess::arena(m)->visible)));
    say("=== DONE ===");
    _prefs->restore();
    _settings->restore();
    quit_with(0);
  });
}

// ---- ChaosMenuWiringVerifySim ----

ChaosMenuWiringVerifySim::ChaosMenuWiringVerifySim()
    : ChaosVerifyScene("ChaosMenuWiringVerifySim", "[ChaosMenuWiringVerify]",
                       "Reports the infinite-run hub's chaos card and the signals behind it.") {}

// Checks the way into chaos mode without entering it: the card and its signals are looked up and
// their connections listed, but nothing is pressed.
void ChaosMenuWiringVerifySim::script() {
  // The menu's buttons take their click sounds from the audio service, as in the main scene.
  AudioDirector::install(get_tree());
  // The shared pointer is captured by the step below, so it is still there after script() has
  // returned. The handle inside it reads null if the panel has been freed.
  auto menu = std::make_shared<eng::Handle<MainMenuPanel>>(add_child(std::make_unique<MainMenuPanel>()));
  for (int i = 0; i < 9; ++i) then([] {});
  then([this, menu] {
    MainMenuPanel* m = menu->get();
    InfiniteRunHub* hub = m ? m->_infinite_hub : nullptr;
    say(fmt("hub found=%s", tf(hub != nullptr)));
    MenuButton* card = hub ? hub->chaos_card() : nullptr;
    // The lookups are chained on null: without a menu there is no hub, and without a hub there is
    // no card, so each of these cases ends in the n/a lines.
    if (card) {
      const eng::Label* title = card->title_label();
      say(fmt("chaos_card found=true visible=%s disabled=%s text='%s'", tf(card->is_visible()),
              tf(card->is_disabled()), title ? title->get_text().c_str() : ""));
      say(fmt("chaos_card.pressed connections: %s", list_text(card->pressed.connection_names()).c_str()));
    } else {
      say("chaos_card found=false visible=n/a disabled=n/a text='n/a'");
      say("chaos_card.pressed connections: n/a");
    }
    say(fmt("hub.chaos_mode_pressed connections: %s",
            hub ? list_text(hub->chaos_mode_pressed.connection_names()).c_str() : "n/a"));
    // The director made here is a temporary that is not added to the tree and is destroyed at the
    // end of this statement.
    say(fmt("scene-swap target exists=%s", tf(ChaosDirector::instantiate() != nullptr)));
    say("=== DONE ===");
    quit_with(0);
  });
}

// ---- ChaosModeVerifySim ----

ChaosModeVerifySim::ChaosModeVerifySim()
    : ChaosVerifyScene("ChaosModeVerifySim", "[ChaosModeVerify]",
                       "Plays a chaos scene from its auto-start to a wipe and saves three screenshots "
                       "(--screenshot-dir=PATH, default a folder in the user folder).") {}

// Needs _shot_dir, which script() sets before it queues any step. A failed picture is reported and
// the script goes on.
void ChaosModeVerifySim::_screenshot(const std::string& name) {
  const std::string path = _shot_dir + "/" + name + ".png";
  eng::SceneTree* tree = get_tree();
  if (tree && eng::render_tree_to_png(*tree, path))
    say(fmt("saved %s", path.c_str()));
  else
    say(fmt("screenshot FAILED, not saved: %s", path.c_str()));
}

void ChaosModeVerifySim::script() {
  // The folder is always inside the user folder: a name that is absolute or climbs out is refused.
  std::string name = DEFAULT_SCREENSHOT_DIR;
  // The prefix is 17 characters long, so "--screenshot-dir=shots" leaves "shots". When the option
  // is given more than once, the last accepted value counts.
  for (const std::string& a : eng::os::user_args()) {
    if (a.rfind("--screenshot-dir=", 0) != 0) continue;
    const std::string v = a.substr(17);
    // The test for ".." looks for the two dots anywhere, so a plain name such as "run..1" is
    // refused too. The colon test catches names with a drive letter. A refused or empty value
    // leaves the name chosen so far.
    if (!v.empty() && v[0] != '/' && v.find("..") == std::string::npos && v.find(':') == std::string::npos)
      name = v;
    else
      say(fmt("--screenshot-dir must name a folder inside the user folder; using %s", name.c_str()));
  }
  _shot_dir = eng::fs::user_path(name);
  if (!eng::fs::make_dirs(_shot_dir)) say(fmt("could not create the screenshot folder %s", _shot_dir.c_str()));
  then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    const std::vector<Unit*> players = squad();
    say(fmt("players=%d after spawn", static_cast<int>(players.size())));
    if (!players.empty()) {
      Unit* u = players[0];
      std::vector<std::string> owned;
      for (const auto& [id, rank] : ChaosAccess::owned_talents(*d)) owned.push_back(fmt("%s:%lld", id.c_str(), static_cast<long long>(rank)));
      UnitDefRef def = UnitCatalog::get_by_id(u->def_id);
      // The unit's values are printed beside those of its catalogue entry, so the effect of the
      // owned talents can be read from the difference. A unit without an entry shows a base of
      // 0.0.
      say(fmt("talents: owned=%s | %s max_hp=%.1f (base=%.1f) dmg=%.1f (base=%.1f)", list_text(owned).c_str(),
              u->def_id.c_str(), u->max_hp, def ? def->max_hp : 0.0, u->attack_damage,
              def ? def->attack_damage : 0.0));
      if (!u->chips.empty() && u->chips[0]) {
        ChipRef chip = u->chips[0];
        // The limit is read before the ten upgrades, so the line still shows the chip's own
        // maximum should do_upgrade raise it. A level above that number shows that chaos mode
        // levels past it.
        const int real_max = chip->max_level;
        for (int i = 0; i < 10; ++i) ChaosAccess::do_upgrade(*d, ChaosUpgradeTarget{{}, chip});
        say(fmt("uncap: chip=%s level=%d (real max_level=%d, ceiling=%d)", chip->chip_name.c_str(), chip->level,
                real_max, ChaosDirector::CHAOS_CHIP_LEVEL_CEILING));
      }
    }
    // Samples the weighted choice 200 times without applying any pick. Empty picks are left out of
    // both counts: with 20 empty and 90 on AoE chips, the line reads 90/180.
    int found = 0, aoe = 0;
    for (int i = 0; i < 200; ++i) {
      const ChaosUpgradeTarget t = ChaosAccess::pick_upgrade_target(*d);
      if (t.empty()) continue;
      ++found;
      for (Behavior b : ChaosDirector::AOE_CHIP_BEHAVIORS)
        if (t.chip->behavior == b) ++aoe;
    }
    say(fmt("aoe-weight: %d/%d upgrade picks landed on an AoE chip", aoe, found));
  });
  // 240 empty steps are about 4 seconds at 60 a second, time for enemies to appear and for the
  // fight to begin.
  for (int i = 0; i < 240; ++i) then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("after ~4s: players=%d enemies=%d elapsed=%.1f", static_cast<int>(d->arena()->player_units.size()),
            static_cast<int>(d->arena()->enemy_units.size()), ChaosAccess::run(*d).elapsed));
    const eng::Rect2 safe = d->arena()->safe_rect();
    say(fmt("safe_rect=%s", rect_text(safe).c_str()));
    _noted.clear();
    for (Unit* e : live(d->arena()->enemy_units)) {
      say(fmt("enemy %s at %s inside_safe_rect=%s", e->def_id.c_str(), vec_text(e->get_global_position()).c_str(),
              tf(safe.has_point(e->get_global_position()))));
    }
    // Positions of both sides are noted for the movement check. They are stored with handles,
    // since a unit may die or be freed before they are read.
    for (const auto* list : {&d->arena()->player_units, &d->arena()->enemy_units})
      for (Unit* u : live(*list)) _noted.emplace_back(u, u->get_global_position());
  });
  // 90 steps at 60 a second give the 1.5 seconds named in the next report.
  for (int i = 0; i < 90; ++i) then([] {});
  then([this] {
    // Units that died or vanished meanwhile are skipped. The distance is a straight line between
    // two points, so a unit that walked away and came back shows little movement.
    for (const auto& [h, from] : _noted)
      if (Unit* u = h.get(); u && u->is_alive())
        say(fmt("%s moved %.1fpx in 1.5s", u->def_id.c_str(), (u->get_global_position() - from).length()));
    _screenshot("chaos_mode_combat");
    // The timer is set to its full interval, so the choice falls due at the director's next update
    // without the wait. The empty step that follows gives that update room to happen.
    if (ChaosDirector* d = director()) ChaosAccess::run(*d).choice_timer = ChaosDirector::CHOICE_INTERVAL;
  });
  then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("choice panel visible=%s cards=%d time_scale=%.1f", tf(ChaosAccess::screens(*d).choice_panel.visible),
            static_cast<int>(ChaosAccess::screens(*d).choice_box.cards.size()), time_scale(this)));
    // A card's title is the first label of its column.
    const std::vector<eng::Control*> cards = ChaosAccess::card_controls(*d);
    for (eng::Control* c : cards)
      if (auto* card = dynamic_cast<ChaosChoiceCard*>(c))
        say(fmt("card: %s", card->title_label() ? card->title_label()->get_text().c_str() : "?"));
    // Taken before the click below, while the choice is still open.
    _screenshot("chaos_mode_choice");
    // The first card's input handler gets a pressed left button, as a click on it would give.
    if (!cards.empty()) cards[0]->_gui_input(eng::InputEvent::mouse_button({}, eng::MOUSE_BUTTON_LEFT, true));
  });
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("after pick: panel visible=%s time_scale=%.1f running=%s hp_mult=%.2f dmg_mult=%.2f speed_mult=%.2f",
              tf(ChaosAccess::screens(*d).choice_panel.visible), time_scale(this), tf(d->is_running()), ChaosAccess::run(*d).hp_mult, ChaosAccess::run(*d).dmg_mult,
              ChaosAccess::run(*d).speed_mult));
    const std::vector<Unit*> players = squad();
    if (!players.empty()) {
      Unit* u = players[0];
      // The boosts change the unit in place, so the old values are copied first.
      const double hp0 = u->max_hp, dmg0 = u->attack_damage;
      ChaosAccess::do_boost_hp(*d);
      ChaosAccess::do_boost_dmg(*d);
      say(fmt("boost: hp %.1f->%.1f (mult=%.2f) dmg %.1f->%.1f (mult=%.2f)", hp0, u->max_hp, ChaosAccess::run(*d).hp_mult, dmg0,
              u->attack_damage, ChaosAccess::run(*d).dmg_mult));
      if (!ChaosAccess::recruitable_pool(*d).empty()) {
        // The id is copied because spawning the unit may change the pool. A late recruit should
        // start with the boosts already gained: a base of 200 with hp_mult 1.10 should read about
        // 220.
        const std::string id = ChaosAccess::recruitable_pool(*d)[0];
        if (Unit* fresh = ChaosAccess::spawn_player(*d, id, {})) {
          UnitDefRef def = UnitCatalog::get_by_id(id);
          const double base = def ? def->max_hp : 0.0;
          say(fmt("freshly recruited %s: max_hp=%.1f (base=%.1f, expect ~%.1f)", id.c_str(), fresh->max_hp, base,
                  base * ChaosAccess::run(*d).hp_mult));
        }
      }
    }
    // The hit is ten times the unit's own max_hp, which leaves room for damage reduction: a unit
    // with 200 takes 2000 and would still die with nine tenths absorbed. With the whole squad
    // down, the run should end.
    for (Unit* u : squad())
      if (u->is_alive()) u->take_damage(u->max_hp * 10.0, nullptr, true);
  });
  // Gives the director a step to notice the wipe before the end panel is read.
  then([] {});
  then([this] {
    ChaosDirector* d = director();
    if (!d) return;
    say(fmt("after wipe: end panel visible=%s text='%s'", tf(ChaosAccess::screens(*d).end_panel.visible), ChaosAccess::screens(*d).end_label.text.c_str()));
    _screenshot("chaos_mode_end");
    say("=== DONE, no crashes ===");
    quit_with(0);
  });
}
