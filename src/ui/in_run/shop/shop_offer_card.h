// One skill the between-wave shop offers for sale: icon, name, description, "Pairs" line and
// price. It shows whether the player can afford it and whether it is the shop's selected offer,
// lights up under the pointer, and reports a press on an affordable card with offer_pressed. It
// never buys anything itself. On phones the shop asks it to shrink its description until the
// card fits the offer row (fit_desc_to_ceiling).
//
// Built by the screen builder under SCENE_PATH with the named parts IconTex, NameLabel,
// DescLabel, CostLabel and PairsLabel.
#pragma once
#include <memory>

#include "data/chip.h"
#include "engine/ui/container.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/ui/style_box.h"

namespace eng {
class Label;
class TextureRect;
}  // namespace eng

class ShopOfferCard : public eng::PanelContainer {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ui/shop/ShopOfferCard";
  static constexpr int DESC_FONT_FLOOR = 11;
  static constexpr int DESC_LINES_HELD = 2;

  // ---- Settings (set before the card enters the screen) ----
  eng::Vec2 icon_size{56, 56};  // not scaled
  int name_font_size = 18;      // the font sizes are scaled by the interface scale
  int desc_font_size = 15;
  int cost_font_size = 16;
  int pairs_font_size = 15;     // as the description: readable in a small window
  eng::Color name_color{0.93f, 0.79f, 0.34f, 1.0f};
  eng::Color desc_color{0.95f, 0.92f, 0.83f, 1.0f};
  eng::Color cost_color{0.93f, 0.79f, 0.34f, 1.0f};
  eng::Color dim_color{0.55f, 0.52f, 0.46f, 1.0f};

  ShopOfferCard();
  // A card from its registered builder.
  static std::unique_ptr<ShopOfferCard> create();

  void populate(const ChipRef& c, bool affordable, bool selected);
  // Restyles the card as not hovered.
  void set_selected(bool v);
  double desc_height() const;
  // Lowers the description's font size, from the size it had at the first call and never below
  // DESC_FONT_FLOOR, until the wrapped description is no taller than `ceiling_px`.
  void fit_desc_to_ceiling(double ceiling_px);

  eng::Signal<const ChipRef&> offer_pressed;

  // ---- State for the shop and tests ----
  ChipRef chip;
  bool is_selected() const { return _selected; }
  bool is_affordable() const { return _affordable; }
  bool is_hover_styled() const { return _hover_styled; }
  int desc_base_font_size() const { return _desc_base_size; }
  int desc_font_size_now() const;
  // The style box the card draws now (made anew on every restyle).
  eng::StyleBoxRef current_style() const { return _style; }
  eng::Label* name_label() const;
  eng::Label* desc_label() const;
  eng::Label* cost_label() const;
  eng::Label* pairs_label() const;
  eng::TextureRect* icon() const;

  // The look rule, for the card and its tests.
  static eng::StyleBoxRef make_style(bool affordable, bool selected, bool hovered);

  void _gui_input(const eng::InputEvent& event) override;
  void _on_mouse_entered() override;
  void _on_mouse_exited() override;
  const char* get_class() const override { return "ShopOfferCard"; }

 private:
  void _build();
  void _restyle(bool hovered);

  bool _selected = false;
  bool _affordable = true;
  bool _hover_styled = false;
  int _desc_base_size = 0;
  eng::StyleBoxRef _style;
  eng::Handle<eng::TextureRect> _icon;
  eng::Handle<eng::Label> _name;
  eng::Handle<eng::Label> _desc;
  eng::Handle<eng::Label> _cost;
  eng::Handle<eng::Label> _pairs;
};
