#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace detail {
std::vector<ObjectSlot> g_object_slots;
uint64_t g_objects_released = 0;
}  // namespace detail

namespace {
// Slot map: an id is (generation << 32) | slot. Slots are reused, generations never are, so an
// id never names two objects and a lookup is an array index plus one comparison.
using detail::g_object_slots;
std::vector<uint32_t> g_free;

ObjectId acquire(Object* obj) {
  uint32_t index;
  if (!g_free.empty()) {
    index = g_free.back();
    g_free.pop_back();
  } else {
    index = static_cast<uint32_t>(g_object_slots.size());
    g_object_slots.push_back({});
  }
  detail::ObjectSlot& s = g_object_slots[index];
  ++s.generation;  // starts at 1, so id 0 is never handed out
  s.obj = obj;
  return (static_cast<ObjectId>(s.generation) << 32) | index;
}

void release(ObjectId id) {
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  if (index >= g_object_slots.size()) return;
  detail::ObjectSlot& s = g_object_slots[index];
  s.obj = nullptr;
  ++detail::g_objects_released;
  // A slot whose generation is exhausted is retired instead of wrapping around.
  if (s.generation != 0xffffffffu) g_free.push_back(index);
}
}  // namespace

Object::Object() : id_(acquire(this)) {}
Object::~Object() { release(id_); }



}  // namespace eng
