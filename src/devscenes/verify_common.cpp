/*
 * Gives the verification scenes their result text, tolerance checks, help output, units and exit.
 * Units come in two degrees: built and attached only, or also set up and registered with an arena.
 * ArenaScene creates its arena and camera on construction, but the camera takes effect only once
 * its _ready() runs, so an override must call it. Scenes that touch the player's meta record call
 * the guard's backup(), go on only if it returns true, and then restore().
 */
#include "devscenes/verify_common.h"

#include <cerrno>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit_factory.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"

namespace verify {

const char* tf(bool value) { return value ? "true" : "false"; }
const char* verdict(bool pass) { return pass ? "PASS" : "FAIL"; }

std::string vec_text(eng::Vec2 v) {
  if (v.is_inf()) return "(inf, inf)";
  return eng::strprintf("(%.1f, %.1f)", v.x, v.y);
}

std::string list_text(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out + "]";
}

// The limit is inclusive. NaN never matches, and neither do two equal infinities, whose difference
// is NaN.
bool approx(double a, double b, double eps) { return std::fabs(a - b) <= eps; }
// Compares per axis, not by distance: with eps 1, (0, 0) and (1, 1) match.
bool approx(eng::Vec2 a, eng::Vec2 b, double eps) { return approx(a.x, b.x, eps) && approx(a.y, b.y, eps); }

bool help_requested(const std::string& scene, const std::string& what_it_checks) {
  for (const std::string& a : eng::os::user_args()) {
    if (a != "--help") continue;
    eng::print_line("%s\n\n%s\n\nUsage: riftsquad --headless --scene=%s\n"
                    "Takes no options (pass --help after -- for this text).",
                    scene.c_str(), what_it_checks.c_str(), scene.c_str());
    return true;
  }
  return false;
}

ChipRef make_chip(const std::string& name, Category category, Behavior behavior, double param) {
  return Chip::make(name, "", category, behavior, eng::Color::white(), param);
}

std::unique_ptr<Unit> build_unit(const std::string& def_id, Unit::Team team, eng::Vec2 pos) {
  std::unique_ptr<Unit> u = UnitFactory::make(def_id, team);
  if (u) u->position = pos;
  return u;
}

// The parent becomes the owner and the returned pointer only refers to the unit. If the parent is
// null, the unit is destroyed on return.
Unit* attach(eng::Node* parent, std::unique_ptr<Unit> unit) {
  if (!parent || !unit) return nullptr;
  return parent->add_child(std::move(unit));
}

// The tweak runs after setup() and before registration, so it can override what setup() set and
// the arena receives the finished unit.
Unit* spawn_unit(Arena* arena, const std::string& def_id, Unit::Team team, eng::Vec2 pos,
                 const std::vector<ChipRef>& chips, const std::function<void(Unit&)>& tweak) {
  if (!arena) return nullptr;
  std::unique_ptr<Unit> u = build_unit(def_id, team, pos);
  if (!u) return nullptr;
  u->setup(arena, team, chips);
  if (tweak) tweak(*u);
  return arena->register_unit(std::move(u));
}

void quit(eng::Node* from, int code) {
  eng::SceneTree* tree = from ? from->get_tree() : eng::SceneTree::current();
  if (!tree) return;
  // Undoes any time scaling by the scene, so it does not outlast it.
  tree->time_scale = 1.0;
  tree->quit(code);
}

// ---- ArenaScene ----

ArenaScene::ArenaScene(const std::string& name) : eng::Node2D(name) {
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _camera = add_new<eng::Camera2D>("Camera");
}

void ArenaScene::_ready() {
  _camera->position = Arena::ARENA_SIZE * 0.5;
  _camera->make_current();
}

// ---- MetaFileGuard ----

MetaFileGuard::MetaFileGuard(std::string tag, std::string backup_name)
    : _tag(std::move(tag)),
      _target(SaveSystem::_meta_path()),
      _backup(eng::fs::user_path(backup_name)) {}

MetaFileGuard::~MetaFileGuard() { restore(); }

bool MetaFileGuard::backup() {
  // A second call must not copy again: the file may already hold the scene's changes.
  if (_armed) return true;
  // Whatever a scene stopped early left behind goes back first; its copy is never replaced.
  if (SaveGuards::adopt(_backup, _target))
    eng::print_line("%s Found %s from an earlier run that did not finish", _tag.c_str(),
                    _backup.c_str());
  SaveGuards::recover(_tag);
  // Looked up after the recovery steps, since they may have brought the file back.
  _had_file = eng::fs::exists(_target);
  // Stays unarmed, so restore() leaves the newly created file in place.
  if (!_had_file && _keep_created) return true;
  errno = 0;
  // A missing file is recorded too: the one this scene's grants create is removed again.
  if (!SaveGuards::take(_target, _backup, true)) {
    eng::log_warning("%s Meta backup failed (err=%d) -- the scene does not start, so %s is left "
                     "as it is",
                     _tag.c_str(), errno, _target.c_str());
    return false;
  }
  _armed = true;
  return true;
}

bool MetaFileGuard::restore() {
  if (!_armed) return true;
  // Disarmed before the attempt, so the destructor does not retry after a failure.
  _armed = false;
  errno = 0;
  if (SaveGuards::put_back(_target, _backup)) return true;
  if (!_had_file) {
    eng::log_warning("%s Could not remove the meta file this scene created: %s", _tag.c_str(),
                     _target.c_str());
    return false;
  }
  eng::log_warning("%s Meta restore failed (err=%d) -- your meta record is kept in %s; copy it "
                   "over %s by hand",
                   _tag.c_str(), errno, _backup.c_str(), _target.c_str());
  return false;
}

}  // namespace verify
