// What every fuzz target shares: quiet logs and a failure that libFuzzer reports as a crash,
// with the reason printed first.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/record.h"

namespace fuzz {

inline void quiet_once() {
  static const bool done = [] {
    eng::set_log_quiet(true);
    return true;
  }();
  (void)done;
}

[[noreturn]] inline void mismatch(const char* what, const std::string& detail) {
  std::fprintf(stderr, "round-trip mismatch: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// The text a record is saved as.
inline std::string saved_text(const eng::Json& j) {
  return j.dump(2, ' ', false, eng::Json::error_handler_t::replace);
}

}  // namespace fuzz
