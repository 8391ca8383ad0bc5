// Everything about one unit kind: portrait, name, role and era, the four base statistics, the
// signature skills and the flavour text, with an add-to-squad button. Shown beside the roster on
// desktops, in a drawer on phones (set_drawer_mode) and, without its button, by the chapter
// unlock pick. The panel reads the unit catalogue only; it keeps the shown id, never a unit.
#pragma once
#include <memory>
#include <string>

#include "data/chip.h"
#include "data/meta_progress.h"
#include "data/unit_def.h"
#include "engine/ui/texture_rect.h"
#include "ui/setup/detail/detail_panel_base.h"

// A small title-and-description block for one signature skill.
class SignatureChipEntry : public eng::VBoxContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/SignatureChipEntry";
  SignatureChipEntry();

  eng::FontRef title_font;  // null: the label's own face
  int title_font_size = 20;
  eng::Color title_color{0.93f, 0.79f, 0.34f, 1.0f};
  std::string title_prefix = "★ ";
  int desc_font_size = 18;
  eng::Color desc_color{0.95f, 0.92f, 0.83f, 1.0f};

  void populate(const ChipRef& chip);
  eng::Label* title_label() const { return _title.get(); }
  eng::Label* desc_label() const { return _desc.get(); }
  const char* get_class() const override { return "SignatureChipEntry"; }

 private:
  eng::Handle<eng::Label> _title;
  eng::Handle<eng::Label> _desc;
};

class UnitDetailPanel : public DetailPanelBase {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/SetupUI/squadSelection/UnitDetailPanel";
  static constexpr const char* HINT_NO_UNIT = "Select a unit from the roster to see details.";
  static constexpr const char* HINT_UNKNOWN = "Unknown unit.";
  static constexpr eng::Vec2 SPRITE_FRAME_SIZE{180, 180};
  static constexpr eng::Vec2 SPRITE_PORTRAIT_SIZE{148, 148};
  static constexpr eng::Vec2 EMPTY_FRAME_SIZE{200, 250};

  UnitDetailPanel();
  // A panel from its registered builder.
  static std::unique_ptr<UnitDetailPanel> create();

  // Stores both and redraws; an empty or unknown id shows the hint state. No meta record: every
  // unit counts as available.
  void show_unit(const std::string& id, std::shared_ptr<MetaProgress> meta = nullptr);

  // The add button was pressed; carries the shown id.
  eng::Signal<const std::string&> add_to_squad_pressed;

  const std::string& current_id() const { return _current_id; }
  // "Health  200", "Damage  22", "Speed  71", "Range  58".
  static std::string stat_line(const char* name, double value, bool rounded);
  // "Attacker  ·  Medieval"; an empty role keeps the blanks and the dot.
  static std::string meta_line(const UnitDef& def);

  bool shows_sprite_frame() const { return _sprite_frame_shown; }
  eng::TextureRect* portrait() const { return _portrait.get(); }
  eng::Control* portrait_frame() const { return _portrait_frame.get(); }
  eng::Control* ability_container() const { return _abilities.get(); }

  const char* get_class() const override { return "UnitDetailPanel"; }

  std::string _current_id;
  std::shared_ptr<MetaProgress> _meta;
  bool _sprite_frame_built = false;

 protected:
  void _apply_natural_sizing() override;
  void _on_action_pressed() override;
  void _show_hint_state() override;
  bool _drawer_widens_margins() const override { return true; }

 private:
  void _redraw();
  void _use_sprite_frame();
  void _use_empty_frame();

  eng::Handle<eng::Label> _hint;
  eng::Handle<eng::HBoxContainer> _top_row;
  eng::Handle<eng::PanelContainer> _portrait_frame;
  eng::Handle<eng::TextureRect> _portrait;
  eng::Handle<eng::ColorRect> _fill_rect;
  eng::Handle<eng::CenterContainer> _center_wrapper;
  eng::Handle<eng::Label> _name, _meta_label, _hp, _dmg, _spd, _rng, _flavor;
  eng::Handle<eng::HSeparator> _stats_sep;
  eng::Handle<eng::VBoxContainer> _abilities;
  bool _sprite_frame_shown = false;
};
