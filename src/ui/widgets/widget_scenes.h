// The shared widgets by scene path: each card is made by the builder registered under the path
// its screens ask for, so a scene path always gives the card with its named children.
#pragma once
#include <memory>

#include "engine/core/log.h"
#include "engine/ui/control.h"
#include "engine/ui/screens.h"

// Registers the builders of every shared widget (once; later calls do nothing).
void register_widget_scenes();

template <class T>
std::unique_ptr<T> instantiate_widget(const char* path) {
  register_widget_scenes();
  std::unique_ptr<T> w = eng::ScreenRegistry::instantiate_as<T>(path);
  if (!w) {
    eng::log_warning("instantiate_widget: %s did not build the expected card; building it directly", path);
    w = std::make_unique<T>();
  }
  return w;
}

// Takes a child out of its parent's layout at once and frees it at the end of the frame (it
// may be the control whose signal is being handled right now).
inline void retire_node(eng::Node* node) {
  if (!node || node->is_queued_for_deletion()) return;
  if (eng::Control* c = node->as_control()) c->hide();
  node->set_name(node->get_name() + "_retired");
  node->queue_free();
}
