// The skill (chip) widgets of the squad and rune set-up:
//   ChipIcon         a named tile of one chip: a library button alone, or the face of a slot
//   ChipSlot         one skill slot of a squad card: empty, filled (a name row with a clear
//                    button, or a picture thumbnail) or locked
//   ChipLibraryCard  the card of one chip in the rune library, full or compact (picture only),
//                    with selection, a lock badge and tap / double-tap / long-press input
// Widgets report by signals; their owners decide what a press means (a slot never clears itself).
#pragma once
#include <memory>
#include <string>

#include "data/chip.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "ui/widgets/card_gesture.h"

class ChipSlot;

class ChipIcon : public eng::PanelContainer {
 public:
  explicit ChipIcon(ChipRef chip = nullptr);

  ChipRef chip;
  // The slot that holds this icon (slot mode), or none (library mode). Set before adding it.
  eng::Handle<eng::Control> in_slot;
  bool _enabled = true;
  bool _is_hovered = false;

  bool is_slot_mode() const { return in_slot.id() != 0; }
  void set_enabled(bool v);

  // A left press on an enabled library-mode icon holding a chip.
  eng::Signal<const ChipRef&> pressed;

  void _ready() override;
  void _gui_input(const eng::InputEvent& event) override;
  const char* get_class() const override { return "ChipIcon"; }

 private:
  void _apply_style();
};

class ChipSlot : public eng::PanelContainer {
 public:
  static constexpr eng::Vec2 SIZE{180, 54};
  static constexpr eng::Vec2 SIZE_THUMB{60, 60};
  static constexpr double CLEAR_COL_WIDTH = 24;
  static constexpr const char* LOCK_ICON = "assets/icons/setupui/lock";
  static constexpr eng::Vec2 LOCK_ICON_SIZE{18, 18};

  ChipSlot();

  ChipRef chip;
  bool _is_selected = false;
  bool _is_locked = false;
  bool _is_thumb = false;

  void set_chip(ChipRef c);
  void set_selected(bool v);
  void set_thumb(bool v);
  void set_locked(bool v);
  bool is_locked() const { return _is_locked; }

  // The lock picture shared with the library card's badge (null when the asset is missing).
  static eng::TextureRef lock_texture(int side);

  eng::Signal<const ChipRef&> chip_changed;  // after every set_chip, also for the same chip or none
  eng::Signal<ChipSlot*> clicked;
  eng::Signal<ChipSlot*> clear_requested;

  void _ready() override;
  void _gui_input(const eng::InputEvent& event) override;
  const char* get_class() const override { return "ChipSlot"; }

 private:
  void _apply_style();
  void _apply_min_size();
  void _clear_contents();
  void _build_filled();
  void _build_lock_overlay();
  void _remove_lock_overlay();

  eng::Handle<eng::Control> _contents;
  eng::Handle<eng::Button> _clear_btn;
  eng::Handle<eng::Control> _lock_overlay;
  eng::Handle<eng::Control> _input_blocker;
};

class ChipLibraryCard : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/runeSelection/ChipLibraryCard";
  static constexpr eng::Color _COLOR_BORDER_HIDDEN{0, 0, 0, 0};
  static constexpr eng::Color _COLOR_BORDER_HOVER{0.98f, 0.84f, 0.42f, 0.6f};
  static constexpr eng::Color _COLOR_BORDER_ACTIVE{0.98f, 0.84f, 0.42f, 1.0f};
  static constexpr double _TAP_DRAG_TOLERANCE = CardGesture::TAP_DRAG_TOLERANCE;
  static constexpr double _LONG_PRESS_SEC = CardGesture::LONG_PRESS_SEC;

  ChipLibraryCard();
  static std::unique_ptr<ChipLibraryCard> create(ChipRef chip);

  ChipRef chip;
  bool _enabled = true;
  bool _is_hovered = false;
  bool _selected = false;
  bool _compact = false;
  bool _is_locked_badge = false;

  void set_enabled(bool v);
  void set_compact(bool v);
  void set_selected(bool v);
  void set_locked_badge(bool v);

  eng::Signal<const ChipRef&> pressed;
  eng::Signal<const ChipRef&> activated;
  eng::Signal<const ChipRef&> long_pressed;

  void _ready() override;
  void _gui_input(const eng::InputEvent& event) override;
  void _pointer_cancelled() override { gesture_.cancel(); }
  const char* get_class() const override { return "ChipLibraryCard"; }

 private:
  void _apply_style();
  void _apply_compact();
  void _fill();
  eng::Control* _column() const;

  std::shared_ptr<eng::StyleBoxFlat> _style;
  eng::Handle<eng::Control> _compact_icon;
  eng::Handle<eng::Control> _lock_badge;
  CardGestureInput gesture_;
};
