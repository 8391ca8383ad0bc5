// One living squad unit in the between-wave shop: portrait, name, HP, veteran badge, one tile per
// player skill slot with its upgrade cues, and the heal, recruit (swap) and level-up buttons. It
// decides what each element shows and which button is enabled from the values the shop hands
// it, and reports presses and tile input by signals; it never acts on the run itself. The shop
// builds a fresh card for every living unit on each redraw.
//
// The unit is held by handle: a card whose unit was freed reports nothing. Built by the screen
// builder under SCENE_PATH with the named parts PortraitRow, PortraitFrame, PortraitTex,
// NameLabel, HpLabel, SkillRow, HealBtn and RecruitBtn. The card lets the pointer pass on to its
// holder; its skill tiles and buttons stop it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/ui/container.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"

class Unit;

namespace eng {
class Button;
class Label;
class Panel;
class TextureRect;
}  // namespace eng

class ShopUnitCard : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/shop/ShopUnitCard";
  static constexpr eng::Color UPGRADE_COLOR{0.35f, 0.85f, 0.45f, 1.0f};
  static constexpr eng::Color UPGRADE_COLOR_DIM{0.35f, 0.85f, 0.45f, 0.6f};
  static constexpr eng::Vec2 LEVELUP_ICON_SIZE{36, 36};  // times the interface scale
  static constexpr eng::Vec2 VET_BADGE_SIZE{48, 22};
  static constexpr eng::Vec2 LEVEL_BADGE_SIZE{26, 18};
  static constexpr eng::Color BADGE_BG{0.06f, 0.05f, 0.04f, 0.92f};
  static constexpr double CORNER_INSET = 6.0;

  // ---- Settings (set before the card enters the screen) ----
  eng::Vec2 card_size{230, 372};     // not scaled
  eng::Vec2 portrait_size{96, 132};  // not scaled
  int name_font_size = 22;           // the font sizes are scaled by the interface scale
  int hp_font_size = 16;
  int button_font_size = 18;
  eng::Color name_color{0.95f, 0.96f, 1.0f, 1.0f};
  eng::Color hp_color{0.75f, 0.82f, 0.9f, 1.0f};
  eng::Vec2 skill_icon_size{60, 60};  // times the interface scale
  int skill_tile_separation = 6;

  ShopUnitCard();
  ~ShopUnitCard() override;
  // A card from its registered builder.
  static std::unique_ptr<ShopUnitCard> create();

  // `selected_unit` is accepted for the shop's convenience and not used.
  void populate(Unit* u, const ChipRef& selected_chip, Unit* selected_unit, int heal_cost, int heals_left,
                int recruit_cost, int gold, int upgrades_left = 0, int upgrade_slot = -1, int levelup_cost = 0);

  // ---- Signals (the unit pointer is valid for the call only) ----
  eng::Signal<Unit*> heal_pressed;
  eng::Signal<Unit*> recruit_pressed;
  eng::Signal<Unit*> levelup_pressed;
  // Every pointer event on a skill tile: the event, the unit, the slot (0-2), its chip or none.
  eng::Signal<const eng::InputEvent&, Unit*, int, const ChipRef&> skill_icon_input;
  eng::Signal<eng::Control*, const std::string&> skill_hover;  // the tile and its hint text
  eng::Signal<> skill_unhover;

  // ---- Rules (pure) ----
  struct TileState {
    bool offer_selected = false;
    bool active_upgrade = false;
    bool upgradeable = false;
  };
  static TileState tile_state(const ChipRef& chip, bool offer_selected, int slot, int upgrade_slot,
                              int upgrades_left, int gold);
  // The tile's border colour and width: the first of offer selected, active upgrade,
  // upgradeable, plain.
  static eng::StyleBoxRef tile_style(const TileState& state);
  // The hint text sent with skill_hover (empty for an empty slot).
  static std::string tile_hint_text(const ChipRef& chip, bool offer_selected, int upgrades_left, int gold);
  // "HP 45/120": both values cut to whole numbers.
  static std::string hp_text(double hp, double max_hp);

  // Rebuilds the level-up button at the top-left corner: none for a cost of 0 or less, else a
  // "+" button (disabled when the gold is short) with the hint "Level Up (%dg)". Reached by
  // developer scenes too.
  void _refresh_levelup_icon(int levelup_cost, int gold);
  void _refresh_vet_badge();

  // ---- State for the shop, developer scenes and tests ----
  Unit* unit() const;
  eng::Button* heal_button() const;
  eng::Button* recruit_button() const;
  eng::Button* levelup_button() const;
  eng::Control* vet_badge() const;
  eng::Control* skill_tile(int slot) const;
  int skill_tile_count() const;
  eng::Label* name_label() const;
  eng::Label* hp_label() const;
  eng::Control* portrait_row() const;

  const char* get_class() const override { return "ShopUnitCard"; }

 private:
  void _build();
  void _apply_settings();
  void _refresh_portrait(Unit* u);
  void _refresh_tiles(Unit* u, const ChipRef& selected_chip);
  eng::Control* _overlay_place(eng::Control* c, bool right);

  eng::Handle<Unit> _unit;
  int _upgrades_left = 0;
  int _upgrade_slot = -1;
  int _gold = 0;
  bool _settings_applied = false;

  eng::Handle<eng::Control> _overlay;
  eng::Handle<eng::Control> _portrait_row;
  eng::Handle<eng::PanelContainer> _portrait_frame;
  eng::Handle<eng::TextureRect> _portrait_tex;
  eng::Handle<eng::Label> _name;
  eng::Handle<eng::Label> _hp;
  eng::Handle<eng::HBoxContainer> _skill_row;
  eng::Handle<eng::Button> _heal;
  eng::Handle<eng::Button> _recruit;
  eng::Handle<eng::Control> _vet_badge;
  eng::Handle<eng::Button> _levelup;
  std::vector<eng::Handle<eng::Panel>> _tiles;
};
