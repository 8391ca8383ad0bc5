// Record files: JSON documents through nlohmann-json. 64-bit integers stay exact and reals
// are written with enough digits to read back bit for bit.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace eng {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a record may have. Saves need a handful of levels; the
// limit keeps a hostile file from exhausting the stack of anything that walks the tree.
constexpr int MAX_JSON_DEPTH = 256;

// Empty optional when the file is missing, is not valid JSON or nests deeper than
// MAX_JSON_DEPTH (no exception escapes). Parsing is linear in the text's size, also for objects
// with many keys; a key given twice keeps its last value.
std::optional<Json> read_json_file(const std::string& path);
std::optional<Json> parse_json(const std::string& text);
// Atomic write; false on failure.
bool write_json_file(const std::string& path, const Json& value, bool pretty = true);

// Typed reads that never throw: the fallback when the key is missing or of the wrong type.
double json_real(const Json& obj, const char* key, double fallback);
long long json_int(const Json& obj, const char* key, long long fallback);
std::string json_string(const Json& obj, const char* key, const std::string& fallback = {});

}  // namespace eng
