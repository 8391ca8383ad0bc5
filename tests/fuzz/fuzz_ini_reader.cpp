// The settings reader on any text: it never crashes, and what it read writes out as text that
// reads back to the same sections, keys and values, and writes out the same again.
#include <cstddef>
#include <cstdint>

#include "engine/core/ini.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet_once();
  eng::ConfigFile first;
  first.parse(std::string(reinterpret_cast<const char*>(data), size));
  const std::string text = first.to_text();
  eng::ConfigFile second;
  second.parse(text);
  if (second.sections() != first.sections()) fuzz::mismatch("sections differ", text);
  for (const std::string& s : first.sections()) {
    if (second.keys(s) != first.keys(s)) fuzz::mismatch("keys differ", text);
    for (const std::string& k : first.keys(s))
      if (second.get_raw(s, k) != first.get_raw(s, k)) fuzz::mismatch("a value differs", text);
  }
  if (second.to_text() != text) fuzz::mismatch("written text not stable", text);
  return 0;
}
