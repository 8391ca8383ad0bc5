// Sound recipes: which synthesised sound a game sound file gets, chosen from its path.
#pragma once
#include <string>

#include "tools/assetgen/audio_synth.h"

namespace ag {

// The sound for an asset path such as "assets/audio/sfx/actions/heal/heal.mp3". Music and
// ambience paths give seamless loops.
Sound make_sound_for(const std::string& asset_path);

// The narrator reading a story page's text (a few seconds per sentence).
Sound make_narration(const std::string& text, uint64_t seed);

}  // namespace ag
