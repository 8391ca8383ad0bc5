// The rules of the first campaign run's five tutorial waves (-4 to 0): how many squad slots and
// chips per hero each wave allows, and which waves skip the shop and the wave statistics. Pure
// constants and queries; the run controller starts the campaign at the first tutorial wave and
// the main scene applies the rules between waves.
#pragma once
#include <map>

struct MetaProgress;
struct RunConfig;

class TutorialConfig {
 public:
  struct Constraint {
    int squad_slots = 5;
    int rune_cap = 3;
    bool skip_shop = false;
    bool skip_stats = false;
  };

  static constexpr int FIRST_TUTORIAL_WAVE = -4;
  static constexpr int GRADUATION_WAVE = 0;
  // Defaults outside the tutorial: the squad set-up's slot count and the player chip cap.
  static constexpr int SQUAD_SIZE = 5;
  static constexpr int MAX_PLAYER_CHIPS = 3;

  // Keyed by wave number.
  static const std::map<int, Constraint>& CONSTRAINTS();

  // Every query takes (wave, meta record or none, configuration or none).
  static bool is_active(int wave, const MetaProgress* meta, const RunConfig* config = nullptr);
  static int squad_slots(int wave, const MetaProgress* meta, const RunConfig* config = nullptr);
  static int rune_cap(int wave, const MetaProgress* meta, const RunConfig* config = nullptr);
  static bool skip_shop(int wave, const MetaProgress* meta, const RunConfig* config = nullptr);
  static bool skip_stats(int wave, const MetaProgress* meta, const RunConfig* config = nullptr);
  static bool is_graduation_wave(int wave, const MetaProgress* meta,
                                 const RunConfig* config = nullptr);
};
