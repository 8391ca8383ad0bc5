// A live, display-only card bound to one squad unit while a battle runs: portrait, HP bar and
// veteran level, and in its full form the name and one pip per player chip slot with a count of
// how often each chip fired. The compact form (the battle HUD's) has no name and no pips and
// leaves its veteran label for the holder to place.
//
// The unit is held by handle: once it is freed the card stops refreshing, keeps what it last
// showed and greys itself as a dead unit's card does. The card takes no pointer input. Two static helpers serve other screens: the veteran
// colour rule (shop unit card) and the portrait builder (wave statistics).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/unit_def.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/ui/style_box.h"

class Unit;

namespace eng {
class ColorRect;
class Label;
class Panel;
class Texture;
}  // namespace eng

class PartyUnitCard : public eng::PanelContainer {
 public:
  static constexpr eng::Vec2 CARD_SIZE{240, 140};
  static constexpr eng::Vec2 PORTRAIT_SIZE{84, 122};
  static constexpr eng::Vec2 PORTRAIT_SIZE_SPRITE{120, 120};
  static constexpr eng::Vec2 PIP_SIZE{42, 42};
  static constexpr double HP_BAR_HEIGHT = 16;
  static constexpr double HP_BAR_MIN_WIDTH = 60;
  static constexpr int NAME_FONT = 20;
  static constexpr int HP_FONT = 14;
  static constexpr int BADGE_FONT = 14;
  static constexpr int VET_FONT = 14;
  static constexpr int COMPACT_VET_FONT = 10;
  static constexpr eng::Vec2 COMPACT_CARD_SIZE{64, 64};
  static constexpr eng::Vec2 COMPACT_PORTRAIT{48, 48};
  static constexpr double COMPACT_HP_HEIGHT = 6;
  static constexpr int PIP_COUNT = 3;  // player chip slots of a unit
  static constexpr eng::Color DEAD_TINT{0.55f, 0.55f, 0.55f, 0.85f};

  static constexpr eng::Color HP_RED{0.95f, 0.35f, 0.3f, 1.0f};
  static constexpr eng::Color HP_AMBER{0.95f, 0.78f, 0.3f, 1.0f};
  static constexpr eng::Color HP_GREEN{0.55f, 0.85f, 0.45f, 1.0f};

  PartyUnitCard();
  ~PartyUnitCard() override;

  // Set before the card enters the screen.
  bool compact = false;

  // Stores the unit (may be null), builds the layout of the current form and listens to the
  // unit's chip firings and death. Once, after the card is placed.
  void bind(Unit* unit);

  // The veteran label; the compact card builds it but leaves it to the holder to place. The
  // holder owns it once placed (the card gives it up here, null afterwards).
  eng::Label* vet_label() const;
  std::unique_ptr<eng::Label> take_vet_label();

  // ---- Shared rules ----
  // The unit kind's portrait in an inset box (nearest filtering for pixel art, smooth
  // otherwise); an empty box without a definition, a path or a picture that loads. The caller
  // sizes the box.
  static std::unique_ptr<eng::Control> _make_portrait(const UnitDefRef& def);
  static eng::Color _vet_color(int64_t level);
  static eng::Color _hp_color(double fraction);
  static eng::StyleBoxRef _pip_stylebox(bool active, const ChipRef& chip);
  // True for a picture small enough to be pixel art (drawn without smoothing): the roster's rule.
  static bool is_pixel_art(const std::shared_ptr<eng::Texture>& texture);
  // The picture of an asset path, or null without a warning when the file is missing.
  static std::shared_ptr<eng::Texture> load_picture(const std::string& path);
  // Fill share of the HP bar: hp / max_hp held to 0..1, 0 without a positive maximum.
  static double hp_fraction(double hp, double max_hp);
  // "30/120": rounded HP (never below 0) over the rounded maximum.
  static std::string hp_text(double hp, double max_hp);

  // ---- State for screens and tests ----
  // Bound to a unit that has been freed since.
  bool is_bound_unit_gone() const;
  bool shows_dead() const { return _dead; }
  bool shows_gone() const { return _gone; }
  const std::string& name_text() const;
  const std::string& hp_text_shown() const;
  double hp_fill_share() const { return _hp_share; }
  eng::Color hp_fill_color() const { return _hp_fill_color; }
  int pip_count() const { return static_cast<int>(_pips.size()); }
  bool pip_has_chip(int i) const;
  int pip_fire_count(int i) const;
  bool pip_active(int i) const;
  // The badge text ("×5") and whether it shows; "" for an empty pip.
  std::string pip_badge_text(int i) const;
  bool pip_badge_visible(int i) const;

  void _ready() override;
  void _exit_tree() override;
  void _process(double delta) override;
  const char* get_class() const override { return "PartyUnitCard"; }

 private:
  struct Pip {
    eng::Handle<eng::Panel> panel;
    ChipRef chip;
    int count = 0;
    eng::Handle<eng::Label> badge;
    bool active = false;
  };
  void _create();
  void _build_full();
  void _build_compact();
  void _build_hp_bar(eng::Control* parent, double height);
  void _refresh_hp(bool force);
  void _refresh_vet(bool force);
  void _refresh_pips();
  void _connect_unit(Unit* u);
  void _disconnect_unit();
  void _on_unit_chip_fired(const ChipRef& chip);
  void _on_unit_died();
  void _set_hp_fill(double share, eng::Color color);

  bool _created = false;
  bool _built = false;
  bool _dead = false;
  bool _gone = false;
  eng::Handle<Unit> _unit;
  eng::Handle<eng::Label> _name_label;
  eng::Handle<eng::Label> _hp_label;
  eng::Handle<eng::ColorRect> _hp_back;
  eng::Handle<eng::ColorRect> _hp_fill;
  eng::Handle<eng::Label> _vet;
  std::unique_ptr<eng::Label> _vet_unplaced;  // compact: built, not yet taken by the holder
  std::vector<Pip> _pips;
  long long _last_hp = -1;
  int64_t _last_vet_level = -1;
  double _hp_share = 0.0;
  eng::Color _hp_fill_color = HP_GREEN;
  std::string _name;
  std::string _hp_text;
};
