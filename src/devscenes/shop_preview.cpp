/*
 * Plays a real run up to its between-wave shop and holds it there for a look or a picture.
 * _ready() keeps the player's files aside, _build() puts the world and the shop panel together and
 * connects their signals, and _start_run() starts at the chosen wave. _process() then has two
 * states, told apart by _presented: it clears the wave's enemies until shop_opened arrives, and
 * after that it watches the wall clock. Pressing ready in the shop leads back to the first state,
 * so the run can go on from wave to wave. _finish() hands the ending to _keeper, which also
 * restores the player's files.
 */
#include "devscenes/shop_preview.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "data/chip_library.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "devscenes/hud_preview.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "ui/guided_tour_manager.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

// Used by endless mode alone; the campaign config is made without a theme from here.
constexpr const char* THEME_ID = "medieval";
// 36000 calls of _drive_fight(), ten minutes at 60 frames a second, after which the preview gives
// up instead of running on for good.
constexpr int MAX_FIGHT_FRAMES = 60 * 600;

// Five heroes of four eras with full, partial and empty skill slots, an upgraded skill and a
// spread of veteran levels, so every part of the unit cards shows.
Loadout preview_squad() {
  struct Hero {
    const char* id;
    int vet_level;
    std::vector<Behavior> chips;
  } heroes[] = {
      {"medieval_knight", 24, {Behavior::LOWEST_HP_ENEMY, Behavior::EMERGENCY_SHIELD, Behavior::IRON_SKIN}},
      {"medieval_archer", 12, {Behavior::LOWEST_HP_ENEMY, Behavior::KEEP_DISTANCE}},
      {"prehistoric_shaman", 3, {Behavior::CLEANSE_PULSE}},
      {"modern_marksman", 35, {Behavior::HIGHEST_HP_ENEMY, Behavior::EXECUTE}},
      {"undead_warrior", 1, {}},
  };
  Loadout l;
  for (const Hero& h : heroes) {
    LoadoutEntry e(h.id);
    e.vet_level = h.vet_level;
    e.vet_peak_level = h.vet_level;
    // Each chip is a duplicate because a level is changed below. A behavior without a chip in the
    // library is left out, so a hero may end up with fewer.
    for (Behavior b : h.chips)
      if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c->duplicate());
    l.push_back(e);
  }
  // Raises the knight's first chip. The archer carries the same behavior, and as both have their
  // own copy, the archer's keeps its level. The tests cover a library that gave the knight no
  // chips.
  if (!l.empty() && !l[0].chips.empty()) l[0].chips[0]->level = 1;
  return l;
}

// Takes a decimal number and writes out only on success. "250" gives 250, "12x" fails because text
// is left over, and an empty string fails at once. A number too long for long comes back from
// strtol as its limit and fails the range test, so the cast to int cannot overflow. Negative
// numbers pass and are left to the caller to refuse.
bool whole_number(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end != '\0' || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- options

std::string ShopPreview::usage() {
  return "Usage: riftsquad --scene=ShopPreview -- [--mode=campaign|endless] [--wave=N] [--gold=N] [--tour]\n"
         "                                       [--ui-scale=1.0..2.0] [--canvas-width=1440..2520]\n"
         "                                       [--shot=PATH.png] [--texts=PATH.txt] [--seconds=N]\n"
         "One wave of a real run, then the between-wave shop with time stopped; --shot writes a\n"
         "downscaled frame and quits. The player's files are left as found.";
}

std::optional<ShopPreview::Options> ShopPreview::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (preview::asks_help(args)) {
    o.help = true;
    return o;
  }
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--mode=")) {
      if (*v != "campaign" && *v != "endless") {
        error = "--mode wants campaign or endless, got '" + *v + "'";
        return std::nullopt;
      }
      o.mode = *v;
    } else if (auto v = sim::option_value(a, "--wave=")) {
      // whole_number() may already have stored a value outside the limits, but o is dropped when
      // nullopt is returned, so it does not get out.
      if (!whole_number(*v, o.wave) || o.wave < 1 || o.wave > 999) {
        error = "--wave wants a wave from 1 to 999, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (auto v = sim::option_value(a, "--gold=")) {
      if (!whole_number(*v, o.gold) || o.gold < 0 || o.gold > 99999) {
        error = "--gold wants a whole number from 0 to 99999, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--tour") {
      o.tour = true;
    } else if (const preview::ViewOption r = preview::read_canvas_width(a, o.canvas_width, error);
               r != preview::ViewOption::NOT_MINE) {
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else if (const preview::ViewOption r = preview::read_view_option(a, o.ui_scale, o.shot_path, o.texts_path, o.seconds, error);
               r != preview::ViewOption::NOT_MINE) {
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else {
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  // The campaign's last wave ends the run; its shop never opens.
  if (o.mode == "campaign" && o.wave >= GameManager::FINAL_CAMPAIGN_WAVE) {
    // Checked after the loop because --mode may follow --wave. The last wave itself is refused, so
    // the highest allowed is one below it.
    error = eng::strprintf("--wave wants a campaign wave from 1 to %d, got %d", GameManager::FINAL_CAMPAIGN_WAVE - 1,
                           o.wave);
    return std::nullopt;
  }
  if (!preview::texts_go_with_shot(o.shot_path, o.texts_path, error)) return std::nullopt;
  return o;
}

// ---------------------------------------------------------------- scene

ShopPreview::ShopPreview() : eng::Node("ShopPreview") {
  // Parse errors wait here until _ready() has a tree to report them to and quit.
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

ShopPreview::ShopPreview(const Options& options) : eng::Node("ShopPreview"), _opt(options) {}

ShopPreview::~ShopPreview() {
  // Everything that might still write (the run controller, the shop, the units) goes first.
  GuidedTourManager::instance().end_tour();
  for (eng::Node* child : get_children()) remove_child(child).reset();
  _keeper.restore();
}

double ShopPreview::_wall() const {
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : 0.0;
}

GameManager* ShopPreview::gm() const { return _gm.get(); }
ChipShopPanel* ShopPreview::shop() const { return _shop.get(); }

void ShopPreview::_ready() {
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

  add_new<UIStyleHolder>(_opt.ui_scale);
  // A width given by --canvas-width is meant to win over the one worked out from the UI scale.
  get_tree()->get_viewport().set_size(
      {preview::canvas_width_or(_opt.canvas_width, HudPreview::canvas_width(_opt.ui_scale)), eng::Viewport::DESIGN_HEIGHT});
  eng::global_rng().seed(_opt.seed);
  NudgeManager& nudges = NudgeManager::instance();
  // Loaded before the tour's flag is changed; loading afterwards could put the stored value back
  // over it.
  nudges.load();
  // Seen or not for this run of the program only; the settings file is not touched for it.
  if (_opt.tour)
    nudges._seen.erase(ChipShopPanel::TOUR_KEY);
  else
    nudges._seen[ChipShopPanel::TOUR_KEY] = true;

  _build();
  _start_run();
  // _process() does nothing until this is set, so a bad option, a help request or files that could
  // not be kept leave no run to drive.
  _started = true;
  eng::print_line("%s mode=%s wave=%d gold=%d tour=%s ui_scale=%.2f", TAG, _opt.mode.c_str(), _opt.wave, _opt.gold,
                  _opt.tour ? "on" : "off", UIStyle::ui_scale());
  if (_opt.canvas_width > 0.0) eng::print_line("%s canvas=%.0fx%.0f", TAG, _opt.canvas_width, eng::Viewport::DESIGN_HEIGHT);
}

void ShopPreview::_build() {
  AudioDirector::install(get_tree());
  RunWorldOptions world_options;
  // The same seed goes to the world here and to the manager in _start_run(), so a run can be
  // repeated from one number.
  world_options.rng_seed = _opt.seed;
  const RunWorld world = assemble_run_world(*this, std::move(world_options));
  Arena* arena = world.arena;
  eng::Camera2D* camera = world.camera;
  GameManager* gm = world.manager;
  // Connected before _start_run(), so a theme set while the run starts is not missed. The camera
  // is left alone when the id has no theme.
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

  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 1;
  _ui = ui;
  ChipShopPanel* shop = ui->add_child(ChipShopPanel::create());
  _shop = shop;
  // Bound once; presented at every shop the run opens.
  shop->bind_manager(gm);
  // Undoes what _on_shop_opened() set up: time runs again before the run resumes, and with
  // _presented false _process() goes back to clearing enemies until the next shop.
  shop->done.connect(
      [this] {
        eng::print_line("%s ready pressed: the next wave begins", TAG);
        if (eng::SceneTree* tree = get_tree()) tree->time_scale = _pre_shop_time_scale;
        _presented = false;
        if (GameManager* g = _gm.get()) g->resume_after_shop();
      },
      this, "_on_shop_done");
  shop->pause_requested.connect([] { eng::print_line("%s menu pressed", TAG); }, this, "_on_pause_requested");
  // The handler takes the offer along but does not use it; it asks the manager for the current
  // one.
  gm->shop_opened.connect([this](int wave, const std::vector<ChipRef>& offer) { _on_shop_opened(wave, offer); }, this,
                          "_on_shop_opened");
}

void ShopPreview::_start_run() {
  GameManager* gm = _gm.get();
  RunConfigRef cfg;
  if (_opt.mode == "campaign") {
    cfg = RunConfig::campaign();
    // Story entries would stand between the start and the fight, and nobody may be there to click
    // them away.
    cfg->show_story = false;
    // Past the tutorial, for this run of the program only (the meta file is put back).
    SaveSystem::ensure_meta()->tutorial_complete = true;
  } else {
    cfg = RunConfig::infinite_run(THEME_ID, "fixed", 0, false, false);
  }
  cfg->start_wave = _opt.wave;
  // A run that starts at wave 12 or later names its evolution up front. Up to wave 11 none is set,
  // and _drive_fight() answers with the same "tank" if the manager asks.
  if (_opt.wave > 11) cfg->start_evo_branch = "tank";
  // The seed has to be set before start_run(), which is where the run begins to use it.
  gm->set_run_seed(static_cast<int64_t>(_opt.seed));
  gm->start_run(cfg, preview_squad(), SLOT_INDEX);
  get_tree()->time_scale = FIGHT_TIME_SCALE;
}

// Runs once a frame while the phase is BATTLE. Enemies that appear later are caught by a later
// call, so the wave ends through the manager's own rules and the shop opens as it would in play.
void ShopPreview::_drive_fight() {
  GameManager* gm = _gm.get();
  Arena* arena = _arena.get();
  if (!gm || !arena) return;
  if (gm->awaiting_evo_pick()) gm->pick_evolution("tank");
  // Passes over units that are gone, waiting for deletion or already dead, so none is struck down
  // twice. The blow is a hundred times full health: 20000 for a unit with 200.
  for (const auto& h : arena->enemy_units)
    if (Unit* u = h.get(); u && !u->is_queued_for_deletion() && u->hp > 0.0)
      u->take_damage(u->max_hp * 100.0, nullptr, true);
  if (++_fight_frames > MAX_FIGHT_FRAMES) {
    eng::log_warning("ShopPreview: the wave did not end; giving up");
    _finish(1);
  }
}

void ShopPreview::_on_shop_opened(int wave, const std::vector<ChipRef>&) {
  GameManager* gm = _gm.get();
  ChipShopPanel* shop = _shop.get();
  eng::SceneTree* tree = get_tree();
  if (!gm || !shop || !tree) return;
  // Time stands still for the whole visit, as in the game.
  _pre_shop_time_scale = FIGHT_TIME_SCALE;
  // Only game time stops. The waits in _process() use the wall clock, so the picture and --seconds
  // still come due.
  tree->time_scale = 0.0;
  // Two heroes come out of the wave hurt, so the heal buttons have a price.
  std::vector<Unit*> squad = gm->live_squad();
  // Matched by place among the living heroes, not by name: the second is left at 55 percent and
  // the fourth at 30, so 200 health becomes 110 and 60. The loop stops at the shorter of the two
  // lists, so a squad with losses is fine.
  const double hurt[] = {1.0, 0.55, 1.0, 0.3, 1.0};
  for (size_t i = 0; i < squad.size() && i < std::size(hurt); ++i) squad[i]->hp = squad[i]->max_hp * hurt[i];
  // Adds the difference to reach the asked amount: with 120 held and --gold=500 it adds 380, and
  // when the run holds more the number is negative. It runs before present() and at each shop, so
  // gold earned in the wave does not carry over.
  gm->add_gold(_opt.gold - gm->gold());
  shop->present(wave, gm->current_shop_offer(), squad, gm->shop_is_wipe_recovery());
  _presented = true;
  // Restarted at each visit, so the settling time and --seconds count from the latest shop and
  // leave the fighting out.
  _present_wall = _wall();
  eng::print_line("%s shop of wave %d open after %.1f s: gold=%d offer=%d heroes=%d", TAG, wave, _present_wall, gm->gold(),
                  static_cast<int>(gm->current_shop_offer().size()), static_cast<int>(squad.size()));
}

void ShopPreview::_process(double) {
  if (!_started || _keeper.finished()) return;
  GameManager* gm = _gm.get();
  if (!_presented) {
    if (gm && gm->phase() == GameManager::Phase::BATTLE) _drive_fight();
    // A run that reaches its result with no shop presented has nothing to show, so it ends with
    // code 1. In phases other than BATTLE and RESULT this just waits.
    if (gm && gm->phase() == GameManager::Phase::RESULT) {
      eng::log_warning("ShopPreview: the run ended before its shop opened");
      _finish(1);
    }
    return;
  }
  const double t = _wall() - _present_wall;
  // The guided tour has a settling time of its own before its picture.
  const double settle = _opt.tour ? TOUR_SETTLE : SHOP_SETTLE;
  if (!_opt.shot_path.empty() && !_shot_done && t >= settle) {
    // Set first, so a failed capture or save ends in code 1 and is not tried again.
    _shot_done = true;
    std::optional<eng::Image> img = HudPreview::capture(*get_tree());
    const bool ok = img && eng::save_png(*img, _opt.shot_path) &&
                    (_opt.texts_path.empty() || preview::save_texts(*get_tree(), _opt.texts_path));
    if (ok)
      eng::print_line("%s shot %dx%d -> %s", TAG, img->width, img->height, _opt.shot_path.c_str());
    else
      eng::log_warning("ShopPreview: could not write the shot to %s", _opt.shot_path.c_str());
    _finish(ok ? 0 : 1);
    return;
  }
  // Without --shot and --seconds nothing here ends the scene, so the shop stays open.
  if (_opt.seconds >= 0 && t >= _opt.seconds) _finish(0);
}

void ShopPreview::_finish(int code) {
  // The lambda goes along for the keeper to run: it ends the tour and stops the manager's
  // processing, so the run does not play on while the scene closes.
  _keeper.finish(get_tree(), code, [this] {
    GuidedTourManager::instance().end_tour();
    if (GameManager* gm = _gm.get()) gm->set_process(false);
  });
}

// Covers a scene taken out of the tree without _finish(); the destructor calls restore() too.
void ShopPreview::_exit_tree() { _keeper.restore(); }

// The scene is built when the registry calls the lambda, and that is when the command line is
// read.
void register_shop_preview() {
  eng::SceneRegistry::add("ShopPreview", "the between-wave shop of a real run at a chosen wave and gold",
                          [] { return std::make_unique<ShopPreview>(); });
}
