/*
 * Stages the squad and rune set-up over a scratch user folder, so it can be looked at,
 * photographed or clicked through without a run. The constructor reads the options, _ready()
 * enters the folder, builds the hidden set-up, and lets _stage() drive it through its own click
 * handlers before it is shown. From then on _process() watches the wall clock for the picture and
 * the time limits. The ways out that follow staging go through _finish(), which leaves the folder
 * before it quits; _exit_tree() and the destructor leave it as well.
 */
#include "devscenes/setup_preview.h"


#include <cmath>
#include <filesystem>

#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "devscenes/hud_preview.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "ui/nudge_manager.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"
#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/unit_card.h"

namespace stdfs = std::filesystem;

namespace {

// Fixed so that whatever the set-up draws from the global generator, such as a random squad,
// repeats from run to run.
constexpr uint64_t SEED = 20260611;

// A behavior the library has no chip for is passed over, so the hero may carry fewer chips than
// listed. The library's reference goes in without duplicate(), so do not change a chip through it.
LoadoutEntry hero(const char* id, std::initializer_list<Behavior> chips) {
  LoadoutEntry e(id);
  for (Behavior b : chips)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- options

std::string SetupPreview::usage() {
  return "Usage: riftsquad --scene=SetupPreview -- [--step=squad|skills] [--ui-scale=1.0..2.0] [--shot=PATH.png] [--texts=PATH.txt]\n"
         "                                        [--seconds=N] [--hints] [--fresh]\n"
         "The squad and rune set-up staged as a tutorial re-set-up; it prints the squad Start hands on.\n"
         "--shot writes a downscaled frame and quits. The player's files are left as found.";
}

// Ends in one of three ways: the options, options with help set, or nullopt with the reason in
// error. Help is looked for before the loop, so it wins even beside a bad value. When an option is
// given twice, the later one counts.
std::optional<SetupPreview::Options> SetupPreview::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (preview::asks_help(args)) {
    o.help = true;
    return o;
  }
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--step=")) {
      if (*v != "squad" && *v != "skills") {
        error = "--step wants squad or skills, got '" + *v + "'";
        return std::nullopt;
      }
      o.step = *v;
    } else if (const preview::ViewOption r = preview::read_view_option(a, o.ui_scale, o.shot_path, o.texts_path, o.seconds, error);
               r != preview::ViewOption::NOT_MINE) {
      // Here the option was recognised but its value was bad, and the reader was given error to
      // explain why. NOT_MINE goes on to the branches below.
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else if (a == "--hints") {
      o.hints = true;
    } else if (a == "--fresh") {
      o.fresh = true;
    } else {
      // An unknown option is reported and passed over; it does not stop the preview.
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  // Checked after the loop because the two paths may come in either order.
  if (!preview::texts_go_with_shot(o.shot_path, o.texts_path, error)) return std::nullopt;
  return o;
}

// ---------------------------------------------------------------- scene

SetupPreview::SetupPreview() : eng::Node("SetupPreview") {
  // There is no tree to quit from yet, so a parse error is kept here and _ready() reports it.
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

// Options handed in directly skip parse() and its checks; _options_ok keeps its default of true.
SetupPreview::SetupPreview(const Options& options) : eng::Node("SetupPreview"), _opt(options) {}

SetupPreview::~SetupPreview() {
  // The children are destroyed before the folder is left, so that anything they write while going
  // still lands in the scratch folder.
  for (eng::Node* child : get_children()) remove_child(child).reset();
  _leave_work_dir();
}

std::shared_ptr<MetaProgress> SetupPreview::prepared_meta() {
  // Makes a new record at each call, so a caller may change what it gets.
  auto meta = std::make_shared<MetaProgress>();
  for (const char* id : {"medieval_knight", "xeno_beamer", "chip_tank_buster", "chip_hit_and_run"}) meta->grant_unlock(id);
  return meta;
}

std::vector<std::string> SetupPreview::describe(const Loadout& loadout) {
  std::vector<std::string> out;
  for (size_t i = 0; i < loadout.size(); ++i) {
    // An empty slot keeps its line so the numbers match the squad's positions: "slot 3 (empty):".
    // A null chip reads "-", which keeps the later chips in their places.
    std::string line = "slot " + std::to_string(i) + " " + (loadout[i].def_id.empty() ? "(empty)" : loadout[i].def_id) + ":";
    for (size_t k = 0; k < loadout[i].chips.size(); ++k)
      line += (k ? ", " : " ") + (loadout[i].chips[k] ? loadout[i].chips[k]->chip_name : std::string("-"));
    out.push_back(line);
  }
  return out;
}

double SetupPreview::_wall() const {
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : 0.0;
}

bool SetupPreview::_enter_work_dir() {
  // The prepared record is saved only once the folder has been entered; saved earlier, it would go
  // over the player's own. The answer comes from refused(), not from what enter() returned.
  if (_folder.enter("SetupPreview", "riftsquad-setup-preview")) SaveSystem::save_meta(prepared_meta());
  return !_folder.refused();
}

void SetupPreview::_leave_work_dir() {
  // Reached from _finish(), _exit_tree() and the destructor, so it can run more than once; the
  // message belongs to the call that gets RESTORED.
  if (_folder.leave() == ScratchUserFolder::Left::RESTORED) eng::print_line("%s the player's files left as found", TAG);
}

void SetupPreview::_ready() {
  if (!_options_ok) {
    preview::refuse_options(TAG, _options_error, *get_tree());
    return;
  }
  if (_opt.help) {
    preview::answer_help(usage(), *get_tree());
    return;
  }
  if (!_enter_work_dir()) {
    // Set directly and not through _finish(), which would leave a folder that was refused and
    // print the closing line.
    _finished = true;
    get_tree()->quit(SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  add_new<UIStyleHolder>(_opt.ui_scale);
  get_tree()->get_viewport().set_size({HudPreview::canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT});
  eng::global_rng().seed(SEED);

  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 1;
  _ui = ui;
  std::unique_ptr<SetupUI> made = SetupUI::create();
  // Hidden until _stage() is through, so the half-built steps are not seen.
  made->hide();
  SetupUI* setup = ui->add_child(std::move(made));
  _setup = setup;
  // Start does not end the preview. Each squad handed on is added to _started_loadouts in order,
  // and the set-up can be used further.
  setup->start_requested.connect(
      [this](const Loadout& l) {
        _started_loadouts.push_back(l);
        eng::print_line("%s start_requested with %d hero%s", TAG, static_cast<int>(l.size()), l.size() == 1 ? "" : "es");
        for (const std::string& line : describe(l)) eng::print_line("%s   %s", TAG, line.c_str());
      },
      this, "_on_start_requested");
  setup->main_menu_requested.connect(
      [this] {
        eng::print_line("%s main_menu_requested", TAG);
        _finish(0);
      },
      this, "_on_main_menu_requested");
  get_tree()->get_gui().add_unhandled_input_handler(
      [this](const eng::InputEvent& ev) {
        if (ev.is_key_press(eng::KEY_ESCAPE)) _finish(0);
      },
      this);
  _stage();
  setup->show();
  // Taken after staging and show(), so the time spent building does not count towards the settling
  // time or the limits.
  _start_wall = _wall();
  eng::print_line("%s step=%s ui_scale=%.2f canvas=%.0fx%.0f folder=%s", TAG, _opt.step.c_str(), UIStyle::ui_scale(),
                  HudPreview::canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT, _folder.path().c_str());
}

void SetupPreview::_stage() {
  SetupUI* setup = _setup.get();
  setup->set_hints_suppressed(!_opt.hints);
  setup->reset_squad();
  if (_opt.fresh) {
    setup->set_tutorial_constraints(5, 3);
  } else {
    // The fourth tutorial wave's re-set-up: two heroes kept from before, two slots to fill, the
    // fifth still closed, two skills each.
    setup->set_tutorial_constraints(4, 2, 2);
    setup->refresh_available_pickers();
    setup->apply_loadout({hero("prehistoric_barbarian", {Behavior::LOWEST_HP_ENEMY}),
                          hero("prehistoric_shaman", {Behavior::KEEP_DISTANCE})});
    // The two heroes above hold slots 0 and 1, so this pick is expected in slot 2 and the knight's
    // in slot 3. The slot and card numbers used below rest on that order; in the squad step the
    // fourth slot stays open.
    setup->_on_roster_picked("medieval_archer");
  }
  if (_opt.step == "skills") {
    // The last open slot is filled before Next is pressed, by hand in the staged squad and at
    // random in the fresh one.
    if (!_opt.fresh) setup->_on_roster_picked("medieval_knight");
    else setup->_on_random_squad();
    setup->_on_next_pressed();
    if (!_opt.fresh) {
      setup->_select_slot(2);
      setup->_on_library_chip_pressed(ChipLibrary::find_by_behavior(Behavior::LOW_HP_FLEE));
      if (!UIStyle::is_mobile()) {
        // A click on Keep Distance shows it; equipping it again for the Shaman, who already
        // keeps her distance, is refused and the reason shows in the detail panel. (On a phone
        // the refusal would open the drawer over the screen.)
        if (RuneSelection* runes = setup->rune_step()) {
          runes->filter()->select_category(static_cast<int>(Category::MOVEMENT));
          for (ChipLibraryCard* c : runes->grid()->get_cards())
            if (c->chip && c->chip->behavior == Behavior::KEEP_DISTANCE) c->pressed.emit(c->chip);
        }
        // Card 1 is the Shaman, and index 1 is her second skill slot; Keep Distance was given to
        // her as her first chip.
        setup->_on_slot_clicked(setup->card(1), 1);
        setup->_on_library_chip_pressed(ChipLibrary::find_by_behavior(Behavior::KEEP_DISTANCE));
      }
      // Comes last because the latest slot clicked is the one the picture shows as chosen: the
      // knight's first.
      setup->_on_slot_clicked(setup->card(3), 0);
    }
  }
}

void SetupPreview::_process(double) {
  if (_finished || !_setup) return;
  const double t = _wall() - _start_wall;
  if (!_opt.shot_path.empty() && !_shot_done && t >= SETTLE_SEC) {
    // Set before the capture, so a picture that fails is not tried again on the next frame.
    _shot_done = true;
    std::optional<eng::Image> img = HudPreview::capture(*get_tree());
    // The texts are written only after the picture was saved, and an empty texts path counts as
    // success.
    const bool ok = img && eng::save_png(*img, _opt.shot_path) &&
                    (_opt.texts_path.empty() || preview::save_texts(*get_tree(), _opt.texts_path));
    if (ok)
      eng::print_line("%s shot %dx%d -> %s", TAG, img->width, img->height, _opt.shot_path.c_str());
    else
      eng::log_warning("SetupPreview: could not write the shot to %s", _opt.shot_path.c_str());
    _finish(ok ? 0 : 1);
    return;
  }
  // A limit of 0 quits on the first frame that gets here. The headless limit applies only when
  // neither --seconds nor --shot was given, so it cannot cut off a picture that needs 1.0 s to
  // settle.
  if (_opt.seconds >= 0 && t >= _opt.seconds) _finish(0);
  else if (_opt.seconds < 0 && _opt.shot_path.empty() && eng::os::has_feature("headless") && t >= HEADLESS_QUIT_SEC)
    _finish(0);
}

// The first call decides the exit code; later ones, such as Escape pressed while quitting, do
// nothing.
void SetupPreview::_finish(int code) {
  if (_finished) return;
  _finished = true;
  _leave_work_dir();
  eng::print_line("=== DONE ===");
  if (eng::SceneTree* tree = get_tree()) tree->quit(code);
}

void SetupPreview::_exit_tree() { _leave_work_dir(); }

void register_setup_preview() {
  eng::SceneRegistry::add("SetupPreview",
                          "the squad and rune set-up over a throwaway folder (-- --step=squad|skills --ui-scale=)",
                          [] { return std::make_unique<SetupPreview>(); });
}
