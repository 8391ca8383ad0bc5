// Fills an authored campaign wave: places the kinds that must appear, then spends the wave's
// budget on random kinds of its pool (each costing its definition's cost) within per-kind
// caps. All randomness comes from the caller's generator, seeded per wave.
#pragma once
#include <string>
#include <vector>

#include "data/campaign_waves.h"
#include "data/run_config.h"
#include "data/unit_def.h"

namespace eng {
class Rng;
}

struct WaveComposition {
  std::vector<std::string> unit_ids;  // must-include kinds first, then the draws
  std::string role;
};

class WaveComposer {
 public:
  static constexpr int NO_CAP = 9999;

  static WaveComposition compose(int wave, const CampaignWaveSpec& spec, eng::Rng& rng,
                                 const RunConfig* config = nullptr);
  static WaveComposition compose(int wave, const CampaignWaveSpec& spec, eng::Rng& rng,
                                 const RunConfigRef& config) {
    return compose(wave, spec, rng, config.get());
  }
  // The wave's own pool, or its chapter's enemy pool when it names none; unknown kinds dropped
  // with a warning.
  static std::vector<UnitDefRef> _resolve_pool(int wave, const CampaignWaveSpec& spec,
                                               const RunConfig* config = nullptr);
};
