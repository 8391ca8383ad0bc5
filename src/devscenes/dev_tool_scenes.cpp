// Capture directors, the campaign image generator, the final-era scenario scenes and the
// developer save tools, as developer scenes.
#include <memory>

#include "arena/campaign_image_generator.h"
#include "devscenes/dev_save_tools.h"
#include "devscenes/ondrith_boss_test.h"
#include "devscenes/ondrith_summoner_test.h"
#include "devscenes/scene_registry.h"
#include "devscenes/shorts_director.h"
#include "engine/core/app.h"

namespace {
// T needs a constructor without arguments: the registered factory captures nothing and calls
// make_unique with an empty list. The scene object comes into being when the factory is called,
// not while the table is filled.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_dev_tools() {
  add<ShortsDirector>("ShortsDirector", "stages one scripted short clip (clip id after --)");
  add<CampaignImageGenerator>("CampaignImageGenerator",
                              "renders the chapter story pictures into the asset folder (--only=ERA after --)");
  add<OndrithSummonerTest>("OndrithSummonerTest",
                           "final-era summoners at every portal, logged every 2 s (runs until closed)");
  add<OndrithBossTest>("OndrithBossTest",
                       "a campaign run from wave 29 with a fixed squad, in the developer folder (runs until closed)");
  // The save tools have a registration function of their own, so a new one is added there. The
  // calls above cover the scenes that have no such function.
  register_dev_save_tools();
}
