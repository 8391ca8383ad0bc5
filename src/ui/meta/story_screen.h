// The story screen: a full-screen book spread that shows one story entry at a time, a picture on
// the left page and the title and paragraphs on the right, revealed one after another at a fixed
// pace on the wall clock while the entry's narration plays on the voice bus. It never touches
// the time scale, and never hides or removes itself: its owner presents the next entry or frees
// it.
//
// Per entry: loading (pictures and recordings in the background, polled each frame) -> fitting
// the paragraph font to the page -> revealing -> fully shown. A tap, or Skip, jumps to fully
// shown from any earlier state. Taps closer than 150 ms to the last counted one are swallowed.
// While the entry is still being revealed (its button row not yet shown), a press on Skip counts
// as a tap: a reader tapping through cannot skip the whole sequence by landing on the still
// invisible button.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/story_library.h"
#include "engine/audio/audio.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/tween.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class PanelContainer;
class TextureRect;
class VBoxContainer;
}  // namespace eng

class StoryScreen : public eng::Control {
 public:
  static constexpr eng::Vec2 SPREAD_MAX_SIZE{1500, 820};
  static constexpr double PAGE_MIN_WIDTH = 540;
  static constexpr double PAGE_MIN_HEIGHT = 660;
  static constexpr double SPREAD_FADE_SEC = 0.35;
  static constexpr double TITLE_FADE_SEC = 0.6;
  static constexpr double POST_TITLE_PAUSE = 0.25;
  static constexpr double PARAGRAPH_FADE_SEC = 0.9;
  static constexpr double PARAGRAPH_GAP_SEC = 1.6;
  static constexpr double CONTINUE_FADE_SEC = 0.5;
  static constexpr int _TAP_DEBOUNCE_MS = 150;
  static constexpr int FONT_STORY_PARAGRAPH_FLOOR = 16;
  static constexpr int _SETTLE_MAX_FRAMES = 10;
  // The right page's style box: 18 at the top and 18 at the bottom.
  static constexpr double PAGE_CONTENT_MARGINS = 36;

  StoryScreen();
  ~StoryScreen() override;

  void present(const StoryEntry& entry);
  void present(const StoryEntryRef& entry);

  eng::Signal<> continue_requested;
  eng::Signal<> skip_all_requested;

  // Seconds the reveal of `paragraphs` paragraphs takes: 2.5 n - 0.4.
  static double reveal_seconds(int paragraphs);
  // The paragraphs of a body: split at blank lines, trimmed, empty pieces dropped; one empty
  // paragraph when nothing remains.
  static std::vector<std::string> split_paragraphs(const std::string& body);

  // ---- state for tests and previews ----
  enum class Stage { IDLE, LOADING, FITTING, REVEALING, SHOWN };
  Stage stage() const { return _stage; }
  bool is_fully_shown() const { return _all_revealed; }
  int paragraph_count() const { return static_cast<int>(_paragraphs.size()); }
  eng::Label* paragraph(int i) const;
  int paragraph_font_size() const { return _paragraph_font; }
  eng::Label* title_label() const { return _title.get(); }
  eng::Button* continue_button() const { return _continue.get(); }
  eng::Button* skip_button() const { return _skip.get(); }
  bool left_page_shown() const;
  bool has_picture() const;
  // Recordings handed to players for this entry, and how many of those have started.
  int voices_assigned() const;
  int voices_started() const;
  float spread_alpha() const;
  float button_row_alpha() const;

  void _process(double delta) override;
  void _gui_input(const eng::InputEvent& event) override;
  const char* get_class() const override { return "StoryScreen"; }

 private:
  void _build();
  void _reset_reveal();
  void _stop_voices();
  void _start_loads(const StoryEntry& entry);
  bool _poll_loads();          // true when nothing is pending any more
  void _finish_loads_now();
  void _assign_recordings(bool from_fetch_now);
  void _apply_picture(const std::string& path, bool wait);
  void _begin_fitting();
  void _note_layout();
  void _step_fitting();
  void _start_reveal();
  void _start_voice(int index);
  void _on_fully_shown(bool fade_row);
  void _complete_now();
  void _on_tap();
  void _on_continue_pressed();
  void _on_skip_pressed();
  void _on_visibility();
  void _set_paragraph_font(int size);
  double _now_ms() const;

  // Controls.
  eng::Handle<eng::PanelContainer> _spread;
  eng::Handle<eng::PanelContainer> _left_page;
  eng::Handle<eng::TextureRect> _picture;
  eng::Handle<eng::PanelContainer> _right_page;
  eng::Handle<eng::VBoxContainer> _column;
  eng::Handle<eng::Label> _title;
  eng::Handle<eng::Control> _paragraph_clip;
  eng::Handle<eng::VBoxContainer> _paragraph_box;
  eng::Handle<eng::HBoxContainer> _button_row;
  eng::Handle<eng::Button> _continue;
  eng::Handle<eng::Button> _skip;
  std::vector<eng::Handle<eng::Label>> _paragraphs;

  // Players: one per paragraph, one for the whole entry.
  std::vector<eng::Handle<eng::AudioPlayer>> _paragraph_players;
  eng::Handle<eng::AudioPlayer> _narration_player;
  std::vector<bool> _voice_started;

  // Reveal state.
  int _generation = 0;
  bool _all_revealed = false;
  double _last_tap_ms = -1000.0;
  Stage _stage = Stage::IDLE;
  std::string _pending_picture;
  std::vector<std::string> _pending_voices;  // per-paragraph paths ("" for none)
  std::string _pending_narration;
  bool _per_paragraph_mode = false;
  std::vector<std::string> _voice_paths;  // kept for assigning
  std::string _narration_path;
  std::vector<eng::AudioStreamRef> _loaded_voices;
  eng::AudioStreamRef _loaded_narration;
  int _paragraph_font = 0;
  // Layout settling: the right page's height as last noted, frames waited, the run's generation.
  double _settle_height = -1;
  double _settle_text_height = -1;
  int _settle_frames = 0;
  bool _settle_waiting = false;
  bool _fit_started = false;
  int _fit_generation = -1;
  bool _prepare_deferred = false;
  std::shared_ptr<eng::Tween> _reveal_tween;
  std::shared_ptr<eng::Tween> _row_tween;
};
