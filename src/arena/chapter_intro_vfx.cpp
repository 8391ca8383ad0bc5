/*
 * Draws the effect from a single clock. play() stores the targets and resets the clock, _process
 * advances it and emits the end signal, and _draw derives opacity, disc scale and bolt positions
 * from it through the two static phase functions. Drawing is in local space with the beam's foot
 * at the origin and its top at negative y, while targets arrive as global points.
 */
#include "arena/chapter_intro_vfx.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace {
eng::Color lighten(eng::Color c, float p, double alpha_factor) {
  eng::Color out = c.lightened(p);
  out.a = static_cast<float>(c.a * alpha_factor);
  return out;
}
}  // namespace

void ChapterIntroVFX::_enter_tree() { z_index = DRAW_Z; }

void ChapterIntroVFX::play(const std::vector<eng::Vec2>& targets, eng::Color beam_color) {
  _targets = targets;
  if (beam_color.a > 0.0f) _color = beam_color;
  _t = 0.0;
  _playing = true;
  _played_once = true;
}

ChapterIntroVFX::PhaseValues ChapterIntroVFX::phase_values(double t) {
  const double rise_end = PHASE_RISE, hold_end = rise_end + PHASE_HOLD, arc_end = hold_end + PHASE_ARC;
  if (t < rise_end) return {t / PHASE_RISE, t / PHASE_RISE};
  if (t < hold_end) return {1.0, 1.0 + 0.1 * std::sin((t - rise_end) * 14.0)};
  if (t < arc_end) return {1.0, 1.0};
  // Falls from 1 to 0 after the arc phase ends at 1.8 s: at t = 2.0 it is 1 - 0.2 / 0.4 = 0.5. The
  // clamp holds it at 0 afterwards, which makes _draw return early.
  const double k = std::max(0.0, 1.0 - (t - arc_end) / PHASE_FADE);
  return {k, k};
}

double ChapterIntroVFX::arc_progress(double t) {
  return std::clamp((t - (PHASE_RISE + PHASE_HOLD)) / PHASE_ARC, 0.0, 1.0);
}

void ChapterIntroVFX::_process(double delta) {
  if (!_playing) return;
  _t += delta;
  if (_t >= _duration) {
    _playing = false;
    finished.emit();
  }
}

void ChapterIntroVFX::_draw(eng::Canvas& c) {
  if (!_played_once) return;
  const PhaseValues v = phase_values(_t);
  const double a = v.alpha, s = v.scale, w = BEAM_HALF_WIDTH;
  if (a <= 0.0) return;
  const eng::Vec2 top = beam_top();
  eng::Color outer = _color;
  outer.a = static_cast<float>(_color.a * a * 0.35);
  c.draw_rect({-1.6 * w, -BEAM_HEIGHT, 3.2 * w, BEAM_HEIGHT}, outer);
  c.draw_rect({-0.6 * w, -BEAM_HEIGHT, 1.2 * w, BEAM_HEIGHT}, lighten(_color, 0.3f, a * 0.85));
  c.draw_circle(top, PORTAL_RADIUS * s, lighten(_color, 0.2f, a), true, 1.0, 48);
  c.draw_circle(top, PORTAL_RADIUS * 0.55 * s, lighten(_color, 0.5f, a * 0.9), true, 1.0, 40);

  if (_t < PHASE_RISE + PHASE_HOLD) return;
  const double q = arc_progress(_t);
  for (const eng::Vec2& target : _targets) {
    const eng::Vec2 to = to_local(target);
    const eng::Vec2 head = top.lerp(to, q);
    // The bolt covers the last 0.35 of the path: at q = 0.5 it spans 0.15 to 0.5. The clamp keeps
    // the tail at the disc until the head is that far out.
    const eng::Vec2 tail = top.lerp(to, std::max(0.0, q - 0.35));
    c.draw_line(tail, head, lighten(_color, 0.4f, a), 4.0);
    c.draw_circle(head, 12.0, lighten(_color, 0.5f, a * 0.6), true, 1.0, 20);
    if (q > 0.85) {
      const double f = (q - 0.85) / 0.15;
      c.draw_circle(to, 36.0 * f, lighten(_color, 0.6f, f * a), true, 1.0, 28);
    }
  }
}
