// Typed synchronous signals. Delivery is immediate and in connection order, re-entrant (a
// handler may emit, connect or disconnect), and a connection whose receiver object is gone is
// dropped before it can fire. Extra arguments are bound by capturing them in the handler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {

using ConnectionId = uint64_t;
enum ConnectFlags : unsigned { CONNECT_DEFAULT = 0, CONNECT_ONE_SHOT = 1 };

namespace detail {
ConnectionId next_connection_id();
}

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  ~Signal() { *alive_ = false; }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // `receiver` (optional) ties the connection to an object's lifetime; `name` names the handler
  // for is_connected queries and listings ("_on_unit_died").
  ConnectionId connect(Fn fn, const Object* receiver = nullptr, std::string name = {},
                       unsigned flags = CONNECT_DEFAULT) {
    auto s = std::make_shared<Slot>();
    s->id = detail::next_connection_id();
    s->fn = std::move(fn);
    s->receiver = receiver ? receiver->get_instance_id() : 0;
    s->has_receiver = receiver != nullptr;
    s->name = std::move(name);
    s->one_shot = (flags & CONNECT_ONE_SHOT) != 0;
    slots_.push_back(s);
    return s->id;
  }

  // Member-function convenience: sig.connect(this, &Me::_on_x, "_on_x").
  template <class T>
  ConnectionId connect(T* receiver, void (T::*method)(Args...), std::string name = {},
                       unsigned flags = CONNECT_DEFAULT) {
    return connect([receiver, method](Args... a) { (receiver->*method)(a...); }, receiver,
                   std::move(name), flags);
  }

  bool disconnect(ConnectionId id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        slots_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Drops every connection of a receiver with this handler name (every one when name is empty).
  int disconnect_receiver(const Object* receiver, const std::string& name = {}) {
    if (!receiver) return 0;
    int n = 0;
    ObjectId rid = receiver->get_instance_id();
    for (auto it = slots_.begin(); it != slots_.end();) {
      if ((*it)->has_receiver && (*it)->receiver == rid && (name.empty() || (*it)->name == name)) {
        (*it)->alive = false;
        it = slots_.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    return n;
  }
  void disconnect_all() {
    for (auto& s : slots_) s->alive = false;
    slots_.clear();
  }

  bool is_connected(ConnectionId id) const {
    for (const auto& s : slots_)
      if (s->id == id) return live(*s);
    return false;
  }
  bool is_connected(const Object* receiver, const std::string& name) const {
    if (!receiver) return false;
    for (const auto& s : slots_)
      if (s->has_receiver && s->receiver == receiver->get_instance_id() && s->name == name &&
          live(*s))
        return true;
    return false;
  }
  int connection_count() const {
    int n = 0;
    for (const auto& s : slots_) n += live(*s) ? 1 : 0;
    return n;
  }
  // Handler names of the live connections, in connection order (unnamed ones as "<lambda>").
  std::vector<std::string> connection_names() const {
    std::vector<std::string> out;
    for (const auto& s : slots_)
      if (live(*s)) out.push_back(s->name.empty() ? std::string("<lambda>") : s->name);
    return out;
  }

  void emit(Args... args) {
    if (slots_.empty()) return;
    // Snapshot: handlers may connect or disconnect while we deliver.
    std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    // A handler may free the signal's owner (a button closing its own screen): once the signal
    // is gone the remaining slots are not delivered and nothing here is touched again.
    const std::shared_ptr<bool> still_here = alive_;
    for (auto& s : snapshot) {
      if (!s->alive) continue;
      if (s->has_receiver && !is_instance_valid(s->receiver)) {
        disconnect(s->id);
        continue;
      }
      if (s->one_shot) disconnect(s->id);
      s->fn(args...);
      if (!*still_here) return;
    }
  }
  void operator()(Args... args) { emit(args...); }

 private:
  struct Slot {
    ConnectionId id = 0;
    Fn fn;
    ObjectId receiver = 0;
    bool has_receiver = false;
    std::string name;
    bool one_shot = false;
    bool alive = true;
  };
  static bool live(const Slot& s) {
    return s.alive && (!s.has_receiver || is_instance_valid(s.receiver));
  }
  std::vector<std::shared_ptr<Slot>> slots_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
