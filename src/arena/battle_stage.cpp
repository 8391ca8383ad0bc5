/*
 * Builds a complete battle picture in a scene tree of its own. The constructor makes that tree
 * current, sets up arena, presenter, camera and theme, places both sides in a grid computed from
 * the unit index, then starts the effects and runs a few frames so they are caught in motion. No
 * random number is drawn here: variety comes from multiplying the index and taking remainders.
 */
#include "arena/battle_stage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "engine/core/camera.h"

namespace {

// Unit kinds of an era that fight on foot, ranged ones first so every picture has shooters.
std::vector<UnitDefRef> era_kinds(const std::string& era) {
  std::vector<UnitDefRef> ranged, other;
  for (const UnitDefRef& d : UnitCatalog::all()) {
    bool in_era = std::find(d->tags.begin(), d->tags.end(), era) != d->tags.end();
    bool special = std::find(d->tags.begin(), d->tags.end(), "rift_anchor") != d->tags.end() ||
                   std::find(d->tags.begin(), d->tags.end(), "boss") != d->tags.end();
    // Rift anchors and bosses stay out of the lines. Within the ranged and the other group the
    // catalogue's order is kept.
    if (!in_era || special) continue;
    (d->projectile_dir.empty() ? other : ranged).push_back(d);
  }
  ranged.insert(ranged.end(), other.begin(), other.end());
  return ranged;
}

}  // namespace

BattleStage::BattleStage(const Options& options) : options_(options) {
  // The destructor puts this tree back as the current one. Stages that overlap must therefore be
  // destroyed in reverse order of creation, or the current tree would end up pointing at a stage
  // already gone.
  previous_ = eng::SceneTree::current();
  eng::SceneTree::set_current(&tree_);
  ArenaBackdrops::install_scene_probe();
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(options.theme_id);

  arena_ = tree_.get_root()->add_new<Arena>();
  // The presenter has to be in place before apply_theme below, because it is what builds the
  // backdrop or floor.
  arena_->set_presenter(std::make_unique<ArenaPresentation>());
  camera_ = tree_.get_root()->add_new<eng::Camera2D>("Camera");
  camera_->position = Arena::ARENA_CENTER;
  camera_->zoom = theme->camera_zoom;
  camera_->make_current();
  arena_->apply_theme(theme);

  const std::string era = theme->theme_id == "ondrith" ? "modern" : theme->theme_id;
  std::vector<UnitDefRef> mine = era_kinds(era);
  // Medieval units face the undead, so that stage does not show the same era on both sides.
  std::vector<UnitDefRef> theirs = era_kinds(era == "medieval" ? "undead" : "medieval");
  // The field of every era but the final one, which the static camera shows in all of them.
  const eng::Rect2 field{Arena::SAFE_INSET_LEFT, Arena::SAFE_INSET_TOP,
                         Arena::ARENA_SIZE.x - Arena::SAFE_INSET_LEFT - Arena::SAFE_INSET_RIGHT,
                         Arena::ARENA_SIZE.y - Arena::SAFE_INSET_TOP - Arena::SAFE_INSET_BOTTOM};
  const int per_side = std::max(1, options.units / 2);
  // With 24 units each side has 12: 12 * 0.6 is 7.2, its root 2.68, so 3 rows and 4 columns. The
  // columns then span 160 px, 53.3 px apart.
  const int rows = std::max(1, static_cast<int>(std::ceil(std::sqrt(per_side * 0.6))));
  for (int side = 0; side < 2; ++side) {
    const auto& kinds = side == 0 ? mine : theirs;
    if (kinds.empty()) continue;
    const Unit::Team team = side == 0 ? Unit::Team::PLAYER : Unit::Team::ENEMY;
    for (int i = 0; i < per_side; ++i) {
      std::unique_ptr<Unit> u = UnitFactory::build(kinds[i % kinds.size()], team);
      if (!u) continue;
      const int col = i / rows, row = i % rows;
      const double cols = std::ceil(per_side / static_cast<double>(rows));
      const double depth = std::min(360.0, 40.0 * cols);
      // Column 0 stands 260 px inside its own edge of the field, and later columns step toward the
      // opponent.
      const double x0 = side == 0 ? field.position.x + 260.0 : field.end().x - 260.0;
      const double dx = cols > 1 ? depth / (cols - 1) : 0.0;
      const double x = side == 0 ? x0 + col * dx : x0 - col * dx;
      const double y = field.position.y + 120.0 + (field.size.y - 240.0) * (row + 0.5) / rows +
                       (col % 2) * 18.0;
      u->position = {x, y};
      if (side == 0) u->loadout_slot = i < 5 ? i : -1;
      u->setup(arena_, team, {});
      // Health runs from 35% to just under 95% of the maximum: unit 0 gets 35%, unit 1 gets 57.2%.
      // It is written after setup, so that setup cannot overwrite it.
      u->hp = u->max_hp * (0.35 + 0.6 * ((i * 37) % 100) / 100.0);
      u->set_physics_process(false);
      arena_->register_unit(std::move(u));
    }
  }
  spawn_effects(options.projectiles, options.callouts);
  advance(options.settle_seconds);
}

BattleStage::~BattleStage() { eng::SceneTree::set_current(previous_); }

void BattleStage::advance(double seconds) {
  // Rounded to whole frames: the default 0.3 s gives 18.
  const int frames = static_cast<int>(std::lround(seconds * 60.0));
  for (int i = 0; i < frames; ++i) tree_.process_frame(eng::PHYSICS_TICK);
}

void BattleStage::spawn_effects(int projectiles, int callouts) {
  std::vector<Unit*> players = arena_->get_allies_of(static_cast<int>(Unit::Team::PLAYER));
  std::vector<Unit*> enemies = arena_->get_opponents_of(static_cast<int>(Unit::Team::PLAYER));
  // The lists are indexed by remainder below, so an empty side would divide by zero. The callouts
  // are skipped as well.
  if (players.empty() || enemies.empty()) return;
  for (int i = 0; i < projectiles; ++i) {
    // Even flights go from player to enemy, odd ones back. The factors 3 and 5 vary the pairings.
    const bool from_player = i % 2 == 0;
    Unit* a = from_player ? players[i % players.size()] : enemies[i % enemies.size()];
    Unit* b = from_player ? enemies[(i * 3) % enemies.size()] : players[(i * 5) % players.size()];
    UnitDefRef d = UnitCatalog::get_by_id(a->def_id);
    const std::string dir = d && !d->projectile_dir.empty() ? d->projectile_dir : "assets/projectiles/arrow/";
    arena_->spawn_projectile(dir, a->position, b->position, d ? d->projectile_speed * 0.5 : 550.0,
                             d ? d->projectile_scale : 1.0, d ? d->projectile_rotate : true,
                             d ? d->impact_dir : std::string(), d ? d->impact_scale : 1.0,
                             d ? d->projectile_lob_height : 0.0);
    const auto style = i % 5 == 4 ? DamageNumber::Style::OVERKILL : DamageNumber::Style::NORMAL;
    arena_->spawn_damage_number(b->position, 8.0 + (i * 13) % 40, style);
    // Every fourth flight also puts a negative number over its shooter: -7 for i = 1, -11 for i =
    // 5.
    if (i % 4 == 1) arena_->spawn_damage_number(a->position, -(6.0 + i % 9));
  }
  std::vector<ChipRef> chips = ChipLibrary::all();
  for (int i = 0; i < callouts && !chips.empty(); ++i)
    arena_->spawn_skill_callout(players[(i * 2) % players.size()]->position, chips[(i * 7) % chips.size()]);
}
