/*
 * Maps scene paths to builder functions in one shared table and makes screens from them. Each
 * entry point normalizes its path first, so different spellings reach the same entry.
 */
#include "engine/ui/screens.h"

#include <map>

#include "engine/core/log.h"

namespace eng {
namespace {
// Created on first use, so static initializers elsewhere can register before main.
std::map<std::string, ScreenBuilder>& builders() {
  static std::map<std::string, ScreenBuilder> b;
  return b;
}
}  // namespace

std::string ScreenRegistry::normalize(const std::string& path) {
  std::string p = path;
  if (p.rfind("res://", 0) == 0) p = p.substr(6);
  for (const char* ext : {".tscn", ".scn"}) {
    std::string e = ext;
    if (p.size() > e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0) p.resize(p.size() - e.size());
  }
  while (!p.empty() && p[0] == '/') p.erase(0, 1);
  return p;
}

void ScreenRegistry::add(const std::string& path, ScreenBuilder builder) { builders()[normalize(path)] = std::move(builder); }
void ScreenRegistry::remove(const std::string& path) { builders().erase(normalize(path)); }
bool ScreenRegistry::has(const std::string& path) { return builders().count(normalize(path)) != 0; }

std::unique_ptr<Node> ScreenRegistry::instantiate(const std::string& path) {
  auto it = builders().find(normalize(path));
  // An empty std::function counts as unregistered, since calling it would throw.
  if (it == builders().end() || !it->second) {
    log_warning("Screens: nothing builds '%s'", path.c_str());
    return nullptr;
  }
  std::unique_ptr<Node> n = it->second();
  if (!n) log_warning("Screens: the builder of '%s' made nothing", path.c_str());
  return n;
}

}  // namespace eng
