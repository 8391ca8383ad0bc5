/*
 * Keeps a map from names to factories and runs the stored factory on each request, so every caller
 * owns a separate node.
 */
#include "combat/unit_visual_registry.h"

#include <map>

#include "data/unit_catalog.h"

namespace {

// Built on first use, so a registration during another file's static initialisation finds it
// ready.
std::map<std::string, UnitVisualRegistry::Factory>& table() {
  static std::map<std::string, UnitVisualRegistry::Factory> t = {
      // The anchors' look is their scenery; the unit only draws their health bar.
      {UnitCatalog::RIFT_ANCHOR_VISUAL, [] { return std::make_unique<eng::Node2D>("RiftAnchorVisual"); }},
  };
  return t;
}

}  // namespace

void UnitVisualRegistry::register_class(const std::string& name, Factory factory) {
  // Keeps empty factories out, since create calls what it finds unchecked.
  if (name.empty() || !factory) return;
  table()[name] = std::move(factory);
}

bool UnitVisualRegistry::has(const std::string& name) { return table().count(name) > 0; }

std::unique_ptr<eng::Node2D> UnitVisualRegistry::create(const std::string& name) {
  auto it = table().find(name);
  if (it == table().end()) return nullptr;
  return it->second();
}
