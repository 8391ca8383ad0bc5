// The meta record's loader on any text: it never crashes, and a record it accepts saves and
// loads back as the same record, whose saved text is then stable.
#include <cstddef>
#include <cstdint>

#include "data/meta_progress.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet_once();
  auto json = eng::parse_json(std::string(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  auto meta = MetaProgress::from_json(*json);
  if (!meta) return 0;
  const std::string text = fuzz::saved_text(meta->to_json());
  auto reread = eng::parse_json(text);
  if (!reread) fuzz::mismatch("saved meta record does not parse", text);
  auto back = MetaProgress::from_json(*reread);
  if (!back || !(*back == *meta)) fuzz::mismatch("meta record changed on reload", text);
  if (fuzz::saved_text(back->to_json()) != text) fuzz::mismatch("saved meta text not stable", text);
  return 0;
}
