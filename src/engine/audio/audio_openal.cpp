// The OpenAL Soft output. One OpenAL source per voice, one buffer per file (and per loop
// region, for wave files whose loop does not span the whole file). Attenuation and panning are
// computed by the tracking, so sources are listener-relative with no distance model: the pan
// places a source on a unit circle in front of the listener.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/audio/audio_internal.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Voice ids map to OpenAL sources in voices_, and buffers_ holds the uploaded samples, shared by
// the voices that play the same file and loop region. The object owns the device and context, and
// the context must be current for the calls made here.
class OpenALOutput : public AudioOutput {
 public:
  OpenALOutput(ALCdevice* device, ALCcontext* context, std::string name)
      : device_(device), context_(context), name_(std::move(name)) {
    // Extension queries need a current context, so make_openal_audio_output makes it current
    // before constructing this object.
    loop_points_ = alIsExtensionPresent("AL_SOFT_loop_points") == AL_TRUE;
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
  }

  // The order matters: OpenAL refuses to delete a buffer that a source still holds, and a context
  // must go before its device can be closed.
  ~OpenALOutput() override {
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [key, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string name() const override { return name_; }
  bool is_null() const override { return false; }

  int create_voice() override {
    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return -1;
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    // The default maximum gain is 1.0, which would cut off louder gains passed to voice_set.
    alSourcef(src, AL_MAX_GAIN, 64.0f);
    alSource3f(src, AL_POSITION, 0.0f, 0.0f, -1.0f);
    // Ids only count up, so the id of a destroyed voice is not handed out again and later calls
    // with it do nothing.
    int id = next_voice_++;
    voices_[id] = {src, 0};
    return id;
  }

  void destroy_voice(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
  }

  void voice_play(int voice, const AudioData& data, double offset_frames, bool loop,
                  int64_t loop_begin, int64_t loop_end) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // A source must be stopped before its buffer can be changed. If no buffer can be had below,
    // the voice simply stays silent with data_uid at 0.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.data_uid = 0;
    // A loop over the whole file needs no loop points and shares the buffer of plain playback
    // under the key (uid, 0, 0). A loop from 1000 to the end gets a buffer of its own.
    const bool region = loop && loop_points_ && (loop_begin > 0 || loop_end < data.frames);
    ALuint buf = buffer_for(data, region ? loop_begin : 0, region ? loop_end : 0);
    if (!buf) return;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The offset applies to the attached buffer, so it is set after AL_BUFFER and before playing.
    // Fractions are cut: 100.7 starts at frame 100.
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::max(0.0, offset_frames)));
    alSourcePlay(v.source);
    v.data_uid = data.uid;
  }

  // The buffer stays attached and data_uid stays set, so forget_data can still find this voice.
  void voice_stop(int voice) override {
    auto it = voices_.find(voice);
    if (it != voices_.end()) alSourceStop(it->second.source);
  }

  void voice_set(int voice, double gain, double pitch, double pan) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    ALuint s = it->second.source;
    alSourcef(s, AL_GAIN, static_cast<float>(gain));
    alSourcef(s, AL_PITCH, static_cast<float>(pitch));
    // Keeps the source at distance 1: pan 0.6 gives z = -0.8. The max keeps the root real if pan
    // leaves the range -1 to 1.
    const double z = -std::sqrt(std::max(0.0, 1.0 - pan * pan));
    alSource3f(s, AL_POSITION, static_cast<float>(pan), 0.0f, static_cast<float>(z));
  }

  void forget_data(uint64_t uid) override {
    // A stopped source may still hold the buffer; let go of it before deleting.
    for (auto& [id, v] : voices_) {
      if (v.data_uid != uid) continue;
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      v.data_uid = 0;
    }
    // One file may have several buffers, one for each loop region played, so the whole map is
    // searched.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (std::get<0>(it->first) == uid) {
        alDeleteBuffers(1, &it->second);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Voice {
    ALuint source = 0;
    // 0 means that no buffer is attached.
    uint64_t data_uid = 0;
  };
  using BufferKey = std::tuple<uint64_t, int64_t, int64_t>;

  // Returns the cached buffer or uploads the samples on first use; 0 means that there is nothing
  // to play.
  ALuint buffer_for(const AudioData& data, int64_t loop_begin, int64_t loop_end) {
    BufferKey key{data.uid, loop_begin, loop_end};
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
    if (data.frames <= 0) return 0;
    const std::vector<int16_t>* pcm = data.pcm();
    if (!pcm || pcm->empty()) return 0;
    alGetError();
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum fmt = data.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // OpenAL copies the samples here, so the buffer does not depend on the vector afterwards.
    alBufferData(buf, fmt, pcm->data(), static_cast<ALsizei>(pcm->size() * sizeof(int16_t)),
                 data.mix_rate);
    // Loop points can only be set while no source uses the buffer, so this happens before
    // voice_play attaches it.
    if (loop_end > loop_begin) {
      ALint points[2] = {static_cast<ALint>(loop_begin), static_cast<ALint>(loop_end)};
      alBufferiv(buf, AL_LOOP_POINTS_SOFT, points);
    }
    // OpenAL keeps the first error until it is read, so one check covers both the upload and the
    // loop points.
    if (alGetError() != AL_NO_ERROR) {
      log_warning("AudioServer: OpenAL refused the samples of '%s'", data.path.c_str());
      alDeleteBuffers(1, &buf);
      return 0;
    }
    // Stored only after success, so a refused upload is tried again at the next play.
    buffers_[key] = buf;
    return buf;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::string name_;
  bool loop_points_ = false;
  int next_voice_ = 0;
  std::unordered_map<int, Voice> voices_;
  std::map<BufferKey, ALuint> buffers_;
};

}  // namespace

std::unique_ptr<AudioOutput> make_openal_audio_output() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  const ALCchar* device_name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  std::string name = device_name ? device_name : "OpenAL";
  // OpenAL Soft's own silent fallback: our null output does the same without a mixing thread.
  if (name == "No Output") {
    alcCloseDevice(device);
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    log_warning("AudioServer: OpenAL could not start on '%s'", name.c_str());
    // The context has to be destroyed before the device is closed. On success both pass to
    // OpenALOutput, whose destructor releases them.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALOutput>(device, context, name);
}

}  // namespace eng
