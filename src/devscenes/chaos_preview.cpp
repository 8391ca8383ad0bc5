/*
 * Stages chaos mode on one chosen screen, for looking at or for a screenshot. _ready takes the
 * player's files into keeping, fixes the canvas and the random seeds and starts a real
 * ChaosDirector; _process then drives it as a small state machine on wall-clock time. Every screen
 * but setup and welcome goes through _begin_fight, and _present starts the last wait, after which
 * the screen counts as shown. _finish ends the scene through the keeper, whose finished() state
 * then stops _process. The files must be taken before the director exists, since the director
 * reads and may write them.
 */
#include "devscenes/chaos_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "arena/arena.h"
#include "chaos/chaos_director.h"
#include "chaos/chaos_director_test_access.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "devscenes/hud_preview.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

// Wall-clock seconds of each stage (frames run at a fixed rate in tests, so these repeat).
constexpr double SETUP_SETTLE = 0.6;
constexpr double WELCOME_SETTLE = 0.9;  // the hint comes a frame after the start, then fades in
constexpr double FIGHT_BEGINS = 0.3;
constexpr double FIGHT_SHOT = 5.5;      // of fight; the first choice pause comes at 12 s of game time
constexpr double PAUSE_AFTER = 4.0;
constexpr double PANEL_SETTLE = 0.5;
constexpr double AFTER_PICK_FIGHT = 1.5;
constexpr double HEADLESS_LINGER = 0.5;
constexpr double GIVE_UP_AFTER = 90.0;  // a stage that never comes is a failed preview

}  // namespace

// ---------------------------------------------------------------- options

std::string ChaosPreview::usage() {
  // The screen names and the limits are typed out here and in the error texts of parse, so a
  // change to SCREENS or MAX_SHOT_WIDTH has to be made in those strings as well.
  return "ChaosPreview -- [--chaos-screen=setup|welcome|fight|choice|pause|end] [--ui-scale=1.0..2.0] "
         "[--shot=PATH.png] [--texts=PATH.txt] [--shot-width=160..960] [--seconds=N] [--stage-seed=N]\n"
         "Shows one screen of chaos mode on the real chaos scene; the player's files are left as found.";
}

// Returns nullopt with error filled for a bad value, while an option it does not know is only
// logged and skipped. When an option is repeated, the last one counts.
std::optional<ChaosPreview::Options> ChaosPreview::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (const std::string& a : args) {
    if (a == "--help") {
      o.help = true;
    } else if (auto v = sim::option_value(a, "--chaos-screen=")) {
      if (std::find(SCREENS.begin(), SCREENS.end(), *v) == SCREENS.end()) {
        error = "unknown screen '" + *v + "' (setup, welcome, fight, choice, pause, end)";
        return std::nullopt;
      }
      o.screen = *v;
    } else if (const preview::ViewOption r = preview::read_view_option(a, o.ui_scale, o.shot_path, o.texts_path, o.seconds, error);
               r != preview::ViewOption::NOT_MINE) {
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else if (auto v = sim::option_value(a, "--shot-width=")) {
      double w = 0;
      if (!preview::read_real(*v, w) || w < 160 || w > MAX_SHOT_WIDTH) {
        error = "--shot-width wants a number of pixels from 160 to 960, got '" + *v + "'";
        return std::nullopt;
      }
      o.shot_width = w;
    } else if (auto v = sim::option_value(a, "--stage-seed=")) {
      double n = 0;
      // The floor test refuses fractions: 2.5 differs from its floor 2 and is an error, while 13
      // passes.
      if (!preview::read_real(*v, n) || n < 0 || n != std::floor(n)) {
        error = "--stage-seed wants a whole number, got '" + *v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
    } else {
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  // Checked after the loop because the shot and texts options may come in either order.
  if (!preview::texts_go_with_shot(o.shot_path, o.texts_path, error)) return std::nullopt;
  return o;
}

Loadout ChaosPreview::preview_squad() {
  struct Hero {
    const char* id;
    std::vector<Behavior> chips;
  } heroes[] = {
      {"medieval_knight", {Behavior::TAUNT, Behavior::IRON_SKIN}},
      {"medieval_archer", {Behavior::LOWEST_HP_ENEMY, Behavior::KEEP_DISTANCE}},
      {"prehistoric_shaman", {Behavior::CLEANSE_PULSE}},
      {"modern_marksman", {Behavior::HIGHEST_HP_ENEMY, Behavior::KEEP_DISTANCE, Behavior::EXECUTE}},
      {"undead_warrior", {Behavior::ON_HIT_LIFESTEAL}},
  };
  Loadout l;
  for (const Hero& h : heroes) {
    LoadoutEntry e(h.id);
    // A behavior with no chip in the library is left out rather than failing. The duplicate gives
    // the entry a chip of its own instead of the library's.
    for (Behavior b : h.chips)
      if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c->duplicate());
    l.push_back(e);
  }
  return l;
}

// ---------------------------------------------------------------- scene

ChaosPreview::ChaosPreview() : eng::Node("ChaosPreview") {
  // A parse failure is only noted here; refusing it needs the scene tree, so that waits for
  // _ready.
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

ChaosPreview::ChaosPreview(const Options& options) : eng::Node("ChaosPreview"), _opt(options) {}

ChaosPreview::~ChaosPreview() {
  // The chaos scene (its units, its screens) goes before the files are put back.
  for (eng::Node* child : get_children()) remove_child(child).reset();
  _keeper.restore();
}

double ChaosPreview::_wall() const {
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : 0.0;
}

void ChaosPreview::_ready() {
  eng::SceneTree* tree = get_tree();
  // Bad options and help leave before the keeper takes anything, so on these two paths no director
  // is made and _process returns at once.
  if (!_options_ok) {
    preview::refuse_options(TAG, _options_error, *tree);
    return;
  }
  if (_opt.help) {
    eng::print_line("%s %s", TAG, usage().c_str());
    tree->quit(0);
    return;
  }
  // Before the director reads (or creates) anything: the player's files as found.
  if (!_keeper.take()) {
    _keeper.refuse(get_tree());
    return;
  }

  add_new<UIStyleHolder>(_opt.ui_scale);
  tree->get_viewport().set_size({HudPreview::canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT});
  // Two generators are seeded with the same number, the global one here and the director's own
  // below, so that a given seed stages the same run again.
  eng::global_rng().seed(_opt.seed);
  // The welcome hint shows on its own screen only, seen or not; nothing of this is written.
  std::map<std::string, bool>& seen = NudgeManager::instance()._seen;
  if (_opt.screen == "welcome")
    seen.erase(ChaosDirector::CHAOS_WELCOME_NUDGE_KEY);
  else
    seen[ChaosDirector::CHAOS_WELCOME_NUDGE_KEY] = true;

  // Returning true marks Q as handled; other keys go on to the game, so Escape still pauses.
  _key_hook = tree->get_gui().add_input_hook(
      [this](const eng::InputEvent& e) {
        if (!e.is_key_press('q')) return false;
        _finish(0);
        return true;
      },
      this);

  std::unique_ptr<ChaosDirector> d = ChaosDirector::instantiate();
  // Has to be off before add_child, or the director could start on becoming ready, ahead of the
  // explicit start below.
  d->set_auto_start_on_ready(false);  // the way the main scene holds it: started once seeded
  ChaosAccess::rng(*d).seed(_opt.seed);
  _director = add_child(std::move(d));
  _director->start();
  // Both clocks begin together. _start_wall stays put for the give-up limit and --seconds, while
  // _step_wall is set again at each change of stage.
  _start_wall = _step_wall = _wall();
  eng::print_line("%s screen=%s ui_scale=%.2f canvas=%.0fx%.0f", TAG, _opt.screen.c_str(), UIStyle::ui_scale(),
                  HudPreview::canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT);
}

// Emits the set-up screen's own start signal with the fixed squad, so the fight begins by the same
// route as from that screen. The step advances even when there is no set-up screen; a choice or
// end panel that then never comes is caught by the give-up limit.
void ChaosPreview::_begin_fight() {
  if (ChaosDirector* d = _director.get(); d && ChaosAccess::setup_ui(*d)) ChaosAccess::setup_ui(*d)->start_requested.emit(preview_squad());
  _step = Step::FIGHT;
  _step_wall = _wall();
}

void ChaosPreview::_present(double settle) {
  _step = Step::SETTLE;
  _settle = settle;
  _step_wall = _wall();
}

void ChaosPreview::_process(double) {
  if (_keeper.finished() || !_options_ok || _opt.help) return;
  ChaosDirector* d = _director.get();
  if (!d) return;
  const double now = _wall();
  const double in_step = now - _step_wall;
  const std::string& s = _opt.screen;

  // Applies only until the screen has been shown, so a live window may stay open for longer than
  // 90 seconds.
  if (now - _start_wall > GIVE_UP_AFTER && !_presented) {
    eng::log_warning("ChaosPreview: the %s screen never came", s.c_str());
    _finish(1);
    return;
  }
  switch (_step) {
    case Step::SETTLE_SETUP:
      if (s == "setup" || s == "welcome") {
        _present(s == "setup" ? SETUP_SETTLE : WELCOME_SETTLE);
      } else if (in_step >= FIGHT_BEGINS) {
        _begin_fight();
      }
      break;
    case Step::FIGHT:
      if (s == "fight" && in_step >= FIGHT_SHOT) {
        _present(0.0);
      } else if (s == "pause" && in_step >= PAUSE_AFTER) {
        // As the player does it: the cancel key.
        get_tree()->push_input(eng::InputEvent::key(eng::KEY_ESCAPE, true));
        // The release follows at once so that Escape is not left held down.
        get_tree()->push_input(eng::InputEvent::key(eng::KEY_ESCAPE, false));
        _present(PANEL_SETTLE);
      } else if ((s == "choice" || s == "end") && ChaosAccess::screens(*d).choice_panel.visible) {
        // Both screens wait for the first choice pause. For choice it is the goal; for end it is a
        // stop on the way, where a card is taken first.
        if (s == "choice") {
          _present(PANEL_SETTLE);
        } else {
          _step = Step::AWAIT_CHOICE;
          _step_wall = now;
        }
      }
      break;
    case Step::AWAIT_CHOICE:
      // Leaves the panel open for half a second, then takes the first card, index 0.
      if (in_step >= PANEL_SETTLE) {
        d->pick_choice(0);
        _step = Step::AFTER_PICK;
        _step_wall = now;
      }
      break;
    case Step::AFTER_PICK:
      if (in_step >= AFTER_PICK_FIGHT) {
        _step = Step::AWAIT_END;
        _step_wall = now;
      }
      break;
    case Step::AWAIT_END:
      // Tested before any damage is dealt, so the blows repeat frame after frame until the end
      // panel is up. A thousand times max_hp means 200000 for a unit of 200.
      if (ChaosAccess::screens(*d).end_panel.visible) {
        _present(PANEL_SETTLE + 0.3);
        break;
      }
      // The squad falls; a unit that rises again falls again.
      for (const eng::Handle<Unit>& h : d->arena()->player_units)
        if (Unit* u = h.get(); u && u->hp > 0.0) u->take_damage(u->max_hp * 1000.0, nullptr, true);
      break;
    case Step::SETTLE:
      if (in_step >= _settle) {
        _step = Step::DONE;
        _presented = true;
        _presented_wall = now;
        // Two cards titled A and B give " (A | B)". Without cards the string stays empty and gets
        // no closing bracket.
        std::string cards;
        if (ChaosAccess::screens(*d).choice_panel.visible)
          for (const ChaosOffer& o : ChaosAccess::screens(*d).choice_box.cards) cards += (cards.empty() ? " (" : " | ") + o.title;
        if (!cards.empty()) cards += ")";
        eng::print_line("%s showing %s%s", TAG, s.c_str(), cards.c_str());
        if (!_opt.shot_path.empty()) _shoot();
      }
      break;
    case Step::DONE:
      break;
  }
  // _shoot has already finished the scene by now; without this return the tests below could finish
  // it a second time.
  if (_keeper.finished()) return;
  // Counted from the start, not from when the screen shows: the fight screen needs about 0.3 + 5.5
  // = 5.8 seconds, so --seconds=3 quits with code 0 before it, and before any shot.
  if (_opt.seconds >= 0 && now - _start_wall >= _opt.seconds) {
    _finish(0);
  } else if (_presented && _opt.shot_path.empty() && _opt.seconds < 0 && eng::os::is_headless() &&
             now - _presented_wall >= HEADLESS_LINGER) {
    _finish(0);
  }
}

void ChaosPreview::_shoot() {
  std::optional<eng::Image> full = eng::render_tree_to_image(*get_tree());
  std::optional<eng::Image> img;
  // The factor never exceeds one half. A frame 2000 wide at shot width 640 is scaled by 0.32; one
  // 1600 wide at 960 would give 0.6, is held to 0.5 and comes out 800 wide.
  if (full) img = eng::downscale_image(*full, std::min(0.5, _opt.shot_width / full->width));
  // Evaluated left to right: the texts are written only once the PNG is saved, and a failure at
  // any point gives exit code 1.
  const bool ok = img && eng::save_png(*img, _opt.shot_path) &&
                  (_opt.texts_path.empty() || preview::save_texts(*get_tree(), _opt.texts_path));
  if (ok)
    eng::print_line("%s shot %dx%d -> %s", TAG, img->width, img->height, _opt.shot_path.c_str());
  else
    eng::log_warning("ChaosPreview: could not write the shot to %s", _opt.shot_path.c_str());
  _finish(ok ? 0 : 1);
}

void ChaosPreview::_finish(int code) {
  _keeper.finish(get_tree(), code, [this] {
    if (ChaosDirector* d = _director.get()) d->set_process(false);
  });
}

// Covers leaving the tree by a way other than _finish.
void ChaosPreview::_exit_tree() { _keeper.restore(); }

void register_chaos_preview() {
  // The factory uses the constructor without arguments, the one that reads the command line.
  eng::SceneRegistry::add("ChaosPreview", "chaos mode staged on one of its screens (set-up, welcome, fight, choice, pause, end)",
                          [] { return std::make_unique<ChaosPreview>(); });
}
