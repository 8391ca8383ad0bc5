// The screen that ends a run: a victory with the squad and the run's totals revealed one section
// after another, or a defeat that offers a retry of the last wave for part of the saved gold and,
// after repeated campaign failures, the early unlock of the infinite run. Every button reports
// by its own signal; the main scene acts and hides the panel. Each show_result resets all of it.
//
// Named elements: TitleLabel, SubtitleLabel, TimeLabel, SquadSection, SquadBox, StatsSection,
// StatsHeaderLabel, StatsBox, RetryLastWaveBtn, RetryBtn, MainMenuBtn, IrEarlyUnlockSection,
// IrEarlyUnlockPromptBtn, IrEarlyUnlockExplain (with IrEarlyUnlockConfirmBtn and
// IrEarlyUnlockCancelBtn), IrEarlyUnlockedLabel. The reveal runs on the wall clock.
#pragma once
#include <memory>
#include <string>

#include "data/loadout.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/tween.h"
#include "run/combat_telemetry.h"

class ResultPanel : public eng::Control {
 public:
  using Snapshot = CombatTelemetry::Snapshot;

  static constexpr const char* SCENE_PATH = "scenes/ui/ResultPanel";
  static constexpr eng::Color _VICTORY_COLOR{0.98f, 0.84f, 0.42f, 1.0f};
  static constexpr eng::Color _DEFEAT_COLOR{1.0f, 0.35f, 0.3f, 1.0f};
  static constexpr eng::Color _TIME_COLOR{0.95f, 0.95f, 1.0f, 1.0f};
  static constexpr double _REVEAL_FADE_SECONDS = 0.3;
  static constexpr double _REVEAL_STAGGER_SECONDS = 0.35;
  static constexpr const char* IR_RUN_OVER =
      "Every unit fell, and there wasn't enough gold to recruit another. This run is over.";

  ResultPanel();
  static std::unique_ptr<ResultPanel> create();

  // retry_cost: gold a retry of the last wave costs, -1 when none is offered. run_seconds < 0:
  // no time line. prev_best_seconds 0: no best to compare with.
  void show_result(bool victory, int retry_cost = -1, int saved_wave = 0, double run_seconds = -1.0,
                   bool new_best = false, double prev_best_seconds = 0.0, const Snapshot& run_stats_snapshot = {},
                   const Loadout& run_loadout = {}, bool show_ir_unlock_offer = false, bool is_ir_run = false,
                   bool is_boss_gauntlet = false);

  eng::Signal<> retry_last_wave_requested;
  eng::Signal<> retry_requested;
  eng::Signal<> return_requested;
  eng::Signal<> ir_early_unlock_requested;

  // ---- texts ----
  // Rounded; commas between groups of three digits from 1000 on ("1,000" for 999.6).
  static std::string fmt_number(double value);
  // "  Retry Last Wave (-18g)  ", "  Retry Last Wave (free)  " at 0.
  static std::string retry_last_wave_caption(int cost);
  // "Time: 1:02:05", "Time: 1:02:05  ·  Best: 30:00", "Time: 1:02:05  ·  NEW BEST!".
  static std::string time_line(double run_seconds, bool new_best, double prev_best_seconds);

  // ---- named elements ----
  eng::Label* title_label() const { return _title.get(); }
  eng::Label* subtitle_label() const { return _subtitle.get(); }
  eng::Label* time_label() const { return _time.get(); }
  eng::Control* squad_section() const { return _squad_section.get(); }
  eng::Control* squad_box() const { return _squad_box.get(); }
  eng::Control* stats_section() const { return _stats_section.get(); }
  eng::Label* stats_header() const { return _stats_header.get(); }
  eng::Control* stats_box() const { return _stats_box.get(); }
  eng::Button* retry_last_wave_button() const { return _retry_last.get(); }
  eng::Button* retry_button() const { return _retry.get(); }
  eng::Button* main_menu_button() const { return _menu.get(); }
  eng::Control* ir_unlock_section() const { return _ir_section.get(); }
  eng::Button* ir_prompt_button() const { return _ir_prompt.get(); }
  eng::Control* ir_explain() const { return _ir_explain.get(); }
  eng::Button* ir_confirm_button() const { return _ir_confirm.get(); }
  eng::Button* ir_cancel_button() const { return _ir_cancel.get(); }
  eng::Label* ir_unlocked_label() const { return _ir_unlocked.get(); }
  bool is_revealing() const { return _reveal && _reveal->is_valid(); }

  const char* get_class() const override { return "ResultPanel"; }

 private:
  void _build();
  void _add_totals(const Snapshot& snap);
  void _add_mvp_card(const CombatTelemetry::SlotStats& mvp);
  void _start_reveal();

  eng::TweenRef _reveal;
  eng::Handle<eng::Label> _title, _subtitle, _time, _stats_header, _ir_unlocked;
  eng::Handle<eng::VBoxContainer> _squad_section, _stats_section, _stats_box, _ir_section, _ir_explain;
  eng::Handle<eng::HBoxContainer> _squad_box;
  eng::Handle<eng::Button> _retry_last, _retry, _menu, _ir_prompt, _ir_confirm, _ir_cancel;
};
