/*
 * Enters the verification scenes in the scene registry, each with a name, a description and a
 * factory. One template supplies the factory, so a new scene needs its header and one line in
 * register_verify_scenes. Unit behaviour scenes come first, then those for achievements and the
 * meta record. The descriptions say "verifies" or "reports".
 */
#include <memory>

#include "devscenes/scene_registry.h"
#include "devscenes/verify_meta_scenes.h"
#include "devscenes/verify_unit_scenes.h"
#include "engine/core/app.h"

namespace {
// T appears in no parameter, so a call has to name it, and it must be constructible without
// arguments. The scene object is made inside the lambda, not at the moment of registering.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}
}  // namespace

// The names are plain strings that the compiler does not tie to the classes. HarvesterSim, for
// one, also passes its name to its base class and to help_requested, so a rename has to reach all
// of these places.
void register_verify_scenes() {
  // Unit behaviour.
  add<HarvesterSim>("HarvesterSim", "verifies harvest, second wind and the Harvester unlock");
  add<HoldGroundAnchorDriftVerifySim>("HoldGroundAnchorDriftVerifySim",
                                      "verifies that a shoved hold-ground unit re-anchors");
  add<KnockbackAnchorVerifySim>("KnockbackAnchorVerifySim",
                                "reports that rift anchors ignore knockback and others do not");
  add<ParryVerifySim>("ParryVerifySim", "verifies parry, its cooldown and an upgraded cooldown");
  add<TargetPriorityFixSim>("TargetPriorityFixSim",
                            "verifies real-over-summoned targeting and the summoner penalty");
  add<TeleportKnockbackSim>("TeleportKnockbackSim",
                            "a timed fight verifying knockback pushes and repeated teleports");
  // Achievements and the meta record.
  add<AchievementFixesVerifySim>("AchievementFixesVerifySim",
                                 "reports the full-roster, full-squad, anchor and united-front rules");
  add<AchievementFlawlessSim>("AchievementFlawlessSim",
                              "verifies the conqueror checker, flawless grant and hero-death flags");
  add<GauntletFlawlessIntegrationSim>("GauntletFlawlessIntegrationSim",
                                      "verifies the run-end grants of a boss-gauntlet victory");
  add<GlassCannonAchievementVerifySim>("GlassCannonAchievementVerifySim",
                                       "reports the glass-cannon query of its achievement");
  add<MetaSaveVerifySim>("MetaSaveVerifySim", "reports the stored meta record against a prepared state");
  add<RiderGateVerifySim>("RiderGateVerifySim",
                          "reports that xeno_rider stays out of the roster and the enemy pool");
}
