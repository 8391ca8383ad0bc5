// Registers the chaos simulations, flow and records checks and the chaos clip (--scene=NAME).
#include <memory>

#include "devscenes/chaos_flow_scenes.h"
#include "devscenes/chaos_records_scenes.h"
#include "devscenes/chaos_short_director.h"
#include "devscenes/chaos_sim_scenes.h"
#include "devscenes/scene_registry.h"
#include "engine/core/app.h"

namespace {
// Ties a scene type to its command-line name. T needs a constructor without arguments, since the
// factory passes none.
template <class T>
void add(const char* name, const char* description) {
  // The lambda only describes how to build the scene; nothing is constructed until the registry
  // calls it, so registering a scene here has no effect on the save.
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_chaos_sim_scenes() {
  // The same name is passed to the base class by the scene's constructor, which uses it for the
  // help text and the backup file name, so a rename has to cover both places.
  add<chaos_sim::ChaosModeAutoPlaytestSim>("ChaosModeAutoPlaytestSim",
                                           "plays five bot-driven chaos runs and reports survival and picks");
  add<chaos_sim::ChaosPacingProfileSim>("ChaosPacingProfileSim",
                                        "plays chaos runs for a fresh and a veteran profile and compares survival");
  add<ChaosSetupFlowVerifySim>("ChaosSetupFlowVerifySim", "reports the chaos set-up hand-over, controls, bounds and pause");
  add<ChaosReentryVerifySim>("ChaosReentryVerifySim", "reports what survives leaving chaos mode and entering again");
  add<MainArenaChaosBleedVerifySim>("MainArenaChaosBleedVerifySim",
                                    "reports whether the main scene hides its arena while chaos mode is open");
  add<ChaosMenuWiringVerifySim>("ChaosMenuWiringVerifySim", "reports the hub's chaos card and its signals");
  add<ChaosModeVerifySim>("ChaosModeVerifySim", "plays a chaos scene to a wipe with three screenshots");
  add<ChaosStatsRecordsVerifySim>("ChaosStatsRecordsVerifySim",
                                  "reports the chaos end panel, records, strength curve and card size");
  add<ChaosEssenceFormulaVerifySim>("ChaosEssenceFormulaVerifySim", "reports the essence chaos runs pay");
  // The 1.4 is typed by hand and has to follow PHONE_SCALE in the scene class.
  add<ChaosRecordsOverflowDiagSim>("ChaosRecordsOverflowDiagSim",
                                   "reports whether the records screen fits at UI scale 1.4 with a long chaos squad");
  // The clip counts 1/30 s per frame whatever the real rate is, so its timing holds only at the
  // fixed rate named here.
  add<ChaosShortDirector>("ChaosShortDirector", "stages a short clip of chaos mode (run with --fixed-fps=30)");
  add<ChaosUnlockGateVerifySim>("ChaosUnlockGateVerifySim", "reports how chaos mode is gated in the menu");
}
