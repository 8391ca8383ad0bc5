// A final-era scenario to watch: summoners of very high health at every portal of the walled
// arena, a small squad at the altar and a crowd on the first portal, with a line every 2 s on
// where each summoner stands against its spawn point, the walled area and the floor tiles.
// Runs until closed. The combat achievement grants are never installed, so the fight cannot
// reach the player's meta record.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"

class Arena;
class Unit;
namespace eng {
class Camera2D;
}  // namespace eng

class OndrithSummonerTest : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[SummonerTest]";
  static constexpr const char* SUMMONER_ID = "medieval_dark_wizard";
  static constexpr const char* CROWD_ID = "prehistoric_nomad";
  static constexpr int CROWD_SIZE = 18;
  static constexpr double SUMMONER_HP = 200000.0;
  static constexpr double LOG_INTERVAL = 2.0;
  static inline const std::vector<std::string> PLAYER_SQUAD = {"prehistoric_berserker", "prehistoric_barbarian",
                                                               "medieval_knight"};

  OndrithSummonerTest();
  void _ready() override;
  void _process(double delta) override;

  // Inside the walled area, its edges included.
  static bool in_wall_rect(eng::Vec2 p);
  // "true" / "false" for the floor cell under `p`, "n/a" without a floor tile layer.
  std::string on_floor_tile(eng::Vec2 p) const;
  void _log_positions();

 private:
  void _spawn_player_squad();
  void _spawn_summoners();
  void _spawn_crowd(eng::Vec2 at);

  Arena* _arena = nullptr;
  eng::Camera2D* _camera = nullptr;
  std::map<eng::ObjectId, eng::Vec2> _spawn_points;  // summoner -> where it was placed
  double _since_log = 0.0;
  bool _started = false;
};
