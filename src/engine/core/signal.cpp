/*
 * Numbers connections from 1 upwards, one sequence for all signals.
 */
#include "engine/core/signal.h"

namespace eng::detail {
ConnectionId next_connection_id() {
  static ConnectionId next = 1;
  return next++;
}
}  // namespace eng::detail
