/*
 * Builds a skill card's parts once in the constructor, then refills the same parts each time
 * populate is called. The card remembers its chip, whether it is affordable and whether it is
 * selected; every change of look goes through _restyle, which makes a new style box from those
 * flags and the hover state. A left press is turned into a signal carrying the chip, provided
 * there is one and it can be paid for. Fitting the description to a height is a separate step that
 * has to follow populate, since populate sets the font size again.
 */
#include "ui/in_run/shop/shop_offer_card.h"

#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/ui_sound.h"

namespace {

using S = UIStyle;

// The labels ignore the mouse so that a press on the text reaches the card's own _gui_input.
eng::Label* quiet_label(eng::Control* parent, const char* name) {
  auto* l = parent->add_new<eng::Label>(name);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

}  // namespace

// The first style uses the flags' defaults, affordable and not selected. Until populate gives it a
// chip, the card looks ready but ignores presses.
ShopOfferCard::ShopOfferCard() : eng::PanelContainer("ShopOfferCard") {
  mouse_filter = eng::MouseFilter::STOP;
  _build();
  _restyle(false);
}

// Registration comes first so that the path has a builder to find. If the registry still yields no
// card of this type, one is constructed directly, so the caller gets a card either way.
std::unique_ptr<ShopOfferCard> ShopOfferCard::create() {
  register_shop_screens();
  std::unique_ptr<ShopOfferCard> card = eng::ScreenRegistry::instantiate_as<ShopOfferCard>(SCENE_PATH);
  return card ? std::move(card) : std::make_unique<ShopOfferCard>();
}

// Sets only what doesn't depend on the chip or the settings. Font sizes, colours and the icon size
// wait for populate, so settings changed after construction still count.
void ShopOfferCard::_build() {
  auto* col = add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(S::px(6)));

  auto* top = col->add_new<eng::HBoxContainer>("TopRow");
  top->mouse_filter = eng::MouseFilter::IGNORE;
  top->add_theme_constant_override("separation", static_cast<int>(S::px(10)));
  auto* icon = top->add_new<eng::TextureRect>("IconTex");
  icon->mouse_filter = eng::MouseFilter::IGNORE;
  icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  icon->texture_filter = eng::TextureFilter::LINEAR;
  icon->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  _icon = icon;

  auto* name = quiet_label(top, "NameLabel");
  S::apply_header_font(name);
  // The name takes the spare width, which pushes the price to the right edge and gives long names
  // room to wrap.
  name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  name->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  name->set_autowrap_mode(eng::AutowrapMode::WORD);
  _name = name;

  auto* cost = quiet_label(top, "CostLabel");
  S::apply_header_font(cost);
  cost->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  cost->set_horizontal_alignment(eng::HorizontalAlignment::RIGHT);
  _cost = cost;

  auto* desc = quiet_label(col, "DescLabel");
  desc->set_autowrap_mode(eng::AutowrapMode::WORD);
  _desc = desc;

  auto* pairs = quiet_label(col, "PairsLabel");
  pairs->set_autowrap_mode(eng::AutowrapMode::WORD);
  pairs->hide();
  _pairs = pairs;
}

// A null chip is stored with the flags and nothing else is touched, so the parts keep their last
// content while _gui_input ignores presses. Otherwise each part is refilled, and a card that can't
// be paid for has its texts dimmed.
void ShopOfferCard::populate(const ChipRef& c, bool affordable, bool selected) {
  chip = c;
  _affordable = affordable;
  _selected = selected;
  if (!c) return;

  if (eng::TextureRect* icon = _icon.get()) {
    icon->set_custom_minimum_size(icon_size);
    eng::TextureRef tex = PartyUnitCard::load_picture(Chip::resolve_icon_path(c));
    icon->set_texture(tex);
    // A chip without a picture hides the icon, so no empty square is left beside the name.
    icon->set_visible(tex != nullptr);
  }
  if (eng::Label* n = _name.get()) {
    n->set_text(c->chip_name);
    n->add_theme_font_size_override("font_size", S::font_px(name_font_size));
    n->add_theme_color_override("font_color", affordable ? name_color : dim_color);
  }
  const ChipDescriptionParts parts = Chip::split_description(c->description);
  if (eng::Label* d = _desc.get()) {
    d->set_text(parts.body);
    d->add_theme_font_size_override("font_size", S::font_px(desc_font_size));
    d->add_theme_color_override("font_color", affordable ? desc_color : dim_color);
    // Room for two lines whatever this chip's text, so the row keeps its height over rerolls
    // (phones fit the text to the row instead).
    if (!S::is_mobile()) d->set_custom_minimum_size({0, DESC_LINES_HELD * d->get_line_height()});
  }
  if (eng::Label* p = _pairs.get()) {
    p->set_visible(!parts.pairs.empty());
    p->set_text(parts.pairs.empty() ? std::string() : "Pairs: " + parts.pairs);
    p->add_theme_font_size_override("font_size", S::font_px(pairs_font_size));
    p->add_theme_color_override("font_color", affordable ? S::TEXT_DIM : dim_color);
  }
  if (eng::Label* k = _cost.get()) {
    k->set_text(eng::strprintf("%dg", c->cost));
    k->add_theme_font_size_override("font_size", S::font_px(cost_font_size));
    k->add_theme_color_override("font_color", affordable ? cost_color : dim_color);
  }
  // The card is drawn as not hovered even if the pointer rests on it; the highlight returns the
  // next time the pointer enters.
  _restyle(false);
}

void ShopOfferCard::set_selected(bool v) {
  _selected = v;
  _restyle(false);
}

// Background and border are chosen separately. Not being affordable outranks hover, so such a card
// stays dark under the pointer, yet it can still carry the wide bright border of a selected one.
eng::StyleBoxRef ShopOfferCard::make_style(bool affordable, bool selected, bool hovered) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  if (!affordable)
    box->bg_color = S::darken(S::PANEL_BG, 0.15);
  else if (hovered)
    box->bg_color = S::lighten(S::PANEL_BG, 0.06);
  else
    box->bg_color = S::PANEL_BG;
  box->border_color = selected ? S::GOLD_BRIGHT : S::GOLD_DIM;
  box->set_border_width_all(selected ? 3 : 2);
  box->set_corner_radius_all(10);
  box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 10;
  box->content_margin[eng::SIDE_TOP] = box->content_margin[eng::SIDE_BOTTOM] = 8;
  return box;
}

void ShopOfferCard::_restyle(bool hovered) {
  // Follows make_style, where hovering has no effect on a card that can't be paid for, so the flag
  // reports what is really drawn.
  _hover_styled = hovered && _affordable;
  _style = make_style(_affordable, _selected, hovered);
  add_theme_stylebox_override("panel", _style);
}

void ShopOfferCard::_on_mouse_entered() { _restyle(true); }
void ShopOfferCard::_on_mouse_exited() { _restyle(false); }

void ShopOfferCard::_gui_input(const eng::InputEvent& event) {
  if (!event.is_left_press()) return;
  // The press is consumed before the affordability test, so a dimmed card also keeps it from
  // passing to whatever lies behind.
  accept_event();
  if (!chip || !_affordable) return;
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  ChipRef c = chip;  // the handler may free this card
  offer_pressed.emit(c);
}

double ShopOfferCard::desc_height() const {
  eng::Label* d = _desc.get();
  return d ? d->get_size().y : 0.0;
}

int ShopOfferCard::desc_font_size_now() const {
  eng::Label* d = _desc.get();
  return d ? d->get_theme_font_size() : 0;
}

// Needs a label that has been laid out, since wrapping can't be measured without a width; before
// that, or with no text, it does nothing. Each call starts again from the base size, so a higher
// ceiling lets the text grow back. From a base of 15, text that first fits at 12 is tried at 15,
// 14, 13 and 12.
void ShopOfferCard::fit_desc_to_ceiling(double ceiling_px) {
  eng::Label* d = _desc.get();
  if (!d || d->get_text().empty() || d->get_size().x <= 0.0) return;
  // Recorded once: reading it on every call would take an already shrunken size as the base, and
  // the text could never grow back.
  if (_desc_base_size <= 0) _desc_base_size = d->get_theme_font_size();
  const double width = d->get_size().x;
  int size = _desc_base_size;
  d->add_theme_font_size_override("font_size", size);
  // The floor wins over the ceiling: at DESC_FONT_FLOOR the loop stops even if the text is still
  // too tall.
  while (d->measure_wrapped_height(width) > ceiling_px && size > DESC_FONT_FLOOR) {
    --size;
    d->add_theme_font_size_override("font_size", size);
  }
}

eng::Label* ShopOfferCard::name_label() const { return _name.get(); }
eng::Label* ShopOfferCard::desc_label() const { return _desc.get(); }
eng::Label* ShopOfferCard::cost_label() const { return _cost.get(); }
eng::Label* ShopOfferCard::pairs_label() const { return _pairs.get(); }
eng::TextureRect* ShopOfferCard::icon() const { return _icon.get(); }
