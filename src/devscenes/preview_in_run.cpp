// Previews of single in-run screens fed with prepared data: the wave statistics panel, the
// chapter unlock pick and the unlock notice's screenshots.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/meta_unlock_library.h"
#include "data/unit_catalog.h"
#include "devscenes/preview_data.h"
#include "devscenes/scene_registry.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "run/combat_telemetry.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/screens.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/in_run/shop/shop_unit_card.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

using Snapshot = CombatTelemetry::Snapshot;
using SlotStatsRef = CombatTelemetry::SlotStatsRef;

// Formats into a fixed buffer, so a result longer than 511 characters is cut. The arguments go
// straight to snprintf: strings must be passed with c_str() and number types must match the
// format.
std::string fmt(const char* f, auto... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

// ---------------------------------------------------------------- wave statistics

class WaveStatsPanelPreview : public preview::PreviewScene {
 public:
  // Order matters: mode 1 looks for the first two names only, the other modes for all six. A name
  // that matches no chip in the library simply adds no entry.
  static inline const std::vector<std::string> LONG_CHIP_NAMES = {
      "Emergency Shield", "Vampiric Strikes", "Target Summoner", "Anchor Breaker", "Keep Distance", "Chain Strike"};

  WaveStatsPanelPreview()
      : PreviewScene("WaveStatsPanelPreview",
                     "WaveStatsPanelPreview: the wave statistics panel with fake statistics.\n"
                     "Usage: riftsquad --scene=WaveStatsPanelPreview\n"
                     "Keys: 1 small, 2 stress, 3 stress after a defeat, R present again, Esc quit.\n"
                     "Without a display it quits 0.5 s after it shows.",
                     true) {}

  // Derives the figures from the slot number, so that rows differ but are the same on each run.
  // Slot 2, for example, gets 214 damage dealt, 106 taken and 3 kills, while slot 3 is back at 1
  // kill because of the remainder.
  static SlotStatsRef fake_slot(int slot, const std::string& def_id, int mode) {
    auto s = std::make_shared<CombatTelemetry::SlotStats>();
    s->slot = slot;
    s->def_id = def_id;
    UnitDefRef def = UnitCatalog::get_by_id(def_id);
    // An id the catalog doesn't know still gets a readable row, such as "Unit 3".
    s->display_name = def ? def->display_name : fmt("Unit %d", slot);
    s->dmg_dealt = 120.0 + 47.0 * slot;
    s->dmg_taken = 60.0 + 23.0 * slot;
    s->kills = 1 + slot % 3;
    s->heals_received = slot == 1 ? 30.0 : 0.0;
    if (mode != 1 && slot == 0) {
      s->dmg_dealt_via_summons = 210.0;
      s->kills_via_summons = 2;
    }
    const size_t wanted = mode == 1 ? 2 : LONG_CHIP_NAMES.size();
    const auto names_begin = LONG_CHIP_NAMES.begin();
    int matched = 0;
    // Walks the library rather than the name list, so chips are added in library order and the
    // walk stops once enough have matched.
    for (const ChipRef& chip : ChipLibrary::all()) {
      if (static_cast<size_t>(matched) >= wanted) break;
      // The search covers just the first `wanted` names, and find returns the end of that range
      // for a chip that isn't among them. Null entries are skipped before their name is read.
      if (!chip || std::find(names_begin, names_begin + wanted, chip->chip_name) == names_begin + wanted) continue;
      // Makes the counts differ by slot and by match: the second chip matched for slot 2 gets 3 +
      // 4 + 1 = 8.
      s->chip_count_entry(behavior_index(chip->behavior), chip).count = 3 + 2 * slot + matched;
      ++matched;
    }
    return s;
  }

  static Snapshot build_snapshot(int mode) {
    const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
    Snapshot snap;
    snap.wave = 3;
    // Mode 1 asks for two rows even if the catalog has a single eligible id; the remainder in the
    // loop below then uses that id twice. The other modes take at most five rows and never more
    // than there are ids. With no ids there are no rows, and the mvp stays unset.
    const size_t n = ids.empty() ? 0 : (mode == 1 ? 2 : std::min<size_t>(5, ids.size()));
    for (size_t i = 0; i < n; ++i) snap.rows.push_back(fake_slot(static_cast<int>(i), ids[i % ids.size()], mode));
    if (!snap.rows.empty()) snap.mvp = snap.rows.front();
    return snap;
  }

  static Snapshot build_run_snapshot(int mode) {
    Snapshot run;
    run.wave = 3;
    // The loop may read rows straight from the returned snapshot, because binding to a member of a
    // temporary keeps the whole temporary alive until the loop ends.
    for (const SlotStatsRef& r : build_snapshot(mode).rows) {
      // Copies the slot before scaling it, since the rows are shared pointers and multiplying in
      // place would change the wave's own figures. Slot 1 goes from 167 damage and 2 kills in the
      // wave to 501 and 6 in the run.
      auto c = std::make_shared<CombatTelemetry::SlotStats>(*r);
      c->dmg_dealt *= 3.0;
      c->dmg_taken *= 3.0;
      c->heals_received *= 3.0;
      c->dmg_dealt_via_summons *= 3.0;
      c->kills *= 3;
      c->kills_via_summons *= 3;
      run.rows.push_back(c);
    }
    return run;
  }

 protected:
  void start() override {
    add_new<UIStyleHolder>(UIStyle::auto_detect_scale());
    register_end_screens();
    WaveStatsPanel* p = add_child(WaveStatsPanel::create());
    // Closing the panel presents it again with the current mode, so the preview stays open until
    // it is quit.
    p->done.connect([this] { _present_current(); }, this);
    _panel = p;
    _present_current();
  }

  void on_key(int key) override {
    // The comma joins both assignments into one statement, so each belongs to its branch. R
    // changes neither value and goes on to present again; other keys return without touching the
    // panel.
    if (key == '1') _mode = 1, _defeat = false;
    else if (key == '2') _mode = 2, _defeat = false;
    else if (key == '3') _mode = 2, _defeat = true;
    else if (key != 'r') return;
    _present_current();
  }

 private:
  void _present_current() {
    WaveStatsPanel* p = _panel.get();
    if (!p) return;
    set_hint(fmt("[mode=%d %s]  ui_scale=%.2f  ·  1=small  2=stress  3=stress+defeat", _mode,
                 _defeat ? "DEFEAT" : "CLEARED", UIStyle::ui_scale()) +
             "  ·  R=re-present  ·  ESC=quit");
    p->present(build_snapshot(_mode), _defeat, build_run_snapshot(_mode));
    presented();
  }

  int _mode = 2;
  bool _defeat = false;
  // A handle rather than a plain pointer, so _present_current can test whether the panel still
  // exists before using it.
  eng::Handle<WaveStatsPanel> _panel;
};

// ---------------------------------------------------------------- chapter unlock pick

class UnlockPickPanelPreview : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[UnlockPickPanelPreview]";
  static inline const std::vector<std::string> GATE_IDS = {"prehistoric_world", "medieval_world", "undead_world",
                                                           "modern_world"};

  UnlockPickPanelPreview()
      : PreviewScene("UnlockPickPanelPreview",
                     "UnlockPickPanelPreview: the chapter unlock pick for each chapter gate.\n"
                     "Usage: riftsquad --scene=UnlockPickPanelPreview\n"
                     "Keys: 1-4 gate in pick mode, R reveal mode, Esc quit.\n"
                     "Without a display it quits 0.5 s after it shows.",
                     true) {}

  // An ordinary gate returns its own offers. A gate that grants all that remains gets the offers
  // of the other GATE_IDS entries joined in list order, skipping itself; nothing removes an offer
  // that two gates might share.
  static std::vector<CampaignUnlockOffer> build_offers_for(const std::string& gate) {
    if (!CampaignUnlockLibrary::is_grant_all_remaining(gate)) return CampaignUnlockLibrary::all_offers(gate);
    std::vector<CampaignUnlockOffer> out;
    for (const std::string& g : GATE_IDS) {
      if (g == gate) continue;
      for (const CampaignUnlockOffer& o : CampaignUnlockLibrary::all_offers(g)) out.push_back(o);
    }
    return out;
  }

 protected:
  void start() override {
    register_end_screens();
    UnlockPickPanel* p = add_child(UnlockPickPanel::create());
    p->picks_confirmed.connect(
        [this](const std::vector<std::string>& ids) {
          eng::print_line("%s picks_confirmed: %s", TAG, sim::bracket_list(ids).c_str());
          // Shows the same gate again in pick mode after a confirmation, so picking can be tried
          // repeatedly.
          _present_current(false);
        },
        this);
    _panel = p;
    _present_current(false);
  }

  void on_key(int key) override {
    if (key >= '1' && key <= '4') {
      // The key range must match the length of GATE_IDS, as the index isn't checked again: '3'
      // gives index 2, "undead_world".
      _gate = GATE_IDS[static_cast<size_t>(key - '1')];
      _present_current(false);
    } else if (key == 'r') {
      _present_current(true);
    }
  }

 private:
  void _present_current(bool reveal) {
    UnlockPickPanel* p = _panel.get();
    if (!p) return;
    const std::vector<CampaignUnlockOffer> offers = build_offers_for(_gate);
    const int units = CampaignUnlockLibrary::unit_picks(_gate);
    const int chips = CampaignUnlockLibrary::chip_picks(_gate);
    int unit_offers = 0, chip_offers = 0;
    for (const CampaignUnlockOffer& o : offers) {
      // Each comparison adds 0 or 1, so an offer of another type counts in neither total.
      unit_offers += o.type == "unit";
      chip_offers += o.type == "chip";
    }
    const std::string mode = reveal ? "REVEAL" : fmt("PICK (u=%d c=%d)", units, chips);
    set_hint(fmt("[%s] gate=%s  units=%d  chips=%d  ·  1/2/3/4 swap  ·  R reveal  ·  ESC quit", mode.c_str(),
                 _gate.c_str(), unit_offers, chip_offers));
    // A gate with no picks of either kind has nothing to choose, so it is shown as a reveal even
    // when pick mode was asked for.
    if (reveal || units + chips <= 0) p->present_reveal(offers);
    else p->present(offers, units, chips);
    presented();
  }

  std::string _gate = "medieval_world";
  eng::Handle<UnlockPickPanel> _panel;
};

// ---------------------------------------------------------------- unlock notice screenshots

class UnlockToastScreenshotSim : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[UnlockToastScreenshotSim]";
  static inline const std::vector<std::string> ROWS = {"xeno_assassin", "chip_teleport"};

  UnlockToastScreenshotSim()
      : PreviewScene("UnlockToastScreenshotSim",
                     "UnlockToastScreenshotSim: one screenshot of the unlock notice per row (xeno_assassin,\n"
                     "chip_teleport), named 00_xeno_assassin.png and 01_chip_teleport.png.\n"
                     "Usage: riftsquad --headless --scene=UnlockToastScreenshotSim -- [--shots=DIR]\n"
                     "  --shots=DIR  screenshot folder (default: screenshots in the user folder)\n"
                     "Exits 1 when a screenshot cannot be saved.",
                     false) {}

 protected:
  void start() override {
    _folder = preview::shot_folder(eng::os::user_args());
    // The outer loop runs over ROWS, so the notices keep that order whatever the library's order
    // is; the screenshot numbers depend on it. An id missing from the library adds no row.
    for (const std::string& id : ROWS)
      for (const UnlockDef& d : UnlockLibrary::all())
        if (d.id == id) _rows.push_back(d);
    _toast = add_child(UnlockToast::create());
  }

  void _process(double delta) override {
    // The base class goes first and may finish the scene, which is why finished() is tested before
    // a frame is counted.
    PreviewScene::_process(delta);
    if (finished()) return;
    ++_frame;
    UnlockToast* t = _toast.get();
    if (!t) return;
    if (_frame == 2) t->present(_rows);
    // Two frames for the notice's layout, then one frame per row before its shot.
    const int row = _frame - 5;
    // With two rows the shots fall on frames 5 and 7, and frame 9 finds no row left and finishes.
    // The test for frames below 5 is needed as well as the one for odd rows: frame 3 gives row -2,
    // whose index would become a huge unsigned number and end the run at once.
    if (_frame < 5 || row % 2 != 0) return;
    const size_t i = static_cast<size_t>(row / 2);
    if (i >= _rows.size()) {
      eng::print_line("%s === DONE ===", TAG);
      finish(_failed ? 1 : 0);
      return;
    }
    const std::string path = fmt("%s/%02d_%s.png", _folder.c_str(), static_cast<int>(i), _rows[i].id.c_str());
    // An empty folder counts as a failure without trying to save, since the path would then start
    // at the root.
    if (_folder.empty() || !preview::save_shot(*get_tree(), path)) {
      eng::log_warning("UnlockToastScreenshotSim: could not save %s", path.c_str());
      // Remembers the failure and goes on, so the remaining rows still get their shots; the exit
      // code is set at the end.
      _failed = true;
    } else {
      eng::print_line("%s saved %s", TAG, path.c_str());
    }
    // Calls the notice's own continue handler directly, with no click needed. It comes right after
    // the shot, which leaves two frames before the next one, and is left out after the last row.
    if (i + 1 < _rows.size()) t->_on_continue();
  }

 private:
  std::string _folder;
  std::vector<UnlockDef> _rows;
  eng::Handle<UnlockToast> _toast;
  int _frame = 0;
  bool _failed = false;
};

// ---------------------------------------------------------------- shop unit card level-up icon

class ShopUnitCardLevelupIconSizeCheck : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[ShopUnitCardLevelupIconSizeCheck]";

  ShopUnitCardLevelupIconSizeCheck()
      : PreviewScene("ShopUnitCardLevelupIconSizeCheck",
                     "ShopUnitCardLevelupIconSizeCheck: prints the shop unit card's level-up icon size and builds\n"
                     "the icon once (cost 50, gold 100).\n"
                     "Usage: riftsquad --headless --scene=ShopUnitCardLevelupIconSizeCheck",
                     false) {}

 protected:
  void start() override {
    register_shop_screens();
    // The card is created by its scene path, so the shop screens are registered first.
    std::unique_ptr<ShopUnitCard> made = eng::ScreenRegistry::instantiate_as<ShopUnitCard>(ShopUnitCard::SCENE_PATH);
    if (!made) {
      eng::log_warning("ShopUnitCardLevelupIconSizeCheck: cannot load %s", ShopUnitCard::SCENE_PATH);
      finish(1);
      return;
    }
    ShopUnitCard* card = add_child(std::move(made));
    const eng::Vec2 size = ShopUnitCard::LEVELUP_ICON_SIZE;
    eng::print_line("%s LEVELUP_ICON_SIZE=(%g, %g) (expect (36, 36))", TAG, size.x, size.y);
    // Gold exceeds the cost here, which is why the line printed below expects an enabled button.
    card->_refresh_levelup_icon(50, 100);
    // What the routine built, so a wrong size, hint or state shows in the output.
    const eng::Button* b = card->levelup_button();
    // Without a button the size falls back to zero and the other values to empty or false, so the
    // line can still be printed.
    const eng::Vec2 built = b ? b->get_custom_minimum_size() : eng::Vec2{};
    eng::print_line("%s levelup button present=%s size=(%g, %g) tooltip='%s' disabled=%s (expect true, (36, 36), "
                    "'Level Up (50g)', false)",
                    TAG, b ? "true" : "false", built.x, built.y, b ? b->tooltip_text.c_str() : "",
                    b && b->is_disabled() ? "true" : "false");
    eng::print_line("%s refresh_levelup_icon ran without error", TAG);
    eng::print_line("%s === DONE ===", TAG);
    // The printed values are for the reader to compare and don't affect the exit code; only a card
    // that cannot be loaded exits with 1.
    finish(0);
  }
};

// Registers T with a factory that makes a new scene on each call, so T needs a constructor without
// arguments.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}

}  // namespace

// The preview classes are local to this source file, so these functions are how other code reaches
// their static builders. They need no scene to be running.
CombatTelemetry::Snapshot preview::wave_stats_snapshot(int mode) { return WaveStatsPanelPreview::build_snapshot(mode); }
CombatTelemetry::Snapshot preview::wave_stats_run_snapshot(int mode) {
  return WaveStatsPanelPreview::build_run_snapshot(mode);
}
std::vector<CampaignUnlockOffer> preview::unlock_pick_offers(const std::string& gate) {
  return UnlockPickPanelPreview::build_offers_for(gate);
}

// Also calls the other registration functions, so one call here adds their scenes too.
void register_preview_scenes() {
  add<WaveStatsPanelPreview>("WaveStatsPanelPreview", "the wave statistics panel with fake statistics (keys 1-3, R)");
  add<UnlockPickPanelPreview>("UnlockPickPanelPreview", "the chapter unlock pick of each gate (keys 1-4, R)");
  add<UnlockToastScreenshotSim>("UnlockToastScreenshotSim", "screenshots of two unlock notices");
  add<ShopUnitCardLevelupIconSizeCheck>("ShopUnitCardLevelupIconSizeCheck",
                                        "prints the shop unit card's level-up icon size and builds the icon");
  register_check_sims();
  register_menu_check_scenes();
  register_meta_check_scenes();
}
