/*
 * Runs a queue of check steps, one per frame, against a live chaos director. _ready() guards the
 * record, adds the director and lets script() fill the queue, which _process() then empties from
 * the front. Failed checks gather in one flag that finish() turns into the exit code, after the
 * guard has restored the record.
 */
#include "devscenes/chaos_verify_common.h"

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/save_guards.h"
#include "engine/core/log.h"
#include "chaos/chaos_director_test_access.h"

namespace chaos_verify {

ChipRef library_chip(const std::string& name) {
  for (const ChipRef& c : ChipLibrary::all())
    if (c && c->chip_name == name) return c;
  return nullptr;
}

ChipRef last_chip_named(const Unit* unit, const std::string& name) {
  if (!unit) return nullptr;
  for (auto it = unit->chips.rbegin(); it != unit->chips.rend(); ++it)
    if (*it && (*it)->chip_name == name) return *it;
  return nullptr;
}

ChaosVerifyScene::ChaosVerifyScene(const std::string& scene, const char* scene_tag, std::string what_it_checks)
    : eng::Node2D(scene),
      tag(scene_tag),
      _scene(scene),
      _what(std::move(what_it_checks)),
      _guard(scene_tag, scene + "_meta_backup.json") {}

void ChaosVerifyScene::_ready() {
  if (verify::help_requested(_scene, _what)) {
    verify::quit(this, 0);
    return;
  }
  // Before the director's start reads (or creates) the record.
  if (!_guard.backup()) {
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  _director = add_child(ChaosDirector::instantiate());
  // Queued before script() runs, so the restart comes ahead of the scene's own first step.
  if (restarts()) then([this] {
      if (ChaosDirector* d = director()) d->start();
    });
  script();
}

void ChaosVerifyScene::_process(double) {
  if (_steps.empty()) return;
  // The step leaves the queue before it runs: a step may call quit_with(), which clears the queue,
  // and a function must not be destroyed while it executes.
  std::function<void()> step = std::move(_steps.front());
  _steps.pop_front();
  step();
}

void ChaosVerifyScene::then(std::function<void()> step) { _steps.push_back(std::move(step)); }

void ChaosVerifyScene::say(const std::string& text) const { eng::print_line("%s %s", tag, text.c_str()); }

void ChaosVerifyScene::field(const std::string& def_id, const std::vector<ChipRef>& chips) {
  ChaosDirector* d = director();
  if (!d) return;
  Loadout loadout;
  loadout.emplace_back(def_id, chips);
  ChaosAccess::setup_ui(*d)->start_requested.emit(loadout);
}

std::vector<Unit*> ChaosVerifyScene::squad() const {
  std::vector<Unit*> out;
  if (ChaosDirector* d = director())
    for (const eng::Handle<Unit>& h : d->arena()->player_units)
      if (Unit* u = h.get(); u && !u->is_queued_for_deletion()) out.push_back(u);
  return out;
}

void ChaosVerifyScene::finish() {
  eng::print_line("%s === RESULT: %s ===", tag, verify::verdict(_pass));
  quit_with(_pass ? 0 : 1);
}

void ChaosVerifyScene::quit_with(int code) {
  _steps.clear();
  // A failed restore turns even a passing run into exit code 1.
  if (!_guard.restore()) code = 1;
  verify::quit(this, code);
}

}  // namespace chaos_verify
