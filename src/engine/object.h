// Identity for everything the game refers to across frames. Ids are never reused, so a stale id
// is detected (is_instance_valid) instead of becoming a dangling pointer. An address is never an
// identity.
#pragma once
#include <cstdint>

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

// The live object with this id, or nullptr once it is gone (or for id 0).
Object* instance_from_id(ObjectId id);
inline bool is_instance_valid(ObjectId id) { return instance_from_id(id) != nullptr; }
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
