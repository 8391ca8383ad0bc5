#include "engine/core/record.h"

#include "engine/platform/fs.h"

#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// Builds the document from the parser's events. Unlike the library's own builder it refuses
// nesting past MAX_JSON_DEPTH, and it finds repeated keys through an index instead of the
// ordered object's linear search, so a record with many keys still loads in linear time.
class BoundedBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
  bool string(string_t& v) { return put(Json(std::move(v))); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool key(string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  Json& root() { return root_; }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, std::size_t> keys;  // object member -> position
  };
  // Objects this small are searched directly; the index pays off above it.
  static constexpr std::size_t INDEX_FROM = 16;

  bool open(Json fresh) {
    if (static_cast<int>(stack_.size()) >= MAX_JSON_DEPTH) return false;
    Json* slot = place(std::move(fresh));
    stack_.push_back(Open{slot, {}});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }
  bool put(Json v) {
    place(std::move(v));
    return true;
  }
  // Stores a value where the parser stands and returns it; an open container is always the
  // last element of its parent, so the pointers on the stack stay valid.
  Json* place(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Open& top = stack_.back();
    if (top.value->is_array()) {
      auto& arr = top.value->get_ref<Json::array_t&>();
      arr.push_back(std::move(v));
      return &arr.back();
    }
    // The ordered object is a vector of members underneath; work on that directly.
    auto& obj = static_cast<Json::object_t::Container&>(top.value->get_ref<Json::object_t&>());
    if (obj.size() < INDEX_FROM) {
      for (auto& member : obj)
        if (member.first == key_) return &(member.second = std::move(v));
    } else {
      if (top.keys.empty())
        for (std::size_t i = 0; i < obj.size(); ++i) top.keys.emplace(obj[i].first, i);
      auto [it, added] = top.keys.emplace(key_, obj.size());
      if (!added) return &(obj[it->second].second = std::move(v));
    }
    obj.emplace_back(std::move(key_), std::move(v));
    return &obj.back().second;
  }

  Json root_;
  std::vector<Open> stack_;
  std::string key_;
};

}  // namespace

std::optional<Json> parse_json(const std::string& text) {
  BoundedBuilder builder;
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) return std::nullopt;
  return std::move(builder.root());
}

std::optional<Json> read_json_file(const std::string& path) {
  auto text = fs::read_file(path);
  if (!text) return std::nullopt;
  return parse_json(*text);
}

bool write_json_file(const std::string& path, const Json& value, bool pretty) {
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
    if (d >= -9.2e18 && d <= 9.2e18) return static_cast<long long>(d);
  }
  return fallback;
}

std::string json_string(const Json& obj, const char* key, const std::string& fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

}  // namespace eng
