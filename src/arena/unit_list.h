// The read-only unit lists the arena hands to the combat code (see Arena::opponents_view).
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

class Unit;

// A read-only list of units the arena hands out, valid for the current call. It shares the
// arena's own list of the tick instead of copying it: when the arena rebuilds its list while a
// view is held, the view keeps the list it had.
class UnitList {
 public:
  UnitList() = default;
  UnitList(const UnitList& other) : buf_(other.buf_) {
    if (buf_) ++buf_->views;
  }
  UnitList(UnitList&& other) noexcept : buf_(other.buf_) { other.buf_ = nullptr; }
  UnitList& operator=(UnitList other) noexcept {
    std::swap(buf_, other.buf_);
    return *this;
  }
  ~UnitList() {
    if (buf_ && --buf_->views == 0 && buf_->orphaned) delete buf_;
  }

  Unit* const* begin() const { return buf_ ? buf_->units.data() : nullptr; }
  Unit* const* end() const { return begin() + size(); }
  size_t size() const { return buf_ ? buf_->units.size() : 0; }
  bool empty() const { return size() == 0; }
  Unit* operator[](size_t i) const { return begin()[i]; }
  Unit* front() const { return *begin(); }
  std::vector<Unit*> to_vector() const { return {begin(), end()}; }

  struct Buffer {
    std::vector<Unit*> units;
    int views = 0;
    bool orphaned = false;  // the arena has let go; the last view frees it
  };
  bool same_list(const Buffer* buf) const { return buf_ == buf; }

 private:
  friend class Arena;
  explicit UnitList(Buffer* buf) : buf_(buf) {
    if (buf_) ++buf_->views;
  }
  Buffer* buf_ = nullptr;
};
