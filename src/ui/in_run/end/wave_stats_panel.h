// The report on the wave just ended: header with the wave and its outcome, the wave's MVP, and
// per unit the damage dealt and taken, kills, heals and skill use, with the run's totals so far.
// Desktops get a tabbed table, phones a carousel of one unit at a time (MVP first).
//
// The snapshot rows are live records of the run controller: present() reads them once, while it
// builds, into texts and figures of its own, and keeps no row (nor the snapshot) afterwards.
// Rebuilt from nothing on every present; "Continue" hides the panel and signals done.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/tab_container.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "run/combat_telemetry.h"

class WaveStatsPanel : public eng::Control {
 public:
  using SlotStats = CombatTelemetry::SlotStats;
  using Snapshot = CombatTelemetry::Snapshot;

  static constexpr const char* SCENE_PATH = "scenes/ui/WaveStatsPanel";

  // Layout constants; font sizes are applied as they are, without the UI scale.
  static constexpr eng::Vec2 PANEL_MIN_SIZE{1080, 0};
  static constexpr eng::Vec2 PORTRAIT_SIZE{56, 78};
  static constexpr float BACKDROP_ALPHA = 0.65f;
  static constexpr int HEADER_FONT = 38, MVP_FONT = 26, LEGEND_FONT = 24, COL_HEADER_FONT = 24;
  static constexpr int ROW_NAME_FONT = 22, ROW_STAT_FONT = 22, CONTINUE_FONT = 20, TAB_FONT = 20;
  static constexpr double COL_MIN_W[7] = {56, 200, 180, 130, 110, 110, 240};
  static constexpr int GRID_H_SEP = 18, GRID_V_SEP = 8;
  static constexpr double TAB_MIN_HEIGHT = 360;
  static constexpr double CHIP_COL_W[4] = {150, 44, 70, 50};
  static constexpr double CHIP_BAR_HEIGHT = 8;
  static constexpr int CHIP_CARD_COLUMNS = 2;
  static constexpr double CHIP_CARD_MIN_WIDTH = 460;
  static constexpr eng::Vec2 CHIP_CARD_PORTRAIT_SIZE{64, 90};
  static constexpr double CHIP_CARD_MARGIN = 16;
  static constexpr int CHIP_CARD_H_SEP = 16, CHIP_CARD_V_SEP = 16;
  static constexpr int CHIP_CARD_HEADER_FONT = 22, CHIP_ROW_NAME_FONT = 22, CHIP_ROW_COUNT_FONT = 22,
                       CHIP_TAG_FONT = 20, CHIP_TOTAL_FONT = 22;
  static constexpr int MOBILE_HEADER_FONT = 44, MOBILE_MVP_BADGE_FONT = 30, MOBILE_NAME_FONT = 40;
  static constexpr eng::Vec2 MOBILE_PORTRAIT_SIZE{190, 250};
  static constexpr int MOBILE_STAT_FONT = 30, MOBILE_TOPSKILLS_TITLE_FONT = 30, MOBILE_TOPSKILLS_ROW_FONT = 32;
  static constexpr eng::Vec2 MOBILE_ARROW_SIZE{78, 78};
  static constexpr int MOBILE_RUN_TITLE_FONT = 30, MOBILE_RUN_SUMMARY_FONT = 36, MOBILE_CONTINUE_FONT = 30;
  static constexpr const char* ARROW_TEXTURE_PATH = "assets/ui/dark_fantasy_assets/Popup/PNG/Quest_Popup/right button";

  static constexpr const char* LEGEND =
      "Values are HP totals dealt or absorbed this wave. (+N) = credited via summoned minions.";
  static constexpr const char* NO_SQUAD_ROWS = "No squad telemetry recorded for this wave.";
  static constexpr const char* NO_SKILL_ROWS = "No skill telemetry recorded for this wave.";
  static constexpr const char* NO_SKILLS_FIRED = "No skills fired this wave.";

  WaveStatsPanel();
  static std::unique_ptr<WaveStatsPanel> create();

  // Builds the phone or the desktop layout from the snapshots and shows the panel. `defeat`
  // selects the failed wording; without a run snapshot the run totals are left out.
  void present(const Snapshot& snapshot, bool defeat = false, const std::optional<Snapshot>& run_snapshot = {});
  eng::Signal<> done;

  // ---- rules and texts ----
  // The row did something worth crowning: damage or kills, its own or its summons'.
  static bool has_contribution(const SlotStats& row);
  // "120", or "120 (+210)" when the summoned part rounds above 0.
  static std::string fmt_damage(const SlotStats& row);
  // "1", or "1 (+2)" with kills by summons.
  static std::string fmt_kills(const SlotStats& row);
  // "MVP : name · 120 (+210) damage · 1 (+2) kills", or "MVP : none" without a contributing MVP.
  static std::string mvp_line(const SlotStats* mvp);
  // "WAVE 12 CLEARED", "TUTORIAL 3/5 FAILED".
  static std::string header_text(int wave, bool defeat);
  // "%s  ×%d" of the top chip, "—" when nothing fired.
  static std::string top_skill_text(const SlotStats& row);
  // Fired chips by count, highest first: (chip name, count, signature).
  struct SkillUse {
    std::string name;
    int count = 0;
    bool signature = false;
  };
  static std::vector<SkillUse> skill_uses(const SlotStats& row);
  static std::string run_totals_caption(int waves);       // desktop
  static std::string mobile_run_title(int waves);         // phone
  // Indices of the rows with the MVP first and the others in slot order (unchanged without an
  // MVP among the rows).
  static std::vector<int> carousel_order(const Snapshot& snapshot);

  // ---- state for the main scene and tests ----
  bool is_mobile_layout() const { return _mobile; }
  const std::string& header_shown() const { return _header_text; }
  const std::string& mvp_shown() const { return _mvp_text; }
  eng::TabContainer* tabs() const { return _tabs.get(); }
  eng::Button* continue_button() const { return _continue.get(); }
  // Phone carousel.
  struct UnitPage {
    std::string def_id;
    std::string name;
    std::string damage;
    std::string kills;
    long long taken = 0;
    bool killed = false;
    bool mvp = false;  // the snapshot's MVP row, contribution or not
    std::vector<SkillUse> skills;
  };
  const std::vector<UnitPage>& _mobile_rows_shown() const { return _mobile_rows; }
  int _mobile_idx = 0;
  int _mobile_mvp = -1;  // index of the MVP's page, -1 for none
  void _mobile_step(int delta);
  eng::BaseButton* prev_arrow() const;
  eng::BaseButton* next_arrow() const;
  const std::string& page_name_shown() const { return _page_name; }
  bool page_badge_shown() const { return _page_badge; }

  void _on_continue();
  const char* get_class() const override { return "WaveStatsPanel"; }

 private:
  void _clear();
  void _build_desktop(const Snapshot& snapshot, bool defeat, const std::optional<Snapshot>& run);
  void _build_mobile(const Snapshot& snapshot, bool defeat, const std::optional<Snapshot>& run);
  void _render_page();

  bool _mobile = false;
  std::string _header_text;
  std::string _mvp_text;
  std::vector<UnitPage> _mobile_rows;
  std::string _page_name;
  bool _page_badge = false;
  eng::Handle<eng::Control> _content;  // everything present() built
  eng::Handle<eng::TabContainer> _tabs;
  eng::Handle<eng::Button> _continue;
  eng::Handle<eng::Control> _page_host;
  eng::Handle<eng::BaseButton> _prev, _next;
};
