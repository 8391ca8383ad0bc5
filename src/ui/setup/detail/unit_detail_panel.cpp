/*
 * Draws a unit card from an id looked up in the catalogue, with a title-and-description block for
 * each signature skill. show_unit stores the id and the progress record and runs _redraw, which
 * ends in the hint state or in a filled card. On the way _redraw switches the portrait between two
 * frames and builds the skill blocks anew, while the other rows are made once in the constructor
 * and reused. The button sends out the stored id; adding the unit to a squad is left to the
 * listener.
 */
#include "ui/setup/detail/unit_detail_panel.h"

#include <cmath>
#include <cstdio>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/unit_catalog.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "engine/render/texture.h"
#include "ui/setup/detail/detail_screens.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/widget_scenes.h"

// ---------------------------------------------------------------- signature entry

SignatureChipEntry::SignatureChipEntry() : eng::VBoxContainer("SignatureChipEntry") {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(2)));
  mouse_filter = eng::MouseFilter::IGNORE;
  auto* title = add_new<eng::Label>("TitleLabel");
  title->set_autowrap_mode(eng::AutowrapMode::WORD);
  _title = title;
  auto* desc = add_new<eng::Label>("DescLabel");
  desc->set_autowrap_mode(eng::AutowrapMode::WORD);
  UIStyle::apply_subtitle_font(desc);
  _desc = desc;
}

// Reads the public style fields at this moment, so a holder sets them before the call; later
// changes show only after another populate. A null chip leaves the labels as they were.
void SignatureChipEntry::populate(const ChipRef& chip) {
  if (!chip) return;
  eng::Label* title = _title.get();
  title->set_text(title_prefix + chip->chip_name);
  if (title_font) title->add_theme_font_override("font", title_font);
  // The scaled size is cut, not rounded: 20 at a scale of 1.33 gives 26.6 and becomes 26.
  title->add_theme_font_size_override("font_size", static_cast<int>(title_font_size * UIStyle::ui_scale()));
  title->add_theme_color_override("font_color", title_color);
  eng::Label* desc = _desc.get();
  if (chip->description.empty()) {
    desc->hide();
    return;
  }
  desc->set_text(chip->description);
  desc->add_theme_font_size_override("font_size", static_cast<int>(desc_font_size * UIStyle::ui_scale()));
  desc->add_theme_color_override("font_color", desc_color);
  desc->show();
}

// ---------------------------------------------------------------- panel

UnitDetailPanel::UnitDetailPanel()
    : DetailPanelBase("UnitDetailPanel", "UNIT DETAILS", "AddButton", "  ADD TO SQUAD  ") {
  eng::VBoxContainer* body = internal_vbox();
  _hint = add_label(body, "HintLabel", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, true);
  _hint->set_text(HINT_NO_UNIT);
  _hint->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);

  auto* top = body->add_new<eng::HBoxContainer>("TopRow");
  top->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(16)));
  _top_row = top;
  auto* frame = top->add_new<eng::PanelContainer>("PortraitFrame");
  frame->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  _portrait_frame = frame;
  auto* pic = frame->add_new<eng::TextureRect>("Portrait");
  pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  pic->mouse_filter = eng::MouseFilter::IGNORE;
  _portrait = pic;

  auto* info = top->add_new<eng::VBoxContainer>("Info");
  info->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  info->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  info->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  _name = add_label(info, "UnitName", UIStyle::font_px(26), UIStyle::GOLD_BRIGHT, true, true);
  _meta_label = add_label(info, "MetaLabel", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, true);
  auto* stats = info->add_new<eng::GridContainer>("StatsGrid", 2);
  stats->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(18)));
  stats->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(2)));
  _hp = add_label(stats, "HpLabel", UIStyle::font_px(18), UIStyle::TEXT_PRIMARY, false);
  _dmg = add_label(stats, "DmgLabel", UIStyle::font_px(18), UIStyle::TEXT_PRIMARY, false);
  _spd = add_label(stats, "SpdLabel", UIStyle::font_px(18), UIStyle::TEXT_PRIMARY, false);
  _rng = add_label(stats, "RngLabel", UIStyle::font_px(18), UIStyle::TEXT_PRIMARY, false);

  _stats_sep = body->add_new<eng::HSeparator>("StatsSeparator");
  auto* abilities = body->add_new<eng::VBoxContainer>("AbilityContainer");
  abilities->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));
  _abilities = abilities;
  _flavor = add_label(body, "FlavorLabel", UIStyle::font_px(17), UIStyle::TEXT_DIM, false, true);

  if (AudioDirector* audio = AudioDirector::instance())
    audio->attach_button_sfx(action_button(), SfxLibrary::SFX_UI_CONFIRM);
}

std::unique_ptr<UnitDetailPanel> UnitDetailPanel::create() {
  register_detail_panels();
  std::unique_ptr<UnitDetailPanel> p = eng::ScreenRegistry::instantiate_as<UnitDetailPanel>(SCENE_PATH);
  return p ? std::move(p) : std::make_unique<UnitDetailPanel>();
}

std::string UnitDetailPanel::stat_line(const char* name, double value, bool rounded) {
  char buf[64];
  if (rounded)
    std::snprintf(buf, sizeof buf, "%s  %.0f", name, value);
  else
    std::snprintf(buf, sizeof buf, "%s  %d", name, static_cast<int>(std::trunc(value)));
  return buf;
}

std::string UnitDetailPanel::meta_line(const UnitDef& def) {
  return RosterCard::role_label(def.tags, def.is_healer) + "  ·  " + def.faction;
}

// Replaces the scaled sizes from the constructor with fixed ones. The skill blocks are missing
// here because _redraw creates them and sets their natural sizes itself.
void UnitDetailPanel::_apply_natural_sizing() {
  const double m = NATURAL_MARGIN;
  if (eng::MarginContainer* inner = internal_margin()) inner->set_margins(m, m, m, m);
  _name->add_theme_font_size_override("font_size", 36);
  _meta_label->add_theme_font_size_override("font_size", 26);
  for (eng::Label* l : {_hp.get(), _dmg.get(), _spd.get(), _rng.get(), _flavor.get()})
    l->add_theme_font_size_override("font_size", 24);
}

void UnitDetailPanel::_on_action_pressed() {
  add_to_squad_pressed.emit(_current_id);
  if (_drawer_mode) drawer_close_requested.emit();
}

// Hiding the top row takes the portrait, name and statistics with it. The hint's text is the
// caller's job, as this state serves both a missing and an unknown unit.
void UnitDetailPanel::_show_hint_state() {
  _hint->show();
  _top_row->hide();
  _stats_sep->hide();
  _abilities->hide();
  _flavor->hide();
  if (eng::Button* b = action_button()) b->hide();
}

void UnitDetailPanel::show_unit(const std::string& id, std::shared_ptr<MetaProgress> meta) {
  _current_id = id;
  _meta = std::move(meta);
  _redraw();
}

void UnitDetailPanel::_redraw() {
  if (_current_id.empty()) {
    _hint->set_text(HINT_NO_UNIT);
    _show_hint_state();
    return;
  }
  UnitDefRef def = UnitCatalog::get_by_id(_current_id);
  // The unknown id stays stored, so current_id() still returns it while the hint is up.
  if (!def) {
    _hint->set_text(HINT_UNKNOWN);
    _show_hint_state();
    return;
  }
  _hint->hide();
  _top_row->show();
  _stats_sep->show();

  eng::TextureRect* pic = _portrait.get();
  if (!def->portrait_path.empty()) {
    eng::TextureRef tex = eng::load_texture(def->portrait_path);
    pic->set_texture(tex);
    if (tex)
      pic->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
    _use_sprite_frame();
  } else {
    pic->set_texture(nullptr);
    _use_empty_frame();
  }

  _name->set_text(def->display_name);
  _meta_label->set_text(meta_line(*def));
  _hp->set_text(stat_line("Health", def->max_hp, false));
  _dmg->set_text(stat_line("Damage", def->attack_damage, false));
  _spd->set_text(stat_line("Speed", def->speed, true));
  _rng->set_text(stat_line("Range", def->attack_range, false));

  eng::VBoxContainer* abilities = _abilities.get();
  // The old blocks go first; otherwise a second unit's skills would be added below the first
  // unit's.
  for (eng::Node* c : abilities->get_children()) retire_node(c);
  // Stays false for an empty list and for one with nothing but null chips, and then the container
  // is hidden. A list of a null and one skill gives one block.
  bool any = false;
  for (const ChipRef& chip : def->signature_chips) {
    if (!chip) continue;
    auto entry = std::make_unique<SignatureChipEntry>();
    // populate reads these sizes, so they are set before it runs.
    if (natural_size_mode) {
      entry->title_font_size = 26;
      entry->desc_font_size = 24;
    }
    entry->title_font = UIStyle::header_font();
    SignatureChipEntry* e = abilities->add_child(std::move(entry));
    e->populate(chip);
    any = true;
  }
  abilities->set_visible(any);

  _flavor->set_text(def->flavor);
  _flavor->set_visible(!def->flavor.empty());

  if (!_action_hidden) {
    if (eng::Button* b = action_button()) {
      b->set_disabled(!UnitCatalog::is_available_id(_current_id, _meta));
      b->show();
    }
  }
}

// The first call rebuilds the frame: it held Portrait alone and afterwards holds FillRect, then
// CenterWrapper with Portrait inside. The flag makes this happen once, because on a second pass
// the portrait would no longer be a child of the frame. Later calls just show the parts and
// restore style and size.
void UnitDetailPanel::_use_sprite_frame() {
  eng::PanelContainer* frame = _portrait_frame.get();
  if (!_sprite_frame_built) {
    _sprite_frame_built = true;
    auto* fill = frame->add_new<eng::ColorRect>("FillRect", UIStyle::PORTRAIT_BG);
    fill->mouse_filter = eng::MouseFilter::IGNORE;
    frame->move_child(fill, 0);
    _fill_rect = fill;
    auto* center = frame->add_new<eng::CenterContainer>("CenterWrapper");
    center->mouse_filter = eng::MouseFilter::IGNORE;
    _center_wrapper = center;
    eng::TextureRect* pic = _portrait.get();
    // remove_child hands over ownership, so the portrait lives on in moved until the wrapper takes
    // it, and pic stays usable below.
    std::unique_ptr<eng::Node> moved = frame->remove_child(pic);
    center->add_child(std::move(moved));
    // 148 inside a frame of 180 leaves 16 on each side before scaling.
    pic->set_custom_minimum_size(UIStyle::px(SPRITE_PORTRAIT_SIZE));
  }
  _fill_rect->show();
  _center_wrapper->show();
  // Set on each call because the empty frame swaps in its own style and size.
  frame->add_theme_stylebox_override("panel", UIStyle::portrait_frame_sprite());
  frame->set_custom_minimum_size(UIStyle::px(SPRITE_FRAME_SIZE));
  _sprite_frame_shown = true;
}

// May run before a sprite frame was built, so both parts are checked. Once built, hiding the
// wrapper hides the portrait too; before that the portrait is still a direct child of the frame,
// without a texture.
void UnitDetailPanel::_use_empty_frame() {
  eng::PanelContainer* frame = _portrait_frame.get();
  if (eng::ColorRect* r = _fill_rect.get()) r->hide();
  if (eng::CenterContainer* c = _center_wrapper.get()) c->hide();
  frame->add_theme_stylebox_override("panel", std::make_shared<eng::StyleBoxEmpty>());
  frame->set_custom_minimum_size(UIStyle::px(EMPTY_FRAME_SIZE));
  _sprite_frame_shown = false;
}
