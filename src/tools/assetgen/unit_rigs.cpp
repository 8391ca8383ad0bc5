// Posed figures for every body plan. All lengths are in figure heights; x points the way the
// unit faces, y to its right, z up; the feet stand on the origin.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/assetgen/unit_art.h"

namespace ag {
namespace {

// Turns a look and a moment of an animation into shapes handed to a FigureBuilder.
// build_unit_figure lays down shadow and auras, then picks a builder by body plan; beasts have
// their own, while the humanoid builder serves the rest and also the rider and the seated figure.
// Motion is a function of the state and a time from 0 to 1, with no memory between frames, so
// frames can be built in any order. For humanoids pose_arms settles hands, weapon direction and
// body lean first, and build_humanoid then places the parts in nested frames, whose pushes and
// pops must balance.
constexpr double PI = 3.14159265358979323846;

// A pose key: the value v is reached exactly at time t. Lists of keys have to be written in rising
// time order.
struct K3 {
  double t;
  V3 v;
};
struct K1 {
  double t;
  double v;
};

// Piecewise smooth interpolation through keys sorted by time.
V3 keys3(double t, std::initializer_list<K3> ks) {
  // The list must hold at least one key, because the first is read without a check. Before the
  // first key the first value holds, and after the last key the last value holds, so a track such
  // as the gun's recoil, whose keys end at 0.5, rests there for the remaining half.
  const K3* prev = ks.begin();
  if (t <= prev->t) return prev->v;
  for (const K3* k = ks.begin() + 1; k != ks.end(); ++k) {
    if (t <= k->t) {
      // smoothstep eases in and out of the keys, so the motion comes to rest at each one instead
      // of passing through at speed. The lower bound on the divisor guards against two keys with
      // almost the same time.
      double u = smoothstep(0, 1, (t - prev->t) / std::max(1e-9, k->t - prev->t));
      return lerp3(prev->v, k->v, u);
    }
    prev = k;
  }
  return prev->v;
}

// Scalar twin of keys3; a change to the timing rule there belongs here too. With keys {0, 0} and
// {0.3, 0.35}, t = 0.15 is halfway, the eased fraction is 0.5 and the result is 0.175.
double keys1(double t, std::initializer_list<K1> ks) {
  const K1* prev = ks.begin();
  if (t <= prev->t) return prev->v;
  for (const K1* k = ks.begin() + 1; k != ks.end(); ++k) {
    if (t <= k->t) {
      double u = smoothstep(0, 1, (t - prev->t) / std::max(1e-9, k->t - prev->t));
      return lerpd(prev->v, k->v, u);
    }
    prev = k;
  }
  return prev->v;
}

V3 nrm(double x, double y, double z) { return V3{x, y, z}.norm(); }

// Middle joint of a two-bone limb of total length `len` from a to b, bending toward `pole`.
V3 knee(V3 a, V3 b, double len, V3 pole) {
  // Both bones are taken as half of len, which places the joint on the plane halfway between a and
  // b; what remains is to find how far off the line it stands, and in which direction.
  V3 ab = b - a;
  double d = ab.len();
  V3 mid = (a + b) * 0.5;
  double half = len * 0.5;
  // A target at or near full length leaves no room for a bend, so the limb is drawn straight. This
  // does not shorten a limb that is stretched too far; the arms call reach first for that.
  if (d >= len * 0.999) return mid;
  // Pythagoras on half the limb: with len 0.4 and d 0.24 the bone is 0.2, half the gap is 0.12,
  // and the joint stands 0.16 off the line.
  double h = std::sqrt(std::max(0.0, half * half - d * d * 0.25));
  V3 dir = ab * (1.0 / std::max(1e-9, d));
  // Strips from the pole the part that runs along the limb, so the offset is at right angles and
  // both bones keep their length. The pole must not point along the limb, or nothing is left to
  // give a direction.
  V3 p = pole - dir * pole.dot(dir);
  return mid + p.norm() * h;
}

// Keeps b within `len` of a.
V3 reach(V3 a, V3 b, double len) {
  // A target at distance 0.5 with len 0.4 is pulled back to 0.8 of the way in the same direction.
  // The division is reached just when d exceeds len, so coinciding points are returned as they
  // are.
  V3 ab = b - a;
  double d = ab.len();
  return d > len ? a + ab * (len / d) : b;
}

// Weapons that share the swing in pose_arms. SCYTHE, CHAINSAW, SPEAR, LANCE and BLADES have
// branches of their own there, and adding one of them here would take over its pose, as this test
// comes first.
bool is_swing(Weapon w) {
  return w == Weapon::SWORD || w == Weapon::GREATSWORD || w == Weapon::CLUB || w == Weapon::BONE_CLUB ||
         w == Weapon::AXE || w == Weapon::MACE || w == Weapon::BAT;
}
// Chooses the aiming poses. SPRAYER and BEAM count as guns for aiming, but draw_weapon leaves out
// their muzzle flash, and build_humanoid draws the spray and the beam instead.
bool is_gun(Weapon w) {
  return w == Weapon::PISTOL || w == Weapon::RIFLE || w == Weapon::SHOTGUN || w == Weapon::LAUNCHER ||
         w == Weapon::SPRAYER || w == Weapon::BEAM;
}

struct Mats {
  Mat skin, cloth, cloth2, metal, wood, hair, bone, leather, dark, gold, eye;
};

// Built once per figure and passed down, so the parts agree in colour. skin, cloth, cloth2, metal,
// wood, hair and eye follow the look; bone, leather, dark and gold start from fixed colours.
Mats mats_for(const UnitLook& L) {
  Mats m;
  m.skin = mat(L.skin, 0.12f);
  m.cloth = mat(L.primary, 0.1f);
  m.cloth2 = mat(L.secondary, 0.08f);
  m.metal = mat(L.metal, 0.55f);
  m.wood = mat(L.wood, 0.05f);
  m.hair = mat(L.hair, 0.1f);
  m.bone = mat(rgb(0.92, 0.88, 0.76), 0.2f);
  m.leather = mat(rgb(0.38, 0.26, 0.17), 0.08f);
  m.dark = mat(rgb(0.14, 0.12, 0.15), 0.2f);
  m.gold = mat(rgb(0.98, 0.8, 0.3), 0.7f);
  m.eye = mat(L.eye, 0.3f);
  m.eye.rim = 0.0f;
  // A ghost is tinted towards pale blue by changing the materials in one place. bone, dark, gold
  // and eye are left out of the list and keep their colour.
  if (L.ghostly) {
    for (Mat* x : {&m.skin, &m.cloth, &m.cloth2, &m.metal, &m.wood, &m.hair, &m.leather})
      x->color = mix(x->color, rgb(0.75, 0.9, 1.0), 0.45);
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Weapons

void draw_weapon(FigureBuilder& fb, const UnitLook& L, const Mats& M, Weapon w, V3 h, V3 d, V3 side,
                 double fire, double glow_k) {
  // h is the gripping hand, d the unit direction in which the weapon points and side a sideways
  // direction, so points along the weapon are written as h + d * length. d must not run parallel
  // to side, or the cross product has no direction to give.
  V3 perp = d.cross(side).norm();  // flat-side normal of blades
  switch (w) {
    case Weapon::SWORD:
    case Weapon::GREATSWORD: {
      // One drawing serves both swords. The tip lies 0.06 + 0.42 = 0.48 from the hand for a sword
      // and 0.68 for a greatsword.
      bool big = w == Weapon::GREATSWORD;
      double len = big ? 0.62 : 0.42;
      fb.capsule(h - d * (big ? 0.12 : 0.06), h + d * 0.03, 0.018, M.leather);
      fb.capsule(h + d * 0.04 - side * 0.07, h + d * 0.04 + side * 0.07, 0.018, M.gold);
      Mat blade = mat(lighten(L.metal, 0.2), 0.8f);
      if (L.id == "medieval_dark_lord" || L.id == "undead_dark_knight") blade = mat(rgb(0.35, 0.3, 0.45), 0.7f);
      V3 tip = h + d * (0.06 + len);
      fb.poly({h + d * 0.06 - side * (big ? 0.04 : 0.028), h + d * (0.02 + len * 0.9) - side * (big ? 0.035 : 0.024), tip,
               h + d * (0.02 + len * 0.9) + side * (big ? 0.035 : 0.024), h + d * 0.06 + side * (big ? 0.04 : 0.028)},
              blade);
      // glow_k comes from casting or from the steady pulse that build_humanoid gives two named
      // kinds; for other swords it is 0 and the glow is skipped.
      if (glow_k > 0) fb.glow(h + d * (0.06 + len * 0.6), 0.18 * glow_k, with_alpha(L.accent, 0.8), 1.6);
      break;
    }
    case Weapon::CLUB:
      fb.tapered(h - d * 0.05, h + d * 0.42, 0.028, 0.07, M.wood, 4);
      fb.ball(h + d * 0.36 + side * 0.03, 0.028, M.wood);
      break;
    case Weapon::BONE_CLUB:
      fb.tapered(h - d * 0.05, h + d * 0.45, 0.03, 0.055, M.bone, 3);
      fb.ball(h + d * 0.46 + side * 0.04, 0.06, M.bone);
      fb.ball(h + d * 0.46 - side * 0.04, 0.06, M.bone);
      break;
    case Weapon::BAT:
      fb.tapered(h - d * 0.05, h + d * 0.44, 0.018, 0.04, mat(rgb(0.72, 0.56, 0.34), 0.3f), 4);
      break;
    case Weapon::AXE: {
      fb.capsule(h - d * 0.06, h + d * 0.4, 0.022, M.wood);
      V3 head = h + d * 0.34;
      Mat stone = L.group == "prehistoric" ? mat(rgb(0.55, 0.55, 0.58), 0.3f) : M.metal;
      fb.poly({head - d * 0.06, head + perp * 0.16 - d * 0.09, head + perp * 0.18 + d * 0.08, head + d * 0.06}, stone);
      fb.capsule(head - d * 0.04, head + d * 0.04, 0.03, M.leather);
      break;
    }
    case Weapon::MACE:
      fb.capsule(h - d * 0.06, h + d * 0.34, 0.02, M.leather);
      fb.ball(h + d * 0.38, 0.065, M.metal);
      for (int i = 0; i < 4; ++i) {
        // Four studs a quarter turn apart around the handle's axis, running from 0.05 to 0.1 out,
        // so they start inside the head of radius 0.065 and stand out beyond it.
        double a = i * PI * 0.5;
        V3 o = side * std::cos(a) + perp * std::sin(a);
        fb.capsule(h + d * 0.38 + o * 0.05, h + d * 0.38 + o * 0.1, 0.014, M.metal);
      }
      break;
    case Weapon::SPEAR:
    case Weapon::LANCE: {
      bool lance = w == Weapon::LANCE;
      fb.capsule(h - d * 0.35, h + d * (lance ? 0.7 : 0.5), lance ? 0.024 : 0.016, lance ? M.metal : M.wood);
      V3 tip = h + d * (lance ? 0.86 : 0.64);
      Mat head = L.group == "prehistoric" ? mat(rgb(0.3, 0.3, 0.34), 0.5f) : mat(lighten(L.metal, 0.2), 0.8f);
      fb.poly({h + d * (lance ? 0.68 : 0.49) - side * 0.035, tip, h + d * (lance ? 0.68 : 0.49) + side * 0.035}, head);
      if (!lance) fb.ball(h + d * 0.47, 0.022, M.leather);
      break;
    }
    case Weapon::SCYTHE: {
      fb.capsule(h - d * 0.3, h + d * 0.62, 0.02, M.dark);
      V3 top = h + d * 0.6;
      V3 prev = top;
      for (int i = 1; i <= 5; ++i) {
        double a = i / 5.0;
        // The blade leaves the handle along perp and drops by the square of a, which gives the
        // hook: at 0.4 of its length it is 0.12 out and about 0.02 down, at the end 0.3 out and
        // 0.12 down. The thickness shrinks to 0.0066 at the point.
        V3 p = top + perp * (0.3 * a) - d * (0.12 * a * a);
        fb.capsule(prev, p, 0.022 * (1.0 - a * 0.7), mat(rgb(0.8, 0.85, 0.8), 0.8f));
        prev = p;
      }
      if (glow_k > 0) fb.glow(top + perp * 0.15, 0.2 * glow_k, with_alpha(L.accent, 0.7), 1.5);
      break;
    }
    case Weapon::CHAINSAW: {
      fb.blob(V3{0, 0, 0} + h, 0.06, 0.05, 0.05, mat(rgb(0.85, 0.35, 0.15), 0.4f));
      fb.ellipsoid(h + d * 0.25, d * 0.22, perp * 0.012, side * 0.045, M.metal);
      for (int i = 0; i < 6; ++i) fb.ball(h + d * (0.08 + i * 0.06) + side * 0.045, 0.01, M.dark);
      if (fire > 0) {
        fb.glow(h + d * 0.3 + side * 0.05, 0.12 * fire, rgb(1.0, 0.8, 0.3, 0.9), 1.2);
      }
      break;
    }
    case Weapon::BLADES:
      fb.poly({h - side * 0.02, h + d * 0.28, h + side * 0.02}, mat(lighten(L.accent, 0.3), 0.8f));
      break;
    case Weapon::BOW:
      break;  // drawn with both hands
    case Weapon::STAFF: {
      V3 top = h + d * 0.52;
      fb.capsule(h - d * 0.42, top, 0.018, M.wood);
      // Healers glow green whatever accent their palette has; build_humanoid repeats the rule for
      // the light in the hands.
      C4 gc = L.healer ? rgb(0.55, 1.0, 0.6) : L.accent;
      switch (L.topper) {
        case Topper::ORB:
          fb.ball(top + d * 0.05, 0.05, flat(lighten(gc, 0.35)));
          break;
        case Topper::SKULL:
          fb.ball(top + d * 0.05, 0.055, M.bone);
          break;
        case Topper::CRYSTAL:
          // Two flat diamonds crossed at right angles, one along side and one along perp, so the
          // crystal does not vanish when one of them is seen edge-on.
          fb.poly({top, top + d * 0.05 + side * 0.04, top + d * 0.14, top + d * 0.05 - side * 0.04}, flat(lighten(gc, 0.3)));
          fb.poly({top, top + d * 0.05 + perp * 0.04, top + d * 0.14, top + d * 0.05 - perp * 0.04}, mat(gc, 0.8f));
          break;
        case Topper::FEATHER:
          fb.ball(top + d * 0.03, 0.04, M.bone);
          fb.capsule(top, top - d * 0.12 + side * 0.06, 0.016, mat(rgb(0.9, 0.3, 0.2)));
          fb.capsule(top, top - d * 0.13 - side * 0.05, 0.016, mat(rgb(0.2, 0.7, 0.8)));
          break;
        case Topper::CROSS:
          fb.capsule(top - d * 0.02, top + d * 0.14, 0.016, M.gold);
          fb.capsule(top + d * 0.08 - side * 0.05, top + d * 0.08 + side * 0.05, 0.016, M.gold);
          break;
      }
      // A staff glimmers even at rest: radius 0.07 and alpha 0.55 with no cast, growing to 0.29
      // and 0.95 at full strength.
      fb.glow(top + d * 0.06, 0.07 + 0.22 * glow_k, with_alpha(gc, 0.55 + 0.4 * glow_k), 1.6);
      break;
    }
    case Weapon::PISTOL:
      fb.capsule(h - d * 0.01, h + d * 0.12, 0.022, M.dark);
      fb.capsule(h, h - perp * 0.05, 0.018, M.dark);
      break;
    case Weapon::RIFLE:
      fb.capsule(h - d * 0.18, h + d * 0.05, 0.03, M.wood);
      fb.capsule(h + d * 0.02, h + d * 0.42, 0.016, M.dark);
      fb.capsule(h + d * 0.05 - perp * 0.03, h + d * 0.14 - perp * 0.03, 0.018, M.dark);
      break;
    case Weapon::SHOTGUN:
      fb.capsule(h - d * 0.16, h + d * 0.03, 0.032, M.wood);
      fb.capsule(h + d * 0.0, h + d * 0.34, 0.024, M.dark);
      fb.capsule(h + d * 0.1 + perp * 0.025, h + d * 0.22 + perp * 0.025, 0.022, M.wood);
      break;
    case Weapon::LAUNCHER:
      fb.capsule(h - d * 0.1, h + d * 0.3, 0.045, mat(rgb(0.35, 0.4, 0.28), 0.3f));
      break;
    case Weapon::SPRAYER:
      fb.capsule(h - d * 0.05, h + d * 0.3, 0.018, M.dark);
      fb.ball(h + d * 0.31, 0.026, mat(rgb(0.9, 0.8, 0.2), 0.4f));
      break;
    case Weapon::BEAM:
      fb.capsule(h - d * 0.12, h + d * 0.16, 0.05, M.metal);
      fb.ball(h + d * 0.17, 0.035, flat(lighten(L.accent, 0.4)));
      fb.glow(h + d * 0.18, 0.06 + 0.1 * glow_k, with_alpha(L.accent, 0.8), 1.5);
      break;
    case Weapon::GRENADE:
      fb.ball(h + d * 0.02, 0.035, mat(rgb(0.3, 0.4, 0.22), 0.4f));
      break;
    // NONE, FISTS and SPIT have nothing to draw in the hand.
    default:
      break;
  }
  if (fire > 0 && is_gun(w) && w != Weapon::SPRAYER && w != Weapon::BEAM) {
    // Just past the end of the barrels drawn above: the rifle's reaches 0.42, so its 0.44 plus the
    // 0.04 below puts the flash at 0.48. A longer barrel needs a longer value here.
    double len = w == Weapon::RIFLE ? 0.44 : (w == Weapon::SHOTGUN ? 0.36 : (w == Weapon::LAUNCHER ? 0.32 : 0.14));
    V3 m = h + d * (len + 0.04);
    fb.glow(m, 0.16 * fire, rgb(1.0, 0.85, 0.4, 1.0), 1.3);
    fb.poly({m - side * 0.03 * fire, m + d * 0.12 * fire, m + side * 0.03 * fire, m + d * 0.02}, flat(rgb(1.0, 0.95, 0.6)), 0.5);
  }
}

// ---------------------------------------------------------------------------------------------
// Humanoids (and everything built on them: brutes, golems, spirits, gargoyles, robed casters)

struct HumanPose {
  // Hand positions before the twist and lean of the upper body; build_humanoid carries them over
  // with up(). They are wishes, since reach later pulls a hand back when the arm is too short.
  V3 rh, lh;
  V3 wdir{0.5, 0.1, 0.85};
  // lean and twist are angles in radians about the hips; step moves the left foot forward and
  // leaves the right one where it is.
  double lean = 0, twist = 0, bob = 0, step = 0;
  // Strengths from 0 to 1 for the weapon's fire, the light in the hands and the swing smear; at 0
  // those effects are not drawn.
  double fire = 0, cast = 0, trail = 0;
  bool lh_holds = false;  // left hand on the weapon (two-handed grip)
  double bow_draw = 0;    // 0 resting .. 1 fully drawn
  bool bow_raised = false;
  bool arrow = false;
  // Cleared while a thrown grenade is in the air.
  bool show_weapon = true;
  // Set for SPIT alone and read by draw_head, which is why the pose is passed on to the head.
  double mouth_glow = 0;
  double off_forward = 0;
  V3 trail_from, trail_to;  // weapon directions bounding the swing smear
};

// Hands and weapon for one frame, in the upper body's own frame.
HumanPose pose_arms(const UnitLook& L, const Anim& A, double sy, double walk_swing) {
  // sy is the shoulder's distance from the middle, so rest positions widen with the body; the
  // right hand has positive y and the left negative. walk_swing is zero outside WALK. The weapon
  // branches below start from the rest pose and replace just what their weapon needs.
  HumanPose P;
  Weapon w = L.weapon;
  double t = A.t;
  bool attack = A.state == AnimState::ATTACK;
  double breathe = std::sin(2 * PI * t);
  V3 rest_r{0.1, sy + 0.045, 0.43};
  V3 rest_l{0.06, -sy - 0.045, 0.43};
  // The hands swing against each other by the same amount, at most 0.11 * 0.8 * 0.9, or about 0.08
  // of the figure's height.
  rest_r.x += walk_swing * 0.9;
  rest_l.x -= walk_swing * 0.9;
  if (A.state == AnimState::IDLE) {
    rest_r.z += 0.008 * breathe;
    rest_l.z += 0.008 * breathe;
  }
  P.rh = rest_r;
  P.lh = rest_l;

  // build_humanoid repeats this test to lengthen the arms by 0.06, so the two conditions have to
  // stay alike.
  bool zombie_arms = (L.zombie && !L.skeletal && w == Weapon::FISTS);
  if (zombie_arms) {
    P.rh = {0.3 + walk_swing * 0.3, sy * 0.8, 0.6 + 0.01 * breathe};
    P.lh = {0.3 - walk_swing * 0.3, -sy * 0.8, 0.6 - 0.01 * breathe};
  }

  if (is_swing(w)) {
    V3 rest_d = nrm(0.35, 0.4, 0.85);
    P.wdir = rest_d;
    if (attack) {
      // Wind-up until 0.3, blow at 0.5, follow-through at 0.64, then back to rest. Hand, weapon
      // direction, twist, lean and step share the key at 0.5, so moving the strike means moving it
      // in each track. Beginning and ending on rest_r lets the last frame lead back into the rest
      // pose.
      P.rh = keys3(t, {{0.0, rest_r}, {0.3, {-0.04, sy + 0.06, 0.8}}, {0.5, {0.33, 0.04, 0.5}},
                       {0.64, {0.22, -0.12, 0.38}}, {1.0, rest_r}});
      // Blending two unit directions gives a vector shorter than 1, so the result is brought back
      // to unit length; otherwise the weapon would shrink in mid-swing, as its lengths are
      // multiples of this vector.
      P.wdir = keys3(t, {{0.0, rest_d}, {0.3, nrm(-0.6, 0.35, 0.72)}, {0.5, nrm(0.9, -0.3, -0.2)},
                         {0.64, nrm(0.35, -0.85, -0.4)}, {1.0, rest_d}})
                   .norm();
      P.twist = keys1(t, {{0, 0}, {0.3, 0.35}, {0.5, -0.35}, {0.64, -0.45}, {1, 0}});
      P.lean = keys1(t, {{0, 0}, {0.3, -0.06}, {0.5, 0.18}, {0.7, 0.12}, {1, 0}});
      P.step = keys1(t, {{0, 0}, {0.4, 0.0}, {0.5, 0.07}, {0.8, 0.05}, {1, 0}});
      // A half sine over 0.36 to 0.66: the smear swells from nothing, is strongest at 0.51, right
      // after the blow, and fades out.
      P.trail = t > 0.36 && t < 0.66 ? std::sin((t - 0.36) / 0.3 * PI) : 0.0;
      P.trail_from = nrm(-0.6, 0.35, 0.72);
      // The smear ends at the present direction of the weapon and starts at the wind-up direction,
      // so it lengthens behind the blade as the swing goes on.
      P.trail_to = P.wdir;
    }
    // With this flag build_humanoid ignores P.lh and puts the left hand on the weapon, so the
    // branches for two-handed grips leave the left hand alone.
    if (w == Weapon::GREATSWORD) P.lh_holds = true;
  } else if (w == Weapon::SPEAR || w == Weapon::LANCE) {
    P.rh = {0.1, sy + 0.03, 0.5};
    P.wdir = nrm(0.25, 0.0, 1.0);
    // A lance is carried pointing ahead, not upright like a spear.
    if (L.plan == Plan::RIDER || w == Weapon::LANCE) {
      P.rh = {0.08, sy + 0.02, 0.52};
      P.wdir = nrm(1.0, 0.0, 0.35);
    }
    if (attack) {
      // The carried direction serves as first and last key, so one thrust fits both ways of
      // carrying.
      V3 d0 = P.wdir;
      P.rh = keys3(t, {{0, P.rh}, {0.35, {-0.06, sy * 0.8, 0.6}}, {0.5, {0.36, 0.06, 0.6}}, {0.72, {0.3, 0.06, 0.6}}, {1, P.rh}});
      P.wdir = keys3(t, {{0, d0}, {0.35, nrm(1, 0, 0.08)}, {0.5, nrm(1, 0, -0.05)}, {0.72, nrm(1, 0, 0)}, {1, d0}}).norm();
      P.lean = keys1(t, {{0, 0}, {0.35, -0.05}, {0.5, 0.2}, {0.75, 0.1}, {1, 0}});
      P.step = keys1(t, {{0, 0}, {0.45, 0.0}, {0.5, 0.08}, {0.8, 0.06}, {1, 0}});
      // lh_holds stays off for these two weapons: the left hand leaves its rest position to
      // support the shaft just for the thrust.
      P.lh = keys3(t, {{0, rest_l}, {0.3, {0.14, sy * 0.1, 0.6}}, {0.5, {0.5, 0.0, 0.58}}, {0.8, {0.4, 0.0, 0.58}}, {1, rest_l}});
    }
  } else if (w == Weapon::BLADES) {
    P.wdir = nrm(0.9, 0.1, 0.1);
    if (attack) {
      // The right hand strikes at 0.4 and the left at 0.62, and the twist turns from one side to
      // the other between them, so the shoulders follow whichever blade is striking.
      P.rh = keys3(t, {{0, rest_r}, {0.25, {0.0, sy + 0.1, 0.65}}, {0.4, {0.36, 0.0, 0.5}}, {0.55, rest_r}, {1, rest_r}});
      P.lh = keys3(t, {{0, rest_l}, {0.45, {0.0, -sy - 0.1, 0.65}}, {0.62, {0.36, 0.0, 0.5}}, {0.78, rest_l}, {1, rest_l}});
      P.wdir = keys3(t, {{0, nrm(0.9, 0.1, 0.1)}, {0.25, nrm(0.2, 0.4, 0.9)}, {0.4, nrm(1, -0.5, -0.2)}, {0.6, nrm(0.9, 0.1, 0.1)}}).norm();
      P.lean = keys1(t, {{0, 0}, {0.4, 0.2}, {0.62, 0.2}, {1, 0}});
      P.twist = keys1(t, {{0, 0}, {0.25, 0.3}, {0.4, -0.3}, {0.5, 0.3}, {0.62, 0.3}, {0.7, 0}, {1, 0}});
      P.step = keys1(t, {{0, 0}, {0.4, 0.08}, {0.8, 0.06}, {1, 0}});
      P.trail = t > 0.28 && t < 0.66 ? 0.6 : 0.0;
      P.trail_from = nrm(0.2, 0.4, 0.9);
      P.trail_to = P.wdir;
    }
  } else if (w == Weapon::BOW) {
    P.bow_raised = false;
    if (attack) {
      // The flag switches the bow's tilt in build_humanoid in one step. At 0.08 and 0.92 the left
      // hand is on the move anyway, rising until 0.2 and sinking from 0.85.
      P.bow_raised = t > 0.08 && t < 0.92;
      P.lh = keys3(t, {{0, rest_l}, {0.2, {0.32, -0.08, 0.68}}, {0.85, {0.32, -0.08, 0.68}}, {1, rest_l}});
      // The pull takes a third of the animation and the release 0.03 of it, which is what makes
      // the shot look sudden.
      P.bow_draw = keys1(t, {{0, 0}, {0.22, 0}, {0.55, 1.0}, {0.58, 0.0}, {1, 0}});
      V3 drawn{-0.02, 0.06, 0.7};
      V3 nock = P.lh + V3{-0.02, 0.02, 0};
      // Three stretches: up to 0.2 the hand travels from rest to the string, up to 0.56 it follows
      // bow_draw between the nock and the drawn point, and after that it returns to rest from a
      // point further back, without the arrow.
      P.rh = t < 0.2 ? keys3(t, {{0, rest_r}, {0.2, nock}}) : (t < 0.56 ? lerp3(nock, drawn, P.bow_draw) : keys3(t, {{0.56, {-0.08, 0.14, 0.74}}, {0.75, {-0.02, sy, 0.6}}, {1, rest_r}}));
      P.arrow = t > 0.12 && t < 0.56;
      P.twist = keys1(t, {{0, 0}, {0.2, 0.55}, {0.85, 0.55}, {1, 0}});
    }
  } else if (w == Weapon::STAFF) {
    P.rh = {0.14, sy + 0.04, 0.47 + (A.state == AnimState::IDLE ? 0.006 * breathe : 0)};
    P.wdir = nrm(0.1, 0.03, 1.0);
    if (attack) {
      P.rh = keys3(t, {{0, P.rh}, {0.3, {0.26, sy * 0.6, 0.7}}, {0.6, {0.28, sy * 0.6, 0.72}}, {1, P.rh}});
      P.wdir = keys3(t, {{0, nrm(0.1, 0.03, 1)}, {0.3, nrm(0.5, 0, 0.86)}, {0.6, nrm(0.55, 0, 0.84)}, {1, nrm(0.1, 0.03, 1)}}).norm();
      P.lh = keys3(t, {{0, rest_l}, {0.3, {0.26, -sy * 0.7, 0.68}}, {0.6, {0.3, -sy * 0.6, 0.7}}, {1, rest_l}});
      // Builds to 0.2 while the staff is raised, flares at 0.48 and dies away. The same value
      // feeds the light in the left hand and, as glow_k, the head of the staff.
      P.cast = keys1(t, {{0, 0}, {0.3, 0.2}, {0.48, 1.0}, {0.7, 0.3}, {1, 0}});
      P.lean = keys1(t, {{0, 0}, {0.45, 0.12}, {1, 0}});
    }
  } else if (is_gun(w)) {
    bool pistol = w == Weapon::PISTOL;
    if (pistol) {
      P.rh = {0.1, sy + 0.045, 0.43};
      P.wdir = nrm(0.7, 0.0, -0.7);
    } else {
      P.rh = {0.12, sy * 0.7, 0.5};
      P.wdir = nrm(0.85, -0.2, -0.35);
      // Long guns need both hands and the pistol leaves the left one free. BEAM falls into this
      // branch too, so the block after it has to take the flag back.
      P.lh_holds = true;
    }
    if (w == Weapon::BEAM) {
      P.rh = rest_r;
      P.wdir = nrm(0.6, 0, -0.8);
      P.lh_holds = false;
    }
    if (attack) {
      V3 aim_r = pistol ? V3{0.34, sy * 0.5, 0.66} : V3{0.16, sy * 0.4, 0.66};
      if (w == Weapon::BEAM) aim_r = {0.3, sy * 0.6, 0.62};
      V3 r0 = P.rh, d0 = P.wdir;
      // The kick lasts from 0.3 to 0.5 and peaks at 0.34, just after the flash at 0.32. At its
      // peak the hand is 0.04 further back and the muzzle is tilted up.
      double recoil = keys1(t, {{0, 0}, {0.3, 0}, {0.34, 1}, {0.5, 0}});
      P.rh = keys3(t, {{0, r0}, {0.22, aim_r}, {0.8, aim_r}, {1, r0}}) - V3{0.04, 0, 0} * recoil;
      P.wdir = keys3(t, {{0, d0}, {0.22, nrm(1, 0, 0)}, {0.8, nrm(1, 0, 0)}, {1, d0}}).norm();
      // Adding the upward kick changes the length, so the direction is normalised a second time.
      P.wdir = (P.wdir + V3{0, 0, 0.15 * recoil}).norm();
      P.fire = keys1(t, {{0, 0}, {0.3, 0}, {0.32, 1}, {0.44, 0}});
      if (w == Weapon::SHOTGUN) P.fire = std::max(P.fire, 0.0);
      // A spray or beam goes on for a while: full strength from 0.35 to 0.7 instead of a flash
      // that is over by 0.44.
      if (w == Weapon::SPRAYER || w == Weapon::BEAM) P.fire = keys1(t, {{0, 0}, {0.28, 0}, {0.35, 1}, {0.7, 1}, {0.8, 0}});
      P.twist = keys1(t, {{0, 0}, {0.22, pistol ? 0.0 : 0.25}, {0.8, pistol ? 0.0 : 0.25}, {1, 0}});
    }
  } else if (w == Weapon::GRENADE) {
    P.wdir = nrm(0.3, 0.2, 0.9);
    if (attack) {
      P.rh = keys3(t, {{0, rest_r}, {0.35, {-0.14, sy + 0.05, 0.86}}, {0.5, {0.3, 0.05, 0.76}}, {0.7, {0.2, -0.05, 0.45}}, {1, rest_r}});
      P.lh = keys3(t, {{0, rest_l}, {0.35, {0.22, -sy, 0.66}}, {0.6, {0.0, -sy - 0.05, 0.5}}, {1, rest_l}});
      P.twist = keys1(t, {{0, 0}, {0.35, 0.4}, {0.5, -0.3}, {0.8, 0}, {1, 0}});
      P.lean = keys1(t, {{0, 0}, {0.35, -0.08}, {0.5, 0.16}, {1, 0}});
      // Hidden from the throw at 0.5, when the hand is furthest forward, until 0.9, when the next
      // grenade appears in a hand that is nearly back at rest.
      P.show_weapon = !(t > 0.5 && t < 0.9);
    }
  } else if (w == Weapon::SPIT) {
    if (attack) {
      P.lean = keys1(t, {{0, 0}, {0.35, -0.2}, {0.55, 0.35}, {0.75, 0.2}, {1, 0}});
      // The arms keep the rest pose for this attack. The body leans back, then snaps forward, and
      // the glow peaks at 0.55 together with the lean.
      P.mouth_glow = keys1(t, {{0, 0}, {0.45, 0}, {0.55, 1}, {0.7, 0}});
    }
  } else if (w == Weapon::FISTS || w == Weapon::NONE) {
    if (attack) {
      if (zombie_arms) {
        V3 r0 = P.rh, l0 = P.lh;
        // Both arms go up and come down together, which sets this blow apart from the punch below.
        // The start values are taken from P and not from the rest pose, because the raised arms
        // have already replaced it.
        P.rh = keys3(t, {{0, r0}, {0.35, {0.16, sy * 0.7, 0.95}}, {0.5, {0.38, sy * 0.4, 0.45}}, {0.75, {0.34, sy * 0.5, 0.5}}, {1, r0}});
        P.lh = keys3(t, {{0, l0}, {0.35, {0.16, -sy * 0.7, 0.95}}, {0.5, {0.38, -sy * 0.4, 0.45}}, {0.75, {0.34, -sy * 0.5, 0.5}}, {1, l0}});
        P.lean = keys1(t, {{0, 0}, {0.35, -0.1}, {0.5, 0.3}, {0.8, 0.2}, {1, 0}});
      } else if (L.healer || w == Weapon::NONE) {
        // Casting with an open hand (the medic's kit hand stays low).
        P.rh = keys3(t, {{0, rest_r}, {0.3, {0.3, sy * 0.6, 0.66}}, {0.7, {0.3, sy * 0.6, 0.68}}, {1, rest_r}});
        // Peaks at 0.5. build_humanoid puts the light on the left hand, and on the right as well
        // when the weapon is NONE.
        P.cast = keys1(t, {{0, 0}, {0.3, 0.3}, {0.5, 1}, {0.75, 0.2}, {1, 0}});
      } else {
        // A straight punch with the right at 0.45 while the left guards and then drops back.
        // Twist, lean and step reach their extremes at the same moment, which puts the body's
        // weight behind the fist.
        P.rh = keys3(t, {{0, rest_r}, {0.3, {-0.05, sy + 0.05, 0.62}}, {0.45, {0.42, 0.06, 0.6}}, {0.65, {0.3, 0.06, 0.55}}, {1, rest_r}});
        P.lh = keys3(t, {{0, rest_l}, {0.3, {0.22, -sy * 0.8, 0.62}}, {0.45, {0.0, -sy, 0.5}}, {1, rest_l}});
        P.twist = keys1(t, {{0, 0}, {0.3, 0.3}, {0.45, -0.3}, {0.7, -0.1}, {1, 0}});
        P.lean = keys1(t, {{0, 0}, {0.45, 0.16}, {1, 0}});
        P.step = keys1(t, {{0, 0}, {0.45, 0.06}, {1, 0}});
      }
    }
  } else if (w == Weapon::SCYTHE) {
    P.rh = {0.1, sy + 0.03, 0.5};
    P.wdir = nrm(0.15, 0.05, 1.0);
    P.lh_holds = true;
    if (attack) {
      P.rh = keys3(t, {{0, P.rh}, {0.3, {-0.04, sy + 0.08, 0.7}}, {0.52, {0.3, -0.02, 0.55}}, {0.7, {0.15, -0.15, 0.5}}, {1, P.rh}});
      P.wdir = keys3(t, {{0, nrm(0.15, 0.05, 1)}, {0.3, nrm(-0.7, 0.5, 0.5)}, {0.52, nrm(0.9, -0.4, 0.1)}, {0.7, nrm(0.2, -1, 0.1)}, {1, nrm(0.15, 0.05, 1)}}).norm();
      P.twist = keys1(t, {{0, 0}, {0.3, 0.6}, {0.52, -0.5}, {0.7, -0.6}, {1, 0}});
      P.lean = keys1(t, {{0, 0}, {0.52, 0.15}, {1, 0}});
      // The same half sine as for the swing weapons, spread over 0.34 to 0.68 with its peak at
      // 0.51, next to the blow at 0.52.
      P.trail = t > 0.34 && t < 0.68 ? std::sin((t - 0.34) / 0.34 * PI) : 0.0;
      P.trail_from = nrm(-0.7, 0.5, 0.5);
      P.trail_to = P.wdir;
    }
  } else if (w == Weapon::CHAINSAW) {
    P.rh = {0.16, sy * 0.5, 0.48};
    P.wdir = nrm(0.85, -0.1, 0.15);
    P.lh_holds = true;
    if (attack) {
      P.rh = keys3(t, {{0, P.rh}, {0.3, {0.1, sy * 0.5, 0.78}}, {0.5, {0.34, sy * 0.2, 0.5}}, {0.75, {0.32, sy * 0.2, 0.5}}, {1, P.rh}});
      P.wdir = keys3(t, {{0, nrm(0.85, -0.1, 0.15)}, {0.3, nrm(0.3, 0, 1)}, {0.5, nrm(1, 0, -0.3)}, {0.75, nrm(1, 0, -0.2)}, {1, nrm(0.85, -0.1, 0.15)}}).norm();
      // Flickers between 0.4 and 1 while the blade is down, so the sparks change from frame to
      // frame.
      P.fire = t > 0.45 && t < 0.8 ? 0.7 + 0.3 * std::sin(t * 60) : 0.0;
      P.lean = keys1(t, {{0, 0}, {0.5, 0.2}, {0.8, 0.15}, {1, 0}});
      P.step = keys1(t, {{0, 0}, {0.5, 0.06}, {1, 0}});
    }
  }
  if (A.state == AnimState::HURT || A.state == AnimState::DIE) {
    // Arms fly out a little when struck.
    double k = A.state == AnimState::HURT ? std::sin(PI * std::min(1.0, t * 1.5)) : smoothstep(0, 0.5, t);
    // Added on top of the weapon's pose. In HURT the offset peaks at a third of the animation and
    // is gone by two thirds; in DIE it grows until 0.5 and stays.
    P.rh = P.rh + V3{-0.04, 0.05, 0.08} * k;
    if (!P.lh_holds) P.lh = P.lh + V3{-0.04, -0.05, 0.08} * k;
    P.bow_raised = false;
    P.arrow = false;
  }
  return P;
}

// A band around a head or body: short surface segments that show only on the camera's side.
void band(FigureBuilder& fb, V3 c, double r, double z, double width, const Mat& m, int segs = 14) {
  // c is the centre, z the height above it and r the ring's radius. A piece spans a fourteenth of
  // a turn by default and carries its own outward direction, taken at the middle of the piece and
  // tipped slightly up, so the far side of the ring can be left out piece by piece.
  for (int i = 0; i < segs; ++i) {
    double a0 = 2 * PI * i / segs, a1 = 2 * PI * (i + 1) / segs, am = (a0 + a1) * 0.5;
    V3 p0 = c + V3{std::cos(a0) * r, std::sin(a0) * r, z}, p1 = c + V3{std::cos(a1) * r, std::sin(a1) * r, z};
    fb.decal_capsule(p0, p1, width, m, V3{std::cos(am), std::sin(am), 0.25}, c);
  }
}

// Draws in layers: the skull, the head gear, the face, then extras such as tusks and the crown. hc
// is the head's centre and r its radius; offsets are largely multiples of r, so they follow the
// head's size. The face looks along x, which holds for a turned head because build_humanoid calls
// this inside a frame that turns with it.
void draw_head(FigureBuilder& fb, const UnitLook& L, const Mats& M, V3 hc, double r, const HumanPose& P) {
  V3 F{1, 0, 0}, S{0, 1, 0}, U{0, 0, 1};
  Mat head_m = M.skin;
  Head h = L.head;
  if (h == Head::HELMET || h == Head::HORNED_HELMET) head_m = M.metal;
  if (h == Head::RIOT_HELMET) head_m = mat(rgb(0.18, 0.2, 0.25), 0.6f);
  if (h == Head::GASMASK) head_m = M.cloth;
  if (h == Head::SKULL) head_m = M.bone;
  // Later tests win, so a golem keeps its skin material here; a hood is the exception, being
  // tested after it.
  if (L.plan == Plan::GOLEM) head_m = M.skin;
  // The hood's own colour below is chosen by the same rule; if the two differed, the skull could
  // show as a patch of another colour.
  if (h == Head::HOOD) head_m = (L.robe || L.id == "modern_looter") ? M.cloth : M.cloth2;
  // An alien skull is 22 percent taller and sits a little back and up, so its antennae and eyes
  // are placed from hc2 instead of hc.
  double rz = h == Head::ALIEN ? r * 1.22 : r;
  V3 hc2 = hc + (h == Head::ALIEN ? V3{-0.02, 0, 0.03} : V3{});
  fb.ellipsoid(hc2, F * r, S * r, nrm(-0.25, 0, 1) * rz, head_m);

  // fwd, spread and up form a direction from the head's centre, mirrored for the two eyes; the eye
  // then sits at 0.9 of the radius, slightly sunk in. Glowing eyes get a lighter core and a halo
  // 3.2 times as wide.
  auto eyes = [&](double fwd, double spread, double up, double er, bool glow_eyes, C4 col) {
    for (int s = -1; s <= 1; s += 2) {
      V3 n = nrm(fwd, spread * s, up);
      V3 p = hc + n * (r * 0.9);
      if (glow_eyes) {
        fb.decal_ball(p, er, flat(lighten(col, 0.5)), n, hc);
        fb.decal_glow(p, er * 3.2, with_alpha(col, 0.85), n, hc, 1.5);
      } else {
        fb.decal_ball(p, er, flat(col), n, hc);
      }
    }
  };

  switch (h) {
    case Head::HAIR:
    case Head::HEADBAND:
    case Head::FEATHERS:
    case Head::SKULL_MASK:
    case Head::HOCKEY_MASK: {
      bool wild = L.id == "prehistoric_barbarian" || L.id == "prehistoric_nomad";
      // The hair is about as large as the head and shifted back by 0.06, so it covers the back and
      // leaves the face free. The masks, the headband and the feathers are added over it further
      // down.
      fb.ellipsoid(hc + V3{-0.06, 0, 0.04}, F * (r * 0.96), S * (r * 1.04), U * (r * (wild ? 1.02 : 0.92)), M.hair);
      if (wild) {
        fb.capsule(hc + V3{-0.08, 0, 0.0}, hc + V3{-0.12, 0, -0.14}, r * 0.45, M.hair);
      }
      break;
    }
    case Head::HOOD: {
      Mat hood = L.robe ? M.cloth : M.cloth2;
      if (L.id == "modern_looter") hood = M.cloth;
      fb.ellipsoid(hc + V3{-0.045, 0, 0.02}, F * (r * 1.1), S * (r * 1.18), U * (r * 1.12), hood);
      fb.capsule(hc + V3{-0.06, 0, -0.02}, hc + V3{-0.12, 0, -0.16}, r * 0.7, hood);
      // Shadowed face inside the hood.
      fb.decal_blob(hc + F * (r * 0.5), F * (r * 0.52), S * (r * 0.74), U * (r * 0.8), mat(mix(scale(L.skin, 0.45), scale(hood.color, 0.3), 0.5), 0.0f), F, hc);
      break;
    }
    case Head::WIZARD_HAT: {
      Mat hat = M.cloth;
      // A flat brim 1.75 times the head's radius, then a cone, a bent tip and a gold band. The tip
      // starts exactly where the cone ends, at 1.7 r, so the two have to be moved together.
      fb.ellipsoid(hc + V3{0, 0, r * 0.55}, F * (r * 1.75), S * (r * 1.75), U * (r * 0.12), hat);
      fb.tapered(hc + V3{0, 0, r * 0.6}, hc + V3{-0.05, 0, r * 1.7}, r * 0.8, r * 0.35, hat, 3);
      fb.capsule(hc + V3{-0.05, 0, r * 1.7}, hc + V3{-0.12, 0.0, r * 2.0}, r * 0.18, hat);
      fb.ellipsoid(hc + V3{0, 0, r * 0.68}, F * (r * 0.85), S * (r * 0.85), U * (r * 0.16), M.gold, 0.001);
      break;
    }
    case Head::HELMET:
    case Head::HORNED_HELMET: {
      // The dark slit is drawn for both helmets; the eyes in it come later and just for looks with
      // eyes_glow.
      fb.decal_capsule(hc + V3{r * 0.9, -r * 0.45, r * 0.05}, hc + V3{r * 0.9, r * 0.45, r * 0.05}, r * 0.12, flat(rgb(0.05, 0.05, 0.07)), F, hc);
      if (h == Head::HELMET) {
        Mat plume = mat(L.group == "medieval" ? lighten(L.primary, 0.1) : rgb(0.8, 0.2, 0.2));
        fb.tapered(hc + V3{0.02, 0, r * 0.9}, hc + V3{-0.12, 0, r * 0.75}, r * 0.28, r * 0.12, plume, 3);
      } else {
        Mat horn = L.id == "medieval_dark_lord" ? mat(rgb(0.2, 0.15, 0.22), 0.4f) : M.bone;
        for (int s = -1; s <= 1; s += 2) {
          // A horn has two pieces: outward and a little up from the side of the head, then almost
          // straight up. Multiplying y by s mirrors the pair.
          V3 b = hc + V3{0, s * r * 0.8, r * 0.45};
          V3 m = b + V3{0.02, s * r * 0.6, r * 0.35};
          V3 tip = m + V3{0.05, s * r * 0.05, r * 0.55};
          fb.capsule(b, m, r * 0.22, horn);
          fb.capsule(m, tip, r * 0.12, horn);
        }
      }
      break;
    }
    case Head::CAP: {
      Mat cap = L.id == "modern_paramedic" ? mat(rgb(0.95, 0.95, 0.95)) : M.cloth2;
      if (L.id == "modern_marksman") cap = mat(rgb(0.3, 0.38, 0.25));
      fb.ellipsoid(hc + V3{-0.01, 0, r * 0.35}, F * (r * 1.04), S * (r * 1.05), U * (r * 0.7), cap);
      fb.ellipsoid(hc + V3{r * 0.8, 0, r * 0.35}, F * (r * 0.55), S * (r * 0.8), U * (r * 0.08), cap, 0.002);
      if (L.id == "modern_paramedic") {
        fb.decal_capsule(hc + V3{r * 0.95, 0, r * 0.55}, hc + V3{r * 0.95, 0, r * 0.85}, r * 0.08, flat(rgb(0.9, 0.1, 0.1)), F, hc);
      }
      break;
    }
    case Head::ARMY_HELMET:
      fb.ellipsoid(hc + V3{-0.005, 0, r * 0.3}, F * (r * 1.14), S * (r * 1.14), U * (r * 0.78), mat(rgb(0.36, 0.42, 0.28), 0.2f));
      break;
    case Head::GASMASK:
      fb.decal_blob(hc + F * (r * 0.62), F * (r * 0.42), S * (r * 0.7), U * (r * 0.45), mat(rgb(0.25, 0.45, 0.5), 0.9f), F, hc);
      fb.decal_ball(hc + F * (r * 0.9) + V3{0, 0, -r * 0.55}, r * 0.3, M.dark, nrm(1, 0, -0.4), hc);
      break;
    case Head::RIOT_HELMET:
      fb.decal_blob(hc + F * (r * 0.5) + V3{0, 0, -r * 0.05}, F * (r * 0.58), S * (r * 0.85), U * (r * 0.55), mat(rgb(0.35, 0.55, 0.7), 0.9f), F, hc);
      break;
    case Head::SKULL:
      fb.decal_blob(hc + V3{r * 0.6, 0, -r * 0.6}, F * (r * 0.4), S * (r * 0.55), U * (r * 0.3), M.bone, nrm(1, 0, -0.6), hc);
      break;
    case Head::ALIEN:
      for (int s = -1; s <= 1; s += 2) {
        V3 b = hc2 + V3{-0.01, s * r * 0.4, rz * 0.85};
        V3 tip = b + V3{-0.04, s * r * 0.35, r * 0.75};
        fb.capsule(b, tip, r * 0.07, M.skin);
        fb.glow(tip, r * 0.5, with_alpha(L.accent, 0.9), 1.5, 0.01);
        fb.ball(tip, r * 0.14, flat(lighten(L.accent, 0.4)));
      }
      break;
    default:
      break;
  }

  // Faces.
  switch (h) {
    case Head::HELMET:
    case Head::HORNED_HELMET:
      // A helmet hides the face, so without a glow there is nothing to add to the slit.
      if (L.eyes_glow) eyes(1.0, 0.3, 0.05, r * 0.1, true, L.eye);
      break;
    case Head::HOOD:
      // The face lies in shadow, so hooded eyes glow even for looks without eyes_glow, then in a
      // pale yellow.
      eyes(1.0, 0.3, 0.0, r * 0.12, true, L.eyes_glow ? L.eye : rgb(0.95, 0.85, 0.6));
      break;
    case Head::SKULL:
      eyes(1.0, 0.34, 0.08, r * 0.2, false, rgb(0.08, 0.06, 0.05));
      // Drawn after the dark socket and at half its size, so the glow sits inside it; in the
      // reverse order the socket would cover it.
      eyes(1.0, 0.34, 0.08, r * 0.1, true, L.eye);
      break;
    case Head::SKULL_MASK:
      fb.decal_blob(hc + F * (r * 0.62), F * (r * 0.45), S * (r * 0.7), U * (r * 0.85), M.bone, F, hc);
      eyes(1.0, 0.32, 0.12, r * 0.15, false, rgb(0.1, 0.05, 0.03));
      eyes(1.0, 0.32, 0.12, r * 0.07, true, rgb(1.0, 0.6, 0.2));
      break;
    case Head::HOCKEY_MASK:
      fb.decal_blob(hc + F * (r * 0.62), F * (r * 0.45), S * (r * 0.72), U * (r * 0.88), mat(rgb(0.93, 0.92, 0.88), 0.4f), F, hc);
      eyes(1.0, 0.32, 0.1, r * 0.14, false, rgb(0.05, 0.05, 0.05));
      break;
    case Head::GASMASK:
    case Head::RIOT_HELMET:
      // The visor drawn in the first pass covers the eyes.
      break;
    case Head::ALIEN:
      for (int s = -1; s <= 1; s += 2) {
        V3 n = nrm(1.0, 0.38 * s, 0.1);
        V3 p = hc2 + n * (r * 0.88);
        fb.decal_blob(p, n * (r * 0.1), V3{0, 1, 0} * (r * 0.2), nrm(0, s * 0.5, 1) * (r * 0.3), flat(rgb(0.05, 0.05, 0.1)), n, hc2);
        fb.decal_glow(p, r * 0.45, with_alpha(L.eye, 0.8), n, hc2, 1.6);
      }
      break;
    default:
      eyes(1.0, 0.34, 0.1, r * 0.14, L.eyes_glow, L.eyes_glow ? L.eye : L.eye);
      break;
  }
  if (h == Head::HEADBAND) {
    band(fb, hc, r * 0.96, r * 0.32, r * 0.12, mat(L.primary));
    fb.capsule(hc + V3{-r, 0, r * 0.35}, hc + V3{-r * 1.5, r * 0.3, r * 0.0}, r * 0.1, mat(L.primary));
  }
  if (h == Head::FEATHERS) {
    static const C4 cols[] = {rgb(0.9, 0.25, 0.2), rgb(0.95, 0.8, 0.25), rgb(0.2, 0.7, 0.75), rgb(0.95, 0.8, 0.25), rgb(0.9, 0.25, 0.2)};
    for (int i = 0; i < 5; ++i) {
      // Five feathers fan out 0.38 radians, about 22 degrees, apart; the middle one, i = 2, leans
      // to neither side.
      double a = (i - 2) * 0.38;
      V3 b = hc + V3{-0.04, 0, r * 0.7};
      V3 tip = b + V3{-0.05, std::sin(a) * r * 1.1, std::cos(a) * r * 1.3};
      fb.capsule(b, tip, r * 0.13, mat(cols[i]), -0.002);
    }
  }
  if (L.plan == Plan::BRUTE) {
    for (int s = -1; s <= 1; s += 2) {
      V3 n = nrm(1, 0.35 * s, -0.5);
      fb.decal_capsule(hc + n * (r * 0.85), hc + n * (r * 0.85) + V3{0.01, 0.01 * s, r * 0.35}, r * 0.09, M.bone, n, hc);
    }
  }
  if (L.boss && L.plan != Plan::ELDRITCH) {
    // Crown: a gold band with spikes and a gem.
    double cz = r * (h == Head::WIZARD_HAT ? 1.1 : (h == Head::ALIEN ? 1.2 : 0.78));
    // The crown's height depends on the head gear, so that it clears a hat brim or a tall skull;
    // another tall head type would need a value of its own.
    V3 cc = hc + V3{-0.01, 0, cz};
    fb.ellipsoid(cc, F * (r * 0.74), S * (r * 0.74), U * (r * 0.16), M.gold, 0.004);
    for (int i = 0; i < 5; ++i) {
      // A fifth of a turn lies between spikes, and they start 18 degrees off the front, so none
      // stands exactly behind the gem.
      double a = i * 2 * PI / 5 + PI / 10;
      V3 o{std::cos(a) * r * 0.66, std::sin(a) * r * 0.66, 0};
      fb.capsule(cc + o, cc + o * 1.05 + V3{0, 0, r * 0.55}, r * 0.1, M.gold, 0.005);
    }
    fb.decal_ball(cc + F * (r * 0.72), r * 0.12, flat(rgb(1.0, 0.25, 0.3)), F, cc);
  }
  if (P.mouth_glow > 0) {
    V3 mp = hc + nrm(1, 0, -0.5) * (r * 0.95);
    fb.glow(mp, r * (0.6 + 1.2 * P.mouth_glow), rgb(0.55, 1.0, 0.25, 0.9), 1.4, 0.05);
  }
}

// The pose is settled first, then the figure is built up: legs, cape, torso, head, arms, weapon,
// effects. Legs and robe stay in the body's own frame, while shoulders, chest, head and hands go
// through up() or updir(), so a leaning or twisting torso leaves the feet planted. seated replaces
// the legs and is tested before the spirit's tail and the robe, so it wins over both.
void build_humanoid(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M, bool seated = false) {
  double b = L.bulk;
  // Two plans are built as robes even when the look's own flag is off.
  bool robe = L.robe || L.plan == Plan::ELDRITCH || L.plan == Plan::REAPER;
  bool floating = L.plan == Plan::SPIRIT || L.plan == Plan::ELDRITCH || L.plan == Plan::GARGOYLE;
  bool hunch = L.zombie || L.plan == Plan::GARGOYLE || L.plan == Plan::BRUTE;
  double t = A.t;

  // The body grows with bulk while the head shrinks. At b = 0.3 the torso's half width is about
  // 0.15 and the head's radius 0.14; at b = 1 they are 0.205 and 0.122, which gives heavy units
  // small heads on broad shoulders.
  double hip_z = 0.4 + 0.02 * b;
  double tfx = 0.1 + 0.05 * b, try_ = 0.13 + 0.075 * b, trz = 0.17 + 0.02 * b;
  double chest_z = hip_z + 0.2;
  double head_r = 0.15 - 0.028 * b;
  if (L.plan == Plan::BRUTE || L.plan == Plan::GOLEM) head_r = 0.11;
  // The shoulder's distance from the middle, slightly inside the torso's half width so that the
  // arms join the body. pose_arms needs it to place the hands.
  double sy = try_ * 0.92 + 0.01;
  double leg_r = 0.045 + 0.03 * b, arm_r = 0.036 + 0.028 * b;
  if (L.plan == Plan::GOLEM) {
    arm_r = 0.075;
    leg_r = 0.085;
  }
  double foot_y = 0.07 + 0.035 * b;

  // Gait.
  double phase = 2 * PI * 2 * t;
  // phase runs through two full strides, so WALK loops without a jump at t = 1. Other states have
  // zero stride and keep their feet in place.
  double stride = A.state == AnimState::WALK ? 0.11 : 0.0;
  double fl = stride * std::sin(phase), fr = -fl;
  // The cosine is positive exactly while the sine carries this foot forward, so a foot is lifted
  // on its way forward and slides back along the ground.
  double lift_l = A.state == AnimState::WALK ? 0.05 * std::max(0.0, std::cos(phase)) : 0.0;
  double lift_r = A.state == AnimState::WALK ? 0.05 * std::max(0.0, -std::cos(phase)) : 0.0;
  // The body is highest when the feet pass each other and lowest at full stride, twice per stride.
  double bob = A.state == AnimState::WALK ? 0.014 * std::fabs(std::cos(phase)) : 0.0;
  if (A.state == AnimState::IDLE) bob = 0.006 * std::sin(2 * PI * t);
  double walk_swing = A.state == AnimState::WALK ? -fl * 0.8 : 0.0;
  double float_z = floating ? 0.06 + 0.02 * std::sin(2 * PI * t * (A.state == AnimState::WALK ? 2 : 1)) : 0.0;

  HumanPose P = pose_arms(L, A, sy, walk_swing);
  // The pose, the stoop and the walk add up, so a walking zombie leans 0.22 + 0.06 = 0.28 radians.
  double lean = P.lean + (hunch ? 0.22 : 0.0) + (A.state == AnimState::WALK ? 0.06 : 0.0);
  double twist = P.twist;

  // Whole-body placement: hurt recoil, death fall.
  Xform whole;
  if (A.state == AnimState::HURT) {
    // Reaches 0 again at t = 1 / 1.4, about 0.71, so the figure has recovered before the animation
    // ends.
    double k = std::sin(PI * std::min(1.0, t * 1.4)) * (1.0 - 0.3 * t);
    whole = Xform::rotate_about({-0.05, 0, 0}, {0, 1, 0}, -0.32 * k).then(Xform::translate({-0.05 * k, 0, 0}));
  } else if (A.state == AnimState::DIE && !floating) {
    double f = smoothstep(0, 1, std::min(1.0, t / 0.62));
    // Squaring makes the fall start slowly and gather speed. The body is down at 0.62; the bounce
    // then lifts it by up to 0.1 radian until 0.85.
    f = f * f;
    double bounce = t > 0.62 && t < 0.85 ? 0.1 * std::sin((t - 0.62) / 0.23 * PI) : 0.0;
    double ang = -(PI * 0.5) * f + bounce;
    // The fall turns about the feet, which would leave the body lying well to one side of the
    // origin; the shift of 0.42 brings it back towards the middle, and the 0.1 keeps it from
    // sinking into the ground.
    whole = Xform::rotate_about({-0.04, 0, 0}, {0, 1, 0}, ang).then(Xform::translate({0.42 * f, 0, 0.1 * f}));
  } else if (A.state == AnimState::DIE && floating) {
    double f = smoothstep(0, 1, t);
    // Floating plans drift upward by 0.25 instead of falling.
    whole = Xform::translate({0, 0, 0.25 * f});
  }
  // Hovering is applied first and the recoil or fall after it, so the lift tilts along with the
  // body.
  whole = Xform::translate({0, 0, float_z}).then(whole);
  // Popped at the very end; a return added in between would leave the frame on the builder.
  fb.push(whole);

  double step = P.step;
  // Standing feet are staggered by 0.045 with the left ahead. The attack step goes to the left
  // foot, so the right one stays behind as the support.
  V3 foot_l{fl + 0.025 + step, -foot_y, lift_l}, foot_r{fr - 0.02, foot_y, lift_r};
  if (A.state == AnimState::ATTACK) foot_l.x += 0.02;
  V3 hip_c{0.0, 0, hip_z + bob};

  // Upper body frame: twist then lean about the hips.
  Xform upper = Xform::rotate_about(hip_c, {0, 0, 1}, twist).then(Xform::rotate_about(hip_c, {0, 1, 0}, lean));
  // up moves points and updir turns directions; using up for an axis or a normal would add the
  // offset of the hip pivot to it.
  auto up = [&](V3 p) { return upper.point(p); };
  auto updir = [&](V3 d) { return upper.dir(d); };

  // Legs or robe.
  if (seated) {
    for (int s = -1; s <= 1; s += 2) {
      // Fixed lengths take the place of the gait: the thigh goes forward and outward, the shin
      // down. The rider in the saddle and the seated figure share them.
      V3 hj{0, s * (foot_y + 0.02), hip_z};
      V3 kn = hj + V3{0.14, s * 0.1, -0.02};
      V3 ft = kn + V3{0.0, s * 0.03, -0.16};
      fb.capsule(hj, kn, leg_r, M.cloth2);
      fb.capsule(kn, ft, leg_r * 0.9, M.cloth2);
      fb.blob(ft + V3{0.03, 0, 0}, 0.06, 0.04, 0.03, M.leather);
    }
  } else if (L.plan == Plan::SPIRIT) {
    // A wisp tail instead of legs.
    double sway = 0.03 * std::sin(2 * PI * t * 2);
    V3 a = hip_c + V3{0, 0, 0.05};
    // The tail's top follows the hips, while its two lower points stay near the ground and sway in
    // opposite ways, giving an S curve.
    V3 bq = V3{-0.06, sway, 0.2};
    V3 c = V3{-0.16, -sway, 0.06};
    fb.tapered(a, bq, try_ * 0.8, try_ * 0.5, M.cloth, 2);
    fb.tapered(bq, c, try_ * 0.5, 0.02, M.cloth, 2);
  } else if (robe) {
    double sw = A.state == AnimState::WALK ? 0.02 * std::sin(phase) : 0.0;
    if (!floating) {
      fb.blob(foot_l + V3{0.04, 0, 0.02}, 0.055, 0.04, 0.03, M.leather);
      fb.blob(foot_r + V3{0.04, 0, 0.02}, 0.055, 0.04, 0.03, M.leather);
    }
    double base = floating ? 0.1 : 0.03;
    Mat rm = L.plan == Plan::REAPER ? mat(scale(L.primary, 0.45)) : M.cloth;
    if (L.plan == Plan::ELDRITCH) rm = mat(scale(L.primary, 0.6), 0.2f);
    // Overlapping blobs from hem to hips, narrower on the way up. The walking sway is full at the
    // hem, half in the middle and nil at the hips, so the cloth swings like a bell.
    fb.blob(V3{sw, 0, base + 0.1}, tfx * 1.7 + 0.05, try_ * 1.25 + 0.04, 0.12, rm);
    fb.blob(V3{sw * 0.5, 0, base + 0.24}, tfx * 1.45 + 0.02, try_ * 1.1 + 0.02, 0.12, rm);
    fb.blob(V3{0, 0, hip_z + bob - 0.02}, tfx * 1.2, try_ * 1.0, 0.1, rm);
    if (L.plan != Plan::ELDRITCH) fb.blob(V3{sw, 0, base + 0.02}, tfx * 1.8 + 0.05, try_ * 1.3 + 0.05, 0.03, mat(scale(rm.color, 0.7)));
  } else if (L.plan != Plan::ELDRITCH) {
    // Later lines win: bone over cloth, metal over bone, and skin for GOLEM, BRUTE and GARGOYLE
    // over both. The boot below follows the same order.
    Mat legm = L.group == "prehistoric" ? M.skin : M.cloth2;
    if (L.skeletal) legm = M.bone;
    if (L.armored) legm = M.metal;
    if (L.plan == Plan::GOLEM || L.plan == Plan::BRUTE || L.plan == Plan::GARGOYLE) legm = M.skin;
    for (int s = -1; s <= 1; s += 2) {
      V3 hj{0, s * (foot_y + 0.005), hip_z + bob};
      V3 ft = s < 0 ? foot_l : foot_r;
      V3 ankle = ft + V3{0, 0, 0.05};
      // The limb is 4 percent longer than the upright distance from hip to ankle, so there is a
      // slight bend at rest. The pole points forward, which keeps the knee from folding backwards.
      V3 kn = knee(hj, ankle, (hip_z - 0.05) * 1.04, {1, 0, 0});
      fb.capsule(hj, kn, leg_r, legm);
      fb.capsule(kn, ankle, leg_r * 0.85, legm);
      Mat boot = L.group == "prehistoric" ? mat(rgb(0.45, 0.3, 0.18)) : M.leather;
      if (L.skeletal) boot = M.bone;
      if (L.armored) boot = M.metal;
      if (L.plan == Plan::GOLEM || L.plan == Plan::BRUTE || L.plan == Plan::GARGOYLE) boot = M.skin;
      fb.ellipsoid(ft + V3{0.035, 0, 0.03}, V3{0.065, 0, 0}, V3{0, 0.042 + 0.01 * b, 0}, V3{0, 0, 0.032}, boot);
    }
  }

  // Cape (behind the back).
  if (L.cape) {
    double flap = A.state == AnimState::WALK ? 0.05 + 0.02 * std::sin(phase * 2) : 0.02 * std::sin(2 * PI * t);
    Mat cm = mat(L.id == "medieval_knight" ? rgb(0.75, 0.15, 0.15) : scale(L.primary, 0.7), 0.05f);
    if (L.id == "medieval_dark_lord") cm = mat(rgb(0.45, 0.08, 0.12));
    // The upper corners are pinned to the leaning shoulders while the lower ones hang at a fixed
    // height, so leaning stretches the cape instead of turning it like a board.
    V3 a = up({-tfx * 0.9, -sy * 0.95, chest_z + 0.12}), bq = up({-tfx * 0.9, sy * 0.95, chest_z + 0.12});
    V3 c = V3{-tfx - 0.06 - flap, sy * 1.05, 0.2}, d = V3{-tfx - 0.06 - flap, -sy * 1.05, 0.2};
    fb.poly({a, bq, c, d}, cm, -0.02);
  }

  // Torso.
  Mat torso_m = M.cloth;
  // The last match wins, as with the legs, but here bone is tested after metal, so an armoured
  // skeleton would show its ribs.
  if (L.armored) torso_m = M.metal;
  if (L.skeletal) torso_m = M.bone;
  if (L.plan == Plan::GOLEM || L.plan == Plan::BRUTE || L.plan == Plan::GARGOYLE) torso_m = M.skin;
  if (L.group == "prehistoric" && L.plan == Plan::HUMANOID) torso_m = M.skin;
  if (L.plan == Plan::ELDRITCH) torso_m = mat(scale(L.primary, 0.6), 0.2f);
  if (L.plan == Plan::REAPER) torso_m = mat(scale(L.primary, 0.45));
  V3 tc = up({0, 0, chest_z});
  // Breathing swells the torso's width and depth by 1.5 percent; its height is left alone, so head
  // and shoulders stay put.
  double breath = A.state == AnimState::IDLE ? 1.0 + 0.015 * std::sin(2 * PI * t) : 1.0;
  if (L.skeletal) {
    // Rib cage and spine.
    fb.ellipsoid(tc + updir({0, 0, 0.03}), updir({tfx * 0.85, 0, 0}), updir({0, try_ * 0.85, 0}), updir({0, 0, trz * 0.75}), torso_m);
    for (int i = 0; i < 3; ++i)
      fb.ellipsoid(tc + updir({0.01, 0, 0.08 - i * 0.06}), updir({tfx * 0.9, 0, 0}), updir({0, try_ * 0.9, 0}), updir({0, 0, 0.018}), mat(scale(L.skin, 0.8)), 0.002);
    // The rib cage is shorter than a full torso, so the spine has to bridge the gap down to the
    // hips.
    fb.capsule(up({-0.02, 0, hip_z + 0.02}), up({-0.02, 0, chest_z}), 0.03, M.bone);
  } else {
    fb.ellipsoid(tc, updir({tfx * breath, 0, 0}), updir({0, try_ * breath, 0}), updir({0, 0, trz}), torso_m);
  }
  if (L.plan == Plan::BRUTE || L.id == "undead_exploder" || L.id == "undead_plague_brute") {
    // A heavy belly.
    fb.ellipsoid(up({0.05, 0, chest_z - 0.07}), updir({tfx * 0.9, 0, 0}), updir({0, try_ * 0.85, 0}), updir({0, 0, trz * 0.7}),
                 mat(lighten(L.plan == Plan::BRUTE ? L.skin : L.skin, 0.06)), 0.003);
  }
  if (L.id == "undead_exploder") {
    // Glowing boils about to burst.
    for (int i = 0; i < 4; ++i) {
      // Angles of -0.9, -0.3, 0.3 and 0.9 radians spread the boils over the front, with the second
      // and fourth a little higher.
      double a = -0.9 + i * 0.6;
      V3 n = nrm(std::cos(a), std::sin(a), 0.2 * (i % 2));
      fb.decal_ball(tc + updir(n * (try_ * 0.9)), 0.03, flat(rgb(1.0, 0.75, 0.3)), updir(n), tc);
      fb.decal_glow(tc + updir(n * (try_ * 0.9)), 0.07, rgb(1.0, 0.6, 0.2, 0.8), updir(n), tc);
    }
  }
  // Clothing details on the torso.
  if (L.armored && !L.skeletal) {
    // Tabard in the unit's colour.
    fb.decal_blob(tc + updir({tfx * 0.55, 0, -0.02}), updir({tfx * 0.5, 0, 0}), updir({0, try_ * 0.55, 0}), updir({0, 0, trz * 0.95}),
                  mat(L.primary, 0.1f), updir({1, 0, 0}), tc);
    for (int s = -1; s <= 1; s += 2) fb.ball(up({-0.005, s * sy, chest_z + trz * 0.55}), 0.06 + 0.02 * b, M.metal, 0.002);
  }
  if (L.group == "prehistoric" && L.plan == Plan::HUMANOID) {
    // Fur wrap across one shoulder and a hide skirt.
    fb.ellipsoid(tc + updir({0, -try_ * 0.2, 0.04}), updir({tfx * 1.05, 0, 0}), updir({0, try_ * 0.75, try_ * 0.2}), updir({0, -0.04, trz * 0.8}), mat(L.primary, 0.05f), 0.003);
    // Drawn without up(), so the skirt stays over the legs while the torso twists above it.
    fb.blob(V3{0, 0, hip_z + bob}, tfx * 1.1, try_ * 1.05, 0.09, mat(L.secondary, 0.05f));
  } else if (!robe && !L.skeletal && L.plan == Plan::HUMANOID) {
    fb.ellipsoid(up({0, 0, hip_z + 0.03}), updir({tfx * 1.02, 0, 0}), updir({0, try_ * 0.98, 0}), updir({0, 0, 0.04}),
                 mat(L.armored ? scale(L.metal, 0.6) : rgb(0.3, 0.22, 0.15), 0.3f), 0.002);
  }
  if (L.plan == Plan::GOLEM) {
    // Boulders on the shoulders and glowing seams.
    for (int s = -1; s <= 1; s += 2) fb.ball(up({-0.01, s * (sy + 0.02), chest_z + trz * 0.7}), 0.1, mat(scale(L.skin, 0.9), 0.1f), 0.002);
    fb.decal_glow(tc + updir({tfx, 0, 0.02}), 0.09, with_alpha(L.accent, 0.9), updir({1, 0, 0}), tc, 1.3);
    fb.decal_ball(tc + updir({tfx * 0.95, 0, 0.02}), 0.025, flat(lighten(L.accent, 0.5)), updir({1, 0, 0}), tc);
  }
  if (L.healer && L.group == "modern") {
    // The two bars cross at height 0.04 above the chest's centre and lie at 0.98 of the torso's
    // depth, right at its front surface.
    fb.decal_capsule(tc + updir({tfx * 0.98, -0.04, 0.04}), tc + updir({tfx * 0.98, 0.04, 0.04}), 0.016, flat(rgb(0.9, 0.15, 0.15)), updir({1, 0, 0}), tc);
    fb.decal_capsule(tc + updir({tfx * 0.98, 0, 0.0}), tc + updir({tfx * 0.98, 0, 0.08}), 0.016, flat(rgb(0.9, 0.15, 0.15)), updir({1, 0, 0}), tc);
  }
  if (L.weapon == Weapon::SPRAYER) {
    fb.capsule(up({-tfx - 0.04, -0.05, chest_z - 0.06}), up({-tfx - 0.04, -0.05, chest_z + 0.12}), 0.05, mat(rgb(0.85, 0.75, 0.2), 0.4f), -0.01);
    fb.capsule(up({-tfx - 0.04, 0.05, chest_z - 0.06}), up({-tfx - 0.04, 0.05, chest_z + 0.12}), 0.05, mat(rgb(0.85, 0.75, 0.2), 0.4f), -0.01);
  }

  // Wings.
  if (L.plan == Plan::GARGOYLE) {
    double flapk = A.state == AnimState::WALK ? std::sin(phase) : 0.3 * std::sin(2 * PI * t);
    // The attack replaces the steady flapping with one beat: wings up at 0.35, down at 0.5.
    if (A.state == AnimState::ATTACK) flapk = keys1(t, {{0, 0}, {0.35, 1}, {0.5, -0.6}, {1, 0}});
    for (int s = -1; s <= 1; s += 2) {
      V3 root = up({-tfx * 0.6, s * sy * 0.6, chest_z + 0.1});
      // A flapk of 1 puts the tip 0.48 out and 0.44 above the chest; 0 gives 0.42 and 0.32. The
      // lower corner moves less than the tip, so the wing bends as it beats.
      V3 tip = up({-0.18, s * (0.42 + 0.06 * flapk), chest_z + 0.32 + 0.12 * flapk});
      V3 low = up({-0.2, s * (0.36 + 0.04 * flapk), chest_z - 0.12});
      V3 mid = up({-0.14, s * 0.22, chest_z + 0.02});
      fb.poly({root, tip, low, mid}, mat(scale(L.skin, 0.7), 0.05f), -0.03);
      fb.capsule(root, tip, 0.02, mat(scale(L.skin, 0.6)), -0.029);
    }
  }

  // Head.
  V3 hc = up({0.01, 0, chest_z + trz + head_r * 0.82});
  if (hunch) hc = hc + updir({0.05, 0, -0.02});
  // This plan and REAPER below draw their own heads and do not call draw_head, so head gear and
  // the boss crown have no effect on them.
  if (L.plan == Plan::ELDRITCH) {
    // A deep hood with a void face full of eyes.
    Mat hood = mat(scale(L.primary, 0.55), 0.2f);
    fb.ball(hc, head_r * 1.05, mat(rgb(0.05, 0.02, 0.08), 0.1f));
    fb.ellipsoid(hc + updir({-0.04, 0, 0.02}), updir({head_r * 1.15, 0, 0}), updir({0, head_r * 1.25, 0}), updir({0, 0, head_r * 1.3}), hood);
    fb.decal_blob(hc + updir({head_r * 0.6, 0, 0}), updir({head_r * 0.5, 0, 0}), updir({0, head_r * 0.8, 0}), updir({0, 0, head_r * 0.9}), flat(rgb(0.04, 0.0, 0.07)), updir({1, 0, 0}), hc);
    static const double eye_pos[5][2] = {{-0.3, 0.15}, {0.3, 0.15}, {0.0, -0.05}, {-0.18, -0.3}, {0.18, -0.3}};
    for (const auto& e : eye_pos) {
      V3 n = updir(nrm(1, e[0], e[1]));
      V3 p = hc + n * (head_r * 0.9);
      fb.decal_ball(p, head_r * 0.09, flat(rgb(1.0, 0.9, 1.0)), n, hc);
      fb.decal_glow(p, head_r * 0.32, rgb(0.85, 0.5, 1.0, 0.9), n, hc, 1.5);
    }
    // A floating crown of shards.
    for (int i = 0; i < 6; ++i) {
      // Shards stand a sixth of a turn apart and circle by a third of a turn per animation, so at
      // t = 1 each stands where another stood at t = 0 and the loop has no seam. Changing either
      // number can break that.
      double a = i * PI / 3 + t * 2 * PI / 3;
      V3 o{std::cos(a) * head_r * 1.3, std::sin(a) * head_r * 1.3, head_r * 1.5 + 0.02 * std::sin(a * 2 + t * 2 * PI)};
      V3 p = hc + o;
      fb.poly({p + V3{0, 0, -0.05}, p + V3{0.018, 0.018, 0}, p + V3{0, 0, 0.07}, p + V3{-0.018, -0.018, 0}}, flat(rgb(0.95, 0.8, 1.0)), 0.02);
      fb.glow(p, 0.05, rgb(0.8, 0.5, 1.0, 0.8), 1.5, 0.03);
    }
  } else if (L.plan == Plan::REAPER) {
    Mat hood = mat(scale(L.primary, 0.45));
    fb.ball(hc, head_r, mat(rgb(0.06, 0.08, 0.05)));
    fb.ellipsoid(hc + updir({-0.035, 0, 0.02}), updir({head_r * 1.12, 0, 0}), updir({0, head_r * 1.2, 0}), updir({0, 0, head_r * 1.25}), hood);
    fb.capsule(hc + updir({-0.05, 0, 0.05}), hc + updir({-0.14, 0, head_r * 1.1}), head_r * 0.4, hood);
    fb.decal_blob(hc + updir({head_r * 0.6, 0, 0}), updir({head_r * 0.5, 0, 0}), updir({0, head_r * 0.75, 0}), updir({0, 0, head_r * 0.85}), flat(rgb(0.02, 0.03, 0.02)), updir({1, 0, 0}), hc);
    for (int s = -1; s <= 1; s += 2) {
      V3 n = updir(nrm(1, 0.3 * s, 0.05));
      fb.decal_ball(hc + n * (head_r * 0.9), head_r * 0.12, flat(lighten(L.accent, 0.5)), n, hc);
      fb.decal_glow(hc + n * (head_r * 0.9), head_r * 0.42, with_alpha(L.accent, 0.9), n, hc, 1.5);
    }
  } else {
    // Heads turn with the upper body; draw them in a frame rotated like it.
    Xform hx = Xform::rotate_about({0, 0, 0}, {0, 0, 1}, twist).then(Xform::rotate_about({0, 0, 0}, {0, 1, 0}, lean * 0.5));
    // Rotation comes first and the move to hc second, so the head turns about its own centre. It
    // takes the full twist but half of the lean, which keeps the face up when the body bends.
    hx = hx.then(Xform::translate(hc));
    FigureBuilder& f = fb;
    f.push(hx);
    // The centre is passed as the origin because the pushed frame already contains hc.
    draw_head(f, L, M, {0, 0, 0}, head_r, P);
    f.pop();
  }

  // Arms.
  Mat arm_m = M.skin;
  // The last match wins again, and bone comes last so that a robed skeleton shows bare arms.
  if (L.armored) arm_m = M.metal;
  if (L.robe || L.plan == Plan::ELDRITCH || L.plan == Plan::REAPER) arm_m = L.plan == Plan::REAPER ? mat(scale(L.primary, 0.45)) : mat(L.plan == Plan::ELDRITCH ? scale(L.primary, 0.6) : L.primary);
  if (L.group == "modern" && !L.armored) arm_m = M.cloth;
  if (L.skeletal) arm_m = M.bone;
  Mat hand_m = L.armored ? M.metal : (L.skeletal || L.plan == Plan::REAPER ? M.bone : M.skin);
  if (L.plan == Plan::ELDRITCH) hand_m = mat(rgb(0.2, 0.1, 0.3), 0.3f);
  double arm_len = 0.4 + 0.04 * b;
  if (L.zombie && !L.skeletal && L.weapon == Weapon::FISTS) arm_len += 0.06;
  // Index 0 is the left side and 1 the right, here and in hand.
  V3 shoulder[2] = {up({0, -sy, chest_z + trz * 0.6}), up({0, sy, chest_z + trz * 0.6})};
  V3 hand[2] = {up(P.lh), up(P.rh)};
  V3 wdir = updir(P.wdir).norm();
  if (P.lh_holds) {
    // How far along the weapon the left hand sits from the right: behind it for the scythe and
    // greatsword, 0.2 ahead for long guns, close by for the chainsaw. It is measured from hand[1]
    // along wdir, so both have to be known first.
    double grip = L.weapon == Weapon::SCYTHE ? -0.22 : (L.weapon == Weapon::GREATSWORD ? -0.1 : 0.2);
    if (L.weapon == Weapon::CHAINSAW) grip = 0.02;
    hand[0] = hand[1] + wdir * grip + updir({0, -0.02, 0});
  }
  for (int s = 0; s < 2; ++s) {
    // Clamped to the arm's length before the elbow is found. The weapon is drawn later from the
    // clamped hand, so the two cannot part.
    hand[s] = reach(shoulder[s], hand[s], arm_len);
    // Back, outward and down, the side to which an elbow naturally points.
    V3 pole = updir({-0.4, s == 0 ? -0.6 : 0.6, -0.6});
    V3 el = knee(shoulder[s], hand[s], arm_len, pole);
    fb.capsule(shoulder[s], el, arm_r, arm_m);
    fb.capsule(el, hand[s], arm_r * 0.9, arm_m);
    double hr = arm_r * 1.25;
    if (L.plan == Plan::GOLEM || L.plan == Plan::BRUTE) hr = arm_r * 1.6;
    fb.ball(hand[s], hr, hand_m);
  }

  // Weapon and off hand.
  V3 side = updir({0, 1, 0});
  double glow_k = P.cast;
  // The blades of these two shine between 0.1 and 0.7 without any casting. The sine runs once per
  // animation, so the pulse loops.
  if (L.id == "medieval_dark_lord" || L.id == "undead_dark_knight") glow_k = std::max(glow_k, 0.4 + 0.3 * std::sin(2 * PI * t));
  // The bow needs both hands and is drawn further down; the other three have nothing to show in
  // the hand.
  if (P.show_weapon && L.weapon != Weapon::BOW && L.weapon != Weapon::NONE && L.weapon != Weapon::FISTS && L.weapon != Weapon::SPIT) {
    if (L.weapon == Weapon::BLADES) {
      draw_weapon(fb, L, M, L.weapon, hand[1], wdir, side, 0, 0);
      V3 ld = updir(nrm(0.9, -0.1, 0.1)).norm();
      // The left blade turns on the same key times as P.lh in pose_arms, raised at 0.45 and
      // striking at 0.62; if they differ, the blade points the wrong way during the blow.
      if (A.state == AnimState::ATTACK) ld = updir(keys3(t, {{0, nrm(0.9, -0.1, 0.1)}, {0.45, nrm(0.2, -0.4, 0.9)}, {0.62, nrm(1, 0.5, -0.2)}, {0.8, nrm(0.9, -0.1, 0.1)}})).norm();
      draw_weapon(fb, L, M, L.weapon, hand[0], ld, side, 0, 0);
    } else {
      draw_weapon(fb, L, M, L.weapon, hand[1], wdir, side, P.fire, glow_k);
    }
  }
  if (L.weapon == Weapon::BOW) {
    V3 bc = hand[0];
    V3 bow_up = P.bow_raised ? updir(nrm(0.05, -0.12, 1)) : updir(nrm(0.25, 0, 1));
    V3 bow_fwd = P.bow_raised ? updir(nrm(1, 0, 0)) : updir(nrm(1, 0, -0.2));
    double half = 0.3;
    V3 top = bc + bow_up * half - bow_fwd * 0.06, bot = bc - bow_up * half - bow_fwd * 0.06;
    Mat bw = L.ghostly ? mat(rgb(0.7, 0.85, 1.0), 0.4f) : M.wood;
    V3 prev = bot;
    for (int i = 1; i <= 6; ++i) {
      double a = -1.0 + 2.0 * i / 6.0;
      // The stave follows a parabola that bulges 0.07 forward at the grip.
      V3 p = bc + bow_up * (half * a) + bow_fwd * (0.07 * (1 - a * a) - 0.06 + 0.06);
      fb.capsule(prev, p, 0.014, bw);
      prev = p;
    }
    // While bow_draw is above zero the string bends to the right hand; otherwise its middle lies
    // on the straight line between the two ends, 0.06 behind the grip.
    V3 nock = P.bow_draw > 0 ? hand[1] : bc - bow_fwd * 0.06;
    Mat string = flat(rgb(0.92, 0.9, 0.8));
    fb.capsule(top, nock, 0.004, string);
    fb.capsule(nock, bot, 0.004, string);
    if (P.arrow) {
      V3 tail = hand[1];
      V3 head = bc + bow_fwd * 0.14;
      fb.capsule(tail, head, 0.008, M.wood, 0.01);
      fb.poly({head - bow_fwd * 0.03 + bow_up * 0.02, head + bow_fwd * 0.04, head - bow_fwd * 0.03 - bow_up * 0.02}, mat(rgb(0.6, 0.6, 0.62), 0.6f), 0.01);
    }
  }
  if (L.offhand == Offhand::SHIELD_ROUND || L.offhand == Offhand::SHIELD_KITE) {
    V3 n = updir(nrm(1, -0.5, 0.05));
    V3 sc = hand[0] + n * 0.04;
    Mat sm = L.offhand == Offhand::SHIELD_ROUND ? (L.group == "prehistoric" ? mat(rgb(0.55, 0.4, 0.25)) : (L.group == "undead" ? mat(rgb(0.42, 0.38, 0.33)) : M.metal)) : mat(L.primary, 0.3f);
    double w = L.offhand == Offhand::SHIELD_KITE ? 0.15 : 0.16;
    double hgt = L.offhand == Offhand::SHIELD_KITE ? 0.21 : 0.16;
    // Width and height are built from the vertical and not from the torso's up direction, so the
    // shield stays upright when the body leans and just its facing follows the twist.
    V3 sd = n.cross(V3{0, 0, 1}).norm();
    fb.ellipsoid(sc, n * 0.025, sd * w, V3{0, 0, 1} * hgt, sm);
    fb.decal_blob(sc + n * 0.02, n * 0.008, sd * (w * 0.45), V3{0, 0, 1} * (hgt * 0.45),
                  L.offhand == Offhand::SHIELD_KITE ? M.gold : mat(L.primary, 0.2f), n, sc);
  } else if (L.offhand == Offhand::SHIELD_RIOT) {
    V3 hc0 = hand[0] + updir({0.07, 0.02, 0.02});
    V3 n = updir(nrm(1, -0.25, 0));
    V3 sd = n.cross(V3{0, 0, 1}).norm();
    V3 u{0, 0, 1};
    double w = 0.14, hh = 0.26;
    // Eight points run round a rectangle with its corners cut at 0.8 of the half width and half
    // height. They must stay in order round the edge, or the outline would cross itself.
    std::vector<V3> pts = {hc0 - sd * w - u * (hh * 0.8), hc0 - sd * (w * 0.8) - u * hh, hc0 + sd * (w * 0.8) - u * hh,
                           hc0 + sd * w - u * (hh * 0.8), hc0 + sd * w + u * (hh * 0.8), hc0 + sd * (w * 0.8) + u * hh,
                           hc0 - sd * (w * 0.8) + u * hh, hc0 - sd * w + u * (hh * 0.8)};
    Mat sm = mat(rgb(0.55, 0.7, 0.85, 0.85), 0.8f);
    fb.poly(pts, sm, 0.02);
    fb.capsule(hc0 + u * (hh * 0.35) - sd * (w * 0.6), hc0 + u * (hh * 0.35) + sd * (w * 0.6), 0.012, flat(rgb(0.95, 0.95, 0.95)), 0.021);
  } else if (L.offhand == Offhand::MEDKIT) {
    V3 kc = hand[0] + V3{0, 0, -0.06};
    fb.blob(kc, 0.07, 0.04, 0.06, mat(rgb(0.95, 0.95, 0.95), 0.3f));
    fb.decal_capsule(kc + V3{0, -0.04, -0.03}, kc + V3{0, -0.04, 0.03}, 0.01, flat(rgb(0.9, 0.15, 0.15)), {0, -1, 0}, kc);
    fb.decal_capsule(kc + V3{0.03, -0.04, 0}, kc + V3{-0.03, -0.04, 0}, 0.01, flat(rgb(0.9, 0.15, 0.15)), {0, -1, 0}, kc);
  }

  // Swing smear along the weapon tip's arc.
  if (P.trail > 0.05) {
    // Slightly short of the sword tips, so the smear does not reach past the blade: 0.45 against
    // 0.48 for a sword and 0.66 against 0.68 for a greatsword. Longer blades in draw_weapon need
    // longer values here.
    double len = L.weapon == Weapon::GREATSWORD ? 0.66 : (L.weapon == Weapon::SCYTHE ? 0.6 : 0.45);
    V3 d0 = updir(P.trail_from).norm(), d1 = wdir;
    std::vector<V3> pts;
    for (int i = 0; i <= 6; ++i) pts.push_back(hand[1] + lerp3(d0, d1, i / 6.0).norm() * len);
    // The outer edge is walked from the old direction to the new, and the inner edge, at 55
    // percent of the length, back again, which closes a curved band of 14 points.
    for (int i = 6; i >= 0; --i) pts.push_back(hand[1] + lerp3(d0, d1, i / 6.0).norm() * (len * 0.55));
    Mat sm = flat(rgb(1, 1, 1, 0.35 * P.trail));
    // An outline would make the translucent smear look solid.
    sm.outline = false;
    fb.poly(pts, sm, 0.2);
  }
  // Casting light in the free hand; healers glow green.
  if (P.cast > 0.05) {
    C4 gc = L.healer ? rgb(0.5, 1.0, 0.6, 0.9) : with_alpha(L.accent, 0.9);
    fb.glow(hand[0], 0.06 + 0.14 * P.cast, gc, 1.5, 0.1);
    // A staff already carries its own glow on the right, so the second light is kept for empty
    // hands.
    if (L.weapon == Weapon::NONE) fb.glow(hand[1], 0.06 + 0.16 * P.cast, gc, 1.5, 0.1);
  }
  if (L.weapon == Weapon::SPRAYER && P.fire > 0) {
    for (int i = 0; i < 4; ++i) {
      double k = (i + 1) / 4.0;
      // Four puffs from 0.41 to 0.62 ahead of the hand, growing on the way: at full fire the
      // nearest has radius 0.07 and the last 0.13.
      fb.glow(hand[1] + wdir * (0.34 + 0.28 * k) + V3{0, 0, 0.02 * std::sin(i * 2.0 + t * 20)}, (0.05 + 0.08 * k) * P.fire, rgb(0.6, 1.0, 0.3, 0.7), 1.2, 0.2);
    }
  }
  if (L.weapon == Weapon::BEAM && P.fire > 0) {
    // The beam starts at the front of the emitter drawn by draw_weapon, 0.18 from the hand, and
    // ends at 0.6. Its thickness follows fire, so it swells and thins instead of popping in and
    // out.
    V3 a = hand[1] + wdir * 0.18, bq = hand[1] + wdir * 0.6;
    Mat bm = flat(lighten(L.accent, 0.5));
    bm.outline = false;
    fb.capsule(a, bq, 0.02 * P.fire, bm, 0.3);
    fb.glow(bq, 0.08 * P.fire, with_alpha(L.accent, 0.9), 1.4, 0.3);
  }
  fb.pop();
}

// ---------------------------------------------------------------------------------------------
// Four-legged and other beasts

void legs4(FigureBuilder& fb, const Mat& m, double t, AnimState st, double fx, double fy, double hz, double r, double stride,
           double spread = 0.0) {
  // fx and fy place the legs on the body, hz is the hip height and spread pushes the feet outward.
  // Index 0 is front left, 1 front right, 2 rear left and 3 rear right.
  double phase = 2 * PI * 2 * t;
  for (int i = 0; i < 4; ++i) {
    double sx = i < 2 ? fx : -fx;
    double sy = (i % 2 == 0) ? -fy : fy;
    // Diagonal pairs move together, 0 with 3 and 1 with 2, half a stride apart, which gives a
    // trot.
    double ph = phase + ((i == 0 || i == 3) ? 0 : PI);
    double sw = st == AnimState::WALK ? stride * std::sin(ph) : 0.0;
    double lift = st == AnimState::WALK ? 0.04 * std::max(0.0, std::cos(ph)) : 0.0;
    V3 top{sx, sy, hz};
    V3 foot{sx + sw, sy + (sy > 0 ? spread : -spread), lift};
    // Front legs bend backwards and hind legs forwards. The limb is 2 percent longer than the hip
    // is high, so a standing leg keeps a bend.
    V3 kn = knee(top, foot + V3{0, 0, 0.03}, hz * 1.02, {sx > 0 ? -1.0 : 1.0, 0, 0});
    fb.capsule(top, kn, r, m);
    fb.capsule(kn, foot + V3{0, 0, 0.03}, r * 0.85, m);
    fb.blob(foot + V3{0.02, 0, 0.025}, r * 1.1, r * 0.9, r * 0.55, mat(scale(m.color, 0.7)));
  }
}

// A large spread against a small fwd turns the eyes to the sides of the head, as for the T-Rex
// with 0.85 to 0.3. The pupil is placed 0.02 r further out than the eyeball, so it ends up in
// front of it.
void beast_eyes(FigureBuilder& fb, V3 hc, double r, const UnitLook& L, double fwd = 0.7, double spread = 0.62) {
  for (int s = -1; s <= 1; s += 2) {
    V3 n = nrm(fwd, spread * s, 0.45);
    V3 p = hc + n * (r * 0.95);
    fb.decal_ball(p, r * 0.14, flat(L.eyes_glow ? lighten(L.eye, 0.4) : rgb(0.95, 0.85, 0.2)), n, hc);
    fb.decal_ball(p + n * (r * 0.02), r * 0.07, flat(rgb(0.05, 0.03, 0.02)), n, hc);
  }
}

// The frame for a whole beast when struck or dying; other states get a default Xform. A dying
// beast rolls onto its side about a line side_fall away from the middle, so a wider body needs a
// larger value. The spider and the blob have deaths of their own and do not use it.
Xform beast_whole(const Anim& A, double side_fall) {
  double t = A.t;
  if (A.state == AnimState::HURT) {
    double k = std::sin(PI * std::min(1.0, t * 1.4));
    return Xform::rotate_about({-0.2, 0, 0}, {0, 1, 0}, -0.18 * k).then(Xform::translate({-0.05 * k, 0, 0}));
  }
  if (A.state == AnimState::DIE) {
    double f = smoothstep(0, 1, std::min(1.0, t / 0.6));
    f *= f;
    double bounce = t > 0.6 && t < 0.8 ? 0.08 * std::sin((t - 0.6) / 0.2 * PI) : 0.0;
    // The bounce is taken off the quarter turn, so between 0.6 and 0.8 the body rises by up to
    // 0.08 radian and settles again.
    return Xform::rotate_about({0, side_fall, 0}, {1, 0, 0}, (PI * 0.5 - bounce) * f).then(Xform::translate({0, -side_fall * 0.6 * f, 0.06 * f}));
  }
  return Xform{};
}

double lunge(const Anim& A) {
  // Back by 0.06 to gather, forward by 0.16 at 0.5, then home. Outside ATTACK it is 0, so callers
  // apply it without testing the state.
  return A.state == AnimState::ATTACK ? keys1(A.t, {{0, 0}, {0.3, -0.06}, {0.5, 0.16}, {0.75, 0.1}, {1, 0}}) : 0.0;
}

void build_triceratops(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M) {
  double t = A.t;
  fb.push(beast_whole(A, 0.22));
  double ln = lunge(A);
  double bob = A.state == AnimState::WALK ? 0.012 * std::fabs(std::sin(2 * PI * 2 * t)) : 0.004 * std::sin(2 * PI * t);
  Mat body = mat(L.primary, 0.15f);
  // The legs are drawn before the lunge frame is pushed, so the feet stay planted while the body
  // surges forward. The crocodile, the T-Rex and the mount follow the same order.
  legs4(fb, body, t, A.state, 0.2, 0.13, 0.27, 0.055, 0.1);
  fb.push(Xform::translate({ln, 0, bob}));
  fb.blob({0, 0, 0.33}, 0.34, 0.2, 0.17, body);
  fb.blob({0.02, 0, 0.25}, 0.28, 0.16, 0.1, mat(lighten(L.primary, 0.25)), 0.002);
  for (int i = 0; i < 4; ++i) fb.ball({0.15 - i * 0.11, 0, 0.47 - 0.01 * i}, 0.045, mat(scale(L.primary, 0.7)), 0.003);
  fb.tapered({-0.3, 0, 0.32}, {-0.62, 0.03 * std::sin(2 * PI * t * 2), 0.14}, 0.09, 0.02, body, 3);
  // The track is negated where the frame is made: after a small lift at 0.3, the -0.3 at the
  // strike turns the head down and brings the horns to bear.
  double dip = A.state == AnimState::ATTACK ? keys1(t, {{0, 0}, {0.3, 0.15}, {0.5, -0.3}, {0.8, -0.1}, {1, 0}}) : 0.0;
  fb.push(Xform::rotate_about({0.36, 0, 0.34}, {0, 1, 0}, -dip));
  V3 hc{0.45, 0, 0.32};
  fb.ball(hc, 0.13, body);
  fb.blob(hc + V3{0.13, 0, -0.04}, 0.08, 0.06, 0.06, body);
  fb.poly({hc + V3{0.18, 0, -0.03}, hc + V3{0.28, 0, -0.07}, hc + V3{0.2, 0, -0.1}}, mat(rgb(0.3, 0.25, 0.2)));
  // Frill and horns.
  fb.ellipsoid(hc + V3{-0.1, 0, 0.07}, nrm(1, 0, 0.6) * 0.02, V3{0, 0.22, 0}, nrm(-0.6, 0, 1) * 0.17, mat(mix(L.primary, rgb(0.9, 0.5, 0.2), 0.5), 0.1f));
  for (int s = -1; s <= 1; s += 2) fb.tapered(hc + V3{0.04, s * 0.06, 0.08}, hc + V3{0.26, s * 0.08, 0.2}, 0.028, 0.006, M.bone, 3, 0.002);
  fb.tapered(hc + V3{0.15, 0, 0.02}, hc + V3{0.22, 0, 0.1}, 0.02, 0.005, M.bone, 2, 0.002);
  beast_eyes(fb, hc + V3{0.03, 0, 0}, 0.13, L);
  // Three pops close, from the inside out, the head, lunge and whole-body frames.
  fb.pop();
  fb.pop();
  fb.pop();
}

void build_croc(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& /*M*/) {
  double t = A.t;
  fb.push(beast_whole(A, 0.15));
  double ln = lunge(A);
  Mat body = mat(L.primary, 0.25f);
  double wig = A.state == AnimState::WALK ? 0.04 * std::sin(2 * PI * 2 * t) : 0.0;
  legs4(fb, body, t, A.state, 0.15, 0.11, 0.12, 0.04, 0.07, 0.06);
  fb.push(Xform::translate({ln, 0, 0}));
  fb.blob({0, wig * 0.3, 0.15}, 0.3, 0.13, 0.09, body);
  fb.blob({0.02, 0, 0.1}, 0.26, 0.11, 0.05, mat(lighten(L.primary, 0.35)), 0.002);
  // Armour plates along the back.
  for (int i = 0; i < 6; ++i) fb.blob({0.2 - i * 0.09, wig * 0.3, 0.235}, 0.04, 0.085, 0.022, mat(rgb(0.55, 0.55, 0.6), 0.5f), 0.004);
  V3 prev{-0.28, wig * 0.3, 0.14};
  for (int i = 1; i <= 4; ++i) {
    // Neighbouring joints swing to opposite sides, and further out the nearer they are to the tip:
    // 1.08 wig at the first, -1.56 wig at the second. Outside WALK wig is 0 and the tail lies
    // straight.
    V3 p{-0.28 - i * 0.11, wig * (1 + i * 0.8) * (i % 2 ? 1 : -1) * 0.6, 0.13 - i * 0.025};
    fb.capsule(prev, p, 0.075 * (1 - i * 0.2), body);
    prev = p;
  }
  // Open widest at 0.3 and shut by 0.5, when the lunge is at its furthest, so the jaws close on
  // the target. In other states the mouth moves gently between 0 and 0.05.
  double jaw = A.state == AnimState::ATTACK ? keys1(t, {{0, 0}, {0.3, 0.5}, {0.5, 0.0}, {1, 0}}) : 0.05 * (1 + std::sin(2 * PI * t)) * 0.5;
  V3 hc{0.34, 0, 0.15};
  fb.blob(hc, 0.1, 0.09, 0.065, body);
  // The upper jaw turns by the full angle and the lower by half of it the other way, so a jaw of
  // 0.5 opens the mouth by 0.75 radian in total.
  fb.push(Xform::rotate_about(hc, {0, 1, 0}, -jaw));
  fb.blob(hc + V3{0.16, 0, 0.01}, 0.14, 0.06, 0.035, body);
  fb.pop();
  fb.push(Xform::rotate_about(hc, {0, 1, 0}, jaw * 0.5));
  fb.blob(hc + V3{0.15, 0, -0.035}, 0.13, 0.055, 0.025, mat(lighten(L.primary, 0.3)));
  fb.pop();
  beast_eyes(fb, hc + V3{0.0, 0, 0.03}, 0.075, L, 0.3, 0.7);
  fb.pop();
  fb.pop();
}

void build_trex(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M) {
  double t = A.t;
  fb.push(beast_whole(A, 0.22));
  Mat body = mat(L.primary, 0.2f);
  double phase = 2 * PI * 2 * t;
  double stride = A.state == AnimState::WALK ? 0.14 : 0.0;
  double bob = A.state == AnimState::WALK ? 0.02 * std::fabs(std::cos(phase)) : 0.006 * std::sin(2 * PI * t);
  double ln = lunge(A);
  for (int s = -1; s <= 1; s += 2) {
    // Half a turn of phase for the right leg sets the two legs against each other.
    double sw = stride * std::sin(phase + (s > 0 ? PI : 0));
    double lift = A.state == AnimState::WALK ? 0.06 * std::max(0.0, std::cos(phase + (s > 0 ? PI : 0))) : 0.0;
    V3 hip{-0.04, s * 0.12, 0.44 + bob};
    V3 foot{sw + 0.02, s * 0.13, lift};
    V3 kn = knee(hip, foot + V3{0, 0, 0.04}, 0.5, {1, 0, 0});
    fb.capsule(hip, kn, 0.085, body);
    fb.capsule(kn, foot + V3{0, 0, 0.04}, 0.05, body);
    fb.blob(foot + V3{0.05, 0, 0.025}, 0.08, 0.05, 0.03, mat(scale(L.primary, 0.7)));
  }
  fb.push(Xform::translate({ln, 0, bob}));
  fb.ellipsoid({0.02, 0, 0.58}, nrm(1, 0, 0.35) * 0.3, V3{0, 0.16, 0}, nrm(-0.35, 0, 1) * 0.18, body);
  for (int i = 0; i < 5; ++i) fb.blob({0.18 - i * 0.1, 0, 0.74 - 0.04 * i}, 0.05, 0.09, 0.03, mat(rgb(0.55, 0.55, 0.6), 0.5f), 0.004);
  fb.tapered({-0.22, 0, 0.52}, {-0.72, 0.04 * std::sin(phase * 0.5), 0.32}, 0.11, 0.02, body, 4);
  for (int s = -1; s <= 1; s += 2) fb.capsule({0.24, s * 0.1, 0.58}, {0.32, s * 0.1, 0.5}, 0.022, body);
  // Negated where it is used, as for the triceratops: the head rears up at 0.3 and drives down at
  // 0.5, together with the lunge.
  double bite = A.state == AnimState::ATTACK ? keys1(t, {{0, 0}, {0.3, 0.2}, {0.5, -0.35}, {0.7, -0.2}, {1, 0}}) : 0.0;
  double jaw = A.state == AnimState::ATTACK ? keys1(t, {{0, 0.05}, {0.35, 0.6}, {0.5, 0.0}, {1, 0.05}}) : 0.06;
  fb.push(Xform::rotate_about({0.26, 0, 0.7}, {0, 1, 0}, -bite));
  fb.capsule({0.22, 0, 0.66}, {0.34, 0, 0.78}, 0.09, body);
  V3 hc{0.4, 0, 0.82};
  fb.blob(hc, 0.16, 0.1, 0.095, body);
  // The jaw's frame is nested in the head's, so it opens relative to the moving head. It is shut
  // at 0.5, when the head is at its lowest.
  fb.push(Xform::rotate_about(hc + V3{-0.08, 0, -0.03}, {0, 1, 0}, jaw));
  fb.blob(hc + V3{0.05, 0, -0.08}, 0.13, 0.08, 0.04, mat(lighten(L.primary, 0.2)));
  for (int i = 0; i < 3; ++i) fb.ball(hc + V3{0.0 + i * 0.05, 0.05, -0.055}, 0.012, M.bone, 0.01);
  fb.pop();
  for (int i = 0; i < 3; ++i) fb.ball(hc + V3{0.02 + i * 0.05, 0.06, -0.05}, 0.012, M.bone);
  fb.blob(hc + V3{-0.02, 0, 0.08}, 0.08, 0.06, 0.025, mat(rgb(0.55, 0.55, 0.6), 0.5f), 0.004);
  beast_eyes(fb, hc + V3{-0.03, 0, 0.03}, 0.09, L, 0.3, 0.85);
  fb.pop();
  fb.pop();
  fb.pop();
}

void build_spider(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M) {
  double t = A.t;
  Mat body = mat(L.primary, 0.35f);
  Mat leg = mat(scale(L.primary, 0.55), 0.2f);
  // A dying spider does not topple: its body sinks from 0.2 to 0.08 while the feet draw in and the
  // knees curl towards the body.
  double die = A.state == AnimState::DIE ? smoothstep(0, 0.7, t) : 0.0;
  double hurt = A.state == AnimState::HURT ? std::sin(PI * std::min(1.0, t * 1.5)) : 0.0;
  double ln = lunge(A) * 0.8 - 0.05 * hurt;
  double bob = A.state == AnimState::WALK ? 0.01 * std::sin(2 * PI * 4 * t) : 0.004 * std::sin(2 * PI * t);
  double body_z = 0.2 * (1 - die * 0.6) + bob;
  // The legs are inside this frame, so unlike the other legged beasts the spider slides forward
  // feet and all.
  fb.push(Xform::translate({ln, 0, 0}));
  for (int s = -1; s <= 1; s += 2) {
    for (int i = 0; i < 4; ++i) {
      double base_a = (0.55 - i * 0.38);  // splay around the body, front legs forward
      // Neighbouring legs, and legs opposite each other, are half a stride apart, so the eight
      // split into two sets of four that take turns.
      double ph = 2 * PI * 2 * t + (i % 2 ? PI : 0) + (s > 0 ? PI : 0);
      double sw = A.state == AnimState::WALK ? 0.09 * std::sin(ph) : 0.0;
      double lift = A.state == AnimState::WALK ? 0.05 * std::max(0.0, std::cos(ph)) : 0.0;
      V3 root{0.1 - i * 0.05, s * 0.07, body_z + 0.02};
      double reachd = 0.42 * (1 - die * 0.55);
      V3 foot{root.x + std::sin(base_a) * reachd * 0.9 + sw, s * (0.07 + std::cos(base_a) * reachd), lift + die * 0.12};
      if (A.state == AnimState::ATTACK && i == 0) {
        double raise = keys1(t, {{0, 0}, {0.3, 1}, {0.5, -0.2}, {0.8, 0}, {1, 0}});
        // The front pair rears up and comes down at 0.5. The height term is cut off at 0, so the
        // overshoot of -0.2 cannot push the feet into the ground.
        foot = foot + V3{0.08 * raise, -s * 0.1 * raise, 0.3 * std::max(0.0, raise)};
      }
      // The joint is simply set above the middle of the leg, without knee(), so the bone lengths
      // may vary; this gives the high arch of a spider's leg.
      V3 kn = (root + foot) * 0.5 + V3{0, s * 0.04, 0.18 * (1 - die * 0.3)};
      if (die > 0) kn = lerp3(kn, root + V3{0, s * 0.12, 0.2}, die * 0.6);
      fb.capsule(root, kn, 0.028, leg);
      fb.capsule(kn, foot, 0.02, leg);
    }
  }
  V3 head{0.12, 0, body_z};
  fb.ball(head, 0.12, body);
  fb.blob({-0.18, 0, body_z + 0.05}, 0.21, 0.18, 0.15, body);
  fb.decal_blob({-0.18, 0, body_z + 0.19}, V3{0.07, 0, 0}, V3{0, 0.035, 0}, V3{0, 0, 0.01}, flat(rgb(1.0, 0.8, 0.2)), {0, 0, 1}, {-0.18, 0, body_z + 0.05});
  for (int s = -1; s <= 1; s += 2) fb.tapered(head + V3{0.09, s * 0.04, -0.05}, head + V3{0.16, s * 0.02, -0.13}, 0.025, 0.006, M.dark, 2);
  static const double eyes[6][2] = {{0.18, 0.35}, {-0.18, 0.35}, {0.38, 0.2}, {-0.38, 0.2}, {0.1, 0.55}, {-0.1, 0.55}};
  for (const auto& e : eyes) {
    V3 n = nrm(1, e[0], e[1]);
    fb.decal_ball(head + n * 0.115, 0.018, flat(rgb(1.0, 0.3, 0.2)), n, head);
    fb.decal_glow(head + n * 0.115, 0.05, rgb(1.0, 0.2, 0.1, 0.7), n, head, 1.5);
  }
  fb.pop();
}

void build_blob(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M) {
  (void)M;
  double t = A.t;
  double wob = std::sin(2 * PI * t * (A.state == AnimState::WALK ? 2 : 1));
  // Width grows as height shrinks, so the jelly seems to keep its volume. The blocks for ATTACK,
  // HURT and DIE replace this wobble instead of adding to it.
  double sx = 1 + 0.06 * wob, sz = 1 - 0.06 * wob, fwd = 0;
  if (A.state == AnimState::ATTACK) {
    double k = keys1(t, {{0, 0}, {0.3, -0.3}, {0.5, 0.5}, {0.8, 0.1}, {1, 0}});
    // At the wind-up k = -0.3 makes it tall and thin, 0.91 wide and 1.075 high; at the strike k =
    // 0.5 gives 1.15 and 0.875.
    sx = 1 + 0.3 * k;
    sz = 1 - 0.25 * k;
    fwd = 0.1 * std::max(0.0, k);
  }
  if (A.state == AnimState::HURT) {
    double k = std::sin(PI * std::min(1.0, t * 1.5));
    sx = 1 + 0.15 * k;
    sz = 1 - 0.15 * k;
  }
  if (A.state == AnimState::DIE) {
    double k = smoothstep(0, 0.8, t);
    // Ends as a puddle 1.7 times as wide and 0.2 times as high.
    sx = 1 + 0.7 * k;
    sz = 1 - 0.8 * k;
  }
  Mat jelly = mat(L.primary, 0.9f);
  // The centre's height and the vertical radius are both 0.3 * sz, so the underside stays on the
  // ground however flat the body gets.
  fb.blob({fwd, 0, 0.3 * sz}, 0.34 * sx, 0.34 * sx, 0.3 * sz, jelly);
  fb.blob({fwd + 0.06, 0.08, 0.36 * sz}, 0.12 * sx, 0.12 * sx, 0.1 * sz, mat(lighten(L.primary, 0.3), 0.9f), 0.002);
  for (int i = 0; i < 3; ++i) {
    double a = i * 2.1 + t * 2 * PI * 0.5;
    fb.ball({std::cos(a) * 0.38 * sx, std::sin(a) * 0.38 * sx, 0.06}, 0.06, jelly);
  }
  V3 hc{fwd, 0, 0.3 * sz};
  for (int s = -1; s <= 1; s += 2) {
    V3 n = nrm(1, 0.35 * s, 0.3);
    // The squashed body is an ellipsoid, so each axis of the direction is scaled by its own
    // radius; one common radius would leave the eyes floating or buried.
    V3 p = hc + V3{n.x * 0.34 * sx, n.y * 0.34 * sx, n.z * 0.3 * sz};
    fb.decal_ball(p, 0.05, flat(rgb(1, 1, 1)), n, hc);
    fb.decal_ball(p + n * 0.02, 0.025, flat(rgb(0.05, 0.1, 0.05)), n, hc);
  }
}

void build_rider(FigureBuilder& fb, const UnitLook& L, const Anim& A, const Mats& M) {
  double t = A.t;
  fb.push(beast_whole(A, 0.25));
  // The mount: a long-legged beast in a darker shade of the rider's colour.
  Mat mount = mat(mix(scale(L.primary, 0.55), rgb(0.3, 0.25, 0.35), 0.4), 0.2f);
  double phase = 2 * PI * 2 * t;
  double bob = A.state == AnimState::WALK ? 0.025 * std::fabs(std::sin(phase)) : 0.005 * std::sin(2 * PI * t);
  legs4(fb, mount, t, A.state, 0.22, 0.1, 0.34, 0.045, 0.14);
  double ln = lunge(A);
  fb.push(Xform::translate({ln, 0, bob}));
  fb.blob({0, 0, 0.4}, 0.32, 0.14, 0.13, mount);
  fb.tapered({-0.28, 0, 0.42}, {-0.5, 0, 0.3}, 0.06, 0.015, mount, 3);
  fb.capsule({0.25, 0, 0.45}, {0.36, 0, 0.6}, 0.07, mount);
  V3 hc{0.44, 0, 0.62};
  fb.blob(hc, 0.1, 0.07, 0.07, mount);
  fb.blob(hc + V3{0.08, 0, -0.02}, 0.08, 0.05, 0.045, mount);
  for (int s = -1; s <= 1; s += 2) fb.tapered(hc + V3{-0.04, s * 0.04, 0.05}, hc + V3{-0.12, s * 0.06, 0.16}, 0.018, 0.004, M.bone, 2);
  beast_eyes(fb, hc, 0.08, L, 0.5, 0.8);
  fb.blob({0.02, 0, 0.52}, 0.12, 0.15, 0.03, mat(L.accent, 0.3f), 0.003);  // saddle
  // The rider sits on top at a smaller scale.
  Xform seat = Xform{M3::scaling(0.62, 0.62, 0.62), V3{0.0, 0, 0.28}};
  // The seat shrinks the rider to 0.62 and lifts it by 0.28. Its hips, at about 0.41 in its own
  // measure, thus come to 0.53, right on the saddle at 0.52.
  fb.push(seat);
  UnitLook rider = L;
  // The copy is built as an ordinary humanoid, with its own bulk, so the clothing tests for that
  // plan apply to it; the caller's look is untouched.
  rider.plan = Plan::HUMANOID;
  rider.bulk = 0.35;
  Anim ra = A;
  // The mount's frame already carries the recoil and the fall, so a rider that played them too
  // would tip twice; on a walking mount it just sits. ATTACK passes through, so the rider's weapon
  // still strikes.
  if (A.state == AnimState::WALK || A.state == AnimState::DIE || A.state == AnimState::HURT) ra.state = AnimState::IDLE;
  build_humanoid(fb, rider, ra, M, true);
  fb.pop();
  fb.pop();
  fb.pop();
}

}  // namespace

// Draws the figure alone, without shadow or auras, frozen at the start of idling. There is no
// choice by body plan here, so even a look with a beast's plan gets a human body.
void build_seated_figure(FigureBuilder& fb, const UnitLook& look) {
  Mats M = mats_for(look);
  Anim a;
  a.state = AnimState::IDLE;
  a.t = 0.0;
  build_humanoid(fb, look, a, M, true);
}

// Ground layers come first and outside the frames that the builders push, so recoil and falls do
// not tilt them. The auras add to the shadow, and a unit that is both boss and healer gets both.
void build_unit_figure(FigureBuilder& fb, const UnitLook& L, const Anim& A) {
  Mats M = mats_for(L);
  double t = A.t;
  // Ground shadow and boss aura come first, at the base frame.
  double foot = (L.plan == Plan::SPIDER || L.plan == Plan::TRICERATOPS || L.plan == Plan::CROC || L.plan == Plan::TREX ||
                 L.plan == Plan::RIDER || L.plan == Plan::BLOB)
                    ? 0.42
                    : 0.24 + 0.1 * L.bulk;
  // Ends at 0.62, the moment the humanoid's fall lands, so the shadow finishes spreading together
  // with the body.
  double fall = A.state == AnimState::DIE ? smoothstep(0, 0.62, t) : 0.0;
  bool floating = L.plan == Plan::SPIRIT || L.plan == Plan::ELDRITCH;
  if (L.plan == Plan::HUMANOID || L.plan == Plan::BRUTE || L.plan == Plan::GOLEM || L.plan == Plan::REAPER) {
    fb.ground({0.38 * fall, 0, 0}, foot + 0.25 * fall, foot * 0.8, rgb(0, 0, 0, 0.38), 0.8);
  } else {
    fb.ground({0, 0, 0}, foot, foot * (L.plan == Plan::SPIDER || L.plan == Plan::BLOB ? 0.9 : 0.55), rgb(0, 0, 0, floating ? 0.25 : 0.38), 0.8);
  }
  if (L.boss) {
    // One full sine per animation, so the pulse loops. Disc and ring share the radius ar and
    // therefore grow and shrink as one.
    double pulse = 0.5 + 0.5 * std::sin(2 * PI * t);
    double ar = foot * 1.45 + 0.03 * pulse;
    fb.ground({0, 0, 0}, ar, ar, with_alpha(L.accent, 0.18 + 0.1 * pulse), 1.2);
    fb.ground_ring({0, 0, 0}, ar, 0.035, with_alpha(lighten(L.accent, 0.3), 0.55 + 0.3 * pulse));
  }
  if (L.summoner) {
    // Wisps circling the summoner.
    for (int i = 0; i < 3; ++i) {
      // Three wisps a third of a turn apart make one full round per animation, which closes the
      // loop.
      double a = t * 2 * PI + i * 2 * PI / 3;
      V3 p{std::cos(a) * 0.32, std::sin(a) * 0.32, 0.55 + 0.06 * std::sin(a * 2)};
      // The wisps sink to the ground as the body falls.
      if (A.state == AnimState::DIE) p.z *= (1 - fall);
      fb.glow(p, 0.06, with_alpha(lighten(L.accent, 0.2), 0.8), 1.6, 0.0);
      fb.ball(p, 0.015, flat(lighten(L.accent, 0.7)));
    }
  }
  if (L.healer) {
    double pulse = 0.5 + 0.5 * std::sin(2 * PI * t);
    fb.ground({0, 0, 0}, foot * 1.2, foot * 1.2, rgb(0.45, 1.0, 0.55, 0.12 + 0.08 * pulse), 1.0);
  }
  switch (L.plan) {
    case Plan::TRICERATOPS: build_triceratops(fb, L, A, M); break;
    case Plan::CROC: build_croc(fb, L, A, M); break;
    case Plan::TREX: build_trex(fb, L, A, M); break;
    case Plan::SPIDER: build_spider(fb, L, A, M); break;
    case Plan::BLOB: build_blob(fb, L, A, M); break;
    case Plan::RIDER: build_rider(fb, L, A, M); break;
    // Reached by HUMANOID, BRUTE, GOLEM, SPIRIT, GARGOYLE, ELDRITCH and REAPER; a new plan without
    // a case of its own would get a human body as well.
    default: build_humanoid(fb, L, A, M); break;
  }
}

}  // namespace ag
