// Shared pieces of the verification scenes: value texts for their lines, the --help check, the
// 2D scene frame with an "Arena" and a current camera at the arena centre, unit building, and the
// guard that keeps the player's meta file as it was while a scene writes the record.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "combat/unit.h"
#include "data/chip.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"

class Arena;

namespace eng {
class Camera2D;
}  // namespace eng

namespace verify {

const char* tf(bool value);       // "true" / "false"
const char* verdict(bool pass);   // "PASS" / "FAIL"
// "(x, y)" with one decimal; "(inf, inf)" for the infinite position.
std::string vec_text(eng::Vec2 v);
std::string list_text(const std::vector<std::string>& items);  // "[a, b]"
bool approx(double a, double b, double eps = 1e-3);
bool approx(eng::Vec2 a, eng::Vec2 b, double eps = 1e-3);

// True (after printing the usage) when the user arguments ask for --help.
bool help_requested(const std::string& scene, const std::string& what_it_checks);

// A chip built the way the scenes build theirs: empty description, white.
ChipRef make_chip(const std::string& name, Category category, Behavior behavior, double param = 0.0);

// Builds a unit of a kind at a position; null (with the factory's error) for an unknown kind.
std::unique_ptr<Unit> build_unit(const std::string& def_id, Unit::Team team, eng::Vec2 pos);
// Puts a unit under `parent` without setting it up; null stays null.
Unit* attach(eng::Node* parent, std::unique_ptr<Unit> unit);
// Builds, sets up with the player chips, lets `tweak` adjust it (after setup, so health set
// there sticks) and registers it. Null for an unknown kind.
Unit* spawn_unit(Arena* arena, const std::string& def_id, Unit::Team team, eng::Vec2 pos,
                 const std::vector<ChipRef>& chips = {},
                 const std::function<void(Unit&)>& tweak = {});

// Ends the program at the end of the frame with this code (time scale back to 1.0).
void quit(eng::Node* from, int code);

// Root of the 2D verification scenes: an Arena named "Arena" and a camera, which is placed at
// the arena centre and made current when the scene starts.
class ArenaScene : public eng::Node2D {
 public:
  explicit ArenaScene(const std::string& name);
  Arena* arena() const { return _arena; }
  void _ready() override;

 private:
  Arena* _arena = nullptr;
  eng::Camera2D* _camera = nullptr;
};

// Copies the meta file aside before a scene writes the record and puts it back afterwards. A
// meta file the scene created where none was is removed again, unless the guard is told to keep
// it. Lines go out under the tag.
class MetaFileGuard {
 public:
  MetaFileGuard(std::string tag, std::string backup_name);
  ~MetaFileGuard();
  // With no meta file at the start there is nothing to put back: the record the scene creates
  // stays. Set before backup().
  void keep_created_record(bool keep) { _keep_created = keep; }
  // False when the file could not be copied aside: the scene must not start
  // (SaveGuards::NOT_KEPT_EXIT_CODE), as nothing it wrote could be put back.
  bool backup();
  // True when the player's file is as it was (or absent as it was).
  bool restore();

 private:
  std::string _tag;
  std::string _target;
  std::string _backup;
  bool _armed = false;
  bool _had_file = false;
  bool _keep_created = false;
};

}  // namespace verify
