// Two touch corrections for vertical lists in scroll containers, attached by the screens that
// build the lists. Each handler lives as long as its container: the connection to the
// container's input ends with it, and so does the handler.
//   ManualTouchScroll  finger drags scroll the list (the container's own touch scrolling is
//                      switched off so a drag never counts twice); a lifted finger puts the list
//                      back, at the end of the frame, where the last drag left it.
//   StickyScrollFix    remembers the position at every input but a release, and after a left
//                      release or a lifted finger puts the list back there at the end of the
//                      frame, so whatever moves the list on release is undone.
#pragma once
#include <memory>

#include "engine/core/object.h"
#include "engine/ui/scroll_container.h"

class ManualTouchScroll {
 public:
  // One handler for the container (nullptr for none).
  static std::shared_ptr<ManualTouchScroll> apply(eng::ScrollContainer* scroll);
  int _last_v = 0;

 private:
  void on_input(const eng::InputEvent& ev);
  eng::Handle<eng::ScrollContainer> scroll_;
};

class StickyScrollFix {
 public:
  static std::shared_ptr<StickyScrollFix> apply(eng::ScrollContainer* scroll);
  int _last_v = 0;

 private:
  void on_input(const eng::InputEvent& ev);
  eng::Handle<eng::ScrollContainer> scroll_;
};
