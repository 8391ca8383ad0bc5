// Inside the audio layer: the shared file data, the decoders and the output interface that the
// OpenAL and null outputs implement. Not for game code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

struct AudioData {
  AudioData();
  ~AudioData();  // tells the output to drop what it built from this file
  AudioData(const AudioData&) = delete;
  AudioData& operator=(const AudioData&) = delete;

  uint64_t uid = 0;   // never reused, unlike the address
  std::string path;   // as asked for
  std::string file;   // resolved on disk
  AudioStream::Format format = AudioStream::Format::WAV;
  int mix_rate = 0;
  int channels = 0;        // channels delivered: 1 or 2
  int file_channels = 0;   // channels in the file
  int64_t frames = 0;
  // Forward loop from the file's sampler chunk (WAV only).
  bool has_file_loop = false;
  int64_t file_loop_begin = 0;
  int64_t file_loop_end = 0;

  // Interleaved 16-bit samples, decoded on first use (only a real output asks). nullptr when
  // decoding failed; the failure is logged once.
  const std::vector<int16_t>* pcm() const;

 private:
  mutable std::vector<int16_t> pcm_;
  mutable bool decoded_ = false;
  mutable bool decode_failed_ = false;
};

// Reads the header and length of a file without decoding its samples (audio_decode.cpp).
std::shared_ptr<AudioData> audio_probe_file(const std::string& path, const std::string& file,
                                            std::string& error);
bool audio_decode_file(const AudioData& data, std::vector<int16_t>& out, std::string& error);

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::string name() const = 0;
  virtual bool is_null() const = 0;
  // A rendering voice, or -1 when the output has none left.
  virtual int create_voice() = 0;
  virtual void destroy_voice(int voice) = 0;
  // Starts `data` at `offset_frames`; when `loop`, repeats [loop_begin, loop_end) forever.
  virtual void voice_play(int voice, const AudioData& data, double offset_frames, bool loop,
                          int64_t loop_begin, int64_t loop_end) = 0;
  virtual void voice_stop(int voice) = 0;
  // Linear gain, pitch factor, pan from -1 (left) to 1 (right).
  virtual void voice_set(int voice, double gain, double pitch, double pan) = 0;
  virtual void forget_data(uint64_t uid) = 0;
};

std::unique_ptr<AudioOutput> make_null_audio_output();
// nullptr when no audio device can be opened (the reason is logged).
std::unique_ptr<AudioOutput> make_openal_audio_output();

}  // namespace eng
