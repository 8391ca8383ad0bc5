/*
 * Builds a slot page in two stages: the constructor lays out the fixed heading, hint, empty card
 * row and back button, and populate fills the row anew on each call. populate stores the picker
 * mode before it adds cards, because _add_slot_card reads it to decide whether an empty slot can
 * be pressed. The slot list passes through detail_text and age_text to become card text, and a
 * press leaves as a signal with the slot's index. The static text helpers touch no widget, so they
 * can be called without a page.
 */
#include "ui/menus/save_slot_picker.h"

#include <map>

#include "data/save_system.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/ui/style_box.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/tiered.h"
#include "ui/style/ui_style.h"

// Children of the vertical box appear in the order they are added here, so moving a line moves the
// widget. The title is a placeholder and the row stays empty until populate runs.
SaveSlotPicker::SaveSlotPicker() : eng::VBoxContainer("SaveSlotPicker") {
  add_theme_constant_override("separation", static_cast<int>(UIStyle::px(20)));
  _title = add_new<TieredLabel>("Title", "CAMPAIGN", TieredLabel::Tier::DISPLAY);
  UIStyle::apply_header_font(_title);
  _title->add_theme_color_override("font_color", UIStyle::GOLD);
  _title->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  _subtitle = menu_ui::add_status_label(this, "Subtitle", 24);
  add_spacer(UIStyle::px(12));
  _rows = add_new<eng::HBoxContainer>("RowsContainer");
  _rows->set_alignment(eng::BoxAlignment::CENTER);
  _rows->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  add_spacer(UIStyle::px(12));
  _back_btn = menu_ui::add_back_button(this);
}

void SaveSlotPicker::_ready() {
  _back_btn->pressed.connect([this] { back_pressed.emit(); }, this, "back_pressed");
  menu_ui::attach_sounds(_back_btn);
}

std::string SaveSlotPicker::title_word(const std::string& slot_mode) {
  static const std::map<std::string, std::string> words = {{"campaign", "CAMPAIGN"},
                                                           {"infinite", "INFINITE RUN"},
                                                           {"squad_run", "FULL SQUAD RUN"},
                                                           {"boss_gauntlet", "BOSS GAUNTLET"}};
  // Looked up with find rather than the index operator, which a const map does not have, so an
  // unknown mode falls through to the campaign word.
  auto it = words.find(slot_mode);
  return it == words.end() ? "CAMPAIGN" : it->second;
}

// Turns the age into one whole unit, rounded down by integer division. With now minus saved at 59
// s the result is "just now", at 3599 s "59m ago", at 7199 s "1h ago" and at 200000 s "2d ago".
// The thresholds must stay in rising order, since the first match wins.
std::string SaveSlotPicker::age_text(int64_t saved_at_unix, int64_t now_unix) {
  // Zero or a negative time means no usable save time; without this test, zero would be shown as
  // an age of many thousands of days.
  if (saved_at_unix <= 0) return "older save";
  // A clock set back makes the save look as if it came from the future: call it recent.
  const int64_t elapsed = std::max<int64_t>(0, now_unix - saved_at_unix);
  if (elapsed < PICKER_RECENT_MIN) return "just now";
  if (elapsed < PICKER_RECENT_HOUR) return eng::strprintf("%lldm ago", static_cast<long long>(elapsed / 60));
  if (elapsed < PICKER_RECENT_DAY) return eng::strprintf("%lldh ago", static_cast<long long>(elapsed / 3600));
  return eng::strprintf("%lldd ago", static_cast<long long>(elapsed / 86400));
}

// The first line ends in a line break, so the age lands on the second line of the same label. An
// empty slot returns early and its wave, gold and time are not read.
std::string SaveSlotPicker::detail_text(const SlotSummary& slot, int64_t now_unix) {
  if (!slot.exists) return "Empty";
  return eng::strprintf("Wave %lld  \u00b7  %lld gold\n", static_cast<long long>(slot.current_wave),
                        static_cast<long long>(slot.gold)) +
         age_text(slot.saved_at_unix, now_unix);
}

void SaveSlotPicker::populate(const std::string& mode, const std::string& slot_mode) {
  // Must be set before the cards are added: _add_slot_card reads _mode, not the parameter.
  _mode = mode;
  // The old cards leave at the end of the frame (one of them may be the card whose press got
  // us here); hidden and renamed, they take no room and no name from the new ones.
  for (eng::Node* old : _rows->get_children()) {
    if (auto* c = dynamic_cast<eng::Control*>(old)) c->hide();
    old->set_name("_leaving_" + old->get_name());
    old->queue_free();
  }
  const std::string word = title_word(slot_mode);
  if (mode == PICKER_MODE_LOAD) {
    _title->set_text(word + " \u00b7 LOAD");
    _subtitle->set_text("Pick a save to resume. Empty slots are disabled.");
  } else if (mode == PICKER_MODE_CONTINUE_OR_NEW) {
    // This mode keeps the bare title because the page serves both resuming and starting, which the
    // hint explains instead.
    _title->set_text(word);
    _subtitle->set_text("Continue an existing save, or pick an empty slot to start a new run.");
  } else {
    // Reached for the save mode and also for any unrecognised mode string.
    _title->set_text(word + " \u00b7 OVERWRITE");
    _subtitle->set_text("Every slot is full. Pick which one this new run replaces.");
  }
  // With no save mode there are no slots to list. The old cards are already on their way out and
  // the texts are set, so the page shows a heading over an empty row.
  if (slot_mode.empty()) return;
  // Read once, so the ages on all cards are measured from the same moment.
  const int64_t now = eng::os::unix_time();
  std::vector<eng::Control*> cards;
  for (const SlotSummary& slot : SaveSystem::list_slots(slot_mode)) _add_slot_card(slot, now);
  // The row still holds the old cards until the end of the frame; skipping those queued for
  // deletion keeps them out of the fitting below.
  for (eng::Node* n : _rows->get_children())
    if (!n->is_queued_for_deletion())
      if (auto* c = dynamic_cast<eng::Control*>(n)) cards.push_back(c);
  UIStyle::fit_menu_cards(cards, _rows);
}

// Slot indexes start at zero while names and titles start at one: index 0 becomes node "Slot1"
// with the title "Slot 1", yet the signal still carries 0.
void SaveSlotPicker::_add_slot_card(const SlotSummary& slot, int64_t now) {
  auto* card = _rows->add_new<MenuButton>(eng::strprintf("Slot%d", slot.index + 1));
  card->set_custom_minimum_size(UIStyle::current().SIZE_MENU_CARD);
  card->set_theme_type_variation("SecondaryButton");
  card->add_theme_stylebox_override("normal", UIStyle::stylebox_record("btn_secondary_normal"));
  card->add_theme_stylebox_override("hover", UIStyle::stylebox_record("btn_secondary_hover"));
  card->add_theme_stylebox_override("pressed", UIStyle::stylebox_record("btn_secondary_pressed"));
  card->add_theme_stylebox_override("disabled", UIStyle::stylebox_record("btn_secondary_disabled"));
  card->add_theme_stylebox_override("focus", UIStyle::stylebox_record("focus_empty"));
  // Only loading needs an occupied slot. In the other modes an empty card stays enabled, since
  // picking it is how a new run gets its place.
  card->set_disabled(_mode == PICKER_MODE_LOAD && !slot.exists);

  auto* content = menu_ui::add_card_content(card, UIStyle::px(20));

  auto* title = content->add_new<eng::Label>("Title", eng::strprintf("Slot %d", slot.index + 1));
  UIStyle::apply_header_font(title, UIStyle::font_px(34));
  title->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  title->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  title->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  // The labels lie over the button, so they must let the mouse through or a click on the text
  // would not press the card.
  title->mouse_filter = eng::MouseFilter::IGNORE;

  auto* detail = content->add_new<eng::Label>("Subtitle", detail_text(slot, now));
  UIStyle::apply_subtitle_font(detail, UIStyle::font_px(20));
  detail->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  detail->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  detail->set_vertical_alignment(eng::VerticalAlignment::TOP);
  // Room for most of two lines, so empty and filled slots keep their titles nearly level.
  detail->set_custom_minimum_size({0, UIStyle::px(48)});
  detail->mouse_filter = eng::MouseFilter::IGNORE;

  // Copied out because the handler runs long after this call, when the slot reference may no
  // longer be valid. The exists flag therefore tells what the player saw, not what the disk holds
  // at the moment of the press.
  const int index = slot.index;
  const bool exists = slot.exists;
  card->pressed.connect([this, index, exists] { slot_picked.emit(index, exists); }, this, "_on_slot_pressed");
  menu_ui::attach_sounds(card);
}
