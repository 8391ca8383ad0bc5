/*
 * Maps ids to live objects: the constructor registers, the destructor removes, and
 * instance_from_id() finds nothing for an id whose object is gone.
 */
#include "engine/object.h"

#include <unordered_map>

namespace eng {
namespace {
// Starts at 1 because 0 means "no object".
ObjectId g_next_id = 1;
std::unordered_map<ObjectId, Object*>& registry() {
  // Built on first use, so objects constructed during static initialisation can register too.
  static std::unordered_map<ObjectId, Object*> r;
  return r;
}
}  // namespace

Object::Object() : id_(g_next_id++) { registry().emplace(id_, this); }
Object::~Object() { registry().erase(id_); }

Object* instance_from_id(ObjectId id) {
  if (id == 0) return nullptr;
  auto& r = registry();
  auto it = r.find(id);
  return it == r.end() ? nullptr : it->second;
}

}  // namespace eng
