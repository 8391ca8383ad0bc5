// The one-time hint service: a centred modal tip of one or more pages that the player clicks
// through, shown once per key. Seen keys live in section "nudges" of "settings.cfg" in the user
// folder; that file is shared with the audio settings, so every write reads the whole file
// first and writes it back whole, and a file that exists but cannot be read is never
// overwritten. The guided tour shares the seen keys. A global service.
//
// A tip draws on a layer of its own ("NudgeLayer", layer 100) at the root of the screen tree,
// above every screen, with a full-screen backdrop that takes every pointer event while it
// shows; a global input hook turns one page per press (a touch and the mouse press made from
// it count once). Its fades run on game time; when the time scale is 0 they are skipped, also
// when it drops to 0 halfway through one, so a tip never stays on screen blocking clicks.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/object.h"

namespace eng {
class CanvasLayer;
class Label;
class SceneTree;
class Tween;
}  // namespace eng

class NudgeManager {
 public:
  static constexpr const char* SETTINGS_FILE = "settings.cfg";
  static constexpr const char* SETTINGS_PATH = SETTINGS_FILE;
  static constexpr const char* SECTION = "nudges";
  static constexpr const char* NUDGE_SECTION = SECTION;
  static constexpr const char* LAYER_NAME = "NudgeLayer";
  static constexpr int LAYER = 100;
  static constexpr double FADE_SEC = 0.3;

  static NudgeManager& instance();

  // ---- seen keys ----
  // Reads every key of the section (nothing when the file or section is missing).
  void load();
  bool has_seen(const std::string& key) const;
  // Records the key and writes the file; nothing for a key already seen. A failed write logs
  // a warning; the key stays seen for the rest of the process.
  void mark_seen(const std::string& key);
  // Counts the key as seen for the rest of the process without writing it: a staged scene keeps
  // a tip away and the player's settings.cfg never learns of it, not even when another tip is
  // saved later.
  void mark_seen_unsaved(const std::string& key);
  const std::map<std::string, bool>& seen() const { return _seen; }
  static std::string settings_path();

  // ---- tips ----
  // Shows a paged tip unless the key is seen or there are no pages. `target` is any control in
  // the screen tree (it only gives the tree; the tip is always centred). A tip already showing
  // is dismissed first (and so marked seen). With `freeze`, the time scale is stored, set to 0
  // and restored when the tip closes.
  void show_nudge_pages(const std::string& key, eng::Control* target,
                        const std::vector<std::string>& messages, bool freeze = false);
  // One page. The anchor side and offset are accepted and do not move the panel.
  void show_nudge(const std::string& key, eng::Control* target, const std::string& message,
                  eng::Side anchor = eng::SIDE_BOTTOM, eng::Vec2 offset = {}, bool freeze = false);
  // Closes the shown tip as a last click would (its key becomes seen); nothing when none shows.
  void dismiss_active();

  bool is_showing() const { return !_key.empty(); }
  const std::string& active_key() const { return _key; }
  const std::vector<std::string>& pages() const { return _pages; }
  // The layer of the shown tip (null when none shows).
  eng::CanvasLayer* active_layer() const;
  // Texts of the page rows: "%d / %d" (empty for a one-page tip) and the click hint.
  static std::string page_counter_text(int page_idx, int page_count);
  static std::string click_hint_text(int page_idx, int page_count);

  // Forgets everything (seen keys, the shown tip, the freeze note) without touching a tree:
  // tests call it between trees.
  void reset_for_tests();

  // The in-memory seen keys: a key set here directly counts as seen until the program ends.
  std::map<std::string, bool> _seen;
  int _page_idx = 0;
  bool _nudge_frozen = false;
  double _prev_time_scale = 1.0;
  int _freeze_hold = 0;  // the tip's hold on the time scale (engine/core/time_holds.h)

 private:
  NudgeManager() = default;
  bool _on_input(const eng::InputEvent& event);
  // Drops the shown tip's key, pages and handles (the layer is left to the caller).
  void _forget_tip();
  void _build_tip(eng::SceneTree* tree);
  void _show_page();
  void _fade_out_and_free(eng::CanvasLayer* layer);
  void _write_seen();

  std::string _key;
  std::vector<std::string> _pages;
  eng::Handle<eng::CanvasLayer> _layer;
  eng::Handle<eng::Control> _panel;
  eng::Handle<eng::Label> _message_label;
  eng::Handle<eng::Label> _page_label;
  eng::Handle<eng::Label> _hint_label;
  int _hook_id = 0;
  std::set<std::string> _unsaved;  // seen for this process only (mark_seen_unsaved)
};
