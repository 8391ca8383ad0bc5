// Steam bridge: service start-up, per-frame pump, forwarding of grants and the start-up sweep.
#include "data/steam_manager.h"

#include "data/achievements.h"
#include "data/dev_flags.h"
#include "data/save_system.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"

namespace {

// Connects the achievement record to an optional Steam service through one process-wide state that
// the static methods share. A service goes in first, start() initialises it and raises the two
// flags, and from then on process() pumps callbacks while unlock() and debug_reset_all() pass
// requests through. Those three check availability first, so calls made too early or without a
// service do nothing. start() ends with a sweep over the saved meta record that needs no service.
struct BridgeState {
  std::shared_ptr<SteamService> service;
  bool available = false;
  bool processing = false;
  int debug_override = -1;  // -1: the build's own flag
};

BridgeState& bridge() {
  static BridgeState s;
  return s;
}

bool debug_build() {
  const BridgeState& s = bridge();
  if (s.debug_override >= 0) return s.debug_override != 0;
  return BuildInfo::IS_DEBUG_BUILD;
}

// The client counts as started only for a record whose "status" (1 when absent) is 0.
bool init_succeeded(const eng::Json& result) {
  if (!result.is_object()) return false;
  auto it = result.find("status");
  if (it == result.end()) return false;
  if (!it->is_number()) return false;
  // A float is cut toward zero before the test, so 0.5 counts as 0 and 1.0 does not.
  if (it->is_number_float()) return static_cast<int64_t>(it->get<double>()) == 0;
  return it->get<int64_t>() == 0;
}

}  // namespace

void SteamManager::set_service(std::shared_ptr<SteamService> service) {
  BridgeState& s = bridge();
  s.service = std::move(service);
  // The new service has not run init() yet; flags left over from the old one would let process()
  // pump it.
  s.available = false;
  s.processing = false;
}

SteamService* SteamManager::service() { return bridge().service.get(); }

int64_t SteamManager::edition_app_id() { return DemoBuild::edition_app_id(); }

void SteamManager::start() {
  BridgeState& s = bridge();
  s.processing = false;
  s.available = false;
  DevFlags::parse(eng::os::user_args());
  if (DevFlags::no_steam_active()) return;

  if (s.service) {
    s.available = init_succeeded(s.service->init(edition_app_id()));
    if (s.available) {
      s.processing = true;
      // Needs available already set, since both calls below check it. The reset comes first, or it
      // would wipe the forced unlocks.
      if (DevFlags::reset_steam_achievements_active()) debug_reset_all();
      if (debug_build() && DevFlags::force_unlock_achievements_active()) {
        // Service only: the meta record is left as it is.
        for (const AchievementDef& row : AchievementLibrary::all()) unlock(row.id);
      }
    }
  }

  MetaProgressRef meta = SaveSystem::ensure_meta();
  // Both run into locals before the test, because || on the calls themselves would skip the
  // back-fill whenever the first granted something.
  const auto earned = AchievementLibrary::check_and_grant(meta);
  const auto backfilled = AchievementLibrary::backfill_campaign_clear(meta);
  if (!earned.empty() || !backfilled.empty()) SaveSystem::save_meta(meta);
}

void SteamManager::process(double /*delta*/) {
  BridgeState& s = bridge();
  if (s.processing && s.available && s.service) s.service->run_callbacks();
}

bool SteamManager::is_processing() { return bridge().processing; }

bool SteamManager::is_available() {
  const BridgeState& s = bridge();
  return s.available && s.service != nullptr;
}

void SteamManager::unlock(const std::string& name) {
  if (!is_available() || name.empty()) return;
  SteamService* svc = bridge().service.get();
  svc->set_achievement(name);
  svc->store_stats();
}

void SteamManager::debug_reset_all() {
  if (!is_available() || !debug_build()) return;
  SteamService* svc = bridge().service.get();
  svc->reset_all_stats(true);
  svc->store_stats();
}

void SteamManager::reset_for_tests() { bridge() = BridgeState{}; }

void SteamManager::set_debug_build_for_tests(bool debug) { bridge().debug_override = debug ? 1 : 0; }
