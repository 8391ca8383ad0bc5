// A scene tree with the squad and rune set-up on an interface layer, in a throwaway user folder,
// reading the build's generated assets; on request the phone layout (scale 1.4 on a 19.5:9
// canvas). Records every signal the set-up sends and offers the player's gestures on its parts.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"

namespace setup_test {

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

inline ChipRef chip(Behavior b) { return ChipLibrary::find_by_behavior(b); }

inline std::vector<Behavior> behaviors(const std::vector<ChipRef>& chips) {
  std::vector<Behavior> out;
  for (const ChipRef& c : chips) out.push_back(c ? c->behavior : Behavior::SECOND_CLOSEST);
  return out;
}

struct SetupFixture : ::testing::Test {
  TempDir user;
  std::string old_asset_root = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};
  std::vector<std::string> warnings;
  SetupUI* setup = nullptr;
  std::vector<Loadout> changed;
  std::vector<Loadout> started;
  int menu_requests = 0;
  // The set-up's one-time hints; off unless a test is about them, so no tip covers a gesture.
  bool hints = false;

  SetupFixture() {
    test_state::enter(user.path());
    eng::fs::set_asset_root(build_root());
    NudgeManager::instance().reset_for_tests();
    eng::SceneTree::set_current(&tree);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~SetupFixture() override {
    NudgeManager::instance().reset_for_tests();
    test_state::leave();
    eng::fs::set_asset_root(old_asset_root);
  }

  // The set-up on the layer, laid out; `phone` switches the whole style to the phone scale
  // first (the parts pick their variant when they are made).
  std::optional<UIStyle::Scope> style;  // the interface scale a test puts up
  SetupUI* make(bool phone = false, bool visible = true) {
    if (phone) {
      style.emplace(UIStyle::MOBILE_SCALE);
      tree.get_viewport().set_size({2340, 1080});
    }
    std::unique_ptr<SetupUI> made = SetupUI::create();
    made->_suppress_nudges = !hints;
    if (!visible) made->hide();
    setup = layer->add_child(std::move(made));
    setup->loadout_changed.connect([this](const Loadout& l) { changed.push_back(l); });
    setup->start_requested.connect([this](const Loadout& l) { started.push_back(l); });
    setup->main_menu_requested.connect([this] { ++menu_requests; });
    settle();
    return setup;
  }

  void frames(int n = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Two frames of no time: freed cards go, the strip refits, the layout settles.
  void settle() {
    tree.process_frame(0.0);
    tree.process_frame(0.0);
    tree.get_gui().update_layout();
  }

  UnitCard* slot(int i) const { return setup->card(i); }
  std::string unit_in(int i) const { return slot(i) ? slot(i)->def_id : "<none>"; }
  std::vector<Behavior> chips_in(int i) const {
    std::vector<Behavior> out;
    for (int p = 0; p < MAX_PLAYER_CHIPS; ++p) {
      ChipRef c = slot(i)->get_chip_at(p);
      out.push_back(c ? c->behavior : Behavior::SECOND_CLOSEST);
    }
    return out;
  }

  // ---- finding the cards a player would press ----
  RosterCard* roster_card(const std::string& id) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) return nullptr;
    SquadSelection* step = setup->squad_step();
    if (step->era_filter()->current_era() != def->faction) step->era_filter()->select_era(def->faction);
    settle();
    for (RosterCard* c : step->roster_grid()->get_cards())
      if (c->def_id == id) return c;
    return nullptr;
  }
  ChipLibraryCard* library_card(Behavior b) {
    ChipRef c = chip(b);
    if (!c) return nullptr;
    RuneSelection* step = setup->rune_step();
    if (step->filter()->current_cat() != static_cast<int>(c->category))
      step->filter()->select_category(static_cast<int>(c->category));
    settle();
    for (ChipLibraryCard* card : step->grid()->get_cards())
      if (card->chip && card->chip->behavior == b) return card;
    return nullptr;
  }
  eng::Control* slot_widget(int card_index, int slot_index) {
    UnitCard* c = slot(card_index);
    return c && slot_index < static_cast<int>(c->slots.size()) ? c->slots[slot_index].get() : nullptr;
  }

  // ---- gestures at a control's centre as drawn ----
  eng::Vec2 at(const eng::Control* c) {
    settle();
    return input.center_of(c);
  }
  void click(const eng::Control* c) { input.click(at(c)); settle(); }
  void right_click(const eng::Control* c) { input.click(at(c), eng::MOUSE_BUTTON_RIGHT); settle(); }
  void double_click(const eng::Control* c) { input.double_click(at(c)); settle(); }
  void tap(const eng::Control* c) { input.tap(at(c)); settle(); }
  void double_tap(const eng::Control* c) {
    const eng::Vec2 p = at(c);
    tree.push_input(eng::InputEvent::touch(p, true, 0));
    tree.push_input(eng::InputEvent::touch(p, false, 0));
    tree.push_input(eng::InputEvent::touch(p, true, 0, /*double_tap=*/true));
    tree.push_input(eng::InputEvent::touch(p, false, 0));
    settle();
  }
  void long_press(const eng::Control* c) {
    input.long_press(at(c), 0.6, /*touch=*/true);
    frames(1);
    settle();
  }
  void press_button(eng::Button* b) { click(b); }

  // The refusal the skill details show now ("" when the hint line holds no refusal).
  std::string refusal_shown() {
    RuneDetailPanel* d = setup->rune_step()->detail();
    eng::Label* line = d ? d->hint_line() : nullptr;
    if (!line || !line->is_visible()) return "";
    const eng::Color c = line->get_theme_color("font_color");
    return c == RuneDetailPanel::_HINT_COLOR_CONFLICT ? line->get_text() : "";
  }
  // Puts the skill details back to a plain skill, so the next refusal shows afresh.
  void clear_refusal() {
    if (RuneDetailPanel* d = setup->rune_step()->detail()) d->show_rune(chip(Behavior::LOWEST_HP_ENEMY));
  }
  bool warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace setup_test
