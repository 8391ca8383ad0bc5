// Synthesised effects, stings and looping beds.
#include "tools/assetgen/sound_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_director.h"
#include "tools/assetgen/gfx.h"

namespace ag {
namespace {

// Builds a sound in code for a given asset path. make_sound_for hashes the path into a seed, then
// tests substrings of the path to pick a builder, and most builders test more substrings to pick a
// recipe. Recipes mix tones, noise sweeps, drums and bells into a Sound at chosen times, add
// reverb where wanted, and set the level near the end. Looping beds also go through steps that
// hide the join between their end and their start. The order of the tests matters, because the
// first matching substring wins.
constexpr double PI = 3.14159265358979323846;

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The envelope rises in a straight line over attack seconds while it decays; decay is the time for
// the exponential part to fall to about 37%. The attack floor avoids a division by zero. Values
// are captured by copy because the lambda outlives this call.
auto exp_env(double attack, double decay) {
  return [=](double t) { return std::min(1.0, t / std::max(1e-4, attack)) * std::exp(-t / decay); };
}

std::vector<float> whoosh(double dur, double f0, double f1, uint64_t seed, double q = 1.2) {
  return noise_sweep(dur, f0, f1, q, [dur](double t) { return std::sin(PI * std::min(1.0, t / dur)) * 0.9; }, seed);
}

// Two layers: noise through a lowpass that closes from 4300 Hz toward 300 Hz, and a sine that
// drops from low + 90 Hz toward low, 145 to 55 by default. The sum can pass 1, so callers must set
// the level afterwards.
std::vector<float> explosion(double dur, uint64_t seed, double low = 55) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n);
  Noise nz(seed);
  Biquad lp;
  double ph = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / SAMPLE_RATE;
    if (i % 64 == 0) lp.set(Biquad::LOWPASS, 300 + 4000 * std::exp(-t * 7), 0.8);
    double noise = lp.run(nz.next()) * std::exp(-t * 3.5) * std::min(1.0, t * 300);
    double f = low + 90 * std::exp(-t * 12);
    // Summing f step by step gives a smooth sweep; sin(2 * PI * f * t) with a changing f would
    // bend the pitch further than meant.
    ph += f / SAMPLE_RATE;
    double boom = std::sin(2 * PI * ph) * std::exp(-t * 4.5) * 0.9;
    out[i] = float(noise * 1.4 + boom);
  }
  return out;
}

// Gives each note three saws, one on pitch and one a detune fraction either side; the slow beating
// between them thickens the pad. Nothing divides by the number of notes, so bigger chords come out
// louder. attack and release are divisors and must be above zero.
std::vector<float> chord_pad(double dur, const std::vector<double>& notes, double cutoff, double attack, double release,
                             double detune = 0.006) {
  size_t n = size_t(dur * SAMPLE_RATE);
  std::vector<float> out(n, 0.0f);
  for (double m : notes) {
    for (int k = -1; k <= 1; ++k) {
      double hz = midi_hz(m) * (1.0 + detune * k);
      auto v = tone(dur, Wave::SAW, [hz](double) { return hz; },
                    [=](double t) { return std::min(1.0, t / attack) * std::min(1.0, std::max(0.0, (dur - t) / release)); },
                    0.13 * (k + 1));
      for (size_t i = 0; i < n; ++i) out[i] += v[i] * 0.12f;
    }
  }
  lowpass(out, cutoff, 0.8);
  return out;
}

// ---- effects ------------------------------------------------------------------------------

Sound ui_sound(const std::string& p, uint64_t seed) {
  if (has(p, "hover")) {
    // A soft wooden tick: a bright noise click over a quickly falling pair of partials.
    Sound s(0.07);
    s.mix(tone(0.07, Wave::SINE, [](double t) { return 1900.0 - 2500 * t; }, exp_env(0.001, 0.012)), 0);
    s.mix(tone(0.07, Wave::TRIANGLE, [](double t) { return 2900.0 - 3000 * t; }, exp_env(0.001, 0.007)), 0, 0.4);
    s.mix(noise_sweep(0.012, 5000, 5000, 2.5, exp_env(0.0003, 0.002), seed), 0, 0.35);
    s.normalize(0.32);
    return s;
  }
  if (has(p, "click")) {
    Sound s(0.09);
    s.mix(tone(0.09, Wave::TRIANGLE, [](double t) { return 1400.0 - 3000 * t; }, exp_env(0.001, 0.02)), 0);
    s.mix(noise_sweep(0.02, 3000, 3000, 2.0, exp_env(0.0005, 0.004), seed), 0, 0.5);
    s.normalize(0.6);
    return s;
  }
  if (has(p, "denied")) {
    Sound s(0.32);
    // Two 0.12 s buzzes start 0.14 s apart, leaving a 20 ms gap that makes them read as two.
    for (int i = 0; i < 2; ++i) {
      auto v = tone(0.12, Wave::SQUARE, [](double) { return 150.0; }, exp_env(0.003, 0.08));
      lowpass(v, 1400);
      s.mix(v, i * 0.14);
    }
    s.normalize(0.6);
    return s;
  }
  if (has(p, "confirm")) {
    Sound s(0.4);
    s.mix(tone(0.25, Wave::TRIANGLE, [](double) { return midi_hz(84); }, exp_env(0.003, 0.08)), 0);
    s.mix(tone(0.3, Wave::TRIANGLE, [](double) { return midi_hz(91); }, exp_env(0.003, 0.12)), 0.09);
    s.normalize(0.6);
    return s;
  }
  if (has(p, "reroll")) {
    Sound s(0.5);
    Rand r(seed);
    for (int i = 0; i < 7; ++i) {
      double t = i * 0.05 + r.range(0, 0.02);
      s.mix(noise_sweep(0.03, 2500 + r.range(0, 1500), 2000, 3.0, exp_env(0.001, 0.01), seed + uint64_t(i)), t, 0.8);
      s.mix(tone(0.04, Wave::SINE, [&](double) { return 900.0 + i * 60; }, exp_env(0.001, 0.012)), t, 0.3);
    }
    s.mix(whoosh(0.3, 500, 3000, seed + 50), 0.12, 0.4);
    s.normalize(0.7);
    return s;
  }
  if (has(p, "buy")) {
    Sound s(0.6);
    for (int i = 0; i < 3; ++i) s.mix(bell(0.45, 1800 + i * 250, 0.12, 0.6), i * 0.06, 0.5);
    s.normalize(0.7);
    return s;
  }
  if (has(p, "shop_heal")) {
    Sound s(0.8);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.mix(bell(0.6, midi_hz(notes[i]), 0.25, 0.4), i * 0.07, 0.4);
    s.mix(noise_sweep(0.6, 4000, 9000, 4.0, exp_env(0.05, 0.2), seed), 0.05, 0.15);
    reverb(s.s, 0.3);
    s.normalize(0.7);
    return s;
  }
  if (has(p, "undo")) {
    Sound s(0.3);
    // The power curve falls evenly in musical pitch, from 900 Hz to 900 * 0.45 = 405 Hz at 0.25 s.
    s.mix(tone(0.25, Wave::TRIANGLE, [](double t) { return 900.0 * std::pow(0.45, t / 0.25); }, exp_env(0.003, 0.09)), 0);
    s.normalize(0.6);
    return s;
  }
  if (has(p, "recruit")) {
    Sound s(1.1);
    const double notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) {
      double hz = midi_hz(notes[i]);
      auto v = tone(i == 3 ? 0.6 : 0.2, Wave::SAW, [hz](double) { return hz; }, exp_env(0.01, i == 3 ? 0.35 : 0.12));
      lowpass(v, 2500);
      s.mix(v, i * 0.11, 0.6);
    }
    reverb(s.s, 0.25);
    s.normalize(0.7);
    return s;
  }
  Sound s(0.08);
  s.mix(tone(0.08, Wave::SINE, [](double) { return 1000.0; }, exp_env(0.002, 0.02)), 0);
  s.normalize(0.5);
  return s;
}

// Named creatures are tested before the boss flag and the eras, so a boss path that also contains
// "ogre" gets the ogre sound. Offsets such as seed + 1 give the layers of one sound different
// noise.
Sound death_sound(const std::string& p, uint64_t seed) {
  bool boss = has(p, "/boss");
  if (has(p, "exploder")) {
    Sound s(1.0);
    s.mix(explosion(0.9, seed, 70), 0);
    s.mix(noise_sweep(0.3, 600, 200, 1.5, exp_env(0.005, 0.1), seed + 3), 0.02, 0.7);
    s.normalize(0.9);
    return s;
  }
  if (has(p, "dino")) {
    Sound s(1.0);
    s.mix(cry(0.9, 160, 70, 500, 1100, 0.04, seed, 0.7), 0);
    s.mix(drum(0.5, 90, 40, 0.25, 0.4, seed + 1), 0.55, 0.6);
    s.normalize(0.9);
    return s;
  }
  if (has(p, "ogre") || has(p, "brute")) {
    Sound s(1.1);
    s.mix(cry(1.0, 110, 60, 400, 850, 0.03, seed, 0.5), 0);
    s.mix(drum(0.5, 80, 35, 0.3, 0.3, seed + 1), 0.6, 0.7);
    s.normalize(0.9);
    return s;
  }
  if (has(p, "dark_spirit") || has(p, "ghost_archer")) {
    bool high = has(p, "ghost");
    Sound s(1.4);
    // Pitch slides down to 45%, from 900 to 405 Hz or from 620 to 279, with a 2% wobble six times
    // a second. In the level curve, max keeps the base of pow from going below zero, where a 1.5
    // power gives NaN.
    auto v = tone(1.2, Wave::SINE, [high](double t) { return (high ? 900.0 : 620.0) * std::pow(0.45, t / 1.2) * (1 + 0.02 * std::sin(2 * PI * 6 * t)); },
                  [](double t) { return std::min(1.0, t * 8) * std::pow(std::max(0.0, 1 - t / 1.2), 1.5); });
    s.mix(v, 0);
    s.mix(noise_sweep(1.2, 2000, 600, 3.0, [](double t) { return 0.4 * std::max(0.0, 1 - t / 1.2); }, seed), 0, 0.5);
    reverb(s.s, 0.45, 1.3);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "revenant")) {
    Sound s(1.2);
    s.mix(cry(1.0, 130, 80, 350, 900, 0.05, seed, 0.3), 0);
    for (int i = 0; i < 3; ++i) s.mix(bell(0.4, 700 + i * 330, 0.08, 1.0), 0.45 + i * 0.07, 0.3);
    reverb(s.s, 0.3);
    s.normalize(0.85);
    return s;
  }
  if (boss) {
    Sound s(2.2);
    double base = has(p, "prehistoric") ? 90 : (has(p, "medieval") ? 75 : (has(p, "riot") ? 110 : 65));
    s.mix(cry(1.6, base * 1.6, base * 0.7, 450, 1000, 0.05, seed, 0.6), 0);
    s.mix(explosion(1.6, seed + 5, 40), 0.35, 0.7);
    if (has(p, "riot")) s.mix(noise_sweep(0.6, 1200, 400, 2.0, exp_env(0.01, 0.2), seed + 9), 0.3, 0.5);
    reverb(s.s, 0.35, 1.4);
    s.normalize(0.95);
    return s;
  }
  // Generic era deaths.
  Sound s(0.9);
  // Reached only when no creature and no boss matched; the era then picks the cry and the noises
  // laid over it.
  if (has(p, "prehistoric")) {
    s.mix(cry(0.45, 170, 95, 700, 1200, 0.02, seed, 0.25), 0);
    s.mix(drum(0.35, 110, 45, 0.15, 0.5, seed + 1), 0.35, 0.7);
  } else if (has(p, "medieval")) {
    s.mix(cry(0.45, 150, 90, 600, 1100, 0.02, seed, 0.2), 0);
    for (int i = 0; i < 4; ++i) s.mix(noise_sweep(0.08, 4000, 3000, 6.0, exp_env(0.001, 0.03), seed + uint64_t(i)), 0.3 + i * 0.05, 0.6);
    for (int i = 0; i < 2; ++i) s.mix(bell(0.3, 1900 + i * 500, 0.05, 1.0), 0.32 + i * 0.06, 0.25);
  } else if (has(p, "undead")) {
    s.mix(cry(0.7, 190, 110, 350, 800, 0.06, seed, 0.35), 0);
    Rand r(seed);
    for (int i = 0; i < 6; ++i) s.mix(noise_sweep(0.02, 2500, 2500, 4.0, exp_env(0.0005, 0.006), seed + uint64_t(i)), 0.4 + r.range(0, 0.3), 0.7);
  } else {
    s.mix(cry(0.35, 160, 110, 650, 1250, 0.01, seed, 0.2), 0);
    s.mix(drum(0.3, 100, 50, 0.12, 0.6, seed + 1), 0.28, 0.8);
    s.mix(noise_sweep(0.15, 3000, 1500, 2.0, exp_env(0.002, 0.05), seed + 2), 0.3, 0.3);
  }
  s.normalize(0.85);
  return s;
}

// One drum hit and a chord are common to the intros; the path picks the chord's notes and an extra
// layer on top. The chord tests and the layer tests below name the same eras, so a new era needs a
// branch in both.
Sound boss_intro(const std::string& p, uint64_t seed) {
  Sound s(3.0);
  std::vector<double> chord;
  if (has(p, "prehistoric")) chord = {45, 52, 57};
  else if (has(p, "medieval")) chord = {38, 45, 50, 53};
  else if (has(p, "undead")) chord = {36, 37, 43, 48};
  else if (has(p, "modern")) chord = {40, 47, 52, 55};
  else chord = {41, 48, 54, 59};
  s.mix(drum(1.4, 70, 32, 0.6, 0.8, seed), 0, 1.0);
  s.mix(chord_pad(2.6, chord, 1400, 0.15, 1.2), 0.02, 1.6);
  if (has(p, "prehistoric")) {
    for (int i = 0; i < 4; ++i) s.mix(drum(0.5, 140, 60, 0.15, 0.6, seed + uint64_t(i)), 0.5 + i * 0.22, 0.6);
  } else if (has(p, "medieval")) {
    auto horn = tone(1.6, Wave::SAW, [](double t) { return midi_hz(50) * (1 + 0.004 * std::sin(2 * PI * 5 * t)); },
                     [](double t) { return std::min(1.0, t * 3) * std::max(0.0, 1 - t / 1.6); });
    lowpass(horn, 1800);
    s.mix(horn, 0.4, 0.5);
  } else if (has(p, "undead")) {
    s.mix(bell(2.5, midi_hz(48), 1.0, 1.0), 0.1, 0.6);
    s.mix(bell(2.0, midi_hz(49), 0.8, 0.8), 0.9, 0.4);
  } else if (has(p, "modern")) {
    // A siren: the pitch swings between 400 and 900 Hz 1.3 times a second.
    s.mix(tone(1.8, Wave::SQUARE, [](double t) { return 650 + 250 * std::sin(2 * PI * 1.3 * t); },
               [](double t) { return 0.25 * std::min(1.0, t * 4) * std::max(0.0, 1 - t / 1.8); }),
          0.4, 0.5);
  } else {
    s.mix(noise_sweep(1.5, 200, 6000, 2.0, [](double t) { return t / 1.5; }, seed + 4), 0, 0.4);
    for (int i = 0; i < 5; ++i) s.mix(bell(1.2, midi_hz(79 + i * 2), 0.4, 0.5), 0.5 + i * 0.12, 0.25);
  }
  reverb(s.s, 0.3, 1.5);
  // Fading after the reverb lets the tail reach zero at the end instead of being cut off.
  s.fade_edges(0.002, 0.3);
  s.normalize(0.95);
  return s;
}

Sound effect(const std::string& p, uint64_t seed) {
  if (has(p, "attack/default")) {
    Sound s(0.22);
    s.mix(whoosh(0.18, 500, 2600, seed), 0);
    s.mix(drum(0.1, 160, 70, 0.04, 0.5, seed + 1), 0.12, 0.5);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "arrow")) {
    Sound s(0.35);
    auto tw = pluck(0.3, 210, 0.15, seed, 0.8);
    s.mix(tw, 0, 0.8);
    s.mix(whoosh(0.22, 1500, 4000, seed + 2, 2.0), 0.03, 0.6);
    s.normalize(0.75);
    return s;
  }
  if (has(p, "fireball")) {
    Sound s(0.6);
    s.mix(noise_sweep(0.5, 300, 1800, 0.7, [](double t) { return std::min(1.0, t * 12) * std::exp(-t * 4); }, seed), 0);
    Rand r(seed);
    for (int i = 0; i < 8; ++i) s.mix(noise_sweep(0.01, 5000, 5000, 3.0, exp_env(0.0005, 0.003), seed + uint64_t(i)), r.range(0.05, 0.45), 0.5);
    s.normalize(0.85);
    return s;
  }
  if (has(p, "death_spell")) {
    Sound s(0.7);
    auto v = tone(0.6, Wave::SAW, [](double t) { return 500 * std::pow(0.3, t / 0.6); }, exp_env(0.01, 0.25));
    // A 37 Hz sine used as a volume control, not heard as a note: 0.5 + 0.5 * m moves between 0
    // and 1 and chops the saw into a growl. Both tones are 0.6 s long, which keeps m[i] in range.
    auto m = tone(0.6, Wave::SINE, [](double) { return 37.0; }, [](double) { return 1.0; });
    for (size_t i = 0; i < v.size(); ++i) v[i] *= 0.5f + 0.5f * m[i];
    lowpass(v, 2200);
    s.mix(v, 0);
    reverb(s.s, 0.35);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "acid")) {
    Sound s(0.45);
    Rand r(seed);
    for (int i = 0; i < 6; ++i) {
      double f = r.range(300, 900);
      s.mix(tone(0.06, Wave::SINE, [f](double t) { return f * (1 + 4 * t); }, exp_env(0.002, 0.02)), 0.03 + i * 0.05, 0.5);
    }
    s.mix(noise_sweep(0.2, 1200, 400, 1.5, exp_env(0.002, 0.06), seed + 7), 0.2, 0.8);
    s.normalize(0.75);
    return s;
  }
  if (has(p, "grenade")) {
    Sound s(0.4);
    s.mix(drum(0.25, 220, 70, 0.08, 0.7, seed), 0);
    s.mix(bell(0.3, 2600, 0.06, 0.8), 0.05, 0.2);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "fire_aoe")) {
    Sound s(1.0);
    s.mix(explosion(0.95, seed), 0);
    s.normalize(0.9);
    return s;
  }
  if (has(p, "explode")) {
    Sound s(1.3);
    s.mix(explosion(1.2, seed, 45), 0);
    reverb(s.s, 0.2);
    s.normalize(0.95);
    return s;
  }
  if (has(p, "summon")) {
    Sound s(1.1);
    s.mix(noise_sweep(1.0, 300, 5000, 3.0, [](double t) { return std::sin(PI * t / 1.0) * 0.8; }, seed), 0, 0.6);
    const double notes[] = {60, 67, 72, 76, 79, 84};
    for (int i = 0; i < 6; ++i) s.mix(bell(0.5, midi_hz(notes[i]), 0.2, 0.4), 0.1 + i * 0.09, 0.35);
    reverb(s.s, 0.35);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "shield")) {
    Sound s(0.9);
    s.mix(bell(0.8, 520, 0.35, 1.0), 0, 0.7);
    s.mix(whoosh(0.3, 400, 2500, seed), 0, 0.5);
    reverb(s.s, 0.25);
    s.normalize(0.8);
    return s;
  }
  if (has(p, "panic")) {
    Sound s(0.9);
    s.mix(drum(0.8, 90, 30, 0.35, 0.3, seed), 0);
    s.mix(noise_sweep(0.7, 200, 2500, 0.8, [](double t) { return std::min(1.0, t * 8) * std::exp(-t * 4); }, seed + 1), 0, 0.7);
    s.normalize(0.9);
    return s;
  }
  if (has(p, "heal")) {
    // The aura version drops the chord an octave, rings longer and starts its notes 20 ms apart,
    // so it lands as one chord; the plain heal spaces them 60 ms apart and is heard as a run.
    bool aura = has(p, "heal_aura");
    Sound s(aura ? 1.0 : 0.6);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.mix(bell(aura ? 0.8 : 0.45, midi_hz(notes[i] - (aura ? 12 : 0)), aura ? 0.35 : 0.18, 0.3), aura ? i * 0.02 : i * 0.06, 0.45);
    s.mix(noise_sweep(0.4, 5000, 9000, 4.0, exp_env(0.05, 0.15), seed), 0.03, 0.12);
    reverb(s.s, 0.3);
    s.normalize(0.65);
    return s;
  }
  Sound s(0.3);
  s.mix(whoosh(0.25, 600, 2000, seed), 0);
  s.normalize(0.7);
  return s;
}

// ---- music and ambience --------------------------------------------------------------------

// Loop of `bars` bars at `bpm`, four beats a bar.
double loop_len(double bpm, int bars) { return bars * 4 * 60.0 / bpm; }

void add_wind(Sound& s, double level, double f_lo, double f_hi, uint64_t seed) {
  // Rendered longer than the loop and folded over, so the loop point has no seam.
  double L = s.seconds();
  double X = 2.0;
  auto v = noise_sweep(L + X, f_lo, f_hi, 1.2, [](double) { return 1.0; }, seed);
  // Slow swells.
  for (size_t i = 0; i < v.size(); ++i) {
    double t = double(i) / SAMPLE_RATE;
    // The swell uses three and two whole cycles per loop, so it has the same value at the end as
    // at the start. It stays between 0.1 and 1, so the wind never drops out fully.
    double sw = 0.55 + 0.45 * std::sin(2 * PI * t / L * 3 + 1.3) * std::sin(2 * PI * t / L * 2);
    v[i] *= float(sw);
  }
  size_t n = s.s.size(), x = size_t(X * SAMPLE_RATE);
  for (size_t i = 0; i < n; ++i) {
    // The part rendered past the end fades into the start, so the end runs on into the start.
    double k = i < x ? double(i) / double(x) : 1.0;
    // At i = 0 this takes v[n] alone, the sample that follows v[n - 1], the last one in the loop;
    // two seconds later it is v[i] alone.
    float val = i < x ? float(v[i] * k + v[n + i] * (1.0 - k)) : v[i];
    s.s[i] += float(val * level);
  }
}

// Effects with memory run twice round a loop so their state has settled at the seam.
template <class F>
void around_loop(std::vector<float>& v, F effect) {
  // effect must leave the length of w alone, because the second round is copied back over v and
  // has to fit it exactly. That second round starts with the filter or reverb still carrying the
  // end of the first.
  std::vector<float> w(v);
  w.insert(w.end(), v.begin(), v.end());
  effect(w);
  std::copy(w.begin() + long(v.size()), w.end(), v.begin());
}

// Level (dB of full scale) of samples [from, from + n) of a loop, wrapping round its end.
double window_db(const std::vector<double>& energy_prefix, size_t from, size_t n) {
  // Entry i of the prefix array holds the energy of the first i samples, so one subtraction gives
  // a window's total. from must be below len and n no more than len. With len 10, from 8 and n 4,
  // the sum is [10] - [8] + [2].
  const size_t len = energy_prefix.size() - 1;
  double e = 0;
  if (from + n <= len) {
    e = energy_prefix[from + n] - energy_prefix[from];
  } else {
    e = energy_prefix[len] - energy_prefix[from] + energy_prefix[from + n - len];
  }
  // The floor turns silence into -120 dB rather than the log of zero.
  return 10.0 * std::log10(std::max(1e-12, e / double(n)));
}

// A loop is heard from its first sample again right after its last, so the bed is turned round
// (it wraps already) to start where the level holds steady: the 50 ms before the cut and the
// 50 ms after it as loud as each other, no note starting, the waveform running straight on.
void start_where_it_holds(Sound& s) {
  const size_t n = s.s.size();
  const size_t win = SAMPLE_RATE / 20, stride = SAMPLE_RATE / 1000;
  // The widest windows cover four win on each side of the cut; a loop under 0.4 s can't hold both
  // without overlap and stays as it is.
  if (n < 8 * win) return;
  // Running sums of the energy and of the sample-to-sample steps, so every candidate is cheap.
  std::vector<double> energy(n + 1, 0.0), steps(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) {
    energy[i + 1] = energy[i] + double(s.s[i]) * s.s[i];
    // The step into sample 0 is measured from the last sample, since the loop joins there.
    steps[i + 1] = steps[i] + std::fabs(s.s[i] - s.s[(i + n - 1) % n]);
  }
  auto mean_step = [&](size_t from, size_t len) {
    const double sum = from + len <= n ? steps[from + len] - steps[from] : steps[n] - steps[from] + steps[from + len - n];
    return std::max(1e-9, sum / double(len));
  };
  size_t best = 0;
  double best_cost = 1e18;
  for (size_t k = 0; k < n; k += stride) {
    // n is added before subtracting because size_t can't go negative: for k = 0 the window begins
    // at n - win and ends at the loop's end.
    const double before = window_db(energy, (k + n - win) % n, win), after = window_db(energy, k, win);
    // Also wider: a steady stretch, not the trough between two hits.
    const double wide_before = window_db(energy, (k + n - 4 * win) % n, 4 * win);
    const double wide_after = window_db(energy, k, 4 * win);
    const double jump = std::fabs(s.s[k] - s.s[(k + n - 1) % n]) / mean_step((k + n - win) % n, 2 * win);
    // Costs are in dB: a 2 dB mismatch across the cut costs 2, the same mismatch in the wide
    // windows 1, and a jump three times the local average step 0.9.
    const double cost = std::fabs(before - after) + 0.5 * std::fabs(wide_before - wide_after) + 0.3 * jump;
    // Strictly lower, so the earliest of equal candidates wins and a bed of pure silence isn't
    // turned.
    if (cost < best_cost) {
      best_cost = cost;
      best = k;
    }
  }
  // Only the order changes: the old end now runs into the old start inside the bed, which is why
  // that join must already be smooth.
  std::rotate(s.s.begin(), s.s.begin() + long(best), s.s.end());
}

// Sets a bed's loudness (RMS, dB of full scale), never letting a peak pass `peak`.
void set_loudness(Sound& s, double rms_db, double peak = 0.95) {
  double e = 0;
  float m = 0;
  for (float x : s.s) {
    e += double(x) * x;
    m = std::max(m, std::fabs(x));
  }
  // Silence returns here, before rms or m could be a zero divisor.
  if (s.s.empty() || e <= 0) return;
  const double rms = std::sqrt(e / double(s.s.size()));
  double k = std::pow(10.0, rms_db / 20.0) / rms;
  // The peak limit beats the loudness target. With rms 0.05, peak sample 0.6 and a target of -17.5
  // dB (0.133), k would be 2.67 but is held at 0.95 / 0.6 = 1.58, so the bed ends up quieter than
  // asked.
  k = std::min(k, peak / m);
  for (float& x : s.s) x = float(x * k);
}

// Every ambience bed, once the game has added its theme's trim, plays this loud.
constexpr double AMBIENT_BED_RMS_DB = -17.5;

// A finished bed: seamless at its loop point and as loud as the others at its theme's trim.
Sound finish_ambient(Sound s, const char* theme) {
  start_where_it_holds(s);
  // Subtracting the trim cancels it in advance: for a trim of -3 dB the bed is written at -14.5
  // and plays at -17.5. The trim is fixed into the samples, so a change to it in AudioDirector
  // needs the beds generated again.
  set_loudness(s, AMBIENT_BED_RMS_DB - AudioDirector::ambient_db_trim_for(theme));
  return s;
}

void add_drone(Sound& s, const std::vector<double>& notes, double level, double cutoff, uint64_t seed) {
  double L = s.seconds();
  for (size_t k = 0; k < notes.size(); ++k) {
    // Whole numbers of cycles per loop keep the drone seamless.
    double hz = std::round(midi_hz(notes[k]) * L) / L;
    // The swell is rounded the same way: in a loop of 22.86 s, 0.15 Hz would be 3.43 cycles and
    // becomes 3. Each note's swell is shifted by k * 1.7 so that they don't rise together.
    double lfo_hz = std::round(0.15 * L) / L;
    auto v = tone(L, Wave::SAW, [hz](double) { return hz; },
                  [=](double t) { return 0.7 + 0.3 * std::sin(2 * PI * lfo_hz * t + k * 1.7 + double(seed % 7)); });
    around_loop(v, [cutoff](std::vector<float>& w) { lowpass(w, cutoff, 0.7); });
    s.mix(v, 0, level / notes.size());
  }
}

// Each era places its layers, mostly at times counted in beats, then ends in finish_ambient with
// the theme name whose trim applies. Loop length comes from tempo and bars, so 84 bpm and 8 bars
// give 32 * 60 / 84, about 22.86 s. A new tempo moves the beat-timed notes along with it, but a
// new bar count also needs the hand-written loop counts changed.
Sound ambient(const std::string& p, uint64_t seed) {
  if (has(p, "prehistoric")) {
    double bpm = 84;
    Sound s(loop_len(bpm, 8), true);
    double beat = 60.0 / bpm;
    add_drone(s, {33, 40, 45}, 0.5, 500, seed);
    add_wind(s, 0.18, 300, 900, seed + 1);
    for (int b = 0; b < 32; ++b) {
      double t = b * beat;
      s.mix(drum(0.6, 95, 48, 0.22, 0.3, seed + uint64_t(b)), t, b % 4 == 0 ? 0.75 : 0.4);
      if (b % 4 == 2) s.mix(drum(0.3, 180, 120, 0.08, 0.6, seed + 100 + uint64_t(b)), t + beat * 0.5, 0.3);
    }
    const double flute[] = {69, 72, 74, 76, 79, 76, 74, 72};
    for (int i = 0; i < 8; ++i) {
      double hz = midi_hz(flute[i]);
      auto v = tone(beat * 1.8, Wave::SINE, [hz](double t) { return hz * (1 + 0.006 * std::sin(2 * PI * 5 * t)); },
                    [=](double t) { return std::min(1.0, t * 6) * std::max(0.0, 1 - t / (beat * 1.8)); });
      // One flute note a bar, starting on the second beat and gone 1.8 beats later.
      s.mix(v, (i * 4 + 1) * beat, 0.12);
    }
    return finish_ambient(s, "prehistoric");
  }
  if (has(p, "medieval")) {
    double bpm = 76;
    Sound s(loop_len(bpm, 8), true);
    double beat = 60.0 / bpm;
    add_drone(s, {38, 45, 50}, 0.45, 700, seed);
    add_wind(s, 0.08, 400, 1200, seed + 1);
    const double prog[4][4] = {{62, 65, 69, 74}, {60, 64, 67, 72}, {58, 62, 65, 70}, {60, 64, 67, 72}};
    for (int bar = 0; bar < 8; ++bar)
      for (int i = 0; i < 8; ++i) {
        const double* ch = prog[bar % 4];
        // The index runs 0, 3, 2, 1 and even steps drop an octave, so the first chord is played
        // 50, 74, 57, 65 and then again.
        double note = ch[(i * 3) % 4] - (i % 2 ? 0 : 12);
        s.mix(pluck(1.2, midi_hz(note), 0.9, seed + uint64_t(bar * 8 + i), 0.3), (bar * 4 + i * 0.5) * beat, 0.22);
      }
    // Reverb goes on the finished mix, twice round, so the tail of the last notes is heard under
    // the first ones.
    around_loop(s.s, [](std::vector<float>& w) { reverb(w, 0.25, 1.2); });
    return finish_ambient(s, "medieval");
  }
  if (has(p, "undead")) {
    double bpm = 60;
    Sound s(loop_len(bpm, 6), true);
    add_drone(s, {36, 37, 43}, 0.5, 400, seed);
    add_wind(s, 0.3, 250, 1400, seed + 1);
    double L = s.seconds();
    for (int i = 0; i < 4; ++i) s.mix(bell(5.0, midi_hz(48 + (i % 2)), 1.8, 0.7), i * L / 4 + 0.5, 0.25);
    for (int i = 0; i < 3; ++i) {
      double f0 = midi_hz(79 + i * 3);
      // Three falling wails start at 2, 10 and 18 s of the 24 s loop, each sinking to 70% of its
      // pitch.
      s.mix(tone(3.0, Wave::SINE, [f0](double t) { return f0 * std::pow(0.7, t / 3.0); },
                 [](double t) { return std::sin(PI * t / 3.0) * 0.5; }),
            i * L / 3 + 2.0, 0.12);
    }
    around_loop(s.s, [](std::vector<float>& w) { reverb(w, 0.35, 1.5); });
    return finish_ambient(s, "undead");
  }
  if (has(p, "modern")) {
    double bpm = 100;
    Sound s(loop_len(bpm, 8), true);
    double beat = 60.0 / bpm;
    const double roots[4] = {45, 41, 48, 43};
    const double pads[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar) {
      double t0 = bar * 4 * beat;
      for (int e = 0; e < 8; ++e) {
        double hz = midi_hz(roots[bar % 4]);
        auto v = tone(beat * 0.45, Wave::SAW, [hz](double) { return hz; }, exp_env(0.005, 0.12));
        lowpass(v, 700);
        s.mix(v, t0 + e * beat * 0.5, 0.35);
        s.mix(noise_sweep(0.04, 8000, 8000, 2.0, exp_env(0.001, 0.012), seed + uint64_t(bar * 8 + e)), t0 + e * beat * 0.5 + beat * 0.25, 0.12);
      }
      std::vector<double> ch(pads[bar % 4], pads[bar % 4] + 3);
      // Lasts one bar and fades to nothing at its end, so it doesn't spill into the next chord.
      s.mix(chord_pad(4 * beat, ch, 1500, 0.4, 0.6), t0, 0.5);
      s.mix(drum(0.4, 110, 45, 0.15, 0.4, seed + 500 + uint64_t(bar)), t0, 0.5);
      s.mix(drum(0.4, 110, 45, 0.15, 0.4, seed + 600 + uint64_t(bar)), t0 + 2 * beat, 0.4);
    }
    return finish_ambient(s, "modern");
  }
  // The final era: shimmering pads over a deep pulse.
  double bpm = 64;
  Sound s(loop_len(bpm, 6), true);
  double beat = 60.0 / bpm;
  add_drone(s, {29, 36}, 0.45, 300, seed);
  const double chords[3][4] = {{53, 57, 60, 66}, {55, 59, 62, 68}, {51, 55, 58, 64}};
  for (int i = 0; i < 3; ++i) {
    std::vector<double> ch(chords[i], chords[i] + 4);
    // Each chord is 1.5 s longer than its 8 beats, so its fade overlaps the rise of the next one.
    s.mix(chord_pad(8 * beat + 1.5, ch, 1800, 1.5, 2.0, 0.01), i * 8 * beat, 0.45);
  }
  Rand r(seed);
  for (int i = 0; i < 18; ++i) s.mix(bell(1.8, midi_hz(84 + 2 * r.irange(0, 6)), 0.5, 0.4), r.range(0, s.seconds()), 0.08);
  around_loop(s.s, [](std::vector<float>& w) { reverb(w, 0.4, 1.6); });
  return finish_ambient(s, "ondrith");
}

// An eight bar loop over four chords played twice; the melody joins only for the second pass, when
// its 16 notes fill the last four bars one per beat.
Sound menu_music(uint64_t seed) {
  double bpm = 88;
  Sound s(loop_len(bpm, 8), true);
  double beat = 60.0 / bpm;
  const double roots[4] = {38, 34, 41, 36};
  const double chords[4][3] = {{62, 65, 69}, {58, 62, 65}, {60, 65, 69}, {60, 64, 67}};
  const double melody[16] = {74, 72, 69, 72, 74, 77, 76, 72, 69, 70, 72, 74, 72, 69, 67, 69};
  for (int bar = 0; bar < 8; ++bar) {
    double t0 = bar * 4 * beat;
    std::vector<double> ch(chords[bar % 4], chords[bar % 4] + 3);
    s.mix(chord_pad(4 * beat + 0.6, ch, 1600, 0.3, 0.8), t0, 0.55);
    double hz = midi_hz(roots[bar % 4]);
    auto bass = tone(4 * beat, Wave::TRIANGLE, [hz](double) { return hz; }, [=](double t) { return std::min(1.0, t * 20) * std::max(0.0, 1 - t / (4 * beat)); });
    s.mix(bass, t0, 0.45);
    for (int e = 0; e < 8; ++e) {
      // The second half of the bar goes up an octave: 62, 65, 69, 62, then 77, 81, 74, 77 for the
      // first chord.
      double note = chords[bar % 4][e % 3] + (e >= 4 ? 12 : 0);
      s.mix(pluck(0.9, midi_hz(note), 0.6, seed + uint64_t(bar * 8 + e), 0.4), t0 + e * beat * 0.5, 0.16);
    }
    s.mix(drum(0.5, 80, 40, 0.2, 0.2, seed + 900 + uint64_t(bar)), t0, 0.45);
    s.mix(drum(0.5, 80, 40, 0.2, 0.2, seed + 950 + uint64_t(bar)), t0 + 2.5 * beat, 0.3);
    if (bar >= 4) {
      for (int m = 0; m < 4; ++m) {
        double mh = midi_hz(melody[((bar - 4) * 4 + m) % 16]);
        s.mix(bell(beat * 1.2, mh, 0.45, 0.3), t0 + m * beat, 0.18);
      }
    }
  }
  around_loop(s.s, [](std::vector<float>& w) { reverb(w, 0.25, 1.3); });
  start_where_it_holds(s);
  s.normalize(0.75);
  return s;
}

// The trailer's score, cut to its timeline: a low hit under the title, a pulse that builds while
// the squad is set up, full drums through the three fights, a hit as the picture goes dark and
// a slow close under the title card. Not a loop: it plays once from the start. The file leads
// with the trailer's 0.3 s of black and trails a little silence, so a video's soundtrack, which
// runs from the first frame, lines up with the picture and never wraps round.
Sound trailer_music(uint64_t seed) {
  // Times here are seconds of the score alone; LEAD is added only when the finished score is
  // copied at the end.
  constexpr double LENGTH = 62.0, LEAD = 0.3, TAIL = 0.6;
  constexpr double BUILD_FROM = 3.5, FIGHT_FROM = 18.3, DARK_AT = 46.0, CLOSE_FROM = 48.0;
  const double bpm = 100, beat = 60.0 / bpm, bar = 4 * beat;
  Sound s(LENGTH, false);
  // D minor, i - VI - III - VII.
  const double roots[4] = {38, 34, 41, 36};
  const double chords[4][3] = {{62, 65, 69}, {58, 62, 65}, {60, 65, 69}, {60, 64, 67}};
  const double melody[8] = {74, 77, 76, 72, 74, 69, 72, 70};
  s.mix(explosion(3.0, seed + 1, 40), 0.0, 0.7);
  s.mix(chord_pad(3.6, {50, 57, 62}, 900, 0.8, 1.2), 0.0, 0.6);
  int n = 0;
  // Bars start at 3.5 + 2.4n, which gives 18 of them, the last at 44.3 s. The 0.01 absorbs
  // rounding built up by repeated adding, so a start meant to equal the limit isn't misjudged.
  for (double t0 = BUILD_FROM; t0 < DARK_AT - 0.01; t0 += bar, ++n) {
    const int k = n % 4;
    // Decided by where a bar starts and kept for the whole bar: the one at 17.9 s still belongs to
    // the build, and the one at 20.3 s is the first with the full drums.
    const bool fight = t0 >= FIGHT_FROM - 0.01;
    // Cuts the last bar to 1.7 s so that no new note starts after the hit at DARK_AT; the loops
    // below test len for the same reason.
    const double len = std::min(bar, DARK_AT - t0);
    std::vector<double> ch(chords[k], chords[k] + 3);
    s.mix(chord_pad(len + 0.4, ch, fight ? 2400 : 1400, 0.2, 0.5), t0, fight ? 0.5 : 0.4);
    const double hz = midi_hz(roots[k]);
    s.mix(tone(len, Wave::SAW, [hz](double) { return hz; },
               [len](double t) { return std::min(1.0, t * 30) * std::max(0.0, 1 - t / len) * 0.8; }),
          t0, fight ? 0.35 : 0.2);
    for (int e = 0; e < 8 && e * beat * 0.5 < len; ++e) {
      const double note = chords[k][e % 3] + (e >= 4 ? 12 : 0);
      s.mix(pluck(0.6, midi_hz(note), 0.5, seed + uint64_t(n * 8 + e), 0.5), t0 + e * beat * 0.5, fight ? 0.16 : 0.12);
    }
    // The pulse grows: one kick a bar, then every beat, then the fight's drums.
    const double since = t0 - BUILD_FROM;
    // Two kicks begin with the fifth bar, where since is 9.6.
    const int kicks = fight ? 4 : (since > 8.0 ? 2 : 1);
    for (int b = 0; b < kicks && b * bar / kicks < len; ++b)
      s.mix(drum(0.5, 90, 40, 0.25, 0.3, seed + 300 + uint64_t(n * 4 + b)), t0 + b * bar / kicks, 0.55);
    if (fight) {
      for (int b : {1, 3})
        if (b * beat < len) s.mix(explosion(0.35, seed + 600 + uint64_t(n * 4 + b), 120), t0 + b * beat, 0.22);
      for (int m = 0; m < 4 && m * beat < len; ++m)
        s.mix(bell(beat * 1.4, midi_hz(melody[(n * 4 + m) % 8]), 0.5, 0.35), t0 + m * beat, 0.14);
    }
  }
  s.mix(whoosh(1.6, 200, 3000, seed + 5), FIGHT_FROM - 1.6, 0.25);
  s.mix(explosion(2.5, seed + 7, 38), DARK_AT, 0.8);
  for (int i = 0; i < 4; ++i) {
    std::vector<double> ch(chords[i], chords[i] + 3);
    s.mix(chord_pad(bar + 0.8, ch, 1100, 1.0, 1.5), CLOSE_FROM + i * bar, 0.5);
    for (int m = 0; m < 2; ++m) s.mix(bell(beat * 3, midi_hz(melody[(i * 2 + m) % 8]), 0.7, 0.3), CLOSE_FROM + i * bar + m * 2 * beat, 0.16);
  }
  // Fills what is left: 62 - 48 - 9.6 = 4.4 s, of which the last 3 fade out.
  s.mix(chord_pad(LENGTH - CLOSE_FROM - 4 * bar, {50, 57, 62, 65}, 900, 0.6, 3.0), CLOSE_FROM + 4 * bar, 0.5);
  reverb(s.s, 0.25, 1.4);
  s.fade_edges(0.01, 2.5);
  s.normalize(0.8);
  Sound out(LEAD + LENGTH + TAIL, false);
  out.mix(s.s, LEAD);
  return out;
}

}  // namespace

// The seed comes from the path, so the same path gives the same sound and renaming an asset can
// change it, perhaps its recipe as well. Specific tests must stay ahead of broad ones: menu_music
// would otherwise match "/menu/" and come out as a short beep.
Sound make_sound_for(const std::string& p) {
  uint64_t seed = hash_str(p);
  if (has(p, "/trailer/")) return trailer_music(seed);
  if (has(p, "/menu/menu_music")) return menu_music(seed);
  if (has(p, "/ambient/")) return ambient(p, seed);
  if (has(p, "/menu/") || has(p, "/shop/")) return ui_sound(p, seed);
  if (has(p, "boss_intro")) return boss_intro(p, seed);
  if (has(p, "death")) {
    // "death_spell" contains "death" but has its own recipe in effect, so it falls through to
    // there.
    if (!has(p, "death_spell")) return death_sound(p, seed);
  }
  return effect(p, seed);
}

}  // namespace ag
