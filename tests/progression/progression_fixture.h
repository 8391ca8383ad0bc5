// Shared set-up for the progression tests: a temporary user folder, the save, flag, Steam and
// achievement state reset around every test, the log captured, and a fake Steam service that
// records every call instead of talking to an account.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/achievements.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/steam_manager.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

class FakeSteamService : public SteamService {
 public:
  explicit FakeSteamService(eng::Json init_answer = eng::Json{{"status", 0}})
      : init_answer_(std::move(init_answer)) {}

  eng::Json init(int64_t app_id) override {
    calls.push_back("init:" + std::to_string(app_id));
    return init_answer_;
  }
  void run_callbacks() override { calls.push_back("run_callbacks"); }
  void set_achievement(const std::string& name) override {
    calls.push_back("set:" + name);
    achievements_set.push_back(name);
  }
  void store_stats() override { calls.push_back("store"); }
  void reset_all_stats(bool achievements_too) override {
    calls.push_back(achievements_too ? "reset:true" : "reset:false");
  }

  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  std::vector<std::string> calls;
  std::vector<std::string> achievements_set;

 private:
  eng::Json init_answer_;
};

class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::fs::set_user_dir(dir_.path());
    reset_services();
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level == eng::LogLevel::INFO) infos_.push_back(msg);
      else warnings_.push_back(msg);
    });
  }

  void TearDown() override {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
    reset_services();
  }

  static void reset_services() {
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    SteamManager::reset_for_tests();
    AchievementLibrary::reset_for_tests();
  }

  // A fake service that has started, as the bridge sees it after a successful start().
  std::shared_ptr<FakeSteamService> start_fake_steam(eng::Json init_answer = eng::Json{{"status", 0}}) {
    auto fake = std::make_shared<FakeSteamService>(std::move(init_answer));
    SteamManager::set_service(fake);
    SteamManager::start();
    return fake;
  }

  // Writes `meta` as the saved record and forgets the live one, so the next load reads the file.
  void save_as_file(const MetaProgress& meta) {
    ASSERT_TRUE(SaveSystem::save_meta(meta));
    SaveSystem::reset_for_tests();
  }

  // The record as stored on disk, read afresh.
  MetaProgressRef read_back() {
    SaveSystem::reset_for_tests();
    return SaveSystem::load_meta();
  }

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

  TempDir dir_;
  std::vector<std::string> warnings_;
  std::vector<std::string> infos_;
};

template <class Row>
std::vector<std::string> ids_of(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& r : rows) out.push_back(r.id);
  return out;
}
