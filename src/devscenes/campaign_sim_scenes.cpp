/*
 * Enters the three campaign simulations in the scene registry, each under a name with a one-line
 * description and a factory. A scene object is built only when its factory is called, so
 * registering them starts no simulation.
 */
#include "devscenes/campaign_simulation.h"
#include "devscenes/final_wave_sim.h"
#include "devscenes/mono_build_sweep.h"
#include "devscenes/scene_registry.h"
#include "engine/core/app.h"

void register_campaign_sims() {
  eng::SceneRegistry::add("CampaignSimulation", "plays whole campaigns with a shop bot and writes a report",
                          [] { return std::make_unique<CampaignSimulation>(); });
  eng::SceneRegistry::add("MonoBuildSweep", "plays campaigns with seven fixed one-sided squads",
                          [] { return std::make_unique<MonoBuildSweep>(); });
  eng::SceneRegistry::add("FinalWaveSim", "plays the last campaign wave over squads and boss variants",
                          [] { return std::make_unique<FinalWaveSim>(); });
}
