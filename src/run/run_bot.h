// A simple player for headless runs: it answers the run controller's signals the way the main
// scene and a modest player would (picks the evolution branch, lets the final boss in, walks
// the tutorial's squad growth, heals, buys affordable chips and upgrades, recruits into free or
// fallen slots, buys veteran levels) and leaves each shop. It acts on the frame after a signal,
// never inside the controller's own call. Used by tests and developer simulations; it drives
// the run only through the controller's public operations.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

class GameManager;

class RunBot : public eng::Node {
 public:
  struct Options {
    std::string branch = "tank";  // evolution branch to pick
    bool heal = true;
    bool buy_chips = true;
    bool upgrade_chips = true;
    bool buy_vet_levels = true;
    bool recruit = true;
    // Kinds added to the squad (tutorial growth and recruits), taken in turn; empty: the
    // player-eligible kinds the meta record makes available, in catalogue order.
    std::vector<std::string> roster;
    // Gives the run up (abandon_run) in the first shop at or after this wave; 0: never.
    int stop_after_wave = 0;
    // Gold kept back from chip and level purchases for heals and recruits.
    int gold_reserve = 0;
  };

  struct Stats {
    int waves_started = 0;
    int shops = 0;
    int tutorial_setups = 0;
    int evolution_picks = 0;
    int entrances = 0;
    int chips_bought = 0;
    int upgrades_bought = 0;
    int heals_bought = 0;
    int vet_levels_bought = 0;
    int recruits = 0;
    int wipe_recoveries = 0;
    int abandoned = 0;
    int highest_wave = -99;
  };

  RunBot(GameManager* gm, Options options);
  RunBot(GameManager* gm);
  ~RunBot() override;

  bool finished() const { return _finished; }
  bool victory() const { return _victory; }
  const Stats& stats() const { return _stats; }
  const Options& options() const { return _options; }

  void _process(double delta) override;
  const char* get_class() const override { return "RunBot"; }

 private:
  void _connect();
  void _handle_shop();
  void _shop_purchases();
  void _leave_shop(int finished_wave);
  void _tutorial_setup_for(int next_wave);
  std::string _next_roster_kind();

  eng::Handle<GameManager> _gm;
  Options _options;
  Stats _stats;
  bool _finished = false;
  bool _victory = false;
  bool _shop_pending = false;
  bool _pick_pending = false;
  bool _entrance_pending = false;
  eng::Vec2 _entrance_pos;
  size_t _roster_cursor = 0;
};
