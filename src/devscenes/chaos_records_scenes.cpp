/*
 * Prints what chaos mode's records, essence payout, unlock and records screen come to, many of the
 * values beside the expected ones, and quits with code 0 whatever they are. Runs are not played to
 * their end: counters are written straight into a director or a MetaProgress, and the game's own
 * code is called on them. Three scenes queue steps with then() in script(), so that something made
 * in one step can be read in a later one, while blocks outside then() run at once. The fourth is a
 * plain Control with its own queue, taking one step per _process call.
 */
#include "devscenes/chaos_records_scenes.h"

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "ui/menus/menu_widgets.h"
#include "ui/menus/mode_pages.h"
#include "ui/menus/records_screen.h"
#include "ui/style/ui_style.h"
#include "chaos/chaos_director_test_access.h"
#include "ui/style/ui_style_holder.h"

using verify::tf;
using verify::vec_text;

namespace {

// Arguments go on to a printf-style formatter, so callers pass c_str() for %s and cast counts to
// int for %d.
std::string fmt(const char* f, auto... args) { return eng::strprintf(f, args...); }

// The counters of a finished run, as the end-panel check prepares them.
void set_finished_run(ChaosDirector& d) {
  // 754 seconds are 12 * 60 + 34, which is where the expected 12:34 comes from.
  ChaosAccess::run(d).elapsed = 754.0;
  ChaosAccess::run(d).enemies_killed = 42;
  ChaosAccess::run(d).bosses_killed = 3;
  ChaosAccess::run(d).peak_squad_size = 17;
  ChaosAccess::run(d).picks_recruit = 4;
  ChaosAccess::run(d).picks_reinforce = 5;
  ChaosAccess::run(d).picks_upgrade = 6;
  ChaosAccess::run(d).picks_heal = 1;
  ChaosAccess::run(d).picks_boost = 8;
  // Two fielded units, hence the best_chaos_squad size of 2 that the report expects.
  ChaosAccess::run(d).run_fielded_ids = {"prehistoric_barbarian", "medieval_knight"};
}

}  // namespace

// ---- ChaosStatsRecordsVerifySim ----

ChaosStatsRecordsVerifySim::ChaosStatsRecordsVerifySim()
    : ChaosVerifyScene("ChaosStatsRecordsVerifySim", "[ChaosStatsRecordsVerify]",
                       "Reports the chaos end panel and records after a wipe, the records screen's chaos "
                       "section, the enemy strength curve and the size of a choice card.") {
  keep_created_record();
}

void ChaosStatsRecordsVerifySim::script() {
  // A: the scene's own chaos scene was added this frame.
  if (ChaosDirector* d = director()) {
    // The counters have to be in place before end_run, because the end label, the stat rows and
    // the saved record read below are its results.
    set_finished_run(*d);
    ChaosAccess::end_run(*d);
    say(fmt("end_label='%s' (expect 'Wiped at 12:34')", ChaosAccess::screens(*d).end_label.text.c_str()));
    say(fmt("end panel visible=%s stat rows=%d (expect true/4)", tf(ChaosAccess::screens(*d).end_panel.visible),
            static_cast<int>(ChaosAccess::screens(*d).end_stats_box.rows.size())));
    MetaProgressRef m = SaveSystem::ensure_meta();
    // The time, kills and run count are expected as minimums, since a record that already existed
    // may hold higher ones.
    say(fmt("meta.best_chaos_seconds=%.1f best_chaos_enemies_defeated=%d chaos_run_count=%d "
            "best_chaos_squad.size=%d (expect >=754.0/>=42/>=1/2)",
            m->best_chaos_seconds, static_cast<int>(m->best_chaos_enemies_defeated),
            static_cast<int>(m->chaos_run_count), static_cast<int>(m->best_chaos_squad.size())));
    say(fmt("new-best label visible=%s text='%s'", tf(ChaosAccess::screens(*d).end_best_label.visible), ChaosAccess::screens(*d).end_best_label.text.c_str()));
    d->queue_free();
  }

  // B: the records screen's chaos section from a prepared record, its buttons with their sounds
  // as in the main scene.
  {
    AudioDirector::install(get_tree());
    RecordsScreen* screen = add_child(std::make_unique<RecordsScreen>());
    // A local record handed straight to the screen, so the values shown come from these lines and
    // not from the player's save.
    MetaProgress m;
    m.chaos_run_count = 3;
    m.best_chaos_seconds = 754.0;
    m.best_chaos_enemies_defeated = 42;
    m.best_chaos_squad = {"prehistoric_barbarian", "medieval_knight"};
    screen->refresh_from_meta(m);
    // A label the screen does not have is reported as "?" instead of being dereferenced.
    auto text = [](const eng::Label* l) { return l ? l->get_text() : std::string("?"); };
    say(fmt("RecordsScreen ChaosRunsVal='%s' ChaosBestTimeVal='%s' ChaosBestKillsVal='%s' "
            "squad_section_visible=%s (expect 3 / 12:34 / 42 / true)",
            text(screen->_chaos_runs_val).c_str(), text(screen->_chaos_best_time_val).c_str(),
            text(screen->_chaos_best_kills_val).c_str(),
            tf(screen->_chaos_squad_section && screen->_chaos_squad_section->is_visible())));
    screen->queue_free();
  }

  // C: the enemy strength on its two axes.
  {
    // A separate director whose run counters are set by hand; no squad is sent and no time has to
    // pass for the curve to be read.
    ChaosDirector* d = add_child(ChaosDirector::instantiate());
    ChaosAccess::run(*d).elapsed = 0.0;
    ChaosAccess::run(*d).enemies_spawned = 0;
    say(fmt("strength_mult@0s spawned=0: %.3f (expect 1.000)", ChaosAccess::current_strength_mult(*d)));
    // Half an hour with the spawn count still 0 shows the effect of time alone. The count is
    // raised only afterwards, so the difference between the two lines is what the spawns add.
    ChaosAccess::run(*d).elapsed = 1800.0;
    say(fmt("strength_mult@30min spawned=0 (time axis only): %.2f (old linear would be 4.00)",
            ChaosAccess::current_strength_mult(*d)));
    ChaosAccess::run(*d).enemies_spawned = 6000;
    say(fmt("strength_mult@30min spawned=6000 (both axes): %.1f", ChaosAccess::current_strength_mult(*d)));
    d->queue_free();
  }

  // D: a choice pause opened by the director's own step.
  then([this] { _card_director = add_child(ChaosDirector::instantiate()); });
  // An empty step between adding the director and using its set-up screen, giving it time to get
  // ready.
  then([] {});
  // Starts the run through the set-up screen's signal with two units. If the director is gone the
  // step does nothing, and the last step still ends the scene.
  then([this] {
    ChaosDirector* d = _card_director.get();
    if (!d) return;
    Loadout l;
    l.emplace_back("prehistoric_barbarian");
    l.emplace_back("medieval_knight");
    if (ChaosAccess::setup_ui(*d)) ChaosAccess::setup_ui(*d)->start_requested.emit(l);
  });
  then([this] {
    // Puts the timer at its full interval, so the director opens the choice pause itself without
    // the wait being played out.
    if (ChaosDirector* d = _card_director.get()) ChaosAccess::run(*d).choice_timer = ChaosDirector::CHOICE_INTERVAL;
  });
  // Another empty step, for the director to act on the timer before the panel is read.
  then([] {});
  then([this] {
    ChaosDirector* d = _card_director.get();
    if (d) {
      const int cards = static_cast<int>(ChaosAccess::screens(*d).choice_box.cards.size());
      // The expected number of cards is taken from CHOICES_PER_PAUSE, so the line stays right when
      // that constant changes.
      say(fmt("choice panel visible=%s cards=%d (expect true/%d)", tf(ChaosAccess::screens(*d).choice_panel.visible), cards,
              ChaosDirector::CHOICES_PER_PAUSE));
      // The first card's own minimum size: the base size times the UI scale.
      const std::vector<eng::Control*> card_controls = ChaosAccess::card_controls(*d);
      if (!card_controls.empty())
        say(fmt("card size=%s (base %s * UI_SCALE=%.2f)", vec_text(card_controls[0]->get_custom_minimum_size()).c_str(),
                vec_text(ChaosDirector::CARD_SIZE).c_str(), UIStyle::ui_scale()));
      d->queue_free();
    }
    // Outside the null check, so the closing line and the quit come even when there is no director
    // to report on.
    say("=== DONE ===");
    quit_with(0);
  });
}

// ---- ChaosEssenceFormulaVerifySim ----

ChaosEssenceFormulaVerifySim::ChaosEssenceFormulaVerifySim()
    : ChaosVerifyScene("ChaosEssenceFormulaVerifySim", "[ChaosEssenceFormulaVerify]",
                       "Reports the essence a long chaos run pays with a yield talent, and the floor a "
                       "short one gets.") {
  keep_created_record();
}

void ChaosEssenceFormulaVerifySim::script() {
  then([this] {
    ChaosDirector* d = director();
    if (d) {
      // The talent is set directly on the director, at level 2, so the result does not depend on
      // what the player owns.
      ChaosAccess::owned_talents(*d) = {{"essence_focus", 2}};
      ChaosAccess::run(*d).enemies_killed = 2900;
      ChaosAccess::run(*d).bosses_killed = 248;
      ChaosAccess::run(*d).elapsed = 1800.0;
      // persist_chaos_record returns the essence paid, which is the number reported; the counters
      // above must be set before the call.
      say(fmt("earned=%d (expect 323, was 150 under the old kills-only formula)", ChaosAccess::persist_chaos_record(*d)));
      // Cleared so that the second result is the bare floor, without the talent's yield.
      ChaosAccess::owned_talents(*d).clear();
      // Five kills, no boss and 20 seconds are meant to earn less than the minimum, so the
      // expected 10 is the floor and not a computed sum.
      ChaosAccess::run(*d).enemies_killed = 5;
      ChaosAccess::run(*d).bosses_killed = 0;
      ChaosAccess::run(*d).elapsed = 20.0;
      say(fmt("short/unlucky run earned=%d (expect 10, the floor)", ChaosAccess::persist_chaos_record(*d)));
    }
    say("=== DONE ===");
    quit_with(0);
  });
}

// ---- ChaosUnlockGateVerifySim ----

ChaosUnlockGateVerifySim::ChaosUnlockGateVerifySim()
    : ChaosVerifyScene("ChaosUnlockGateVerifySim", "[ChaosUnlockGateVerify]",
                       "Reports whether clearing ascension tier 9 unlocks chaos mode and how the "
                       "infinite-run hub's chaos card is locked.") {
  keep_created_record();
}

void ChaosUnlockGateVerifySim::script() {
  {
    // A record in memory only. The same one is raised from tier 8 to tier 9, so the two reports
    // differ by that single step.
    MetaProgress m;
    m.highest_ascension_cleared = 8;
    UnlockLibrary::check_and_grant(&m);
    say(fmt("at T8 cleared: has_unlock(chaos_mode)=%s (expect false)", tf(m.has_unlock("chaos_mode"))));
    m.highest_ascension_cleared = 9;
    std::vector<std::string> granted;
    // Collects the ids that this second call returns. Other unlocks may be among them, so the
    // report asks only that chaos_mode is contained.
    for (const UnlockDef& u : UnlockLibrary::check_and_grant(&m)) granted.push_back(u.id);
    say(fmt("at T9 cleared: has_unlock(chaos_mode)=%s granted_ids=%s (expect true, contains chaos_mode)",
            tf(m.has_unlock("chaos_mode")), verify::list_text(granted).c_str()));
  }
  // The steps run after script() has returned, so a local handle would be gone by then; the shared
  // pointer keeps one handle alive for both lambdas.
  auto hub_handle = std::make_shared<eng::Handle<InfiniteRunHub>>();
  then([this, hub_handle] {
    AudioDirector::install(get_tree());  // the hub's cards click as in the main scene
    *hub_handle = add_child(std::make_unique<InfiniteRunHub>());
  });
  then([this, hub_handle] {
    InfiniteRunHub* hub = hub_handle->get();
    eng::Button* card = hub ? hub->chaos_card() : nullptr;
    // Reads the card again at each call, so the same lambda reports it before and after the
    // unlock. Without a hub or card it gives n/a.
    auto state = [&] {
      return card ? fmt("chaos_card.disabled=%s tooltip='%s'", tf(card->is_disabled()), card->tooltip_text.c_str())
                  : std::string("chaos_card.disabled=n/a tooltip='n/a'");
    };
    // The expected text holds only for a save in which chaos mode is not yet unlocked.
    say(fmt("real save (no T9 clear): %s (expect true / Clear Ascension Tier 9 to unlock.)", state().c_str()));
    MetaProgressRef meta = SaveSystem::ensure_meta();
    // Adds the unlock by its id, without going through a tier 9 clear. It is saved before
    // refresh_lock, so the hub finds it whether it looks at the record in memory or on disk.
    meta->unlocks.push_back("chaos_mode");
    SaveSystem::save_meta(meta);
    if (hub) hub->refresh_lock();
    say(fmt("real save (chaos_mode granted): %s (expect false / empty)", state().c_str()));
    if (hub) hub->queue_free();
    say("=== DONE ===");
    quit_with(0);
  });
}

// ---- ChaosRecordsOverflowDiagSim ----

ChaosRecordsOverflowDiagSim::ChaosRecordsOverflowDiagSim() : eng::Control("ChaosRecordsOverflowDiagSim") {}

// Builds the records page at phone scale with a well-filled record, then queues the measuring for
// later frames. Help is answered before anything is built.
void ChaosRecordsOverflowDiagSim::_ready() {
  if (verify::help_requested("ChaosRecordsOverflowDiagSim",
                             "Reports whether the records screen's columns fit the window at UI scale 1.4 "
                             "with an eight-unit chaos squad.")) {
    verify::quit(this, 0);
    return;
  }
  auto say = [](const std::string& s) { eng::print_line("%s %s", TAG, s.c_str()); };
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // Added ahead of the page, so that the phone scale is already set when the page's controls are
  // made.
  add_new<UIStyleHolder>(PHONE_SCALE);
  AudioDirector::install(get_tree());  // the page's buttons click as in the main scene
  auto* margin = add_new<eng::MarginContainer>("Margin");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  RecordsScreen* screen = margin->add_child(std::make_unique<RecordsScreen>());

  auto meta = std::make_shared<MetaProgress>();
  const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
  meta->campaign_clears = 3;
  meta->best_campaign_seconds = 900.0;
  meta->run_count = 10;
  meta->squad_run_count = 4;
  meta->best_squad_run_wave = 16;
  // The guard keeps the modulo below from dividing by zero. Five consecutive indices from 5 on are
  // wrapped to the catalog: 7 ids give 5, 6, 0, 1, 2. With 3 ids the size limit stops the loop
  // after 2, 0, 1, so no unit appears twice.
  if (!ids.empty())
    for (size_t i = 5; i < 10 && meta->best_squad_run_squad.size() < std::min<size_t>(5, ids.size()); ++i)
      meta->best_squad_run_squad.emplace_back(ids[i % ids.size()]);
  meta->total_essence_earned = 5000;
  meta->essence = 300;
  meta->chaos_run_count = 3;
  meta->best_chaos_seconds = 754.0;
  meta->best_chaos_enemies_defeated = 210;
  // Takes the first eight ids, or fewer when the catalog is shorter; a long squad row is what puts
  // the page's width to the test.
  for (size_t i = 0; i < ids.size() && i < 8; ++i) meta->best_chaos_squad.push_back(ids[i]);

  say(fmt("UIStyle.UI_SCALE=%.2f is_mobile=%s", UIStyle::ui_scale(), tf(UIStyle::is_mobile())));
  eng::BoxContainer* stats = screen->stats_row();
  say(fmt("StatsRow found=%s vertical=%s", tf(stats != nullptr), stats ? tf(stats->is_vertical()) : "n/a"));
  screen->refresh_from_meta(*meta);
  // Four empty steps at one per _process call put the measuring on the fifth call, leaving the
  // layout time to settle after the refresh.
  for (int i = 0; i < 4; ++i) _steps.push_back([] {});
  _steps.push_back([this, screen, say] {
    const double vw = get_tree()->get_viewport().get_visible_rect().size.x;
    say(fmt("viewport width=%.1f", vw));
    eng::Control* cards = screen->cards();
    // A card the page does not have is skipped without a line.
    auto size_line = [&](const char* name, eng::Control* c) {
      if (c)
        say(fmt("%s.size=%s min=%s", name, vec_text(c->get_size()).c_str(),
                vec_text(c->get_combined_minimum_size()).c_str()));
    };
    say(fmt("Cards.size=%s (expect x <= viewport width)", cards ? vec_text(cards->get_size()).c_str() : "n/a"));
    size_line("CampaignCard", screen->campaign_card());
    size_line("IRCard", screen->ir_card());
    if (eng::Control* row = screen->chaos_squad_row())
      say(fmt("ChaosSquadRow.size=%s min=%s child_count=%d", vec_text(row->get_size()).c_str(),
              vec_text(row->get_combined_minimum_size()).c_str(), row->get_child_count()));
    // The right edge in the parent's coordinates: cards 900 wide at x 16 end at 916, which
    // overflows a viewport 890 wide. The comparison is left to the reader of the log; the exit
    // code stays 0.
    const double right = cards ? cards->get_size().x + cards->get_position().x : 0.0;
    say(fmt("Cards.size.x + Cards.position.x = %.1f (overflow if > viewport width %.1f)", right, vw));
    say("=== DONE ===");
    verify::quit(this, 0);
  });
}

// Runs at most one queued step per frame and does nothing once the queue is empty.
void ChaosRecordsOverflowDiagSim::_process(double) {
  if (_steps.empty()) return;
  // The step is moved out and its slot removed before it runs, so the queue is already in order if
  // the step itself changes it.
  auto step = std::move(_steps.front());
  _steps.pop_front();
  step();
}
