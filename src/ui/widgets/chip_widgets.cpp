/*
 * Builds the chip tile, the slot that holds a chip or shows a lock, and the library card, all out
 * of child nodes made in code. A slot in row form creates a tile and points it back at itself,
 * which switches the tile to a passive mode that leaves input to the slot. Setters store a flag
 * and then refresh the look. Clicks only go out as signals and change no chip or selection here,
 * so listeners must call the setters. Children that come and go are held in handles, which are
 * reset when the child is retired.
 */
#include "ui/widgets/chip_widgets.h"

#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/ui_sound.h"
#include "ui/widgets/widget_scenes.h"

namespace {

using WS = UIStyle;

eng::Vec2 scaled(eng::Vec2 v) { return v * UIStyle::ui_scale(); }

// IGNORE_SIZE keeps the texture's pixel size from forcing the layout wider, and the ignored mouse
// lets presses reach the widget behind the picture.
eng::TextureRect* add_picture(eng::Control* parent, const char* name, eng::TextureRef tex) {
  auto* pic = parent->add_new<eng::TextureRect>(name, std::move(tex));
  pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  pic->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  pic->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  pic->mouse_filter = eng::MouseFilter::IGNORE;
  return pic;
}

// Null stands for "no picture", whether the chip names no icon or the asset is absent.
eng::TextureRef chip_picture(const ChipRef& chip) {
  std::string path = Chip::resolve_icon_path(chip);
  if (path.empty() || !eng::fs::asset_exists(path)) return nullptr;
  return eng::load_texture(path);
}

}  // namespace

// ---------------------------------------------------------------- ChipIcon

ChipIcon::ChipIcon(ChipRef c) : eng::PanelContainer("ChipIcon"), chip(std::move(c)) {}

// Size, mouse filter and font are picked once, here, from the mode at that moment. in_slot must
// therefore be set before the tile enters the tree.
void ChipIcon::_ready() {
  const bool slot = is_slot_mode();
  set_custom_minimum_size(slot ? WS::current().SIZE_CHIP_ICON_SLOT : WS::current().SIZE_CHIP_ICON_LIBRARY);
  // Inside a slot the tile lets the mouse through, so that ChipSlot gets the click; in the library
  // it takes the press itself.
  mouse_filter = slot ? eng::MouseFilter::IGNORE : eng::MouseFilter::STOP;
  if (!slot) {
    mouse_entered.connect([this] { _is_hovered = true; _apply_style(); }, this, "_on_mouse_entered");
    mouse_exited.connect([this] { _is_hovered = false; _apply_style(); }, this, "_on_mouse_exited");
  }
  auto* label = add_new<eng::Label>("Name", chip ? chip->chip_name : std::string("?"));
  WS::apply_header_font(label, slot ? WS::current().FONT_CHIP_ICON_SLOT : WS::current().FONT_CHIP_ICON_LIBRARY);
  label->add_theme_color_override("font_color", WS::TEXT_PRIMARY);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  label->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  label->mouse_filter = eng::MouseFilter::IGNORE;
  if (slot) {
    label->set_text_overrun_behavior(eng::OverrunBehavior::TRIM_ELLIPSIS);
    label->set_clip_contents(true);
    label->set_custom_minimum_size({1, 0});  // never wider than the tile
  } else {
    label->set_autowrap_mode(eng::AutowrapMode::WORD);
  }
  _apply_style();
}

void ChipIcon::set_enabled(bool v) {
  _enabled = v;
  _apply_style();
}

// Works from both flags each time, so the order in which hovering and enabling change does not
// matter.
void ChipIcon::_apply_style() {
  add_theme_stylebox_override("panel", WS::chip_icon(_enabled, _is_hovered));
  modulate.a = _enabled ? 1.0f : 0.55f;
}

void ChipIcon::_gui_input(const eng::InputEvent& ev) {
  // A tile in a slot, a disabled one and the "?" tile without a chip neither sound nor emit, and
  // they leave the event unaccepted.
  if (is_slot_mode() || !_enabled || !chip) return;
  if (!ev.is_left_press()) return;
  play_ui_sound(SfxLibrary::SFX_UI_CLICK);
  pressed.emit(chip);
  accept_event();
}

// ---------------------------------------------------------------- ChipSlot

ChipSlot::ChipSlot() : eng::PanelContainer("ChipSlot") { mouse_filter = eng::MouseFilter::STOP; }

// The vector file is preferred because it is drawn at the requested side, while the bitmap comes
// at its own size. Callers must handle null: the slot then shows its text alone, and the card
// draws a glyph.
eng::TextureRef ChipSlot::lock_texture(int side) {
  const std::string base = LOCK_ICON;
  if (eng::fs::asset_exists(base + ".svg")) return eng::load_svg_texture(base + ".svg", side, side);
  if (eng::fs::asset_exists(base + ".png")) return eng::load_texture(base + ".png");
  return nullptr;
}

void ChipSlot::_ready() {
  _apply_min_size();
  _apply_style();
  // set_locked may have built the overlay before the slot entered the tree, so the handle is
  // checked to avoid a second one.
  if (!chip && _is_locked && !_lock_overlay) _build_lock_overlay();
}

void ChipSlot::_apply_min_size() { set_custom_minimum_size(scaled(_is_thumb ? SIZE_THUMB : SIZE)); }

void ChipSlot::_apply_style() { add_theme_stylebox_override("panel", WS::chip_slot(_is_selected, _is_locked)); }

// The clear button is a descendant of the row and goes away with it. Both handles are reset at
// once, so that later code cannot reach the retired nodes.
void ChipSlot::_clear_contents() {
  retire_node(_contents.get());
  _contents.reset();
  _clear_btn.reset();
}

void ChipSlot::set_chip(ChipRef c) {
  _clear_contents();
  if (c) {
    _remove_lock_overlay();
    // Stored before the build, because _build_filled reads the member and returns early when it is
    // null.
    chip = std::move(c);
    _build_filled();
  } else {
    chip = nullptr;
    // Only an empty locked slot shows the lock; a chip in a locked slot stays visible.
    if (_is_locked && !_lock_overlay) _build_lock_overlay();
  }
  // Emitted last, so listeners find the slot already rebuilt. It goes out on every call, even when
  // the same chip is set again.
  chip_changed.emit(chip);
}

void ChipSlot::_build_filled() {
  if (!chip) return;
  if (_is_thumb) {
    // The holder is created even when there is no picture, so _contents always names something
    // that _clear_contents can retire.
    auto* holder = add_new<eng::Control>("Thumb");
    holder->mouse_filter = eng::MouseFilter::IGNORE;
    if (eng::TextureRef tex = chip_picture(chip)) {
      auto* pic = add_picture(holder, "Picture", tex);
      pic->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    }
    _contents = holder;
  } else {
    auto* row = add_new<eng::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", 4);
    row->mouse_filter = eng::MouseFilter::IGNORE;
    auto owned = std::make_unique<ChipIcon>(chip);
    owned->in_slot = this;  // before it enters the tree, where it picks its mode
    owned->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    row->add_child(std::move(owned));
    auto* col = row->add_new<eng::CenterContainer>("ClearCol");
    col->set_custom_minimum_size({CLEAR_COL_WIDTH * UIStyle::ui_scale(), 0});
    col->mouse_filter = eng::MouseFilter::IGNORE;
    auto* btn = col->add_new<eng::Button>("ClearBtn", "✕");
    btn->set_custom_minimum_size(scaled({20, 20}));
    btn->add_theme_font_size_override("font_size", WS::font_px(13));
    auto red = std::make_shared<eng::StyleBoxFlat>();
    red->bg_color = eng::Color(0.35f, 0.08f, 0.07f, 0.95f);
    red->border_color = eng::Color(0.85f, 0.25f, 0.2f, 1.0f);
    red->set_border_width_all(1);
    red->set_corner_radius_all(4);
    red->set_content_margin_all(0);
    // The hover look needs its own copy: the red box is shared by three button states, and
    // recolouring it would change them all.
    auto red_hover = std::static_pointer_cast<eng::StyleBoxFlat>(red->duplicate());
    red_hover->bg_color = eng::Color(0.5f, 0.12f, 0.1f, 1.0f);
    for (const char* state : {"normal", "pressed", "disabled"}) btn->add_theme_stylebox_override(state, red);
    btn->add_theme_stylebox_override("hover", red_hover);
    btn->add_theme_stylebox_override("hover_pressed", red_hover);
    // A button built while the slot is locked starts disabled; set_locked updates one that already
    // exists.
    btn->set_disabled(_is_locked);
    // Only asks for the removal. The chip stays until someone calls set_chip with null.
    btn->pressed.connect([this] { clear_requested.emit(this); }, this, "_on_clear_pressed");
    _clear_btn = btn;
    _contents = row;
  }
  // The overlay and blocker stay above the contents.
  if (eng::Control* b = _input_blocker.get()) move_child(b, get_child_count() - 1);
}

void ChipSlot::_build_lock_overlay() {
  auto* overlay = add_new<eng::CenterContainer>("LockOverlay");
  overlay->mouse_filter = eng::MouseFilter::IGNORE;
  // Beside each other in the row form; stacked in the narrow thumbnail, where they would not fit.
  eng::BoxContainer* row = _is_thumb ? static_cast<eng::BoxContainer*>(overlay->add_new<eng::VBoxContainer>("LockRow"))
                                     : overlay->add_new<eng::HBoxContainer>("LockRow");
  row->add_theme_constant_override("separation", _is_thumb ? 2 : 6);
  row->mouse_filter = eng::MouseFilter::IGNORE;
  eng::Vec2 side = LOCK_ICON_SIZE * UIStyle::ui_scale();
  // The scaled side is cut to whole pixels for drawing the texture, while the control keeps the
  // exact size as its minimum.
  if (eng::TextureRef tex = lock_texture(static_cast<int>(side.x))) {
    auto* pic = row->add_new<eng::TextureRect>("LockIcon", tex);
    pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
    pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(side);
    pic->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
    pic->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
    pic->self_modulate = WS::GOLD_DIM;
    pic->mouse_filter = eng::MouseFilter::IGNORE;
  }
  auto* text = row->add_new<eng::Label>("LockText", "Locked");
  text->add_theme_font_size_override("font_size", WS::font_px(12));
  text->add_theme_color_override("font_color", WS::TEXT_DIM);
  text->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  text->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  text->mouse_filter = eng::MouseFilter::IGNORE;
  _lock_overlay = overlay;
  // The overlay was just appended as the last child, so the input blocker is moved back above it.
  if (eng::Control* b = _input_blocker.get()) move_child(b, get_child_count() - 1);
}

void ChipSlot::_remove_lock_overlay() {
  retire_node(_lock_overlay.get());
  _lock_overlay.reset();
}

void ChipSlot::set_selected(bool v) {
  _is_selected = v;
  _apply_style();
}

void ChipSlot::set_thumb(bool v) {
  // Setting the same form again would needlessly tear down and rebuild the contents.
  if (v == _is_thumb) return;
  _is_thumb = v;
  // Before the slot is in the tree only the flag is stored, and _ready sets the size from it.
  if (is_inside_tree()) _apply_min_size();
  if (chip) {
    // The two forms use different nodes, so the contents are rebuilt rather than resized. The chip
    // itself is unchanged, and chip_changed is not emitted.
    _clear_contents();
    _build_filled();
  }
  if (_lock_overlay) {
    // The lock lies in a row or a stack depending on the form, so it is rebuilt too.
    _remove_lock_overlay();
    _build_lock_overlay();
  }
}

void ChipSlot::set_locked(bool v) {
  _is_locked = v;
  if (v) {
    // The blocker is created at the first lock and afterwards only shown or hidden.
    if (!_input_blocker) {
      auto* blocker = add_new<eng::Control>("InputBlocker");
      blocker->mouse_filter = eng::MouseFilter::STOP;
      _input_blocker = blocker;
    }
    _input_blocker->show();
    // Contents set since the last lock were added after the blocker, so it is raised to the top
    // again; as the last child it takes the presses before them.
    move_child(_input_blocker.get(), get_child_count() - 1);
  } else if (eng::Control* b = _input_blocker.get()) {
    b->hide();
  }
  if (eng::Button* btn = _clear_btn.get()) btn->set_disabled(v);
  // Dropped in every case and rebuilt only for a locked slot without a chip, so repeated calls
  // never stack two overlays.
  _remove_lock_overlay();
  if (v && !chip) _build_lock_overlay();
  _apply_style();
}

void ChipSlot::_gui_input(const eng::InputEvent& ev) {
  if (_is_locked || !ev.is_mouse_button() || !ev.pressed) return;
  if (ev.button_index == eng::MOUSE_BUTTON_LEFT) {
    clicked.emit(this);
    accept_event();
  } else if (ev.button_index == eng::MOUSE_BUTTON_RIGHT && _is_thumb && chip) {
    // A right press clears only in the thumbnail form, which has no clear button of its own.
    clear_requested.emit(this);
    accept_event();
  }
}

// ---------------------------------------------------------------- ChipLibraryCard

ChipLibraryCard::ChipLibraryCard()
    : eng::PanelContainer("ChipLibraryCard"),
      gesture_(this, [this] {
        // Runs later, from the gesture's timer, so it emits the chip the card holds then, not the
        // one it held at the press.
        play_ui_sound(SfxLibrary::SFX_UI_CONFIRM);
        long_pressed.emit(chip);
      }, [] { return UIStyle::is_mobile(); }) {
  // The card's "scene": a flat panel (no content margins, so the badge can sit on the card's
  // own edges), the text column inside margins, and a layer for the lock badge.
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = WS::PANEL_BG;
  box->border_color = WS::GOLD_DIM;
  box->set_border_width_all(2);
  box->set_corner_radius_all(8);
  box->set_content_margin_all(0);
  box->shadow_color = WS::SHADOW;
  box->shadow_size = 3;
  add_theme_stylebox_override("panel", box);
  mouse_filter = eng::MouseFilter::STOP;

  // Cut to whole pixels: at scale 1.4 the margin is 16 (from 16.8) and the column's separation is
  // 5 (from 5.6).
  const int m = static_cast<int>(12 * UIStyle::ui_scale());
  auto* margins = add_new<eng::MarginContainer>("Margins");
  margins->set_margin_all(m);
  margins->mouse_filter = eng::MouseFilter::IGNORE;
  auto* column = margins->add_new<eng::VBoxContainer>("Column");
  column->add_theme_constant_override("separation", static_cast<int>(4 * UIStyle::ui_scale()));
  column->mouse_filter = eng::MouseFilter::IGNORE;
  // The names given to these labels are lookup keys: _fill and _apply_compact find the children by
  // them, and a renamed one is skipped silently.
  auto label = [&](const char* name, int size, eng::Color color) {
    auto* l = column->add_new<eng::Label>(name, "");
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_autowrap_mode(eng::AutowrapMode::WORD);
    l->mouse_filter = eng::MouseFilter::IGNORE;
    return l;
  };
  WS::apply_header_font(label("Title", WS::font_px(18), WS::GOLD_BRIGHT));
  column->add_new<eng::HSeparator>("TitleRule")->mouse_filter = eng::MouseFilter::IGNORE;
  label("Meta", WS::font_px(13), WS::GOLD);
  label("Body", WS::font_px(14), WS::TEXT_PRIMARY);
  auto* footer = column->add_new<eng::VBoxContainer>("FooterSlot");
  footer->mouse_filter = eng::MouseFilter::IGNORE;

  // Added after the margins so that the badge lies above the text. set_locked_badge looks for it
  // by name among the card's children.
  auto* badges = add_new<eng::Control>("BadgeLayer");
  badges->mouse_filter = eng::MouseFilter::IGNORE;
}

std::unique_ptr<ChipLibraryCard> ChipLibraryCard::create(ChipRef c) {
  auto card = instantiate_widget<ChipLibraryCard>(SCENE_PATH);
  // The chip must be in place before the card enters the tree, because _ready fills the texts from
  // it once and nothing refreshes them later.
  card->chip = std::move(c);
  return card;
}

eng::Control* ChipLibraryCard::_column() const { return dynamic_cast<eng::Control*>(find_child("Column")); }

void ChipLibraryCard::_ready() {
  set_custom_minimum_size(WS::current().SIZE_CHIP_LIBRARY_CARD);
  // Our own copy of the scene's box, so this card's border changes alone.
  if (auto scene_box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(get_theme_stylebox("panel"))) {
    _style = std::static_pointer_cast<eng::StyleBoxFlat>(scene_box->duplicate());
  } else {
    _style = std::make_shared<eng::StyleBoxFlat>();
  }
  _style->border_color = _COLOR_BORDER_HIDDEN;
  add_theme_stylebox_override("panel", _style);
  mouse_entered.connect([this] { _is_hovered = true; _apply_style(); }, this, "_on_mouse_entered");
  mouse_exited.connect([this] { _is_hovered = false; _apply_style(); }, this, "_on_mouse_exited");
  // The order matters: compact mode hides or shows what _fill has written, and _apply_style needs
  // the _style box made above.
  _fill();
  _apply_compact();
  _apply_style();
}

void ChipLibraryCard::_fill() {
  auto text = [this](const char* name, const std::string& t) {
    if (auto* l = dynamic_cast<eng::Label*>(find_child(name))) l->set_text(t);
  };
  // Without a chip the card shows "?" and empty lines, and its footer stays empty.
  if (!chip) {
    text("Title", "?");
    text("Meta", "");
    text("Body", "");
    return;
  }
  text("Title", chip->chip_name);
  const std::string cat = Chip::category_label(chip->category);
  const std::string hint = Chip::tradeoff_hint(chip);
  // The separator appears only together with a hint; otherwise the category stands alone.
  text("Meta", hint.empty() ? cat : cat + "  · " + hint);
  ChipDescriptionParts parts = Chip::split_description(chip->description);
  text("Body", parts.body);
  if (auto* footer = dynamic_cast<eng::Control*>(find_child("FooterSlot"))) {
    // The block is appended, not replaced, so a second _fill would leave two footers.
    if (auto block = WS::build_chip_pairs_footer(parts.pairs)) footer->add_child(std::move(block));
  }
}

void ChipLibraryCard::set_compact(bool v) {
  _compact = v;
  // Before the card is in the tree the flag is only stored; _ready applies it.
  if (is_inside_tree()) _apply_compact();
}

void ChipLibraryCard::_apply_compact() {
  eng::Control* column = _column();
  if (!column) return;
  for (eng::Node* n : column->get_children()) {
    eng::Control* c = n->as_control();
    // The picture shares the column with the texts but is made and removed further down, so it is
    // passed over here.
    if (!c || _compact_icon.refers_to(c)) continue;
    const std::string& name = c->get_name();
    const bool is_text = name == "Title" || name == "Meta" || name == "Body" || name == "FooterSlot" ||
                         dynamic_cast<eng::HSeparator*>(c) != nullptr;
    if (is_text) c->set_visible(!_compact);
  }
  if (_compact) {
    set_custom_minimum_size(WS::current().SIZE_RUNE_CHIP);
    // The handle check keeps repeated calls from adding a second picture.
    if (!_compact_icon) _compact_icon = add_picture(column, "CompactIcon", chip_picture(chip));
  } else {
    set_custom_minimum_size(WS::current().SIZE_CHIP_LIBRARY_CARD);
    // Leaving compact mode removes the picture rather than hiding it, and the next switch loads it
    // again.
    retire_node(_compact_icon.get());
    _compact_icon.reset();
  }
}

void ChipLibraryCard::set_selected(bool v) {
  _selected = v;
  _apply_style();
}

void ChipLibraryCard::set_enabled(bool v) {
  _enabled = v;
  _apply_style();
}

void ChipLibraryCard::set_locked_badge(bool v) {
  _is_locked_badge = v;
  // The badge is built by the first call with true made while the card is in the tree; later calls
  // just toggle its visibility.
  if (v && !_lock_badge && is_inside_tree()) {
    if (auto* layer = dynamic_cast<eng::Control*>(find_child("BadgeLayer", false))) {
      const double side = 16 * UIStyle::ui_scale();
      eng::TextureRef tex = ChipSlot::lock_texture(static_cast<int>(side));
      eng::Control* badge = nullptr;
      if (tex) {
        auto* pic = layer->add_new<eng::TextureRect>("LockBadge", tex);
        pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
        pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
        pic->self_modulate = WS::GOLD;
        badge = pic;
      } else {
        auto* glyph = layer->add_new<eng::Label>("LockBadge", "🔒");
        glyph->add_theme_font_size_override("font_size", static_cast<int>(side));
        glyph->add_theme_color_override("font_color", WS::GOLD);
        badge = glyph;
      }
      badge->mouse_filter = eng::MouseFilter::IGNORE;
      // Anchored to the bottom-right corner, so it follows the card when it is resized.
      badge->set_anchors_preset(eng::LayoutPreset::BOTTOM_RIGHT);
      const double inset = 20 * UIStyle::ui_scale();
      // At scale 1.4 the side is 22.4 and the inset 28, so each axis runs from -28 to -5.6 from
      // the corner: a full-sized badge with a small gap to the card's edge.
      badge->set_offset(eng::SIDE_LEFT, -inset);
      badge->set_offset(eng::SIDE_TOP, -inset);
      badge->set_offset(eng::SIDE_RIGHT, -inset + side);
      badge->set_offset(eng::SIDE_BOTTOM, -inset + side);
      _lock_badge = badge;
    }
  }
  if (eng::Control* b = _lock_badge.get()) b->set_visible(v);
  _apply_style();
}

void ChipLibraryCard::_apply_style() {
  modulate.a = (_is_locked_badge || !_enabled) ? 0.55f : 1.0f;
  // The box exists only from _ready on. Setters called earlier just store their flags, and _ready
  // ends by calling this again.
  if (!_style) return;
  // Selection is tested first, so a selected card keeps its active border while the pointer is
  // over it.
  if (_selected) _style->border_color = _COLOR_BORDER_ACTIVE;
  else if (_is_hovered) _style->border_color = _COLOR_BORDER_HOVER;
  else _style->border_color = _COLOR_BORDER_HIDDEN;
  // The box is changed in place while it is already the panel override, so it has to announce the
  // change itself.
  _style->emit_changed();
}

void ChipLibraryCard::_gui_input(const eng::InputEvent& ev) {
  if (!chip) return;
  // Motion events must go in as well, since the long-press check needs the pointer's latest
  // position. A long press never comes back as a result here; it arrives through the callback
  // given in the constructor.
  switch (gesture_.handle(ev)) {
    case CardAction::DOUBLE:
      play_ui_sound(SfxLibrary::SFX_UI_CONFIRM);
      activated.emit(chip);
      return;
    case CardAction::TAP:
      play_ui_sound(SfxLibrary::SFX_UI_CONFIRM);
      pressed.emit(chip);
      return;
    default:
      return;
  }
}
