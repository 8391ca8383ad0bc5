/*
 * Shows one squad member in the shop and turns presses on it into signals; it changes neither gold
 * nor the unit itself. The frame, labels and service buttons are built once, while populate
 * refreshes their content and rebuilds the skill tiles, the level badge and the level-up button.
 * The rules for tile state, tile style and texts are functions of their arguments alone, and the
 * refresh code applies them using the upgrade and gold values stored by populate. The unit is held
 * through a handle and looked up again when a signal is sent, so a card that outlives its unit
 * stays quiet. What the card shows is a snapshot: after a purchase it must be populated again.
 */
#include "ui/in_run/shop/shop_unit_card.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/texture_rect.h"
#include "ui/in_run/party_unit_card.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using S = UIStyle;

// Text made here ignores the mouse, so it doesn't block the tile, badge or card it lies on.
eng::Label* quiet_label(eng::Control* parent, const char* name, const std::string& text = {}) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  return l;
}

// Shared look of the corner badges, the level-up button and the tiles' level badges. Each call
// returns a new box, which callers go on to adjust, for example with side margins or a lighter
// hover background.
std::shared_ptr<eng::StyleBoxFlat> badge_box(eng::Color border, double radius) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = ShopUnitCard::BADGE_BG;
  box->border_color = border;
  box->set_border_width_all(1);
  box->set_corner_radius_all(radius);
  box->set_content_margin_all(0);
  return box;
}

// A unit queued for deletion still has a valid pointer, so the null test alone would let a
// departing unit through.
bool present(const Unit* u) { return u && !u->is_queued_for_deletion(); }

}  // namespace

// Only the structure is made here. Sizes, fonts and colours from the settings are applied at the
// first populate, so values changed before then still count.
ShopUnitCard::ShopUnitCard() : eng::PanelContainer("ShopUnitCard") {
  mouse_filter = eng::MouseFilter::PASS;
  _build();
}

ShopUnitCard::~ShopUnitCard() = default;

// Registers the builders first so the path can be found, and constructs the card directly if the
// registry gives none of this type.
std::unique_ptr<ShopUnitCard> ShopUnitCard::create() {
  register_shop_screens();
  std::unique_ptr<ShopUnitCard> card = eng::ScreenRegistry::instantiate_as<ShopUnitCard>(SCENE_PATH);
  return card ? std::move(card) : std::make_unique<ShopUnitCard>();
}

void ShopUnitCard::_build() {
  // The frame draws on the whole card and its margins go to the body, so the corner badges
  // can sit over the frame, measured from the card's own edges.
  eng::StyleBoxRef frame_box = S::card_unit(false, false);
  // The margins are set to zero on a duplicate because those of frame_box are still needed for the
  // body a few lines below. Zeroing the original would push the content up against the frame.
  eng::StyleBoxRef own = frame_box->duplicate();
  own->set_content_margin_all(0);
  add_theme_stylebox_override("panel", own);
  auto* body = add_new<eng::MarginContainer>("Body");
  body->mouse_filter = eng::MouseFilter::IGNORE;
  // The body takes over the margins removed from the panel, so the content sits where the frame's
  // own margins would have put it.
  body->set_margins(frame_box->get_margin(eng::SIDE_LEFT), frame_box->get_margin(eng::SIDE_TOP),
                    frame_box->get_margin(eng::SIDE_RIGHT), frame_box->get_margin(eng::SIDE_BOTTOM));

  auto* col = body->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(S::px(6)));

  auto* prow = col->add_new<eng::HBoxContainer>("PortraitRow");
  prow->mouse_filter = eng::MouseFilter::IGNORE;
  prow->set_alignment(eng::BoxAlignment::CENTER);
  // The row is kept apart from the frame so that _refresh_portrait can hide the whole row when
  // there is no picture.
  _portrait_row = prow;
  auto* frame = prow->add_new<eng::PanelContainer>("PortraitFrame");
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  frame->add_theme_stylebox_override("panel", S::portrait_inset());
  _portrait_frame = frame;
  auto* tex = frame->add_new<eng::TextureRect>("PortraitTex");
  tex->mouse_filter = eng::MouseFilter::IGNORE;
  tex->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  tex->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  _portrait_tex = tex;

  auto* name = quiet_label(col, "NameLabel");
  S::apply_header_font(name);
  name->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  // A name too long for the card ends in an ellipsis, so it neither wraps nor widens the card.
  name->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  _name = name;

  auto* hp = quiet_label(col, "HpLabel");
  hp->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  _hp = hp;

  auto* skills = col->add_new<eng::HBoxContainer>("SkillRow");
  skills->mouse_filter = eng::MouseFilter::IGNORE;
  skills->set_alignment(eng::BoxAlignment::CENTER);
  _skill_row = skills;

  col->add_spacer(0.0, true);

  auto* buttons = col->add_new<eng::HBoxContainer>("ButtonRow");
  buttons->mouse_filter = eng::MouseFilter::IGNORE;
  buttons->add_theme_constant_override("separation", static_cast<int>(S::px(6)));
  // A caption over each price says what it buys.
  auto service = [&](const char* box_name, const char* cap, const char* btn_name) {
    // Both boxes expand, so heal and swap share the row's width.
    auto* box = buttons->add_new<eng::VBoxContainer>(box_name);
    box->mouse_filter = eng::MouseFilter::IGNORE;
    box->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    box->add_theme_constant_override("separation", static_cast<int>(S::px(2)));
    eng::Label* c = quiet_label(box, "Caption", cap);
    c->add_theme_font_size_override("font_size", S::font_px(12));
    c->add_theme_color_override("font_color", S::TEXT_DIM);
    c->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
    auto* b = box->add_new<eng::Button>(btn_name);
    b->set_custom_minimum_size({0, S::px(40)});
    S::apply_header_font(b);
    return b;
  };
  eng::Button* heal = service("HealBox", "HEAL", "HealBtn");
  // The icon is optional: if the picture doesn't load, the button shows its price alone under the
  // caption.
  if (eng::TextureRef icon = PartyUnitCard::load_picture("assets/icons/shop/heals.png")) {
    heal->set_icon(icon);
    heal->set_expand_icon(true);
  }
  // The unit is looked up at the moment of the press and not captured, so this one connection
  // serves every unit the card is filled with, and a press after the unit has gone sends nothing.
  heal->pressed.connect(
      [this] {
        if (Unit* u = unit()) heal_pressed.emit(u);
      },
      this, "_on_heal_pressed");
  _heal = heal;
  eng::Button* recruit = service("RecruitBox", "SWAP", "RecruitBtn");
  recruit->tooltip_text = "Swap for another unit";
  recruit->pressed.connect(
      [this] {
        if (Unit* u = unit()) recruit_pressed.emit(u);
      },
      this, "_on_recruit_pressed");
  _recruit = recruit;

  // Corner badges float over the card, outside the column's layout.
  auto* overlay = add_new<eng::Control>("Overlay");
  // The overlay ignores the mouse so that the tiles and buttons beneath it still get their
  // presses; the level-up button placed on it handles its own.
  overlay->mouse_filter = eng::MouseFilter::IGNORE;
  _overlay = overlay;
}

// Runs its body once, at the first populate. The card size, fonts, colours and tile spacing are
// fixed from then on, while the portrait and tile sizes are read again at each refresh.
void ShopUnitCard::_apply_settings() {
  if (_settings_applied) return;
  _settings_applied = true;
  set_custom_minimum_size(card_size);
  if (eng::Label* n = _name.get()) {
    n->add_theme_font_size_override("font_size", S::font_px(name_font_size));
    n->add_theme_color_override("font_color", name_color);
  }
  if (eng::Label* h = _hp.get()) {
    h->add_theme_font_size_override("font_size", S::font_px(hp_font_size));
    h->add_theme_color_override("font_color", hp_color);
  }
  if (eng::HBoxContainer* row = _skill_row.get())
    row->add_theme_constant_override("separation", skill_tile_separation);
  for (eng::Button* b : {_heal.get(), _recruit.get()})
    if (b) b->add_theme_font_size_override("font_size", S::font_px(button_font_size));
}

// ---------------------------------------------------------------- rules

std::string ShopUnitCard::hp_text(double hp, double max_hp) {
  // Health grown past any whole number the text can hold shows as the largest it shows.
  auto whole = [](double v) {
    // The value is clamped before the cast because converting a double outside the range of long
    // long is undefined, and NaN, which a clamp doesn't remove, becomes 0. Fractions are cut
    // toward zero: 99.9 of 120 health reads "HP 99/120".
    return std::isnan(v) ? 0LL : static_cast<long long>(std::trunc(std::clamp(v, -1.0e15, 1.0e15)));
  };
  return eng::strprintf("HP %lld/%lld", whole(hp), whole(max_hp));
}

ShopUnitCard::TileState ShopUnitCard::tile_state(const ChipRef& chip, bool offer_selected, int slot, int upgrade_slot,
                                                 int upgrades_left, int gold) {
  // Decides what a tile offers, without drawing anything. The flags start out unset, so a path
  // that returns early offers no upgrade.
  TileState st;
  st.offer_selected = offer_selected;
  // While an offer is selected, a tap on a tile is about installing, so the upgrade flags stay
  // off. An empty slot and a chip at its top level have nothing to upgrade either.
  if (offer_selected || !chip || !chip->can_upgrade()) return st;
  // Depends on the slot alone: a marked chip stays marked even when gold or upgrades have run out.
  st.active_upgrade = slot == upgrade_slot;
  const int cost = chip->next_upgrade_cost();
  // A price equal to the gold is enough: with one upgrade left and 50 gold, a cost of 50 passes
  // and 51 doesn't. A negative cost counts as no upgrade.
  st.upgradeable = upgrades_left > 0 && cost >= 0 && cost <= gold;
  return st;
}

// The states are tested from strongest to weakest, so one tile shows one border. A marked tile
// that could also be upgraded gets the 3-wide border in UPGRADE_COLOR, not the dim 2-wide one.
eng::StyleBoxRef ShopUnitCard::tile_style(const TileState& state) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = S::PANEL_BG_INSET;
  box->set_corner_radius_all(6);
  if (state.offer_selected) {
    box->border_color = S::GOLD_BRIGHT;
    box->set_border_width_all(2);
  } else if (state.active_upgrade) {
    box->border_color = UPGRADE_COLOR;
    box->set_border_width_all(3);
  } else if (state.upgradeable) {
    box->border_color = UPGRADE_COLOR_DIM;
    box->set_border_width_all(2);
  } else {
    box->border_color = S::GOLD_DIM;
    box->set_border_width_all(1);
  }
  return box;
}

// Builds the hover text: name, level, what a tap would do and a preview of the next level. With an
// offer selected, or at the top level, it stops after name and level. A level 2 chip with 40 gold
// to spend and a 40g price has " +2" and "Tap to upgrade (40g)" after its name.
std::string ShopUnitCard::tile_hint_text(const ChipRef& chip, bool offer_selected, int upgrades_left, int gold) {
  if (!chip) return {};
  std::string text = chip->chip_name;
  if (chip->level > 0) text += eng::strprintf(" +%d", chip->level);
  if (offer_selected) return text;
  // Slot 0 against upgrade slot -1 can't match, so active_upgrade stays false; only the
  // upgradeable result is used here.
  const TileState st = tile_state(chip, false, 0, -1, upgrades_left, gold);
  const std::string preview = chip->upgrade_preview();
  if (st.upgradeable) {
    text += eng::strprintf("  · Tap to upgrade (%dg)", chip->next_upgrade_cost());
  } else if (chip->can_upgrade()) {
    // Having no upgrades left is reported before the price, because more gold wouldn't help in
    // that case.
    if (upgrades_left <= 0)
      text += "  · No upgrades left";
    else
      text += eng::strprintf("  · Upgrade: %dg (not enough gold)", chip->next_upgrade_cost());
  } else {
    return text;
  }
  // The preview is added even when the upgrade is out of reach, so the player can see what it
  // would bring.
  if (!preview.empty()) text += "\n" + preview;
  return text;
}

// ---------------------------------------------------------------- filling

Unit* ShopUnitCard::unit() const {
  // All signals and the level badge go through this check, so a unit on its way out is treated as
  // no unit.
  Unit* u = _unit.get();
  return present(u) ? u : nullptr;
}

// Refills the card from the values passed in. The order matters: the unit must be stored before
// the level badge reads it through unit(), and the upgrade and gold values before _refresh_tiles
// works out each tile's state. A null unit clears the texts, hides the portrait and leaves the
// tiles empty.
void ShopUnitCard::populate(Unit* u, const ChipRef& selected_chip, Unit*, int heal_cost, int heals_left,
                            int recruit_cost, int gold, int upgrades_left, int upgrade_slot, int levelup_cost) {
  _apply_settings();
  _unit = u;
  _upgrades_left = upgrades_left;
  _upgrade_slot = upgrade_slot;
  _gold = gold;

  _refresh_portrait(u);
  if (eng::Label* n = _name.get()) n->set_text(u ? u->display_name : std::string());
  _refresh_vet_badge();
  _refresh_levelup_icon(levelup_cost, gold);
  if (eng::Label* h = _hp.get()) h->set_text(u ? hp_text(u->hp, u->max_hp) : std::string());
  _refresh_tiles(u, selected_chip);

  if (eng::Button* b = _heal.get()) {
    // A price of zero or less means the service isn't on offer: the text is blank and the button
    // disabled. It is not a free heal.
    b->set_text(heal_cost > 0 ? eng::strprintf("%dg", heal_cost) : std::string());
    // With a price of 30, healing needs at least 30 gold and one heal left; failing either
    // disables the button but leaves the price readable.
    b->set_disabled(heal_cost <= 0 || gold < heal_cost || heals_left <= 0);
  }
  if (eng::Button* b = _recruit.get()) {
    b->set_text(recruit_cost > 0 ? eng::strprintf("%dg", recruit_cost) : std::string());
    b->set_disabled(recruit_cost <= 0 || gold < recruit_cost);
  }
}

// Finds the picture through the unit's catalog entry. If the unit, the entry or the picture is
// absent, the old texture is dropped and the row hidden, so a reused card can't show the previous
// unit's face.
void ShopUnitCard::_refresh_portrait(Unit* u) {
  eng::Control* row = _portrait_row.get();
  eng::PanelContainer* frame = _portrait_frame.get();
  eng::TextureRect* pic = _portrait_tex.get();
  if (!row || !frame || !pic) return;
  const UnitDefRef def = u ? UnitCatalog::get_by_id(u->def_id) : nullptr;
  eng::TextureRef tex = def ? PartyUnitCard::load_picture(def->portrait_path) : nullptr;
  if (!tex) {
    pic->set_texture(nullptr);
    row->hide();
    return;
  }
  row->show();
  const bool pixel = RosterCard::_is_pixel_art(tex);
  pic->set_texture(tex);
  pic->texture_filter = pixel ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
  // Pixel art gets a square frame whose side is the portrait's height: a setting of 120 by 90
  // becomes 90 by 90. Other pictures use the full setting.
  frame->set_custom_minimum_size(pixel ? eng::Vec2{portrait_size.y, portrait_size.y} : portrait_size);
}

// Pins a control to a top corner, CORNER_INSET from the edges. A right-hand one must grow to the
// left, or text wider than the minimum size would run past the card's edge.
eng::Control* ShopUnitCard::_overlay_place(eng::Control* c, bool right) {
  c->set_anchors_and_offsets_preset(right ? eng::LayoutPreset::TOP_RIGHT : eng::LayoutPreset::TOP_LEFT, CORNER_INSET);
  if (right) c->set_h_grow_direction(eng::GrowDirection::BEGIN);
  return c;
}

void ShopUnitCard::_refresh_vet_badge() {
  // The old badge is retired and its handle cleared before any early return, so a unit that needs
  // no badge doesn't inherit the last one's.
  if (eng::Control* old = _vet_badge.get()) retire_node(old);
  _vet_badge.reset();
  Unit* u = unit();
  eng::Control* overlay = _overlay.get();
  if (!u || !overlay) return;
  // A unit still at level 1 with no experience and not marked active has nothing to report, so it
  // gets no badge. Any one of the three being different brings the badge up.
  if (!u->vet_active && u->vet_level == 1 && u->vet_xp == 0) return;
  const eng::Color color = PartyUnitCard::_vet_color(u->vet_level);
  auto* badge = overlay->add_new<eng::PanelContainer>("VetBadge");
  badge->mouse_filter = eng::MouseFilter::IGNORE;
  badge->add_theme_stylebox_override("panel", badge_box(color, 6));
  badge->set_custom_minimum_size(S::px(VET_BADGE_SIZE));
  // The cast makes the argument match %lld whatever integer type the level is stored in.
  auto* text = quiet_label(badge, "Text", eng::strprintf("Lv%lld", static_cast<long long>(u->vet_level)));
  text->add_theme_font_size_override("font_size", S::font_px(13));
  text->add_theme_color_override("font_color", color);
  text->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  text->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  _overlay_place(badge, true);
  _vet_badge = badge;
}

// A cost of zero or less means no level-up is offered and no button is made. A cost above the gold
// still makes one, but disabled, so its tooltip can tell the player the price.
void ShopUnitCard::_refresh_levelup_icon(int levelup_cost, int gold) {
  if (eng::Button* old = _levelup.get()) retire_node(old);
  _levelup.reset();
  eng::Control* overlay = _overlay.get();
  if (!overlay || levelup_cost <= 0) return;
  const bool enabled = gold >= levelup_cost;
  auto* b = overlay->add_new<eng::Button>("LevelUpBtn", "+");
  b->set_custom_minimum_size(S::px(LEVELUP_ICON_SIZE));
  b->add_theme_font_size_override("font_size", S::font_px(23));
  b->tooltip_text = eng::strprintf("Level Up (%dg)", levelup_cost);
  // Each state gets its own box, so lightening the two hover states leaves the others as they are.
  for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"}) {
    const bool off = std::string(state) == "disabled";
    auto box = badge_box(off ? S::GOLD_DIM : S::GOLD_BRIGHT, 6);
    if (std::string(state) == "hover" || std::string(state) == "hover_pressed") box->bg_color = S::lighten(BADGE_BG, 0.12);
    b->add_theme_stylebox_override(state, box);
  }
  for (const char* key : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
    b->add_theme_color_override(key, S::GOLD_BRIGHT);
  b->add_theme_color_override("font_disabled_color", S::TEXT_DIM);
  b->set_disabled(!enabled);
  b->pressed.connect(
      [this] {
        if (Unit* u = unit()) levelup_pressed.emit(u);
      },
      this, "_on_levelup_pressed");
  if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(b, SfxLibrary::SFX_UI_CLICK);
  // The left corner keeps it clear of the level badge on the right, as both can be present at
  // once.
  _overlay_place(b, false);
  _levelup = b;
}

// Rebuilds the whole row at each populate. There are MAX_PLAYER_CHIPS tiles however many chips the
// unit has: with two chips the first two tiles show them and the rest show a plus, so slot numbers
// match tile positions.
void ShopUnitCard::_refresh_tiles(Unit* u, const ChipRef& selected_chip) {
  for (auto& h : _tiles)
    if (eng::Panel* t = h.get()) retire_node(t);
  _tiles.clear();
  eng::HBoxContainer* row = _skill_row.get();
  if (!row) return;
  const std::vector<ChipRef> chips = u ? u->get_player_chips() : std::vector<ChipRef>{};
  // Only whether an offer is selected matters here; the tiles don't depend on which chip it is.
  const bool offer_selected = selected_chip != nullptr;
  const eng::Vec2 side = S::px(skill_icon_size);
  for (int slot = 0; slot < MAX_PLAYER_CHIPS; ++slot) {
    const ChipRef chip = slot < static_cast<int>(chips.size()) ? chips[static_cast<size_t>(slot)] : nullptr;
    const TileState st = tile_state(chip, offer_selected, slot, _upgrade_slot, _upgrades_left, _gold);
    auto* tile = row->add_new<eng::Panel>(eng::strprintf("Skill%d", slot + 1));
    tile->set_custom_minimum_size(side);
    // The tile takes the mouse itself, while the icon, letters and badges on it ignore it, so one
    // set of handlers covers the whole square.
    tile->mouse_filter = eng::MouseFilter::STOP;
    tile->add_theme_stylebox_override("panel", tile_style(st));
    if (chip) {
      eng::TextureRef tex = PartyUnitCard::load_picture(Chip::resolve_icon_path(chip));
      if (tex) {
        auto* pic = tile->add_new<eng::TextureRect>("Icon", tex);
        pic->mouse_filter = eng::MouseFilter::IGNORE;
        pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
        pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
        pic->texture_filter = eng::TextureFilter::LINEAR;
        pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, S::px(3));
      } else {
        // A chip without a picture shows the start of its name. A name shorter than two characters
        // is used whole, as substr stops at the end of the string.
        auto* letters = quiet_label(tile, "Letters", chip->chip_name.substr(0, 2));
        letters->add_theme_font_size_override("font_size", S::font_px(14));
        letters->add_theme_color_override("font_color", S::TEXT_PRIMARY);
        letters->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
        letters->set_vertical_alignment(eng::VerticalAlignment::CENTER);
        letters->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
      }
      if (chip->level > 0) {
        auto* badge = tile->add_new<eng::PanelContainer>("LevelBadge");
        badge->mouse_filter = eng::MouseFilter::IGNORE;
        auto box = badge_box(S::GOLD_BRIGHT, 7);
        box->content_margin[eng::SIDE_LEFT] = box->content_margin[eng::SIDE_RIGHT] = 4;
        badge->add_theme_stylebox_override("panel", box);
        badge->set_custom_minimum_size(S::px(LEVEL_BADGE_SIZE));
        auto* text = quiet_label(badge, "Text", eng::strprintf("+%d", chip->level));
        S::apply_header_font(text, S::current().FONT_SHOP_CHIP_LEVEL_BADGE);
        text->add_theme_color_override("font_color", S::GOLD_BRIGHT);
        text->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
        text->set_vertical_alignment(eng::VerticalAlignment::CENTER);
        badge->set_anchors_and_offsets_preset(eng::LayoutPreset::BOTTOM_RIGHT, 2);
        // Growing up and to the left keeps a wide text such as "+10" inside the tile's bottom
        // right corner.
        badge->set_h_grow_direction(eng::GrowDirection::BEGIN);
        badge->set_v_grow_direction(eng::GrowDirection::BEGIN);
      }
      // The arrow marks a chip that can be upgraded right now, so it disappears when gold or
      // upgrades run out, even on a marked tile.
      if (st.upgradeable) {
        auto* arrow = quiet_label(tile, "UpgradeArrow", "⬆");
        arrow->add_theme_font_size_override("font_size", S::font_px(12));
        arrow->add_theme_color_override("font_color", UPGRADE_COLOR);
        arrow->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_RIGHT, 2);
        arrow->set_h_grow_direction(eng::GrowDirection::BEGIN);
      }
    } else {
      auto* plus = quiet_label(tile, "Plus", "+");
      plus->add_theme_font_size_override("font_size", S::font_px(14));
      // With an offer selected, the plus turns bright to show that this slot can take it.
      plus->add_theme_color_override("font_color", offer_selected ? S::GOLD_BRIGHT : S::TEXT_DIM);
      plus->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
      plus->set_vertical_alignment(eng::VerticalAlignment::CENTER);
      plus->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    }
    // The text is worked out here and kept by the hover handler, so it tells of the gold and
    // upgrades at the last populate.
    const std::string hint = tile_hint_text(chip, offer_selected, _upgrades_left, _gold);
    // The hover handler holds the tile through a handle, so it can check that the tile still
    // exists before passing it on.
    eng::Handle<eng::Panel> th = tile;
    // Passes on every input event, not just presses, and does so for empty slots too, where the
    // chip is null. The listener has to sort out which events matter.
    tile->gui_input.connect(
        [this, slot, chip](const eng::InputEvent& ev) {
          if (Unit* owner = unit()) skill_icon_input.emit(ev, owner, slot, chip);
        },
        this, "_on_skill_icon_input");
    tile->mouse_entered.connect(
        [this, th, hint] {
          if (eng::Panel* t = th.get()) skill_hover.emit(t, hint);
        },
        this, "_on_skill_hover");
    tile->mouse_exited.connect([this] { skill_unhover.emit(); }, this, "_on_skill_unhover");
    _tiles.push_back(tile);
  }
}

// ---------------------------------------------------------------- state

eng::Button* ShopUnitCard::heal_button() const { return _heal.get(); }
eng::Button* ShopUnitCard::recruit_button() const { return _recruit.get(); }
// Null when the last populate offered no level-up, so callers must check; the same goes for the
// level badge below.
eng::Button* ShopUnitCard::levelup_button() const { return _levelup.get(); }
eng::Control* ShopUnitCard::vet_badge() const { return _vet_badge.get(); }
// Gives null for a slot outside the current tiles, which includes every slot before the first
// populate.
eng::Control* ShopUnitCard::skill_tile(int slot) const {
  return slot >= 0 && slot < static_cast<int>(_tiles.size()) ? _tiles[static_cast<size_t>(slot)].get() : nullptr;
}
int ShopUnitCard::skill_tile_count() const { return static_cast<int>(_tiles.size()); }
eng::Label* ShopUnitCard::name_label() const { return _name.get(); }
eng::Label* ShopUnitCard::hp_label() const { return _hp.get(); }
eng::Control* ShopUnitCard::portrait_row() const { return _portrait_row.get(); }
