// Shared fixture for the save tests: a fresh temporary user folder per test, the process-wide
// save, flag and preference state reset, and the log captured so tests can assert on warnings.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/dev_flags.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"

// Gives a test its own empty user folder and clean save, flag and preference state, then splits
// the log by level: INFO goes to infos_, everything else to warnings_, so warned() matches errors
// as well. The folder is set before the resets, and TearDown resets once more so nothing held in
// memory reaches the next test.
class SavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/riftsquad_saves_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    eng::fs::set_user_dir(dir_);
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    UserPrefs::reset_for_tests();
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level == eng::LogLevel::INFO) infos_.push_back(msg);
      else warnings_.push_back(msg);
    });
  }

  void TearDown() override {
    // The sink captures this, so it has to go before the fixture is destroyed.
    eng::set_log_sink({});
    eng::set_log_quiet(false);
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    UserPrefs::reset_for_tests();
    std::error_code ec;
    // A test may have taken rights away from the folder, which would block the removal. The
    // error_code overloads keep a failed cleanup from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  bool warned(const std::string& fragment) const {
    for (const auto& w : warnings_)
      if (w.find(fragment) != std::string::npos) return true;
    return false;
  }
  bool printed(const std::string& fragment) const {
    for (const auto& line : infos_)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  std::string dir_;
  std::vector<std::string> warnings_;
  std::vector<std::string> infos_;
};
