/*
 * Builds the rows of the skill card once and from then on rewrites, shows or hides them. The
 * constructor adds the rows to the body that the base class has already made; show_rune fills them
 * from a chip record or falls back to the hint state, and show_conflict overwrites the hint line
 * until the next show_rune. A press on the button leaves as equip_pressed with the stored chip;
 * the equipping itself is left to the listener.
 */
#include "ui/setup/detail/rune_detail_panel.h"

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "engine/ui/screens.h"
#include "engine/render/texture.h"
#include "ui/setup/detail/detail_screens.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/roster_card.h"

RuneDetailPanel::RuneDetailPanel()
    : DetailPanelBase("RuneDetailPanel", "SKILL DETAILS", "EquipButton", "  EQUIP SKILL  ") {
  eng::VBoxContainer* body = internal_vbox();
  _hint = add_label(body, "HintLabel", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, true);
  _hint->set_text(HINT_TEXT);
  _hint->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);

  auto* top = body->add_new<eng::HBoxContainer>("TopRow");
  top->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(16)));
  _top_row = top;
  auto* icon = top->add_new<eng::TextureRect>("Icon");
  icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  icon->set_custom_minimum_size(UIStyle::px(ICON_SIZE));
  icon->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  icon->mouse_filter = eng::MouseFilter::IGNORE;
  _icon = icon;
  auto* titles = top->add_new<eng::VBoxContainer>("Titles");
  titles->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  titles->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  _name = add_label(titles, "SkillName", UIStyle::font_px(26), UIStyle::GOLD_BRIGHT, true, true);
  _category = add_label(titles, "MetaLabel", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, true);

  _body_sep = body->add_new<eng::HSeparator>("BodySeparator");
  _body_hint = add_label(body, "BodyHint", UIStyle::font_px(18), _HINT_COLOR_DEFAULT, false, true);
  _body = add_label(body, "BodyLabel", UIStyle::font_px(19), UIStyle::TEXT_PRIMARY, false, true);
  _pairs_sep = body->add_new<eng::HSeparator>("PairsSeparator");
  auto* pairs = body->add_new<eng::VBoxContainer>("PairsContainer");
  pairs->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(4)));
  _pairs = pairs;
  _pairs_header = add_label(pairs, "PairsHeader", UIStyle::font_px(15), UIStyle::GOLD, true);
  _pairs_header->set_text("PAIRS WELL WITH");
  _pairs_body = add_label(pairs, "PairsBody", UIStyle::font_px(18), UIStyle::TEXT_DIM, false, true);

  if (AudioDirector* audio = AudioDirector::instance())
    audio->attach_button_sfx(action_button(), SfxLibrary::SFX_UI_CONFIRM);
}

// Registers the paths first, since start-up registration may not have run yet; repeats are
// harmless because a known path is skipped. When the registry yields no panel, one is built
// directly, so the result is not null.
std::unique_ptr<RuneDetailPanel> RuneDetailPanel::create() {
  register_detail_panels();
  std::unique_ptr<RuneDetailPanel> p = eng::ScreenRegistry::instantiate_as<RuneDetailPanel>(SCENE_PATH);
  return p ? std::move(p) : std::make_unique<RuneDetailPanel>();
}

void RuneDetailPanel::_apply_natural_sizing() {
  const double m = NATURAL_MARGIN;
  if (eng::MarginContainer* inner = internal_margin()) inner->set_margins(m, m, m, m);
  _name->add_theme_font_size_override("font_size", 36);
  _category->add_theme_font_size_override("font_size", 26);
  for (eng::Label* l : {_body_hint.get(), _body.get(), _pairs_body.get(), _hint.get()})
    l->add_theme_font_size_override("font_size", 24);
  // The path matches because natural size keeps InternalMargin directly under Content; inside
  // BodyScroll it would lead nowhere and the header would keep its constructor size.
  if (auto* header = dynamic_cast<eng::Label*>(
          get_node("OuterMargin/OuterVBox/Content/InternalMargin/InternalVBox/PairsContainer/PairsHeader")))
    header->add_theme_font_size_override("font_size", 26);
}

void RuneDetailPanel::_on_action_pressed() {
  // The hint state holds no chip, so nothing goes out without a skill to equip.
  if (!_current) return;
  equip_pressed.emit(_current);
  if (_drawer_mode) drawer_close_requested.emit();
}

void RuneDetailPanel::_show_hint_state() {
  _hint->show();
  for (eng::Control* c : std::initializer_list<eng::Control*>{_top_row.get(), _body_sep.get(), _body_hint.get(),
                                                             _body.get(), _pairs_sep.get(), _pairs.get()})
    c->hide();
  if (eng::Button* b = action_button()) b->hide();
}

// The chip is stored before the null check, so a null one also clears the old skill: show_conflict
// then ignores refusals and the button handler emits nothing.
void RuneDetailPanel::show_rune(const ChipRef& chip, bool locked) {
  _current = chip;
  if (!chip) {
    _show_hint_state();
    return;
  }
  _hint->hide();
  _top_row->show();
  _body_sep->show();
  _body->show();
  // show() would bring back a button that hide_action_button() took away for good, hence the test.
  if (!_action_hidden) {
    if (eng::Button* b = action_button()) {
      b->set_disabled(locked);
      b->show();
    }
  }

  // A null texture, as from an empty path, hides the icon, so the last skill's picture does not
  // stay beside the new name.
  const std::string path = Chip::resolve_icon_path(chip);
  eng::TextureRef tex = path.empty() ? nullptr : eng::load_texture(path);
  _icon->set_texture(tex);
  if (tex)
    _icon->texture_filter = RosterCard::_is_pixel_art(tex) ? eng::TextureFilter::NEAREST : eng::TextureFilter::LINEAR;
  _icon->set_visible(tex != nullptr);

  _name->set_text(chip->chip_name);
  _category->set_text(Chip::category_label(chip->category));

  // Undoes the conflict colour a refusal may have left; without this the next trade-off hint would
  // look like a refusal.
  _body_hint->add_theme_color_override("font_color", _HINT_COLOR_DEFAULT);
  const std::string tradeoff = Chip::tradeoff_hint(chip);
  _body_hint->set_text(tradeoff.empty() ? std::string() : "Hint: " + tradeoff);
  _body_hint->set_visible(!tradeoff.empty());

  const ChipDescriptionParts parts = Chip::split_description(chip->description);
  _body->set_text(parts.body);
  const bool has_pairs = !parts.pairs.empty();
  _pairs_body->set_text(parts.pairs);
  _pairs_sep->set_visible(has_pairs);
  _pairs->set_visible(has_pairs);
}

// Borrows the trade-off line, so the next show_rune puts the trade-off back. The line is shown
// explicitly because a skill without a trade-off has it hidden.
void RuneDetailPanel::show_conflict(const std::string& reason) {
  if (reason.empty() || !_current) return;
  _body_hint->set_text(reason);
  _body_hint->add_theme_color_override("font_color", _HINT_COLOR_CONFLICT);
  _body_hint->show();
}
