/*
 * Drives one story entry from request to full display as a small state machine held in _stage.
 * present() clears the previous entry, builds the labels and starts the loads; _process then polls
 * the loads and steps the font fitting, after which a tween runs the reveal and its voices. A tap
 * goes through _complete_now, which ends in the same _on_fully_shown as the tween does. The
 * _pending_ paths tell what is still owed by the loader, _generation marks deferred calls of an
 * earlier entry as stale, and _all_revealed decides whether a press completes the page or asks for
 * the next one. Hiding the screen or leaving the tree resets it all.
 */
#include "ui/meta/story_screen.h"

#include <algorithm>
#include <map>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "engine/platform/background_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "ui/style/ui_style.h"

using eng::BackgroundLoader;

namespace {

// Used unscaled, unlike the button row's sizes, which go through UIStyle::px.
constexpr double SIDE_MARGIN = 60;
constexpr double EDGE_MARGIN = 50;
constexpr double PAGE_GAP = 14;
constexpr double COLUMN_GAP = 18;
constexpr double PARAGRAPH_GAP = 14;

// Inner white space is kept; text of nothing but white space gives an empty string. For "  ab "
// the bounds are 2 and 3, so two characters are taken.
std::string trim(const std::string& s) {
  const char* ws = " \t\r\n";
  size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

// Guards each loader request here: an entry with an empty path, or one with no file behind it,
// simply goes without that picture or recording.
bool usable_path(const std::string& path) { return !path.empty() && eng::fs::exists(eng::fs::globalize(path)); }

// Accepts null, so callers can pass a handle's get() without testing it first.
void set_alpha(eng::Control* c, float a) {
  if (c) c->modulate.a = a;
}

// Lets presses pass through decoration to the screen itself, whose _gui_input turns them into
// taps. It returns the pointer with its own type so that a setter can be chained. The two buttons
// are left out because they handle their own presses.
template <class T>
T* ignore(T* c) {
  c->mouse_filter = eng::MouseFilter::IGNORE;
  return c;
}

}  // namespace

StoryScreen::StoryScreen() : eng::Control("StoryScreen") {
  set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  mouse_filter = eng::MouseFilter::STOP;
  set_time_mode(eng::TimeMode::WALL);
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);
  _build();
  visibility_changed.connect([this] { _on_visibility(); }, this, "_on_visibility_changed");
  // Leaving the tree cleans up just as hiding does: pending loads are dropped, players stopped and
  // the ducking lifted, so other audio is not left lowered once the screen has gone.
  tree_exiting.connect([this] {
    _reset_reveal();
    _stop_voices();
    if (AudioDirector* audio = AudioDirector::instance()) audio->unduck();
  }, this, "_on_tree_exiting");
}

// Covers loads still pending when no reset came before. After a reset the pending paths are empty,
// so nothing is forgotten twice.
StoryScreen::~StoryScreen() {
  auto& loader = BackgroundLoader::instance();
  if (!_pending_picture.empty()) loader.forget(_pending_picture);
  for (const std::string& p : _pending_voices)
    if (!p.empty()) loader.forget(p);
  if (!_pending_narration.empty()) loader.forget(_pending_narration);
}

// Runs once, from the constructor, and fills the handles the other methods use. Only the paragraph
// labels and their voice players are made anew for each entry.
void StoryScreen::_build() {
  ignore(add_new<eng::ColorRect>("Backdrop", eng::Color(0, 0, 0, 1)))
      ->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);

  auto* margin = add_new<eng::MarginContainer>("Margin");
  ignore(margin)->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  margin->set_margins(SIDE_MARGIN, EDGE_MARGIN + UIStyle::mobile_safe_area_top_inset(), SIDE_MARGIN,
                      EDGE_MARGIN + UIStyle::mobile_safe_area_bottom_inset());

  auto* spread = margin->add_new<eng::PanelContainer>("Spread");
  ignore(spread)->add_theme_stylebox_override("panel", UIStyle::panel_book_spread());
  spread->set_custom_minimum_size(SPREAD_MAX_SIZE);
  _spread = spread;

  auto* pages = spread->add_new<eng::HBoxContainer>("Pages");
  ignore(pages)->add_theme_constant_override("separation", static_cast<int>(PAGE_GAP));

  auto* left = pages->add_new<eng::PanelContainer>("LeftPage");
  ignore(left)->add_theme_stylebox_override("panel", UIStyle::panel_book_page_image());
  left->set_clip_contents(true);
  left->set_custom_minimum_size({PAGE_MIN_WIDTH, PAGE_MIN_HEIGHT});
  left->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  // Stays hidden until present() has a picture request accepted; without one the right page has
  // the spread to itself.
  left->hide();
  _left_page = left;
  auto* picture = left->add_new<eng::TextureRect>("Picture");
  ignore(picture)->set_expand_mode(eng::ExpandMode::IGNORE_SIZE);
  picture->stretch_mode = eng::StretchMode::KEEP_ASPECT_COVERED;
  picture->texture_filter = eng::TextureFilter::LINEAR;
  _picture = picture;

  auto* right = pages->add_new<eng::PanelContainer>("RightPage");
  ignore(right)->add_theme_stylebox_override("panel", UIStyle::panel_book_page());
  right->set_clip_contents(true);
  right->set_custom_minimum_size({PAGE_MIN_WIDTH, PAGE_MIN_HEIGHT});
  right->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  _right_page = right;

  auto* column = right->add_new<eng::VBoxContainer>("Column");
  ignore(column)->add_theme_constant_override("separation", static_cast<int>(COLUMN_GAP));
  _column = column;

  auto* title = column->add_new<eng::Label>("Title");
  ignore(title);
  UIStyle::apply_header_font(title, UIStyle::current().FONT_STORY_TITLE);
  title->add_theme_color_override("font_color", UIStyle::PARCHMENT_INK);
  title->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  title->set_autowrap_mode(eng::AutowrapMode::WORD);
  _title = title;

  auto* rule = column->add_new<eng::ColorRect>("Rule", UIStyle::PARCHMENT_INK_DIM);
  ignore(rule)->set_custom_minimum_size({0, 1});

  // The paragraphs sit in a clipping holder of no minimum height, so a long text never pushes
  // the page past the spread; the fitting step shrinks the font until it fits.
  auto* clip = column->add_new<eng::Control>("ParagraphArea");
  ignore(clip)->set_clip_contents(true);
  clip->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _paragraph_clip = clip;
  auto* box = clip->add_new<eng::VBoxContainer>("Paragraphs");
  // Anchored to the top at the holder's full width, so the box can grow taller than the holder.
  // _step_fitting relies on this when it measures the text's own height.
  ignore(box)->set_anchors_and_offsets_preset(eng::LayoutPreset::TOP_WIDE);
  box->add_theme_constant_override("separation", static_cast<int>(PARAGRAPH_GAP));
  _paragraph_box = box;

  auto* row = column->add_new<eng::HBoxContainer>("ButtonRow");
  ignore(row)->set_alignment(eng::BoxAlignment::CENTER);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(18)));
  _button_row = row;

  auto* cont = row->add_new<eng::Button>("Continue", "  Continue  ");
  UIStyle::apply_header_font(cont, UIStyle::current().FONT_STORY_CONTINUE);
  cont->set_custom_minimum_size(UIStyle::px(eng::Vec2{260, 48}));
  cont->pressed.connect([this] { _on_continue_pressed(); }, this, "_on_continue_pressed");
  _continue = cont;

  auto* skip = row->add_new<eng::Button>("Skip", "  Skip  ▶▶  ");
  UIStyle::apply_header_font(skip, UIStyle::font_px(20));
  skip->set_custom_minimum_size(UIStyle::px(eng::Vec2{160, 40}));
  skip->set_v_size_flags(eng::SIZE_SHRINK_CENTER);
  skip->pressed.connect([this] { _on_skip_pressed(); }, this, "_on_skip_pressed");
  _skip = skip;

  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->attach_button_sfx(cont, SfxLibrary::SFX_UI_CONFIRM);
    audio->attach_button_sfx(skip);
  }

  // This player lasts as long as the screen; between entries only its stream is taken away.
  auto* narration = add_new<eng::AudioPlayer>("Narration");
  narration->bus = AudioDirector::BUS_VOICE;
  _narration_player = narration;

  _paragraph_font = UIStyle::current().FONT_STORY_PARAGRAPH;
  // Brings the new controls to the same hidden, disabled state that present() starts from.
  _reset_reveal();
}

// ---------------------------------------------------------------- texts and rules

double StoryScreen::reveal_seconds(int paragraphs) {
  // Counts below one are treated as one, matching split_paragraphs, which returns at least one
  // piece. For three paragraphs: 0.35 + 0.6 + 0.25 + 3 * 0.9 + 2 * 1.6 = 7.1 seconds. The sum must
  // follow the steps built in _start_reveal.
  const int n = std::max(1, paragraphs);
  return SPREAD_FADE_SEC + TITLE_FADE_SEC + POST_TITLE_PAUSE + n * PARAGRAPH_FADE_SEC + (n - 1) * PARAGRAPH_GAP_SEC;
}

// Gathers lines until a blank one, then stores the trimmed block. Single line breaks survive
// inside a paragraph: "A\nB\n \nC" gives "A\nB" and "C".
std::vector<std::string> StoryScreen::split_paragraphs(const std::string& body) {
  std::vector<std::string> out;
  std::string text = body;
  // Blank lines may carry carriage returns or blanks; a line of white space separates too.
  size_t start = 0;
  std::string current;
  auto flush = [&] {
    std::string t = trim(current);
    if (!t.empty()) out.push_back(t);
    current.clear();
  };
  // The bound includes text.size() so that an empty body, or one ending in a line break, still
  // gets a last, empty line; substr accepts that position.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (trim(line).empty()) {
      flush();
    } else {
      if (!current.empty()) current += '\n';
      current += line;
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  flush();
  if (out.empty()) out.push_back("");
  return out;
}

// ---------------------------------------------------------------- present

void StoryScreen::present(const StoryEntryRef& entry) { present(entry ? *entry : StoryEntry{}); }

// The order matters: the reset stops the running tween before the labels it animates are freed,
// and the new labels must exist before _start_loads, which compares their number with the number
// of voices. May be called again at any stage.
void StoryScreen::present(const StoryEntry& entry) {
  // Makes a fitting start still queued for the previous entry recognise itself as stale.
  ++_generation;
  _reset_reveal();

  _title->set_text(entry.title);
  set_alpha(_title.get(), 0.0f);

  // Picture.
  _picture->set_texture(nullptr);
  // The left page is shown as soon as the request is accepted, so it already takes its place in
  // the layout. _apply_picture hides it again if no texture arrives.
  if (StoryLibrary::SHOW_IMAGES && usable_path(entry.image_path) &&
      BackgroundLoader::instance().request(entry.image_path)) {
    _pending_picture = entry.image_path;
    _left_page->show();
  } else {
    _left_page->hide();
  }

  // Paragraphs: the old labels go at once.
  for (auto& h : _paragraphs) {
    if (eng::Label* l = h.get()) {
      _paragraph_box->detach_and_free(l);
    }
  }
  _paragraphs.clear();
  for (const std::string& text : split_paragraphs(entry.body)) {
    auto* l = _paragraph_box->add_new<eng::Label>("Paragraph" + std::to_string(_paragraphs.size() + 1), text);
    ignore(l);
    l->add_theme_font_size_override("font_size", _paragraph_font);
    l->add_theme_color_override("font_color", UIStyle::PARCHMENT_INK);
    l->set_horizontal_alignment(eng::HorizontalAlignment::LEFT);
    l->set_autowrap_mode(eng::AutowrapMode::WORD);
    set_alpha(l, 0.0f);
    _paragraphs.push_back(l);
  }

  // Recordings.
  _stop_voices();
  // Earlier voices are stopped just before this, which also empties the narration player, so a
  // stream from the last entry cannot be replayed or counted.
  _start_loads(entry);

  // This may fire visibility_changed; _on_visibility returns at once for a visible screen, so the
  // loads just started are kept.
  show();
  // With nothing to wait for, fitting begins at once. _assign_recordings is still called, because
  // it creates the silent players and lifts any ducking left from the last entry.
  if (_pending_picture.empty() && _pending_voices.empty() && _pending_narration.empty()) {
    _assign_recordings(false);
    _begin_fitting();
  } else {
    _stage = Stage::LOADING;
  }
}

// Returns everything that belongs to one entry to its starting state, at the end of _build as well
// as between entries. The loader is told to forget the paths before they are cleared, since
// afterwards nobody would know them. The labels themselves stay, merely transparent, until
// present() replaces them.
void StoryScreen::_reset_reveal() {
  auto& loader = BackgroundLoader::instance();
  if (!_pending_picture.empty()) loader.forget(_pending_picture);
  for (const std::string& p : _pending_voices)
    if (!p.empty()) loader.forget(p);
  if (!_pending_narration.empty()) loader.forget(_pending_narration);
  _pending_picture.clear();
  _pending_voices.clear();
  _pending_narration.clear();
  _voice_paths.clear();
  _narration_path.clear();
  _loaded_voices.clear();
  _loaded_narration.reset();
  _per_paragraph_mode = false;
  // Killed, not just released: the tween writes to alpha fields inside the labels and would also
  // start voices later.
  if (_reveal_tween) _reveal_tween->kill();
  if (_row_tween) _row_tween->kill();
  _reveal_tween.reset();
  _row_tween.reset();
  _all_revealed = false;
  _stage = Stage::IDLE;
  _fit_started = false;
  _settle_waiting = false;
  set_alpha(_button_row.get(), 0.0f);
  if (_continue) _continue->set_disabled(true);
  set_alpha(_spread.get(), 0.0f);
  set_alpha(_title.get(), 0.0f);
  for (auto& h : _paragraphs) set_alpha(h.get(), 0.0f);
  if (_picture) _picture->set_texture(nullptr);
}

// Frees the per-paragraph players, whose number changes with the entry, but keeps the narration
// player and only drops its stream.
void StoryScreen::_stop_voices() {
  for (auto& h : _paragraph_players) {
    if (eng::AudioPlayer* p = h.get()) {
      p->stop();
      detach_and_free(p);
    }
  }
  _paragraph_players.clear();
  _voice_started.clear();
  if (eng::AudioPlayer* n = _narration_player.get()) {
    n->stop();
    n->set_stream(nullptr);
  }
}

// Voices per paragraph are used only if there is exactly one path for each label; otherwise the
// single narration is tried. Three paragraphs with two voice paths therefore fall back to the
// narration. In a matching list, a path that cannot be used leaves its slot empty, so the indices
// still line up with the paragraphs.
void StoryScreen::_start_loads(const StoryEntry& entry) {
  auto& loader = BackgroundLoader::instance();
  const size_t n = _paragraphs.size();
  if (n >= 1 && entry.paragraph_voices.size() == n) {
    _per_paragraph_mode = true;
    _voice_paths = entry.paragraph_voices;
    _pending_voices.assign(n, "");
    for (size_t i = 0; i < n; ++i) {
      const std::string& p = _voice_paths[i];
      if (usable_path(p) && loader.request(p)) _pending_voices[i] = p;
    }
    // A list of empty strings would look like pending work to present(). The per-paragraph mode
    // stays on, so the narration is not tried in this case.
    if (std::all_of(_pending_voices.begin(), _pending_voices.end(), [](const std::string& s) { return s.empty(); }))
      _pending_voices.clear();
  } else if (usable_path(entry.narration_path) && loader.request(entry.narration_path)) {
    _narration_path = entry.narration_path;
    _pending_narration = entry.narration_path;
  }
}

// ---------------------------------------------------------------- loads

void StoryScreen::_apply_picture(const std::string& path, bool) {
  BackgroundLoader::Resource res = BackgroundLoader::instance().fetch(path);
  // The fetch may yield no texture; the page then goes back to the right side alone.
  if (res.texture) {
    _picture->set_texture(res.texture);
    _left_page->show();
  } else {
    _picture->set_texture(nullptr);
    _left_page->hide();
  }
}

// The picture is set as soon as it is done, even if recordings are still loading, and its path is
// cleared so that later polls pass over it. Any status other than LOADING counts as finished, so a
// failed load does not hold up the entry.
bool StoryScreen::_poll_loads() {
  auto& loader = BackgroundLoader::instance();
  if (!_pending_picture.empty()) {
    if (loader.status(_pending_picture) == BackgroundLoader::Status::LOADING) return false;
    _apply_picture(_pending_picture, false);
    _pending_picture.clear();
  }
  auto loading = [&loader](const std::string& p) {
    return !p.empty() && loader.status(p) == BackgroundLoader::Status::LOADING;
  };
  if (loading(_pending_narration)) return false;
  for (const std::string& p : _pending_voices)
    if (loading(p)) return false;
  _assign_recordings(false);
  return true;
}

// For a tap during loading: fetches whatever is pending without asking for its status first, and
// leaves the pending paths empty.
void StoryScreen::_finish_loads_now() {
  if (!_pending_picture.empty()) {
    _apply_picture(_pending_picture, true);
    _pending_picture.clear();
  }
  _assign_recordings(true);
}

// Hands the fetched streams to players and ends the wait by clearing the pending paths. Playing is
// left to _start_voice.
void StoryScreen::_assign_recordings(bool) {
  auto& loader = BackgroundLoader::instance();
  int assigned = 0;
  if (_per_paragraph_mode) {
    _voice_started.assign(_paragraphs.size(), false);
    std::map<std::string, eng::AudioStreamRef> fetched;  // a recording named twice loads once
    for (size_t i = 0; i < _paragraphs.size(); ++i) {
      auto* player = add_new<eng::AudioPlayer>("Voice" + std::to_string(i + 1));
      player->bus = AudioDirector::BUS_VOICE;
      // The list is empty when no voice could be requested, hence the bound check.
      const std::string path = i < _pending_voices.size() ? _pending_voices[i] : std::string();
      if (!path.empty()) {
        if (!fetched.count(path)) fetched[path] = loader.fetch(path).audio;
        if (const eng::AudioStreamRef& stream = fetched[path]) {
          player->set_stream(stream);
          ++assigned;
        }
      }
      // Added even without a stream, so that player i and _voice_started[i] both belong to
      // paragraph i.
      _paragraph_players.push_back(player);
    }
  } else if (!_pending_narration.empty()) {
    BackgroundLoader::Resource res = loader.fetch(_pending_narration);
    if (res.audio && _narration_player) {
      _narration_player->set_stream(res.audio);
      ++assigned;
    }
    _voice_started.assign(1, false);
  }
  _pending_voices.clear();
  _pending_narration.clear();
  if (AudioDirector* audio = AudioDirector::instance()) {
    // Other audio is ducked only if at least one stream really arrived, not merely because a path
    // was given.
    if (assigned > 0)
      audio->duck();
    else
      audio->unduck();
  }
}

// ---------------------------------------------------------------- fitting

void StoryScreen::_set_paragraph_font(int size) {
  _paragraph_font = size;
  for (auto& h : _paragraphs)
    if (eng::Label* l = h.get()) l->add_theme_font_size_override("font_size", size);
}

// The start is deferred when there is a tree, so the screen may be hidden or given another entry
// before it runs. The generation catches a new entry and the stage catches a reset; in either case
// the queued call does nothing.
void StoryScreen::_begin_fitting() {
  _stage = Stage::FITTING;
  const int gen = _generation;
  eng::SceneTree* tree = get_tree();
  auto begin = [this, gen] {
    if (gen != _generation || _stage != Stage::FITTING) return;
    _fit_generation = gen;
    _fit_started = true;
    // Each entry starts again from the style's size; otherwise the small font of a long text would
    // carry over to a short one.
    _set_paragraph_font(UIStyle::current().FONT_STORY_PARAGRAPH);
    _note_layout();
  };
  if (tree)
    tree->call_deferred_on(this, begin);
  else
    begin();
}

// Records the measurements the next frames are compared with, and restarts the frame count. Needed
// after each font change, as the old heights no longer apply.
void StoryScreen::_note_layout() {
  _settle_height = _right_page->get_size().y;
  _settle_text_height = _paragraph_box->get_combined_minimum_size().y;
  _settle_frames = 0;
  _settle_waiting = true;
}

// Called once a frame; each call either waits for the layout, takes one point off the font, or
// finishes and starts the reveal. The spread is still transparent during this unless a tap has
// already shown it.
void StoryScreen::_step_fitting() {
  if (!_fit_started || _fit_generation != _generation) return;
  if (_settle_waiting) {
    // Settled when the page and the text it holds measure the same two frames running.
    const double page = _right_page->get_size().y;
    const double text = _paragraph_box->get_combined_minimum_size().y;
    // After ten frames of change the measuring goes ahead anyway, so a layout that keeps moving
    // cannot hold the entry in this stage.
    if ((page != _settle_height || text != _settle_text_height) && _settle_frames < _SETTLE_MAX_FRAMES) {
      _settle_height = page;
      _settle_text_height = text;
      ++_settle_frames;
      return;
    }
    _settle_waiting = false;
  }
  const double available = _right_page->get_size().y - PAGE_CONTENT_MARGINS;
  // The clipping holder adds no height of its own to the column, so the text is added separately
  // and counted once. With a page 700 high, 664 is available; a column of 150 and text of 540 need
  // 690, so the font shrinks.
  const double needed = _column->get_combined_minimum_size().y + _paragraph_box->get_combined_minimum_size().y;
  // 16 is the last size tried. Text that is still too tall at that size is accepted and cut off by
  // the holder.
  if (_paragraph_font > FONT_STORY_PARAGRAPH_FLOOR && needed > available) {
    _set_paragraph_font(_paragraph_font - 1);
    _note_layout();
    return;
  }
  _fit_started = false;
  _start_reveal();
}

// ---------------------------------------------------------------- reveal

void StoryScreen::_start_reveal() {
  if (_all_revealed) {
    // A tap already showed everything; the fitting only set the font.
    _stage = Stage::SHOWN;
    return;
  }
  // Without this the reveal and its voices would run behind a hidden parent.
  if (!is_visible_in_tree()) {
    _stage = Stage::IDLE;
    return;
  }
  _stage = Stage::REVEALING;
  auto tw = eng::create_tween(this);
  // Keeps the pace independent of the game's time scale, like the screen's wall clock.
  tw->set_ignore_time_scale(true);
  // The tween gets the address of the alpha field, so it must be killed before the control that
  // holds the field is freed.
  tw->tween_property(this, &_spread->modulate.a, 1.0f, SPREAD_FADE_SEC);
  tw->tween_property(this, &_title->modulate.a, 1.0f, TITLE_FADE_SEC);
  tw->tween_interval(POST_TITLE_PAUSE);
  const int n = static_cast<int>(_paragraphs.size());
  for (int i = 0; i < n; ++i) {
    eng::Label* l = _paragraphs[static_cast<size_t>(i)].get();
    // The voice starts together with its paragraph's fade, as the fade runs parallel to this
    // callback. The second paragraph begins at 1.2 + 0.9 + 1.6 = 3.7 seconds.
    tw->tween_callback([this, i] { _start_voice(i); });
    tw->parallel().tween_property(this, &l->modulate.a, 1.0f, PARAGRAPH_FADE_SEC);
    if (i + 1 < n) tw->tween_interval(PARAGRAPH_GAP_SEC);
  }
  tw->tween_callback([this] { _on_fully_shown(true); });
  _reveal_tween = tw;
}

// A paragraph without a stream passes in silence and is not marked as started. The single
// narration starts with the first paragraph and ignores the later calls.
void StoryScreen::_start_voice(int index) {
  if (_per_paragraph_mode) {
    if (index < 0 || index >= static_cast<int>(_paragraph_players.size())) return;
    eng::AudioPlayer* p = _paragraph_players[static_cast<size_t>(index)].get();
    if (p && p->get_stream()) {
      p->play();
      _voice_started[static_cast<size_t>(index)] = true;
    }
  } else if (index == 0) {
    eng::AudioPlayer* p = _narration_player.get();
    if (p && p->get_stream()) {
      p->play();
      if (!_voice_started.empty()) _voice_started[0] = true;
    }
  }
}

// Shared end of the reveal, with a fade after the tween and without one after a tap. From here on
// Continue is enabled and a tap on the page means continue.
void StoryScreen::_on_fully_shown(bool fade_row) {
  _all_revealed = true;
  // When a tap lands during fitting, the stage must stay as it is so that _process goes on
  // shrinking the font; _start_reveal then sets SHOWN.
  if (_stage != Stage::FITTING) _stage = Stage::SHOWN;
  _continue->set_disabled(false);
  if (_row_tween) _row_tween->kill();
  if (fade_row) {
    auto tw = eng::create_tween(this);
    tw->set_ignore_time_scale(true);
    tw->tween_property(this, &_button_row->modulate.a, 1.0f, CONTINUE_FADE_SEC);
    _row_tween = tw;
  } else {
    set_alpha(_button_row.get(), 1.0f);
  }
  eng::print_line("[StoryScreen] shown: %s", _title->get_text().c_str());
}

// Killing the tween also drops its remaining callbacks, so voices not yet begun stay silent, while
// one already playing runs on.
void StoryScreen::_complete_now() {
  if (_all_revealed) return;
  // Taken before _on_fully_shown changes the stage, because only an entry cut short while loading
  // still needs its fitting started.
  const bool loading = _stage == Stage::LOADING;
  if (loading) _finish_loads_now();
  if (_reveal_tween) _reveal_tween->kill();
  _reveal_tween.reset();
  set_alpha(_spread.get(), 1.0f);
  set_alpha(_title.get(), 1.0f);
  for (auto& h : _paragraphs) set_alpha(h.get(), 1.0f);
  _on_fully_shown(false);
  // The font is still fitted to the page when the tap came before that step.
  if (loading) _begin_fitting();
}

// ---------------------------------------------------------------- input

double StoryScreen::_now_ms() const {
  eng::SceneTree* tree = get_tree();
  // Without a tree the time reads 0. As _last_tap_ms starts at -1000, a first tap at 0 still
  // counts.
  return tree ? tree->get_wall_time() * 1000.0 : 0.0;
}

// Only counted taps move the reference time. After a tap at 1000 ms, one at 1100 is swallowed and
// one at 1160 counts, since it is measured from 1000.
void StoryScreen::_on_tap() {
  const double now = _now_ms();
  if (now - _last_tap_ms < _TAP_DEBOUNCE_MS) return;
  _last_tap_ms = now;
  if (!_all_revealed)
    _complete_now();
  else
    _on_continue_pressed();
}

void StoryScreen::_gui_input(const eng::InputEvent& event) {
  if (event.type == eng::InputType::TOUCH) {
    accept_event();  // its mouse copy is the tap
    return;
  }
  if (!event.is_left_press()) return;
  accept_event();
  _on_tap();
}

void StoryScreen::_on_continue_pressed() {
  // Nothing is emitted before the page is complete, whichever path leads here.
  if (!_all_revealed) return;
  continue_requested.emit();
}

void StoryScreen::_on_skip_pressed() {
  if (!_all_revealed) {
    // The row is not shown yet: the press was a tap on the page.
    _on_tap();
    return;
  }
  // The second half of a double press on Skip is ignored here: the first only completed the page,
  // and the sequence must not be skipped by accident.
  if (_now_ms() - _last_tap_ms < _TAP_DEBOUNCE_MS) return;
  _complete_now();
  skip_all_requested.emit();
}

// Runs for showing and hiding alike, but only hiding resets. The stage is then IDLE, which
// _process does not advance, so the owner calls present() again to show an entry.
void StoryScreen::_on_visibility() {
  if (is_visible()) return;
  _reset_reveal();
  _stop_voices();
  if (AudioDirector* audio = AudioDirector::instance()) audio->unduck();
}

void StoryScreen::_process(double) {
  // Loading and fitting pause while a parent is hidden and go on from the same stage afterwards.
  if (!is_visible_in_tree()) return;
  if (_stage == Stage::LOADING) {
    if (_poll_loads()) _begin_fitting();
  } else if (_stage == Stage::FITTING) {
    _step_fitting();
  }
}

// ---------------------------------------------------------------- views

eng::Label* StoryScreen::paragraph(int i) const {
  if (i < 0 || i >= static_cast<int>(_paragraphs.size())) return nullptr;
  return _paragraphs[static_cast<size_t>(i)].get();
}

bool StoryScreen::left_page_shown() const { return _left_page && _left_page->is_visible(); }
bool StoryScreen::has_picture() const { return _picture && _picture->get_texture() != nullptr; }

// Counts players that hold a stream. Both kinds can be added up because only one of them is given
// streams for an entry.
int StoryScreen::voices_assigned() const {
  int n = 0;
  for (const auto& h : _paragraph_players)
    if (eng::AudioPlayer* p = h.get(); p && p->get_stream()) ++n;
  if (eng::AudioPlayer* p = _narration_player.get(); p && p->get_stream()) ++n;
  return n;
}

int StoryScreen::voices_started() const {
  // The flags stay set after a recording ends, so this counts starts and not voices playing now.
  return static_cast<int>(std::count(_voice_started.begin(), _voice_started.end(), true));
}

float StoryScreen::spread_alpha() const { return _spread ? _spread->modulate.a : 0.0f; }
float StoryScreen::button_row_alpha() const { return _button_row ? _button_row->modulate.a : 0.0f; }
