// The squad and rune set-up: the player fills up to five squad slots with units (step SQUAD),
// then gives each unit up to three skills (step CHIPS), and Start hands the squad on as a
// loadout. One instance serves every new run and the tutorial's re-set-ups between waves (the
// earlier slots stay fixed, further ones open); chaos mode keeps an instance of its own.
//
// The screen owns the squad: the five slot cards, the selection, the recorded loadout, the
// tutorial limits and the equip rule with its refusals. Its parts (squad strip, the two step
// contents in their desktop or phone variant, action bar) only show and report.
//
// Owner's use:
//   setup->prepare_new_run(*config, meta.get());    // reset, hints, the first wave's limits
//   setup->present();                               // hints, if any, 0.5 s later
//   setup->start_requested.connect(...);            // one entry per active slot
// Between tutorial waves: prepare_tutorial_reentry(next_wave, *config, meta, last); present().
// Chaos mode: prepare_for_chaos(); present(). The same by hand: reset_squad, set_hints_suppressed,
// set_tutorial_constraints(slots, cap[, previous slots]), refresh_available_pickers, apply_loadout.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_bars.h"
#include "ui/setup/squad_selection.h"
#include "ui/widgets/unit_card.h"

class SetupUI : public eng::Control {
 public:
  static constexpr int SQUAD_SIZE = 5;
  enum class Step : int { SQUAD = 0, CHIPS = 1 };
  static constexpr const char* HEADER_BAR_SCENE = "scenes/ui/SetupUI/common/HeaderBar";
  static constexpr const char* STARTER_CHIP_UNIT = "prehistoric_barbarian";
  static constexpr Behavior STARTER_CHIP = Behavior::LOWEST_HP_ENEMY;
  static constexpr double HINT_DELAY_SEC = 0.5;
  static constexpr double FIXED_CARD_ALPHA = 0.7;
  static constexpr double CLOSED_CARD_ALPHA = 0.35;

  // Role quotas of a random full squad, served in this order.
  struct RoleQuota {
    const char* tag;
    int count;
  };
  static constexpr RoleQuota RANDOM_SQUAD_MIX[] = {{"support", 1}, {"tank", 2}, {"dps", 2}};
  static const std::vector<Behavior> RANDOM_CHIPS_TANK;
  static const std::vector<Behavior> RANDOM_CHIPS_SUPPORT;
  static const std::vector<Behavior> RANDOM_CHIPS_RANGED_DPS;
  static const std::vector<Behavior> RANDOM_CHIPS_MELEE_DPS;
  static const std::vector<Behavior> RANDOM_CHIPS_FALLBACK;

  SetupUI();
  ~SetupUI() override;
  static std::unique_ptr<SetupUI> create() { return std::make_unique<SetupUI>(); }

  // ---- signals ----
  // Start with every active slot holding a unit and a skill: exactly one entry per active slot,
  // each with one to three fresh skill copies, gaps closed.
  eng::Signal<const Loadout&> start_requested;
  eng::Signal<> main_menu_requested;
  // After every change the player makes (and the tutorial hero's placement); may hold empty
  // entries for unfilled slots.
  eng::Signal<const Loadout&> loadout_changed;

  // ---- operations ----
  void refresh_available_pickers();
  void reset_squad();
  void set_tutorial_constraints(int active_slots, int rune_cap = -1, int prev_filled_slots = 0);
  void apply_loadout(const Loadout& loadout);
  // The squad on the cards now (the cards' own chip objects), first n cards or `limit`.
  Loadout current_loadout(int limit = -1) const;
  // The recorded loadout, whole or its first `limit` entries, as copies with gaps closed.
  Loadout canonical_loadout(int limit = -1) const;

  // ---- owners' helpers (the main scene's and chaos mode's sequences, in one place) ----
  struct Limits {
    int slots = SQUAD_SIZE;
    int rune_cap = MAX_PLAYER_CHIPS;
  };
  // The tutorial's limits of a wave for a run (5 slots and 3 skills outside the tutorial, 1 slot
  // for a growing squad).
  static Limits limits_for_wave(int wave, const MetaProgress* meta, const RunConfig* config);
  // The wave a new run is set up for: its developer start wave from 2 on, else the tutorial's first.
  static int setup_wave_for(const RunConfig& config);
  // A new run: empty squad, hints silenced for infinite-run presets, the limits of its first
  // wave (which may place the tutorial hero). Left hidden; present() shows it.
  void prepare_new_run(const RunConfig& config, const MetaProgress* meta);
  // Between tutorial waves: the slots of the wave before `next_wave` stay fixed, the pickers
  // re-list what is unlocked now and the squad last arranged is laid out again.
  void prepare_tutorial_reentry(int next_wave, const RunConfig& config, const MetaProgress* meta,
                                const Loadout& last);
  // Chaos mode's own instance: no hints, an empty squad of five open slots.
  void prepare_for_chaos();
  // Shows the screen; its step hint follows half a second later (also when already shown).
  void present();
  // True: the screen shows none of its step hints (an infinite run's players know the set-up).
  void set_hints_suppressed(bool suppressed) { _suppress_nudges = suppressed; }
  bool hints_suppressed() const { return _suppress_nudges; }
  // The cancel key. An open detail drawer closes as its close badge would: true when one did.
  bool close_open_drawer();
  // Outside a run: the step's way back, Back on the skills step and Main Menu on the squad
  // step, when that button is shown and enabled; true when it was pressed.
  bool press_back();

  // ---- reached by the main scene, chaos mode and developer scenes ----
  Step _step = Step::SQUAD;
  bool _suppress_nudges = false;
  void _select_slot(int index);
  void _refresh_next_button_state();
  void _refresh_start_button_state();
  void _goto_step(Step step);

  std::vector<eng::Handle<UnitCard>> _cards;
  Loadout _cached_loadout;
  int _selected_idx = 0;
  int _selected_chip_slot = -1;
  std::shared_ptr<MetaProgress> _meta;
  int _tut_active_slots = SQUAD_SIZE;
  int _tut_rune_cap = -1;
  int _tut_prev_slots = 0;
  // Set only by a layout that places a header bar; this screen's own layout places none.
  eng::Handle<HeaderBar> _header_bar;

  // ---- parts ----
  SquadStrip* squad_strip() const { return _strip.get(); }
  ActionBar* action_bar() const { return _action_bar.get(); }
  SquadSelection* squad_step() const { return _squad_step.get(); }
  RuneSelection* rune_step() const { return _rune_step.get(); }
  UnitCard* card(int index) const;

  // ---- derived values ----
  int active_count() const;  // n
  int effective_cap() const;
  bool is_open_slot(int index) const;
  bool every_active_slot_has_unit() const;
  bool every_active_slot_has_skill() const;

  // ---- events of the parts (public so tests and scenes can raise them directly) ----
  void _on_card_selected(UnitCard* card);
  void _on_slot_clicked(UnitCard* card, int slot);
  void _on_slot_cleared(UnitCard* card, int slot);
  void _on_unit_cleared(UnitCard* card);
  void _on_roster_picked(const std::string& id);
  void _on_library_chip_pressed(const ChipRef& chip);
  void _on_random_squad();
  void _on_randomise_chips();
  void _on_next_pressed();
  void _on_back_pressed();
  void _on_start_pressed();

  // ---- hints ----
  // The key and text of the hint the first matching row gives for a step now ("" for none).
  struct Hint {
    std::string key;
    std::string text;
  };
  Hint _hint_for(Step step) const;
  // The key of the hint this screen showed last (it may have been closed since).
  const std::string& shown_hint_key() const { return _hint_shown_key; }

  void _ready() override;
  const char* get_class() const override { return "SetupUI"; }

 private:
  void _build();
  void _wire_scene_signals();
  int _index_of(const UnitCard* card) const;
  void _apply_card_states();
  void _lay_record_onto_cards(int count);
  void _record_slot(int index);
  void _record_active_slots();
  void _emit_changed();
  void _add_starter_chip(UnitCard* card);
  bool _one_slot_cap_one() const;
  void _select_first_empty_open_slot(int fallback);
  void _after_equip(int card_index);
  void _refuse(const std::string& reason);
  void _record_equipped_in_meta(const ChipRef& chip);
  static std::vector<ChipRef> _signature_of(const UnitCard* card);
  void _refresh_button(eng::Control* button, bool enabled, bool& was_enabled);

  // Hints.
  void _on_visibility_changed();
  void _start_step_hint();
  void _arm_hint_wait(int generation, Step step);
  void _dismiss_own_hint();
  void _after_unit_placed_by_hand();

  eng::Handle<SquadStrip> _strip;
  eng::Handle<ActionBar> _action_bar;
  eng::Handle<SquadSelection> _squad_step;
  eng::Handle<RuneSelection> _rune_step;
  eng::Handle<eng::Control> _step_area;
  bool _next_enabled = false;
  bool _start_enabled = false;
  int _hint_generation = 0;
  std::string _hint_shown_key;
};
