// The audio service: menu, battle and transition music, the looping combat ambience of the
// arena's era, pooled positional sound effects with per-sound cooldowns, voice caps and pitch
// jitter, button sounds, and the four bus volumes kept in section "audio" of "settings.cfg".
// Story narration is played by the story screen's own players on the "Voice" bus; it ducks
// the music through duck() / unduck().
//
// A node: install() puts one under the tree root, where it lives for the whole process. Its
// fades run on the wall clock, so they finish while the game's time is stopped.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/sound_library.h"
#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace eng {
class SceneTree;
}

class AudioDirector : public eng::Node {
 public:
  static constexpr const char* BUS_MASTER = "Master";
  static constexpr const char* BUS_MUSIC = "Music";
  static constexpr const char* BUS_VOICE = "Voice";
  static constexpr const char* BUS_SFX = "Sfx";

  static constexpr const char* MENU_MUSIC_PATH = "assets/audio/menu/menu_music.mp3";
  // The same file as the menu music, so the menu's loaded stream is shared.
  static constexpr const char* TRANSITION_MUSIC_PATH = MENU_MUSIC_PATH;
  static constexpr const char* SETTINGS_PATH = "settings.cfg";  // in the per-user folder
  static constexpr const char* SETTINGS_SECTION = "audio";

  static constexpr double MASTER_DB_DEFAULT = 0.0;
  static constexpr double MUSIC_DB_DEFAULT = -5.0;
  static constexpr double VOICE_DB_DEFAULT = -3.0;
  static constexpr double SFX_DB_DEFAULT = 0.0;
  static constexpr double MUSIC_DUCK_OFFSET_DB = -12.0;
  static constexpr double BATTLE_MUSIC_OFFSET_DB = -6.0;
  static constexpr double COMBAT_AMBIENT_OFFSET_DB = -13.0;
  static constexpr double COMBAT_AMBIENT_FADE_IN_SEC = 0.8;
  static constexpr double COMBAT_AMBIENT_FADE_OUT_SEC = 0.5;
  static constexpr int SFX_POOL_VOICES = 24;
  static constexpr double SFX_MAX_DISTANCE = 1200.0;
  static constexpr double SFX_ATTENUATION = 1.0;
  static constexpr double MIN_AUDIBLE_DB = -40.0;
  static constexpr double MUTE_DB = -80.0;
  static constexpr double FADE_OUT_SEC = 0.4;
  static constexpr double DUCK_FADE_SEC = 0.4;
  static constexpr int64_t NEVER_PLAYED_MSEC = -1000000;

  // Added to the ambience's target volume per arena theme (0 for the others).
  static double ambient_db_trim_for(const std::string& theme_id);
  // The stored form of a volume: -40 dB or lower is MUTE_DB, anything else within -40 .. 0.
  static double clamp_volume_db(double db);

  AudioDirector();
  ~AudioDirector() override;

  // The live service, or nullptr when none exists.
  static AudioDirector* instance();
  // The live service, creating it under the tree's root first when there is none.
  static AudioDirector* install(eng::SceneTree* tree);

  // ---- Music ----
  void play_menu_music();
  void stop_music();
  void duck();
  void unduck();
  void set_in_battle(bool in_battle);
  void set_battle_music(const std::string& path);
  void play_transition_music();
  void stop_transition_music();

  // ---- Combat ambience ----
  const std::string& get_active_arena() const { return _active_arena; }
  void set_active_arena(const std::string& theme_id);
  void set_combat_ambient_active(bool active);

  // ---- Sound effects ----
  // Plays one pooled sound at a world position (the origin means "at the camera").
  void play_sfx(const std::string& sfx_id, eng::Vec2 position = {}, double volume_db = 0.0);
  // True when the id has a table row and its file loads (the stream is then cached). Works with
  // or without a live service: the stream cache is process-wide.
  static bool has_usable_sfx(const std::string& sfx_id);

  // Plays the sound on every press (`pressed`) / pointer entry (`mouse_entered`) of a button.
  // Bound once per button and sound; the bindings are never released.
  template <class Button>
  void attach_button_sfx(Button* button, const std::string& sfx_id = SfxLibrary::SFX_UI_CLICK) {
    if (!button || !_claim_button_binding(button->get_instance_id(), sfx_id, false)) return;
    button->pressed.connect([this, sfx_id]() { play_sfx(sfx_id); }, this, "_on_button_pressed");
  }
  template <class Button>
  void attach_button_hover_sfx(Button* button,
                               const std::string& sfx_id = SfxLibrary::SFX_UI_HOVER) {
    if (!button || !_claim_button_binding(button->get_instance_id(), sfx_id, true)) return;
    button->mouse_entered.connect([this, sfx_id]() { play_sfx(sfx_id); }, this,
                                  "_on_button_hovered");
  }

  // ---- Volumes (dB) ----
  double get_master_db() const { return _master_db; }
  double get_music_db() const { return _music_db; }
  double get_voice_db() const { return _voice_db; }
  double get_sfx_db() const { return _sfx_db; }
  // Store the clamped value, apply all four buses at once and write the settings file.
  void set_master_db(double db);
  void set_music_db(double db);
  void set_voice_db(double db);
  void set_sfx_db(double db);
  static std::string settings_file();

  // ---- State, for screens, tools and tests ----
  bool is_ducked() const { return _ducked; }
  bool is_menu_music_wanted() const { return _menu_wanted; }
  bool is_in_battle() const { return _in_battle; }
  bool is_transition_active() const { return _transition_active; }
  bool is_combat_ambient_active() const { return _ambient_active; }
  bool is_web_audio_unlocked() const { return _web_audio_unlocked; }
  const std::string& get_battle_music_path() const { return _battle_music_path; }
  const std::string& get_ambient_path() const { return _ambient_path; }
  eng::AudioPlayer* menu_player() const { return _menu; }
  eng::AudioPlayer* battle_player() const { return _battle; }
  eng::AudioPlayer* ambient_player() const { return _ambient; }
  eng::AudioPlayer* transition_player() const { return _transition; }
  eng::AudioPlayer2D* pool_voice(int index) const;
  const std::string& voice_tag(int index) const;
  int pool_cursor() const { return _pool_cursor; }
  int sounding_voices(const std::string& sfx_id) const;
  int64_t last_play_msec(const std::string& sfx_id) const;

  // Forgets the process-wide stream cache and its failure marks (tests).
  static void _reset_sfx_cache_for_tests();

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "AudioDirector"; }

 private:
  enum class FadeTarget { MENU_VOLUME, MUSIC_BUS, AMBIENT_VOLUME };
  struct Fade {
    bool active = false;
    FadeTarget target = FadeTarget::MENU_VOLUME;
    double from = 0.0;
    double to = 0.0;
    double duration = 0.0;
    double start = 0.0;  // wall-clock seconds
    bool stop_when_done = false;
  };

  void _start();
  void _load_settings();
  void _save_settings();
  void _apply_bus_volumes();
  void _set_volume(double& slot, double db);
  void _swap_ambient();
  void _fade_ambient_in();
  void _fade_ambient_out();
  double _ambient_target_db() const;
  void _start_fade(Fade& slot, FadeTarget target, double to, double duration, bool stop_when_done);
  void _cancel_music_fade();
  void _step_fade(Fade& fade, double now);
  void _apply_fade_value(FadeTarget target, double value);
  void _finish_fade(Fade& fade);
  double _fade_current_value(FadeTarget target) const;
  double _wall_now() const;
  bool _claim_button_binding(eng::ObjectId button, const std::string& sfx_id, bool hover);
  void _on_voice_finished(int index);
  static std::shared_ptr<eng::AudioStream> _resolve_sfx_stream(const std::string& sfx_id);
  static void _make_looping(eng::AudioStream& stream);

  bool _started = false;
  double _master_db = MASTER_DB_DEFAULT;
  double _music_db = MUSIC_DB_DEFAULT;
  double _voice_db = VOICE_DB_DEFAULT;
  double _sfx_db = SFX_DB_DEFAULT;
  bool _ducked = false;
  bool _menu_wanted = false;
  bool _in_battle = false;
  std::string _battle_music_path;
  bool _transition_active = false;
  std::string _active_arena;
  std::string _ambient_path;
  bool _ambient_active = false;
  bool _web_audio_unlocked = false;

  eng::AudioPlayer* _menu = nullptr;
  eng::AudioPlayer* _battle = nullptr;
  eng::AudioPlayer* _ambient = nullptr;
  eng::AudioPlayer* _transition = nullptr;
  std::vector<eng::AudioPlayer2D*> _pool;
  std::vector<std::string> _pool_tags;
  int _pool_cursor = 0;

  std::unordered_map<std::string, int64_t> _last_play_msec;
  std::unordered_map<std::string, int> _voice_counts;
  std::set<std::string> _button_bindings;

  Fade _music_fade;
  Fade _ambient_fade;
};
