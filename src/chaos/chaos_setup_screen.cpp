/*
 * Fills a full-screen panel with a squad of units that the saved progress makes available, and
 * sends it out as a loadout when Start is pressed. The constructor lays out the controls but
 * leaves the strip empty, so reset_squad or shuffle_squad must run before there is anything to
 * start. Both read the save, choose ids and hand them to _show_squad, which keeps them in _ids and
 * rebuilds the cards. current_loadout works from _ids as well, with the same chip rule, so the
 * squad started is the squad shown.
 */
#include "chaos/chaos_setup_screen.h"

#include <algorithm>

#include "audio/audio_director.h"
#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/button.h"
#include "engine/container.h"
#include "engine/label.h"
#include "engine/texture_rect.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"

namespace {

constexpr eng::Color BACKDROP{0.02f, 0.03f, 0.07f, 0.82f};
constexpr double RANGED_FROM = 150.0;  // attack range from which a unit keeps its distance
// Widens the card on phones and leaves its height alone: a width of 200 would become 260.
constexpr double PHONE_CARD_WIDEN = 1.3;

bool has_tag(const UnitDef& def, const char* tag) {
  return std::find(def.tags.begin(), def.tags.end(), tag) != def.tags.end();
}

// Keeps the catalog's order, which default_squad_ids relies on to give the same squad for the same
// progress.
std::vector<std::string> available_ids(const MetaProgress* meta) {
  std::vector<std::string> out;
  for (const std::string& id : UnitCatalog::player_eligible_ids())
    if (UnitCatalog::is_available_id(id, meta)) out.push_back(id);
  return out;
}

// The size must already be scaled: callers pass it through UIStyle::font_px, and it is used here
// as it comes.
eng::Label* add_label(eng::Node* parent, const char* name, const std::string& text, int size, eng::Color color,
                      bool header) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  if (header)
    UIStyle::apply_header_font(l, size);
  else
    l->add_theme_font_size_override("font_size", size);
  l->add_theme_color_override("font_color", color);
  l->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  return l;
}

eng::Button* add_button(eng::Node* parent, const char* name, const char* caption) {
  auto* b = parent->add_new<eng::Button>(name, std::string("  ") + caption + "  ");
  UIStyle::apply_header_font(b, UIStyle::font_px(22));
  b->set_custom_minimum_size(UIStyle::px(eng::Vec2{240, 58}));
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(b);
    audio->attach_button_hover_sfx(b);
  }
  return b;
}

}  // namespace

ChaosSetupPort::ChaosSetupPort() : eng::Control("ChaosSetup"), _rng(0) {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  mouse_filter = eng::MouseFilter::STOP;  // the empty arena behind it is not for clicking
  set_time_mode(eng::TimeMode::WALL);
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);
  _build();
}

std::unique_ptr<ChaosSetupPort> ChaosSetupPort::create() { return std::make_unique<ChaosSetupPort>(); }

void ChaosSetupPort::_build() {
  auto* back = add_new<eng::ColorRect>("Backdrop", BACKDROP);
  back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  back->mouse_filter = eng::MouseFilter::IGNORE;

  auto* center = add_new<eng::CenterContainer>("Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = center->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));

  // The top bar already names the mode.
  add_label(col, "Title", "Choose Your Squad", UIStyle::font_px(54), UIStyle::GOLD_BRIGHT, true);
  add_label(col, "Subtitle", "Five fighters against an endless horde", UIStyle::font_px(24), UIStyle::TEXT_DIM, false);

  auto* strip = col->add_new<eng::HBoxContainer>("SquadStrip");
  strip->mouse_filter = eng::MouseFilter::IGNORE;
  strip->set_alignment(eng::BoxAlignment::CENTER);
  strip->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  _strip = strip;

  auto* bar = col->add_new<eng::HBoxContainer>("ActionBar");
  bar->mouse_filter = eng::MouseFilter::IGNORE;
  bar->set_alignment(eng::BoxAlignment::CENTER);
  bar->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));
  _menu = add_button(bar, "MainMenu", "Main Menu");
  _shuffle = add_button(bar, "Shuffle", "Shuffle Squad");
  _start = add_button(bar, "Start", "Start");
  UIStyle::apply_golden_pulse(_start.get());

  // The screen does not leave or start anything itself. Menu and Start go out as signals for the
  // owner to act on; Shuffle is handled here.
  _menu->pressed.connect([this] { main_menu_requested.emit(); }, this, "_on_main_menu_pressed");
  _shuffle->pressed.connect([this] { shuffle_squad(); }, this, "_on_shuffle_pressed");
  _start->pressed.connect(
      [this] {
        // Built at the moment of the press, so it matches the latest shuffle. An empty squad sends
        // nothing, even if the press arrives while the button should be disabled.
        Loadout l = current_loadout();
        if (!l.empty()) start_requested.emit(l);
      },
      this, "_on_start_pressed");
}

// The tank tag is checked first, so a tank with a range of 200 still gets TAUNT. Others get
// KEEP_DISTANCE from a range of 150 up, unless they are healers. Healers, units at 149 and unknown
// ids keep LOWEST_HP_ENEMY. The result can be null, and callers then give the unit no chip.
ChipRef ChaosSetupPort::starter_chip_for(const std::string& def_id) {
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  Behavior pick = Behavior::LOWEST_HP_ENEMY;
  if (def && has_tag(*def, "tank"))
    pick = Behavior::TAUNT;
  else if (def && !def->is_healer && def->attack_range >= RANGED_FROM)
    pick = Behavior::KEEP_DISTANCE;
  ChipRef chip = ChipLibrary::find_by_behavior(pick);
  // A unit whose own skills rule the pick out still gets a plain targeting skill.
  if (chip && def && !Chip::conflict_reason({}, chip, def->signature_chips).empty())
    chip = ChipLibrary::find_by_behavior(Behavior::CLOSEST_ENEMY);
  return chip;
}

// Deals one unit per faction in turn, so the squad is spread over as many factions as it can be.
// With a squad size of five and factions holding a1 a2, b1 and c1 c2 c3, the result is a1, b1, c1,
// a2, c2.
std::vector<std::string> ChaosSetupPort::default_squad_ids(const MetaProgress* meta) {
  const std::vector<std::string> pool = available_ids(meta);
  std::vector<std::vector<std::string>> by_era;
  for (const std::string& era : UnitCatalog::faction_order()) {
    std::vector<std::string> ids;
    for (const std::string& id : pool)
      if (UnitDefRef def = UnitCatalog::get_by_id(id); def && def->faction == era) ids.push_back(id);
    if (!ids.empty()) by_era.push_back(std::move(ids));
  }
  std::vector<std::string> out;
  for (size_t round = 0; out.size() < SQUAD_SIZE; ++round) {
    bool any = false;
    for (const auto& ids : by_era) {
      if (round >= ids.size() || out.size() >= SQUAD_SIZE) continue;
      out.push_back(ids[round]);
      any = true;
    }
    // A round that adds nobody means every list is used up. Without this stop, a pool smaller than
    // the squad would loop forever.
    if (!any) break;
  }
  return out;
}

void ChaosSetupPort::reset_squad() {
  // Read anew each time, so units unlocked since the last visit are counted. The local reference
  // also keeps the record alive while its raw pointer is in use.
  MetaProgressRef meta = SaveSystem::load_meta();
  _show_squad(default_squad_ids(meta.get()));
}

void ChaosSetupPort::shuffle_squad() {
  MetaProgressRef meta = SaveSystem::load_meta();
  std::vector<std::string> pool = available_ids(meta.get());
  // Seeded on first use, so a screen that is never shuffled draws nothing from the seed stream.
  if (!_rng_seeded) {
    _rng.seed(eng::entropy_seed());
    _rng_seeded = true;
  }
  // Swaps the last open place with a random one up to and including itself, then closes it: four
  // ids draw from 0 to 3, 0 to 2 and 0 to 1. An empty or single-entry pool draws nothing.
  for (size_t i = pool.size(); i > 1; --i)
    std::swap(pool[i - 1], pool[static_cast<size_t>(_rng.randi_range(0, static_cast<int64_t>(i) - 1))]);
  // The first ids of the shuffled pool make the squad. A pool with fewer is used whole.
  if (pool.size() > SQUAD_SIZE) pool.resize(SQUAD_SIZE);
  _show_squad(pool);
}

void ChaosSetupPort::_show_squad(const std::vector<std::string>& ids) {
  _ids = ids;
  // remove_child hands the card back and reset destroys it on the spot, so the strip holds no old
  // cards when the new ones are added.
  for (const eng::Handle<UnitCard>& h : _cards)
    if (UnitCard* c = h.get()) _strip->remove_child(c).reset();
  _cards.clear();
  for (const std::string& id : _ids) {
    std::unique_ptr<UnitCard> card = UnitCard::create(id);
    if (UIStyle::is_mobile()) {
      // A phone's wide screen has the room for names in full.
      card->size_managed_externally = true;
      card->set_custom_minimum_size({UIStyle::SIZE_UNIT_CARD_FULL.x * PHONE_CARD_WIDEN, UIStyle::SIZE_UNIT_CARD_FULL.y});
    }
    std::vector<ChipRef> chips;
    // The card gets its own duplicate, not the chip the library lookup returned.
    if (ChipRef c = starter_chip_for(id)) chips.push_back(c->duplicate());
    card->apply_state(id, chips);
    // The cards are for looking at: the squad changes through shuffle_squad or reset_squad.
    card->set_interaction_locked(true);
    _cards.push_back(_strip->add_child(std::move(card)));
  }
  if (eng::Button* b = _start.get()) b->set_disabled(_ids.empty());
}

// Rebuilds the chips from the ids rather than reading them off the cards. starter_chip_for gives
// the same answer for the same id, and fresh duplicates keep the run's chips apart from the cards'
// own.
Loadout ChaosSetupPort::current_loadout() const {
  Loadout out;
  for (const std::string& id : _ids) {
    std::vector<ChipRef> chips;
    if (ChipRef c = starter_chip_for(id)) chips.push_back(c->duplicate());
    out.emplace_back(id, std::move(chips));
  }
  return out;
}

eng::Button* ChaosSetupPort::start_button() const { return _start.get(); }
eng::Button* ChaosSetupPort::shuffle_button() const { return _shuffle.get(); }
eng::Button* ChaosSetupPort::main_menu_button() const { return _menu.get(); }

// Null for an index outside the row, and also when the card behind the handle is gone.
UnitCard* ChaosSetupPort::card(int index) const {
  if (index < 0 || index >= static_cast<int>(_cards.size())) return nullptr;
  return _cards[static_cast<size_t>(index)].get();
}
