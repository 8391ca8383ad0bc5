/*
 * Builds the card's control tree once and then keeps it current by two routes: _process polls the
 * unit's HP, veteran level and active chips, while signals push chip firings and death. The usual
 * path starts at bind, which makes sure _create has set size and frame, builds the compact or the
 * full layout, paints the first values with forced refreshes and then connects the signals.
 * Because each of these steps runs once, compact has to be settled before the first of them. The
 * unit and the controls are kept as handles and looked up again at use, so a freed one reads as
 * null.
 */
#include "ui/in_run/party_unit_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/unit.h"
#include "combat/unit_veteran.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"

namespace {

using eng::Color;
using eng::MouseFilter;

// Changes this one control only; null is accepted and does nothing.
void no_pointer(eng::Control* c) {
  if (c) c->mouse_filter = MouseFilter::IGNORE;
}

// Creates a T under parent from the remaining arguments and takes it out of pointer handling. The
// raw pointer it returns serves for set-up inside a builder; whatever the card needs later goes
// into a handle.
template <class T, class... A>
T* add_quiet(eng::Node* parent, A&&... args) {
  T* c = parent->add_new<T>(std::forward<A>(args)...);
  no_pointer(c);
  return c;
}

}  // namespace

// Size and frame wait for _create, because compact is a public field that a holder can set only
// after construction.
PartyUnitCard::PartyUnitCard() : eng::PanelContainer("PartyUnitCard") { mouse_filter = MouseFilter::IGNORE; }

// Defined here because the header only forward-declares Label, and destroying _vet_unplaced needs
// the full type.
PartyUnitCard::~PartyUnitCard() = default;

// ---------------------------------------------------------------- shared helpers

bool PartyUnitCard::is_pixel_art(const eng::TextureRef& texture) { return RosterCard::_is_pixel_art(texture); }

// The path is looked up as a file and as an asset, and one hit is enough. Asking before
// load_texture is what keeps a missing picture quiet.
eng::TextureRef PartyUnitCard::load_picture(const std::string& path) {
  if (path.empty()) return nullptr;
  if (!eng::fs::exists(eng::fs::globalize(path)) && !eng::fs::asset_exists(path)) return nullptr;
  return eng::load_texture(path);
}

// The box comes back without a parent: the caller owns it until add_child. It is made even when
// there is no picture, so the portrait's place in the layout stays taken.
std::unique_ptr<eng::Control> PartyUnitCard::_make_portrait(const UnitDefRef& def) {
  auto box = std::make_unique<eng::PanelContainer>("Portrait");
  box->mouse_filter = MouseFilter::IGNORE;
  box->add_theme_stylebox_override("panel", UIStyle::portrait_inset());
  eng::TextureRef tex = def ? load_picture(def->portrait_path) : nullptr;
  if (tex) {
    auto* pic = add_quiet<eng::TextureRect>(box.get(), "Picture", tex);
    // The picture's own pixel size no longer counts towards the minimum size, so a large image
    // cannot push the box beyond what the caller asked for.
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->texture_filter = is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
  }
  return box;
}

// The missing chip is tested first, so active has no effect on an empty pip. A filled pip differs
// by state in fill, border colour and border width: 3 when active, 2 when idle.
eng::StyleBoxRef PartyUnitCard::_pip_stylebox(bool active, const ChipRef& chip) {
  auto box = std::make_shared<eng::StyleBoxFlat>();
  if (!chip) {
    box->bg_color = UIStyle::PANEL_BG_INSET;
    box->border_color = UIStyle::with_alpha(UIStyle::GOLD_DIM, 0.35);
    box->set_border_width_all(2);
  } else if (active) {
    box->bg_color = UIStyle::lighten(UIStyle::SLOT_BG, 0.12);
    box->border_color = UIStyle::GOLD_BRIGHT;
    box->set_border_width_all(3);
  } else {
    box->bg_color = UIStyle::SLOT_BG;
    box->border_color = UIStyle::GOLD_DIM;
    box->set_border_width_all(2);
  }
  box->set_corner_radius_all(7);
  box->set_content_margin_all(4);
  return box;
}

// ---------------------------------------------------------------- creation and binding

void PartyUnitCard::_ready() { _create(); }

// Reached from both _ready and bind, whichever comes first; the flag turns the second call into a
// no-op.
void PartyUnitCard::_create() {
  if (_created) return;
  _created = true;
  const eng::Vec2 size = UIStyle::px(compact ? COMPACT_CARD_SIZE : CARD_SIZE);
  set_custom_minimum_size(size);
  if (compact) {
    set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    set_clip_contents(true);
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = Color(0.06f, 0.05f, 0.07f, 0.85f);
    box->border_color = Color(0.5f, 0.42f, 0.25f, 0.5f);
    box->set_border_width_all(1);
    box->set_corner_radius_all(4);
    box->set_content_margin_all(2);
    add_theme_stylebox_override("panel", box);
  } else {
    add_theme_stylebox_override("panel", UIStyle::card_unit(false, false));
  }
}

// Only the first call counts: a later bind with another unit returns early and leaves the first
// one in place. A null unit still gets a layout, with "?" as the name in the full form, and the
// refreshes then return without writing.
void PartyUnitCard::bind(Unit* unit) {
  _create();
  if (_built) return;
  _built = true;
  _unit = unit;
  if (compact)
    _build_compact();
  else
    _build_full();
  // Connected last, when the pips that the chip_fired handler searches exist.
  _connect_unit(unit);
}

// The fill first covers the whole back, then its right anchor is pulled to 0. From there
// _set_hp_fill moves only that anchor, so a share of 0.25 fills a quarter of the bar at whatever
// width the layout gives it.
void PartyUnitCard::_build_hp_bar(eng::Control* parent, double height) {
  auto* back = add_quiet<eng::ColorRect>(parent, "HpBar", UIStyle::PANEL_BG_INSET);
  // The compact bar asks for no width and just fills its column. In the full card it shares a row
  // with the HP text and needs a minimum to stay readable.
  back->set_custom_minimum_size({compact ? 0.0 : UIStyle::px(HP_BAR_MIN_WIDTH), UIStyle::px(height)});
  back->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  back->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* fill = add_quiet<eng::ColorRect>(back, "Fill", HP_GREEN);
  fill->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  fill->set_anchor(eng::SIDE_RIGHT, 0.0);
  _hp_back = back;
  _hp_fill = fill;
}

// Containers lay children out in the order they are added: the portrait, then a column with name,
// veteran label, HP row and pips from top to bottom.
void PartyUnitCard::_build_full() {
  Unit* u = _unit.get();
  auto* row = add_quiet<eng::HBoxContainer>(this, "Row");
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));

  const UnitDefRef def = u ? UnitCatalog::get_by_id(u->def_id) : nullptr;
  std::unique_ptr<eng::Control> portrait = _make_portrait(def);
  // Loaded again because _make_portrait does not hand back its texture, and the pixel-art verdict
  // also picks the box size: 120 by 120 for pixel art, 84 by 122 otherwise.
  eng::TextureRef tex = def ? load_picture(def->portrait_path) : nullptr;
  portrait->set_custom_minimum_size(UIStyle::px(is_pixel_art(tex) ? PORTRAIT_SIZE_SPRITE : PORTRAIT_SIZE));
  portrait->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  row->add_child(std::move(portrait));

  auto* col = add_quiet<eng::VBoxContainer>(row, "Info");
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(4)));
  col->set_h_size_flags(eng::SIZE_EXPAND_FILL);

  // Copied once, so a later change of display_name does not reach the card. The compact form never
  // sets it and name_text stays empty there.
  _name = u ? u->display_name : "?";
  auto* name = add_quiet<eng::Label>(col, "Name", _name);
  UIStyle::apply_header_font(name, UIStyle::font_px(NAME_FONT));
  name->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  name->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
  _name_label = name;

  auto* vet = add_quiet<eng::Label>(col, "VetLabel");
  vet->add_theme_font_size_override("font_size", UIStyle::font_px(VET_FONT));
  vet->hide();
  _vet = vet;

  auto* hp_row = add_quiet<eng::HBoxContainer>(col, "HpRow");
  hp_row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  _build_hp_bar(hp_row, HP_BAR_HEIGHT);
  auto* hp = add_quiet<eng::Label>(hp_row, "HpText");
  hp->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  hp->add_theme_font_size_override("font_size", UIStyle::font_px(HP_FONT));
  _hp_label = hp;

  auto* pips = add_quiet<eng::HBoxContainer>(col, "Pips");
  pips->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(4)));
  // The chips are read once, and each pip keeps its chip object from then on. With two chips the
  // third pip stays empty; a fourth chip would not be shown.
  std::vector<ChipRef> chips = u ? u->get_player_chips() : std::vector<ChipRef>{};
  for (int i = 0; i < PIP_COUNT; ++i) {
    Pip pip;
    pip.chip = i < static_cast<int>(chips.size()) ? chips[i] : nullptr;
    char name_buf[16];
    std::snprintf(name_buf, sizeof name_buf, "Pip%d", i + 1);
    auto* panel = add_quiet<eng::Panel>(pips, name_buf);
    panel->set_custom_minimum_size(UIStyle::px(PIP_SIZE));
    // Drawn as idle to match the starting value of Pip::active, so the first _refresh_pips
    // restyles just the pips that turn out to be active.
    panel->add_theme_stylebox_override("panel", _pip_stylebox(false, pip.chip));
    pip.panel = panel;
    // An empty pip gets neither icon nor badge. Its badge handle stays null, which the code that
    // reads badges checks for.
    if (pip.chip) {
      if (eng::TextureRef icon = load_picture(Chip::resolve_icon_path(pip.chip))) {
        auto* pic = add_quiet<eng::TextureRect>(panel, "Icon", icon);
        pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
        pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
        pic->texture_filter = eng::TextureFilter::LINEAR;
        pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, UIStyle::px(4));
      }
      auto* badge = add_quiet<eng::Label>(panel, "Badge");
      badge->add_theme_font_size_override("font_size", UIStyle::font_px(BADGE_FONT));
      badge->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
      badge->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.85f));
      badge->add_theme_constant_override("outline_size", 2);
      badge->set_horizontal_alignment(eng::HorizontalAlignment::RIGHT);
      badge->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_RIGHT);
      // The label grows leftwards from the corner, so a longer count such as ×12 extends into the
      // pip and not out of it.
      badge->set_h_grow_direction(eng::GrowDirection::BEGIN);
      badge->hide();
      pip.badge = badge;
    }
    _pips.push_back(pip);
  }
  // Forcing skips the comparison with the cached values. Without it, a unit whose HP rounds to -1,
  // the start value of _last_hp, would not be drawn.
  _refresh_vet(true);
  _refresh_hp(true);
}

// At scale 1 the heights add up to 48 for the portrait, 2 for the gap and 6 for the bar, plus 2 of
// margin above and below: 60 of the card's 64. The portrait expands into the rest.
void PartyUnitCard::_build_compact() {
  Unit* u = _unit.get();
  auto* col = add_quiet<eng::VBoxContainer>(this, "Column");
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(2)));
  const UnitDefRef def = u ? UnitCatalog::get_by_id(u->def_id) : nullptr;
  std::unique_ptr<eng::Control> portrait = _make_portrait(def);
  portrait->set_custom_minimum_size(UIStyle::px(COMPACT_PORTRAIT));
  portrait->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  col->add_child(std::move(portrait));
  _build_hp_bar(col, COMPACT_HP_HEIGHT);
  // Kept hidden, yet built, so _refresh_hp has a label to write to in both forms.
  auto* hp = add_quiet<eng::Label>(col, "HpText");
  hp->hide();
  _hp_label = hp;

  // _vet_unplaced owns the label while _vet merely refers to it, so _refresh_vet can go on writing
  // to it after the holder has taken it. If nobody takes it, it is destroyed with the card.
  _vet_unplaced = std::make_unique<eng::Label>("VetLabel");
  eng::Label* vet = _vet_unplaced.get();
  no_pointer(vet);
  vet->add_theme_font_size_override("font_size", UIStyle::font_px(COMPACT_VET_FONT));
  vet->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.9f));
  vet->add_theme_constant_override("outline_size", 2);
  vet->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  vet->hide();
  _vet = vet;
  _refresh_vet(true);
  _refresh_hp(true);
}

eng::Label* PartyUnitCard::vet_label() const { return _vet.get(); }

// Null on the full card, before bind and on every call after the first.
std::unique_ptr<eng::Label> PartyUnitCard::take_vet_label() { return std::move(_vet_unplaced); }

// ---------------------------------------------------------------- the unit's signals

void PartyUnitCard::_connect_unit(Unit* u) {
  if (!u) return;
  // The lambdas capture this as a raw pointer. Passing this as the receiver as well lets
  // _disconnect_unit remove them before the card goes.
  u->chip_fired.connect([this](ChipRef chip) { _on_unit_chip_fired(chip); }, this, "_on_unit_chip_fired");
  u->died.connect([this](Unit*) { _on_unit_died(); }, this, "_on_unit_died");
}

void PartyUnitCard::_disconnect_unit() {
  if (Unit* u = _unit.get()) {
    u->chip_fired.disconnect_receiver(this);
    u->died.disconnect_receiver(this);
  }
}

void PartyUnitCard::_exit_tree() { _disconnect_unit(); }

// Counts on the first pip that holds the chip and stops there. The badge appears with the first
// firing, as ×1; the compact card has no pips, so nothing happens there.
void PartyUnitCard::_on_unit_chip_fired(const ChipRef& chip) {
  if (!chip) return;
  for (Pip& pip : _pips) {
    if (pip.chip != chip) continue;  // the very chip object, not an equal one
    ++pip.count;
    if (eng::Label* badge = pip.badge.get()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "\u00d7%d", pip.count);
      badge->set_text(buf);
      badge->show();
    }
    return;
  }
}

void PartyUnitCard::_on_unit_died() {
  _dead = true;
  modulate = DEAD_TINT;
}

// ---------------------------------------------------------------- refreshes

void PartyUnitCard::_process(double) {
  if (!_built) return;
  // The id tells two kinds of null apart: non-zero means a unit was bound and has been freed, zero
  // means bind was given null, and that card is not tinted.
  if (!_unit) {
    // Freed without a death (cleared from the field, swapped out): the card keeps its last
    // values but no longer looks like a hero that is still fighting.
    if (_unit.id() != 0 && !_gone) {
      _gone = true;
      modulate = DEAD_TINT;
    }
    return;
  }
  _refresh_hp(false);
  _refresh_vet(false);
  _refresh_pips();
}

void PartyUnitCard::_set_hp_fill(double share, Color color) {
  _hp_share = share;
  _hp_fill_color = color;
  if (eng::ColorRect* fill = _hp_fill.get()) {
    fill->set_anchor(eng::SIDE_RIGHT, share);
    fill->color = color;
  }
}

// Redraws when the HP rounded to a whole number changes: going from 57.2 to 56.8 stays at 57 and
// costs nothing, while 56.4 becomes 56 and is drawn.
void PartyUnitCard::_refresh_hp(bool force) {
  Unit* u = _unit.get();
  if (!u) return;
  // The clamp has to come before llround, whose result is unspecified for values outside long
  // long. NaN is caught first because clamp would let it through.
  const long long rounded = std::isnan(u->hp) ? 0 : std::llround(std::clamp(u->hp, -1.0e15, 1.0e15));
  if (!force && rounded == _last_hp) return;
  _last_hp = rounded;
  const double share = hp_fraction(u->hp, u->max_hp);
  _set_hp_fill(share, _hp_color(share));
  _hp_text = hp_text(u->hp, u->max_hp);
  if (eng::Label* l = _hp_label.get()) l->set_text(_hp_text);
}

void PartyUnitCard::_refresh_vet(bool force) {
  Unit* u = _unit.get();
  eng::Label* l = _vet.get();
  if (!u || !l) return;
  if (!force && u->vet_level == _last_vet_level) return;
  _last_vet_level = u->vet_level;
  // The label is hidden only when all three hold. Level 0 or level 2 shows even with vet_active
  // off.
  if (!u->vet_active && u->vet_level == 1 && u->vet_xp == 0) {
    l->hide();
    return;
  }
  char buf[96];
  if (compact)
    std::snprintf(buf, sizeof buf, "Lv%lld", static_cast<long long>(u->vet_level));
  else
    std::snprintf(buf, sizeof buf, "%s Lv%lld", vet_title(*u).c_str(), static_cast<long long>(u->vet_level));
  l->set_text(buf);
  l->add_theme_color_override("font_color", _vet_color(u->vet_level));
  l->show();
}

// A pip is active while the unit targets or moves by that same chip object. Restyling only on a
// change avoids making a new stylebox for each pip on each frame.
void PartyUnitCard::_refresh_pips() {
  Unit* u = _unit.get();
  if (!u) return;
  for (Pip& pip : _pips) {
    if (!pip.chip) continue;
    const bool active = pip.chip == u->targeting_chip() || pip.chip == u->movement_chip();
    if (active == pip.active) continue;
    pip.active = active;
    if (eng::Panel* p = pip.panel.get()) p->add_theme_stylebox_override("panel", _pip_stylebox(active, pip.chip));
  }
}

// ---------------------------------------------------------------- state for tests

bool PartyUnitCard::is_bound_unit_gone() const { return _unit.id() != 0 && !_unit; }

const std::string& PartyUnitCard::name_text() const { return _name; }

const std::string& PartyUnitCard::hp_text_shown() const { return _hp_text; }

// The range test comes first, so _pips is not indexed with a bad i; on the compact card each index
// is out of range.
bool PartyUnitCard::pip_has_chip(int i) const { return i >= 0 && i < pip_count() && _pips[i].chip != nullptr; }

int PartyUnitCard::pip_fire_count(int i) const { return i >= 0 && i < pip_count() ? _pips[i].count : 0; }

bool PartyUnitCard::pip_active(int i) const { return i >= 0 && i < pip_count() && _pips[i].active; }

std::string PartyUnitCard::pip_badge_text(int i) const {
  if (i < 0 || i >= pip_count()) return {};
  eng::Label* b = _pips[i].badge.get();
  return b ? b->get_text() : std::string();
}

bool PartyUnitCard::pip_badge_visible(int i) const {
  if (i < 0 || i >= pip_count()) return false;
  eng::Label* b = _pips[i].badge.get();
  return b && b->is_visible();
}
