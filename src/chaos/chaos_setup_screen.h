// The squad set-up screen chaos mode shows before the fight, reached through ChaosSetupScreen.
//
// Until the game's own squad and rune set-up serves here, a small screen of chaos mode's own
// stands in with the same contract: `start_requested` with one entry per squad slot (each a unit
// and its chips, already copies), `main_menu_requested`, `reset_squad` and `_suppress_nudges`.
// It offers a ready squad of five on unit cards (one unit of each era in turn, each with a
// fitting skill), a shuffle, the way back to the menu and Start.
//
// To use the game's own screen instead, ChaosSetupScreen names that class and the director
// creates it with its `create()`; nothing else of the mode changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/loadout.h"
#include "data/meta_progress.h"
#include "engine/control.h"
#include "engine/object.h"
#include "engine/rng.h"
#include "engine/signal.h"

class UnitCard;
namespace eng {
class Button;
class HBoxContainer;
}  // namespace eng

class ChaosSetupPort : public eng::Control {
 public:
  static constexpr int SQUAD_SIZE = 5;

  ChaosSetupPort();
  static std::unique_ptr<ChaosSetupPort> create();

  eng::Signal<const Loadout&> start_requested;
  eng::Signal<> main_menu_requested;
  // Chaos mode shows its own welcome hint; this screen shows none either way.
  bool _suppress_nudges = false;

  // Back to the ready squad: the first available unit of each era in turn, five in all.
  void reset_squad();
  // Five available units drawn at random (the screen's own generator), each with a skill.
  void shuffle_squad();
  // The squad on the cards, one entry per slot, each with fresh chip copies.
  Loadout current_loadout() const;
  // The ready squad for this meta record (null: only units that need no unlock).
  static std::vector<std::string> default_squad_ids(const MetaProgress* meta);
  // The one skill a stand-in squad unit carries: holding the line, keeping range, or finishing
  // off the weakest enemy.
  static ChipRef starter_chip_for(const std::string& def_id);

  eng::Button* start_button() const;
  eng::Button* shuffle_button() const;
  eng::Button* main_menu_button() const;
  UnitCard* card(int index) const;

  const char* get_class() const override { return "ChaosSetupPort"; }

 private:
  void _build();
  void _show_squad(const std::vector<std::string>& ids);

  std::vector<std::string> _ids;
  eng::Rng _rng;
  bool _rng_seeded = false;
  eng::Handle<eng::HBoxContainer> _strip;
  std::vector<eng::Handle<UnitCard>> _cards;
  eng::Handle<eng::Button> _start;
  eng::Handle<eng::Button> _shuffle;
  eng::Handle<eng::Button> _menu;
};

// The set-up screen the director shows.
using ChaosSetupScreen = ChaosSetupPort;
