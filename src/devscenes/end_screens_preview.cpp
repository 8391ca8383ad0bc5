/*
 * Fills one end-of-wave or end-of-run panel with fixed numbers and shows it over a plain ground.
 * Options come from the command line or ready-made through the second constructor, and _ready acts
 * on them: it refuses, prints the help, or builds the backdrop and then the chosen screen. After
 * that _process compares the wall clock with the moment the screen was shown, and decides when to
 * take the shot or quit. The snapshots are static and built afresh on each call, so the same
 * options give the same input to the panels.
 */
#include "devscenes/end_screens_preview.h"

#include <algorithm>
#include <cmath>

#include "data/chip_library.h"
#include "data/unit_catalog.h"
#include "devscenes/scene_registry.h"
#include "devscenes/sim_common.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/viewport.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

// A dusk-blue ground, so the screens' dark backdrops still read as laid over something.
constexpr eng::Color GROUND{0.16f, 0.19f, 0.24f, 1.0f};

using Row = CombatTelemetry::SlotStatsRef;

CombatTelemetry::Snapshot snapshot_of(int wave, std::vector<Row> rows) {
  CombatTelemetry::Snapshot s;
  s.wave = wave;
  s.rows = std::move(rows);
  // Reads s.rows and not the parameter, which was moved from just above. The MVP is worked out
  // from the rows, so changing the prepared numbers can change who it is.
  s.mvp = CombatTelemetry::pick_mvp(s.rows);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- prepared data

Row EndScreensPreview::make_row(int slot, const std::string& def_id, double dmg, double taken, int kills, double heals,
                                double dmg_summons, int kills_summons,
                                const std::vector<std::pair<Behavior, int>>& fired) {
  auto row = std::make_shared<CombatTelemetry::SlotStats>();
  row->slot = slot;
  row->def_id = def_id;
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  // An id the catalogue does not know still gives a usable row: its name is the id itself, and its
  // chips can then come only from the library.
  row->display_name = def ? def->display_name : def_id;
  row->dmg_dealt = dmg;
  row->dmg_taken = taken;
  row->kills = kills;
  row->heals_received = heals;
  row->dmg_dealt_via_summons = dmg_summons;
  row->kills_via_summons = kills_summons;
  // Each behaviour needs a chip to stand for it. The unit's own signature chips are tried first,
  // then the library.
  for (const auto& [behavior, count] : fired) {
    ChipRef chip;
    if (def)
      for (const ChipRef& c : def->signature_chips)
        if (c && c->behavior == behavior) chip = c;
    // The library's chip is duplicated, so the row holds a chip of its own, whereas a signature
    // chip is used as it is.
    if (!chip)
      if (ChipRef lib = ChipLibrary::find_by_behavior(behavior)) chip = lib->duplicate();
    // A behaviour with no chip in either place is left out of the row without a message.
    if (!chip) continue;
    row->chip_count_entry(behavior_index(behavior), chip).count += count;
  }
  return row;
}

EndScreensPreview::Snapshot EndScreensPreview::wave_with_summons() {
  // Damage through summons is kept apart from the unit's own: the shaman has 120.2 herself and
  // 210.4 through summons, 330.6 together. The warrior passes no behaviours, so his chip counts
  // stay empty.
  return snapshot_of(12, {
      make_row(0, "medieval_knight", 412.6, 1288.2, 2, 240.0, 0, 0,
               {{Behavior::TAUNT, 19}, {Behavior::EMERGENCY_SHIELD, 1}, {Behavior::IRON_SKIN, 6}}),
      make_row(1, "prehistoric_shaman", 120.2, 96.4, 1, 55.0, 210.4, 2,
               {{Behavior::SUMMON, 4}, {Behavior::CLEANSE_PULSE, 7}}),
      make_row(2, "medieval_archer", 905.3, 140.0, 6, 0.0, 0, 0,
               {{Behavior::FIRST_STRIKE, 6}, {Behavior::LOWEST_HP_ENEMY, 14}, {Behavior::KEEP_DISTANCE, 22}}),
      make_row(3, "modern_marksman", 1340.8, 62.5, 7, 30.0, 0, 0,
               {{Behavior::FIRST_STRIKE, 7}, {Behavior::HIGHEST_HP_ENEMY, 9}, {Behavior::EXECUTE, 11}}),
      make_row(4, "undead_warrior", 188.0, 610.9, 1, 120.0),
  });
}

EndScreensPreview::Snapshot EndScreensPreview::run_with_summons() {
  // Same units in the same slots as wave_with_summons, as both go to one panel. Each total is at
  // least the wave's own figure, for example 4120.0 damage for the knight against 412.6 in the
  // wave; keep it so when changing either.
  return snapshot_of(12, {
      make_row(0, "medieval_knight", 4120.0, 13950.5, 21, 2710.0),
      make_row(1, "prehistoric_shaman", 1388.0, 1020.0, 9, 610.0, 2455.3, 24),
      make_row(2, "medieval_archer", 9985.2, 1630.0, 64, 0.0),
      make_row(3, "modern_marksman", 14321.9, 790.0, 81, 310.0),
      make_row(4, "undead_warrior", 2204.0, 7180.4, 12, 1420.0),
  });
}

EndScreensPreview::Snapshot EndScreensPreview::tutorial_wave() {
  // The negative wave number belongs with the tutorial flag that _show_screen passes along with
  // this snapshot.
  return snapshot_of(-2, {
      make_row(0, "prehistoric_berserker", 84.0, 320.0, 1, 0.0, 0, 0, {{Behavior::ON_HIT_CHAIN, 5}}),
      make_row(1, "medieval_archer", 61.4, 110.0, 0, 0.0, 0, 0,
               {{Behavior::FIRST_STRIKE, 2}, {Behavior::CLOSEST_ENEMY, 9}}),
      make_row(2, "prehistoric_shaman", 12.0, 140.0, 0, 35.0, 44.6, 1, {{Behavior::SUMMON, 2}}),
  });
}

EndScreensPreview::Snapshot EndScreensPreview::tutorial_run() {
  // Two rows against three in tutorial_wave: the shaman of slot 2 has no totals for the run.
  return snapshot_of(2, {
      make_row(0, "prehistoric_berserker", 402.0, 655.0, 9, 0.0),
      make_row(1, "medieval_archer", 233.0, 160.0, 4, 0.0),
  });
}

EndScreensPreview::Snapshot EndScreensPreview::campaign_totals() {
  // The slots follow the order of campaign_squad, since the victory screen receives both in one
  // call.
  return snapshot_of(30, {
      make_row(0, "medieval_knight", 48210.4, 161230.0, 240, 38211.0),
      make_row(1, "prehistoric_shaman", 12011.0, 9810.0, 61, 8120.0, 30422.7, 280),
      make_row(2, "medieval_archer", 121980.6, 15210.0, 701, 0.0),
      make_row(3, "modern_marksman", 180433.2, 7021.0, 934, 1880.0),
      make_row(4, "undead_warrior", 20960.0, 88211.3, 122, 16030.5),
  });
}

Loadout EndScreensPreview::campaign_squad() {
  Loadout l;
  // Position in this list matches the slot in campaign_totals: the knight is 0, the warrior 4.
  for (const char* id : {"medieval_knight", "prehistoric_shaman", "medieval_archer", "modern_marksman", "undead_warrior"})
    l.emplace_back(id);
  return l;
}

std::vector<CampaignUnlockOffer> EndScreensPreview::pick_offers() {
  // _show_screen asks for the unit and chip picks with the same chapter id, so the three must
  // change together.
  return CampaignUnlockLibrary::all_offers("medieval_world");
}

std::vector<CampaignUnlockOffer> EndScreensPreview::reveal_offers() {
  return CampaignUnlockLibrary::all_offers("undead_world");
}

// ---------------------------------------------------------------- options

std::string EndScreensPreview::usage() {
  // The screen names are written out by hand here, while parse checks against SCREENS. A new
  // screen needs both, and a branch in _show_screen.
  return "Usage: riftsquad --scene=EndScreensPreview -- [--screen=NAME] [--ui-scale=1.0..2.0] [--shot=PATH.png] [--texts=PATH.txt]\n"
         "                                             [--seconds=N]\n"
         "One end-of-wave or end-of-run screen from prepared snapshots, time stopped. Screens: victory,\n"
         "defeat, wave, wave_skills, tutorial, unlock_pick, unlock_reveal, details. Touches nothing in\n"
         "the user folder.";
}

std::optional<EndScreensPreview::Options> EndScreensPreview::parse(const std::vector<std::string>& args,
                                                                   std::string& error) {
  Options o;
  // Help is looked for before anything else, so a wrong option next to --help is not refused.
  if (preview::asks_help(args)) {
    o.help = true;
    return o;
  }
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--screen=")) {
      // Names must match exactly. On a miss the error lists the known ones joined by commas, and
      // parsing stops at once.
      if (std::find(SCREENS.begin(), SCREENS.end(), *v) == SCREENS.end()) {
        std::string known;
        for (const std::string& s : SCREENS) known += (known.empty() ? "" : ", ") + s;
        error = "unknown screen '" + *v + "' (" + known + ")";
        return std::nullopt;
      }
      o.screen = *v;
    } else if (const preview::ViewOption r = preview::read_view_option(a, o.ui_scale, o.shot_path, o.texts_path, o.seconds, error);
               r != preview::ViewOption::NOT_MINE) {
      // The value has already been written into the options through the references passed in, and
      // the error text too, so only a bad value needs handling here.
      if (r == preview::ViewOption::BAD) return std::nullopt;
    } else {
      // An unknown option is reported and skipped, unlike an unknown screen, which fails the
      // parse.
      eng::print_line("%s ignoring option '%s'", TAG, a.c_str());
    }
  }
  // Checked after the loop, because the two paths may come in either order.
  if (!preview::texts_go_with_shot(o.shot_path, o.texts_path, error)) return std::nullopt;
  return o;
}

// ---------------------------------------------------------------- scene

EndScreensPreview::EndScreensPreview() : eng::Node("EndScreensPreview") {
  // The outcome is only stored here. Refusing means quitting through the scene tree, which _ready
  // can reach.
  _options_ok = preview::read_user_options(parse, _opt, _options_error);
}

// These options skip parse, and _options_ok keeps its default of true. A screen name outside
// SCREENS matches no branch in _show_screen and leaves screen_control() null.
EndScreensPreview::EndScreensPreview(const Options& options) : eng::Node("EndScreensPreview"), _opt(options) {}

double EndScreensPreview::canvas_width(double ui_scale) {
  // Only a scale above 1.0 widens the canvas; the height stays the same. A height of 1080, for
  // instance, would give 1080 * 19.5 / 9 = 2340. Rounding keeps the width a whole number.
  return ui_scale > 1.0 ? std::round(eng::Viewport::DESIGN_HEIGHT * PHONE_ASPECT) : eng::Viewport::DESIGN_WIDTH;
}

double EndScreensPreview::_wall() const {
  // Wall time, because _ready sets the time scale to 0 and scaled time would never reach the shot
  // or the quit.
  eng::SceneTree* tree = get_tree();
  return tree ? tree->get_wall_time() : 0.0;
}

void EndScreensPreview::_ready() {
  // Both early returns leave _started false, so _process does nothing while the tree is quitting.
  if (!_options_ok) {
    preview::refuse_options(TAG, _options_error, *get_tree());
    return;
  }
  if (_opt.help) {
    preview::answer_help(usage(), *get_tree());
    return;
  }
  // Style and canvas size are set before _show_screen, which asks UIStyle for the theme and for
  // the mobile layout while it builds.
  add_new<UIStyleHolder>(_opt.ui_scale);
  get_tree()->get_viewport().set_size({canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT});
  register_end_screens();
  get_tree()->get_gui().add_input_hook(
      [this](const eng::InputEvent& ev) {
        if (!ev.is_key_press(eng::KEY_ESCAPE)) return false;
        _finish(0);
        return true;
      },
      this);
  _build_backdrop();
  _show_screen();
  // The game stops the battle behind these screens.
  get_tree()->time_scale = 0.0;
  // Taken after the screen is built, so the time spent building does not count towards the
  // settling time.
  _start_wall = _wall();
  _started = true;
  eng::print_line("%s screen=%s ui_scale=%.2f canvas=%.0fx%.0f", TAG, _opt.screen.c_str(), UIStyle::ui_scale(),
                  canvas_width(_opt.ui_scale), eng::Viewport::DESIGN_HEIGHT);
}

void EndScreensPreview::_build_backdrop() {
  // A plain ground instead of an arena, so the references follow the screens alone and not the
  // scenery's art.
  auto* ground = add_new<eng::CanvasLayer>("Ground");
  ground->layer = 0;
  auto* fill = ground->add_new<eng::ColorRect>("Fill", GROUND);
  fill->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  // The fill covers the whole canvas, so it must not take mouse input.
  fill->mouse_filter = eng::MouseFilter::IGNORE;
  auto* ui = add_new<eng::CanvasLayer>("UI");
  ui->layer = 1;
  // _show_screen adds its panels to this layer, so the backdrop has to be built first.
  _ui = ui;
}

void EndScreensPreview::_show_screen() {
  eng::CanvasLayer* ui = _ui.get();
  const std::string& s = _opt.screen;
  if (s == "victory" || s == "defeat") {
    ResultPanel* p = ui->add_child(ResultPanel::create());
    if (s == "victory")
      p->show_result(true, -1, 0, 3725.4, false, 4100.0, campaign_totals(), campaign_squad());
    else
      p->show_result(false, 18, 17, 1834.2, false, 0.0, {}, {}, true);
    _screen = p;
  } else if (s == "wave" || s == "wave_skills" || s == "tutorial") {
    WaveStatsPanel* p = ui->add_child(WaveStatsPanel::create());
    if (s == "tutorial")
      p->present(tutorial_wave(), true, tutorial_run());
    else
      p->present(wave_with_summons(), false, run_with_summons());
    // Both calls lead to the second page: the phone carousel moves one step on from its first, and
    // tab index 1 counts from zero.
    if (s == "wave_skills") {
      if (p->is_mobile_layout())
        p->_mobile_step(1);
      else if (eng::TabContainer* tabs = p->tabs())
        tabs->set_current_tab(1);
    }
    _screen = p;
  } else if (s == "unlock_pick" || s == "unlock_reveal") {
    UnlockPickPanel* p = ui->add_child(UnlockPickPanel::create());
    if (s == "unlock_pick") {
      p->present(pick_offers(), CampaignUnlockLibrary::unit_picks("medieval_world"),
                 CampaignUnlockLibrary::chip_picks("medieval_world"));
      p->_on_select_pressed();  // one unit chosen, so the selection frame shows
    } else {
      p->present_reveal(reveal_offers());
    }
    _screen = p;
  } else if (s == "details") {
    // The detail panels get a full-size root with a theme and a dark backdrop here, and that root
    // becomes the screen's control.
    auto* root = ui->add_new<eng::Control>("Details");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    if (auto theme = UIStyle::shared_theme()) root->set_theme(theme);
    auto* back = root->add_new<eng::ColorRect>("Backdrop", eng::Color(0.02f, 0.02f, 0.04f, 0.7f));
    back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Stays null when no chip has this name; if several do, the last one is taken. Only the wide
    // layout below uses it.
    ChipRef executioner;
    for (const ChipRef& c : ChipLibrary::all())
      if (c && c->chip_name == "Executioner") executioner = c;
    if (UIStyle::is_mobile()) {
      // The phone set-up shows the panel in a drawer once a long press lifts.
      auto* holder = root->add_new<eng::Control>("Holder");
      UnitDetailPanel* unit = holder->add_child(UnitDetailPanel::create());
      unit->set_drawer_mode(true);
      // The overlay comes back as an owned layer and may be null. It has to be handed to the root,
      // or it would be destroyed at the end of this block.
      std::unique_ptr<eng::CanvasLayer> drawer = UIStyle::wrap_in_overlay(unit, 520, 600);
      unit->show_unit("medieval_knight");
      if (drawer) root->add_child(std::move(drawer))->show();
    } else {
      auto* center = root->add_new<eng::CenterContainer>("Center");
      center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
      auto* row = center->add_new<eng::HBoxContainer>("Row");
      row->add_theme_constant_override("separation", 40);
      UnitDetailPanel* unit = row->add_child(UnitDetailPanel::create());
      // Two panels of 640 and a gap of 40 make the row at least 1320 wide.
      unit->set_custom_minimum_size({640, 760});
      unit->show_unit("medieval_knight");
      RuneDetailPanel* rune = row->add_child(RuneDetailPanel::create());
      rune->set_custom_minimum_size({640, 760});
      rune->show_rune(executioner);
    }
    _screen = root;
  }
}

void EndScreensPreview::_process(double) {
  if (!_started || _finished) return;
  const double t = _wall() - _start_wall;
  // A shot path takes precedence: the return below means --seconds and the headless limit are not
  // looked at.
  if (!_opt.shot_path.empty()) {
    if (!_shot_done && t >= SETTLE_SECONDS) {
      _shot_done = true;
      std::optional<eng::Image> img = capture(*get_tree());
      // Evaluated left to right: the texts are written only after the picture was saved, and a
      // failure in either gives exit code 1.
      const bool ok = img && eng::save_png(*img, _opt.shot_path) &&
                      (_opt.texts_path.empty() || preview::save_texts(*get_tree(), _opt.texts_path));
      if (ok)
        eng::print_line("%s shot %dx%d -> %s", TAG, img->width, img->height, _opt.shot_path.c_str());
      else
        eng::log_warning("EndScreensPreview: could not write the shot to %s", _opt.shot_path.c_str());
      _finish(ok ? 0 : 1);
    }
    return;
  }
  // The default of -1 means no limit was given. A value of 0 is a limit too and quits on the first
  // processed frame.
  if (_opt.seconds >= 0) {
    if (t >= _opt.seconds) _finish(0);
    return;
  }
  // With a display and neither option, nothing here ends the scene, and it stays until Escape.
  if (eng::os::has_feature("headless") && t >= HEADLESS_QUIT_SECONDS) _finish(0);
}

void EndScreensPreview::_finish(int code) {
  // The first call decides the exit code. Escape before the shot ends with 0, and _process then
  // returns early, so no shot is taken.
  if (_finished) return;
  _finished = true;
  eng::print_line("=== DONE ===");
  if (eng::SceneTree* tree = get_tree()) tree->quit(code);
}

std::optional<eng::Image> EndScreensPreview::capture(eng::SceneTree& tree) { return preview::capture_frame(tree); }

void register_end_screens_preview() {
  // The factory uses the default constructor, the one that reads the command line.
  eng::SceneRegistry::add("EndScreensPreview",
                          "the wave report, result screen, unlock pick and detail panels from prepared snapshots",
                          [] { return std::make_unique<EndScreensPreview>(); });
}
