// Registers the chaos verification scenes with the scene registry (--scene=NAME).
#include <memory>

#include "devscenes/chaos_verify_scenes.h"
#include "devscenes/scene_registry.h"
#include "engine/core/app.h"

namespace {
// T needs a constructor without arguments. The lambda captures nothing and builds a new T when it
// is called, so this function constructs no scene itself.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}
}  // namespace

// Each name repeats the string that the scene's constructor hands to its base class, where it also
// serves the help check and the name of the backup file, so a renamed scene has to change in both
// places. A new scene needs its own call here, since nothing registers itself.
void register_chaos_verify_scenes() {
  add<ChaosChainStrikeUpgradeVerifySim>("ChaosChainStrikeUpgradeVerifySim",
                                        "verifies chaos upgrades of a library chip and a signature chip left alone");
  add<ChaosToxinUpgradeVerifySim>("ChaosToxinUpgradeVerifySim",
                                  "verifies that chaos upgrades grow Toxin and reach a second unit of the kind");
  add<ChaosUpgradeStuckVerifySim>("ChaosUpgradeStuckVerifySim",
                                  "verifies that the chaos upgrade picker skips chips that cannot rise");
  add<ChaosUpgradeReinforceFanoutVerifySim>("ChaosUpgradeReinforceFanoutVerifySim",
                                            "verifies that Reinforce copies keep the chip level and rise together");
  add<ChaosRecruitReinforceOverlapVerifySim>("ChaosRecruitReinforceOverlapVerifySim",
                                             "verifies that no choice pause offers Recruit and Reinforce of one kind");
  add<ChaosRecruitUnlockPoolVerifySim>("ChaosRecruitUnlockPoolVerifySim",
                                       "verifies that the chaos recruit pool follows the meta record's unlocks");
  add<HolderBacklinePortalOffsetVerifySim>("HolderBacklinePortalOffsetVerifySim",
                                           "verifies that back-line holders enter 180 px in from their portal");
}
