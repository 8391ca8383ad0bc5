// Sound files for the tests. Wave files are written byte by byte (so the sampler chunk is
// exactly what the test asks for); Ogg Vorbis and MP3 go through the encoder library.
#include "audio/audio_fixture.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Samples are interleaved: both channels of frame f come before frame f + 1. The channel index is
// added to the phase in radians, so stereo channels differ. Half a second at 8000 Hz gives 4000
// frames.
std::vector<int16_t> tone(double seconds, int rate, int channels) {
  const int64_t frames = static_cast<int64_t>(std::llround(seconds * rate));
  std::vector<int16_t> pcm(static_cast<size_t>(frames * channels));
  for (int64_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<size_t>(f * channels + c)] =
          static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * f / rate + c));
  return pcm;
}

// Writes the lowest byte first, as RIFF requires, whatever the host's byte order: 16 becomes 10 00
// 00 00 in hex.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// The error code overload does not throw; if the folder cannot be made, opening the file fails
// afterwards and the caller reports that.
void make_parent(const std::string& file) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
}

bool write_with_sndfile(const std::string& file, int format, double seconds, int rate,
                        int channels) {
  make_parent(file);
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) return false;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  auto pcm = tone(seconds, rate, channels);
  // The count is in frames, not samples, hence the division by the channel count.
  sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size() / channels));
  sf_close(f);
  return true;
}

}  // namespace

// The body is built in memory first because the RIFF header in front of it needs its length.
void write_test_wav(const std::string& file, double seconds, int rate, int channels,
                    int64_t loop_begin, int64_t loop_end) {
  make_parent(file);
  auto pcm = tone(seconds, rate, channels);
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string body;
  body += "WAVE";
  body += "fmt ";
  put32(body, 16);
  put16(body, 1);
  put16(body, static_cast<uint16_t>(channels));
  put32(body, static_cast<uint32_t>(rate));
  // Bytes per second: 8000 Hz mono at two bytes a sample gives 16000.
  put32(body, static_cast<uint32_t>(rate * channels * 2));
  put16(body, static_cast<uint16_t>(channels * 2));
  put16(body, 16);
  // The default of -1 for both ends, or an empty range, leaves the sampler chunk out.
  if (loop_begin >= 0 && loop_end > loop_begin) {
    body += "smpl";
    // The chunk size is 36 bytes of fixed fields plus 24 for the single loop record.
    put32(body, 36 + 24);
    put32(body, 0);  // manufacturer
    put32(body, 0);  // product
    // Sample period in nanoseconds: 125000 at 8000 Hz.
    put32(body, static_cast<uint32_t>(1000000000.0 / rate));
    put32(body, 60);  // unity note
    put32(body, 0);   // pitch fraction
    put32(body, 0);   // SMPTE format
    put32(body, 0);   // SMPTE offset
    put32(body, 1);   // loops
    put32(body, 0);   // sampler data
    put32(body, 0);   // cue id
    put32(body, 0);   // forward
    put32(body, static_cast<uint32_t>(loop_begin));
    put32(body, static_cast<uint32_t>(loop_end));  // last frame of the loop
    put32(body, 0);   // fraction
    put32(body, 0);   // play count: forever
  }
  body += "data";
  put32(body, data_bytes);
  body.append(reinterpret_cast<const char*>(pcm.data()), data_bytes);
  std::string out = "RIFF";
  // The RIFF size counts what follows the size field, so "WAVE" is included but "RIFF" and the
  // size itself are not.
  put32(out, static_cast<uint32_t>(body.size()));
  out += body;
  FILE* f = std::fopen(file.c_str(), "wb");
  // On failure this returns from the writer alone; the calling test carries on with a failure
  // recorded.
  ASSERT_NE(f, nullptr) << file;
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}

bool write_test_ogg(const std::string& file, double seconds, int rate, int channels) {
  return write_with_sndfile(file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, seconds, rate, channels);
}

bool write_test_mp3(const std::string& file, double seconds, int rate, int channels) {
  return write_with_sndfile(file, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, seconds, rate,
                            channels);
}
