// RecordsScreen: the player's lifetime records from the meta record, on two scrolling tabs:
// statistics (campaign, infinite run, full squad run, essence and unlocks, chaos mode, and the
// squads that set the bests) and achievements (one card each, secrets hidden until earned).
// It only reads the record.
#pragma once
#include <string>

#include "data/loadout.h"
#include "engine/ui/container.h"
#include "engine/core/signal.h"

class MenuButton;
struct MetaProgress;
namespace eng {
class Button;
class GridContainer;
class HFlowContainer;
class Label;
class ScrollContainer;
}  // namespace eng

class RecordsScreen : public eng::VBoxContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/MainMenu/screens/RecordsScreen";
  static constexpr double _COLUMN_FLOOR_SCALE = 0.55;
  static constexpr double _CARD_WIDTH = 240.0;  // achievement cards, times the UI scale
  // Squad cards keep these sizes at every scale.
  static constexpr double SQUAD_CARD_PORTRAIT = 84.0;
  static constexpr double SQUAD_CARD_NAME_WIDTH = 150.0;
  static constexpr int SQUAD_CARD_NAME_FONT = 18;
  static constexpr double SCREEN_MARGIN = 220.0;  // (48 + 38 + 24) x 2
  static constexpr const char* UNSET = "\u2014";
  static constexpr const char* SECRET_NAME = "??? (Secret)";
  static constexpr const char* SECRET_DESCRIPTION = "Keep playing to discover this one.";

  RecordsScreen();

  // Reads the saved meta record and shows it (nothing without one).
  void refresh();
  // Shows the given record; previews pass one that is not the saved one.
  void refresh_from_meta(const MetaProgress& meta);
  // Shows the statistics (0) or the achievements (1) tab.
  void show_tab(int tab);
  int current_tab() const { return _tab; }
  // The statistics page's row of record cards, its two cards, and the row of figures on the
  // infinite-run card (what previews measure).
  eng::Control* cards() const;
  eng::Control* campaign_card() const;
  eng::Control* ir_card() const;
  eng::BoxContainer* stats_row() const { return _stats_row; }
  eng::HFlowContainer* chaos_squad_row() const { return _chaos_squad_row; }

  eng::Signal<> back_pressed;

  // Looked up by unique name on start; previews and checks read them.
  eng::Label* _campaign_clears_val = nullptr;
  eng::Label* _campaign_best_val = nullptr;
  eng::Control* _squad_section = nullptr;
  eng::HFlowContainer* _squad_row = nullptr;
  eng::Label* _ir_runs_val = nullptr;
  eng::Label* _ir_best_wave_val = nullptr;
  eng::Label* _ir_ascension_val = nullptr;
  eng::Label* _squad_run_runs_val = nullptr;
  eng::Label* _squad_run_best_wave_val = nullptr;
  eng::Control* _squad_run_squad_section = nullptr;
  eng::HFlowContainer* _squad_run_squad_row = nullptr;
  eng::Label* _essence_earned_val = nullptr;
  eng::Label* _essence_bal_val = nullptr;
  eng::Label* _unlocks_val = nullptr;
  eng::Label* _chaos_runs_val = nullptr;
  eng::Label* _chaos_best_time_val = nullptr;
  eng::Label* _chaos_best_kills_val = nullptr;
  eng::Control* _chaos_squad_section = nullptr;
  eng::HFlowContainer* _chaos_squad_row = nullptr;
  eng::BoxContainer* _stats_row = nullptr;
  eng::Control* _achievements_section = nullptr;
  eng::Label* _achievements_summary = nullptr;
  eng::GridContainer* _achievements_flow = nullptr;
  eng::Control* _page_host = nullptr;
  eng::ScrollContainer* _stats_scroll = nullptr;
  eng::ScrollContainer* _achievements_scroll = nullptr;

  void _ready() override;
  const char* get_class() const override { return "RecordsScreen"; }

 private:
  void _build();
  void _lookup();
  void _fit_columns();
  void _build_page_host();
  void _size_host();
  void _fill_squad(eng::HFlowContainer* row, eng::Control* section, const Loadout& squad);
  void _fill_achievements(const MetaProgress& meta);

  int _tab = 0;
  eng::Button* _stats_tab_btn = nullptr;
  eng::Button* _achievements_tab_btn = nullptr;
  MenuButton* _back_btn = nullptr;
};
