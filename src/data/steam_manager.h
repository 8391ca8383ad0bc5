// Bridge from the game's achievement record to the Steam client service. The service sits
// behind SteamService, our own narrow interface; a platform build that ships the client hands
// one in with set_service before start(). Without one (the default), when it fails to start, or
// under "--dev-no-steam", the game runs unchanged and achievements live in the meta record only.
// Main thread only: the service's callbacks run inside process().
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/record.h"

// What the bridge needs of the Steam client service.
class SteamService {
 public:
  virtual ~SteamService() = default;
  // Starts the client for a store application. The answer is a record whose "status" is 0 when
  // the client started; anything else (not a record, status missing or not 0) is a failure.
  virtual eng::Json init(int64_t app_id) = 0;
  virtual void run_callbacks() = 0;
  virtual void set_achievement(const std::string& name) = 0;
  virtual void store_stats() = 0;
  virtual void reset_all_stats(bool achievements_too) = 0;
};

class SteamManager {
 public:
  // The platform's service, or null for none. Takes effect at the next start().
  static void set_service(std::shared_ptr<SteamService> service);
  static SteamService* service();

  // Start-up: parses the developer flags, starts the service for this edition's store
  // application, applies the developer reset / force-unlock flags, then grants everything the
  // saved meta record already earns plus the campaign-clear back-fill and saves it when that
  // granted anything. Without the service the sweep still runs; "--dev-no-steam" skips both.
  static void start();
  // Per-frame update: pumps the service's callbacks while it is available.
  static void process(double delta = 0.0);
  // Whether the per-frame update is on (only while the service is available).
  static bool is_processing();

  static bool is_available();
  // Sets the achievement on the service and stores stats; nothing while unavailable or for an
  // empty name.
  static void unlock(const std::string& name);
  // Debug builds only, while available: clears the service's stats and achievements (the meta
  // record keeps its grants).
  static void debug_reset_all();

  // The store application id start() uses: the demo's in the demo edition.
  static int64_t edition_app_id();

  // Back to "no service, not started"; tests may force the debug-build branch.
  static void reset_for_tests();
  static void set_debug_build_for_tests(bool debug);
};
