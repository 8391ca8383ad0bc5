// What the unit and rune detail panels share: the card skeleton (whose parts other screens reach
// through the accessors below, never by path), the
// scrolling body, the phone drawer mode with its close badge, and the action button that can be
// hidden for good. The panels fill InternalVBox and own the action button's meaning.
//
//   OuterMargin (MarginContainer)
//     OuterVBox
//       Content
//         SectionHeader (Label)
//         InternalMargin (MarginContainer)   -> moved into BodyScroll unless natural_size_mode
//           InternalVBox
//       <action button>
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/object.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/signal.h"

class DetailPanelBase : public eng::PanelContainer {
 public:
  static constexpr eng::Color CLOSE_BADGE_COLOR{0.82f, 0.66f, 0.32f, 1.0f};
  static constexpr double CLOSE_BADGE_SIZE = 36.0;
  static constexpr double CLOSE_BADGE_INSET = 6.0;
  static constexpr int CLOSE_BADGE_FONT = 20;
  static constexpr double DRAWER_MARGIN = 28.0;
  static constexpr double NATURAL_MARGIN = 32.0;

  // Natural-size layout: no scrolling body, larger fonts. Set before the panel enters the tree.
  bool natural_size_mode = false;
  bool _drawer_mode = false;
  bool _action_hidden = false;
  eng::Handle<eng::Button> _close_btn;

  // The drawer should close (close badge, or the action button in drawer mode).
  eng::Signal<> drawer_close_requested;

  // True: a phone drawer (no minimum width of its own, the close badge); false only clears the
  // flag. A panel whose _drawer_widens_margins() says so (the unit panel) also widens its body
  // margins.
  void set_drawer_mode(bool enabled);
  // Hides and disables the action button for good.
  void hide_action_button();

  eng::Button* action_button() const { return _action.get(); }
  eng::MarginContainer* outer_margin() const { return _outer_margin.get(); }
  eng::Label* section_header() const { return _section_header.get(); }
  eng::MarginContainer* internal_margin() const { return _internal_margin.get(); }
  eng::VBoxContainer* internal_vbox() const { return _internal_vbox.get(); }
  eng::ScrollContainer* body_scroll() const { return _body_scroll.get(); }

  void _ready() override;

 protected:
  DetailPanelBase(const std::string& name, const std::string& header, const std::string& action_name,
                  const std::string& action_caption);
  // Built in the constructor so the named parts exist before the panel enters the tree.
  eng::Label* add_label(eng::Control* parent, const std::string& name, int font_size, eng::Color color,
                        bool header_font, bool wrap = false);
  // Moves InternalMargin into a new scroll container at its place in Content.
  void _wrap_body_in_scroll();
  virtual void _apply_natural_sizing() = 0;
  virtual void _on_action_pressed() = 0;
  virtual void _show_hint_state() = 0;
  // Whether drawer mode widens the body margins (the unit panel does, the rune panel not).
  virtual bool _drawer_widens_margins() const = 0;

  eng::Handle<eng::MarginContainer> _outer_margin;
  eng::Handle<eng::VBoxContainer> _content;
  eng::Handle<eng::Label> _section_header;
  eng::Handle<eng::MarginContainer> _internal_margin;
  eng::Handle<eng::VBoxContainer> _internal_vbox;
  eng::Handle<eng::ScrollContainer> _body_scroll;
  eng::Handle<eng::Button> _action;

 private:
  void _build_close_badge();
  bool _started = false;
};
