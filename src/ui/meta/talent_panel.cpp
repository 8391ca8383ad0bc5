/*
 * Builds the whole talent page once, in the constructor, and after that only rewrites texts and
 * button states. _add_card stores the widgets of each card in _rows, and _refresh_all walks that
 * map to bring ranks, prices and disabled states in line with _meta. _meta is empty until
 * refresh() takes the record from SaveSystem, so the cards start out with the texts for rank 0. A
 * press on a buy button runs _purchase, which changes the record, saves it and redraws all cards,
 * because spent essence can put the others out of reach.
 */
#include "ui/meta/talent_panel.h"

#include <algorithm>
#include <cctype>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/achievements.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/meta_screen_parts.h"
#include "ui/style/ui_style.h"

namespace {
// The lambda takes unsigned char because std::toupper is undefined for the negative values a plain
// char may hold. Letters are converted byte by byte, so multi-byte characters are not handled as
// units.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
}  // namespace

TalentPanel::TalentPanel() : eng::Control("TalentPanel") {
  meta_ui::setup_root(this);
  _build();
  hide();
}

// Registration comes first so that the registry can know the scene path. If it still yields
// nothing, a panel is built directly, so the result is never null.
std::unique_ptr<TalentPanel> TalentPanel::create() {
  register_meta_screens();
  if (auto p = eng::ScreenRegistry::instantiate_as<TalentPanel>(SCENE_PATH)) return p;
  return std::make_unique<TalentPanel>();
}

void TalentPanel::_build() {
  eng::VBoxContainer* col = meta_ui::add_page_column(this, "TALENTS", "Spend essence on strength that lasts.");
  auto* essence = meta_ui::add_line(col, "EssenceLabel", 26, _ACCENT);
  essence->set_text("Essence: 0");

  eng::ScrollContainer* scroll = meta_ui::add_scroll(col, "Scroll");
  auto* list = scroll->add_new<eng::VBoxContainer>("TalentList");
  // PASS on the list, grids and cards lets wheel turns and drags over them reach the scroll
  // container; the labels and spacers use IGNORE and take no pointer input themselves.
  list->mouse_filter = eng::MouseFilter::PASS;
  list->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  list->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));

  const std::vector<std::string> ids = TalentLibrary::ids();
  // Cards follow this order, not the order of the ids. A talent whose group is not listed gets no
  // card, and a listed group with members also needs an entry in _GROUP_TITLES, since at() throws
  // for a missing key.
  for (const std::string& group : _GROUP_ORDER) {
    std::vector<std::string> members;
    for (const std::string& id : ids)
      if (TalentLibrary::group_of(id) == group) members.push_back(id);
    if (members.empty()) continue;
    auto* header = list->add_new<eng::Label>("Group_" + group, upper(_GROUP_TITLES.at(group)));
    header->mouse_filter = eng::MouseFilter::IGNORE;
    UIStyle::apply_header_font(header, UIStyle::font_px(26));
    header->add_theme_color_override("font_color", _ACCENT);
    auto* grid = list->add_new<eng::GridContainer>("Grid_" + group, 2);
    grid->mouse_filter = eng::MouseFilter::PASS;
    grid->add_theme_constant_override("h_separation", static_cast<int>(UIStyle::px(12)));
    grid->add_theme_constant_override("v_separation", static_cast<int>(UIStyle::px(12)));
    for (const std::string& id : members) _add_card(grid, id);
    list->add_spacer(UIStyle::px(_GROUP_GAP))->mouse_filter = eng::MouseFilter::IGNORE;
  }

  eng::HBoxContainer* buttons = meta_ui::add_button_row(col);
  eng::Button* back = meta_ui::add_button(buttons, "BackBtn", "  Back  ");
  // The panel does not hide itself; what happens next is up to whoever listens to back_requested.
  back->pressed.connect([this] { back_requested.emit(); }, this, "_on_back_pressed");
  if (AudioDirector* audio = AudioDirector::instance()) audio->attach_button_sfx(back);
}

void TalentPanel::_add_card(eng::Control* grid, const std::string& id) {
  auto* card = grid->add_new<eng::PanelContainer>("Talent_" + id);
  card->add_theme_stylebox_override("panel", UIStyle::stylebox_record(CARD_STYLE));
  card->mouse_filter = eng::MouseFilter::PASS;
  card->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  card->set_v_size_flags(eng::SIZE_FILL);

  auto* box = card->add_new<eng::VBoxContainer>("Box");
  box->mouse_filter = eng::MouseFilter::PASS;
  box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));

  auto* top = box->add_new<eng::HBoxContainer>("Top");
  top->mouse_filter = eng::MouseFilter::PASS;
  top->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(12)));
  auto* name = top->add_new<eng::Label>("Name", TalentLibrary::display_name_of(id));
  name->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_header_font(name, UIStyle::font_px(26));
  name->add_theme_color_override("font_color", _PRIMARY);
  name->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // Rank 0 is a placeholder here and in the buy text below, as the record is not loaded while the
  // cards are built.
  auto* rank = top->add_new<eng::Label>("Rank", rank_text(id, 0));
  rank->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_subtitle_font(rank, UIStyle::font_px(24));
  rank->add_theme_color_override("font_color", _DIM);
  rank->set_v_size_flags(eng::SIZE_SHRINK_CENTER);

  auto* desc = box->add_new<eng::Label>("Description", TalentLibrary::description_of(id));
  desc->mouse_filter = eng::MouseFilter::IGNORE;
  UIStyle::apply_subtitle_font(desc, UIStyle::font_px(24));
  desc->add_theme_color_override("font_color", _DIM);
  desc->set_autowrap_mode(eng::AutowrapMode::WORD);
  // The description takes the spare height, which pushes the buy button to the bottom of the card,
  // so buttons line up between neighbours with texts of different length.
  desc->set_v_size_flags(eng::SIZE_EXPAND_FILL);

  auto* buy = box->add_new<eng::Button>("BuyBtn", buy_text(TalentLibrary::next_cost(id, 0)));
  UIStyle::apply_header_font(buy, UIStyle::font_px(22));
  buy->set_custom_minimum_size({0, UIStyle::px(52)});
  buy->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // The id is captured by value because the parameter refers to a string in a local vector of
  // _build, which is gone long before a press.
  buy->pressed.connect([this, id] {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(SfxLibrary::SFX_SHOP_BUY);
    _purchase(id);
  }, this, "_on_buy_pressed");

  Row r;
  r.row = card;
  r.pip_label = rank;
  r.desc_label = desc;
  r.buy_btn = buy;
  _rows[id] = r;
}

// refresh() sets _loaded as well, so a panel refreshed before it becomes ready does not load a
// second time here.
void TalentPanel::_ready() {
  if (_loaded) return;
  _loaded = true;
  refresh();
}

// ---------------------------------------------------------------- texts

std::string TalentPanel::rank_text(const std::string& id, int64_t rank) {
  if (TalentLibrary::is_uncapped(id)) return eng::strprintf("Rank %d", static_cast<int>(rank));
  return eng::strprintf("Rank %d / %d", static_cast<int>(rank), TalentLibrary::max_rank_of(id));
}

// A negative cost means there is no further rank: -1 gives "MAX", 40 gives "Buy (40)", and 0 is a
// valid price that gives "Buy (0)".
std::string TalentPanel::buy_text(int64_t cost) {
  return cost < 0 ? std::string("MAX") : eng::strprintf("Buy (%lld)", static_cast<long long>(cost));
}

// ---------------------------------------------------------------- refresh and purchase

void TalentPanel::refresh() {
  _meta = SaveSystem::ensure_meta();
  _loaded = true;
  _refresh_all();
}

// Also works without a record: the essence line keeps its text, every rank reads as 0 and all buy
// buttons are disabled.
void TalentPanel::_refresh_all() {
  if (_meta) {
    if (auto* l = dynamic_cast<eng::Label*>(find_child("EssenceLabel", true)))
      l->set_text(eng::strprintf("Essence: %d", static_cast<int>(_meta->essence)));
  }
  for (const auto& [id, row] : _rows) {
    const int64_t rank = _meta ? _meta->talent_rank(id) : 0;
    const int64_t cost = TalentLibrary::next_cost(id, rank);
    if (eng::Label* l = row.pip_label.get()) l->set_text(rank_text(id, rank));
    if (eng::Button* b = row.buy_btn.get()) {
      b->set_text(buy_text(cost));
      // The test for a missing record must come before the essence is read. The price may use up
      // everything: with 50 essence a cost of 50 stays enabled and 51 is disabled.
      b->set_disabled(cost < 0 || !_meta || _meta->essence < cost);
    }
  }
}

// Checks rank and price again instead of relying on the button state, since it can be called
// directly. With 120 essence, rank 2 and a next cost of 75, the record ends at 45 essence and rank
// 3.
void TalentPanel::_purchase(const std::string& id) {
  if (!_meta) return;
  const int64_t rank = _meta->talent_rank(id);
  const int64_t cost = TalentLibrary::next_cost(id, rank);
  if (cost < 0 || _meta->essence < cost) {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(SfxLibrary::SFX_UI_DENIED);
    return;
  }
  _meta->essence -= cost;
  _meta->grant_talent_rank(id, rank + 1);
  // Runs after the new rank is in the record, so the check sees it, and before the save, so
  // anything it adds to the record goes out in the same write.
  AchievementLibrary::check_and_grant(_meta);
  SaveSystem::save_meta(_meta);  // a failed write keeps the purchase in the live record
  _refresh_all();
}

// Returns null for an id that has no card.
eng::Button* TalentPanel::buy_button(const std::string& id) const {
  auto it = _rows.find(id);
  return it == _rows.end() ? nullptr : it->second.buy_btn.get();
}

// Found by node name, so the name must match the one given in _build.
eng::Button* TalentPanel::back_button() const { return dynamic_cast<eng::Button*>(find_child("BackBtn", true)); }
