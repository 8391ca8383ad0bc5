/*
 * Builds audio as mono float buffers at SAMPLE_RATE and encodes them to MP3. The voice functions
 * return new buffers, the effects rewrite a buffer in place, and Sound::mix adds buffers into a
 * longer track that write_mp3 can save. Levels may pass 1.0 while mixing, so normalize belongs
 * after the last mix: write_mp3 clips whatever still lies outside -1 to 1. Noise comes from a
 * caller's seed, and the only mutable state shared between calls is the lock around encoder
 * set-up.
 */
#include "tools/assetgen/audio_synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/log.h"

namespace ag {
namespace {
constexpr double PI = 3.14159265358979323846;
}

void Sound::mix(const std::vector<float>& v, double t, double g) {
  if (s.empty()) return;
  long start = long(t * SAMPLE_RATE + 0.5);
  long n = long(s.size());
  for (size_t i = 0; i < v.size(); ++i) {
    long k = start + long(i);
    if (loop) {
      // The remainder keeps the sign of k, hence the correction below. With n = 100, k = 250 lands
      // on 50, and k = -3 stays -3 and then becomes 97.
      k %= n;
      if (k < 0) k += n;
    } else if (k < 0 || k >= n) {
      continue;
    }
    s[size_t(k)] += float(v[i] * g);
  }
}

void Sound::normalize(double peak) {
  float m = 0;
  for (float x : s) m = std::max(m, std::fabs(x));
  // Near-silent or empty buffers stay as they are, which avoids dividing by a peak of almost zero.
  if (m <= 1e-9f) return;
  float k = float(peak / m);
  for (float& x : s) x *= k;
}

void Sound::fade_edges(double in_sec, double out_sec) {
  size_t n = s.size();
  size_t a = std::min(n, size_t(in_sec * SAMPLE_RATE));
  size_t b = std::min(n, size_t(out_sec * SAMPLE_RATE));
  // The first and last samples become exactly 0. A zero-length fade skips its loop, so there is no
  // division by zero; where the fades overlap, both gains apply.
  for (size_t i = 0; i < a; ++i) s[i] *= float(double(i) / a);
  for (size_t i = 0; i < b; ++i) s[n - 1 - i] *= float(double(i) / b);
}

// Replaces the coefficients but keeps the sample history, so noise_sweep can retune a running
// filter every 32 samples without restarting it.
void Biquad::set(Type type, double freq, double q, double gain_db) {
  freq = std::clamp(freq, 10.0, SAMPLE_RATE * 0.45);
  double w = 2 * PI * freq / SAMPLE_RATE;
  double cs = std::cos(w), sn = std::sin(w);
  double alpha = sn / (2 * std::max(0.05, q));
  // Only PEAK uses A. The gain at the centre is A squared, hence 40 and not 20: 6 dB gives A of
  // about 1.41 and a gain of about 2.
  double A = std::pow(10.0, gain_db / 40.0);
  double a0 = 1;
  switch (type) {
    case LOWPASS:
      b0 = (1 - cs) / 2; b1 = 1 - cs; b2 = (1 - cs) / 2;
      a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
      break;
    case HIGHPASS:
      b0 = (1 + cs) / 2; b1 = -(1 + cs); b2 = (1 + cs) / 2;
      a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
      break;
    case BANDPASS:
      b0 = alpha; b1 = 0; b2 = -alpha;
      a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
      break;
    case PEAK:
      b0 = 1 + alpha * A; b1 = -2 * cs; b2 = 1 - alpha * A;
      a0 = 1 + alpha / A; a1 = -2 * cs; a2 = 1 - alpha / A;
      break;
  }
  // run() has no a0 term, so everything is scaled to make a0 equal 1.
  b0 /= a0; b1 /= a0; b2 /= a0; a1 /= a0; a2 /= a0;
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::vector<float> pluck(double dur, double hz, double decay, uint64_t seed, double brightness) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  // The ring holds one period in whole samples, so pitch is slightly quantised: 440 Hz needs 100.2
  // samples and gets 100.
  size_t period = std::max<size_t>(2, size_t(SAMPLE_RATE / hz));
  std::vector<float> ring(period);
  Noise nz(seed);
  for (float& x : ring) x = nz.next();
  double fb = std::pow(0.001, 1.0 / (decay * hz));  // reach -60 dB after `decay` seconds
  size_t idx = 0;
  float prev = 0;
  for (size_t i = 0; i < n; ++i) {
    float cur = ring[idx];
    float nxt = ring[(idx + 1) % period];
    // The two weights sum to 1, so fb alone sets the overall decay. Brightness 1 keeps only the
    // current sample and loses no extra treble; 0 averages both equally and dulls the tone
    // fastest.
    float avg = float((cur * (0.5 + brightness * 0.5) + nxt * (0.5 - brightness * 0.5)) * fb);
    ring[idx] = avg;
    out[i] = cur * 0.7f + prev * 0.3f;
    prev = cur;
    idx = (idx + 1) % period;
  }
  return out;
}

std::vector<float> bell(double dur, double hz, double decay, double brightness) {
  static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.43, 6.8};
  static const double amps[] = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n, 0.0f);
  for (int p = 0; p < 6; ++p) {
    double f = hz * ratios[p];
    // Partials near or above half the sample rate would alias. At hz = 4000 the limit of 19845 Hz
    // keeps 16280 and drops 21720 and 27200.
    if (f > SAMPLE_RATE * 0.45) continue;
    double a = amps[p] * (p == 0 ? 1.0 : brightness);
    double d = decay / (1.0 + p * 0.6);
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / SAMPLE_RATE;
      // The 2.5 ms ramp avoids a click at the start. Higher partials have a smaller d and die away
      // sooner.
      double env = std::exp(-t / d) * std::min(1.0, t * 400.0);
      out[i] += float(a * env * std::sin(2 * PI * f * t));
    }
  }
  return out;
}

std::vector<float> drum(double dur, double f0, double f1, double decay, double click, uint64_t seed) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  Noise nz(seed);
  double ph = 0;
  Biquad lp;
  lp.set(Biquad::LOWPASS, 3000, 0.7);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double f = f1 + (f0 - f1) * std::exp(-t * 30.0);
    // Phase is summed step by step because f changes; sin(2 * PI * f * t) with a moving f would
    // give the wrong pitch.
    ph += f / SAMPLE_RATE;
    double body = std::sin(2 * PI * ph) * std::exp(-t / decay);
    double ck = lp.run(nz.next()) * click * std::exp(-t * 120.0);
    out[i] = float(body + ck);
  }
  return out;
}

std::vector<float> cry(double dur, double f0, double f1, double form1, double form2, double vibrato, uint64_t seed,
                       double breath) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  Noise nz(seed);
  Biquad b1, b2, b3;
  b1.set(Biquad::BANDPASS, form1, 5.0);
  b2.set(Biquad::BANDPASS, form2, 6.0);
  b3.set(Biquad::LOWPASS, form2 * 2.5, 0.7);
  double ph = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double k = t / dur;
    // The glide is even in pitch, not in hertz: 200 to 800 passes 400 halfway. Both f0 and f1 must
    // be above zero.
    double f = f0 * std::pow(f1 / f0, k) * (1.0 + vibrato * std::sin(2 * PI * 5.5 * t));
    ph += f / SAMPLE_RATE;
    // Keeps the phase within 0 to 1, which holds the sawtooth between -1 and 1.
    ph -= double(long(ph));
    double saw = 2 * ph - 1;
    double src = saw + breath * nz.next();
    double v = b1.run(float(src)) * 1.0 + b2.run(float(src)) * 0.7;
    v = b3.run(float(v));
    // k stays below 1 because n is rounded down, so pow never sees a negative base.
    double env = std::min(1.0, t * 25.0) * std::pow(1.0 - k, 1.2);
    out[i] = float(v * env * 3.0);
  }
  return out;
}

void lowpass(std::vector<float>& v, double freq, double q) {
  Biquad b;
  b.set(Biquad::LOWPASS, freq, q);
  for (float& x : v) x = b.run(x);
}

void highpass(std::vector<float>& v, double freq, double q) {
  Biquad b;
  b.set(Biquad::HIGHPASS, freq, q);
  for (float& x : v) x = b.run(x);
}

void gain(std::vector<float>& v, double g) {
  for (float& x : v) x = float(x * g);
}

// The length of v does not change, so the tail is cut at its end; leave silence there if the decay
// should be heard.
void reverb(std::vector<float>& v, double mix, double size) {
  // Schroeder: four combs in parallel, two all-passes in series.
  static const int comb_len[4] = {1557, 1617, 1491, 1422};
  static const int ap_len[2] = {225, 556};
  size_t n = v.size();
  std::vector<float> wet(n, 0.0f);
  for (int c = 0; c < 4; ++c) {
    // size scales the delays and must leave at least one sample in each, since idx wraps with %
    // len.
    size_t len = size_t(comb_len[c] * size);
    std::vector<float> buf(len, 0.0f);
    size_t idx = 0;
    float lp = 0;
    for (size_t i = 0; i < n; ++i) {
      float y = buf[idx];
      // Smoothing the feedback makes high frequencies fade first, and the factor 0.8 below makes
      // each echo weaker than the last.
      lp = y * 0.7f + lp * 0.3f;
      buf[idx] = v[i] + lp * 0.8f;
      wet[i] += y * 0.25f;
      idx = (idx + 1) % len;
    }
  }
  for (int a = 0; a < 2; ++a) {
    size_t len = size_t(ap_len[a] * size);
    std::vector<float> buf(len, 0.0f);
    size_t idx = 0;
    for (size_t i = 0; i < n; ++i) {
      float b = buf[idx];
      float y = -wet[i] * 0.5f + b;
      buf[idx] = wet[i] + b * 0.5f;
      wet[i] = y;
      idx = (idx + 1) % len;
    }
  }
  for (size_t i = 0; i < n; ++i) v[i] = float(v[i] * (1.0 - mix) + wet[i] * mix);
}

bool write_mp3(const std::vector<float>& samples, const std::string& path, int kbps) {
  // LAME fills shared tables on its first initialisation; keep set-up one at a time.
  static std::mutex init_mutex;
  lame_global_flags* gf = nullptr;
  {
    // The lock covers set-up only; encoding then runs in parallel, each call with its own gf.
    std::lock_guard<std::mutex> lock(init_mutex);
    gf = lame_init();
    if (gf) {
      lame_set_in_samplerate(gf, SAMPLE_RATE);
      lame_set_out_samplerate(gf, SAMPLE_RATE);
      lame_set_num_channels(gf, 1);
      lame_set_mode(gf, MONO);
      lame_set_VBR(gf, vbr_off);
      lame_set_brate(gf, kbps);
      lame_set_quality(gf, 5);
      lame_set_bWriteVbrTag(gf, 1);
      if (lame_init_params(gf) < 0) {
        lame_close(gf);
        gf = nullptr;
      }
    }
  }
  if (!gf) {
    eng::log_warning("assetgen: cannot start the MP3 encoder for %s", path.c_str());
    return false;
  }
  std::vector<float> pcm(samples);
  for (float& x : pcm) x = std::clamp(x, -1.0f, 1.0f);
  std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200 + 16384);
  int total = 0;
  const int chunk = 8192;
  bool ok = true;
  for (size_t i = 0; i < pcm.size() && ok; i += chunk) {
    int m = int(std::min<size_t>(chunk, pcm.size() - i));
    // LAME's worst case is 1.25 bytes per sample plus 7200, so a full chunk needs 17440 free
    // bytes. A resize may move the storage, so the write pointer is taken afresh for each call.
    if (out.size() - size_t(total) < size_t(m) * 5 / 4 + 7200) out.resize(out.size() + size_t(m) * 2 + 7200);
    int r = lame_encode_buffer_ieee_float(gf, &pcm[i], &pcm[i], m, out.data() + total, int(out.size()) - total);
    if (r < 0) ok = false;
    else total += r;
  }
  if (ok) {
    if (out.size() - size_t(total) < 7200) out.resize(out.size() + 7200);
    // Writes out the samples the encoder still holds; without it the end of the sound would be
    // lost.
    int r = lame_encode_flush(gf, out.data() + total, int(out.size()) - total);
    if (r < 0) ok = false;
    else total += r;
  }
  if (ok) {
    // The first frame was reserved for the info tag (encoder delay and padding).
    unsigned char tag[4096];
    // Must follow the flush, when the totals are final, and come before lame_close frees gf.
    size_t tl = lame_get_lametag_frame(gf, tag, sizeof(tag));
    if (tl > 0 && tl <= size_t(total)) std::copy(tag, tag + tl, out.begin());
  }
  lame_close(gf);
  if (!ok) {
    eng::log_warning("assetgen: MP3 encoding failed for %s", path.c_str());
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    eng::log_warning("assetgen: cannot write %s", path.c_str());
    return false;
  }
  bool wrote = std::fwrite(out.data(), 1, size_t(total), f) == size_t(total);
  // fclose comes first so that the file is closed even after a short write; it can also report
  // errors from buffered data.
  wrote = (std::fclose(f) == 0) && wrote;
  if (!wrote) eng::log_warning("assetgen: cannot write %s", path.c_str());
  return wrote;
}

}  // namespace ag
