// One-shot checks of the style sheet, the header font and the hint service, the scroll cascade
// reproduction and the theme tool that writes the type variations' font sizes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/save_guards.h"
#include "devscenes/scene_registry.h"
#include "devsupport/preview_common.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/platform/fs.h"
#include "engine/core/input.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/render/text.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"

namespace {

// The result is built in a 512-byte buffer, so anything past 511 characters is cut off without
// notice. The arguments travel as C varargs: a std::string has to be passed as c_str(), and each
// argument has to fit its specifier, because the format is a runtime value.
std::string fmt(const char* f, auto... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

std::string vec2(eng::Vec2 v) { return fmt("(%g, %g)", v.x, v.y); }

// ---------------------------------------------------------------- style scale guard

class UIStyleScaleGuardVerifySim : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[UIStyleScaleGuardVerify]";
  UIStyleScaleGuardVerifySim()
      : PreviewScene("UIStyleScaleGuardVerifySim",
                     "UIStyleScaleGuardVerifySim: makes the style at the UI scale 1.4 twice and checks that both\n"
                     "are the same (nothing compounds) and that the desktop style and the loaded records stay as\n"
                     "they were.\nUsage: riftsquad --headless --scene=UIStyleScaleGuardVerifySim",
                     false) {}

 protected:
  // Each step prints its state before the verdict, so a failing run shows in the log which make
  // changed what. The exit code is 0 whatever the verdict; the result is in the PASS= line.
  void start() override {
    // Kept as a reference, not a copy: later prints show any change to the shared style, and its
    // address is compared at the end to show that current() still gives the same object.
    const UIStyle& desktop = UIStyle::current();
    eng::print_line("%s %s", TAG, describe("desktop", desktop).c_str());
    const UIStyle first = UIStyle::make(1.4);
    eng::print_line("%s %s (expect base*1.4)", TAG, describe("1st make(1.4)", first).c_str());
    // The second make is the one that would reveal compounding. A margin of 10 becomes 14 in the
    // first; if that 14 had been written back to the loaded record, the second would give 19.6
    // instead of 14.
    const UIStyle second = UIStyle::make(1.4);
    eng::print_line("%s %s (expect the SAME as the 1st, NOT squared to base*1.96)", TAG,
                    describe("2nd make(1.4)", second).c_str());
    eng::print_line("%s %s (expect the base: the records are left as loaded)", TAG,
                    describe("desktop after both", UIStyle::current()).c_str());
    // Built from the records once more at the desktop scale. If the two makes had altered a loaded
    // record, this style would differ from the desktop one made before them.
    const UIStyle desktop_again = UIStyle::make(UIStyle::DESKTOP_SCALE);
    // The last term checks the factor itself, since two styles that were both left unscaled would
    // still match each other. It compares exactly, without a tolerance, so make() has to arrive at
    // the size by the same multiplication.
    const bool pass = same(first, second) && same(desktop, desktop_again) && &UIStyle::current() == &desktop &&
                      first.SIZE_MENU_CARD == desktop.SIZE_MENU_CARD * 1.4;
    eng::print_line("%s PASS=%s", TAG, pass ? "true" : "false");
    eng::print_line("%s === DONE ===", TAG);
    finish(0);
  }

 private:
  // Gives -1 when the style has no theme or the theme has no size for the variation. No real font
  // size is negative, so a miss stands out in the printed line.
  static int title_size(const UIStyle& style) {
    std::shared_ptr<eng::Theme> theme = style.theme();
    return theme ? theme->get_font_size("font_size", "TitleLabel").value_or(-1) : -1;
  }
  // Reads one margin of one box as a sample for the log; same() is what compares the margins of
  // all the boxes. -1 means the style has no such box.
  static double row_left(const UIStyle& style) {
    std::shared_ptr<eng::StyleBox> box = style.box("row_inset");
    return box ? box->get_margin(eng::SIDE_LEFT) : -1.0;
  }
  static std::string describe(const char* what, const UIStyle& style) {
    return fmt("%s: SIZE_MENU_CARD=%s FONT_UNIT_NAME=%d UI_SCALE=%.2f TitleLabel=%d row_inset left=%g", what,
               vec2(style.SIZE_MENU_CARD).c_str(), style.FONT_UNIT_NAME, style.UI_SCALE, title_size(style),
               row_left(style));
  }
  // Every metric, every tier variation's font size and every record's margins.
  static bool same(const UIStyle& a, const UIStyle& b) {
    // Member pointers let one loop compare the same field of both styles. The lists are kept by
    // hand: a metric added to UIStyle is compared only once it is named here or in the font list
    // below.
    const eng::Vec2 UIStyle::*sizes[] = {
        &UIStyle::SIZE_UNIT_CARD,         &UIStyle::SIZE_UNIT_CARD_FULL, &UIStyle::SIZE_UNIT_PORTRAIT_HD,
        &UIStyle::SIZE_UNIT_PORTRAIT_SPRITE, &UIStyle::SIZE_ROSTER_CARD, &UIStyle::SIZE_SHOP_SKIP_BTN,
        &UIStyle::SIZE_CHIP_ICON_LIBRARY, &UIStyle::SIZE_CHIP_ICON_SLOT, &UIStyle::SIZE_CHIP_LIBRARY_CARD,
        &UIStyle::SIZE_RUNE_CHIP,         &UIStyle::SIZE_MENU_CARD,      &UIStyle::SIZE_BACK_BTN};
    const int UIStyle::*fonts[] = {
        &UIStyle::FONT_UNIT_NAME,        &UIStyle::FONT_UNIT_FACTION,      &UIStyle::FONT_UNIT_SIG,
        &UIStyle::FONT_UNIT_SLOTS_LABEL, &UIStyle::FONT_UNIT_STATS,        &UIStyle::FONT_SHOP_TITLE,
        &UIStyle::FONT_SHOP_NEXT_WAVE_HINT, &UIStyle::FONT_SHOP_HINT,      &UIStyle::FONT_SHOP_SKIP_BTN,
        &UIStyle::FONT_SHOP_CHIP_TOOLTIP, &UIStyle::FONT_SHOP_CHIP_LEVEL_BADGE, &UIStyle::FONT_CHIP_ICON_LIBRARY,
        &UIStyle::FONT_CHIP_ICON_SLOT,   &UIStyle::FONT_STORY_TITLE,       &UIStyle::FONT_STORY_PARAGRAPH,
        &UIStyle::FONT_STORY_CONTINUE,   &UIStyle::FONT_BOSS_INTRO_TITLE,  &UIStyle::FONT_BOSS_INTRO_BODY,
        &UIStyle::FONT_BOSS_INTRO_CONTINUE};
    // An exact comparison is enough, because styles that should match were given the same scale
    // value and nothing is computed from it here.
    if (a.UI_SCALE != b.UI_SCALE) return false;
    for (auto m : sizes)
      if (a.*m != b.*m) return false;
    for (auto m : fonts)
      if (a.*m != b.*m) return false;
    std::shared_ptr<eng::Theme> ta = a.theme(), tb = b.theme();
    // A missing theme counts as a difference, so two styles that both failed to load one cannot
    // pass as equal.
    if (!ta || !tb) return false;
    // The looked-up sizes are compared as optionals: a variation absent from both themes counts as
    // equal, one absent from a single theme as different.
    for (const char* variation : UIStyle::_LABEL_TIER_VARIATIONS)
      if (ta->get_font_size("font_size", variation) != tb->get_font_size("font_size", variation)) return false;
    // The folder listing drives the loop, so a new box record is compared without a change here.
    // The file name without its extension is the box name: row_inset.json would be looked up as
    // row_inset.
    for (const std::string& file : eng::fs::asset_list_files(UIStyle::STYLEBOX_DIR)) {
      const std::string name = std::filesystem::path(file).stem().string();
      std::shared_ptr<eng::StyleBox> ba = a.box(name), bb = b.box(name);
      // A record that is listed but gives no box in either style fails the comparison, so a file
      // that does not load is noticed.
      if (!ba || !bb) return false;
      for (eng::Side side : {eng::SIDE_LEFT, eng::SIDE_TOP, eng::SIDE_RIGHT, eng::SIDE_BOTTOM})
        if (ba->get_margin(side) != bb->get_margin(side)) return false;
    }
    return true;
  }
};

// ---------------------------------------------------------------- scroll cascade

class ScrollCascadeRepro : public preview::PreviewScene {
 public:
  // 20 rows of at least 80 make a list no shorter than 1600, before any gaps between the rows,
  // which gives the container something to scroll.
  static constexpr int ITEM_COUNT = 20;
  static constexpr int ITEM_HEIGHT = 80;
  ScrollCascadeRepro()
      : PreviewScene("ScrollCascadeRepro",
                     "ScrollCascadeRepro: two plain scrolling lists (A and B) that are torn down and rebuilt\n"
                     "when their buttons are pressed. Runs until closed (use --quit-after=SECONDS headless).\n"
                     "Usage: riftsquad --scene=ScrollCascadeRepro",
                     false) {}

  // The letter of the screen on show, public so that code outside the class can read it.
  // _show_screen sets it once it knows that Body still exists.
  std::string _current;

 protected:
  // The bar and the empty Body are built once; a button press replaces only what is inside Body.
  // The buttons stay outside it, so a rebuild never destroys the button whose press is being
  // handled.
  void start() override {
    auto* col = add_new<eng::VBoxContainer>("Layout");
    col->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* bar = col->add_new<eng::HBoxContainer>("Bar");
    auto* a = bar->add_new<eng::Button>("BtnA");
    a->set_text("Screen A");
    auto* b = bar->add_new<eng::Button>("BtnB");
    b->set_text("Screen B");
    auto* status = bar->add_new<eng::Label>("Status");
    _status = status;
    auto* body = col->add_new<eng::Control>("Body");
    // Body takes the height the bar leaves over. The scroll container fills Body, so its visible
    // height comes from this flag.
    body->set_v_size_flags(eng::SIZE_EXPAND_FILL);
    _body = body;
    a->pressed.connect([this] { _show_screen("A"); }, this);
    b->pressed.connect([this] { _show_screen("B"); }, this);
    // The first screen takes the same path as a button press, so there is only one way in which a
    // list gets built.
    _show_screen("A");
  }

 private:
  // Removes child 0 until Body is empty, since the remaining children move up after each removal,
  // then builds a new container with its rows. Nothing is carried over from the old list, the
  // scroll position included, and pressing the button of the letter already shown rebuilds it too.
  void _show_screen(const std::string& letter) {
    eng::Control* body = _body.get();
    if (!body) return;
    while (body->get_child_count() > 0) body->remove_child(body->get_child(0));
    _current = letter;
    if (eng::Label* s = _status.get())
      s->set_text("Screen " + letter + ": a plain scroll container, no scroll corrections applied");
    auto* scroll = body->add_new<eng::ScrollContainer>("Scroll");
    scroll->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* list = scroll->add_new<eng::VBoxContainer>("List");
    list->set_h_size_flags(eng::SIZE_EXPAND_FILL);
    for (int i = 0; i < ITEM_COUNT; ++i) {
      auto* row = list->add_new<eng::PanelContainer>(fmt("Item%d", i));
      row->set_custom_minimum_size({0, ITEM_HEIGHT});
      // The row and its label both ignore the mouse, so input over the list is meant for the
      // scroll container and not taken by its content.
      row->mouse_filter = eng::MouseFilter::IGNORE;
      auto box = std::make_shared<eng::StyleBoxFlat>();
      // Even rows are lighter and odd rows darker, so movement of the list can be seen. Each row
      // gets a style box of its own.
      box->bg_color = i % 2 == 0 ? eng::Color(0.25f, 0.25f, 0.3f) : eng::Color(0.15f, 0.15f, 0.18f);
      row->add_theme_stylebox_override("panel", box);
      auto* l = row->add_new<eng::Label>("Label");
      // The text counts from 1 and the node name from 0: the node Item0 reads "item 1 / 20".
      l->set_text(fmt("Screen %s -- item %d / %d", letter.c_str(), i + 1, ITEM_COUNT));
      l->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
      l->set_vertical_alignment(eng::VerticalAlignment::CENTER);
      l->add_theme_font_size_override("font_size", 28);
      l->mouse_filter = eng::MouseFilter::IGNORE;
    }
  }

  // Handles, not raw pointers: get() gives null once the node is gone, which _show_screen tests
  // before using either.
  eng::Handle<eng::Control> _body;
  eng::Handle<eng::Label> _status;
};

// ---------------------------------------------------------------- header font symbols

class CinzelEmojiCheckSim : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[CinzelEmojiCheckSim]";
  CinzelEmojiCheckSim()
      : PreviewScene("CinzelEmojiCheckSim",
                     "CinzelEmojiCheckSim: four rows of dice and medal symbols in the header font, saved as\n"
                     "cinzel_emoji_check.png.\n"
                     "Usage: riftsquad --headless --scene=CinzelEmojiCheckSim -- [--shots=DIR]\n"
                     "  --shots=DIR  screenshot folder (default: screenshots in the user folder)\n"
                     "Exits 1 when the screenshot cannot be saved.",
                     false) {}

  // Rows three and four hold the same medal, once as UTF-8 bytes and once encoded from 127941
  // (0x1F3C5), so they should look alike. The literal of row two is split before "C5" because a \x
  // escape takes in every hex digit that follows; unsplit, the C5 would become part of the escape
  // and not text.
  static std::vector<std::string> rows() {
    // U+01F3 is the character a short escape makes of the medal's code point.
    return {"\xF0\x9F\x8E\xB2 Reroll (literal UTF-8 char in source, known-working)",
            "\xC7\xB3" "C5 BADGE (\\U0001F3C5 escape, the one that broke)",
            "\xF0\x9F\x8F\x85 BADGE (literal UTF-8 char in source)",
            eng::utf8_encode(std::vector<uint32_t>{127941u}) + " BADGE (char(0x1F3C5) at runtime)"};
  }

 protected:
  void start() override {
    auto* bg = add_new<eng::ColorRect>("Backdrop", eng::Color(0.05f, 0.05f, 0.08f));
    bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    auto* box = add_new<eng::VBoxContainer>("Rows");
    // Only the left and top anchors are set, so the rows start a tenth of the way in from those
    // two edges.
    box->set_anchor(eng::SIDE_LEFT, 0.1);
    box->set_anchor(eng::SIDE_TOP, 0.1);
    box->add_theme_constant_override("separation", 20);
    // The font record is tried directly first and the style's header font serves as fallback. With
    // neither, the labels keep the font they already have and the screenshot is still taken.
    eng::FontRef font = UIStyle::load_font_record(UIStyle::HEADER_FONT_RECORD_PATH);
    if (!font) font = UIStyle::header_font();
    for (const std::string& text : rows()) {
      auto* l = box->add_new<eng::Label>("Row");
      l->set_text(text);
      if (font) l->add_theme_font_override("font", font);
      l->add_theme_font_size_override("font_size", 32);
      l->add_theme_color_override("font_color", eng::Color(0.93f, 0.79f, 0.34f));
    }
  }

  void _process(double delta) override {
    PreviewScene::_process(delta);
    // Frames one and two pass and the third takes the shot, which leaves time for layout and
    // drawing. The counter stands behind finished(), so nothing is counted or saved once the scene
    // has ended.
    if (finished() || ++_frame < 3) return;
    const std::string folder = preview::shot_folder(eng::os::user_args());
    const std::string path = folder + "/cinzel_emoji_check.png";
    // An empty folder name means there is nowhere to save. The && then skips the save, and the
    // scene takes the same path as a failed one: a warning and exit code 1.
    const bool ok = !folder.empty() && preview::save_shot(*get_tree(), path);
    if (ok) eng::print_line("%s saved %s", TAG, path.c_str());
    else eng::log_warning("CinzelEmojiCheckSim: could not save %s", path.c_str());
    finish(ok ? 0 : 1);
  }

 private:
  int _frame = 0;
};

// ---------------------------------------------------------------- hint service tap handling

class NudgeManagerTouchDedupeVerifySim : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[NudgeDedupeVerify]";
  NudgeManagerTouchDedupeVerifySim()
      : PreviewScene("NudgeManagerTouchDedupeVerifySim",
                     "NudgeManagerTouchDedupeVerifySim: one tap (a touch and the mouse press made from it) turns\n"
                     "one page of a hint; a real mouse press still turns one.\n"
                     "Usage: riftsquad --headless --scene=NudgeManagerTouchDedupeVerifySim\n"
                     "The settings file is put back as it was when the scene ends.",
                     false) {}

 protected:
  // The settings file is captured before any hint is shown. If that fails the scene ends here with
  // its own exit code, and _process stops at finished(), so no hint is shown and the missing
  // _target is never used.
  void start() override {
    // The hint keys it marks seen must not stay in the player's settings.
    if (!_snapshot.take({NudgeManager::settings_path()})) {
      finish(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
    _target = add_new<eng::Control>("Target");
  }

  // Frame 2 plays the two taps on the first hint and opens a second one; frame 3 sends the real
  // mouse press. That press thus never shares a frame with a touch, which keeps it apart from the
  // mouse events made from taps.
  void _process(double delta) override {
    PreviewScene::_process(delta);
    if (finished()) return;
    NudgeManager& nm = NudgeManager::instance();
    eng::SceneTree* tree = get_tree();
    ++_frame;
    if (_frame == 2) {
      nm.show_nudge_pages("nudge_dedupe_test_key", _target.get(), {"Page one", "Page two", "Page three"});
      eng::print_line("%s after show: page_idx=%d (expect 0)", TAG, nm._page_idx);
      // The page index is read right after this call, so the check relies on push_input handling
      // the event before it returns. From page 0, one tap must give 1; if the touch and its mouse
      // press both counted, it would be 2.
      _tap(*tree);
      eng::print_line("%s after ONE physical tap (touch + synthesized mouse): page_idx=%d (expect 1, was jumping to 2 "
                      "before the fix)",
                      TAG, nm._page_idx);
      _tap(*tree);
      eng::print_line("%s after second physical tap: page_idx=%d (expect 2, the 3rd/last page)", TAG, nm._page_idx);
      // A fresh hint for the press in frame 3. With two pages, one turn leads from index 0 to 1
      // without going past the last page.
      nm.show_nudge_pages("nudge_dedupe_test_key_2", _target.get(), {"A", "B"});
    } else if (_frame == 3) {
      tree->push_input(_mouse(false));
      eng::print_line("%s desktop real mouse click still advances: page_idx=%d (expect 1)", TAG, nm._page_idx);
      eng::print_line("%s === DONE ===", TAG);
      // Restored here so that a failure can be reported while the scene is still running;
      // _exit_tree would drop the result.
      if (!_snapshot.restore()) eng::log_warning("NudgeManagerTouchDedupeVerifySim: could not restore the settings");
      finish(0);
    }
  }

  // Covers a scene that is closed before frame 3. After a normal end it is the second call, so
  // restore() has to put up with being called twice.
  void _exit_tree() override { _snapshot.restore(); }

 private:
  // from_touch is the only difference between a mouse event made from a touch and a real click;
  // position and button are the same. Only the press is sent, no release.
  static eng::InputEvent _mouse(bool from_touch) {
    eng::InputEvent ev;
    ev.type = eng::InputType::MOUSE_BUTTON;
    ev.button_index = eng::MOUSE_BUTTON_LEFT;
    ev.pressed = true;
    ev.from_touch = from_touch;
    ev.position = ev.global_position = {960, 540};
    return ev;
  }
  // The touch goes first and its mouse press follows at the same point in the same frame, so the
  // hint service gets both events of one finger tap.
  static void _tap(eng::SceneTree& tree) {
    eng::InputEvent touch;
    touch.type = eng::InputType::TOUCH;
    touch.pressed = true;
    touch.position = touch.global_position = {960, 540};
    tree.push_input(touch);
    tree.push_input(_mouse(true));
  }

  UserFileSnapshot _snapshot;
  eng::Handle<eng::Control> _target;
  int _frame = 0;
};

// ---------------------------------------------------------------- theme tool

class DevSetupThemeTypeVariations : public preview::PreviewScene {
 public:
  static constexpr const char* TAG = "[DevSetupThemeTypeVariations]";
  DevSetupThemeTypeVariations()
      : PreviewScene("DevSetupThemeTypeVariations",
                     "DevSetupThemeTypeVariations: writes the label and button font-size tiers into the theme\n"
                     "file themes/default_theme of the asset folder the game reads (the one found next to the\n"
                     "executable, or --asset-dir's).\n"
                     "Usage: riftsquad --headless [--asset-dir=DIR] --scene=DevSetupThemeTypeVariations",
                     false) {}

 protected:
  void start() override {
    // The file the game reads its theme from, or where it would look first.
    std::string file = eng::find_record_file(UIStyle::DEFAULT_THEME_PATH);
    if (file.empty()) file = eng::fs::globalize(std::string("assets/") + UIStyle::DEFAULT_THEME_PATH + ".json");
    // Loaded as the game loads it; its style boxes stay references to their own records.
    eng::ThemeRef loaded = eng::load_theme(UIStyle::DEFAULT_THEME_PATH);
    // The loaded theme is copied and the edits go to the copy, so the shared object stays as it
    // is. With no theme to load, the tool starts from an empty one and writes just the tiers.
    eng::Theme theme = loaded ? *loaded : eng::Theme();
    // The button tiers repeat label sizes: Title 28 and Subtitle 22 in both lists, and
    // CompactButton has the 14 of CaptionLabel. To keep them matched, change both lists.
    const std::vector<std::pair<const char*, int>> labels = {
        {"DisplayLabel", 56}, {"TitleLabel", 28}, {"SubtitleLabel", 22}, {"BodyLabel", 18}, {"CaptionLabel", 14}};
    const std::vector<std::pair<const char*, int>> buttons = {
        {"TitleButton", 28}, {"SubtitleButton", 22}, {"CompactButton", 14}};
    // Each name is registered as a variation of its base type and then given its size. Entries the
    // tool does not name are left alone, and a second run writes the same values again.
    for (const auto& [name, size] : labels) {
      theme.set_type_variation(name, "Label");
      theme.set_font_size("font_size", name, size);
    }
    for (const auto& [name, size] : buttons) {
      theme.set_type_variation(name, "Button");
      theme.set_font_size("font_size", name, size);
    }
    // The folder is made first because the fallback path may point into one that does not exist
    // yet. If that fails, the save is not tried and the scene exits with 1.
    const bool ok = eng::fs::make_dirs(std::filesystem::path(file).parent_path().string()) && eng::save_theme(theme, file);
    eng::print_line("%s save result: %d (OK=%s)", TAG, ok ? 0 : 1, ok ? "true" : "false");
    finish(ok ? 0 : 1);
  }
};

// Only a factory is registered, so a scene is constructed when the registry calls it and not at
// registration. T needs a constructor without arguments.
template <class T>
void add(const char* name, const char* description) {
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}

}  // namespace

// The one function here with external linkage. The scene classes stay private to this file and are
// reached through the factories it registers.
void register_check_sims() {
  add<UIStyleScaleGuardVerifySim>("UIStyleScaleGuardVerifySim", "makes the UI style at one scale twice; the two must match and nothing compounds");
  add<ScrollCascadeRepro>("ScrollCascadeRepro", "two plain scrolling lists rebuilt by their buttons (runs until closed)");
  add<CinzelEmojiCheckSim>("CinzelEmojiCheckSim", "dice and medal symbols in the header font, one screenshot");
  add<NudgeManagerTouchDedupeVerifySim>("NudgeManagerTouchDedupeVerifySim", "one tap turns one hint page");
  add<DevSetupThemeTypeVariations>("DevSetupThemeTypeVariations",
                                   "writes the font-size tiers into the theme of --asset-dir");
}
