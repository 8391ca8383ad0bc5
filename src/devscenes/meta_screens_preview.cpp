/*
 * Shows a single screen (talents, infinite-run set-up or story) over a scratch user folder and can
 * save it as a PNG. The folder starts empty and receives only the chosen sample's record. _ready
 * parses the options, switches folders and saves that record before SaveSystem starts and the
 * screen opens, so the order there matters. _process then counts frames to time the tap that
 * completes a story and the shot, and both the shot and Escape end in _finish, which puts the real
 * folder back.
 */
#include "devscenes/meta_screens_preview.h"

#include <cstdlib>
#include <filesystem>

#include "audio/audio_director.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "data/story_library.h"
#include "devscenes/sim_common.h"
#include "devscenes/ui_gallery.h"
#include "engine/core/app.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace fs = std::filesystem;

namespace meta_preview {

// Saves one record into the current user folder, so the switch to the scratch folder must come
// first. "fresh" saves a default record, while an unknown name returns false before anything is
// written. Otherwise the result tells whether the save worked.
bool prepare(const std::string& sample) {
  MetaProgress meta;
  if (sample == "veteran") {
    meta.essence = 140;
    meta.highest_wave_reached = 27;
    meta.highest_ascension_cleared = 3;
    meta.selected_ascension_tier = 2;
    meta.tutorial_complete = true;
    meta.unlocked_talents = {{"vigor", 3}, {"edge", 1}, {"coffers", 2}, {"diplomacy", 1}};
    // Grants the ascension unlocks with a trigger value up to 2; a row at 3, or one with another
    // kind of trigger, stays locked.
    for (const UnlockDef& row : UnlockLibrary::all())
      if (row.trigger_kind == UnlockLibrary::TRIGGER_ASCENSION && row.trigger_value <= 2) meta.unlocks.push_back(row.id);
  } else if (sample != "fresh") {
    return false;
  }
  return SaveSystem::save_meta(meta);
}

eng::Vec2 canvas_for_scale(double ui_scale) { return ui_scale > 1.0 ? UI_GALLERY_PHONE_SIZE : eng::Vec2{1920, 1080}; }

}  // namespace meta_preview

MetaScreensPreview::MetaScreensPreview(MetaScreensPreviewOptions options)
    : eng::Node("MetaScreensPreview"), _options(std::move(options)) {}

MetaScreensPreview::~MetaScreensPreview() { _leave_scratch_folder(); }

std::string MetaScreensPreview::usage() {
  return "MetaScreensPreview: one menu-level screen over a scratch copy of the user folder.\n"
         "  --screen=NAME     talents, ascension or story (default story)\n"
         "  --sample=NAME     fresh or veteran (default veteran)\n"
         "  --story=KEY       the story entry to show (default prologue)\n"
         "  --reveal          let the story play instead of showing it whole\n"
         "  --ui-scale=X      1.0 desktop, above 1.0 the phone layout on a phone canvas (up to 3.0)\n"
         "  --shot=FILE       save the frame as a PNG, downscaled to 960 px wide, and quit\n";
}

// Stricter than MenuPreview's parser: an unknown option or a bad scale also makes the result
// false. It still reads to the end, so all problems are reported at once. The story key is taken
// unchecked.
bool MetaScreensPreview::options_from_args(const std::vector<std::string>& args, MetaScreensPreviewOptions& out) {
  bool ok = true;
  for (const std::string& a : args) {
    if (auto v = sim::option_value(a, "--screen=")) {
      out.screen = *v;
      if (out.screen != "talents" && out.screen != "ascension" && out.screen != "story") {
        eng::log_warning("MetaScreensPreview: unknown screen --screen=%s", v->c_str());
        ok = false;
      }
    } else if (auto s = sim::option_value(a, "--sample=")) {
      out.sample = *s;
      if (out.sample != "fresh" && out.sample != "veteran") {
        eng::log_warning("MetaScreensPreview: unknown sample --sample=%s", s->c_str());
        ok = false;
      }
    } else if (auto k = sim::option_value(a, "--story=")) {
      out.story = *k;
    } else if (a == "--reveal") {
      out.reveal = true;
    } else if (auto u = sim::option_value(a, "--ui-scale=")) {
      char* end = nullptr;
      const double scale = std::strtod(u->c_str(), &end);
      // The whole text must be a number: "1.4x" stops at the x, and an empty value leaves `end` at
      // the start. Writing the range as a negated test also rejects NaN, which fails both
      // comparisons.
      if (end == u->c_str() || *end != '\0' || !(scale >= 1.0 && scale <= 3.0)) {
        eng::log_warning("MetaScreensPreview: --ui-scale=%s is not a scale from 1.0 to 3.0", u->c_str());
        ok = false;
      } else {
        out.ui_scale = scale;
      }
    } else if (auto f = sim::option_value(a, "--shot=")) {
      out.shot = *f;
    } else {
      eng::log_warning("MetaScreensPreview: unknown option %s", a.c_str());
      ok = false;
    }
  }
  return ok;
}

// The parent owns the new screen and the returned pointer is only borrowed. Panels join the tree
// first, then are refreshed, then shown, so they appear already filled in. An unknown name gives
// null, which _process takes as nothing to do.
eng::Control* MetaScreensPreview::open_screen(eng::Node* parent, const std::string& screen, const std::string& story_key) {
  if (screen == "talents") {
    auto panel = TalentPanel::create();
    TalentPanel* p = parent->add_child(std::move(panel));
    p->refresh();
    p->show();
    return p;
  }
  if (screen == "ascension") {
    auto panel = IRSetupPanel::create();
    IRSetupPanel* p = parent->add_child(std::move(panel));
    p->refresh();
    p->show();
    return p;
  }
  if (screen == "story") {
    StoryScreen* p = parent->add_new<StoryScreen>();
    p->present(StoryLibrary::get_entry(story_key));
    return p;
  }
  return nullptr;
}

bool MetaScreensPreview::save_reference_shot(eng::SceneTree& tree, const std::string& path) {
  // Brings the layout up to date before rendering, so the picture does not show stale positions.
  // No frame or an empty one returns false, which ends the run with exit code 1.
  tree.get_gui().update_layout();
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  if (!frame || frame->empty()) return false;
  eng::Image small = eng::downscale_image(*frame, static_cast<double>(REFERENCE_WIDTH) / frame->width);
  return eng::save_png(small, path);
}

bool MetaScreensPreview::_enter_scratch_folder() {
  _real_user_dir = eng::fs::user_dir();
  std::string templ = (fs::temp_directory_path() / "riftsquad-meta-preview-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    eng::log_warning("MetaScreensPreview: could not make a scratch folder; refusing to touch %s", _real_user_dir.c_str());
    return false;
  }
  // Recorded at once, so that a later failure, such as the sample not saving, still gets this
  // folder removed by _finish.
  _scratch_dir = templ;
  eng::fs::set_user_dir(_scratch_dir);
  eng::print_line("%s working in %s (the user folder %s is not touched)", TAG, _scratch_dir.c_str(),
                  _real_user_dir.c_str());
  return meta_preview::prepare(_options.sample);
}

// Runs from both _finish and the destructor; the cleared path turns the second call into a no-op.
// A failed delete is ignored instead of throwing.
void MetaScreensPreview::_leave_scratch_folder() {
  if (_scratch_dir.empty()) return;
  eng::fs::set_user_dir(_real_user_dir);
  std::error_code ec;
  fs::remove_all(_scratch_dir, ec);
  _scratch_dir.clear();
}

void MetaScreensPreview::_ready() {
  const auto& args = eng::os::user_args();
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(usage().c_str(), stdout);
    get_tree()->quit(0);
    return;
  }
  // Either failure ends the run through _finish with exit code 1, before audio, saves or any
  // screen are set up.
  if (!options_from_args(args, _options) || !_enter_scratch_folder()) {
    _finish(false);
    return;
  }
  AudioDirector::install(get_tree());
  SaveSystem::start();
  add_new<UIStyleHolder>(_options.ui_scale);
  get_tree()->get_viewport().set_size(meta_preview::canvas_for_scale(UIStyle::ui_scale()));
  if (auto theme = UIStyle::shared_theme()) get_tree()->get_gui().set_default_theme(theme);
  auto* layer = add_new<eng::CanvasLayer>("UI");
  _screen = open_screen(layer, _options.screen, _options.story);
  eng::print_line("%s screen=%s sample=%s ui_scale=%.2f", TAG, _options.screen.c_str(), _options.sample.c_str(),
                  UIStyle::ui_scale());
  // The cast gives null for the two panels, so only a story gets these handlers. They print the
  // request and leave the screen as it is.
  if (auto* story = dynamic_cast<StoryScreen*>(_screen)) {
    story->continue_requested.connect([] { eng::print_line("%s signal continue_requested", TAG); }, this);
    story->skip_all_requested.connect([] { eng::print_line("%s signal skip_all_requested", TAG); }, this);
  }
  get_tree()->get_gui().add_unhandled_input_handler(
      [this](const eng::InputEvent& ev) {
        if (ev.is_key_press(eng::KEY_ESCAPE)) _finish(true);
      },
      this);
}

void MetaScreensPreview::_process(double) {
  if (_done || !_screen) return;
  ++_frames;
  // Waits for the second frame, so the story has had one frame on screen before it is tapped.
  // Press and release are both sent to make a complete click, near the top left corner. With
  // --reveal the text plays on untouched.
  if (_frames == 2 && !_options.reveal) {
    // Shown whole, as a reader's first tap shows it.
    if (auto* story = dynamic_cast<StoryScreen*>(_screen)) {
      eng::InputEvent press = eng::InputEvent::mouse_button({20, 20}, eng::MOUSE_BUTTON_LEFT, true);
      get_tree()->push_input(press);
      get_tree()->push_input(eng::InputEvent::mouse_button({20, 20}, eng::MOUSE_BUTTON_LEFT, false));
      (void)story;
    }
  }
  // Counted in frames, so the tap on frame 2 has time to take effect when SHOT_FRAMES is larger.
  // Without --shot the scene stays open until Escape.
  if (!_options.shot.empty() && _frames >= SHOT_FRAMES) {
    const bool ok = save_reference_shot(*get_tree(), _options.shot);
    eng::print_line("%s shot %s %s", TAG, _options.shot.c_str(), ok ? "written" : "FAILED");
    _finish(ok);
  }
}

// Escape and the shot can both get here, and _done lets only the first call through, so the exit
// code of that call stands.
void MetaScreensPreview::_finish(bool ok) {
  if (_done) return;
  _done = true;
  eng::print_line("%s === DONE ===", TAG);
  _leave_scratch_folder();
  get_tree()->quit(ok ? 0 : 1);
}

// The factory passes no options, so the scene starts from the defaults and _ready lays the user
// arguments over them.
void register_meta_screens_preview() {
  eng::SceneRegistry::add("MetaScreensPreview",
                          "the talent screen, infinite-run set-up or story screen by itself "
                          "(-- --screen= --sample= --story= --reveal --ui-scale= --shot=)",
                          [] { return std::make_unique<MetaScreensPreview>(); });
}
