// Sound synthesis for the asset generator: oscillators, noise, envelopes, filters, a small
// reverb, loop-safe mixing, and MP3 output through LAME (mono, constant bit rate, with the
// encoder-delay tag so players can loop the beds without a gap).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

constexpr int SAMPLE_RATE = 44100;

struct Sound {
  std::vector<float> s;
  bool loop = false;  // mixing wraps around the end (seamless loops)
  explicit Sound(double seconds = 0.0, bool looped = false)
      : s(size_t(seconds * SAMPLE_RATE + 0.5), 0.0f), loop(looped) {}
  double seconds() const { return double(s.size()) / SAMPLE_RATE; }
  // Adds `v` scaled by `gain` starting at `t` seconds (wrapping when looped).
  void mix(const std::vector<float>& v, double t, double gain = 1.0);
  void normalize(double peak);
  void fade_edges(double in_sec, double out_sec);
};

// Deterministic white noise source.
class Noise {
 public:
  explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return float(double(s_ >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }

 private:
  uint64_t s_;
};

// RBJ biquad.
class Biquad {
 public:
  enum Type { LOWPASS, HIGHPASS, BANDPASS, PEAK };
  void set(Type type, double freq, double q, double gain_db = 0.0);
  float run(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
  }

 private:
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Note frequency from a MIDI number.
double midi_hz(double note);

// Voices: each returns a fresh buffer of `dur` seconds.
// Pitched tone with a per-sample frequency curve f(t) and amplitude envelope env(t).
enum class Wave { SINE, SAW, SQUARE, TRIANGLE };
template <class F, class E>
std::vector<float> tone(double dur, Wave w, F freq, E env, double phase0 = 0.0);
// Plucked string (Karplus-Strong).
std::vector<float> pluck(double dur, double hz, double decay, uint64_t seed, double brightness = 0.5);
// Inharmonic bell partials.
std::vector<float> bell(double dur, double hz, double decay, double brightness = 1.0);
// Filtered noise burst: band-pass sweeping from f0 to f1 with envelope env.
template <class E>
std::vector<float> noise_sweep(double dur, double f0, double f1, double q, E env, uint64_t seed);
// Drum: sine with a falling pitch plus a noise click.
std::vector<float> drum(double dur, double f0, double f1, double decay, double click, uint64_t seed);
// Voice-like cry: sawtooth through two formant filters.
std::vector<float> cry(double dur, double f0, double f1, double form1, double form2, double vibrato, uint64_t seed, double breath = 0.2);

// In-place effects.
void lowpass(std::vector<float>& v, double freq, double q = 0.707);
void highpass(std::vector<float>& v, double freq, double q = 0.707);
void reverb(std::vector<float>& v, double mix, double size = 1.0);
void gain(std::vector<float>& v, double g);

// Encodes mono samples (44.1 kHz) as an MP3 file. False (with a warning) on failure.
bool write_mp3(const std::vector<float>& samples, const std::string& path, int kbps = 96);

// ---- template implementations ----------------------------------------------------------

template <class F, class E>
std::vector<float> tone(double dur, Wave w, F freq, E env, double phase0) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  double ph = phase0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / SAMPLE_RATE;
    double f = freq(t);
    double dt = f / SAMPLE_RATE;
    double v = 0;
    switch (w) {
      case Wave::SINE: v = std::sin(ph * 6.283185307179586); break;
      case Wave::SAW: {
        v = 2.0 * ph - 1.0;
        // polyBLEP keeps the edge from aliasing.
        if (ph < dt) { double x = ph / dt; v -= x + x - x * x - 1.0; }
        else if (ph > 1.0 - dt) { double x = (ph - 1.0) / dt; v -= x * x + x + x + 1.0; }
        break;
      }
      case Wave::SQUARE: v = ph < 0.5 ? 0.8 : -0.8; break;
      case Wave::TRIANGLE: v = 4.0 * (ph < 0.5 ? ph : 1.0 - ph) - 1.0; break;
    }
    out[i] = float(v * env(t));
    ph += dt;
    ph -= double(long(ph));
  }
  return out;
}

template <class E>
std::vector<float> noise_sweep(double dur, double f0, double f1, double q, E env, uint64_t seed) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  Noise nz(seed);
  Biquad bq;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / SAMPLE_RATE;
    if (i % 32 == 0) {
      double k = dur > 0 ? t / dur : 0;
      bq.set(Biquad::BANDPASS, f0 * std::pow(f1 / f0, k), q);
    }
    out[i] = float(bq.run(nz.next()) * env(t));
  }
  return out;
}

}  // namespace ag
