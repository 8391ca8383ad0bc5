/*
 * Reads and writes JSON files and picks typed values out of JSON objects, turning a failed read or
 * parse into an empty optional and a missing key or unfitting type into the caller's fallback.
 */
#include "engine/record.h"

#include "engine/fs.h"

namespace eng {

std::optional<Json> parse_json(const std::string& text) {
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<Json> read_json_file(const std::string& path) {
  auto text = fs::read_file(path);
  if (!text) return std::nullopt;
  return parse_json(*text);
}

bool write_json_file(const std::string& path, const Json& value, bool pretty) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw. An indent of -1 keeps the text on one line.
  std::string text = value.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
  text.push_back('\n');
  return fs::write_file_atomic(path, text);
}

double json_real(const Json& obj, const char* key, double fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

long long json_int(const Json& obj, const char* key, long long fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) {
    double d = it->get<double>();
    // The cast cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. Casting a double outside the
    // range of long long is undefined, hence bounds just inside it; NaN fails both comparisons and
    // ends at the fallback.
    if (d >= -9.2e18 && d <= 9.2e18) return static_cast<long long>(d);
  }
  return fallback;
}

bool json_bool(const Json& obj, const char* key, bool fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

std::string json_string(const Json& obj, const char* key, const std::string& fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

}  // namespace eng
