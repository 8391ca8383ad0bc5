// Record files of the interface: the shared theme, style boxes and font records.
#pragma once
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace ag {

struct UiRecord {
  std::string path;  // asset path, ".json" included
  eng::Json value;
};
std::vector<UiRecord> ui_records();

}  // namespace ag
