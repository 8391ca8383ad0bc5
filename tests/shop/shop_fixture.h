// A real run controller bound to an arena, played to its shop (every enemy falls as it enters),
// with the between-wave shop bound to it once and presented at every shop_opened as the main
// scene does; the audio service runs on the null output so the sounds the shop plays can be
// checked; the build's art is the asset root and the user folder a throwaway one.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "engine/ui/button.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "support/test_loadout.h"
#include "ui/guided_tour_manager.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/shop/shop_offer_card.h"
#include "ui/in_run/shop/shop_unit_card.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"

namespace shop_test {

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

class ShopTest : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_assets;
  std::optional<UIStyle::Scope> style;  // the interface scale the shop is built at
  eng::SceneTree tree;
  Arena* arena = nullptr;
  GameManager* gm = nullptr;
  eng::CanvasLayer* layer = nullptr;
  ChipShopPanel* shop = nullptr;
  AudioDirector* audio = nullptr;
  eng::SyntheticInput input{tree};
  std::vector<std::string> warnings;
  int presents = 0;

  // Phone tests set the scale before the shop is built (the shop lays itself out on creation).
  virtual double ui_scale() const { return 1.0; }
  // The canvas width the shop is built on: a 16:9 desktop, a 19.5:9 phone.
  virtual double canvas_width() const { return ui_scale() > 1.0 ? 2340.0 : 1920.0; }

  void SetUp() override {
    test_state::enter(user.path());
    old_assets = eng::fs::asset_root();
    eng::fs::set_asset_root(build_root());
    NudgeManager::instance().reset_for_tests();
    GuidedTourManager::instance().reset_for_tests();
    NudgeManager::instance()._seen[ChipShopPanel::TOUR_KEY] = true;  // tours only where a test asks
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    eng::global_rng().seed(20250607);
    eng::SceneTree::set_current(&tree);
    style.emplace(ui_scale());
    tree.get_viewport().set_size({canvas_width(), 1080.0});
    audio = AudioDirector::install(&tree);
    const RunWorld world = assemble_run_world(*tree.get_root(), RunWorldOptions::bare(99));
    arena = world.arena;
    gm = world.manager;
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
    shop = layer->add_child(ChipShopPanel::create());
    shop->bind_manager(gm);
    gm->shop_opened.connect(
        [this](int wave, const std::vector<ChipRef>& offer) {
          ++presents;
          tree.time_scale = 0.0;
          shop->present(wave, offer, gm->live_squad(), gm->shop_is_wipe_recovery());
        },
        gm, "_test_on_shop_opened");
  }

  void TearDown() override {
    GuidedTourManager::instance().end_tour();
    GuidedTourManager::instance().reset_for_tests();
    NudgeManager::instance().reset_for_tests();
    eng::fs::set_asset_root(old_assets);
    test_state::leave();
  }

  static RunConfigRef endless() {
    auto c = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
    c->apply_meta = false;
    return c;
  }

  // Plays the run's first wave (killing enemies as they enter) until its shop shows.
  void open_shop(const RunConfigRef& cfg, const Loadout& loadout, int gold = -1) {
    gm->start_run(cfg, loadout, 4);
    tree.time_scale = 8.0;
    for (int i = 0; i < 60 * 600 && gm->phase() == GameManager::Phase::BATTLE; ++i) {
      for (const auto& h : arena->enemy_units)
        if (Unit* u = h.get(); u && !u->is_queued_for_deletion() && u->hp > 0.0)
          u->take_damage(u->max_hp * 100.0, nullptr, true);
      if (gm->awaiting_evo_pick()) gm->pick_evolution("tank");
      tree.process_frame(1.0 / 60.0);
    }
    ASSERT_EQ(gm->phase(), GameManager::Phase::SHOP);
    ASSERT_TRUE(shop->is_visible());
    if (gold >= 0) gm->add_gold(gold - gm->gold());
    settle();
  }
  void open_endless_shop(const std::vector<std::string>& ids, const std::vector<Behavior>& chips = {},
                         int gold = 200) {
    open_shop(endless(), squad_of(ids, chips), gold);
  }

  // ---- frames and input ----
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void settle() {
    tree.process_frame(0.0);
    tree.process_frame(0.0);
  }
  void click(const eng::Control* c) {
    ASSERT_NE(c, nullptr);
    settle();
    input.click(input.center_of(c));
    settle();
  }
  void tap(const eng::Control* c) {
    ASSERT_NE(c, nullptr);
    settle();
    input.tap(input.center_of(c));
    settle();
  }

  // ---- the shop's parts ----
  ShopUnitCard* card_of(const Unit* u) const { return shop->card_for(u); }
  eng::Control* tile(const Unit* u, int slot) const {
    ShopUnitCard* c = card_of(u);
    return c ? c->skill_tile(slot) : nullptr;
  }
  Unit* hero(int i) const {
    std::vector<Unit*> s = gm->live_squad();
    return i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : nullptr;
  }
  // Puts a fresh library chip at an offer position through the controller (a restore).
  ChipRef offer_at(int pos, Behavior b) {
    ChipRef c = ChipLibrary::find_by_behavior(b)->duplicate();
    gm->restore_offer_slot(pos, c);
    settle();
    return c;
  }
  // Selects the offer card at `pos` and taps the unit's skill tile.
  void buy(int pos, const Unit* u, int slot) {
    click(shop->offer_card(pos));
    click(tile(u, slot));
  }

  // ---- sounds ----
  // True when the sound started between the last mark_sounds and now (the clock is moved on at
  // each mark, so cooldowns never hide a second play).
  void mark_sounds() {
    eng::os::advance_clock(5.0);
    _mark_ms = static_cast<int64_t>(eng::os::ticks_msec());
  }
  bool played(const char* sfx) const { return audio && audio->last_play_msec(sfx) >= _mark_ms; }

  std::vector<ChipRef> offer_copy() const { return gm->current_shop_offer(); }
  bool warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  int64_t _mark_ms = 0;
};

class PhoneShopTest : public ShopTest {
 protected:
  double ui_scale() const override { return 1.4; }
};

}  // namespace shop_test
