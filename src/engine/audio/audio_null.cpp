// The silent output for headless runs and machines without an audio device. Voices exist so
// that callers need no special case; the tracking in audio.cpp does all the bookkeeping.
#include "engine/audio/audio_internal.h"

namespace eng {
namespace {

class NullAudioOutput : public AudioOutput {
 public:
  std::string name() const override { return "null"; }
  bool is_null() const override { return true; }
  int create_voice() override { return next_voice_++; }
  void destroy_voice(int) override {}
  void voice_play(int, const AudioData&, double, bool, int64_t, int64_t) override {}
  void voice_stop(int) override {}
  void voice_set(int, double, double, double) override {}
  void forget_data(uint64_t) override {}

 private:
  int next_voice_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> make_null_audio_output() { return std::make_unique<NullAudioOutput>(); }

}  // namespace eng
