// The prepared data the end-screen previews and their tests show.
#pragma once
#include <string>
#include <vector>

#include "data/campaign_unlock_library.h"
#include "run/combat_telemetry.h"

namespace preview {

// The wave statistics preview's fake wave (mode 1 small: two rows, two chip names; mode 2
// stress: up to five rows, six chip names, summons on slot 0) and its run of three such waves.
CombatTelemetry::Snapshot wave_stats_snapshot(int mode);
CombatTelemetry::Snapshot wave_stats_run_snapshot(int mode);
// The unlock pick preview's offers of a gate; the last gate shows the other three gates' offers.
std::vector<CampaignUnlockOffer> unlock_pick_offers(const std::string& gate);

}  // namespace preview
