/*
 * Builds one card in the constructor and reuses its labels and picture for every row, so only the
 * text, icon and counter change between rows. present copies the rows and starts at index 0,
 * _render_row fills the card from the row at the index, and _on_continue moves the index on or
 * closes. The row list and the index drive what is shown, and the widget handles set by _build are
 * used without a check.
 */
#include "ui/in_run/unlock_toast.h"

#include <cstdio>

#include "audio/audio_director.h"
#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "engine/ui/screens.h"
#include "engine/render/texture.h"
#include "ui/in_run/overlay_parts.h"
#include "ui/in_run/party_unit_card.h"
#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

namespace {
constexpr eng::Color BACKDROP{0.02f, 0.03f, 0.07f, 0.78f};
}

UnlockToast::UnlockToast() : eng::Control("UnlockToast") {
  overlay::setup_root(this);
  _build();
}

std::unique_ptr<UnlockToast> UnlockToast::create() {
  // Registers the builder only when the path is still unknown, so repeated calls add it once.
  if (!eng::ScreenRegistry::has(SCENE_PATH))
    eng::ScreenRegistry::add(SCENE_PATH, [] { return std::make_unique<UnlockToast>(); });
  return eng::ScreenRegistry::instantiate_as<UnlockToast>(SCENE_PATH);
}

void UnlockToast::_build() {
  overlay::add_backdrop(this, BACKDROP);
  auto* center = add_new<eng::CenterContainer>("CardCenter");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* card = center->add_new<eng::PanelContainer>("Card");
  card->mouse_filter = eng::MouseFilter::IGNORE;
  card->set_custom_minimum_size({UIStyle::px(560), 0});
  card->add_theme_stylebox_override("panel", UIStyle::card_branch(UIStyle::GOLD));
  auto* col = card->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->set_custom_minimum_size(UIStyle::px(eng::Vec2{600, 520}));
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  col->set_alignment(eng::BoxAlignment::CENTER);

  overlay::add_label(col, "Title", "UNLOCKED", UIStyle::font_px(36), UIStyle::GOLD, true);
  auto* icon = col->add_new<eng::TextureRect>("Icon");
  icon->mouse_filter = eng::MouseFilter::IGNORE;
  icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  icon->set_custom_minimum_size({128, 128});
  icon->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  icon->hide();
  _icon = icon;
  _name = overlay::add_label(col, "Name", "", UIStyle::font_px(30), UIStyle::TEXT_PRIMARY, true);
  _description = overlay::add_label(col, "Description", "", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, 560);
  _note = overlay::add_label(col, "CrossModeNote", CROSS_MODE_NOTE, UIStyle::font_px(18), UIStyle::GOLD, false);
  _progress = overlay::add_label(col, "Progress", "", UIStyle::font_px(18), UIStyle::TEXT_DIM, false);
  _progress->hide();
  overlay::add_gap(col, 18);
  _continue = overlay::add_button(col, "Continue", overlay::caption("Continue"), UIStyle::font_px(24), 280, 56);
  // With no audio director the button still works, only without its sounds.
  if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(_continue.get());
  _continue->pressed.connect([this] { _on_continue(); }, this, "_on_continue");
}

std::string UnlockToast::icon_path_for(const std::string& unlock_id) {
  if (unlock_id.empty()) return {};
  // The unit catalogue is asked first, so a portrait wins over a skill icon with the same id. A
  // unit without a portrait path falls through to the skill search, where the first match is used.
  if (UnitDefRef def = UnitCatalog::get_by_id(unlock_id); def && !def->portrait_path.empty())
    return def->portrait_path;
  for (const ChipRef& chip : ChipLibrary::all())
    if (chip && chip->unlock_id == unlock_id) return Chip::resolve_icon_path(chip);
  return {};
}

void UnlockToast::present(const std::vector<UnlockDef>& rows) {
  _rows = rows;
  _index = 0;
  if (_rows.empty()) {
    hide();
    // Sent from inside present, so a listener has to be connected before the call to hear it.
    dismissed.emit();
    return;
  }
  show();
  _render_row();
}

void UnlockToast::_render_row() {
  if (_index < 0 || _index >= row_count()) return;
  const UnlockDef& row = _rows[_index];
  _name->set_text(row.display_name.empty() ? "New Unlock" : row.display_name);
  _description->set_text(row.description);
  _note->set_visible(!row.skip_cross_mode_note);

  eng::TextureRef tex = PartyUnitCard::load_picture(icon_path_for(row.id));
  _icon->set_texture(tex);
  // The filter is chosen again for each row because the same widget may show pixel art and then a
  // smooth picture.
  _icon->texture_filter = PartyUnitCard::is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
  _icon->set_visible(tex != nullptr);

  if (row_count() > 1) {
    char buf[32];
    // The counter is one-based: index 0 of 3 rows reads "1 / 3". Two ints of at most 11
    // characters, the separator and the terminator need 26 bytes, so 32 is enough.
    std::snprintf(buf, sizeof buf, "%d / %d", _index + 1, row_count());
    _progress->set_text(buf);
    _progress->show();
  } else {
    _progress->hide();
  }
}

void UnlockToast::_on_continue() {
  // A press that arrives after the last row closed (or before any present) does nothing.
  if (_rows.empty()) return;
  // With two rows, the first press finds 0 + 1 < 2 and shows index 1; the second finds 1 + 1 < 2
  // false and closes.
  if (_index + 1 < row_count()) {
    ++_index;
    _render_row();
    return;
  }
  hide();
  // The rows are cleared before the signal so that a listener may call present again; clearing
  // afterwards would wipe its new rows.
  _rows.clear();
  _index = 0;
  dismissed.emit();
}

const std::string& UnlockToast::name_text() const { return _name->get_text(); }
const std::string& UnlockToast::description_text() const { return _description->get_text(); }
// A single row hides this label without clearing it, so the text can be left from an earlier
// present; check progress_visible first.
const std::string& UnlockToast::progress_text() const { return _progress->get_text(); }
bool UnlockToast::progress_visible() const { return _progress->is_visible(); }
bool UnlockToast::note_visible() const { return _note->is_visible(); }
bool UnlockToast::icon_visible() const { return _icon->is_visible(); }
