// The story narrator: a low, unhurried voice reading each page in the game's own invented
// tongue. The page text drives it letter by letter (vowels, voiced and hissed consonants,
// stops, word gaps and sentence pauses), so every page gets its own cadence and length.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/audio_synth.h"
#include "tools/assetgen/gfx.h"
#include "tools/assetgen/sound_art.h"

namespace ag {
namespace {

// Turns page text into a voice-like waveform in two passes. The first, script, walks the letters
// and lays out a list of timed segments holding formant, voice and hiss targets. The second,
// make_narration, adds up their lengths to size the output, then runs an oscillator and a noise
// source through filters that slide from one segment's targets to the next. The seed feeds the
// generators for timing and noise, so the same text and seed give the same segments.
constexpr double PI = 3.14159265358979323846;

// One stretch of sound with steady targets; the renderer glides between neighbours.
struct Seg {
  double dur = 0.07;
  double f1 = 500, f2 = 1500, f3 = 2500;
  double voice = 0;   // glottal amplitude
  double noise = 0;   // hiss amplitude
  double noise_hz = 5000, noise_q = 1.5;
  double stress = 0;  // pitch lift of the syllable
  bool phrase_start = false;
  bool question = false;
};

struct Formants {
  double f1, f2, f3;
};

Formants vowel(char c) {
  switch (c) {
    case 'a': return {730, 1090, 2440};
    case 'e': return {530, 1840, 2480};
    case 'i': return {300, 2200, 2960};
    case 'o': return {570, 840, 2410};
    case 'u': return {320, 870, 2240};
    default: return {480, 1150, 2300};  // y and the rest: a neutral vowel
  }
}

// Carries three things from letter to letter: whether a word is about to start, whether a phrase
// is, and the last formants. A consonant with no formants of its own, such as s or t, reuses the
// last ones, so the mouth shape holds while the hiss plays.
std::vector<Seg> script(const std::string& text, uint64_t seed) {
  std::vector<Seg> out;
  Rand rnd(seed);
  bool word_start = true, phrase_start = true;
  Formants last{500, 1500, 2500};
  // A pause has zero voice and noise but keeps the last formants, so the sound dies away without
  // the vowel colour sliding.
  auto pause = [&](double d) {
    Seg s;
    s.dur = d;
    s.f1 = last.f1;
    s.f2 = last.f2;
    s.f3 = last.f3;
    out.push_back(s);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = char(std::tolower(static_cast<unsigned char>(text[i])));
    // Must come before the single newline case, which would otherwise take a blank line as a word
    // gap.
    if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
      pause(0.9);
      phrase_start = word_start = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '-') {
      // Punctuation has already set word_start, so the space in ", " adds nothing to the comma's
      // 0.28 s.
      if (!word_start) pause(0.05 + rnd.range(0, 0.04));
      word_start = true;
      continue;
    }
    if (c == ',' || c == ';' || c == ':') {
      pause(0.28);
      word_start = true;
      continue;
    }
    if (c == '.' || c == '!' || c == '?') {
      // The rise goes on the segment just before the mark, the o in "go?", so it has to be set
      // before the pause is pushed.
      if (c == '?' && !out.empty()) out.back().question = true;
      pause(0.55);
      phrase_start = word_start = true;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    Seg s;
    s.phrase_start = phrase_start;
    phrase_start = false;
    Formants f = last;
    if (std::strchr("aeiouy", c)) {
      f = vowel(c);
      s.voice = 1.0;
      s.dur = 0.085 + rnd.range(0, 0.03);
      if (word_start) s.stress = 0.1;
    } else if (std::strchr("mn", c)) {
      f = {260, c == 'm' ? 1000.0 : 1500.0, 2300};
      s.voice = 0.55;
      s.dur = 0.06;
    } else if (std::strchr("lrw", c)) {
      f = c == 'l' ? Formants{360, 1300, 2700} : (c == 'r' ? Formants{420, 1250, 1650} : Formants{300, 650, 2200});
      s.voice = 0.7;
      s.dur = 0.055;
    } else if (std::strchr("szfvxc", c)) {
      bool voiced = c == 'z' || c == 'v';
      s.voice = voiced ? 0.35 : 0.0;
      s.noise = c == 'f' || c == 'v' ? 0.05 : 0.09;
      s.noise_hz = c == 's' || c == 'z' || c == 'x' ? 6200 : (c == 'c' ? 3200 : 4500);
      s.noise_q = c == 'f' || c == 'v' ? 0.7 : 2.0;
      s.dur = 0.075;
    } else if (c == 'h') {
      s.noise = 0.05;
      s.noise_hz = 1600;
      s.noise_q = 0.6;
      s.dur = 0.05;
    } else {
      // Stops: a short closure, then a release burst.
      bool voiced = std::strchr("bdgj", c) != nullptr;
      Seg closure;
      closure.dur = 0.035;
      closure.f1 = last.f1;
      closure.f2 = last.f2;
      closure.f3 = last.f3;
      closure.voice = voiced ? 0.12 : 0.0;
      closure.phrase_start = s.phrase_start;
      out.push_back(closure);
      s.phrase_start = false;
      s.noise = 0.1;
      s.noise_hz = std::strchr("pb", c) ? 1100 : (std::strchr("tdj", c) ? 4200 : 2300);
      s.noise_q = 1.2;
      s.voice = voiced ? 0.3 : 0.0;
      s.dur = 0.025;
    }
    s.f1 = f.f1;
    s.f2 = f.f2;
    s.f3 = f.f3;
    last = f;
    word_start = false;
    out.push_back(s);
  }
  // Runs for empty text too, so the list has at least one segment.
  pause(0.6);
  return out;
}

}  // namespace

Sound make_narration(const std::string& text, uint64_t seed) {
  std::vector<Seg> segs = script(text, seed);
  // 0.4 s covers 0.2 s of silence before the voice and about as much after it.
  double total = 0.4;
  for (const Seg& s : segs) total += s.dur;
  Sound out(total);
  Noise nz(seed + 1);
  Biquad b1, b2, b3, hiss, tilt;
  tilt.set(Biquad::LOWPASS, 2800, 0.6);
  double f1 = 500, f2 = 1500, f3 = 2500, voice = 0, noise = 0, nhz = 5000, nq = 1.5;
  double phase = 0, phrase_t = 0, lift = 0;
  double vib = 0;
  size_t i = size_t(0.2 * SAMPLE_RATE);
  double phrase_len = 3.0;
  for (size_t k = 0; k < segs.size(); ++k) {
    const Seg& s = segs[k];
    if (s.phrase_start) {
      phrase_t = 0;
      // Length of the phrase up to the next start, for the falling pitch line.
      phrase_len = 0;
      for (size_t j = k; j < segs.size() && (j == k || !segs[j].phrase_start); ++j) phrase_len += segs[j].dur;
      phrase_len = std::max(0.5, phrase_len);
    }
    size_t n = size_t(s.dur * SAMPLE_RATE);
    for (size_t m = 0; m < n && i < out.s.size(); ++m, ++i) {
      // Glide toward the segment's targets (about 12 ms for formants, 6 ms for levels).
      f1 += (s.f1 - f1) * 0.0019;
      f2 += (s.f2 - f2) * 0.0019;
      f3 += (s.f3 - f3) * 0.0019;
      voice += (s.voice - voice) * 0.0038;
      noise += (s.noise - noise) * 0.006;
      nhz += (s.noise_hz - nhz) * 0.01;
      nq += (s.noise_q - nq) * 0.01;
      lift += (s.stress - lift) * 0.0015;
      if (i % 32 == 0) {
        // Dividing the centre by a fixed width keeps the bandwidth constant as the formant moves:
        // 730 / 90 gives a Q of about 8.1, 300 / 90 about 3.3.
        b1.set(Biquad::BANDPASS, f1, f1 / 90.0);
        b2.set(Biquad::BANDPASS, f2, f2 / 120.0);
        b3.set(Biquad::BANDPASS, f3, f3 / 170.0);
        hiss.set(Biquad::BANDPASS, nhz, nq);
      }
      double p = std::min(1.0, phrase_t / phrase_len);
      double contour = s.question && m > n / 3 ? 1.0 + 0.25 * double(m) / n : 1.0;
      vib += 2 * PI * 5.2 / SAMPLE_RATE;
      // Before lift, question and vibrato, pitch falls from 112 * 1.12, about 125 Hz, to 112 *
      // 0.90, about 101 Hz, over a phrase.
      double f0 = 112.0 * (1.12 - 0.22 * p) * (1.0 + lift) * contour * (1.0 + 0.012 * std::sin(vib));
      phase += f0 / SAMPLE_RATE;
      if (phase >= 1.0) phase -= 1.0;
      // A soft glottal pulse: a rounded opening then a quick close.
      double g = phase < 0.6 ? 0.5 - 0.5 * std::cos(PI * phase / 0.6) : std::cos(PI * 0.5 * (phase - 0.6) / 0.4);
      // Breath noise is scaled by voice as well, so it fades out with the tone in pauses.
      double src = (g - 0.45) * voice + nz.next() * 0.03 * voice;
      double v = b1.run(float(src)) * 1.0 + b2.run(float(src)) * 0.55 + b3.run(float(src)) * 0.28;
      v = tilt.run(float(v)) * 5.0;
      v += hiss.run(nz.next()) * noise;
      out.s[i] = float(v);
      phrase_t += 1.0 / SAMPLE_RATE;
    }
  }
  // Fades come after the reverb so they shape its tail too, and the level is set last because the
  // earlier steps change it.
  highpass(out.s, 70);
  reverb(out.s, 0.14, 0.8);
  out.fade_edges(0.01, 0.2);
  out.normalize(0.8);
  return out;
}

}  // namespace ag
