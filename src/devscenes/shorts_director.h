// The short-clip director: stages one scripted fight from its clip table on the era's arena,
// follows the living units with the camera, shows the clip's caption and quits 1.6 s after the
// fight is decided or its time is up. No run engine: units are built by the factory and fight
// on the arena by themselves. Recording is the engine's (--capture-video), which the director
// hands the clip's music as the soundtrack.
//
// The combat achievement grants are never installed here, so a clip's fight cannot reach the
// player's meta record.
#pragma once
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"

class Arena;
namespace eng {
class AudioPlayer;
class Camera2D;
class Label2D;
}  // namespace eng

class ShortsDirector : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[Shorts]";
  static constexpr double FOLLOW_LERP = 3.5;
  static constexpr double OUTRO_SECONDS = 1.6;
  static constexpr double MUSIC_DB = -5.0;
  static constexpr const char* MUSIC_DIR = "assets/audio/sfx/ambient/";

  struct PlayerEntry {
    std::string def;
    std::vector<Behavior> chips;
  };
  struct EnemyGroup {
    std::string def;
    int count = 1;
  };
  struct Short {
    std::string id;
    std::string caption;
    std::string theme = "prehistoric";
    double zoom = 1.25;
    double max_seconds = 16.0;
    std::vector<PlayerEntry> players;
    std::vector<EnemyGroup> enemies;
    bool empty() const { return id.empty(); }
  };

  // The clip played when the user arguments name none.
  std::string _editor_short_id = "cross_era_wave";

  ShortsDirector();

  static std::vector<Short> _shorts();
  static Short _find_short(const std::string& id);
  static std::string _known_ids();
  static std::vector<ChipRef> _resolve_chips(const std::vector<Behavior>& behaviors);
  // The first user argument that is not blank and does not begin with "-"; `fallback` without.
  static std::string _resolve_short_id(const std::vector<std::string>& user_args,
                                       const std::string& fallback);
  static std::string music_path(const std::string& theme_id);

  void _ready() override;
  void _process(double delta) override;

  const Short& cfg() const { return _cfg; }
  double elapsed() const { return _elapsed; }
  int min_players_alive() const { return _min_players_alive; }
  eng::Vec2 cam_target() const { return _cam_target; }

 private:
  void _spawn_players();
  void _spawn_enemies();
  eng::Vec2 _living_centre() const;
  void _finish();

  Short _cfg;
  double _elapsed = 0.0;
  double _outro_timer = 0.0;
  bool _ending = false;
  bool _done = false;
  eng::Vec2 _cam_target{960.0, 540.0};
  int _min_players_alive = 999;

  Arena* _arena = nullptr;
  eng::Camera2D* _camera = nullptr;
  eng::Label2D* _caption = nullptr;
  eng::AudioPlayer* _music = nullptr;
};
