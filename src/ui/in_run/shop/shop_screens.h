// Registers the builders of the between-wave shop and its cards under their scene paths
// (once; later calls do nothing), so the main scene, developer scenes and tests build them by
// path. Each create() calls it first.
#pragma once

void register_shop_screens();
