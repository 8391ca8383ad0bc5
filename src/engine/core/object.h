// Identity for everything the game refers to across frames. Ids are never reused, so a stale id
// is detected (is_instance_valid) instead of becoming a dangling pointer. An address is never an
// identity.
#pragma once
#include <cstdint>
#include <vector>

namespace eng {

using ObjectId = uint64_t;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId get_instance_id() const { return id_; }

 private:
  ObjectId id_;
};

namespace detail {
struct ObjectSlot {
  Object* obj = nullptr;
  uint32_t generation = 0;
};
extern std::vector<ObjectSlot> g_object_slots;
extern uint64_t g_objects_released;
}  // namespace detail

// The live object with this id, or nullptr once it is gone (or for id 0).
inline Object* instance_from_id(ObjectId id) {
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  if (index >= detail::g_object_slots.size()) return nullptr;
  const detail::ObjectSlot& s = detail::g_object_slots[index];
  return (s.generation == static_cast<uint32_t>(id >> 32)) ? s.obj : nullptr;
}
inline bool is_instance_valid(ObjectId id) { return instance_from_id(id) != nullptr; }
// Counts objects gone so far: a cache of resolved pointers whose count still matches holds no
// pointer to a freed object.
inline uint64_t objects_released() { return detail::g_objects_released; }
inline bool is_instance_valid(const Object* o) = delete;  // ask by id: addresses are reused

// A typed weak reference by id.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(const T* obj) : id_(obj ? obj->get_instance_id() : 0) {}  // NOLINT: implicit on purpose
  T* get() const { return id_ ? static_cast<T*>(instance_from_id(id_)) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = 0; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool refers_to(const T* obj) const { return obj && obj->get_instance_id() == id_; }

 private:
  ObjectId id_ = 0;
};

}  // namespace eng
