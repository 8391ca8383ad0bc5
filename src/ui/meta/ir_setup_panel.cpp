/*
 * Shows one card per ascension tier and keeps three things in step: the shared meta record, the
 * tier picked on the page and the look of the cards. The constructor builds the widgets once with
 * placeholder texts, and refresh must run before they mean anything, as it fetches the record and
 * derives the pick. From then on a change goes through _refresh_all, which redraws every card from
 * card_state. The static rule functions work on a record passed in and touch no widget, so
 * drawing, picking and starting share the same tests. Several widgets are found again by node
 * name, so those names are part of the code's contract.
 */
#include "ui/meta/ir_setup_panel.h"

#include <algorithm>

#include "audio/audio_director.h"
#include "data/ascension_library.h"
#include "data/dev_flags.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "ui/meta/meta_screen_parts.h"
#include "ui/style/ui_style.h"

IRSetupPanel::IRSetupPanel() : eng::Control("IRSetupPanel") {
  meta_ui::setup_root(this);
  _build();
}

// Registers the screen builders before asking the registry for this path. If that yields no panel
// of this type, one is constructed directly, so the caller gets a panel either way.
std::unique_ptr<IRSetupPanel> IRSetupPanel::create() {
  register_meta_screens();
  if (auto p = eng::ScreenRegistry::instantiate_as<IRSetupPanel>(SCENE_PATH)) return p;
  return std::make_unique<IRSetupPanel>();
}

void IRSetupPanel::_build() {
  // Loaded before the cards are made, because _add_card gives each icon the unchecked texture.
  _checked = eng::load_texture(CHECK_ICON);
  _unchecked = eng::load_texture(UNCHECKED_ICON);

  eng::VBoxContainer* col = meta_ui::add_page_column(this, "ASCENSION", "Pick the tier of your next infinite run.");
  auto* essence = meta_ui::add_line(col, "EssenceLabel", 26, _ACCENT);
  essence->set_text("Essence: 0");
  auto* last = meta_ui::add_line(col, "LastRunLabel", 22, _DIM);
  last->set_text("");

  eng::ScrollContainer* scroll = meta_ui::add_scroll(col, "Scroll");
  // The column count is chosen once, at construction, and is not looked at again if the layout
  // changes later. _add_card finds this grid by its name.
  auto* grid = scroll->add_new<eng::GridContainer>("TierList", UIStyle::is_mobile() ? PHONE_COLUMNS : DESKTOP_COLUMNS);
  grid->mouse_filter = eng::MouseFilter::PASS;
  grid->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(12)));
  grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(12)));
  // Tiers count from zero, so the last card is tier_count() - 1.
  for (int t = 0; t < AscensionLibrary::tier_count(); ++t) _add_card(t);

  eng::HBoxContainer* buttons = meta_ui::add_button_row(col);
  eng::Button* back = meta_ui::add_button(buttons, "BackBtn", "  Back  ");
  eng::Button* start = meta_ui::add_button(buttons, "StartBtn", "  Start Run  ");
  back->pressed.connect([this] { back_requested.emit(); }, this, "_on_back_pressed");
  start->pressed.connect([this] { _on_start_pressed(); }, this, "_on_start_pressed");
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(back);
    audio->attach_button_sfx(start);
  }
}

// Needs the "TierList" grid to be in the tree already, as the lookup result is used directly.
// Whatever depends on the record gets a neutral start here and its real value in _refresh_card.
void IRSetupPanel::_add_card(int tier) {
  auto* grid = dynamic_cast<eng::GridContainer*>(find_child("TierList", true));
  auto* card = grid->add_new<eng::PanelContainer>("Tier" + std::to_string(tier));
  card->add_theme_stylebox_override("panel", UIStyle::stylebox_record(CARD_STYLE));
  card->set_custom_minimum_size({UIStyle::px(CARD_MIN_WIDTH), 0});
  card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  card->set_v_size_flags(eng::SIZE_FILL);
  // The press picks the tier and goes on to the list, so a drag still scrolls it.
  card->mouse_filter = eng::MouseFilter::PASS;
  // The tier is captured by value, so each card reports its own number after the loop in _build
  // has ended.
  card->gui_input.connect([this, tier](const eng::InputEvent& ev) {
    if (ev.is_left_press()) _on_card_pressed(tier);
  }, this, "_on_card_gui_input");

  auto* box = card->add_new<eng::VBoxContainer>("Box");
  // The containers pass the mouse on and the labels ignore it, so a press anywhere on the card
  // reaches the handler above. A new child that stops the mouse would leave a dead spot.
  box->mouse_filter = eng::MouseFilter::PASS;
  box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));

  auto* top = box->add_new<eng::HBoxContainer>("Top");
  top->mouse_filter = eng::MouseFilter::PASS;
  top->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  auto* badge = top->add_new<eng::Label>("Badge", "OPEN");
  badge->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_header_font(badge, UIStyle::font_px(22));
  badge->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  badge->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  auto* icon = top->add_new<eng::TextureRect>("Pick", _unchecked);
  icon->mouse_filter = eng::MouseFilter::IGNORE;
  // Lets the minimum size below set the icon's space instead of the texture's own size.
  icon->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  icon->stretch_mode = eng::StretchMode::KEEP_ASPECT_CENTERED;
  icon->set_custom_minimum_size(UIStyle::px(eng::Vec2{48, 48}));

  auto* name = box->add_new<eng::Label>("Name", eng::strprintf("T%d - %s", tier, AscensionLibrary::tier_name(tier).c_str()));
  name->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_header_font(name, UIStyle::font_px(28));
  name->add_theme_color_override("font_color", _PRIMARY);
  name->set_autowrap_mode(eng::AutowrapMode::WORD);

  auto* desc = box->add_new<eng::Label>("Description", AscensionLibrary::tier_description(tier));
  desc->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_subtitle_font(desc, UIStyle::font_px(26));
  desc->add_theme_color_override("font_color", _DIM);
  desc->set_autowrap_mode(eng::AutowrapMode::WORD);

  auto* secret = box->add_new<eng::Label>("Secret", "Secrets to unlock");
  secret->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_subtitle_font(secret, UIStyle::font_px(24));
  secret->add_theme_color_override("font_color", _ACCENT);
  secret->hide();

  auto* req = box->add_new<eng::Label>("Requirement");
  req->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_subtitle_font(req, UIStyle::font_px(24));
  req->add_theme_color_override("font_color", _WARN);
  req->set_autowrap_mode(eng::AutowrapMode::WORD);
  req->hide();

  // The row stores handles instead of bare pointers, and _refresh_card tests each one before use.
  // Filing the row under its tier is what makes _refresh_all visit this card.
  Row r;
  r.row = card;
  r.badge = badge;
  r.name_label = name;
  r.desc_label = desc;
  r.req_label = req;
  r.secret_label = secret;
  r.icon = icon;
  _rows[tier] = r;
}

// ---------------------------------------------------------------- rules

bool IRSetupPanel::is_tier_selectable(const MetaProgress* meta, int tier) {
  // Tested before the developer switch, so without a record no tier is selectable even when the
  // switch is on.
  if (!meta) return false;
  // The switch opens its own tier and those below it: at 3, tiers 0 to 3 pass here and tier 4
  // still asks the record.
  if (DevFlags::DEV_FORCE_ASCENSION_TIER >= tier) return true;
  return meta->can_select_ascension_tier(tier);
}

// The order of the tests sets the priority: locked beats picked, and picked beats cleared. With
// tier 3 as the highest cleared and tier 2 selected, tier 2 is PICKED, tiers 1 and 3 are CLEARED,
// and tier 4 is OPEN or LOCKED as the record decides.
IRSetupPanel::CardState IRSetupPanel::card_state(const MetaProgress& meta, int tier, int selected) {
  if (!is_tier_selectable(&meta, tier)) return CardState::LOCKED;
  if (tier == selected) return CardState::PICKED;
  if (tier <= meta.highest_ascension_cleared) return CardState::CLEARED;
  return CardState::OPEN;
}

std::string IRSetupPanel::badge_text(const MetaProgress& meta, int tier, int selected) {
  switch (card_state(meta, tier, selected)) {
    case CardState::LOCKED: return "LOCKED";
    case CardState::PICKED: return "PICKED";
    case CardState::CLEARED:
      // Tiers 6 and 10 show a special word only while the record holds the matching unlock;
      // otherwise they fall through to the plain "CLEARED". A picked tier shows "PICKED" even if
      // it has earned one.
      if (tier == 6 && meta.has_unlock("ascension_badge_t6")) return "BADGE";
      if (tier == 10 && meta.has_unlock("ascension_badge_t10")) return "CROWN";
      return "CLEARED";
    case CardState::OPEN: return "OPEN";
  }
  return "OPEN";
}

std::string IRSetupPanel::requirement_text(int tier) {
  // The condition names the tier below: the card of tier 4 quotes the clear wave of tier 3. The
  // floor at zero keeps tier 0 from asking for tier -1.
  const int prev = std::max(0, tier - 1);
  return eng::strprintf("Reach W%d at T%d to unlock.", AscensionLibrary::clear_wave_for_tier(prev), prev);
}

std::string IRSetupPanel::last_run_text(const MetaProgress& meta) {
  // Zero is a real tier, so "none cleared" is a negative number and shows as a dash, while 0 shows
  // as "T0".
  const std::string cleared =
      meta.highest_ascension_cleared < 0 ? std::string("—") : eng::strprintf("T%d", static_cast<int>(meta.highest_ascension_cleared));
  return eng::strprintf("Highest wave reached: %d   |   Highest cleared tier: %s",
                        static_cast<int>(meta.highest_wave_reached), cleared.c_str());
}

// Stops at the first unlock tied to this tier that is still missing, so the hint says that
// something is left but not how much.
bool IRSetupPanel::has_secret(const MetaProgress& meta, int tier) {
  for (const UnlockDef& row : UnlockLibrary::all()) {
    if (row.trigger_kind == UnlockLibrary::TRIGGER_ASCENSION && row.trigger_value == tier && !meta.has_unlock(row.id))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- refresh

void IRSetupPanel::refresh() {
  _meta = SaveSystem::ensure_meta();
  // The record's limit is capped by the highest tier the library knows, so the pick cannot point
  // past the last card.
  const int64_t top = std::min<int64_t>(_meta->max_selectable_ascension_tier(), AscensionLibrary::top_tier());
  // With a limit of 4, a stored 7 becomes 4 and a stored -1 becomes 0. The inner max keeps the
  // upper bound from falling below the lower one, which std::clamp does not allow.
  _selected_tier = static_cast<int>(std::clamp<int64_t>(_meta->selected_ascension_tier, 0, std::max<int64_t>(0, top)));
  _refresh_all();
}

void IRSetupPanel::_refresh_all() {
  // The record is empty until refresh has run, and the calls below dereference it.
  if (!_meta) return;
  if (auto* l = dynamic_cast<eng::Label*>(find_child("EssenceLabel", true)))
    l->set_text(eng::strprintf("Essence: %d", static_cast<int>(_meta->essence)));
  if (auto* l = dynamic_cast<eng::Label*>(find_child("LastRunLabel", true))) l->set_text(last_run_text(*_meta));
  for (const auto& [tier, row] : _rows) _refresh_card(tier);
  // Uses the same rule as _on_start_pressed, so the button is greyed out when a press would be
  // refused for a locked tier.
  if (eng::Button* start = start_button()) start->set_disabled(!is_tier_selectable(_meta.get(), _selected_tier));
}

// Call only with a record in place and for a tier that has a card: _meta is dereferenced, and
// indexing _rows with an unknown tier would add an empty row. The state is worked out once, so
// colour, icon, requirement and fade agree.
void IRSetupPanel::_refresh_card(int tier) {
  const Row& r = _rows[tier];
  const CardState state = card_state(*_meta, tier, _selected_tier);
  eng::Color colour = _PRIMARY;
  switch (state) {
    case CardState::LOCKED: colour = _WARN; break;
    case CardState::PICKED: colour = _ACCENT_BRIGHT; break;
    case CardState::CLEARED: colour = _ACCENT; break;
    case CardState::OPEN: colour = _PRIMARY; break;
  }
  if (eng::Label* b = r.badge.get()) {
    b->set_text(badge_text(*_meta, tier, _selected_tier));
    b->add_theme_color_override("font_color", colour);
  }
  if (eng::Label* req = r.req_label.get()) {
    // Requirement and tick icon are opposites: a locked card says how to open it, while a
    // selectable one shows a box to tick.
    req->set_visible(state == CardState::LOCKED);
    req->set_text(state == CardState::LOCKED ? requirement_text(tier) : std::string());
  }
  if (eng::TextureRect* icon = r.icon.get()) {
    icon->set_visible(state != CardState::LOCKED);
    icon->set_texture(state == CardState::PICKED ? _checked : _unchecked);
  }
  // Does not depend on the state, so locked cards advertise their secrets too.
  if (eng::Label* s = r.secret_label.get()) s->set_visible(has_secret(*_meta, tier));
  if (eng::PanelContainer* card = r.row.get()) card->modulate.a = state == CardState::LOCKED ? LOCKED_ALPHA : 1.0f;
}

// ---------------------------------------------------------------- input

void IRSetupPanel::_on_card_pressed(int tier) {
  // Also covers a missing record, which makes the dereferences below possible.
  if (!is_tier_selectable(_meta.get(), tier)) return;
  _selected_tier = tier;
  // Compared with the record and not with the old _selected_tier, because refresh may have clamped
  // the pick without storing it. If 7 was stored and 4 is shown, pressing 4 still writes; pressing
  // it again does not.
  if (_meta->selected_ascension_tier != tier) {
    _meta->selected_ascension_tier = tier;
    SaveSystem::save_meta(_meta);  // a failed write keeps the pick in the live record
  }
  // Redraws every card, since the previously picked one has to lose its tick as well.
  _refresh_all();
}

void IRSetupPanel::_on_start_pressed() {
  // Both tests are needed: the developer switch passes any number up to its own, including a
  // negative one, without asking whether such a tier exists.
  if (!is_tier_selectable(_meta.get(), _selected_tier) || !AscensionLibrary::is_valid_tier(_selected_tier)) return;
  start_requested.emit(_selected_tier);
}

// These lookups search by node name on each call and give null if no node of that name and type is
// found. Renaming a widget in _build means changing the string here too.
eng::Button* IRSetupPanel::start_button() const { return dynamic_cast<eng::Button*>(find_child("StartBtn", true)); }
eng::Button* IRSetupPanel::back_button() const { return dynamic_cast<eng::Button*>(find_child("BackBtn", true)); }
eng::ScrollContainer* IRSetupPanel::tier_scroll() const {
  return dynamic_cast<eng::ScrollContainer*>(find_child("Scroll", true));
}
