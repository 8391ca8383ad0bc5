// The menu's formats: save ages, slot details, the run clock, the continue line, the volume
// conversions and the version line.
#include <gtest/gtest.h>

#include <cmath>

#include "data/save_system.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/menus/save_slot_picker.h"
#include "ui/menus/settings_panel.h"

namespace {

// Pins the exact wording and rounding of the menu's text helpers by calling them as static
// functions with fixed inputs, so no scene or window is needed. Ages are measured against this
// fixed time rather than the clock, which keeps the results the same on each run.
constexpr int64_t NOW = 1'800'000'000;

struct AgeCase {
  int64_t saved_at;
  const char* text;
};

// The pairs sit on both sides of each unit change: 59 seconds is still "just now", 60 is "1m ago",
// and 3599 seconds is cut down to 59 minutes, not rounded to an hour. Days are the largest unit,
// so 40 days stay days. Zero and negative times count as unknown and read "older save".
TEST(MenuTexts, SaveAgesCountWholeUnitsAndCallFutureSavesRecent) {
  const AgeCase cases[] = {
      {0, "older save"},           {-20, "older save"},          {NOW - 59, "just now"},
      {NOW - 60, "1m ago"},        {NOW - 3599, "59m ago"},      {NOW - 3600, "1h ago"},
      {NOW - 86399, "23h ago"},    {NOW - 86400, "1d ago"},      {NOW - 7200, "2h ago"},
      {NOW + 500, "just now"},     {NOW - 86400 * 40, "40d ago"},
  };
  for (const AgeCase& c : cases) EXPECT_EQ(SaveSlotPicker::age_text(c.saved_at, NOW), c.text) << c.saved_at;
}

TEST(MenuTexts, SlotCardsShowWaveGoldAndAgeOrEmpty) {
  SlotSummary full{0, true, 12, 340, NOW - 7200};
  EXPECT_EQ(SaveSlotPicker::detail_text(full, NOW), "Wave 12  \u00b7  340 gold\n2h ago");
  // An unused slot shows one word and no age line, although its time of 0 would give "older save"
  // by itself.
  SlotSummary empty{3, false, 0, 0, 0};
  EXPECT_EQ(SaveSlotPicker::detail_text(empty, NOW), "Empty");
}

TEST(MenuTexts, PickerTitlesNameTheSaveMode) {
  // A mode that matches none of the first four, such as "chaos", falls back to the campaign title.
  const std::pair<const char*, const char*> cases[] = {{"campaign", "CAMPAIGN"},
                                                       {"infinite", "INFINITE RUN"},
                                                       {"squad_run", "FULL SQUAD RUN"},
                                                       {"boss_gauntlet", "BOSS GAUNTLET"},
                                                       {"chaos", "CAMPAIGN"},
                                                       {"", "CAMPAIGN"}};
  for (const auto& [mode, word] : cases) EXPECT_EQ(SaveSlotPicker::title_word(mode), word) << mode;
}

TEST(MenuTexts, ContinueLineCountsSavesAndNamesTheLatestWave) {
  EXPECT_EQ(MainMenuPanel::continue_text(1, 7), "1 save \u00b7 latest Wave 7");
  EXPECT_EQ(MainMenuPanel::continue_text(2, 7), "2 saves \u00b7 latest Wave 7");
  EXPECT_EQ(MainMenuPanel::continue_text(3, 12), "3 saves \u00b7 latest Wave 12");
}

TEST(MenuTexts, VolumesConvertBetweenDecibelsAndWholePercents) {
  // Decibels to the percent the slider shows (it snaps to whole percents).
  const std::pair<double, long> shown[] = {{0.0, 100}, {-5.0, 56}, {-3.0, 71}, {-6.0206, 50}, {-20.0, 10},
                                           {-40.0, 0}, {-39.9, 1}, {-80.0, 0}, {3.0, 100},    {NAN, 0}};
  // For example, -5 dB is 10^(-5/20) = 0.562, shown as 56. At -40 dB and below the slider reads 0,
  // while -39.9 still rounds to 1; gains above 0 dB stop at 100 and NaN gives 0.
  for (const auto& [db, percent] : shown) EXPECT_EQ(std::lround(SettingsPanel::db_to_percent(db)), percent) << db;
  const std::pair<double, double> stored[] = {{0.0, -80.0}, {-4.0, -80.0}, {100.0, 0.0}, {50.0, -6.0206},
                                              {10.0, -20.0}, {1.0, -40.0}};
  // The tolerance is needed because 50 percent is 20*log10(0.5), which -6.0206 only approximates.
  // Zero and negative percents go to the -80 dB floor.
  for (const auto& [percent, db] : stored) EXPECT_NEAR(SettingsPanel::percent_to_db(percent), db, 1e-3) << percent;
}

// The literal has to change together with the program's version or build number.
TEST(MenuTexts, VersionLineNamesVersionAndBuild) { EXPECT_EQ(SettingsPanel::version_text(), "v1.0.3 (26)"); }

}  // namespace
