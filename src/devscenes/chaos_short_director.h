// The chaos short clip: the real chaos scene steered from outside. A fixed squad starts the
// fight, the chaos clock is held at a busy moment, the squad is buffed and doubled, the fight
// runs at 4x under a close camera, the first four choice pauses stay on screen a moment before a
// card is taken, silent boosts keep the squad alive and a three-stage caption runs over it.
// Timing is video time, 1/30 s per rendered frame, so a capture at --fixed-fps=30 holds it.
// The battle HUD stays hidden and the chaos welcome tip away for the whole clip.
// The player's meta file is copied aside first and put back at the end (a wipe writes a run).
#pragma once
#include <string>
#include <vector>

#include "chaos/chaos_director.h"
#include "devscenes/verify_common.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"

namespace eng {
class Label2D;
}

class ChaosShortDirector : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[ChaosShort]";
  static constexpr double FIXED_FPS = 30.0;
  static constexpr double RUN_SECONDS = 38.0;
  static constexpr int COMBAT_SPEED_IDX = 3;
  static constexpr double COMBAT_TIME_SCALE = 4.0;
  static constexpr double CHOICE_HOLD_SECONDS = 1.3;
  static constexpr double CAMERA_ZOOM = 1.5;
  static constexpr double END_OUTRO_SECONDS = 3.0;
  static constexpr double PIN_ELAPSED = 138.0;
  static constexpr int PRE_STACK_EXTRA = 5;
  static constexpr double PRE_BUFF_HP = 1.6;
  static constexpr double PRE_BUFF_DMG = 1.5;
  static constexpr int SHOWCASE_PICKS = 4;
  static constexpr double BOOST_INTERVAL_VT = 2.2;
  static constexpr int REINFORCE_SQUAD_CAP = 20;

  struct SquadEntry {
    std::string def;
    std::vector<Behavior> chips;
  };
  static const std::vector<SquadEntry> STARTING_SQUAD;
  static const std::vector<std::string> GROWTH_PREFIXES;
  static const std::vector<std::string> POWER_PREFIXES;

  ChaosShortDirector();
  void _ready() override;

  static Loadout _resolve_loadout();
  static std::vector<ChipRef> _resolve_chips(const std::vector<Behavior>& behaviors);
  // Caption for the choices taken so far, or for the end panel.
  static std::string _caption_for_phase(int showcased, bool end_visible);
  static std::string _card_title(const ChaosOffer& card) { return card.title; }
  // The index of the card to take (-1 with no card): Reinforce, Recruit, then the power cards in
  // order, else the first.
  static int _first_matching(const std::vector<std::string>& titles);
  void _pick_card();

  // Runs after the chaos director's own update in every frame (see LateStep).
  void _late_process();

  double video_time() const { return _video_t; }
  ChaosDirector* chaos() const { return _chaos.get(); }
  int showcased() const { return _showcased; }
  int boosts() const { return _boosts; }

 private:
  void _setup_fight();
  void _handle_choice();
  void _silent_boost();
  void _finish();

  eng::Handle<ChaosDirector> _chaos;
  eng::Label2D* _caption = nullptr;
  bool _started = false;
  bool _finished = false;
  int _frames_waited = 0;
  double _video_t = 0.0;
  double _outro_start = -1.0;
  bool _choice_active = false;
  double _choice_shown_at = 0.0;
  int _showcased = 0;
  int _boosts = 0;
  double _last_boost_vt = 0.0;
  verify::MetaFileGuard _guard;
};
