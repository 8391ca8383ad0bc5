// The run slot's loader on any text: it never crashes, a record it accepts rebuilds a run
// configuration, and it saves and loads back as the same record.
#include <cstddef>
#include <cstdint>

#include "data/save_data.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet_once();
  auto json = eng::parse_json(std::string(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  SaveDataRef slot = SaveData::from_json(*json);
  if (!slot) return 0;
  if (!slot->to_run_config()) fuzz::mismatch("no configuration from an accepted slot", json->dump());
  const std::string text = fuzz::saved_text(slot->to_json());
  auto reread = eng::parse_json(text);
  if (!reread) fuzz::mismatch("saved slot does not parse", text);
  SaveDataRef back = SaveData::from_json(*reread);
  if (!back || !(*back == *slot)) fuzz::mismatch("slot changed on reload", text);
  return 0;
}
