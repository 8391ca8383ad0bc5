/*
 * Plays a fixed list of timed beats that drive the set-up screen, the shop and the arena like a
 * scripted film. _ready enters a work folder, builds the nodes and loads the beats; _process adds
 * unscaled frame time to a clock and passes each due beat to _run_beat, which maps its action name
 * to a method. The actions share the node handles stored by _build and the squad kept in
 * _spawned_players. The work folder must be entered before progress is saved or hints are marked
 * seen, and it is left at the end, on leaving the tree and in the destructor.
 */
#include "devscenes/trailer_director.h"


#include <cmath>
#include <filesystem>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "arena/trailer_title_image.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/arena_themes.h"
#include "data/chip_library.h"
#include "data/enemy_chip_kits.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "devscenes/scene_registry.h"
#include "devscenes/sim_common.h"
#include "devsupport/game_manager_test_access.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/capture.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/tween.h"
#include "run/camera_rig.h"
#include "run/enemy_spawner.h"
#include "run/game_manager.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"

namespace stdfs = std::filesystem;
using B = Behavior;

// The index is the squad slot, and PLAYER_CHIP_BEHAVIORS follows the same order. build_timeline
// fills five slots with fixed loops, so another squad size needs changes there and in the spacing
// of _spawn_squad too.
const std::vector<std::string> TrailerDirector::PLAYER_SQUAD = {
    "prehistoric_barbarian", "prehistoric_shaman", "medieval_knight", "medieval_mage", "undead_archer"};
// One inner list per squad index. The timeline fills chip slots 0 and 1, while _spawn_squad gives
// a unit its whole list, so a third entry would fight in the arena without having been shown in
// the set-up.
const std::vector<std::vector<Behavior>> TrailerDirector::PLAYER_CHIP_BEHAVIORS = {
    {B::ON_HIT_BURST, B::IRON_SKIN},
    {B::KEEP_DISTANCE, B::PERIODIC_AURA_PULSE},
    {B::ON_HIT_BURST, B::EMERGENCY_SHIELD},
    {B::SPLASH, B::ON_KILL_HEAL},
    {B::KEEP_DISTANCE, B::ON_HIT_CHAIN}};
// One unit per entry, so repeated ids are repeated units, and the order sets their places from top
// to bottom. The keys are the act names that build_timeline passes to _spawn_enemies.
const std::vector<std::pair<std::string, std::vector<std::string>>> TrailerDirector::ACT_ENEMIES = {
    {"skirmish",
     {"prehistoric_nomad", "prehistoric_nomad", "prehistoric_bowman", "prehistoric_nomad", "prehistoric_bowman"}},
    {"medieval",
     {"medieval_paladin", "medieval_paladin", "medieval_ghost_archer", "medieval_paladin", "medieval_dark_wizard",
      "medieval_paladin", "medieval_ghost_archer", "medieval_paladin"}},
    {"boss",
     {"prehistoric_golem", "prehistoric_ogre", "prehistoric_nomad", "prehistoric_nomad", "prehistoric_bowman",
      "prehistoric_bowman"}}};
// _ready marks these keys as seen before the screens are built. A new hint that could open during
// the trailer needs its key added here.
const std::vector<std::string> TrailerDirector::SEEN_HINTS = {
    "shop_first_tour", "setup_pick_unit", "tut_w1_squad", "tut_w2_squad", "tut_w3_squad", "tut_w4_squad",
    "tut_w5_squad",    "tut_w1_chips",    "tut_w2_chips", "tut_w3_chips", "tut_w4_chips"};
const std::vector<Behavior> TrailerDirector::SHOP_OFFER = {B::ON_HIT_CHAIN, B::SPLASH, B::EMERGENCY_SHIELD};

namespace {

// Accepts only text that is a number from start to end: "12.5" passes, "12s" fails on the leftover
// "s". Empty text is refused first, since strtod would consume nothing and still stop at the
// terminator. "inf" and "nan" do parse and are turned down by isfinite. `out` may have been
// written even when the result is false.
bool read_number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A missing argument, or one of another type, reads as 0. _run_beat relies on this when it reads
// numbers from beats that carry text or nothing at all.
double num(const TrailerDirector::Beat& b, size_t i) {
  return i < b.args.size() && std::holds_alternative<double>(b.args[i]) ? std::get<double>(b.args[i]) : 0.0;
}
std::string text(const TrailerDirector::Beat& b, size_t i) {
  return i < b.args.size() && std::holds_alternative<std::string>(b.args[i]) ? std::get<std::string>(b.args[i])
                                                                              : std::string();
}
eng::Color color(const TrailerDirector::Beat& b, size_t i) {
  return i < b.args.size() && std::holds_alternative<eng::Color>(b.args[i]) ? std::get<eng::Color>(b.args[i])
                                                                             : TrailerDirector::CARD_COLOR;
}

// A unit waiting for deletion counts as dead even if it has health left, and so does a null
// pointer from a handle whose unit is gone.
bool alive(const Unit* u) { return u && !u->is_queued_for_deletion() && u->hp > 0.0; }

}  // namespace

// ---------------------------------------------------------------- options and timeline

std::optional<TrailerDirector::Options> TrailerDirector::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--stop-at=")) {
      double s = 0;
      // Both ends are allowed: 0 stops as soon as the clock starts, LENGTH plays everything. "abc"
      // and "-1" end in the same error, which _ready prints before it quits with 1.
      if (!read_number(*v, s) || s < 0.0 || s > LENGTH) {
        error = eng::strprintf("--stop-at wants trailer seconds from 0 to %.0f, got '%s'", LENGTH, v->c_str());
        return std::nullopt;
      }
      o.stop_at = s;
    } else if (a != "--help") {
      // An unknown option is reported and does not stop the trailer. --help is passed over in
      // silence because the constructor looks for it itself.
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  return o;
}

// Beats must be added in rising time, because _process looks only at the next one: a beat listed
// too late would wait behind its later neighbours. Beats of equal time run in the order they are
// added here.
std::vector<TrailerDirector::Beat> TrailerDirector::build_timeline() {
  std::vector<Beat> t;
  // The action is plain text matched in _run_beat. A misspelt name still compiles and shows up
  // only as a warning when its time comes.
  auto at = [&t](double time, const char* action, std::vector<Arg> args = {}) {
    t.push_back({time, action, std::move(args)});
  };
  // The values are the opacity of the black cover: 0 uncovers the picture, 1 hides it.
  auto fade_in = [&at](double time, double sec) { at(time, "_fade_rect_to", {0.0, sec}); };
  auto fade_out = [&at](double time, double sec) { at(time, "_fade_rect_to", {1.0, sec}); };
  // Numbers travel as double in a beat, so the font size is converted here and rounded back to an
  // integer in _run_beat.
  auto card = [&at](double time, const char* words, int size) {
    at(time, "_show_overlay", {std::string(words), static_cast<double>(size), CARD_COLOR});
  };
  auto hide_card = [&at](double time, double sec) { at(time, "_hide_overlay", {sec}); };

  at(0.0, "_show_title_bg");
  fade_in(0.0, 0.8);
  // Starts half a second before the title picture is taken away: 3.0 + 0.5 = 3.5, so the cover has
  // just closed when the picture goes.
  fade_out(3.0, 0.5);
  at(3.5, "_hide_title_bg");
  card(3.5, "Recruit your warband", 58);
  // The card fades from 5.0 to 5.4 while the set-up screen is already put up behind the closed
  // cover. The cover opens at 5.4, once the words are gone.
  hide_card(5.0, 0.4);
  at(5.0, "_show_setup");
  fade_in(5.4, 0.6);
  // Gives 5.8, 6.3, 6.8, 7.3 and 7.8 s, one unit every half second, all before the fade at 8.8.
  for (int i = 0; i < 5; ++i) at((58 + 5 * i) / 10.0, "_setup_fill_slot", {static_cast<double>(i)});
  fade_out(8.8, 0.5);
  at(9.3, "_setup_goto_chips");
  card(9.5, "Equip skills that shape the battle", 58);
  hide_card(11.0, 0.4);
  fade_in(11.0, 0.6);
  // Tenths of a second, so the beats land on exact frame times.
  for (int c = 0; c < 5; ++c) {
    // Card c starts at 11.6 + 0.9 * c seconds, with its two chips 0.3 and 0.6 s later. For the
    // last card, c = 4, that is 15.2, 15.5 and 15.8, which leaves half a second before the fade at
    // 16.3.
    const int base = 116 + 9 * c;
    at(base / 10.0, "_setup_select_card", {static_cast<double>(c)});
    at((base + 3) / 10.0, "_setup_fill_chip", {static_cast<double>(c), 0.0});
    at((base + 6) / 10.0, "_setup_fill_chip", {static_cast<double>(c), 1.0});
  }
  fade_out(16.3, 0.5);
  at(16.8, "_hide_setup");
  card(16.8, "Unleash them into the arena", 54);
  hide_card(18.3, 0.4);
  at(18.3, "_spawn_squad");
  // The number is the wave whose strength the enemies get; the later acts pass 4 and 8.
  at(18.3, "_spawn_enemies", {std::string("skirmish"), 1.0});
  fade_in(18.8, 0.6);
  fade_out(22.0, 0.5);
  at(22.0, "_clear_enemies");
  at(22.0, "_heal_squad");
  card(22.5, "Adapt your strategy between waves", 54);
  hide_card(24.0, 0.4);
  at(24.0, "_show_shop");
  fade_in(24.0, 0.6);
  fade_out(26.5, 0.5);
  at(27.0, "_hide_shop");
  card(27.0, ERA_CARD, 54);
  hide_card(28.8, 0.4);
  // The cover has been closed since 27.0 and opens at 29.3, so the new theme, the healing and the
  // arrival of the enemies all happen unseen.
  at(28.8, "_swap_theme", {std::string("medieval")});
  at(28.8, "_heal_squad");
  at(28.8, "_spawn_enemies", {std::string("medieval"), 4.0});
  fade_in(29.3, 0.6);
  fade_out(34.0, 0.5);
  at(34.0, "_clear_enemies");
  card(34.5, "Survive era bosses", 58);
  hide_card(36.0, 0.4);
  at(36.0, "_swap_theme", {std::string("prehistoric")});
  at(36.0, "_heal_squad");
  at(36.0, "_spawn_enemies", {std::string("boss"), 8.0});
  fade_in(36.5, 0.6);
  // The cover is closed from 47.0 on and is not opened again, so the closing card stands on black.
  fade_out(46.0, 1.0);
  at(46.0, "_mute_sfx");
  card(48.0, "THE ONDRITH", 80);
  // Added to the card already on show, so the single hide at 59.0 fades both texts and is done at
  // 60.5.
  at(52.0, "_show_sub_overlay", {std::string("Wishlist now on Steam")});
  hide_card(59.0, 1.5);
  at(LENGTH, "_end_trailer");
  return t;
}

std::vector<std::string> TrailerDirector::act_enemies(const std::string& act) {
  // An unknown act falls through to an empty list, for which _spawn_enemies adds no unit.
  for (const auto& [key, ids] : ACT_ENEMIES)
    if (key == act) return ids;
  return {};
}

// ---------------------------------------------------------------- scene

TrailerDirector::TrailerDirector() : eng::Node2D("TrailerDirector") {
  // Help and option errors are only noted here; _ready acts on them, as quitting needs the scene
  // tree.
  for (const std::string& a : eng::os::user_args()) _help = _help || a == "--help";
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

TrailerDirector::~TrailerDirector() {
  // The children are destroyed while the work folder is still in use, so anything they write on
  // their way out does not reach the player's folder.
  for (eng::Node* child : get_children()) remove_child(child).reset();
  _leave_work_dir();
}

// These give null before _build has run and again once the node is gone, so callers have to test
// them.
SetupUI* TrailerDirector::setup_ui() const { return _setup_ui.get(); }
ChipShopPanel* TrailerDirector::chip_shop() const { return _chip_shop.get(); }
Arena* TrailerDirector::arena() const { return _arena.get(); }
eng::Label* TrailerDirector::overlay() const { return _overlay.get(); }

bool TrailerDirector::_enter_work_dir() {
  // The player's volumes come along; the hints marked seen stay in the copy.
  if (!_folder.enter("TrailerDirector", "riftsquad-trailer", {NudgeManager::SETTINGS_FILE})) return !_folder.refused();
  // Every unit and skill open, so the set-up's lists show the whole game.
  auto meta = std::make_shared<MetaProgress>();
  // An empty unlock_id marks a unit that has nothing to unlock, so it is skipped.
  for (const UnitDefRef& d : UnitCatalog::all())
    if (d && !d->unlock_id.empty()) meta->grant_unlock(d->unlock_id);
  for (const ChipRef& c : ChipLibrary::all())
    if (c && !c->unlock_id.empty()) meta->grant_unlock(c->unlock_id);
  // Must come after the folder was entered, so that this progress lands in the copy, and before
  // _build creates the set-up screen. When enter() gives false this is not reached: a refusal
  // makes _ready quit, and otherwise the trailer goes on without writing progress.
  SaveSystem::save_meta(meta);
  return true;
}

// Reached from _end_trailer, _exit_tree and the destructor, so up to three times in one run;
// leave() has to put up with repeated calls.
void TrailerDirector::_leave_work_dir() { _folder.leave(); }

// Help and bad options quit before the pointer, the window or the user folder is touched, with
// exit codes 0 and 1. After that the order matters: the work folder first, then the seen hints,
// which would otherwise be marked in the player's settings, then the nodes.
void TrailerDirector::_ready() {
  if (_help) {
    eng::print_line(
        "%s Plays the %.0f s trailer on the real screens and arena, timed by frames (record it at 30 fps).\n"
        "Usage: riftsquad --fixed-fps=30 --scene=TrailerDirector [--capture-video=trailer.mp4 | "
        "--capture-frames=DIR] -- [--stop-at=SECONDS]\n"
        "  --stop-at=SECONDS  end the timeline early, at 0 to %.0f trailer seconds (for quick checks)\n"
        "It plays in a folder of its own and leaves the player's saves, settings and preferences as found.",
        TAG, LENGTH, LENGTH);
    get_tree()->quit(0);
    return;
  }
  if (!_options_ok) {
    eng::print_line("%s %s", TAG, _options_error.c_str());
    get_tree()->quit(1);
    return;
  }
  // 1. No pointer, the whole screen.
  eng::os::set_pointer_visible(false);
  eng::os::set_fullscreen(true);
  if (!_enter_work_dir()) {
    // Keeps _process from starting the clock in case another frame runs before the quit takes
    // effect.
    _ended = true;
    get_tree()->quit(SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  // 2. No hint or guided tour stops the trailer.
  for (const std::string& key : SEEN_HINTS) NudgeManager::instance().mark_seen(key);
  _build();
  _timeline = build_timeline();
  eng::print_line("%s %d beats over %.1f s%s", TAG, static_cast<int>(_timeline.size()), LENGTH,
                  _opt.stop_at < LENGTH ? eng::strprintf(", stopping at %.1f s", _opt.stop_at).c_str() : "");
}

// Each part is made before those that need it: arena and camera before the rig and the run
// controller, the controller before the shop, the UI layer before the screens on it. Each node is
// kept as a handle, which the beat actions test before use.
void TrailerDirector::_build() {
  ArenaBackdrops::install_scene_probe();
  AudioDirector::install(get_tree());
  auto* arena = add_new<Arena>();
  arena->set_name("Arena");
  arena->set_presenter(std::make_unique<ArenaPresentation>());
  _arena = arena;
  auto* camera = add_new<eng::Camera2D>("Camera");
  camera->make_current();
  _camera = camera;
  auto* gm = add_new<GameManager>();
  gm->set_name("GameManager");
  _gm = gm;
  auto* music = add_new<eng::AudioPlayer>("Music");
  music->bus = AudioDirector::BUS_MUSIC;
  music->volume_db = MUSIC_DB;
  // A missing or unloadable music file does not stop the trailer: the player stays without a
  // stream, and _process checks for one before it plays.
  if (eng::fs::asset_exists(MUSIC)) {
    if (eng::AudioStreamRef stream = eng::AudioStream::load(MUSIC)) {
      music->set_stream(stream);
      // The file leads with the start delay's silence, so the video's soundtrack, which runs
      // from the first frame, and the music heard in the program line up.
      eng::FrameCapture::set_soundtrack({stdfs::absolute(eng::fs::globalize(MUSIC)).string(), MUSIC_DB});
    }
  } else {
    eng::log_warning("TrailerDirector: no music at %s; the trailer plays silent", MUSIC);
  }
  _music = music;

  // 3. A camera rig of our own, static over the arena centre.
  _rig = std::make_unique<CameraRig>(camera, arena);
  _rig->set_zoom({CAMERA_ZOOM, CAMERA_ZOOM});
  _rig->set_static(true, CENTER);
  // This zoom lasts only until the theme is applied a few lines below, since _swap_theme puts the
  // theme's own zoom on the camera.
  camera->zoom = {CAMERA_ZOOM, CAMERA_ZOOM};
  // 4. The run controller serves the shop and stays in its set-up phase.
  gm->bind(arena, camera);
  GameManagerTestAccess::set_config(*gm, RunConfig::campaign());
  GameManagerTestAccess::set_current_wave(*gm, START_WAVE);
  gm->set_run_seed(RUN_SEED);
  // Adds the difference, so the purse ends at START_GOLD whatever it held before: with 30 in it
  // and a goal of 100, 70 are added.
  gm->add_gold(START_GOLD - gm->gold());
  // 5.
  _swap_theme("prehistoric");

  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 10;
  _ui = ui;
  // 6. The set-up screen over the whole layer, its hints off, an empty five-slot squad.
  std::unique_ptr<SetupUI> made = SetupUI::create();
  // Hints are suppressed and the screen hidden before it joins the tree, so neither a hint nor the
  // screen itself can appear on entry.
  made->_suppress_nudges = true;
  made->hide();
  SetupUI* setup = ui->add_child(std::move(made));
  setup->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  setup->reset_squad();
  setup->set_tutorial_constraints(SetupUI::SQUAD_SIZE, MAX_PLAYER_CHIPS);
  // Refreshed last, when the squad is empty and the limits are set, so the pickers reflect both.
  setup->refresh_available_pickers();
  _setup_ui = setup;
  // 7.
  ChipShopPanel* shop = ui->add_child(ChipShopPanel::create());
  shop->bind_manager(gm);
  shop->hide();
  _chip_shop = shop;
  // 8. The title picture covers the screen, cropped to keep its aspect.
  auto* title = ui->add_new<eng::TextureRect>("TitleImage");
  if (eng::fs::asset_exists(TITLE_IMAGE)) title->set_texture(eng::load_texture(TITLE_IMAGE));
  else eng::log_warning("TrailerDirector: no title picture at %s", TITLE_IMAGE);
  title->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  title->stretch_mode = eng::StretchMode::KEEP_ASPECT_COVERED;
  title->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  title->mouse_filter = eng::MouseFilter::IGNORE;
  title->hide();
  _title_bg = title;
  // 9. The card empty and clear, the cover opaque black.
  auto* fade = ui->add_new<eng::ColorRect>("FadeRect", eng::Color(0.0f, 0.0f, 0.0f, 1.0f));
  fade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  fade->mouse_filter = eng::MouseFilter::IGNORE;
  _fade_rect = fade;
  auto* label = ui->add_new<eng::Label>("OverlayLabel");
  label->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  label->set_vertical_alignment(eng::VerticalAlignment::CENTER);
  label->set_autowrap_mode(eng::AutowrapMode::WORD);
  label->mouse_filter = eng::MouseFilter::IGNORE;
  label->set_text("");
  // Cards fade through modulate.a, which starts at 0 here so that _show_overlay can bring it up to
  // 1.
  label->modulate.a = 0.0f;
  _overlay = label;
  // 10. Title picture at the back, then the cover, the card in front.
  ui->move_child(title, 0);
  // Moving a child to the last index puts it in front of the others. The label is moved after the
  // cover, so the words can be read while the cover is black.
  ui->move_child(fade, ui->get_child_count() - 1);
  ui->move_child(label, ui->get_child_count() - 1);
}

void TrailerDirector::_process(double) {
  // Frames can still arrive after a quit was asked for, and in the help and error cases _build
  // never ran.
  if (_ended || !_options_ok || _help) return;
  // Frame time, whatever the game's time scale does (the fights below run on game time).
  double delta = get_tree()->get_frame_wall_delta();
  if (!_running) {
    // 12. A moment of black, then the music and the clock start together.
    _wait += delta;
    // The small allowance absorbs rounding in the sum of frame times, which could otherwise fall a
    // hair short of the delay and cost one more frame.
    if (_wait + 1e-9 < START_DELAY) return;
    _running = true;
    // Starts the file at START_DELAY, past its leading silence, because the wait above has already
    // taken that time.
    if (eng::AudioPlayer* m = _music.get(); m && m->get_stream()) m->play(START_DELAY);
    // The clock starts at exactly 0, so the beats at 0.0 run in the same frame in which the music
    // starts.
    delta = 0.0;
  }
  _clock += delta;
  // A loop, because several beats can share a time and a long frame can pass more than one. The
  // allowance keeps a beat on its frame: 5.8 s is frame 174 at 30 fps, even if the summed clock is
  // a trifle below it. _ended is tested each time, since a beat can end the trailer.
  while (!_ended && _beat_idx < _timeline.size() && _clock + 1e-6 >= _timeline[_beat_idx].time) {
    // The index moves on before the beat runs, so no beat runs twice and the count printed by
    // _end_trailer includes the one that called it.
    const Beat b = _timeline[_beat_idx++];
    _run_beat(b);
  }
  // Comes after the beats, so those due exactly at the stop time are still played.
  if (!_ended && _clock + 1e-6 >= _opt.stop_at) _end_trailer();
}

void TrailerDirector::_run_beat(const Beat& b) {
  const std::string& a = b.action;
  // The first two arguments are read as integers up front for the actions that want them. Where
  // the first is text, as in _spawn_enemies, i0 is simply 0 and unused, and i1 holds the wave.
  const int i0 = static_cast<int>(std::lround(num(b, 0)));
  const int i1 = static_cast<int>(std::lround(num(b, 1)));
  if (a == "_show_title_bg") _show_title_bg();
  else if (a == "_hide_title_bg") _hide_title_bg();
  else if (a == "_fade_rect_to") _fade_rect_to(num(b, 0), num(b, 1));
  else if (a == "_show_overlay") _show_overlay(text(b, 0), i1, color(b, 2));
  else if (a == "_hide_overlay") _hide_overlay(num(b, 0));
  else if (a == "_show_sub_overlay") _show_sub_overlay(text(b, 0));
  else if (a == "_show_setup") _show_setup();
  else if (a == "_hide_setup") _hide_setup();
  else if (a == "_setup_fill_slot") _setup_fill_slot(i0);
  else if (a == "_setup_goto_chips") _setup_goto_chips();
  else if (a == "_setup_select_card") _setup_select_card(i0);
  else if (a == "_setup_fill_chip") _setup_fill_chip(i0, i1);
  else if (a == "_spawn_squad") _spawn_squad();
  else if (a == "_spawn_enemies") _spawn_enemies(text(b, 0), i1);
  else if (a == "_clear_enemies") _clear_enemies();
  else if (a == "_heal_squad") _heal_squad();
  else if (a == "_show_shop") _show_shop();
  else if (a == "_hide_shop") _hide_shop();
  else if (a == "_swap_theme") _swap_theme(text(b, 0));
  else if (a == "_mute_sfx") _mute_sfx();
  else if (a == "_end_trailer") _end_trailer();
  else eng::log_warning("TrailerDirector: unknown beat '%s' at %.1f s", a.c_str(), b.time);
}

// ---------------------------------------------------------------- beat actions

void TrailerDirector::_show_title_bg() {
  if (eng::TextureRect* t = _title_bg.get()) t->show();
}

void TrailerDirector::_hide_title_bg() {
  if (eng::TextureRect* t = _title_bg.get()) t->hide();
}

void TrailerDirector::_fade_rect_to(double opacity, double seconds) {
  eng::ColorRect* r = _fade_rect.get();
  if (!r) return;
  if (_fade_tween) _fade_tween->kill();  // a newer fade wins over one still running
  _fade_tween = eng::create_tween(r);
  // The timeline runs on unscaled frame time, so the fades must as well; otherwise slow motion in
  // a fight would shift them against the beats.
  _fade_tween->set_ignore_time_scale(true);
  _fade_tween->tween_property(r, &r->color.a, static_cast<float>(opacity), seconds);
}

// Takes the text, size and colour over at once and fades only the opacity. A running card fade is
// stopped first, because two tweens on modulate.a would work against each other.
void TrailerDirector::_show_overlay(const std::string& words, int font_size, eng::Color c) {
  eng::Label* l = _overlay.get();
  if (!l) return;
  l->set_text(words);
  UIStyle::apply_header_font(l, font_size);
  l->add_theme_color_override("font_color", c);
  l->add_theme_color_override("font_outline_color", eng::Color(0.0f, 0.0f, 0.0f, CARD_OUTLINE_ALPHA));
  l->add_theme_constant_override("outline_size", CARD_OUTLINE);
  if (_card_tween) _card_tween->kill();
  _card_tween = eng::create_tween(l);
  _card_tween->set_ignore_time_scale(true);
  _card_tween->tween_property(l, &l->modulate.a, 1.0f, CARD_FADE_IN);
}

void TrailerDirector::_hide_overlay(double seconds) {
  eng::Label* l = _overlay.get();
  if (!l) return;
  if (_card_tween) _card_tween->kill();
  _card_tween = eng::create_tween(l);
  _card_tween->set_ignore_time_scale(true);
  _card_tween->tween_property(l, &l->modulate.a, 0.0f, seconds);
}

// Appends to the text of the same label after a blank line, so the added words share the card's
// size, colour and opacity and have no fade of their own.
void TrailerDirector::_show_sub_overlay(const std::string& words) {
  if (eng::Label* l = _overlay.get()) l->set_text(l->get_text() + "\n\n" + words);
}

void TrailerDirector::_show_setup() {
  if (SetupUI* s = _setup_ui.get()) s->show();
}

void TrailerDirector::_hide_setup() {
  if (SetupUI* s = _setup_ui.get()) s->hide();
}

// Puts the unit straight on the card, past the picker a player would use, which is why the Next
// button has to be refreshed by hand.
void TrailerDirector::_setup_fill_slot(int slot) {
  SetupUI* s = _setup_ui.get();
  if (!s || slot < 0 || slot >= static_cast<int>(PLAYER_SQUAD.size())) return;
  UnitCard* c = s->card(slot);
  if (!c) return;
  c->set_unit_keep_chips(PLAYER_SQUAD[static_cast<size_t>(slot)]);
  s->_refresh_next_button_state();
}

void TrailerDirector::_setup_goto_chips() {
  if (SetupUI* s = _setup_ui.get()) s->_goto_step(SetupUI::Step::CHIPS);
}

void TrailerDirector::_setup_select_card(int card) {
  SetupUI* s = _setup_ui.get();
  if (s && s->card(card)) s->_select_slot(card);
}

void TrailerDirector::_setup_fill_chip(int card, int chip_slot) {
  SetupUI* s = _setup_ui.get();
  if (!s || card < 0 || card >= static_cast<int>(PLAYER_CHIP_BEHAVIORS.size())) return;
  UnitCard* c = s->card(card);
  const auto& behaviors = PLAYER_CHIP_BEHAVIORS[static_cast<size_t>(card)];
  // The slot has to exist both in this unit's list and within the chip limit given to the set-up
  // screen in _build.
  if (!c || chip_slot < 0 || chip_slot >= static_cast<int>(behaviors.size()) || chip_slot >= MAX_PLAYER_CHIPS) return;
  ChipRef chip = ChipLibrary::find_by_behavior(behaviors[static_cast<size_t>(chip_slot)]);
  // With no chip for the behaviour in the library, the slot is left as it was.
  if (!chip) return;
  c->set_chip_at(chip_slot, chip);
  // As after a player's own pick: Start lights up once every unit has a skill.
  s->_refresh_start_button_state();
}

void TrailerDirector::_spawn_squad() {
  Arena* a = _arena.get();
  if (!a) return;
  // The fighters are made from the same constant lists as the set-up beats, not read from the
  // set-up screen. What the viewer saw being picked matches only as long as both use those lists.
  for (size_t i = 0; i < PLAYER_SQUAD.size(); ++i) {
    std::unique_ptr<Unit> u = UnitFactory::make(PLAYER_SQUAD[i], Unit::Team::PLAYER);
    if (!u) continue;
    // One column, 100 left of the centre and 110 apart. The 2.0 is the middle index of five units,
    // so the offsets run from -220 through 0 to 220.
    u->position = {CENTER.x - 100.0, CENTER.y + (static_cast<double>(i) - 2.0) * 110.0};
    u->loadout_slot = static_cast<int>(i);
    std::vector<ChipRef> chips;
    if (i < PLAYER_CHIP_BEHAVIORS.size())
      for (Behavior b : PLAYER_CHIP_BEHAVIORS[i])
        if (ChipRef c = ChipLibrary::find_by_behavior(b)) chips.push_back(c);
    u->setup(a, Unit::Team::PLAYER, chips);
    // The arena takes over the unit; the handle kept here lets healing, the shop and the final
    // count find it and notice when it is gone.
    _spawned_players.emplace_back(a->register_unit(std::move(u)));
  }
}

void TrailerDirector::_spawn_enemies(const std::string& act, int wave_scale) {
  Arena* a = _arena.get();
  if (!a) return;
  const std::vector<std::string> ids = act_enemies(act);
  const double s = EnemySpawner::scale_factor(wave_scale);
  const double n = static_cast<double>(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    std::unique_ptr<Unit> u = UnitFactory::make(ids[i], Unit::Team::ENEMY);
    if (!u) continue;
    // Health and damage grow by the same factor, before setup() and registration, so the unit
    // enters the arena at its scaled strength.
    u->max_hp *= s;
    u->attack_damage *= s;
    // Centres a column of any size, 350 right of the centre and 80 apart: five enemies span -160
    // to 160, eight span -280 to 280.
    u->position = {CENTER.x + 350.0, CENTER.y + (static_cast<double>(i) - (n - 1.0) / 2.0) * 80.0};
    u->setup(a, Unit::Team::ENEMY, EnemyChipLibrary::for_unit(ids[i]));
    a->register_unit(std::move(u));
  }
}

void TrailerDirector::_clear_enemies() {
  if (Arena* a = _arena.get()) a->clear_enemy_remnants();
}

void TrailerDirector::_heal_squad() {
  // Only the living are brought back to full health. A unit that fell in one act stays out of the
  // later ones.
  for (const eng::Handle<Unit>& h : _spawned_players)
    if (Unit* u = h.get(); alive(u)) u->hp = u->max_hp;
}

void TrailerDirector::_show_shop() {
  ChipShopPanel* shop = _chip_shop.get();
  GameManager* gm = _gm.get();
  if (!shop || !gm) return;
  // Only units still standing are handed to the shop. A behaviour without a chip is likewise left
  // out of the offer, which then gets shorter.
  std::vector<Unit*> survivors;
  for (const eng::Handle<Unit>& h : _spawned_players)
    if (Unit* u = h.get(); alive(u)) survivors.push_back(u);
  std::vector<ChipRef> offer;
  for (Behavior b : SHOP_OFFER)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) offer.push_back(c);
  // A bound shop shows its controller's offer, so the staged offer goes there too.
  GameManagerTestAccess::set_shop_offer(*gm, offer);
  shop->present(gm->current_wave(), offer, survivors);
}

void TrailerDirector::_hide_shop() {
  if (ChipShopPanel* s = _chip_shop.get()) s->hide();
}

void TrailerDirector::_swap_theme(const std::string& theme_id) {
  Arena* a = _arena.get();
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(theme_id);
  // An unknown theme id changes nothing: the arena and the zoom stay as they were.
  if (!a || !theme) return;
  a->apply_theme(theme);
  if (eng::Camera2D* c = _camera.get()) c->zoom = theme->camera_zoom;
}

void TrailerDirector::_mute_sfx() {
  // A negative index means that there is no such bus. The music has a bus of its own, so it plays
  // on under the closing card.
  if (eng::AudioServer::get_bus_index(AudioDirector::BUS_SFX) >= 0)
    eng::AudioServer::set_bus_volume_db(AudioDirector::BUS_SFX, -80.0);
}

void TrailerDirector::_end_trailer() {
  // Both the last beat and the stop-time check in _process can lead here, in the same frame when
  // the stop time is LENGTH, so the second call must do nothing.
  if (_ended) return;
  _ended = true;
  _leave_work_dir();
  eng::os::set_pointer_visible(true);
  int squad = 0, enemies = 0;
  // The squad is counted through the handles kept at spawning, the enemies through the arena's own
  // list, as _spawn_enemies keeps no handles.
  for (const eng::Handle<Unit>& h : _spawned_players) squad += alive(h.get()) ? 1 : 0;
  if (Arena* a = _arena.get())
    for (const eng::Handle<Unit>& h : a->enemy_units) enemies += alive(h.get()) ? 1 : 0;
  eng::print_line("%s ended at %.2f s after %d beats -- squad alive=%d of %d, enemies alive=%d", TAG, _clock,
                  static_cast<int>(_beat_idx), squad, static_cast<int>(_spawned_players.size()), enemies);
  eng::print_line("%s", DONE_LINE);
  if (eng::SceneTree* tree = get_tree()) tree->quit(0);
}

// Covers a scene taken down before the timeline ends, for example when the window is closed.
void TrailerDirector::_exit_tree() { _leave_work_dir(); }

void register_trailer_director() {
  // The length in this description is plain text, while the help in _ready prints LENGTH, so a new
  // length has to be entered here as well.
  eng::SceneRegistry::add("TrailerDirector", "plays the 62 s trailer on the real screens (run with --fixed-fps=30)",
                          [] { return std::make_unique<TrailerDirector>(); });
}
