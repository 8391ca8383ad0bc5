// A final-era scenario to play at once: a real campaign run through the main scene, started at
// wave 29 with a fixed five-unit squad, so that the last two waves (the final boss and its rift
// anchors in wave 30) can be played without the 28 before them. The main scene plays this
// session in its developer folder, a fresh copy of the player's files inside the user folder, so
// the player's run slot 0, meta record, settings and preferences are never written, whether the
// program is closed, stopped by --quit-after or killed. Runs until closed.
#pragma once
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "engine/core/node.h"

class Main;

class OndrithBossTest : public eng::Node {
 public:
  static constexpr const char* TAG = "[OndrithBossTest]";
  static constexpr int START_WAVE = 29;
  static constexpr int SLOT_INDEX = 0;

  struct SquadRow {
    std::string def_id;
    std::vector<Behavior> behaviors;
  };
  // In squad-slot order. Aegis, First Strike and Heal Aura Pulse have no player chip, so those
  // entries add nothing.
  static inline const std::vector<SquadRow> SQUAD = {
      {"prehistoric_barbarian", {Behavior::TARGET_RIFT_ANCHOR, Behavior::IRON_SKIN, Behavior::ON_KILL_HEAL}},
      {"medieval_knight", {Behavior::TARGET_RIFT_ANCHOR, Behavior::IRON_SKIN, Behavior::AEGIS}},
      {"undead_wizard", {Behavior::KEEP_DISTANCE, Behavior::SPLASH, Behavior::ON_HIT_BURST}},
      {"modern_marksman", {Behavior::KEEP_DISTANCE, Behavior::LOWEST_HP_ENEMY, Behavior::FIRST_STRIKE}},
      {"prehistoric_shaman", {Behavior::KEEP_DISTANCE, Behavior::HEAL_AURA_PULSE, Behavior::LOW_HP_FLEE}},
  };

  OndrithBossTest();
  void _ready() override;

  // A copy of the first chip of the player library with that behaviour; null when it has none.
  static ChipRef _find_chip_by_behavior(Behavior behavior);
  static Loadout _build_loadout();

  Main* main_scene() const;

 private:
  void _on_wave_started(int wave, int total);

  bool _help = false;
  bool _no_dev_folder = false;
  eng::Handle<Main> _main;
};
