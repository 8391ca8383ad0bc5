/*
 * Plays a real endless battle under the combat HUD and, if asked, stops it under one overlay,
 * saves a frame and quits. Options are read in the constructor but acted on in _ready(), which
 * secures the player's files first and then builds the world, the screens and the run, in that
 * order. From then on _process() compares wall-clock time with the options to open the overlay,
 * take the shot and end the scene. It has to be wall time, because an open overlay sets the tree's
 * time scale to zero. The files are put back when the node leaves the tree, and the destructor
 * asks for it again.
 */
#include "devscenes/hud_preview.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "arena/arena.h"
#include "data/arena_themes.h"
#include "data/chip_library.h"
#include "data/meta_unlock_library.h"
#include "data/run_config.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "data/user_prefs.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/hud_run_link.h"
#include "ui/in_run/in_run_screens.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

constexpr const char* THEME_ID = "prehistoric";
constexpr const char* BOSS_ID = "prehistoric_ogre";
// Used twice: _open_overlay() shows this entry and shot_time() measures its body. Both must keep
// the same key, or the wait would no longer match the text being typed.
constexpr const char* BOSS_STORY_KEY = "boss_prehistoric_world";
// A wave from the middle of a run, so the field is busy and the counters show real numbers.
constexpr int START_WAVE = 12;
// Wall-clock seconds an overlay shows before the shot; the boss intro waits for its typing too.
constexpr double OVERLAY_SETTLE = 0.5;

// Five heroes of four eras with a spread of skills, so the cards show full, partial and empty
// chip slots.
Loadout preview_squad() {
  struct Hero {
    const char* id;
    int vet_level;
    std::vector<Behavior> chips;
  } heroes[] = {
      {"medieval_knight", 24, {Behavior::TAUNT, Behavior::EMERGENCY_SHIELD, Behavior::IRON_SKIN}},
      {"medieval_archer", 12, {Behavior::LOWEST_HP_ENEMY, Behavior::KEEP_DISTANCE}},
      {"prehistoric_shaman", 3, {Behavior::CLEANSE_PULSE}},
      {"modern_marksman", 35, {Behavior::HIGHEST_HP_ENEMY, Behavior::KEEP_DISTANCE, Behavior::EXECUTE}},
      {"undead_warrior", 1, {}},
  };
  Loadout l;
  for (const Hero& h : heroes) {
    LoadoutEntry e(h.id);
    // Level and peak are set together, so no hero starts with a peak below its present level.
    e.vet_level = h.vet_level;
    e.vet_peak_level = h.vet_level;
    // A behaviour without a chip in the library is passed over, so an entry gets fewer chips
    // rather than a null one.
    for (Behavior b : h.chips)
      if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c->duplicate());
    l.push_back(e);
  }
  return l;
}

// The rows come in library order, not in the order of the ids tested below, and an id the library
// lacks only makes the list shorter.
std::vector<UnlockDef> preview_unlocks() {
  std::vector<UnlockDef> rows;
  for (const UnlockDef& row : UnlockLibrary::all())
    if (row.id == "xeno_beamer" || row.id == "glass_cannon" || row.id == "qol_extra_reroll") rows.push_back(row);
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- options

std::string HudPreview::usage() {
  return "Usage: riftsquad --scene=HudPreview -- [--overlay=boss|evo_pick|evo_toast|unlock|pause|demo_end]\n"
         "                                      [--ui-scale=1.0..2.0] [--shot=PATH.png] [--texts=PATH.txt] [--seconds=N]\n"
         "An endless run with the battle HUD over it; --overlay opens an in-run overlay with time stopped,\n"
         "--shot writes a downscaled frame and quits. The player's files are left as found.";
}

// Help wins over everything: it returns before any other argument is looked at, so a bad option
// beside it is not reported. Otherwise arguments are taken left to right and a later one replaces
// an earlier one: --overlay=boss followed by --overlay=none leaves the HUD alone. A bad value
// gives nullopt, while an unknown option is only logged.
std::optional<HudPreview::Options> HudPreview::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (preview::asks_help(args)) {
    o.help = true;
    return o;
  }
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--overlay=")) {
      if (*v == "none" || v->empty()) {
        o.overlay.clear();
      } else if (std::find(OVERLAYS.begin(), OVERLAYS.end(), *v) != OVERLAYS.end()) {
        o.overlay = *v;
      } else {
        error = "unknown overlay '" + *v + "' (boss, evo_pick, evo_toast, unlock, pause, demo_end, none)";
        return std::nullopt;
      }
    } else if (const preview::ViewOption r = preview::read_view_option(a, o.ui_scale, o.shot_path, o.texts_path, o.seconds, error);
               r != preview::ViewOption::NOT_MINE) {
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else {
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  // Checked after the loop because it concerns two options together, which may come in either
  // order.
  if (!preview::texts_go_with_shot(o.shot_path, o.texts_path, error)) return std::nullopt;
  return o;
}

// ---------------------------------------------------------------- scene

HudPreview::HudPreview() : eng::Node("HudPreview") {
  // A node has no tree while it is being constructed, so a parse failure is only remembered here;
  // _ready() reports it and quits.
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

// Skips the command line, so _options_ok keeps its default of true and the given options are used
// unchecked.
HudPreview::HudPreview(const Options& options) : eng::Node("HudPreview"), _opt(options) {}

// The children are destroyed by hand because the base class would otherwise do it after this body,
// and so after the restore; anything they wrote then would stay in the player's files.
HudPreview::~HudPreview() {
  // Everything that might still write (the run controller, the units) goes first.
  for (eng::Node* child : get_children()) remove_child(child).reset();
  _keeper.restore();
}

double HudPreview::canvas_width(double ui_scale) {
  // Only a scale above 1.0 widens the canvas; the height stays the same. A design height of 720,
  // for example, would give 720 * 19.5 / 9 = 1560. Rounding keeps the width a whole number of
  // pixels.
  return ui_scale > 1.0 ? std::round(eng::Viewport::DESIGN_HEIGHT * PHONE_ASPECT) : eng::Viewport::DESIGN_WIDTH;
}

// With the default 7 seconds of battle the HUD alone is shot at 7.0 and an ordinary overlay at
// 7.5. The boss intro adds the time its text takes to type, and a missing story entry adds
// nothing.
double HudPreview::shot_time() const {
  if (_opt.overlay.empty()) return _opt.battle_seconds;
  double t = _opt.battle_seconds + OVERLAY_SETTLE;
  if (_opt.overlay == "boss") {
    StoryEntryRef entry = StoryLibrary::get_entry(BOSS_STORY_KEY);
    const int chars = entry ? static_cast<int>(entry->body.size()) : 0;  // bytes bound the characters
    t += chars / BossIntroPanel::TYPEWRITER_CHARS_PER_SEC;
  }
  return t;
}

double HudPreview::_wall() const {
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : 0.0;
}

// The early returns leave _started false, which keeps _process() idle while the tree is quitting.
// Bad options and help are dealt with before the files are taken, so those two paths never touch
// the save.
void HudPreview::_ready() {
  if (!_options_ok) {
    preview::refuse_options(TAG, _options_error, *get_tree());
    return;
  }
  if (_opt.help) {
    preview::answer_help(usage(), *get_tree());
    return;
  }
  // Before anything reads or writes the save: the player's files as found.
  if (!_keeper.take()) {
    _keeper.refuse(get_tree());
    return;
  }

  // The style holder gets the scale before _build_screens() creates any panel, and the canvas has
  // its final size by then too.
  add_new<UIStyleHolder>(_opt.ui_scale);
  get_tree()->get_viewport().set_size({canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT});
  eng::global_rng().seed(_opt.seed);
  register_in_run_screens();

  _build_world();
  _build_screens();
  _start_run();
  // The clock starts after the building is done, so time spent on loading does not shorten the
  // battle before the overlay or the shot.
  _start_wall = _wall();
  _started = true;
  eng::print_line("%s overlay=%s ui_scale=%.2f canvas=%.0fx%.0f", TAG, _opt.overlay.empty() ? "none" : _opt.overlay.c_str(),
                  UIStyle::ui_scale(), canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT);
}

void HudPreview::_build_world() {
  RunWorldOptions world_options;
  // The same seed also goes to the global generator and to the manager's run seed; change all
  // three together to keep a preview repeatable.
  world_options.rng_seed = _opt.seed;
  const RunWorld world = assemble_run_world(*this, std::move(world_options));
  Arena* arena = world.arena;
  eng::Camera2D* camera = world.camera;
  GameManager* gm = world.manager;
  // The handler looks the manager up through _gm each time it fires instead of capturing the
  // pointer, so it does nothing once the manager is gone. An unknown theme id leaves the camera as
  // it is.
  gm->theme_changed.connect(
      [this](const std::string& id) {
        GameManager* g = _gm.get();
        ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(id);
        if (g && theme) g->set_camera_for_theme(theme->camera_zoom, theme->camera_static);
      },
      this, "_on_theme_changed");
  _arena = arena;
  _camera = camera;
  _gm = gm;
}

void HudPreview::_build_screens() {
  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 1;
  _ui = ui;
  CombatHUD* hud = ui->add_child(CombatHUD::create());
  _hud = hud;
  // In the game's drawing order.
  _unlock = ui->add_child(UnlockToast::create());
  _evo_pick = ui->add_child(EvoPickPanel::create());
  _evo_toast = ui->add_child(EvoAppliedToast::create());
  _boss = ui->add_child(BossIntroPanel::create());
  _pause = ui->add_child(PausePanel::create());
  _demo_end = ui->add_child(DemoEndScreen::create());

  // Each overlay's way out ends in one of two places: the first five signals close the overlay and
  // let the battle go on, while quitting from the pause panel or returning from the demo's last
  // screen ends the scene with code 0.
  _unlock->dismissed.connect([this] { _close_overlay(); }, this, "_on_unlock_dismissed");
  _evo_pick->branch_picked.connect([this](const std::string&) { _close_overlay(); }, this, "_on_branch_picked");
  _evo_toast->dismissed.connect([this] { _close_overlay(); }, this, "_on_evo_dismissed");
  _boss->continue_requested.connect([this] { _close_overlay(); }, this, "_on_boss_continue");
  _pause->continue_requested.connect([this] { _close_overlay(); }, this, "_on_pause_continue");
  _pause->quit_to_menu_requested.connect([this] { _finish(0); }, this, "_on_pause_quit");
  _demo_end->return_requested.connect([this] { _finish(0); }, this, "_on_demo_end_return");
}

// The HUD link, the battle session, the seed and the shop handler must all be in place before
// _begin_run(), since they serve the run from its first moment.
void HudPreview::_start_run() {
  GameManager* gm = _gm.get();
  CombatHUD* hud = _hud.get();
  link_hud_to_run(*hud, *gm);
  _battle.attach(_arena.get(), gm->camera_rig());
  _battle.link_hud(hud);
  gm->set_run_seed(static_cast<int64_t>(_opt.seed));
  // The preview has no shop: the next wave follows at once, so the battle goes on.
  gm->shop_opened.connect(
      [this](int, const std::vector<ChipRef>&) {
        // The call is deferred so that the manager finishes emitting shop_opened before it is told
        // to leave the shop or start a new run.
        get_tree()->call_deferred_on(this, [this] {
          GameManager* g = _gm.get();
          // The deferred call runs later, when the manager may be gone or the scene already
          // ending, so both are tested again.
          if (!g || _keeper.finished()) return;
          // A wiped squad that could still buy a recruit gets a recovery shop, and as nobody
          // is bought here its wave would be lost at once, over and over: start afresh.
          if (g->shop_is_wipe_recovery() && g->live_squad().empty()) {
            eng::print_line("%s squad wiped at wave %d: the run starts again", TAG, g->current_wave());
            _begin_run();
            return;
          }
          g->resume_after_shop();
        });
      },
      this, "_on_shop_opened");
  _begin_run();
  // Entering the battle view: normal time, then the player's saved speed.
  get_tree()->time_scale = 1.0;
  hud->reset_speed();
  _battle.refresh_zoom_buttons();
}

// Called for the first run and again after a wipe. The start wave has to be set before start_run()
// receives the configuration.
void HudPreview::_begin_run() {
  RunConfigRef cfg = RunConfig::infinite_run(THEME_ID, "fixed", 0, false, false);
  cfg->start_wave = START_WAVE;
  if (GameManager* gm = _gm.get()) gm->start_run(cfg, preview_squad(), SLOT_INDEX);
}

GameManager* HudPreview::gm() const { return _gm.get(); }
CombatHUD* HudPreview::hud() const { return _hud.get(); }

// Returns null when no overlay was asked for, which _close_overlay() relies on. A name added to
// OVERLAYS needs a branch here as well as in _open_overlay().
eng::Control* HudPreview::overlay_control() const {
  const std::string& o = _opt.overlay;
  if (o == "boss") return _boss.get();
  if (o == "evo_pick") return _evo_pick.get();
  if (o == "evo_toast") return _evo_toast.get();
  if (o == "unlock") return _unlock.get();
  if (o == "pause") return _pause.get();
  if (o == "demo_end") return _demo_end.get();
  return nullptr;
}

void HudPreview::_open_overlay() {
  // Stays true after the overlay is closed, so _process() opens it once only and a dismissed
  // overlay does not come back.
  _overlay_opened = true;
  eng::SceneTree* tree = get_tree();
  // Saved before time is stopped, so closing returns to the speed the battle had, not to a fixed
  // 1.0.
  _pre_overlay_time_scale = tree->time_scale;
  tree->time_scale = 0.0;
  const std::string& o = _opt.overlay;
  if (o == "boss") {
    StoryEntryRef entry = StoryLibrary::get_entry(BOSS_STORY_KEY);
    _boss->present(UnitCatalog::get_by_id(BOSS_ID), entry.get());
  } else if (o == "evo_pick") {
    _evo_pick->present();
  } else if (o == "evo_toast") {
    _evo_toast->present(EvolutionLadder::TIER_EVO_1, "");
  } else if (o == "unlock") {
    _unlock->present(preview_unlocks());
  } else if (o == "pause") {
    _pause->present();
  } else if (o == "demo_end") {
    // The game empties the arena and hides the HUD before the demo's last screen.
    if (GameManager* g = _gm.get()) g->set_process(false);
    if (Arena* a = _arena.get()) a->clear_all();
    _hud->hide();
    DemoEndScreen::StorePages pages;
    pages.steam_url = "https://store.example.com/riftsquad";
    pages.second_url = "https://shop.example.com/riftsquad";
    _demo_end->set_store_pages(pages);
    _demo_end->present();
  }
  eng::print_line("%s opened %s with time stopped", TAG, o.c_str());
}

void HudPreview::_close_overlay() {
  if (eng::Control* c = overlay_control()) c->hide();
  if (eng::SceneTree* tree = get_tree()) tree->time_scale = _pre_overlay_time_scale;
  eng::print_line("%s %s closed", TAG, _opt.overlay.c_str());
}

void HudPreview::_process(double) {
  if (!_started || _keeper.finished()) return;
  const double t = _wall() - _start_wall;
  // Comes before the shot test, so the overlay is already open when the frame is captured.
  if (!_opt.overlay.empty() && !_overlay_opened && t >= _opt.battle_seconds) _open_overlay();
  if (!_opt.shot_path.empty() && !_shot_done && t >= shot_time()) {
    _shot_done = true;
    std::optional<eng::Image> img = capture(*get_tree());
    // The steps run in order and stop at the first failure: without an image nothing is written,
    // and without the PNG the texts are not written either. Any failure ends the scene with exit
    // code 1.
    const bool ok = img && eng::save_png(*img, _opt.shot_path) &&
                    (_opt.texts_path.empty() || preview::save_texts(*get_tree(), _opt.texts_path));
    if (ok)
      eng::print_line("%s shot %dx%d -> %s", TAG, img->width, img->height, _opt.shot_path.c_str());
    else
      eng::log_warning("HudPreview: could not write the shot to %s", _opt.shot_path.c_str());
    _finish(ok ? 0 : 1);
    return;
  }
  // A negative value, the default, means no time limit.
  if (_opt.seconds >= 0 && t >= _opt.seconds) _finish(0);
}

std::optional<eng::Image> HudPreview::capture(eng::SceneTree& tree) {
  std::optional<eng::Image> full = eng::render_tree_to_image(tree);
  if (!full) return std::nullopt;
  // The frame is at least halved, and shrunk further if it would still be too wide: 1600 gives 800
  // at factor 0.5, while 2560 needs 960 / 2560 = 0.375 to come down to 960.
  const double factor = std::min(0.5, MAX_SHOT_WIDTH / full->width);
  return eng::downscale_image(*full, factor);
}

void HudPreview::_finish(int code) {
  // The callback stops the manager's processing so that the run does not play on while the scene
  // is ending.
  _keeper.finish(get_tree(), code, [this] {
    if (GameManager* gm = _gm.get()) gm->set_process(false);
  });
}

void HudPreview::_exit_tree() { _keeper.restore(); }

void register_hud_preview() {
  eng::SceneRegistry::add("HudPreview", "an endless run with the battle HUD and, by option, an in-run overlay",
                          [] { return std::make_unique<HudPreview>(); });
}
