/*
 * Drives the game's sound through a handful of looping players and a fixed pool of effect voices,
 * all feeding named mixer buses. _start creates the missing buses, loads the saved volumes and
 * builds the players; the music and ambience calls check for a null player, since they can come
 * earlier. Requests set flags such as _in_battle and _ducked and then start, stop or fade a
 * player, and _process moves the two fade slots forward each frame. Menu volume and music bus
 * share one slot, so a new music fade must cancel the old one first. Effects pass cooldown and
 * voice-cap checks before taking a voice, and the per-sound counts must follow each voice's start,
 * theft and end.
 */
#include "audio/audio_director.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

namespace {

// Set by the constructor and cleared by the destructor, so instance() already finds a service that
// has not yet entered the tree.
AudioDirector* g_instance = nullptr;

// Per sound id: its loaded stream, or null once it failed (it then stays silent).
std::unordered_map<std::string, std::shared_ptr<eng::AudioStream>>& sfx_streams() {
  // Built on first use, so has_usable_sfx can be called without a live service.
  static std::unordered_map<std::string, std::shared_ptr<eng::AudioStream>> cache;
  return cache;
}

// voice_tag returns a reference, so its out-of-range answer needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

double AudioDirector::ambient_db_trim_for(const std::string& theme_id) {
  if (theme_id == "medieval") return 4.0;
  if (theme_id == "ondrith") return 4.0;
  if (theme_id == "modern") return 15.0;
  return 0.0;
}

// The test is negated so that NaN, which fails every comparison, also ends up muted. Exactly -40
// becomes -80, -39.5 stays as it is, and 3 becomes 0.
double AudioDirector::clamp_volume_db(double db) {
  if (!(db > MIN_AUDIBLE_DB)) return MUTE_DB;
  return std::min(db, 0.0);
}

AudioDirector::AudioDirector() : eng::Node("AudioDirector") { g_instance = this; }

// Clears the pointer only while it still names this object; a service constructed later has
// replaced it and must stay reachable.
AudioDirector::~AudioDirector() {
  if (g_instance == this) g_instance = nullptr;
}

AudioDirector* AudioDirector::instance() { return g_instance; }

// An existing service is returned before the tree is looked at, so a null tree matters only when
// one has to be created.
AudioDirector* AudioDirector::install(eng::SceneTree* tree) {
  if (g_instance) return g_instance;
  if (!tree) return nullptr;
  return tree->get_root()->add_new<AudioDirector>();
}

// ---- Start ----

void AudioDirector::_ready() { _start(); }

// Runs once even if _ready is called again; a second run would add a second set of players and
// voices. The buses must exist before the volumes are applied to them.
void AudioDirector::_start() {
  if (_started) return;
  _started = true;

  using eng::AudioServer;
  for (const char* bus : {BUS_MUSIC, BUS_VOICE, BUS_SFX})
    if (AudioServer::get_bus_index(bus) < 0) AudioServer::add_bus(bus, BUS_MASTER);

  _load_settings();
  _apply_bus_volumes();

  auto make_player = [this](const char* name, const char* bus, double volume_db) {
    auto* p = add_new<eng::AudioPlayer>(name);
    p->bus = bus;
    p->volume_db = volume_db;
    return p;
  };
  _menu = make_player("MenuMusic", BUS_MUSIC, 0.0);
  // The offset comes on top of the music bus: with the default volumes, battle music plays at -5 -
  // 6 = -11 dB before the master bus.
  _battle = make_player("BattleMusic", BUS_MUSIC, BATTLE_MUSIC_OFFSET_DB);
  // On the effects bus, so ducking the music leaves the ambience alone and the effects volume
  // governs it.
  _ambient = make_player("CombatAmbient", BUS_SFX, MUTE_DB);
  _transition = make_player("TransitionMusic", BUS_MUSIC, 0.0);

  // A failed load is not fatal: the player stays without a stream, and the play calls test for
  // that before starting it.
  std::string err;
  if (auto menu = eng::AudioStream::load(MENU_MUSIC_PATH, &err)) {
    _make_looping(*menu);
    _menu->set_stream(menu);
  } else {
    eng::log_warning("AudioDirector: failed to load menu music %s", MENU_MUSIC_PATH);
  }
  // Held as a std::string so the comparison below is by content, not by pointer.
  const std::string transition_path = TRANSITION_MUSIC_PATH;
  if (transition_path == MENU_MUSIC_PATH) {
    _transition->set_stream(_menu->get_stream());
  } else if (!transition_path.empty()) {
    if (auto t = eng::AudioStream::load(transition_path, &err)) {
      _make_looping(*t);
      _transition->set_stream(t);
    } else {
      eng::log_warning("AudioDirector: failed to load transition music %s", transition_path.c_str());
    }
  }

  _pool.clear();
  // Runs parallel to _pool: entry i names the sound last started on voice i. Both keep their size
  // after this, so the index captured by each voice's finished handler stays valid.
  _pool_tags.assign(SFX_POOL_VOICES, std::string());
  for (int i = 0; i < SFX_POOL_VOICES; ++i) {
    auto* v = add_new<eng::AudioPlayer2D>("SfxVoice" + std::to_string(i));
    v->bus = BUS_SFX;
    v->max_distance = SFX_MAX_DISTANCE;
    v->attenuation = SFX_ATTENUATION;
    v->finished.connect([this, i]() { _on_voice_finished(i); }, this, "_on_voice_finished");
    _pool.push_back(v);
  }

  // Only web builds wait for a first input before sound may start; there are none.
  _web_audio_unlocked = true;
}

// Compressed streams have a plain loop flag, while the others need loop points in sample frames:
// 2.5 s at 44100 Hz gives an end of 110250. A stream that already has a loop mode keeps its own
// points.
void AudioDirector::_make_looping(eng::AudioStream& stream) {
  if (stream.is_compressed()) {
    stream.loop = true;
  } else if (stream.loop_mode == eng::AudioStream::LoopMode::DISABLED) {
    stream.loop_mode = eng::AudioStream::LoopMode::FORWARD;
    stream.loop_begin = 0;
    stream.loop_end = static_cast<int64_t>(std::llround(stream.get_length() * stream.get_mix_rate()));
  }
}

// ---- Settings ----

std::string AudioDirector::settings_file() { return eng::fs::user_path(SETTINGS_PATH); }

// The current value doubles as the fallback for a missing key, so an absent file or key leaves the
// default in place.
void AudioDirector::_load_settings() {
  eng::ConfigFile cfg;
  if (!cfg.load(settings_file())) return;
  // A value that is not a finite number (a hand-edited "nan") keeps the current volume; any
  // other is held to the range a setter would store, so a hand edit cannot deafen.
  auto read = [&](const char* key, double& slot) {
    double v = cfg.get_real(SETTINGS_SECTION, key, slot);
    if (!std::isfinite(v)) return;
    slot = clamp_volume_db(v);
    // A value already in stored form passes silently, including the -80 written for a muted bus. A
    // hand-written -60 is changed to -80 and reported.
    if (slot == v) return;
    if (slot == MUTE_DB)
      eng::log_warning("AudioDirector: %s=%g in %s is at or below %g dB, which is silent; using %g dB",
                       key, v, SETTINGS_PATH, MIN_AUDIBLE_DB, slot);
    else
      eng::log_warning("AudioDirector: %s=%g in %s is above 0 dB, the loudest setting; using %g dB", key,
                       v, SETTINGS_PATH, slot);
  };
  read("master_db", _master_db);
  read("music_db", _music_db);
  read("voice_db", _voice_db);
  read("sfx_db", _sfx_db);
}

void AudioDirector::_save_settings() {
  const std::string path = settings_file();
  eng::ConfigFile cfg;
  cfg.load(path);  // keeps the other sections ("nudges"); a missing file is an empty one
  cfg.set_real(SETTINGS_SECTION, "master_db", _master_db);
  cfg.set_real(SETTINGS_SECTION, "music_db", _music_db);
  cfg.set_real(SETTINGS_SECTION, "voice_db", _voice_db);
  cfg.set_real(SETTINGS_SECTION, "sfx_db", _sfx_db);
  // Cleared first so that an old error is not reported as this save's; -1 stands for a failure
  // that set no errno.
  errno = 0;
  if (!cfg.save(path)) {
    int err = errno != 0 ? errno : -1;
    eng::log_warning("AudioDirector: failed to save %s err=%d", path.c_str(), err);
  }
}

void AudioDirector::_apply_bus_volumes() {
  using eng::AudioServer;
  // These are the final values: a running duck animation would otherwise overwrite them.
  if (_music_fade.active && _music_fade.target == FadeTarget::MUSIC_BUS) _music_fade.active = false;
  AudioServer::set_bus_volume_db(BUS_MASTER, _master_db);
  // The duck is an offset on top of the stored volume, so changing the music volume while ducked
  // keeps the duck: -5 is applied as -17, yet -5 is what gets saved.
  AudioServer::set_bus_volume_db(BUS_MUSIC, _music_db + (_ducked ? MUSIC_DUCK_OFFSET_DB : 0.0));
  AudioServer::set_bus_volume_db(BUS_VOICE, _voice_db);
  AudioServer::set_bus_volume_db(BUS_SFX, _sfx_db);
}

// Every call writes the settings file, even when the value has not changed.
void AudioDirector::_set_volume(double& slot, double db) {
  slot = clamp_volume_db(db);
  _apply_bus_volumes();
  _save_settings();
}

void AudioDirector::set_master_db(double db) { _set_volume(_master_db, db); }
void AudioDirector::set_music_db(double db) { _set_volume(_music_db, db); }
void AudioDirector::set_voice_db(double db) { _set_volume(_voice_db, db); }
void AudioDirector::set_sfx_db(double db) { _set_volume(_sfx_db, db); }

// ---- Fades (wall clock) ----

double AudioDirector::_wall_now() const {
  eng::SceneTree* t = get_tree();
  return t ? t->get_wall_time() : 0.0;
}

double AudioDirector::_fade_current_value(FadeTarget target) const {
  switch (target) {
    case FadeTarget::MENU_VOLUME:
      return _menu ? _menu->volume_db : 0.0;
    case FadeTarget::MUSIC_BUS:
      return eng::AudioServer::get_bus_volume_db(BUS_MUSIC);
    case FadeTarget::AMBIENT_VOLUME:
      return _ambient ? _ambient->volume_db : MUTE_DB;
  }
  return 0.0;
}

void AudioDirector::_apply_fade_value(FadeTarget target, double value) {
  switch (target) {
    case FadeTarget::MENU_VOLUME:
      if (_menu) _menu->volume_db = value;
      break;
    case FadeTarget::MUSIC_BUS:
      eng::AudioServer::set_bus_volume_db(BUS_MUSIC, value);
      break;
    case FadeTarget::AMBIENT_VOLUME:
      if (_ambient) _ambient->volume_db = value;
      break;
  }
}

// Starts from the value in force now, so reversing a half-done fade causes no jump. It overwrites
// the slot without finishing what was there, so callers settle the old fade first.
void AudioDirector::_start_fade(Fade& slot, FadeTarget target, double to, double duration,
                                bool stop_when_done) {
  slot.active = true;
  slot.target = target;
  slot.from = _fade_current_value(target);
  slot.to = to;
  slot.duration = duration;
  slot.start = _wall_now();
  slot.stop_when_done = stop_when_done;
}

// The music has one animation at a time; a new one cancels the running one where it stands. A
// menu fade-out cut short still ends in silence: left alone, the unwanted menu music would
// keep playing at whatever volume it had reached.
void AudioDirector::_cancel_music_fade() {
  if (!_music_fade.active) return;
  _music_fade.active = false;
  if (_music_fade.target == FadeTarget::MENU_VOLUME && _music_fade.stop_when_done && _menu) {
    _menu->stop();
    // Back to full level while stopped, so the next start is not left at the faded volume.
    _menu->volume_db = 0.0;
  }
}

void AudioDirector::_finish_fade(Fade& fade) {
  fade.active = false;
  if (!fade.stop_when_done) return;
  if (fade.target == FadeTarget::MENU_VOLUME && _menu) {
    _menu->stop();
    _menu->volume_db = 0.0;
  } else if (fade.target == FadeTarget::AMBIENT_VOLUME && _ambient) {
    _ambient->stop();
  }
}

void AudioDirector::_step_fade(Fade& fade, double now) {
  if (!fade.active) return;
  // A duration of zero or less jumps straight to the end. Otherwise the blend is linear in dB: a
  // menu fade from 0 to -80 over 0.4 s stands at -20 after 0.1 s.
  double t = fade.duration > 0.0 ? std::clamp((now - fade.start) / fade.duration, 0.0, 1.0) : 1.0;
  _apply_fade_value(fade.target, fade.from + (fade.to - fade.from) * t);
  // Must come after the value is applied: finishing a menu fade-out resets the volume to 0, which
  // the final -80 would otherwise overwrite.
  if (t >= 1.0) _finish_fade(fade);
}

void AudioDirector::_process(double) {
  const double now = _wall_now();
  _step_fade(_music_fade, now);
  _step_fade(_ambient_fade, now);
}

// ---- Music ----

void AudioDirector::play_menu_music() {
  _menu_wanted = true;
  if (!_menu || !_menu->get_stream()) return;
  if (_music_fade.active && _music_fade.target == FadeTarget::MENU_VOLUME) {
    // Wanted again while fading out: keep it playing at full volume instead of letting the
    // fade stop it.
    _music_fade.active = false;
    _menu->volume_db = 0.0;
  }
  // Music that is already playing carries on from where it is instead of restarting.
  if (_menu->is_playing()) return;
  _menu->volume_db = 0.0;
  _menu->play(0.0);
}

void AudioDirector::stop_music() {
  _menu_wanted = false;
  if (!_menu || !_menu->is_playing()) return;
  // Already fading out: let that fade finish rather than cut it short.
  if (_music_fade.active && _music_fade.target == FadeTarget::MENU_VOLUME) return;
  // What can still be running here is a duck or unduck, because a menu fade has returned above;
  // the slot is needed for the fade-out.
  _cancel_music_fade();
  _start_fade(_music_fade, FadeTarget::MENU_VOLUME, MUTE_DB, FADE_OUT_SEC, true);
}

void AudioDirector::duck() {
  // Set before the _started check, so a duck requested early is picked up when _start applies the
  // bus volumes. It is a flag, not a count: one unduck ends any number of ducks.
  _ducked = true;
  if (!_started) return;
  _cancel_music_fade();
  _start_fade(_music_fade, FadeTarget::MUSIC_BUS, _music_db + MUSIC_DUCK_OFFSET_DB, DUCK_FADE_SEC,
              false);
}

void AudioDirector::unduck() {
  _ducked = false;
  if (!_started) return;
  _cancel_music_fade();
  _start_fade(_music_fade, FadeTarget::MUSIC_BUS, _music_db, DUCK_FADE_SEC, false);
}

// Battle music starts at once while the menu music is still fading out, so the two overlap for up
// to FADE_OUT_SEC. On the way back the battle track is cut without a fade.
void AudioDirector::set_in_battle(bool in_battle) {
  _in_battle = in_battle;
  if (in_battle) {
    stop_music();
    if (_battle && _battle->get_stream() && !_battle->is_playing()) _battle->play(0.0);
  } else {
    if (_battle) _battle->stop();
    play_menu_music();
  }
}

void AudioDirector::set_battle_music(const std::string& path) {
  // Asking for the current path again neither restarts the track nor retries a load that failed.
  if (path == _battle_music_path) return;
  _battle_music_path = path;
  if (!_battle) return;
  _battle->stop();
  if (path.empty()) {
    _battle->set_stream(nullptr);
    return;
  }
  std::string err;
  auto stream = eng::AudioStream::load(path, &err);
  if (!stream) {
    eng::log_warning("AudioDirector: failed to load battle music %s", path.c_str());
    _battle->set_stream(nullptr);
    return;
  }
  _make_looping(*stream);
  _battle->set_stream(stream);
  // Lets the track be chosen after the battle has begun; chosen earlier, it is started by
  // set_in_battle.
  if (_in_battle) _battle->play(0.0);
}

void AudioDirector::play_transition_music() {
  if (_transition_active) return;
  _transition_active = true;
  if (_battle) _battle->stop();
  if (_menu && _menu->is_playing()) {
    // Drops only a menu fade, whose player is stopped here; a duck running in the same slot goes
    // on to its target.
    if (_music_fade.active && _music_fade.target == FadeTarget::MENU_VOLUME) _music_fade.active = false;
    _menu->stop();
    _menu->volume_db = 0.0;
  }
  if (_ambient && _ambient->is_playing()) {
    _ambient_fade.active = false;
    _ambient->stop();
  }
  if (_transition && _transition->get_stream()) {
    _transition->volume_db = 0.0;
    _transition->play(0.0);
  }
}

void AudioDirector::stop_transition_music() {
  if (!_transition_active) return;
  _transition_active = false;
  if (_transition) _transition->stop();
  // _in_battle may have changed during the transition, so its present value decides which music
  // follows.
  if (_in_battle) {
    if (_battle && _battle->get_stream() && !_battle->is_playing()) _battle->play(0.0);
  } else {
    play_menu_music();
  }
}

// ---- Combat ambience ----

double AudioDirector::_ambient_target_db() const {
  // Medieval gives -13 + 4 = -9 dB and modern -13 + 15 = 2 dB, in each case before the effects bus
  // volume is added.
  return COMBAT_AMBIENT_OFFSET_DB + ambient_db_trim_for(_active_arena);
}

void AudioDirector::set_active_arena(const std::string& theme_id) {
  if (theme_id == _active_arena) return;
  _active_arena = theme_id;
  _swap_ambient();
}

void AudioDirector::_swap_ambient() {
  const std::string id = SfxLibrary::combat_ambient_id_for(_active_arena);
  const SfxEntry* e = SfxLibrary::entry(id);
  const std::string path = e ? e->path : std::string();
  if (path == _ambient_path) return;  // the same bed keeps playing
  // Recorded before loading, so a missing or broken file is reported once and not again for each
  // arena that shares it.
  _ambient_path = path;
  if (!_ambient) return;
  _ambient_fade.active = false;
  _ambient->stop();
  if (path.empty()) {
    _ambient->set_stream(nullptr);
    return;
  }
  if (!eng::fs::asset_exists(path)) {
    eng::log_warning("AudioDirector: ambient bed asset missing id=%s path=%s", id.c_str(), path.c_str());
    _ambient->set_stream(nullptr);
    return;
  }
  std::string err;
  auto stream = eng::AudioStream::load(path, &err);
  if (!stream) {
    eng::log_warning("AudioDirector: ambient bed failed to load id=%s path=%s", id.c_str(), path.c_str());
    _ambient->set_stream(nullptr);
    return;
  }
  _make_looping(*stream);
  _ambient->set_stream(stream);
  // The player was stopped above, so the new bed starts from silence.
  if (_ambient_active) _fade_ambient_in();
}

void AudioDirector::set_combat_ambient_active(bool active) {
  if (active == _ambient_active) return;
  _ambient_active = active;
  if (active)
    _fade_ambient_in();
  else
    _fade_ambient_out();
}

// If the bed is still fading out it keeps its place and rises from its present volume; only a
// stopped player is restarted muted.
void AudioDirector::_fade_ambient_in() {
  if (!_ambient || !_ambient->get_stream()) return;
  _ambient_fade.active = false;
  if (!_ambient->is_playing()) {
    // Needed because a bed that was stopped directly, not faded out, keeps the volume it had.
    _ambient->volume_db = MUTE_DB;
    _ambient->play(0.0);
  }
  _start_fade(_ambient_fade, FadeTarget::AMBIENT_VOLUME, _ambient_target_db(),
              COMBAT_AMBIENT_FADE_IN_SEC, false);
}

void AudioDirector::_fade_ambient_out() {
  if (!_ambient || !_ambient->is_playing()) return;
  _ambient_fade.active = false;
  _start_fade(_ambient_fade, FadeTarget::AMBIENT_VOLUME, MUTE_DB, COMBAT_AMBIENT_FADE_OUT_SEC, true);
}

// ---- Sound effects ----

std::shared_ptr<eng::AudioStream> AudioDirector::_resolve_sfx_stream(const std::string& sfx_id) {
  auto& cache = sfx_streams();
  if (auto it = cache.find(sfx_id); it != cache.end()) return it->second;
  const SfxEntry* e = SfxLibrary::entry(sfx_id);
  const std::string path = e ? e->path : std::string();
  std::shared_ptr<eng::AudioStream> stream;
  if (path.empty() || !eng::fs::asset_exists(path)) {
    eng::log_warning("AudioDirector: SFX asset missing for id=%s path=%s", sfx_id.c_str(), path.c_str());
  } else {
    std::string err;
    stream = eng::AudioStream::load(path, &err);
    if (!stream)
      eng::log_warning("AudioDirector: SFX failed to load id=%s path=%s", sfx_id.c_str(), path.c_str());
  }
  cache[sfx_id] = stream;  // a failure is remembered too: one warning per id
  return stream;
}

bool AudioDirector::has_usable_sfx(const std::string& sfx_id) {
  // Checked before resolving, so an id without a table row causes no warning and leaves no cache
  // entry.
  if (sfx_id.empty() || !SfxLibrary::entry(sfx_id)) return false;
  return _resolve_sfx_stream(sfx_id) != nullptr;
}

void AudioDirector::_reset_sfx_cache_for_tests() { sfx_streams().clear(); }

// The cooldown and voice cap are tested before the stream is resolved, so a refused request never
// loads a file. Any refusal leaves the cooldown clock and voice counts untouched.
void AudioDirector::play_sfx(const std::string& sfx_id, eng::Vec2 position, double volume_db) {
  if (sfx_id.empty()) return;
  const SfxEntry* e = SfxLibrary::entry(sfx_id);
  if (!e || _pool.empty()) return;

  const int64_t now = static_cast<int64_t>(eng::os::ticks_msec());
  // For a sound not yet played the stored time is -1000000, so at least 1000 s seem to have passed
  // even at tick 0.
  if (now - last_play_msec(sfx_id) < e->cooldown_ms) return;
  if (sounding_voices(sfx_id) >= e->voice_cap) return;
  auto stream = _resolve_sfx_stream(sfx_id);
  if (!stream) return;

  const int n = static_cast<int>(_pool.size());
  int index = -1;
  for (int k = 0; k < n; ++k) {
    // The search wraps round from the cursor: with 24 voices and the cursor at 22 it tries 22, 23,
    // 0, 1 and so on.
    int i = (_pool_cursor + k) % n;
    if (!_pool[i]->is_playing()) {
      index = i;
      break;
    }
  }
  if (index < 0) index = _pool_cursor;  // all busy: steal the voice at the cursor
  _pool_cursor = (index + 1) % n;

  eng::AudioPlayer2D* voice = _pool[index];
  // A stolen voice gives up its old sound's count here, and this must happen before its tag is
  // overwritten. If the same sound steals it, the count drops by one and rises again below.
  if (voice->is_playing()) {
    int& c = _voice_counts[_pool_tags[index]];
    c = std::max(0, c - 1);
  }
  _pool_tags[index] = sfx_id;
  voice->set_stream(stream);
  voice->volume_db = volume_db;
  const double jitter = e->pitch_jitter;
  // A jitter of 0.05 picks a pitch between 0.95 and 1.05.
  voice->pitch_scale = jitter > 0.0 ? 1.0 + eng::global_rng().randf_range(-jitter, jitter) : 1.0;

  if (position == eng::Vec2{}) {
    eng::Camera2D* cam = get_tree() ? get_tree()->get_current_camera() : nullptr;
    position = cam ? cam->get_global_position() : eng::Vec2{};
  }
  voice->set_global_position(position);
  voice->play(0.0);
  _last_play_msec[sfx_id] = now;
  ++_voice_counts[sfx_id];
}

// Relies on the tag still naming the sound that ended. The count is held at zero or above, since a
// negative one would let more voices than the cap through.
void AudioDirector::_on_voice_finished(int index) {
  if (index < 0 || index >= static_cast<int>(_pool_tags.size())) return;
  auto it = _voice_counts.find(_pool_tags[index]);
  if (it != _voice_counts.end()) it->second = std::max(0, it->second - 1);
}

bool AudioDirector::_claim_button_binding(eng::ObjectId button, const std::string& sfx_id,
                                          bool hover) {
  // Button 42 with sound x gives "42:x" for presses and "hover:42:x" for hovering, so the two bind
  // separately. The insert succeeds only the first time, which stops a repeated attach from
  // playing the sound twice.
  std::string key = (hover ? "hover:" : "") + std::to_string(button) + ":" + sfx_id;
  return _button_bindings.insert(key).second;
}

// ---- Inspection ----

eng::AudioPlayer2D* AudioDirector::pool_voice(int index) const {
  return index >= 0 && index < static_cast<int>(_pool.size()) ? _pool[index] : nullptr;
}

const std::string& AudioDirector::voice_tag(int index) const {
  return index >= 0 && index < static_cast<int>(_pool_tags.size()) ? _pool_tags[index] : kEmpty;
}

int AudioDirector::sounding_voices(const std::string& sfx_id) const {
  // Looked up with find, so asking about a sound that was never played adds no entry.
  auto it = _voice_counts.find(sfx_id);
  return it == _voice_counts.end() ? 0 : it->second;
}

int64_t AudioDirector::last_play_msec(const std::string& sfx_id) const {
  auto it = _last_play_msec.find(sfx_id);
  return it == _last_play_msec.end() ? NEVER_PLAYED_MSEC : it->second;
}
