// The trailer director: plays a fixed 62 s timeline of beats on the real screens and the real
// arena, to be recorded from outside (--capture-video, --capture-frames or a screen recorder):
// the title picture, text cards over a black cover, the squad set-up filling itself in, three
// staged fights on two era arenas, the between-wave shop and a closing title card. No input is
// taken and the pointer is hidden.
//
// The clock counts frame time (1/30 s per frame under --fixed-fps=30), never the game's time
// scale, so a capture holds the timeline exactly.
//
// The player's files are never written: the trailer plays in a folder of its own holding a copy
// of the player's settings (volumes), where the hints it marks seen and a record with every unit
// and skill unlocked live; the folder is deleted at the end, and the player's meta file, run
// slots, preferences and settings are put back byte for byte should anything have written them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/chip.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

class Arena;
class CameraRig;
class ChipShopPanel;
class GameManager;
class SetupUI;
class Unit;
namespace eng {
class AudioPlayer;
class Camera2D;
class CanvasLayer;
class ColorRect;
class Label;
class TextureRect;
}  // namespace eng

class TrailerDirector : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[Trailer]";
  static constexpr const char* DONE_LINE = "[Trailer] Done. Stop your screen recording.";
  static constexpr double LENGTH = 62.0;
  static constexpr double START_DELAY = 0.3;
  static constexpr double CAMERA_ZOOM = 0.8;
  static constexpr eng::Vec2 CENTER{960.0, 540.0};
  static constexpr double CARD_FADE_IN = 0.4;
  static constexpr eng::Color CARD_COLOR{0.95f, 0.85f, 0.45f, 1.0f};
  static constexpr int CARD_OUTLINE = 4;
  static constexpr float CARD_OUTLINE_ALPHA = 0.8f;
  static constexpr int START_WAVE = 5;
  static constexpr int64_t RUN_SEED = 42;
  static constexpr int START_GOLD = 120;
  static constexpr double MUSIC_DB = -4.0;
  static constexpr const char* TITLE_IMAGE = "assets/trailer/image.png";
  static constexpr const char* MUSIC = "assets/trailer/music.mp3";
  static constexpr const char* ERA_CARD = "Battle across the eras as they collide";

  static const std::vector<std::string> PLAYER_SQUAD;
  static const std::vector<std::vector<Behavior>> PLAYER_CHIP_BEHAVIORS;
  static const std::vector<std::pair<std::string, std::vector<std::string>>> ACT_ENEMIES;
  static const std::vector<std::string> SEEN_HINTS;
  static const std::vector<Behavior> SHOP_OFFER;

  using Arg = std::variant<double, std::string, eng::Color>;
  struct Beat {
    double time = 0.0;
    std::string action;
    std::vector<Arg> args;
  };

  struct Options {
    double stop_at = LENGTH;  // trailer seconds at which it ends (a shortened run for checks)
  };
  // Nullopt and a message for a bad option; unknown ones are passed over with a line.
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

  // The whole timeline in time order (beats of one time in the order they run).
  static std::vector<Beat> build_timeline();
  // The enemies of an act key; empty for an unknown one.
  static std::vector<std::string> act_enemies(const std::string& act);

  TrailerDirector();
  ~TrailerDirector() override;

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "TrailerDirector"; }

  // ---- beat actions ----
  void _show_title_bg();
  void _hide_title_bg();
  void _fade_rect_to(double opacity, double seconds);
  void _show_overlay(const std::string& text, int font_size, eng::Color color);
  void _hide_overlay(double seconds);
  void _show_sub_overlay(const std::string& text);
  void _show_setup();
  void _hide_setup();
  void _setup_fill_slot(int slot);
  void _setup_goto_chips();
  void _setup_select_card(int card);
  void _setup_fill_chip(int card, int chip_slot);
  void _spawn_squad();
  void _spawn_enemies(const std::string& act, int wave_scale);
  void _clear_enemies();
  void _heal_squad();
  void _show_shop();
  void _hide_shop();
  void _swap_theme(const std::string& theme_id);
  void _mute_sfx();
  void _end_trailer();

  // ---- state, read by checks ----
  std::vector<Beat> _timeline;
  size_t _beat_idx = 0;
  double _clock = 0.0;
  bool _running = false;
  std::vector<eng::Handle<Unit>> _spawned_players;
  SetupUI* setup_ui() const;
  ChipShopPanel* chip_shop() const;
  Arena* arena() const;
  eng::Label* overlay() const;
  const std::string& work_dir() const { return _folder.path(); }

 private:
  void _run_beat(const Beat& beat);
  // False when the player's files could not be kept aside (the trailer then does not start).
  bool _enter_work_dir();
  void _leave_work_dir();
  void _build();

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  bool _help = false;
  bool _ended = false;
  double _wait = 0.0;
  ScratchUserFolder _folder;

  std::unique_ptr<CameraRig> _rig;
  eng::Handle<Arena> _arena;
  eng::Handle<eng::Camera2D> _camera;
  eng::Handle<GameManager> _gm;
  eng::Handle<eng::AudioPlayer> _music;
  eng::Handle<eng::CanvasLayer> _ui;
  eng::Handle<eng::Label> _overlay;
  eng::Handle<eng::ColorRect> _fade_rect;
  eng::Handle<SetupUI> _setup_ui;
  eng::Handle<ChipShopPanel> _chip_shop;
  eng::Handle<eng::TextureRect> _title_bg;
  eng::TweenRef _fade_tween;
  eng::TweenRef _card_tween;
};

void register_trailer_director();
