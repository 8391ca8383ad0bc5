// Reading sound files: MP3 through libmpg123, Ogg Vorbis and WAV through libsndfile. A probe
// reads the header and the exact length only, so headless runs never decode samples; the
// samples are decoded to 16-bit PCM when a real output first plays the file.
#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/audio/audio_internal.h"
#include "engine/platform/fs.h"

namespace eng {
namespace {

enum class Decoder { MPG123, SNDFILE };

// The suffix must be given in lower case, since only the characters of s are folded before the
// comparison.
bool ends_with_ci(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  // Without this test s.size() - n would wrap around for a name shorter than the suffix and index
  // far outside the string.
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// The container's magic decides; the extension only breaks a tie.
Decoder pick_decoder(const std::string& file) {
  unsigned char head[4] = {0, 0, 0, 0};
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n == 4) {
      if (!std::memcmp(head, "RIFF", 4) || !std::memcmp(head, "RF64", 4) ||
          !std::memcmp(head, "OggS", 4))
        return Decoder::SNDFILE;
      // An MPEG frame header starts with eleven set bits: the whole first byte and the top three
      // of the second. For the bytes FF FB, 0xFB & 0xE0 gives 0xE0, so the file goes to mpg123.
      if (!std::memcmp(head, "ID3", 3) || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))
        return Decoder::MPG123;
    }
  }
  // Reached when the file cannot be opened, holds fewer than four bytes or starts with none of the
  // marks above.
  return ends_with_ci(file, ".mp3") ? Decoder::MPG123 : Decoder::SNDFILE;
}

// ---- MP3 ----

struct Mpg {
  mpg123_handle* h = nullptr;
  // Runs on each early return of the functions that hold an Mpg, so they need no clean-up of their
  // own. h is still null when mpg123_new failed.
  ~Mpg() {
    if (h) {
      mpg123_close(h);
      mpg123_delete(h);
    }
  }
};

// Leaves m open at the start of the file and set to deliver 16-bit samples. On false, error holds
// the reason and m still owns any handle that was made.
bool mpg_open(Mpg& m, const std::string& file, long& rate, int& channels, std::string& error) {
#if MPG123_API_VERSION < 46
  // The static makes the initialisation run once per process; from API 46 on the library needs no
  // such call.
  static const bool inited = (mpg123_init() == MPG123_OK);
  (void)inited;
#endif
  int err = MPG123_OK;
  m.h = mpg123_new(nullptr, &err);
  // With no handle to ask, the text has to come from the code in err; the later failures ask the
  // handle itself.
  if (!m.h) {
    error = mpg123_plain_strerror(err);
    return false;
  }
  mpg123_param(m.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  if (mpg123_open(m.h, file.c_str()) != MPG123_OK) {
    error = mpg123_strerror(m.h);
    return false;
  }
  int enc = 0;
  if (mpg123_getformat(m.h, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || channels <= 0) {
    error = "not an MPEG audio file";
    return false;
  }
  // Fix the output to what the first frame says, as 16-bit samples.
  mpg123_format_none(m.h);
  // With only this format allowed, mpg123_read delivers the int16_t samples that decode_mp3
  // assumes when it reinterprets its byte buffer.
  if (mpg123_format(m.h, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
    error = mpg123_strerror(m.h);
    return false;
  }
  return true;
}

bool probe_mp3(AudioData& d, std::string& error) {
  Mpg m;
  long rate = 0;
  int ch = 0;
  if (!mpg_open(m, d.file, rate, ch, error)) return false;
  // The scan walks the whole file to count its frames. Without it mpg123_length may return an
  // estimate, and audio_decode_file pads or trims to this number.
  if (mpg123_scan(m.h) != MPG123_OK) {
    error = mpg123_strerror(m.h);
    return false;
  }
  off_t len = mpg123_length(m.h);
  if (len < 0) {
    error = "unknown length";
    return false;
  }
  d.format = AudioStream::Format::MP3;
  d.mix_rate = static_cast<int>(rate);
  d.file_channels = ch;
  d.frames = static_cast<int64_t>(len);
  return true;
}

bool decode_mp3(const AudioData& d, std::vector<int16_t>& out, std::string& error) {
  Mpg m;
  long rate = 0;
  int ch = 0;
  if (!mpg_open(m, d.file, rate, ch, error)) return false;
  std::vector<int16_t> all;
  all.reserve(static_cast<size_t>(std::max<int64_t>(d.frames, 0)) * static_cast<size_t>(ch));
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(m.h, buf.data(), buf.size(), &done);
    size_t n = done / sizeof(int16_t);
    const auto* s = reinterpret_cast<const int16_t*>(buf.data());
    // Samples are kept before r is examined, because a read that reports the end or a new format
    // may still have delivered some.
    all.insert(all.end(), s, s + n);
    if (r == MPG123_DONE) break;
    if (r == MPG123_NEW_FORMAT) continue;
    if (r != MPG123_OK) {
      error = mpg123_strerror(m.h);
      return false;
    }
  }
  if (ch == d.channels) {
    out = std::move(all);
  } else {
    size_t frames = all.size() / static_cast<size_t>(ch);
    out.resize(frames * static_cast<size_t>(d.channels));
    for (size_t f = 0; f < frames; ++f)
      for (int c = 0; c < d.channels; ++c) out[f * d.channels + c] = all[f * ch + c];
  }
  return true;
}

// ---- Ogg Vorbis and WAV ----

struct Snd {
  SNDFILE* f = nullptr;
  ~Snd() {
    if (f) sf_close(f);
  }
};

// Sets is_mpeg and returns false without an error text when libsndfile recognises MPEG audio;
// audio_probe_file then tries probe_mp3 on the same data object.
bool probe_sndfile(AudioData& d, std::string& error, bool& is_mpeg) {
  is_mpeg = false;
  Snd s;
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  // For reading, libsndfile expects the format field to be zero on entry, hence the memset.
  s.f = sf_open(d.file.c_str(), SFM_READ, &info);
  if (!s.f) {
    error = sf_strerror(nullptr);
    return false;
  }
  int major = info.format & SF_FORMAT_TYPEMASK;
  int sub = info.format & SF_FORMAT_SUBMASK;
  if (major == SF_FORMAT_MPEG) {  // MPEG audio without an .mp3 name: mpg123 reads it
    is_mpeg = true;
    return false;
  }
  if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64) {
    d.format = AudioStream::Format::WAV;
    SF_INSTRUMENT inst;
    std::memset(&inst, 0, sizeof inst);
    if (sf_command(s.f, SFC_GET_INSTRUMENT, &inst, sizeof inst) == SF_TRUE && inst.loop_count > 0 &&
        inst.loops[0].mode == SF_LOOP_FORWARD) {
      d.has_file_loop = true;
      d.file_loop_begin = inst.loops[0].start;
      d.file_loop_end = inst.loops[0].end;
    }
  } else if (major == SF_FORMAT_OGG && sub == SF_FORMAT_VORBIS) {
    d.format = AudioStream::Format::OGG_VORBIS;
  } else {
    error = "unsupported format (MP3, Ogg Vorbis and WAV are played)";
    return false;
  }
  if (info.samplerate <= 0 || info.channels <= 0) {
    error = "bad header";
    return false;
  }
  d.mix_rate = info.samplerate;
  d.file_channels = info.channels;
  d.frames = static_cast<int64_t>(info.frames);
  return true;
}

bool decode_sndfile(const AudioData& d, std::vector<int16_t>& out, std::string& error) {
  Snd s;
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  s.f = sf_open(d.file.c_str(), SFM_READ, &info);
  if (!s.f) {
    error = sf_strerror(nullptr);
    return false;
  }
  const int ch = info.channels;
  // sf_readf_short counts frames, not samples, so the buffer needs room for 4096 times the channel
  // count.
  std::vector<int16_t> buf(4096 * static_cast<size_t>(ch));
  out.clear();
  out.reserve(static_cast<size_t>(std::max<int64_t>(d.frames, 0)) * static_cast<size_t>(d.channels));
  for (;;) {
    sf_count_t got = sf_readf_short(s.f, buf.data(), 4096);
    if (got <= 0) break;
    // Keeps the first d.channels samples of each frame. In a six-channel file delivered as stereo,
    // frame 2 comes from buf[12] and buf[13].
    for (sf_count_t f = 0; f < got; ++f)
      for (int c = 0; c < d.channels; ++c) out.push_back(buf[static_cast<size_t>(f * ch + c)]);
  }
  // A read returns nothing both at the end of the file and on failure; only the error state tells
  // the two apart.
  if (sf_error(s.f) != SF_ERR_NO_ERROR) {
    error = sf_strerror(s.f);
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioData> audio_probe_file(const std::string& path, const std::string& file,
                                            std::string& error) {
  if (!fs::exists(file) || fs::is_dir(file)) {
    error = "no such file";
    return nullptr;
  }
  auto d = std::make_shared<AudioData>();
  d->path = path;
  d->file = file;
  bool ok = false;
  if (pick_decoder(file) == Decoder::MPG123) {
    ok = probe_mp3(*d, error);
  } else {
    bool is_mpeg = false;
    ok = probe_sndfile(*d, error, is_mpeg);
    if (!ok && is_mpeg) ok = probe_mp3(*d, error);
  }
  if (!ok) return nullptr;
  // Wider files are delivered as their first two channels, while file_channels keeps the real
  // count.
  d->channels = std::min(d->file_channels, 2);
  if (d->has_file_loop) {
    // Loop points come straight from the file and may lie outside it. With 1000 frames, 200 to
    // 5000 becomes 200 to 1000, while 1200 to 1500 collapses to 1000 to 1000 and the loop is
    // dropped.
    d->file_loop_begin = std::clamp<int64_t>(d->file_loop_begin, 0, d->frames);
    d->file_loop_end = std::clamp<int64_t>(d->file_loop_end, 0, d->frames);
    if (d->file_loop_end <= d->file_loop_begin) d->has_file_loop = false;
  }
  return d;
}

// Expects data filled by audio_probe_file: the format stored there picks the same library that
// read the header, even for MPEG audio under another extension.
bool audio_decode_file(const AudioData& d, std::vector<int16_t>& out, std::string& error) {
  bool ok = d.format == AudioStream::Format::MP3 ? decode_mp3(d, out, error)
                                                  : decode_sndfile(d, out, error);
  if (!ok) return false;
  // The header's length is the contract with the tracking: pad or trim to it.
  out.resize(static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels), 0);
  return true;
}

}  // namespace eng
