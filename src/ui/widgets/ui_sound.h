// Interface sounds of the shared widgets, through the audio service when one is running (tests
// and tools build widgets without it).
#pragma once
#include <string>

#include "audio/audio_director.h"
#include "audio/sound_library.h"

inline void play_ui_sound(const std::string& sfx_id) {
  if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(sfx_id);
}
