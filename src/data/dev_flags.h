// Build constants and developer switches: DevFlags (compile-time switches plus the game's
// command-line flags, the developer ones and the interface scale, read once per process),
// BuildInfo (the version the player sees, the icon) and DemoBuild (demo edition, its wave
// limit, save prefix and store settings). Nothing here saves.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/build_version.h"

#ifndef RIFTSQUAD_DEMO
#define RIFTSQUAD_DEMO 0
#endif
#ifndef RIFTSQUAD_DEBUG_BUILD
#define RIFTSQUAD_DEBUG_BUILD 0
#endif

struct RunConfig;

class DevFlags {
 public:
  // Compile-time switches, fixed for a build.
  static constexpr bool FORCE_UNLOCK_IR = false;
  static constexpr bool FORCE_IR_FULL_ROSTER = false;
  static constexpr bool RESILIENCE_ENABLED = false;
  static constexpr int DEV_START_WAVE = 0;
  static constexpr bool ARENA_VIEW_CORRECTION = false;
  static constexpr bool DEV_SHOP_PREVIEW = false;
  static constexpr bool DEV_FORCE_XENO_UNLOCKED = false;
  static constexpr int DEV_FORCE_ASCENSION_TIER = -1;

  // The furthest a jump start may go: the gold of every wave before it must still fit the
  // run's purse, and an endless run plays there like any other wave.
  static constexpr int MAX_START_WAVE = 10000;
  static constexpr int MAX_START_GOLD = 1'000'000'000;

  // "--ui-scale=X": the interface scale instead of the platform's (above 1: the phone layout).
  static constexpr double UI_SCALE_MIN = 1.0;
  static constexpr double UI_SCALE_MAX = 2.0;

  static constexpr int W30_ANCHORS_DEFAULT = 3;
  static constexpr int W30_ANCHORS_MIN = 2;
  static constexpr int W30_ANCHORS_MAX = 5;

  // Reads the developer flags from the user arguments (those after a lone "--"). Only the
  // first call in a process reads anything. A value that is not a whole number, or does not
  // fit one, is warned about and read as the flag's neutral value; a number outside what the
  // game can play is held to it, and an unknown "--dev-" flag, chapter or branch is ignored,
  // each with a warning. "--ui-scale=X" is read here too; it is no developer flag (a session
  // given only it plays in the player's own folder).
  static void parse(const std::vector<std::string>& user_args);
  // One line per developer flag, as "-- --help" lists them.
  static std::string usage();
  static bool is_parsed();
  // Forgets every parsed value and the session flag, so the next parse reads again.
  static void reset_for_tests();

  // The scale "--ui-scale=X" asked for, empty when none was given or it was no scale from
  // UI_SCALE_MIN to UI_SCALE_MAX (warned once); the platform's own scale applies then.
  static std::optional<double> ui_scale();

  static int start_wave();
  static const std::string& start_branch();
  static int start_gold();  // -1: none set

  // False while force story is on (its default); otherwise skip story or a start wave >= 2.
  static bool should_skip_story();
  static bool should_reset_tutorial();
  static bool should_unlock_ir();
  static bool resilience_enabled();
  static bool no_steam_active();
  static bool force_unlock_achievements_active();
  static bool reset_steam_achievements_active();

  // Set by the main scene: true while an infinite-run-preset run is being played.
  static void set_ir_session(bool active);
  static bool is_ir_session();
  static bool ir_full_roster_active();
  // While true, campaign-unlock units and chips count as available.
  static bool dev_full_roster_active();
  static bool force_xeno_unlocked_active();

  static bool w30_quickstart_active();
  static int w30_anchors();
  static bool w30_formation();
  static bool ir_ondrith_active();

  // Any developer start value or switch in force.
  static bool is_active();

  // Writes the developer start wave, branch and gold into a configuration.
  static void apply_to(RunConfig& config);
  static void apply_to(const std::shared_ptr<RunConfig>& config);  // nothing for null
};

class BuildInfo {
 public:
  static constexpr const char* VERSION_NAME = RIFTSQUAD_VERSION_NAME;
  static constexpr int BUILD_NUMBER = RIFTSQUAD_BUILD_NUMBER;
  static constexpr bool IS_DEBUG_BUILD = RIFTSQUAD_DEBUG_BUILD != 0;
  // The game's icon (window and desktop), written by the asset generator.
  static constexpr const char* APP_ICON_PATH = "assets/icons/app/riftsquad_256.png";
};

class DemoBuild {
 public:
  static constexpr bool IS_DEMO = RIFTSQUAD_DEMO != 0;
  static constexpr int DEMO_LAST_WAVE = 12;
  static constexpr const char* SAVE_PREFIX = "demo_";
  // Optional store settings file in the asset root; section "store", keys below.
  static constexpr const char* STORE_CONFIG_FILE = "store.cfg";

  // True only in the demo edition, for the demo's last wave.
  static bool is_demo_cutoff_wave(int finished_wave);
  // "demo_" in the demo edition, empty otherwise.
  static std::string save_prefix();

  // Store settings, read once from "store.cfg" when first asked (empty / 0 when unset, which
  // hides the matching store buttons and leaves the Steam bridge without an application id).
  static const std::string& steam_url();        // key steam_url
  static const std::string& itch_url();         // key itch_url
  static const std::string& itch_name();        // key itch_name (default "itch.io")
  static int64_t steam_app_id();                // key steam_app_id
  static int64_t steam_demo_app_id();           // key steam_demo_app_id
  static int64_t edition_app_id();              // the demo's id in the demo edition
  // Reads "store.cfg" again (after the asset root changed, and in tests).
  static void reload_store_config();
};
