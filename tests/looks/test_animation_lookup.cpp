// Animations found by name once and then used by index: a sprite and a unit follow a frame set
// whose animations are added, renamed or removed; facings come out as the angle formula gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "combat/unit.h"
#include "data/unit_animation_loader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "devsupport/unit_test_access.h"

namespace {

// The facing formula by the angle, as the loader states it.
int facing_by_angle(eng::Vec2 v) {
  if (v.length_squared() < 0.0001) return 2;
  double a = std::fmod(std::atan2(v.y, v.x) + eng::TAU / 16.0, eng::TAU);
  if (a < 0.0) a += eng::TAU;
  return static_cast<int>(std::floor(a / (eng::TAU / 8.0))) % UnitAnimationLoader::DIR_COUNT;
}

}  // namespace

TEST(AnimationLookupTest, SpritesFollowTheirFrameSetByIndex) {
  auto frames = std::make_shared<eng::SpriteFrames>();
  eng::TextureRef a = eng::create_solid_texture(2, 2, eng::Color::white());
  eng::TextureRef b = eng::create_solid_texture(3, 3, eng::Color::white());
  frames->add_frame("walk", a);
  frames->add_frame("idle", b);
  eng::AnimatedSprite2D sprite;
  sprite.sprite_frames = frames;
  sprite.play("idle");
  EXPECT_EQ(sprite.get_animation_index(), 1);
  EXPECT_EQ(sprite.get_current_texture(), b);

  // The list changes under a playing sprite: the index is looked up again, by name.
  frames->remove_animation("walk");
  EXPECT_EQ(sprite.get_animation_index(), 0);
  EXPECT_EQ(sprite.get_current_texture(), b);
  frames->rename_animation("idle", "rest");
  EXPECT_EQ(sprite.get_animation_index(), -1);
  EXPECT_EQ(sprite.get_current_texture(), nullptr);
  sprite.advance(1.0);  // a missing animation neither plays nor breaks
  frames->add_frame("idle", a);
  EXPECT_EQ(sprite.get_animation_index(), 1);
  EXPECT_EQ(sprite.get_current_texture(), a);

  // Another set in its place.
  auto other = std::make_shared<eng::SpriteFrames>();
  other->add_frame("idle", b);
  sprite.sprite_frames = other;
  EXPECT_EQ(sprite.get_animation_index(), 0);
  EXPECT_EQ(sprite.get_current_texture(), b);
}

TEST(AnimationLookupTest, UnitsLookUpEachStateAndFacingOfTheirSet) {
  auto frames = std::make_shared<eng::SpriteFrames>();
  eng::TextureRef t = eng::create_solid_texture(2, 2, eng::Color::white());
  for (const char* name : {"walk_3", "idle_3", "die_3"}) frames->add_frame(name, t);
  Unit u;
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "idle", 3), 1);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "walk", 3), 0);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "attack", 3), -1);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "cheer", 3), -1);  // not a sheet state: asked by name
  frames->remove_animation("walk_3");
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "idle", 3), 0);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *frames, "walk", 3), -1);
  auto other = std::make_shared<eng::SpriteFrames>();
  other->add_frame("die_3", t);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *other, "die", 3), 0);
  EXPECT_EQ(UnitTestAccess::anim_index(u, *other, "idle", 3), -1);
}

TEST(AnimationLookupTest, FacingsMatchTheAngleFormulaEverywhere) {
  // Every sector edge exactly and a hair either side, plus a fine sweep at several lengths.
  for (int k = 0; k < 16; ++k) {
    const double edge = (2 * k + 1) * eng::TAU / 16.0;
    for (double off : {0.0, 1e-12, -1e-12, 1e-7, -1e-7, 1e-3, -1e-3}) {
      for (double len : {0.02, 1.0, 37.5, 1e6}) {
        const eng::Vec2 v = eng::Vec2::from_angle(edge + off) * len;
        EXPECT_EQ(UnitAnimationLoader::dir_index(v), facing_by_angle(v)) << v.x << "," << v.y;
      }
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const eng::Vec2 v = eng::Vec2::from_angle(i * eng::TAU / 20000.0) * (1.0 + i % 7);
    ASSERT_EQ(UnitAnimationLoader::dir_index(v), facing_by_angle(v)) << v.x << "," << v.y;
  }
  for (eng::Vec2 v : {eng::Vec2{1, 0}, eng::Vec2{0, 1}, eng::Vec2{-1, 0}, eng::Vec2{0, -1},
                      eng::Vec2{-0.0, 5}, eng::Vec2{0.001, 0.0}, eng::Vec2{INFINITY, 1.0},
                      eng::Vec2{1.0, -INFINITY}, eng::Vec2{INFINITY, INFINITY}})
    EXPECT_EQ(UnitAnimationLoader::dir_index(v), facing_by_angle(v)) << v.x << "," << v.y;
}
