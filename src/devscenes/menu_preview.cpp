/*
 * Hosts the main menu over a scratch user folder, clicks the requested controls one at a time, can
 * save a screenshot, and prints a line for every request the menu makes. _ready parses the
 * options, swaps the user folder, then sets up style, canvas and menu; the swap comes before
 * SaveSystem starts, so saves work on the scratch folder. From then on _process drives the scene
 * with two counters, _wait between steps and _next_press through the list, until _finish. The
 * sample functions write to whichever user folder is current, so they must run after the swap.
 */
#include "devscenes/menu_preview.h"

#include <cstdlib>
#include <filesystem>

#include "audio/audio_director.h"
#include "data/achievements.h"
#include "data/campaign_unlock_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/run_config.h"
#include "data/save_data.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "devscenes/sim_common.h"
#include "devscenes/ui_gallery.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/record.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- samples

namespace menu_samples {

namespace {

// Walks the eligible list from `start` and wraps round at its end: with 10 ids, start 8 and count
// 3 give entries 8, 9 and 0. An empty list gives an empty result, and that test also keeps the
// modulo from dividing by zero.
std::vector<std::string> eligible_ids(size_t count, size_t start) {
  const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
  std::vector<std::string> out;
  for (size_t i = 0; i < count && !ids.empty(); ++i) out.push_back(ids[(start + i) % ids.size()]);
  return out;
}

Loadout squad_of(const std::vector<std::string>& ids) {
  Loadout squad;
  for (const std::string& id : ids) squad.emplace_back(id);
  return squad;
}

// Takes the leading rows, not random ones, so a sample looks the same on each run. The count is
// cut down to a whole number: 9 rows at 0.7 give 6. A row with an empty id uses up its place in
// the share but adds nothing.
template <class Rows, class Id>
void take_share(const Rows& rows, double share, std::vector<std::string>& out, Id id_of) {
  const size_t n = static_cast<size_t>(static_cast<double>(rows.size()) * share);
  for (size_t i = 0; i < n && i < rows.size(); ++i) {
    std::string id = id_of(rows[i]);
    if (!id.empty()) out.push_back(id);
  }
}

void save(MetaProgress meta) { SaveSystem::save_meta(meta); }

}  // namespace

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = {"fresh", "saves", "full", "unlocked", "rich"};
  return n;
}

// Any mode but "campaign" gets the infinite-run preset with -1 total waves; the two standalone
// flags tell those modes apart, and "infinite" sets neither. The slot index shifts the start of
// the squad, so slot 0 holds eligible units 0 to 2 and slot 1 holds units 1 to 3.
void write_slot(const std::string& mode, int index, int64_t wave, int64_t gold, int64_t age_seconds) {
  SaveData d;
  d.preset = mode == "campaign" ? Preset::CAMPAIGN : Preset::INFINITE_RUN;
  d.total_waves = mode == "campaign" ? 30 : -1;
  d.standalone_squad_run = mode == "squad_run";
  d.standalone_boss_gauntlet = mode == "boss_gauntlet";
  d.current_wave = wave;
  d.gold = gold;
  d.loadout = squad_of(eligible_ids(3, static_cast<size_t>(index)));
  eng::Json j = d.to_json();
  // Set on the finished JSON, so this is the time that gets written. A negative age stores 0 in
  // place of a real time, which the last campaign slot of "full" uses.
  j["saved_at_unix"] = age_seconds < 0 ? 0 : eng::os::unix_time() - age_seconds;
  eng::write_json_file(SaveSystem::slot_path(mode, index), j);
}

MetaProgress rich_record() {
  MetaProgress m;
  m.campaign_clears = 7;
  m.best_campaign_seconds = 1834.0;
  m.best_campaign_squad = squad_of(eligible_ids(5, 0));
  m.run_count = 42;
  m.best_ir_wave_per_tier = {{0, 60}, {1, 48}, {2, 36}};
  m.highest_ascension_cleared = 1;
  m.squad_run_count = 15;
  m.best_squad_run_wave = 48;
  m.best_squad_run_squad = squad_of(eligible_ids(5, 5));
  m.total_essence_earned = 128400;
  m.essence = 6250;
  m.chaos_run_count = 9;
  m.best_chaos_seconds = 754.0;
  m.best_chaos_enemies_defeated = 311;
  m.best_chaos_squad = eligible_ids(8, 3);
  // Unlocks of both libraries share the one `unlocks` list; achievements have their own.
  take_share(UnlockLibrary::all(), 0.7, m.unlocks, [](const UnlockDef& u) { return u.id; });
  take_share(CampaignUnlockLibrary::all_campaign_unlock_ids(), 0.7, m.unlocks,
             [](const std::string& id) { return id; });
  take_share(AchievementLibrary::all(), 0.7, m.steam_achievements_unlocked,
             [](const AchievementDef& a) { return a.id; });
  // One secret earned and one still hidden, so both looks show.
  for (const AchievementDef& a : AchievementLibrary::all())
    if (a.hidden && !m.has_steam_achievement(a.id)) {
      // The share above may already hold some hidden achievements, so this adds the first one it
      // missed and stops. If it missed none, nothing is added.
      m.steam_achievements_unlocked.push_back(a.id);
      break;
    }
  m.tutorial_complete = true;
  return m;
}

// Writes over what the current folder holds without clearing it first. "fresh" therefore writes
// nothing and counts on an empty folder, which a new scratch folder is.
bool prepare(const std::string& name) {
  if (name == "fresh") return true;
  if (name == "saves") {
    MetaProgress m;
    m.best_campaign_seconds = 3725.0;
    m.campaign_clears = 1;
    m.essence = 340;
    save(m);
    // Campaign slots 1 and 4 stay empty, so used and free slots show side by side. The ages are in
    // seconds: two hours, half a minute, three days, and 45 minutes for the infinite slot.
    write_slot("campaign", 0, 3, 140, 2 * 3600);
    write_slot("campaign", 2, 7, 215, 30);
    write_slot("campaign", 3, 12, 340, 3 * 86400);
    write_slot("infinite", 1, 22, 480, 45 * 60);
    return true;
  }
  if (name == "full") {
    MetaProgress m;
    m.best_campaign_seconds = 1834.0;
    m.grant_unlock("boss_gauntlet_mode");
    save(m);
    const int64_t waves[5] = {4, 9, 12, 18, 25};
    const int64_t ages[5] = {20, 5 * 60, 2 * 3600, 86400 * 4, -1};
    // Fills all five campaign slots, with gold rising by 60 a slot: slot 3 gets wave 18, 280 gold
    // and an age of four days.
    for (int i = 0; i < 5; ++i) write_slot("campaign", i, waves[i], 100 + 60 * i, ages[i]);
    write_slot("boss_gauntlet", 0, 3, 260, 600);
    write_slot("boss_gauntlet", 3, 7, 410, 7200);
    return true;
  }
  if (name == "unlocked") {
    MetaProgress m;
    m.ir_early_unlocked = true;
    m.essence = 6250;
    m.best_squad_run_wave = 48;
    m.grant_unlock("boss_gauntlet_mode");
    save(m);
    return true;
  }
  if (name == "rich") {
    save(rich_record());
    return true;
  }
  return false;
}

}  // namespace menu_samples

// ---------------------------------------------------------------- scene

MenuPreview::MenuPreview(MenuPreviewOptions options) : eng::Node("MenuPreview"), _options(std::move(options)) {
  set_time_mode(eng::TimeMode::WALL);
}

// Covers the endings that _finish leaves to it, such as Escape in a window. After a _finish that
// already cleaned up, the call does nothing.
MenuPreview::~MenuPreview() { _leave_scratch_folder(); }

std::string MenuPreview::usage() {
  return "MenuPreview: the main menu over a private copy of the user folder, printing every request.\n"
         "  --prepare=NAME    start from a prepared sample instead (fresh, saves, full, unlocked, rich)\n"
         "  --press=A,B,...   press these buttons of the page shown, in order (dbl:NAME double-clicks)\n"
         "  --ui-scale=X      1.0 desktop, above 1.0 the phone layout on a phone canvas (up to 3.0)\n"
         "  --canvas-width=N  show the menu on a canvas N wide (1440 for 4:3 to 2520 for 21:9)\n"
         "  --shot=FILE       save the last frame as a PNG, downscaled to 960 px wide\n";
}

// Keeps going after a bad option, so one start warns about all of them. A scale out of range only
// warns and leaves out.ui_scale as it was; an unknown sample or a bad canvas width makes the
// result false.
bool MenuPreview::options_from_args(const std::vector<std::string>& args, MenuPreviewOptions& out) {
  bool ok = true;
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--prepare=")) {
      out.prepare = *v;
      const auto& names = menu_samples::names();
      if (std::find(names.begin(), names.end(), out.prepare) == names.end()) {
        eng::log_warning("MenuPreview: unknown sample --prepare=%s", v->c_str());
        ok = false;
      }
    } else if (auto p = sim::option_value(a, "--press=")) {
      out.press = sim::split_list(*p);
    } else if (auto s = sim::option_value(a, "--ui-scale=")) {
      const double scale = sim::to_real_lenient(*s);
      if (scale < 1.0 || scale > 3.0) {
        eng::log_warning("MenuPreview: --ui-scale=%s is outside 1.0 .. 3.0; using 1.0", s->c_str());
      } else {
        out.ui_scale = scale;
      }
    } else if (auto f = sim::option_value(a, "--shot=")) {
      out.shot = *f;
    } else {
      std::string error;
      // Whatever no branch above took ends up here, and only a BAD width counts as an error. Other
      // arguments pass without a word, since DevFlags::parse gets the same list later.
      if (preview::read_canvas_width(a, out.canvas_width, error) == preview::ViewOption::BAD) {
        eng::log_warning("MenuPreview: %s", error.c_str());
        ok = false;
      }
    }
  }
  return ok;
}

eng::Vec2 MenuPreview::canvas_for_scale(double ui_scale) {
  return ui_scale > 1.0 ? UI_GALLERY_PHONE_SIZE : eng::Vec2{1920, 1080};
}

bool MenuPreview::save_reference_shot(eng::SceneTree& tree, const std::string& path) {
  tree.get_gui().update_layout();
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  if (!frame || frame->empty()) return false;
  // The factor comes from the width alone and the height follows: a 1920 x 1080 frame is halved to
  // 960 x 540. The empty-frame test above must stay ahead of this division.
  eng::Image small = eng::downscale_image(*frame, static_cast<double>(REFERENCE_WIDTH) / frame->width);
  return eng::save_png(small, path);
}

// The order matters: note the real folder, copy from it, switch, then write the sample. A failed
// copy returns before the switch, and because _scratch_dir is already set, the cleanup still
// removes the partial copy.
bool MenuPreview::_enter_scratch_folder() {
  _real_user_dir = eng::fs::user_dir();
  std::string templ = (fs::temp_directory_path() / "riftsquad-menu-preview-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the writable buffer, and afterwards `templ`
  // holds the path of the new folder.
  if (!mkdtemp(templ.data())) {
    eng::log_warning("MenuPreview: could not make a scratch folder; refusing to touch %s", _real_user_dir.c_str());
    return false;
  }
  _scratch_dir = templ;
  if (_options.prepare.empty()) {
    // Only the files right in the folder: slots, meta record, settings and preferences.
    for (const std::string& name : eng::fs::list_files(_real_user_dir)) {
      if (!eng::fs::copy_file(_real_user_dir + "/" + name, _scratch_dir + "/" + name)) {
        eng::log_warning("MenuPreview: could not copy %s; refusing to go on", name.c_str());
        return false;
      }
    }
  }
  eng::fs::set_user_dir(_scratch_dir);
  // Must follow the switch: the samples save into the current user folder, which a line earlier
  // was still the real one.
  if (!_options.prepare.empty()) menu_samples::prepare(_options.prepare);
  eng::print_line("%s working on a copy of %s", TAG, _real_user_dir.c_str());
  return true;
}

// Can be called repeatedly, as the emptied _scratch_dir makes later calls return at once. The real
// folder is put back before the scratch one is deleted, so the user folder never names a deleted
// path. The error_code form keeps a failed delete from throwing, which matters in the destructor.
void MenuPreview::_leave_scratch_folder() {
  if (_scratch_dir.empty()) return;
  eng::fs::set_user_dir(_real_user_dir);
  std::error_code ec;
  fs::remove_all(_scratch_dir, ec);
  _scratch_dir.clear();
}

void MenuPreview::_ready() {
  const auto& args = eng::os::user_args();
  // Answered before any folder is made. _menu stays null, so _process does nothing while the tree
  // quits.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(usage().c_str(), stdout);
    get_tree()->quit(0);
    return;
  }
  // Options are tested first, so a bad one ends the run without creating a scratch folder.
  if (!options_from_args(args, _options) || !_enter_scratch_folder()) {
    _failed = true;
    _finish();
    return;
  }
  AudioDirector::install(get_tree());
  DevFlags::parse(args);
  SaveSystem::start();

  add_new<UIStyleHolder>(_options.ui_scale);
  // The canvas follows the scale UIStyle reports once the holder is in place, not the raw option.
  // --canvas-width then replaces only the width; the height stays that of the scale's canvas.
  const eng::Vec2 canvas = canvas_for_scale(UIStyle::ui_scale());
  get_tree()->get_viewport().set_size({preview::canvas_width_or(_options.canvas_width, canvas.x), canvas.y});
  if (auto theme = UIStyle::shared_theme()) get_tree()->get_gui().set_default_theme(theme);
  eng::print_line("%s ui_scale=%.2f canvas=%.0fx%.0f", TAG, UIStyle::ui_scale(),
                  get_tree()->get_viewport().get_size().x, get_tree()->get_viewport().get_size().y);

  auto* layer = add_new<eng::CanvasLayer>("UI");
  std::unique_ptr<MainMenuPanel> menu = MainMenuPanel::create();
  // The layer takes ownership below, so this pointer is only borrowed. Signals are connected
  // before the menu joins the tree, so a request made while it sets itself up is printed too.
  _menu = menu.get();
  _connect_signals();
  layer->add_child(std::move(menu));
  get_tree()->get_gui().add_unhandled_input_handler(
      [this](const eng::InputEvent& ev) {
        // Quits without cleaning up here; the scratch folder goes with the destructor.
        if (ev.is_key_press(eng::KEY_ESCAPE)) get_tree()->quit(_failed ? 1 : 0);
      },
      this);
  eng::print_line("%s page=%s", TAG, MainMenuPanel::screen_name(_menu->get_current_screen()));
}

void MenuPreview::_connect_signals() {
  // The handlers only print, so no run starts and the menu stays up. A null config or save is
  // printed as "none" or zeros.
  _menu->start_run_requested.connect(
      [](const RunConfigRef& config, int slot) {
        eng::print_line("%s signal start_run_requested slot=%d mode=%s waves=%lld tier=%lld", TAG, slot,
                        config ? config->slot_name().c_str() : "none",
                        static_cast<long long>(config ? config->total_waves : 0),
                        static_cast<long long>(config ? config->selected_ascension_tier : 0));
      },
      this, "_on_start_run_requested");
  _menu->continue_requested.connect(
      [](const SaveDataRef& save, int slot) {
        eng::print_line("%s signal continue_requested slot=%d wave=%lld gold=%lld", TAG, slot,
                        static_cast<long long>(save ? save->current_wave : 0),
                        static_cast<long long>(save ? save->gold : 0));
      },
      this, "_on_continue_requested");
  // For signals without arguments. The lambda keeps the bare `name` pointer, so pass string
  // literals, which outlive the connection.
  auto plain = [this](eng::Signal<>& sig, const char* name) {
    sig.connect([name] { eng::print_line("%s signal %s", TAG, name); }, this, std::string("_on_") + name);
  };
  plain(_menu->talents_requested, "talents_requested");
  plain(_menu->ir_setup_requested, "ir_setup_requested");
  plain(_menu->chaos_mode_requested, "chaos_mode_requested");
  plain(_menu->quit_requested, "quit_requested");
}

// Finds the control by name and clicks its centre through the tree's input, as a player would,
// instead of calling the button directly. "dbl:Slot1" becomes a double click on "Slot1". Returns
// false only when no control matches.
bool MenuPreview::_press(const std::string& what) {
  const bool dbl = what.rfind("dbl:", 0) == 0;
  const std::string name = dbl ? what.substr(4) : what;
  // The control of that name on the page shown (names repeat from page to page).
  eng::Control* target = nullptr;
  if (eng::Control* page = _menu->get_page(_menu->get_current_screen()))
    for (const eng::ControlInfo& info : eng::collect_controls(page)) {
      if (!info.visible) continue;
      auto* c = dynamic_cast<eng::Control*>(page->get_node(info.path));
      // Controls that ignore the mouse are passed over, as a click could not land on them. The
      // first match in collection order wins.
      if (c && c->get_name() == name && c->mouse_filter != eng::MouseFilter::IGNORE) {
        target = c;
        break;
      }
    }
  if (!target) {
    eng::log_warning("MenuPreview: --press=%s: no such control on the %s page", name.c_str(),
                     MainMenuPanel::screen_name(_menu->get_current_screen()));
    return false;
  }
  auto* as_button = dynamic_cast<eng::BaseButton*>(target);
  // Used for the printed line only: a disabled button is still clicked and counts as found.
  const bool disabled = as_button && as_button->is_disabled();
  eng::print_line("%s press %s%s%s", TAG, dbl ? "double " : "", name.c_str(), disabled ? " (disabled)" : "");
  eng::SyntheticInput input(*get_tree());
  if (dbl)
    input.double_click(input.center_of(target));
  else
    input.click(input.center_of(target));
  return true;
}

// Acts on every third frame: with SETTLE_FRAMES at 3, two presses fall on frames 3 and 6 and the
// shot on frame 9, so the last press has settled before the picture is taken.
void MenuPreview::_process(double) {
  if (_done || !_menu) return;
  if (--_wait > 0) return;
  _wait = SETTLE_FRAMES;
  // Prints the page the previous press led to; _ready has already printed the first page.
  if (_next_press > 0)
    eng::print_line("%s page=%s", TAG, MainMenuPanel::screen_name(_menu->get_current_screen()));
  if (_next_press < _options.press.size()) {
    // A failed press is remembered for the exit code, but later presses and the shot still go
    // ahead.
    if (!_press(_options.press[_next_press])) _failed = true;
    ++_next_press;
    return;
  }
  if (!_options.shot.empty()) {
    const bool ok = save_reference_shot(*get_tree(), _options.shot);
    eng::print_line("%s shot %s %s", TAG, _options.shot.c_str(), ok ? "written" : "FAILED");
    _failed = _failed || !ok;
  }
  _finish();
}

// _done stops _process for good. In a window without a failure the scratch folder has to stay,
// because the menu goes on using it.
void MenuPreview::_finish() {
  _done = true;
  eng::print_line("%s === DONE ===", TAG);
  // Headless runs end here; in a window the menu stays up until Escape.
  if (eng::os::is_headless() || _failed) {
    _leave_scratch_folder();
    get_tree()->quit(_failed ? 1 : 0);
  }
}

void register_menu_preview_scene() {
  eng::SceneRegistry::add("MenuPreview",
                          "the main menu over a copy of the user folder, printing its requests "
                          "(-- --prepare= --press= --ui-scale= --shot=)",
                          [] { return std::make_unique<MenuPreview>(); });
}
