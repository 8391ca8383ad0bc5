/*
 * Turns a loadout into display-only controls. populate_row looks each entry up in the catalogue
 * and hands the definition to build_card, which assembles a column of frame and name and returns
 * it for the container to take over. No state is kept between calls, so filling the same container
 * twice adds the cards twice. Each control built here ignores the mouse, so a card does not react
 * to clicks itself.
 */
#include "ui/widgets/squad_card_builder.h"

#include "data/unit_catalog.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"

bool SquadCardBuilder::populate_row(eng::Control* container, const Loadout& loadout, eng::Vec2 portrait_size,
                                    double name_width, int name_font_size) {
  if (!container) return false;
  bool added = false;
  for (const LoadoutEntry& entry : loadout) {
    // Empty and unknown ids leave no gap: of three entries with one empty and one unknown, a
    // single card is added and the result is true.
    if (entry.def_id.empty()) continue;
    UnitDefRef def = UnitCatalog::get_by_id(entry.def_id);
    if (!def) continue;
    container->add_child(build_card(*def, portrait_size, name_width, name_font_size));
    added = true;
  }
  return added;
}

std::unique_ptr<eng::Control> SquadCardBuilder::build_card(const UnitDef& def, eng::Vec2 portrait_size,
                                                           double name_width, int name_font_size) {
  auto card = std::make_unique<eng::VBoxContainer>("SquadCard_" + def.id);
  card->add_theme_constant_override("separation", 4);
  card->set_alignment(eng::BoxAlignment::CENTER);
  card->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  card->mouse_filter = eng::MouseFilter::IGNORE;

  auto* frame = card->add_new<eng::PanelContainer>("PortraitFrame");
  // The minimum size sits on the frame as well, so a unit without a loadable picture still takes
  // up a full portrait.
  frame->set_custom_minimum_size(portrait_size);
  frame->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  frame->mouse_filter = eng::MouseFilter::IGNORE;
  auto box = std::make_shared<eng::StyleBoxFlat>();
  box->bg_color = eng::Color(0.05f, 0.05f, 0.08f, 0.6f);
  box->border_color = UIStyle::GOLD_DIM;
  box->set_border_width_all(2);
  box->set_corner_radius_all(6);
  // No inner margin, so a picture of the full portrait_size does not push the frame wider.
  box->set_content_margin_all(0);
  frame->add_theme_stylebox_override("panel", box);
  if (!def.portrait_path.empty()) {
    if (eng::TextureRef tex = eng::load_texture(def.portrait_path)) {
      auto* pic = frame->add_new<eng::TextureRect>("Portrait", tex);
      // The texture's own size must not count, or a large picture would stretch the card.
      pic->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
      pic->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
      pic->set_custom_minimum_size(portrait_size);
      // A 256x256 picture keeps hard pixels; one side of 257 is enough for smooth filtering.
      pic->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
      pic->mouse_filter = eng::MouseFilter::IGNORE;
    }
  }

  auto* name = card->add_new<eng::Label>("Name", def.display_name);
  UIStyle::apply_header_font(name, name_font_size);
  name->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  name->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  name->set_autowrap_mode(eng::AutowrapMode::WORD);
  name->set_custom_minimum_size({name_width, 0});
  name->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  name->mouse_filter = eng::MouseFilter::IGNORE;
  return card;
}
