// The frame every chaos verification scene shares: the real chaos scene added under the scene's
// root (its auto-start runs), steps run one per frame, squad units fielded through the set-up's
// start request, one outcome flag, and the result line. The player's meta file is copied aside
// before the director first reads it and put back (or removed again, unless the scene keeps a
// record it created) before the scene quits.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "chaos/chaos_director.h"
#include "devscenes/verify_common.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"

class Unit;

namespace chaos_verify {

// The first library chip with this name, or null.
ChipRef library_chip(const std::string& name);
// The last of the unit's chips with this name (its signature chip comes last), or null.
ChipRef last_chip_named(const Unit* unit, const std::string& name);

class ChaosVerifyScene : public eng::Node2D {
 public:
  ChaosVerifyScene(const std::string& scene, const char* tag, std::string what_it_checks);
  void _ready() override;
  void _process(double delta) override;

 protected:
  // Queues the scene's steps with then().
  virtual void script() = 0;
  // Whether the common frame calls start once more, a frame after the auto-start.
  virtual bool restarts() const { return true; }

  // `step` runs one frame after the step queued before it.
  void then(std::function<void()> step);
  // One line under the scene's tag.
  void say(const std::string& text) const;
  void check(bool ok) { _pass = _pass && ok; }
  // Emits the set-up's start request with one entry: this kind with these very chips.
  void field(const std::string& def_id, const std::vector<ChipRef>& chips = {});
  // The squad units that still exist, in the order of the arena's squad list.
  std::vector<Unit*> squad() const;
  ChaosDirector* director() const { return _director.get(); }
  // "<tag> === RESULT: PASS|FAIL ===", the meta file put back, exit code 0 or 1.
  void finish();
  // Puts the meta file back and quits with `code`.
  void quit_with(int code);
  // For scenes whose record is worth keeping: with no meta file at the start, the one the scene
  // creates stays. Called from the constructor.
  void keep_created_record() { _guard.keep_created_record(true); }

  const char* const tag;
  bool pass() const { return _pass; }

 private:
  std::string _scene;
  std::string _what;
  bool _pass = true;
  std::deque<std::function<void()>> _steps;
  eng::Handle<ChaosDirector> _director;
  verify::MetaFileGuard _guard;
};

}  // namespace chaos_verify
