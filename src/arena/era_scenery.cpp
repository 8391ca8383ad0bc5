/*
 * Paints, changes and animates the backdrops of three eras. Tile choice depends only on layout:
 * the floor uses a cell's place in its rectangle, the walls use which neighbours the ground lacks.
 * The throne waits for the whole scene, then either shows itself empty at once or listens for the
 * boss intro to continue and cross-fades. The final era moves some wall tiles to a layer without
 * collision and drifts its background by shifting the texture region.
 */
#include "arena/era_scenery.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "arena/arena.h"
#include "engine/core/body.h"
#include "engine/render/particles.h"
#include "engine/core/scene_tree.h"
#include "engine/render/texture.h"
#include "engine/core/tween.h"

// --- Prehistoric floor ----------------------------------------------------------------------

void PrehistoricArenaFloor::set_grid_size(eng::Vec2i size) {
  // Each setter repaints at once, but paint() does nothing while there is no tile set, so values
  // set before that only show after a later paint.
  grid_size_ = size;
  paint();
}

void PrehistoricArenaFloor::set_origin_cell(eng::Vec2i cell) {
  origin_cell_ = cell;
  paint();
}

int PrehistoricArenaFloor::source_for(int x, int y, int w, int h) {
  // Corners must be tested before edges, since a corner cell also meets two edge conditions. In a
  // 4 by 3 grid, (3, 0) is the top right corner, (3, 1) the right edge and (1, 1) the centre.
  if (y == 0 && x == 0) return SRC_TOP_LEFT;
  if (y == 0 && x == w - 1) return SRC_TOP_RIGHT;
  if (y == h - 1 && x == 0) return SRC_BOTTOM_LEFT;
  if (y == h - 1 && x == w - 1) return SRC_BOTTOM_RIGHT;
  if (y == 0) return SRC_TOP;
  if (y == h - 1) return SRC_BOTTOM;
  if (x == 0) return SRC_LEFT;
  if (x == w - 1) return SRC_RIGHT;
  return SRC_CENTER;
}

void PrehistoricArenaFloor::paint() {
  if (!tile_set) return;
  // Removes cells left from an earlier size or origin, which the loop below would not overwrite.
  clear();
  // A zero or negative size still paints one cell, which gets the top left corner tile.
  const int w = std::max(1, grid_size_.x);
  const int h = std::max(1, grid_size_.y);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) set_cell(origin_cell_ + eng::Vec2i{x, y}, source_for(x, y, w, h));
}

// --- Walls ------------------------------------------------------------------------------------

const std::map<int, int>& ArenaWalls::mask_to_src() {
  // Keys are the sums of open side bits from open_sides, and all of 1 to 15 are present, so the
  // fallback source serves only masks outside that range. Masks with both upper sides open (3, 7,
  // 11, 15) share source 7.
  static const std::map<int, int> table = {{1, 5},  {2, 6},  {4, 1},  {8, 0},  {3, 7},
                                           {12, 2}, {6, 4},  {9, 3},  {5, 5},  {10, 6},
                                           {7, 7},  {11, 7}, {13, 5}, {14, 6}, {15, 7}};
  return table;
}

int ArenaWalls::open_sides(const eng::TileLayer& ground, eng::Vec2i cell) {
  struct Side {
    eng::CellNeighbor n;
    int bit;
  };
  static const Side sides[] = {{eng::CellNeighbor::TOP_LEFT_SIDE, 1},
                               {eng::CellNeighbor::TOP_RIGHT_SIDE, 2},
                               {eng::CellNeighbor::BOTTOM_RIGHT_SIDE, 4},
                               {eng::CellNeighbor::BOTTOM_LEFT_SIDE, 8}};
  // A side counts as open when the ground has no cell there. A cell lacking its top left and
  // bottom left neighbours gets 1 + 8 = 9, which the table maps to source 3.
  int mask = 0;
  for (const Side& s : sides)
    if (!ground.has_cell(ground.get_neighbor_cell(cell, s.n))) mask |= s.bit;
  return mask;
}

int ArenaWalls::source_for_mask(int mask) {
  const auto& t = mask_to_src();
  auto it = t.find(mask);
  return it == t.end() ? FALLBACK_SRC : it->second;
}

void ArenaWalls::trace(const eng::TileLayer& ground, eng::TileLayer& walls) {
  walls.clear();
  for (eng::Vec2i cell : ground.get_used_cells()) {
    const int mask = open_sides(ground, cell);
    // Walls stand on the ground's own border cells, not outside them; a cell with all four
    // neighbours has mask 0 and stays free.
    if (mask != 0) walls.set_cell(cell, source_for_mask(mask));
  }
}

void PrehistoricArenaBackdrop::build_walls() {
  auto* ground = dynamic_cast<eng::TileLayer*>(get_node(GROUND_LAYER_NAME));
  auto* walls = dynamic_cast<eng::TileLayer*>(get_node(WALLS_NAME));
  if (!ground || !walls) return;
  ArenaWalls::trace(*ground, *walls);
}

// --- Medieval throne ----------------------------------------------------------------------

namespace {

eng::Node* main_scene_of(const eng::Node* n) {
  eng::SceneTree* tree = n->get_tree();
  if (!tree || tree->get_root()->get_child_count() == 0) return nullptr;
  return tree->get_root()->get_child(0);
}

BossIntroSource* find_boss_intro(eng::Node* n) {
  if (!n) return nullptr;
  if (auto* s = dynamic_cast<BossIntroSource*>(n)) return s;
  for (eng::Node* c : n->get_children())
    if (BossIntroSource* s = find_boss_intro(c)) return s;
  return nullptr;
}

// The run's wave, through the arena this scenery stands in.
std::optional<int> wave_of(const eng::Node* n) {
  // Climbs from the parent until it meets an arena. Without one the result is empty and both
  // callers stop, so a backdrop shown on its own keeps its throne as it is.
  for (const eng::Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
    if (auto* arena = dynamic_cast<const Arena*>(p)) return arena->current_wave();
  return std::nullopt;
}

}  // namespace

void MedievalArenaBackdrop::_enter_tree() {
  // The flag is never cleared, so leaving and re-entering the tree cannot bind twice.
  if (_bind_queued || !get_tree()) return;
  _bind_queued = true;
  // The whole scene must be in place before the throne looks for its neighbours.
  get_tree()->call_deferred_on(this, [this] { _bind(); });
}

eng::Sprite2D* MedievalArenaBackdrop::_throne_sprite() const {
  eng::Node* body = get_node(THRONE_BODY_NAME);
  return body ? dynamic_cast<eng::Sprite2D*>(body->get_node(THRONE_SPRITE_NAME)) : nullptr;
}

void MedievalArenaBackdrop::_bind() {
  eng::Sprite2D* sprite = _throne_sprite();
  if (!sprite) return;
  const std::optional<int> wave = wave_of(this);
  if (!wave) return;
  // A backdrop bound at or past the reveal wave starts with the throne already empty, and the flag
  // rules out the fade. Below that wave it waits for the intro signal instead.
  if (*wave >= W12_REVEAL_WAVE) {
    if (eng::TextureRef empty = eng::load_texture(EMPTY_THRONE_TEXTURE)) sprite->texture = empty;
    _reveal_played = true;
    return;
  }
  BossIntroSource* intro = find_boss_intro(main_scene_of(this));
  if (!intro) return;
  intro->continue_requested_signal().connect([this] { _on_boss_intro_continue(); }, this,
                                             "_on_boss_intro_continue");
}

void MedievalArenaBackdrop::_on_boss_intro_continue() {
  const std::optional<int> wave = wave_of(this);
  // The wave is read again because the run may have advanced since _bind. The signal can also come
  // from intros of other waves, and only the reveal wave itself may start the fade.
  if (_reveal_played || !wave || *wave != W12_REVEAL_WAVE) return;
  auto* body = dynamic_cast<eng::Node2D*>(get_node(THRONE_BODY_NAME));
  eng::Sprite2D* occupied = _throne_sprite();
  if (!body || !occupied) return;
  // Set only once the nodes are found, so a failed lookup leaves a later signal free to try again,
  // while a successful one blocks a second empty throne.
  _reveal_played = true;

  auto s = std::make_unique<eng::Sprite2D>(EMPTY_THRONE_NAME);
  s->texture = eng::load_texture(EMPTY_THRONE_TEXTURE);
  s->position = body->position;
  s->scale = body->scale;
  s->rotation = body->rotation;
  s->z_index = body->z_index;
  s->modulate.a = 0.0f;
  eng::Sprite2D* empty = add_child(std::move(s));
  // Puts the new sprite at the body's place among the children, so it keeps the throne's position
  // in the sibling order as well as its z index.
  move_child(empty, body->get_index());

  _release_embers(body->position);

  auto tw = eng::create_tween(this);
  // Both fades must run together; one after the other, the throne would vanish before the empty
  // one appeared.
  tw->set_parallel(true);
  tw->tween_property(occupied, &occupied->modulate.a, 0.0f, FADE_DURATION);
  tw->tween_property(empty, &empty->modulate.a, 1.0f, FADE_DURATION);
}

void MedievalArenaBackdrop::_release_embers(eng::Vec2 at) {
  auto p = std::make_unique<eng::Particles2D>("ThroneEmbers");
  p->position = at;
  p->z_index = 6;
  p->amount = 14;
  p->lifetime = EMBER_LIFETIME;
  p->one_shot = true;
  p->explosiveness = 0.7;
  p->direction = {0.0, -1.0};
  p->spread = 35.0;
  p->gravity = {0.0, -120.0};
  p->initial_velocity_min = 80.0;
  p->initial_velocity_max = 160.0;
  p->scale_amount_min = 4.0;
  p->scale_amount_max = 8.0;
  p->color = EMBER_COLOR;
  p->color_ramp = eng::Gradient(eng::Color{1, 1, 1, 0.9f}, eng::Color{1, 1, 1, 0.0f});
  eng::Particles2D* embers = add_child(std::move(p));
  embers->set_emitting(true);
  if (eng::SceneTree* tree = get_tree()) {
    // The backdrop may be freed with its embers before the timer fires, so the callback holds a
    // handle and checks it. The extra 0.3 s lets the last particles finish.
    eng::Handle<eng::Particles2D> h(embers);
    auto timer = tree->create_timer(EMBER_LIFETIME + 0.3);
    timer->timeout.connect([h] {
      if (eng::Particles2D* e = h.get()) e->queue_free();
    });
  }
}

// --- Final era ----------------------------------------------------------------------------

void OndrithArenaBackdrop::open_gaps() {
  auto* walls = dynamic_cast<eng::TileLayer*>(get_node(WALLS_NAME));
  // The overlay's presence marks the work as done, so a repeated call changes nothing.
  if (!walls || get_node(OVERLAY_NAME)) return;
  auto o = std::make_unique<eng::TileLayer>(OVERLAY_NAME);
  o->tile_set = walls->tile_set;
  o->collision_enabled = false;
  o->y_sort_enabled = walls->y_sort_enabled;
  o->z_index = walls->z_index;
  o->position = walls->position;
  o->scale = walls->scale;
  // Each listed cell is copied to the overlay before it is erased from the walls, as the copy
  // reads its tile from there. The tile stays visible, but its collision is gone.
  for (eng::Vec2i cell : BLOCKED_WALL_CELLS) {
    if (!walls->has_cell(cell)) continue;
    o->set_cell(cell, walls->get_cell_source_id(cell), walls->get_cell_atlas_coords(cell),
                walls->get_cell_alternative_tile(cell));
    walls->erase_cell(cell);
  }
  eng::TileLayer* overlay = add_child(std::move(o));
  move_child(overlay, walls->get_index() + 1);
}

eng::Vec2 OndrithBackgroundPulse::drift_offset(double t) {
  // Wrapping keeps the offset below one tile however long the scene runs: a drift of 1.25 tiles
  // becomes 0.25. The remainder keeps the sign of the speed, so either direction works.
  return {std::fmod(DRIFT_SPEED.x * t, TILE_SIZE), std::fmod(DRIFT_SPEED.y * t, TILE_SIZE)};
}

void OndrithBackgroundPulse::_ready() {
  // A second _ready must not take the already drifted region as the new start.
  if (started_) return;
  started_ = true;
  start_ = region_rect.position;
  t_ = 0.0;
}

void OndrithBackgroundPulse::_process(double delta) {
  t_ += delta;
  // Computed from the fixed start each frame rather than added to the current position, so the
  // wrap works and rounding errors do not pile up in the region.
  region_rect.position = start_ + drift_offset(t_);
}
