/*
 * Adds the real chaos director as a child and steers it once a frame. _ready keeps the meta file
 * aside, builds the scene and adds a LateStep, whose calls drive everything from _late_process.
 * The first call sets up the fight; later ones advance the video clock, pin run values, handle
 * choice pauses, boost the squad and refresh the caption. _finish ends the clip, puts the meta
 * file back and quits. _handle_choice and _silent_boost use the director without a null check, so
 * they rely on _late_process having tested it in the same frame.
 */
#include "devscenes/chaos_short_director.h"

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/chip_library.h"
#include "data/save_guards.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/text.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"
#include "ui/nudge_manager.h"
#include "chaos/chaos_director_test_access.h"

namespace {

// Added after the chaos scene, so it runs after the chaos director in every frame and the values
// the clip pins win over that frame's own changes.
class LateStep : public eng::Node {
 public:
  explicit LateStep(ChaosShortDirector* owner) : eng::Node("LateStep"), _owner(owner) {}
  void _process(double) override {
    if (ChaosShortDirector* o = _owner.get()) o->_late_process();
  }

 private:
  eng::Handle<ChaosShortDirector> _owner;
};

// rfind with start position 0 can match only at the very front, so "Recruit:" inside a longer
// title does not count.
bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace

// _setup_fight also cycles through this list for the extra units, so its order decides who is
// doubled first.
const std::vector<ChaosShortDirector::SquadEntry> ChaosShortDirector::STARTING_SQUAD = {
    {"prehistoric_barbarian", {Behavior::ON_HIT_BURST, Behavior::IRON_SKIN}},
    {"medieval_knight", {Behavior::EMERGENCY_SHIELD, Behavior::HOLD_GROUND}},
    {"undead_wizard", {Behavior::SKIRMISHER, Behavior::ON_HIT_CHAIN}},
    {"modern_marksman", {Behavior::KEEP_DISTANCE, Behavior::EXECUTE}},
    {"prehistoric_shaman", {Behavior::KEEP_DISTANCE, Behavior::PERIODIC_AURA_PULSE}},
};
// Order is preference: _first_matching tries these from left to right, and all of them before any
// power prefix.
const std::vector<std::string> ChaosShortDirector::GROWTH_PREFIXES = {"Reinforce:", "Recruit:"};
const std::vector<std::string> ChaosShortDirector::POWER_PREFIXES = {"Upgrade:", "Vitality", "Battle Fury",
                                                                     "Field Medic", "Adrenaline"};

ChaosShortDirector::ChaosShortDirector() : eng::Node2D("ChaosShortDirector"), _guard(TAG, "chaos_short_meta_backup.json") {}

// A behaviour for which the library gives no chip is skipped, so the result can be shorter than
// the input.
std::vector<ChipRef> ChaosShortDirector::_resolve_chips(const std::vector<Behavior>& behaviors) {
  std::vector<ChipRef> out;
  for (Behavior b : behaviors)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) out.push_back(c);
  return out;
}

Loadout ChaosShortDirector::_resolve_loadout() {
  Loadout l;
  for (const SquadEntry& e : STARTING_SQUAD) l.emplace_back(e.def, _resolve_chips(e.chips));
  return l;
}

// The end panel wins over the pick count. Otherwise 0 picks give the title, 1 to 3 the middle
// text, and 4 (SHOWCASE_PICKS) or more the last one.
std::string ChaosShortDirector::_caption_for_phase(int showcased, bool end_visible) {
  if (end_visible) return "";
  if (showcased <= 0) return "CHAOS MODE\nOne endless fight.";
  if (showcased < SHOWCASE_PICKS) return "Every few seconds:\npick one of three.";
  return "Squad grows.\nHorde never stops.";
}

// The prefix loops are outside the card loop, so preference beats position: for "Vitality Surge",
// "Recruit: Knight" the result is 1. Among cards with the same prefix the leftmost wins.
int ChaosShortDirector::_first_matching(const std::vector<std::string>& titles) {
  if (titles.empty()) return -1;
  for (const auto* list : {&GROWTH_PREFIXES, &POWER_PREFIXES})
    for (const std::string& p : *list)
      for (size_t i = 0; i < titles.size(); ++i)
        if (starts_with(titles[i], p)) return static_cast<int>(i);
  return 0;
}

void ChaosShortDirector::_pick_card() {
  ChaosDirector* c = _chaos.get();
  if (!c) return;
  std::vector<std::string> titles;
  // Titles are collected in card order, so the index found below is also the index pick_choice
  // expects.
  for (const ChaosOffer& card : ChaosAccess::screens(*c).choice_box.cards) titles.push_back(_card_title(card));
  const int i = _first_matching(titles);
  // Through the director's own pick, as a click on the card would arrive.
  if (i >= 0) c->pick_choice(i);
}

void ChaosShortDirector::_ready() {
  for (const std::string& a : eng::os::user_args()) {
    if (a != "--help") continue;
    eng::print_line("%s Stages a short clip of chaos mode: 38 s of video (or 3 s after a wipe), counted at "
                    "30 frames a second.\nUsage: riftsquad --headless --fixed-fps=30 --scene=ChaosShortDirector "
                    "[--capture-frames=DIR | --capture-video=clip.mp4]\nTakes no options.",
                    TAG);
    // Leaves before the LateStep is added, so _late_process does not run and no save file is
    // touched.
    get_tree()->quit(0);
    return;
  }
  // The copy has to be made before the chaos scene exists, because a run that scene writes would
  // otherwise end up in the copy.
  if (!_guard.backup()) {
    _finished = true;
    get_tree()->quit(SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  // The welcome pages would cover the clip; they count as read for this process only, so the
  // player's settings.cfg is never written.
  NudgeManager::instance().mark_seen_unsaved(ChaosDirector::CHAOS_WELCOME_NUDGE_KEY);
  // The chaos director starts itself: random theme, menu music, set-up shown.
  _chaos = add_child(ChaosDirector::instantiate());
  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 10;
  _caption = ui->add_new<eng::Label2D>("Caption");
  _caption->font = eng::Font::get_default_bold();
  _caption->font_size = 64;
  _caption->outline_size = 12;
  _caption->outline_color = {0.0f, 0.0f, 0.0f, 0.85f};
  _caption->horizontal_alignment = eng::HorizontalAlignment::CENTER;
  _caption->autowrap = true;
  // Starting at x 160 with a width of 1600, the centred text has its middle at x 960.
  _caption->position = {160.0, 70.0};
  _caption->size = {1600.0, 0.0};
  _caption->text = _caption_for_phase(0, false);
  add_child(std::make_unique<LateStep>(this));
}

void ChaosShortDirector::_setup_fight() {
  ChaosDirector* c = _chaos.get();
  if (!c) return;
  // The picture is the arena, the choice and end panels and the caption: no battle HUD.
  if (CombatHUD* hud = ChaosAccess::combat_hud(*c).get()) hud->hide();
  if (ChaosSetupScreen* setup = ChaosAccess::setup_ui(*c).get()) {
    setup->hide();
    // The unit loop below reads the arena straight after this, so it relies on the squad being
    // fielded by the time emit returns.
    setup->start_requested.emit(_resolve_loadout());
  }
  ChaosAccess::run(*c).elapsed = PIN_ELAPSED;
  ChaosAccess::run(*c).hp_mult = PRE_BUFF_HP;
  ChaosAccess::run(*c).dmg_mult = PRE_BUFF_DMG;
  for (const eng::Handle<Unit>& h : c->arena()->player_units)
    if (Unit* u = h.get()) {
      // These units are already on the field, so they are scaled by hand: 100 max hp becomes 160,
      // and hp is then filled to the new maximum. The loop runs before the extra spawns and does
      // not touch them.
      u->max_hp *= PRE_BUFF_HP;
      u->hp = u->max_hp;
      u->attack_damage *= PRE_BUFF_DMG;
    }
  for (int i = 0; i < PRE_STACK_EXTRA; ++i) {
    // The modulo lets PRE_STACK_EXTRA exceed the squad size. With 5 extras and 5 entries each
    // entry is spawned once more.
    const SquadEntry& e = STARTING_SQUAD[static_cast<size_t>(i) % STARTING_SQUAD.size()];
    ChaosAccess::spawn_player_with_chips(*c, e.def, _resolve_chips(e.chips));
  }
  ChaosAccess::set_speed_step(*c, COMBAT_SPEED_IDX);
  get_tree()->time_scale = COMBAT_TIME_SCALE;
  if (ChaosAccess::camera_rig(*c)) {
    ChaosAccess::camera_rig(*c)->set_static(false, Arena::ARENA_CENTER);
    ChaosAccess::camera_rig(*c)->set_zoom({CAMERA_ZOOM, CAMERA_ZOOM});
  }
  c->camera()->zoom = {CAMERA_ZOOM, CAMERA_ZOOM};
  // The first pause comes after 18 s of fight instead of 12.
  ChaosAccess::run(*c).choice_timer = -6.0;
  // Set last, and not reached without a director: until then _late_process keeps the video clock
  // at 0.
  _started = true;
}

void ChaosShortDirector::_handle_choice() {
  ChaosDirector* c = _chaos.get();
  if (_showcased >= SHOWCASE_PICKS) {
    // Once the showcase is over the timer is pushed far back every frame, so no further pause
    // comes due. A panel that is open all the same is answered at once, without a hold.
    ChaosAccess::run(*c).choice_timer = -1000000000.0;
    if (ChaosAccess::screens(*c).choice_panel.visible) _pick_card();
    _choice_active = false;
    return;
  }
  if (!ChaosAccess::screens(*c).choice_panel.visible) {
    _choice_active = false;
    return;
  }
  // The first frame that sees the panel only notes the time; the hold is measured from there.
  if (!_choice_active) {
    _choice_active = true;
    _choice_shown_at = _video_t;
    return;
  }
  // 1.3 s is 39 frames of 1/30 s. The small tolerance keeps rounding in the summed clock from
  // costing an extra frame.
  if (_video_t - _choice_shown_at >= CHOICE_HOLD_SECONDS - 1e-9) {
    _pick_card();
    ++_showcased;
    _choice_active = false;
  }
}

void ChaosShortDirector::_silent_boost() {
  ChaosDirector* c = _chaos.get();
  // Boosts wait while the director is not running. One that falls due in a pause comes on the
  // first running frame, and the next 2.2 s (66 frames) count from that moment.
  if (!c->is_running() || _video_t - _last_boost_vt < BOOST_INTERVAL_VT - 1e-9) return;
  _last_boost_vt = _video_t;
  ChaosAccess::do_heal(*c);
  // Each boost heals, then the count picks the extra: damage, health, reinforcement, and round
  // again.
  switch (_boosts % 3) {
    case 0:
      ChaosAccess::do_boost_dmg(*c);
      break;
    case 1:
      ChaosAccess::do_boost_hp(*c);
      break;
    default:
      // The cap is tested before the call, so 19 alive still asks for two more, while 20 gets
      // damage instead.
      if (ChaosAccess::alive_players(*c) < REINFORCE_SQUAD_CAP)
        ChaosAccess::do_reinforce(*c, ChaosAccess::pick_fielded_id(*c), 2);
      else
        ChaosAccess::do_boost_dmg(*c);
      break;
  }
  ++_boosts;
}

void ChaosShortDirector::_late_process() {
  if (_finished) return;
  ChaosDirector* c = _chaos.get();
  if (!c) {
    _finish();
    return;
  }
  if (!_started) {
    // The chaos scene started itself when it was added; the fight is set up a frame later.
    if (++_frames_waited >= 1) _setup_fight();
    return;
  }
  // Counts frames rather than the frame's delta, so the 4x time scale does not shorten the clip.
  _video_t += 1.0 / FIXED_FPS;
  // Outside running play the time scale and run clock are left as they stand, so a choice pause is
  // not overridden.
  if (c->is_running()) {
    get_tree()->time_scale = COMBAT_TIME_SCALE;
    ChaosAccess::run(*c).elapsed = PIN_ELAPSED;
  }
  _handle_choice();
  _silent_boost();
  c->camera()->zoom = {CAMERA_ZOOM, CAMERA_ZOOM};
  _caption->text = _caption_for_phase(_showcased, ChaosAccess::screens(*c).end_panel.visible);
  if (ChaosAccess::screens(*c).end_panel.visible) {
    // A negative start means the end panel has not been seen yet; it is stamped only once.
    if (_outro_start < 0.0) _outro_start = _video_t;
    // The outro replaces the 38 s limit: a wipe at 37 s ends the clip at 40 s.
    if (_video_t - _outro_start >= END_OUTRO_SECONDS - 1e-9) _finish();
  } else if (_video_t >= RUN_SECONDS - 1e-9) {
    _finish();
  }
}

void ChaosShortDirector::_finish() {
  // Set first, so that any later _late_process call returns at once and the file is restored only
  // once.
  _finished = true;
  get_tree()->time_scale = 1.0;
  ChaosDirector* c = _chaos.get();
  eng::print_line("%s done -- video=%.1fs showcased=%d boosts=%d squad_alive=%d killed=%d bosses=%d", TAG, _video_t,
                  _showcased, _boosts, c ? ChaosAccess::alive_players(*c) : 0, c ? ChaosAccess::run(*c).enemies_killed : 0,
                  c ? ChaosAccess::run(*c).bosses_killed : 0);
  _guard.restore();
  get_tree()->quit(0);
}
