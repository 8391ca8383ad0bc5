// The records page with a sample record, and the recruit overlay's scroll restore after a drag
// on an everything-unlocked record.
#include <cstdio>
#include <memory>

#include "audio/audio_director.h"
#include "data/achievements.h"
#include "data/ascension_library.h"
#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/unit_catalog.h"
#include "data/save_guards.h"
#include "devscenes/scene_registry.h"
#include "devsupport/preview_common.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/app.h"
#include "engine/ui/container.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/range.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/screens.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/menus/records_screen.h"
#include "ui/setup/setup_screens.h"
#include "ui/setup/squad_selection.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/widgets/widget_scenes.h"

namespace {

// ---------------------------------------------------------------- records page

class RecordsScreenPreview : public preview::PreviewScene {
 public:
  RecordsScreenPreview()
      : PreviewScene("RecordsScreenPreview",
                     "RecordsScreenPreview: the records page filled with a sample record (never saved).\n"
                     "Usage: riftsquad --scene=RecordsScreenPreview\n"
                     "Esc or the page's back button quits; without a display it quits 0.5 s after it shows.",
                     true) {}

  // Builds the record from the current catalogs instead of fixed ids, so its entries always exist
  // there. The loops stop at the catalog's size, and a small catalog just gives shorter lists.
  static MetaProgress sample_record() {
    MetaProgress m;
    const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
    m.campaign_clears = 7;
    m.best_campaign_seconds = 1834.0;
    for (size_t i = 0; i < std::min<size_t>(5, ids.size()); ++i) m.best_campaign_squad.emplace_back(ids[i]);
    m.run_count = 42;
    // Gives the first three tiers falling best waves of 60, 48 and 36, or fewer entries when there
    // are fewer tiers.
    for (int t = 0; t < 3 && t < AscensionLibrary::tier_count(); ++t) m.best_ir_wave_per_tier[t] = 60 - 12 * t;
    m.highest_ascension_cleared = AscensionLibrary::tier_count() > 1 ? 1 : 0;
    m.squad_run_count = 15;
    m.best_squad_run_wave = 48;
    for (size_t i = 0; i < std::min<size_t>(5, ids.size()); ++i)
      m.best_squad_run_squad.emplace_back(ids[(i + 5) % ids.size()]);
    m.total_essence_earned = 128400;
    m.essence = 6250;
    const std::vector<UnlockDef> rows = UnlockLibrary::all();
    // Takes about 70% of the rows, leaving some locked. The multiplication must come before the
    // integer division: 25 rows give 175 / 10 = 17, while 7 / 10 by itself would be 0.
    for (size_t i = 0; i < rows.size() * 7 / 10; ++i)
      if (!rows[i].id.empty()) m.unlocks.push_back(rows[i].id);
    const std::vector<std::string>& gates = CampaignUnlockLibrary::all_campaign_unlock_ids();
    for (size_t i = 0; i < gates.size() * 7 / 10; ++i) m.unlocks.push_back(gates[i]);
    const std::vector<AchievementDef> ach = AchievementLibrary::all();
    for (size_t i = 0; i < ach.size() * 7 / 10; ++i) m.steam_achievements_unlocked.push_back(ach[i].id);
    return m;
  }

 protected:
  void start() override {
    // The page reads the stored record on start; whatever that creates is put back.
    if (!_snapshot.take(UserFileSnapshot::player_files(), "RecordsScreenPreview")) {
      // Without a kept copy of the player's files the page must not be opened, so the scene ends
      // before anything else is set up.
      finish(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
    add_new<UIStyleHolder>(UIStyle::auto_detect_scale());
    register_menu_scenes();
    auto* bg = add_new<eng::ColorRect>("Backdrop", eng::Color(0.05f, 0.05f, 0.07f));
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* margin = add_new<eng::MarginContainer>("Margin");
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    margin->add_theme_constant_override("margin_left", 80);
    margin->add_theme_constant_override("margin_right", 80);
    margin->add_theme_constant_override("margin_top", 40);
    margin->add_theme_constant_override("margin_bottom", 40);
    // Applied only when there is a shared theme; otherwise the scene keeps the theme it has.
    if (auto theme = UIStyle::shared_theme()) set_theme(theme);
    AudioDirector::install(get_tree());  // the page's buttons click as in the main scene
    std::unique_ptr<RecordsScreen> page = eng::ScreenRegistry::instantiate_as<RecordsScreen>(RecordsScreen::SCENE_PATH);
    if (!page) {
      eng::log_warning("RecordsScreenPreview: cannot load %s", RecordsScreen::SCENE_PATH);
      finish(1);
      return;
    }
    RecordsScreen* p = margin->add_child(std::move(page));
    // Must follow add_child: the page reads the stored record when it starts, and the sample has
    // to replace what that read showed.
    p->refresh_from_meta(sample_record());
    p->back_pressed.connect([this] { finish(0); }, this);
    presented();
  }

  // Restores here rather than at each finish call, so the back button, Esc and a failed page load
  // all go through the same step.
  void _exit_tree() override { _snapshot.restore(); }

 private:
  UserFileSnapshot _snapshot;
};

// ---------------------------------------------------------------- recruit overlay scroll

class RecruitCrashTest : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[RecruitCrashTest]";

  RecruitCrashTest()
      : PreviewScene("RecruitCrashTest",
                     "RecruitCrashTest: opens the Unlocked faction of the phone squad selection and of the recruit\n"
                     "overlay on an everything-unlocked record (in memory only), replays a scroll drag and\n"
                     "prints whether the scroll position comes back after the release.\n"
                     "Usage: riftsquad --headless --scene=RecruitCrashTest --quit-after=SECONDS\n"
                     "It never quits by itself.",
                     false) {}

 protected:
  void start() override {
    if (!_snapshot.take(UserFileSnapshot::player_files(), "RecruitCrashTest")) {
      finish(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
    // Phone layouts, unscaled sizes.
    add_new<UIStyleHolder>(UIStyle::make_phone_layout_unscaled());
    register_widget_scenes();
    auto m = std::make_shared<MetaProgress>();
    // Unlock ids are gathered from three places, because a chip or unit may name an id that
    // UnlockLibrary doesn't list. An empty unlock_id names no unlock and is skipped.
    for (const UnlockDef& d : UnlockLibrary::all()) m->grant_unlock(d.id);
    for (const ChipRef& c : ChipLibrary::all())
      if (c && !c->unlock_id.empty()) m->grant_unlock(c->unlock_id);
    for (const UnitDefRef& d : UnitCatalog::all())
      if (d && !d->unlock_id.empty()) m->grant_unlock(d->unlock_id);
    m->highest_ascension_cleared = AscensionLibrary::top_tier();
    m->essence = 99999;
    _meta = m;

    _test_squad_selection_mobile();
  }

  // Drives the second phase by frame number: frame 1 opens the overlay, frame 6 replays the drag
  // and frame 7 reads the scroll position again. Clearing _overlay cancels the later steps, since
  // both need a live overlay.
  void _process(double delta) override {
    PreviewScene::_process(delta);
    if (finished()) return;
    ++_frame;
    RecruitOverlay* o = _overlay.get();
    if (_frame == 1) {
      _after_phase1();
    } else if (o && _frame == _settle_frame) {
      _drag(*o);
    } else if (o && _frame == _settle_frame + 1) {
      // Prints the position next to the expected one and leaves the comparison to the reader; a
      // difference doesn't change the exit code.
      eng::print_line("%s after one frame (post-deferred restore): scroll_vertical=%d (expected %d)", TAG,
                      o->_content_scroll->get_scroll_vertical(), _test_value);
      _done();
    }
  }

  void _exit_tree() override { _snapshot.restore(); }

 private:
  void _test_squad_selection_mobile() {
    eng::print_line("%s === Phase 1: SetupUI SquadSelectionMobile, Unlocked tab ===", TAG);
    register_setup_screens();
    std::unique_ptr<SquadSelectionMobile> sel =
        eng::ScreenRegistry::instantiate_as<SquadSelectionMobile>(SquadSelectionMobile::SCENE_PATH);
    if (!sel) {
      eng::log_warning("RecruitCrashTest: cannot load SquadSelectionMobile (%s); going on with phase 2",
                       SquadSelectionMobile::SCENE_PATH);
      // Not fatal: the second phase starts on frame 1 whether or not this selection was loaded.
      return;
    }
    SquadSelectionMobile* s = add_child(std::move(sel));
    s->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Entering the tree loaded the stored record; the scene runs on its own.
    s->_meta = _meta;
    s->_on_era_selected("Unlocked");
    eng::print_line("%s SquadSelectionMobile: selected Unlocked era, no crash yet", TAG);
  }

  void _after_phase1() {
    eng::print_line("%s === Phase 2: ChipShopPanel's RecruitOverlay, Unlocked tab ===", TAG);
    RecruitOverlay* o = add_child(std::make_unique<RecruitOverlay>());
    o->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Set before present_new, so the in-memory record is already in place when the overlay is
    // filled.
    o->_meta = _meta;
    o->present_new(0, 99999);
    _overlay = o;
    if (!o->_faction_buttons.count("Unlocked")) {
      eng::log_warning("RecruitCrashTest: no 'Unlocked' faction button in RecruitOverlay (0 eligible xeno units?)");
      // Dropping the handle keeps _process from replaying a drag on an overlay that never opened
      // the faction.
      _overlay = {};
      _done();
      return;
    }
    o->_select_faction("Unlocked");
    eng::print_line("%s RecruitOverlay: selected Unlocked faction, no crash yet", TAG);
    // Leaves five frames for the layout, as the drag needs the scroll bar's final range. Called on
    // frame 1, this gives frame 6.
    _settle_frame = _frame + 5;
  }

  void _drag(RecruitOverlay& o) {
    eng::ScrollContainer* sc = o._content_scroll.get();
    eng::HFlowContainer* flow = o._content_flow.get();
    if (!sc) {
      _done();
      return;
    }
    eng::VScrollBar* bar = sc->get_v_scroll_bar();
    const double max = bar ? bar->get_max() : 0.0;
    const double page = bar ? bar->get_page() : 0.0;
    // The bar's maximum covers the whole content, so the furthest scroll position is that less one
    // page: 900 with a page of 600 gives 300. Content shorter than the page is held at 0.
    const int effective = std::max(0, static_cast<int>(max - page));
    eng::print_line("%s content_scroll: vertical_scroll_mode=%d children=%d max_value=%d page=%d effective_max=%d",
                    TAG, static_cast<int>(sc->vertical_scroll_mode), flow ? flow->get_child_count() : 0,
                    static_cast<int>(max), static_cast<int>(page), effective);
    if (effective == 0) {
      eng::print_line("%s nothing to scroll at this panel size/content -- sticky-restore has nothing to prove here, "
                      "skipping drag simulation",
                      TAG);
      // Without the handle the check on the next frame is skipped, as there is no position to
      // compare.
      _overlay = {};
      _done();
      return;
    }
    // Uses the middle of the range but at least 1, because the test resets the scroll to 0 below
    // and a target of 0 couldn't show a restore.
    _test_value = std::max(1, effective / 2);
    sc->set_scroll_vertical(_test_value);
    eng::InputEvent motion;
    motion.type = eng::InputType::MOUSE_MOTION;
    motion.button_mask = 1;
    // Passes the event straight to the overlay's handler, as a mouse move with the left button
    // held, so no real pointer is needed. The next line prints the position the overlay has kept.
    o._on_content_scroll_gui_input(motion);
    eng::print_line("%s mid-drag: scroll_vertical=%d captured _last_scroll_v=%d", TAG, sc->get_scroll_vertical(),
                    o._last_scroll_v);
    // Imitates the scroll position being lost just before the button is released. The print after
    // the release still comes ahead of the deferred restore, so the value that counts is the one
    // read a frame later.
    sc->set_scroll_vertical(0);
    eng::InputEvent release;
    release.type = eng::InputType::MOUSE_BUTTON;
    release.button_index = eng::MOUSE_BUTTON_LEFT;
    release.pressed = false;
    o._on_content_scroll_gui_input(release);
    eng::print_line("%s immediately after release (pre-deferred): scroll_vertical=%d", TAG, sc->get_scroll_vertical());
  }

  // Prints the closing line once, however many paths lead here. It doesn't call finish, so the
  // scene stays open.
  void _done() {
    if (_done_printed) return;
    _done_printed = true;
    eng::print_line("%s === Done. No crash if you see this line. ===", TAG);
  }

  UserFileSnapshot _snapshot;
  MetaProgressRef _meta;
  eng::Handle<RecruitOverlay> _overlay;
  int _frame = 0;
  // -1 means no drag is planned. Frames are counted from 1, so neither this value nor the one
  // after it can match.
  int _settle_frame = -1;
  int _test_value = 0;
  bool _done_printed = false;
};

// Being in the unnamed namespace, this helper can share its name with one in another source file
// without a clash.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}

}  // namespace

// Called from register_preview_scenes, so these scenes are registered along with the in-run
// previews.
void register_menu_check_scenes() {
  add<RecordsScreenPreview>("RecordsScreenPreview", "the records page with a sample record");
  add<RecruitCrashTest>("RecruitCrashTest", "the recruit overlay's scroll restore after a drag (runs until closed)");
}
