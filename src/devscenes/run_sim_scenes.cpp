/*
 * Enters six run simulations in the engine's scene registry, three for infinite runs and three for
 * the boss gauntlet, each as a name, a line of description and a factory. No scene is built here.
 */
#include "devscenes/gauntlet_sims.h"
#include "devscenes/ir_reports.h"
#include "devscenes/ir_simulation.h"
#include "devscenes/scene_registry.h"
#include "engine/core/app.h"

void register_run_sims() {
  // The lambda captures nothing and makes a new object at each call, so registering costs no
  // set-up and two calls share no state. The name is the key the scene is looked up by, so
  // changing it breaks commands that use the old one.
  eng::SceneRegistry::add("IRSimulation", "plays infinite runs with a shop bot and writes a report",
                          [] { return std::make_unique<IRSimulation>(); });
  eng::SceneRegistry::add("IRDifficultyCurve", "prints enemy threat against veteran growth per wave",
                          [] { return std::make_unique<IRDifficultyCurve>(); });
  eng::SceneRegistry::add("IRProgressionSim",
                          "applies infinite runs simulated on paper to the real meta record",
                          [] { return std::make_unique<IRProgressionSim>(); });
  eng::SceneRegistry::add("BossGauntletSim", "checks that the boss gauntlet's waves start in order",
                          [] { return std::make_unique<BossGauntletSim>(); });
  eng::SceneRegistry::add("BossGauntletRank2Sim", "the boss gauntlet with an extra trimmed boss",
                          [] { return std::make_unique<BossGauntletRank2Sim>(); });
  eng::SceneRegistry::add("BossGauntletNecromancerSim",
                          "one boss gauntlet with a sustain squad and real shop spending",
                          [] { return std::make_unique<BossGauntletNecromancerSim>(); });
}
