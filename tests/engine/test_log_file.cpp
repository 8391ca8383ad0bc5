// The run's log file: the console lines of one run, replaced at each start and kept small.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {
// A file that cannot be read gives an empty list, and the newline ending the last line adds no
// extra entry.
std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(fs::read_file(path).value_or(""));
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
}  // namespace

TEST(LogFile, KeepsTheConsoleLinesOfTheLastRunOnly) {
  TempDir tmp;
  const std::string path = tmp.path() + "/" + LOG_FILE_NAME;
  ASSERT_TRUE(open_log_file(path));
  print_line("[Probe] first run, %d", 1);
  log_warning("Probe: something is off");
  log_error("Probe: something broke");
  close_log_file();
  print_line("[Probe] after the file closed");
  EXPECT_EQ(lines_of(path), (std::vector<std::string>{"[Probe] first run, 1", "WARNING: Probe: something is off",
                                                      "ERROR: Probe: something broke"}));

  // Opening the same path again must drop the three lines of the first run, not append to them.
  ASSERT_TRUE(open_log_file(path));
  print_line("[Probe] second run");
  close_log_file();
  EXPECT_EQ(lines_of(path), std::vector<std::string>{"[Probe] second run"});
}

TEST(LogFile, IsCutAtItsLimitWithALastLineSayingSo) {
  TempDir tmp;
  const std::string path = tmp.path() + "/" + LOG_FILE_NAME;
  // Each line below takes 32 bytes with its newline, so 40 of them need 1280. The closing notice
  // takes 70, which leaves 230 bytes, room for seven whole lines: 7 * 32 + 70 = 294.
  const size_t limit = 300;
  ASSERT_TRUE(open_log_file(path, limit));
  for (int i = 0; i < 40; ++i) print_line("[Probe] line %02d of a chatty run", i);
  close_log_file();
  std::vector<std::string> lines = lines_of(path);
  EXPECT_LE(std::filesystem::file_size(path), limit);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "[Log] cut at 300 bytes: the rest of this run went to the console only");
  // Stops before the notice; the kept lines must be whole and run from 00 without a gap.
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], strprintf("[Probe] line %02zu of a chatty run", i));
}

TEST(LogFile, AFolderThatCannotBeWrittenLeavesTheConsoleAlone) {
  TempDir tmp;
  // A plain file used as a folder makes the open fail whatever the user's permissions.
  const std::string blocker = tmp.path() + "/not_a_folder";
  ASSERT_TRUE(fs::write_file_atomic(blocker, "x"));
  std::vector<std::string> warnings;
  // The sink refers to the local vector, so it is taken out again before the test ends.
  set_log_sink([&](LogLevel level, const std::string& msg) {
    if (level != LogLevel::INFO) warnings.push_back(msg);
  });
  EXPECT_FALSE(open_log_file(blocker + "/" + LOG_FILE_NAME));
  print_line("[Probe] still on the console");
  set_log_sink({});
  // One warning in all: the failed open reports itself once, and the line printed afterwards adds
  // none.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Log: cannot write " + blocker), std::string::npos);
}
