// The selectable card of one unit kind in a roster (squad set-up, recruit overlay): portrait,
// name, role, four base stats, signature skills and a lock for kinds not yet unlocked. Built by
// the screen builder under SCENE_PATH, with the named children the card fills.
//
// The same class holds the unit helpers every screen showing a unit calls (portrait, pixel-art
// test, stat dictionary, stat list, role label); those rules live only here.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/unit_def.h"
#include "engine/ui/container.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "ui/widgets/card_gesture.h"

// `max_hp`, `attack_damage`, `speed`, `attack_range`; a missing key reads as 0.
using StatDict = std::map<std::string, double>;

class RosterCard : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/RosterCard";
  static constexpr int _PIXEL_ART_MAX = 256;
  static constexpr double _TAP_DRAG_TOLERANCE = CardGesture::TAP_DRAG_TOLERANCE;
  static constexpr double _LONG_PRESS_SEC = CardGesture::LONG_PRESS_SEC;

  RosterCard();

  // A card from the scene builder for a unit kind; its contents are built once it is in the tree.
  static std::unique_ptr<RosterCard> create(const std::string& id, bool locked = false);
  void set_selected(bool v);
  bool is_locked() const { return _locked; }

  // ---- shared unit helpers ----
  static StatDict stat_dict_for_def(const UnitDef& def);
  static StatDict stat_dict_for_def(const UnitDefRef& def);
  // "Healer", "Support", "Defender", "Attacker" or "": the healer flag first, then the tags.
  static std::string role_label(const std::vector<std::string>& tags, bool is_healer = false);
  // True when the picture exists and neither side exceeds 256 pixels.
  static bool _is_pixel_art(const eng::TextureRef& texture);
  static bool _is_pixel_art(int width, int height);
  // The portrait control of a unit kind (framed sprite, inset picture, or an empty inset).
  static std::unique_ptr<eng::Control> _make_portrait(const UnitDefRef& def, bool plain_frame = false);
  static std::unique_ptr<eng::Control> _make_framed_sprite_portrait(const eng::TextureRef& texture);
  // Adds the stat grid (Health, Damage, Speed, Range) of `stats` to `parent`.
  static void _add_stat_list(eng::Control* parent, const StatDict& stats, int font_size,
                             bool show_labels = false);

  std::string def_id;
  bool _locked = false;
  bool _is_hovered = false;
  bool _is_selected = false;
  eng::StyleBoxRef style_normal, style_hovered, style_selected;
  int sig_font_size = 13;
  eng::Color sig_color{0.98f, 0.84f, 0.42f, 1.0f};

  eng::Signal<const std::string&> picked;
  eng::Signal<const std::string&> activated;
  eng::Signal<const std::string&> long_pressed;
  eng::Signal<const std::string&> hovered;
  eng::Signal<> unhovered;

  void _ready() override;
  void _gui_input(const eng::InputEvent& event) override;
  void _pointer_cancelled() override { gesture_.cancel(); }
  const char* get_class() const override { return "RosterCard"; }

 private:
  void _apply_style();
  void _build();
  void _on_long_press();
  CardGestureInput gesture_;
};

