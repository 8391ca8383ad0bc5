/*
 * Starts a real campaign close to its final boss by driving the main scene with a prepared run and
 * squad. The constructor decides whether to play at all and adds the main scene, already switched
 * to the developer folder; _ready then checks that folder, queues the run configuration and starts
 * it with the fixed loadout. After that the main scene runs the game, and this node only prints
 * the squad and its chips as each wave starts.
 */
#include "devscenes/ondrith_boss_test.h"

#include <algorithm>
#include <memory>

#include "app/main_scene.h"
#include "app/main_test_access.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/run_config.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/meta/story_screen.h"

// Both early returns leave _main empty, so main_scene() gives null; _ready relies on the two flags
// and that null to quit.
OndrithBossTest::OndrithBossTest() : eng::Node("OndrithBossTest") {
  const std::vector<std::string>& args = eng::os::user_args();
  _help = std::find(args.begin(), args.end(), "--help") != args.end();
  if (_help) {
    // Played in a window, unlike the headless checks.
    eng::print_line(
        "OndrithBossTest\n\nA real campaign run through the main scene from wave 29 with a fixed five-unit "
        "squad, so the final boss wave can be played at once. It plays in run slot 0 of the developer folder "
        "inside the user folder (a fresh copy of the player's files), so the player's saves, meta record and "
        "settings are never written. Runs until closed.\n\nUsage: riftsquad --scene=OndrithBossTest\n"
        "Takes no options (pass --help after -- for this text).");
    return;
  }
  // The main scene would fall back to the player's own folder if its developer folder could not
  // be made; then this scene starts nothing at all.
  if (!eng::fs::make_dirs(eng::fs::user_dir() + "/" + Main::DEV_SESSION_DIR)) {
    _no_dev_folder = true;
    return;
  }
  auto main = std::make_unique<Main>();
  main->set_name("Main");
  // Has to come before add_child, so that the main scene is already set to the developer folder
  // when it joins the tree.
  MainTestAccess::play_in_dev_folder(main.get());
  _main = add_child(std::move(main));
}

Main* OndrithBossTest::main_scene() const { return _main.get(); }

// Hands out a duplicate, so two units with the same behaviour do not share one chip object with
// each other or the library.
ChipRef OndrithBossTest::_find_chip_by_behavior(Behavior behavior) {
  for (const ChipRef& c : ChipLibrary::all())
    if (c && c->behavior == behavior) return c->duplicate();
  return nullptr;
}

Loadout OndrithBossTest::_build_loadout() {
  Loadout out;
  for (const SquadRow& row : SQUAD) {
    LoadoutEntry entry(row.def_id);
    for (Behavior b : row.behaviors)
      if (ChipRef chip = _find_chip_by_behavior(b)) entry.chips.push_back(chip);
    out.push_back(std::move(entry));
  }
  return out;
}

void OndrithBossTest::_ready() {
  eng::SceneTree* tree = get_tree();
  if (_help) {
    tree->quit(0);
    return;
  }
  Main* m = main_scene();
  // Checked again after the main scene is in place: an empty session folder means it is not
  // playing in the developer copy, and a run would then reach the player's files.
  if (_no_dev_folder || !m || MainTestAccess::dev_session_dir(m).empty()) {
    eng::log_warning("OndrithBossTest: cannot play in a developer folder inside %s; no run started",
                     m ? MainTestAccess::player_user_dir(m).c_str() : eng::fs::user_dir().c_str());
    tree->quit(1);
    return;
  }

  RunConfigRef config = RunConfig::campaign();
  config->start_wave = START_WAVE;
  config->show_story = false;
  // The pending run must be set before start_from_setup, which receives only the loadout.
  MainTestAccess::set_pending_run(m, config, SLOT_INDEX);
  if (MainMenuPanel* menu = MainTestAccess::main_menu(m)) menu->hide();
  if (StoryScreen* story = MainTestAccess::story_screen(m)) story->hide();

  // Connected before the run starts, so the first wave is reported too.
  MainTestAccess::manager(m)->wave_started.connect(this, &OndrithBossTest::_on_wave_started, "_on_wave_started");
  eng::print_line("%s campaign from wave %d in run slot %d of %s (the player's files in %s are not written)", TAG,
                  START_WAVE, SLOT_INDEX, MainTestAccess::dev_session_dir(m).c_str(), MainTestAccess::player_user_dir(m).c_str());
  MainTestAccess::start_from_setup(m, _build_loadout());
}

void OndrithBossTest::_on_wave_started(int wave, int total) {
  Main* m = main_scene();
  if (!m) return;
  std::vector<Unit*> squad = MainTestAccess::manager(m)->live_squad();
  // Sorted by loadout slot so the lines follow the squad's order, whatever order the manager lists
  // its units in.
  std::sort(squad.begin(), squad.end(), [](const Unit* a, const Unit* b) { return a->loadout_slot < b->loadout_slot; });
  eng::print_line("%s wave %d of %d started with %d units", TAG, wave, total, static_cast<int>(squad.size()));
  for (const Unit* u : squad) {
    // The unit's chips are its player chips in slot order, then its signature chips.
    const size_t own = u->chips.size() - std::min(u->chips.size(), u->signature_chips.size());
    std::string names;
    // Stops before the signature chips: with 4 chips of which 1 is a signature, own is 3. The min
    // above keeps the unsigned subtraction from wrapping when there are more signature chips than
    // chips.
    for (size_t i = 0; i < own; ++i) {
      if (!u->chips[i]) continue;
      names += (names.empty() ? "" : ", ") + u->chips[i]->chip_name;
    }
    eng::print_line("%s slot %d %s: %s", TAG, static_cast<int>(u->loadout_slot), u->def_id.c_str(),
                    names.empty() ? "no chips" : names.c_str());
  }
}
