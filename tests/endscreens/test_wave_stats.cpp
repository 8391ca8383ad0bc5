// The wave report: who is crowned (on the desktop line and on the phone carousel), the
// figure and header texts, the tabs and their empty states, paging, and that the snapshot's live
// rows are read while presenting and never kept.
#include <functional>

#include "devscenes/end_screens_preview.h"
#include "end_fixture.h"
#include "engine/ui/label.h"
#include "ui/in_run/end/wave_stats_panel.h"

using namespace end_test;
using Snapshot = CombatTelemetry::Snapshot;
using Row = CombatTelemetry::SlotStatsRef;

namespace {

Row row(int slot, const std::string& def, double dmg, int kills, double dmg_summons = 0, int kills_summons = 0) {
  return EndScreensPreview::make_row(slot, def, dmg, 10.0, kills, 0.0, dmg_summons, kills_summons);
}

// A snapshot as the telemetry builds it: its MVP picked by the telemetry's own rule.
Snapshot snap(int wave, std::vector<Row> rows) {
  Snapshot s;
  s.wave = wave;
  s.rows = std::move(rows);
  s.mvp = CombatTelemetry::pick_mvp(s.rows);
  return s;
}

bool has_text(eng::Node* root, const std::string& text) { return eng::find_control_by_text(root, text) != nullptr; }

}  // namespace

TEST(WaveStatsTexts, FiguresAndHeaders) {
  struct FigureCase {
    double dmg, dmg_summons;
    int kills, kills_summons;
    const char* damage;
    const char* kill_text;
  } figures[] = {
      {120.0, 210.4, 1, 2, "120 (+210)", "1 (+2)"},
      {120.0, 0.4, 1, 0, "120", "1"},  // a summoned part that rounds to 0 is left out
      {99.5, 0.0, 0, 0, "100", "0"},
      {0.0, 0.0, 0, 3, "0", "0 (+3)"},
  };
  for (const FigureCase& c : figures) {
    Row r = row(0, "medieval_knight", c.dmg, c.kills, c.dmg_summons, c.kills_summons);
    EXPECT_EQ(WaveStatsPanel::fmt_damage(*r), c.damage);
    EXPECT_EQ(WaveStatsPanel::fmt_kills(*r), c.kill_text);
  }
  struct HeaderCase {
    int wave;
    bool defeat;
    const char* text;
  } headers[] = {
      {12, false, "WAVE 12 CLEARED"},   {7, true, "WAVE 7 FAILED"},          {-2, true, "TUTORIAL 3/5 FAILED"},
      {-4, false, "TUTORIAL 1/5 CLEARED"}, {0, false, "TUTORIAL 5/5 CLEARED"},
  };
  for (const HeaderCase& c : headers) EXPECT_EQ(WaveStatsPanel::header_text(c.wave, c.defeat), c.text);

  Row summoner = row(1, "prehistoric_shaman", 120.0, 1, 210.4, 2);
  summoner->display_name = "Shaman";
  EXPECT_EQ(WaveStatsPanel::mvp_line(summoner.get()), "MVP : Shaman · 120 (+210) damage · 1 (+2) kills");
  EXPECT_EQ(WaveStatsPanel::mvp_line(nullptr), "MVP : none");
  EXPECT_EQ(WaveStatsPanel::run_totals_caption(0), "Cumulative HP totals across the run.");
  EXPECT_EQ(WaveStatsPanel::run_totals_caption(1), "Cumulative HP totals · 1 wave.");
  EXPECT_EQ(WaveStatsPanel::run_totals_caption(4), "Cumulative HP totals · 4 waves.");
  EXPECT_EQ(WaveStatsPanel::mobile_run_title(0), "RUN TOTALS");
  EXPECT_EQ(WaveStatsPanel::mobile_run_title(1), "RUN TOTALS · 1 wave");
  EXPECT_EQ(WaveStatsPanel::mobile_run_title(3), "RUN TOTALS · 3 waves");
}

class WaveStatsTest : public EndTest {
 protected:
  WaveStatsPanel* panel = nullptr;
  int done_count = 0;
  void build() {
    panel = place(WaveStatsPanel::create());
    panel->done.connect([this] { ++done_count; });
  }
};

// Score = damage (own + summons') + 50 per kill (own + summons'); ties to the lower slot. A wave
// in which nobody dealt damage or killed reads "MVP : none" on the desktop line, while the phone
// carousel still badges the snapshot's MVP, the first slot's unit.
TEST_F(WaveStatsTest, TheMvpOnDesktopAndPhone) {
  struct Case {
    const char* name;
    std::function<std::vector<Row>()> rows;
    const char* mvp;        // display name on the desktop line, or nullptr for none
    const char* phone_mvp;  // the unit the phone badges
  } cases[] = {
      {"kills outweigh damage", [] { return std::vector<Row>{row(0, "medieval_knight", 140, 0), row(1, "medieval_archer", 20, 3)}; },
       "Archer", "Archer"},
      {"summons count", [] { return std::vector<Row>{row(0, "medieval_knight", 300, 0), row(1, "prehistoric_shaman", 120, 1, 210.4, 2)}; },
       "Shaman", "Shaman"},
      {"a tie goes to the lower slot",
       [] { return std::vector<Row>{row(0, "medieval_knight", 100, 1), row(2, "medieval_archer", 150, 0)}; }, "Knight", "Knight"},
      {"nobody contributed", [] { return std::vector<Row>{row(0, "medieval_knight", 0, 0), row(1, "medieval_archer", 0, 0)}; },
       nullptr, "Knight"},
  };
  for (const bool phone : {false, true}) {
    style.reset();
    if (phone) use_phone();
    build();
    for (const Case& c : cases) {
      Snapshot s = snap(5, c.rows());
      panel->present(s);
      layout();
      const std::string where = std::string(c.name) + (phone ? " (phone)" : " (desktop)");
      if (!phone) {
        EXPECT_EQ(panel->mvp_shown().rfind(c.mvp ? std::string("MVP : ") + c.mvp + " · " : "MVP : none", 0), 0u)
            << where << ": " << panel->mvp_shown();
        continue;
      }
      // The MVP leads the carousel with the badge; the badge asks for no contribution.
      ASSERT_FALSE(panel->_mobile_rows_shown().empty()) << where;
      int badges = 0;
      for (const auto& page : panel->_mobile_rows_shown()) badges += page.mvp ? 1 : 0;
      EXPECT_EQ(badges, 1) << where;
      EXPECT_TRUE(panel->page_badge_shown()) << where;
      EXPECT_TRUE(has_text(panel, "★ WAVE MVP ★")) << where;
      EXPECT_EQ(panel->page_name_shown(), c.phone_mvp) << where;
    }
    panel->queue_free();
    frames(1);
  }
}

TEST_F(WaveStatsTest, DesktopTabsTablesAndEmptyStates) {
  build();
  const Snapshot wave = EndScreensPreview::wave_with_summons();
  panel->present(wave, false, EndScreensPreview::run_with_summons());
  layout();
  ASSERT_NE(panel->tabs(), nullptr);
  ASSERT_EQ(panel->tabs()->get_tab_count(), 3);
  EXPECT_EQ(panel->tabs()->get_tab_title(0), "Squad");
  EXPECT_EQ(panel->tabs()->get_tab_title(1), "Skill Utilization");
  EXPECT_EQ(panel->tabs()->get_tab_title(2), "Run Totals");
  EXPECT_EQ(panel->tabs()->get_current_tab(), 0);
  EXPECT_EQ(panel->header_shown(), "WAVE 12 CLEARED");
  EXPECT_TRUE(has_text(panel, "120 (+210)"));
  EXPECT_TRUE(has_text(panel, "1 (+2)"));
  EXPECT_TRUE(has_text(panel, "Cumulative HP totals · 12 waves."));
  // The warrior's skills never fired: a dash in the table, nothing on its card.
  EXPECT_TRUE(has_text(panel, "—"));
  EXPECT_TRUE(has_text(panel, "0 total fires"));
  EXPECT_TRUE(has_text(panel, WaveStatsPanel::NO_SKILLS_FIRED));
  EXPECT_TRUE(has_text(panel, "Challenge  ×19"));

  // Presenting again shows only the new content: one row, no run totals, one card column.
  panel->present(snap(3, {row(0, "medieval_archer", 50, 1)}), true);
  frames(1);
  EXPECT_EQ(panel->tabs()->get_tab_count(), 2);
  EXPECT_FALSE(has_text(panel, "120 (+210)"));
  EXPECT_EQ(panel->header_shown(), "WAVE 3 FAILED");
  auto* cards = dynamic_cast<eng::GridContainer*>(panel->tabs()->get_tab_control(1)->find_child("Cards"));
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->get_columns(), 1);

  // No rows at all: the titles, one row of empty cells, and the empty lines; a run without rows
  // keeps its tab.
  panel->present(snap(4, {}), false, snap(0, {}));
  frames(1);
  EXPECT_EQ(panel->mvp_shown(), "MVP : none");
  EXPECT_TRUE(has_text(panel, WaveStatsPanel::NO_SQUAD_ROWS));
  EXPECT_TRUE(has_text(panel, WaveStatsPanel::NO_SKILL_ROWS));
  EXPECT_TRUE(has_text(panel, "Cumulative HP totals across the run."));
  auto* grid = dynamic_cast<eng::GridContainer*>(panel->tabs()->get_tab_control(0)->find_child("Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->get_child_count(), 14);

  press(panel->continue_button());
  EXPECT_FALSE(panel->is_visible());
  EXPECT_EQ(done_count, 1);
}

TEST_F(WaveStatsTest, PhoneCarouselPagesWrapAndStopWithOneRow) {
  use_phone();
  build();
  panel->present(EndScreensPreview::wave_with_summons(), false, EndScreensPreview::run_with_summons());
  layout();
  ASSERT_TRUE(panel->is_mobile_layout());
  std::vector<std::string> names;
  for (const auto& p : panel->_mobile_rows_shown()) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Marksman", "Knight", "Shaman", "Archer", "Warrior"}));
  EXPECT_TRUE(has_text(panel, "RUN TOTALS · 12 waves"));
  EXPECT_TRUE(has_text(panel, "Damage: 1341"));

  press(panel->prev_arrow());
  EXPECT_EQ(panel->page_name_shown(), "Warrior");
  EXPECT_TRUE(has_text(panel, WaveStatsPanel::NO_SKILLS_FIRED));
  press(panel->next_arrow());
  press(panel->next_arrow());
  EXPECT_EQ(panel->page_name_shown(), "Knight");
  EXPECT_TRUE(has_text(panel, "1. Challenge ×19"));

  panel->present(snap(-2, {row(0, "medieval_archer", 30, 0)}), true);
  layout();
  EXPECT_EQ(panel->header_shown(), "TUTORIAL 3/5 FAILED");
  EXPECT_FALSE(has_text(panel, "RUN TOTALS"));
  press(panel->next_arrow());
  EXPECT_EQ(panel->_mobile_idx, 0);
  EXPECT_EQ(panel->page_name_shown(), "Archer");

  panel->present(snap(2, {}));
  layout();
  EXPECT_TRUE(has_text(panel, WaveStatsPanel::NO_SQUAD_ROWS));
  EXPECT_EQ(panel->next_arrow(), nullptr);
}

// The rows belong to the run controller, which resets them for the next wave: the panel reads
// them while it builds and keeps no reference, so later changes never reach what it shows.
TEST_F(WaveStatsTest, KeepsNoSnapshotRow) {
  for (const bool phone : {false, true}) {
    style.reset();
    if (phone) use_phone();
    build();
    Snapshot wave = EndScreensPreview::wave_with_summons();
    Snapshot run = EndScreensPreview::run_with_summons();
    panel->present(wave, false, run);
    layout();
    for (const Row& r : wave.rows) EXPECT_EQ(r.use_count(), wave.mvp == r ? 2 : 1) << (phone ? "phone" : "desktop");
    for (const Row& r : run.rows) EXPECT_EQ(r.use_count(), run.mvp == r ? 2 : 1);
    // The controller starts the next wave: the same records, zeroed.
    for (const Row& r : wave.rows) *r = CombatTelemetry::SlotStats{};
    if (phone) {
      panel->_mobile_step(1);
      EXPECT_EQ(panel->page_name_shown(), "Knight");
      EXPECT_TRUE(has_text(panel, "Damage: 413"));
    } else {
      panel->tabs()->set_current_tab(1);
      layout();
      EXPECT_TRUE(has_text(panel, "Challenge"));
    }
    panel->queue_free();
    frames(1);
  }
}
