// The menu-level meta screens on their own: the ascension-tier set-up's badges and the talent
// screen's width as screenshots over the player's real record (read, never written), and the
// story screen's entries one after another for a person to look at.
#include <cstdio>
#include <memory>

#include "audio/audio_director.h"
#include "data/meta_progress.h"
#include "data/story_library.h"
#include "data/save_guards.h"
#include "devscenes/scene_registry.h"
#include "devsupport/preview_common.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/app.h"
#include "engine/core/input.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/style/ui_style.h"
#include "ui/style/ui_style_holder.h"

namespace {

// Formats into a fixed buffer, so text past 511 characters is cut off and never overruns. The
// template passes its arguments on unchecked: they must match the conversions in f, and a
// std::string has to go in as c_str().
std::string fmt(const char* f, auto... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

// One screenshot into the shot folder, said under the tag; false when it could not be saved.
bool shoot(eng::SceneTree& tree, const char* tag, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  // The empty folder is tested before the save is tried: with no folder the path would be
  // "/ir_setup_panel_t6.png", at the root of the file system.
  if (folder.empty() || !preview::save_shot(tree, path)) {
    eng::log_warning("%s could not save %s", tag, path.c_str());
    return false;
  }
  eng::print_line("%s saved %s", tag, path.c_str());
  return true;
}

// A meta screen shown full size over the player's record, for screenshots: the player's files
// are taken first (reading the record creates one when there is none) and put back at the end.
class MetaScreenShots : public preview::PreviewScene {
 public:
  using PreviewScene::PreviewScene;
  // Covers a scene that leaves the tree without reaching done(). After done() this is a second
  // restore() on the same snapshot.
  void _exit_tree() override { _snapshot.restore(); }

 protected:
  template <class Panel>
  Panel* open_full_size() {
    // The snapshot has to come before Panel::create(), since the panel reads the record. When the
    // files cannot be kept, the scene finishes with its own exit code and the caller gets null, so
    // a subclass must check finished() or the pointer before it goes on.
    if (!_snapshot.take(UserFileSnapshot::player_files(), "MetaScreenShots")) {
      finish(SaveGuards::NOT_KEPT_EXIT_CODE);
      return nullptr;
    }
    _folder = preview::shot_folder(eng::os::user_args());
    register_meta_screens();
    AudioDirector::install(get_tree());  // the screen's buttons click as in the main scene
    Panel* panel = add_child(Panel::create());
    panel->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    panel->show();
    return panel;
  }
  // One screenshot, said under `tag`; `ok` turns false when it could not be saved.
  void shot(const char* tag, const std::string& name) { _ok = shoot(*get_tree(), tag, _folder, name) && _ok; }
  // Puts the player's files back and quits: 1 when a screenshot or the putting back failed.
  void done(const char* scene) {
    // The files go back before the exit code is chosen, so a failed restore turns a run with good
    // screenshots into exit code 1.
    if (!_snapshot.restore()) {
      eng::log_warning("%s: could not put the player's files back", scene);
      _ok = false;
    }
    // shot() calls shoot() on the left of its &&, so a second screenshot is still tried after the
    // first one failed, while _ok, once false, stays false.
    finish(_ok ? 0 : 1);
  }

 private:
  UserFileSnapshot _snapshot;
  std::string _folder;
  bool _ok = true;
};

// ---------------------------------------------------------------- ascension-tier badges

class IRSetupPanelBadgeScreenshotSim : public MetaScreenShots {
 public:
  static constexpr const char* TAG = "[IRSetupPanelBadgeScreenshotSim]";
  static constexpr double T6_SCROLL = 480;
  // Meant to lie past the end of the list; it relies on the scroll container to hold the position
  // at its last row.
  static constexpr double END_SCROLL = 999999;

  IRSetupPanelBadgeScreenshotSim()
      : MetaScreenShots("IRSetupPanelBadgeScreenshotSim",
                     "IRSetupPanelBadgeScreenshotSim: the ascension-tier set-up over the stored record with tiers\n"
                     "cleared to 10 and the tier 6 and 10 badges granted (in memory only), scrolled to tier 6\n"
                     "and to the end: ir_setup_panel_t6.png and ir_setup_panel_t10.png.\n"
                     "Usage: riftsquad --headless --scene=IRSetupPanelBadgeScreenshotSim -- [--shots=DIR]\n"
                     "  --shots=DIR  screenshot folder (default: screenshots in the user folder)\n"
                     "Exits 1 when a screenshot cannot be saved.",
                     false) {}

 protected:
  void start() override { _panel = open_full_size<IRSetupPanel>(); }

  // Works by frame count: 1 swaps the record, 3 scrolls to tier 6, 5 takes that picture and
  // scrolls on, 7 takes the second and ends. The frame left between two steps gives the panel time
  // to lay out and draw the change before it is captured.
  void _process(double delta) override {
    PreviewScene::_process(delta);
    if (finished()) return;
    IRSetupPanel* p = _panel.get();
    if (!p) return;
    ++_frame;
    eng::ScrollContainer* scroll = p->tier_scroll();
    if (_frame == 1) {
      // The order matters: _meta is read after refresh(), and _refresh_all() is called once the
      // edited copy is in place, so the badges come from the copy. When the panel has no record, a
      // default one is used instead.
      p->refresh();
      // A copy: the record the save service shares stays as stored.
      auto m = std::make_shared<MetaProgress>(p->_meta ? *p->_meta : MetaProgress());
      // Assigned, not raised: a stored value above 10 comes down to 10 in the copy, so the
      // pictures show the same tiers as cleared whatever the player has reached.
      m->highest_ascension_cleared = 10;
      m->grant_unlock("ascension_badge_t6");
      m->grant_unlock("ascension_badge_t10");
      p->_meta = m;
      p->_refresh_all();
    } else if (_frame == 3) {
      // Without a tier scroll the scene still runs to its end, and both pictures show the panel
      // unscrolled.
      if (scroll) scroll->set_scroll_vertical(T6_SCROLL);
    } else if (_frame == 5) {
      shot(TAG, "ir_setup_panel_t6");
      // Scrolled only after the tier 6 picture is taken; the new position is captured two frames
      // later.
      if (scroll) scroll->set_scroll_vertical(END_SCROLL);
    } else if (_frame == 7) {
      shot(TAG, "ir_setup_panel_t10");
      done("IRSetupPanelBadgeScreenshotSim");
    }
  }

 private:
  eng::Handle<IRSetupPanel> _panel;
  int _frame = 0;
};

// ---------------------------------------------------------------- talent screen width

class TalentPanelWidthScreenshotSim : public MetaScreenShots {
 public:
  static constexpr const char* TAG = "[TalentPanelWidthScreenshotSim]";

  TalentPanelWidthScreenshotSim()
      : MetaScreenShots("TalentPanelWidthScreenshotSim",
                     "TalentPanelWidthScreenshotSim: the talent screen over the stored record, saved as\n"
                     "talent_panel_width.png.\n"
                     "Usage: riftsquad --headless --scene=TalentPanelWidthScreenshotSim -- [--shots=DIR]\n"
                     "  --shots=DIR  screenshot folder (default: screenshots in the user folder)\n"
                     "Exits 1 when the screenshot cannot be saved.",
                     false) {}

 protected:
  // The returned panel is not needed here. If the snapshot was refused it is null, and finished()
  // then keeps _process() from taking a picture.
  void start() override { open_full_size<TalentPanel>(); }

  void _process(double delta) override {
    PreviewScene::_process(delta);
    // Frames 1 and 2 pass so that the panel can settle, and the picture is taken on the third.
    // done() sets the scene finished, so it is taken once.
    if (finished() || ++_frame < 3) return;
    shot(TAG, "talent_panel_width");
    done("TalentPanelWidthScreenshotSim");
  }

 private:
  int _frame = 0;
};

// ---------------------------------------------------------------- story entries

class StoryScreenPreview : public preview::PreviewScene {
 public:
  // The order here is the order of browsing. _step() divides by the size, so the list must not
  // become empty, and the usage text names the count of eleven in words.
  static inline const std::vector<std::string> KEYS = {
      "prologue",           "intro_prehistoric_world", "outro_prehistoric_world", "intro_medieval_world",
      "outro_medieval_world", "intro_undead_world",    "outro_undead_world",      "intro_modern_world",
      "outro_modern_world", "intro_ondrith",           "outro_ondrith"};
  static constexpr const char* FIRST_KEY = "intro_medieval_world";

  StoryScreenPreview()
      : PreviewScene("StoryScreenPreview",
                     "StoryScreenPreview: the story screen with each of the eleven story entries.\n"
                     "Usage: riftsquad --scene=StoryScreenPreview\n"
                     "Keys: Left/Right previous/next entry (wrapping), Space present again, Esc quit;\n"
                     "the screen's continue and skip-all move to the next entry.\n"
                     "Without a display it quits 0.5 s after it shows.",
                     true) {}

  // The place of the first entry shown: intro_medieval_world, or the first key without it.
  static size_t first_index() {
    // Compares the text, not the pointers. With the present list this gives 3, so the hint line
    // starts at [4/11]. A renamed or removed key falls back to 0 and still opens a valid entry.
    for (size_t i = 0; i < KEYS.size(); ++i)
      if (KEYS[i] == FIRST_KEY) return i;
    return 0;
  }

 protected:
  void start() override {
    if (!_snapshot.take(UserFileSnapshot::player_files(), "StoryScreenPreview")) {
      finish(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
    add_new<UIStyleHolder>(UIStyle::auto_detect_scale());
    AudioDirector::install(get_tree());  // the screen's buttons click as in the main scene
    StoryScreen* s = add_new<StoryScreen>();
    s->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Both signals only move on by one entry, so skipping does not end the preview; from
    // outro_ondrith it goes round to the prologue.
    s->continue_requested.connect([this] { _step(1); }, this);
    s->skip_all_requested.connect([this] { _step(1); }, this);
    _screen = s;
    // The hint label may be missing; the story screen works without it, so only the styling is
    // skipped.
    if (eng::Label* l = hint_label()) {
      l->set_position({16, 8});
      l->set_size({884, 52});
      l->add_theme_font_size_override("font_size", 13);
      l->add_theme_color_override("font_color", eng::Color(0.85f, 0.82f, 0.65f, 0.9f));
    }
    // _screen and _index must both be set by now: _present_current() returns without showing a
    // thing when _screen is empty, and picks its key by _index.
    _index = first_index();
    _present_current();
  }

  // Space presents the current entry again and leaves _index alone. Keys not named here, Esc among
  // them, are not handled in this method.
  void on_key(int key) override {
    if (key == eng::KEY_LEFT) _step(-1);
    else if (key == eng::KEY_RIGHT) _step(1);
    else if (key == eng::KEY_SPACE) _present_current();
  }

  void _exit_tree() override { _snapshot.restore(); }

 private:
  void _step(int by) {
    const int n = static_cast<int>(KEYS.size());
    // The sum is done in int because an unsigned index would wrap below zero, and n is added
    // because % keeps the minus sign. Left from the prologue: (0 - 1) % 11 is -1, plus 11 is 10,
    // which is outro_ondrith. Right from there: 11 % 11 is 0, the prologue again.
    _index = static_cast<size_t>(((static_cast<int>(_index) + by) % n + n) % n);
    _present_current();
  }

  void _present_current() {
    StoryScreen* s = _screen.get();
    if (!s) return;
    const std::string& key = KEYS[_index];
    // The place is shown counting from 1, so index 3 reads "[4/11] intro_medieval_world". The
    // scale is read afresh each time an entry is presented.
    set_hint(fmt("[%d/%d] %s  ui_scale=%.2f  ·  ←/→ switch  ·  SPACE replay  ·  ESC quit", static_cast<int>(_index) + 1,
                 static_cast<int>(KEYS.size()), key.c_str(), UIStyle::ui_scale()));
    s->present(StoryLibrary::get_entry(key));
    // Called after each presentation, stepping and replaying included, and not just after the
    // first.
    presented();
  }

  UserFileSnapshot _snapshot;
  eng::Handle<StoryScreen> _screen;
  size_t _index = 0;
};

// Stores a factory, not a scene: T is built when the registry calls the lambda, so it needs a
// default constructor. The constructors above repeat the name as a literal, so a rename has to be
// made in both places.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}

}  // namespace

// These scenes can be found by name only after this has run.
void register_meta_check_scenes() {
  add<IRSetupPanelBadgeScreenshotSim>("IRSetupPanelBadgeScreenshotSim",
                                      "screenshots of the ascension-tier badges for tiers 6 and 10");
  add<TalentPanelWidthScreenshotSim>("TalentPanelWidthScreenshotSim", "a screenshot of the talent screen");
  add<StoryScreenPreview>("StoryScreenPreview", "the story screen with each story entry (Left/Right, Space)");
}
