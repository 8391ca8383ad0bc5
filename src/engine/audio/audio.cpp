// Buses, the stream cache and the players' tracking on the wall clock. The output (OpenAL or
// null) is told what to render; it never decides whether a sound is still playing.
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_internal.h"
#include "engine/core/camera.h"
#include "engine/render/viewport.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

namespace {

// Applied to a player's final product in _refresh_output; db_to_linear uses it only for +infinity,
// so a finite 40 dB still converts to 100.
constexpr double MAX_OUTPUT_GAIN = 64.0;  // +36 dB: anything louder is a settings accident
// The lower bound stays above zero so that a playing sound keeps moving forward and can reach its
// end.
constexpr double MIN_PITCH = 0.01;
constexpr double MAX_PITCH = 16.0;

// The send is held by name and looked up whenever a gain is computed, so it may name a bus that is
// added later.
struct Bus {
  std::string name;
  double volume_db = 0.0;
  bool mute = false;
  std::string send;  // empty for Master
};

// The cache holds weak pointers, so a file's data is freed with its last stream. The generation
// counts outputs: a player's voice number means something only while its stored generation matches
// this one.
struct ServerState {
  std::vector<Bus> buses{{AudioServer::MASTER_BUS, 0.0, false, {}}};
  AudioOutput* output = nullptr;  // raw: it may outlive everything at exit
  bool initialized = false;
  uint64_t generation = 1;
  std::vector<detail::PlayerCore*> players;
  std::unordered_map<std::string, std::weak_ptr<const AudioData>> cache;
  uint64_t next_data_uid = 1;
};

// Never destroyed: streams in static caches may be released after main returns.
ServerState& S() {
  static ServerState* s = new ServerState();
  return *s;
}

// Creates the null output on first need, so a player can start before init() or after shutdown().
AudioOutput* output() {
  ServerState& s = S();
  if (!s.output) s.output = make_null_audio_output().release();
  return s.output;
}

bool valid_bus(int index) { return index >= 0 && index < static_cast<int>(S().buses.size()); }

void refresh_all_players() {
  auto players = S().players;  // a refresh never adds or removes players, but stay safe
  for (detail::PlayerCore* p : players)
    if (p->is_playing()) p->_refresh_output();
}

void close_output() {
  ServerState& s = S();
  // Voices are handed back while the output still exists; afterwards there would be nothing to
  // destroy them on.
  for (detail::PlayerCore* p : std::vector<detail::PlayerCore*>(s.players)) p->_release_voice();
  if (!s.output) return;
  delete s.output;
  s.output = nullptr;
  ++s.generation;  // every voice handed out so far is stale
}

}  // namespace

// Every 20 dB is a factor of ten, so -20 dB gives 0.1 and -6 dB about 0.5. NaN becomes silence.
double db_to_linear(double db) {
  if (std::isnan(db)) return 0.0;
  if (std::isinf(db)) return db < 0 ? 0.0 : MAX_OUTPUT_GAIN;
  return std::pow(10.0, db / 20.0);
}

double linear_to_db(double linear) {
  // Written as a negated comparison so that NaN also ends up at -infinity, along with zero and
  // negative values.
  if (!(linear > 0.0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

// ---- AudioData ----

AudioData::AudioData() : uid(S().next_data_uid++) {}

AudioData::~AudioData() {
  // Reads the field directly instead of calling output(), which would create an output just to
  // tell it to forget this data.
  if (S().output) S().output->forget_data(uid);
}

// Decodes on the first request and remembers the outcome, so a broken file is tried and warned
// about once and gives nullptr from then on.
const std::vector<int16_t>* AudioData::pcm() const {
  if (!decoded_) {
    decoded_ = true;
    std::string err;
    if (!audio_decode_file(*this, pcm_, err)) {
      decode_failed_ = true;
      pcm_.clear();
      log_warning("AudioStream: cannot decode '%s': %s", path.c_str(), err.c_str());
    }
  }
  return decode_failed_ ? nullptr : &pcm_;
}

// ---- AudioStream ----

std::shared_ptr<AudioStream> AudioStream::load(const std::string& path) {
  std::string err;
  auto s = load(path, &err);
  if (!s) log_warning("AudioStream: cannot load '%s': %s", path.c_str(), err.c_str());
  return s;
}

std::shared_ptr<AudioStream> AudioStream::load(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "empty path";
    return nullptr;
  }
  // The resolved path is the cache key, so different spellings that resolve to the same file share
  // one copy of the data.
  std::string file = fs::globalize(path);
  auto& cache = S().cache;
  std::shared_ptr<const AudioData> data;
  // An entry whose streams are all gone locks to null; the file is then probed again and the entry
  // overwritten.
  if (auto it = cache.find(file); it != cache.end()) data = it->second.lock();
  if (!data) {
    std::string err;
    auto probed = audio_probe_file(path, file, err);
    if (!probed) {
      if (error) *error = err;
      return nullptr;
    }
    data = probed;
    cache[file] = data;
  }
  auto stream = std::make_shared<AudioStream>(data);
  return stream;
}

int AudioStream::cached_file_count() {
  auto& cache = S().cache;
  // Expired entries are dropped before counting, since releasing the last stream leaves its key
  // behind in the map.
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.expired())
      it = cache.erase(it);
    else
      ++it;
  }
  return static_cast<int>(cache.size());
}

AudioStream::AudioStream(std::shared_ptr<const AudioData> data) : data_(std::move(data)) {
  if (data_ && data_->has_file_loop) {
    loop_mode = LoopMode::FORWARD;
    loop_begin = data_->file_loop_begin;
    loop_end = data_->file_loop_end;
  }
}

const std::string& AudioStream::get_path() const { return data_->path; }
AudioStream::Format AudioStream::get_format() const { return data_->format; }
int AudioStream::get_mix_rate() const { return data_->mix_rate; }
int AudioStream::get_channels() const { return data_->channels; }
int64_t AudioStream::get_frame_count() const { return data_->frames; }
double AudioStream::get_length() const {
  return data_->mix_rate > 0 ? static_cast<double>(data_->frames) / data_->mix_rate : 0.0;
}

// The frame region counts only for WAV and only when it is not empty; the plain loop flag works
// for every format.
bool AudioStream::is_looping() const {
  if (loop) return true;
  return get_format() == Format::WAV && loop_mode == LoopMode::FORWARD && loop_end > loop_begin;
}

// A valid WAV region wins even when the whole-stream flag is set. With 1000 frames, a region of
// 200 to 1500 becomes 200 to 1000, while 1200 to 1500 collapses to nothing and falls back to 0 to
// 1000.
void AudioStream::get_loop_region(int64_t& begin, int64_t& end) const {
  const int64_t frames = get_frame_count();
  if (get_format() == Format::WAV && loop_mode == LoopMode::FORWARD && loop_end > loop_begin) {
    begin = std::clamp<int64_t>(loop_begin, 0, frames);
    end = std::clamp<int64_t>(loop_end, 0, frames);
    if (end > begin) return;
  }
  begin = 0;
  end = frames;
}

// ---- AudioServer ----

void AudioServer::init(bool headless) {
  ServerState& s = S();
  close_output();
  std::unique_ptr<AudioOutput> out;
  if (!headless) {
    out = make_openal_audio_output();
    if (!out) log_warning("AudioServer: no audio device; sound is off");
  }
  if (!out) out = make_null_audio_output();
  s.output = out.release();
  s.initialized = true;
  print_line("[Audio] output=%s", s.output->name().c_str());
  // Players that were sounding get a voice on the new output and resume from their tracked
  // position.
  for (detail::PlayerCore* p : std::vector<detail::PlayerCore*>(s.players)) p->_reattach_output();
}

void AudioServer::shutdown() {
  // Only the voices go; players remain in the playing state and their positions keep advancing
  // with each step.
  close_output();
  S().initialized = false;
}

bool AudioServer::is_initialized() { return S().initialized; }
bool AudioServer::is_null_output() { return output()->is_null(); }
std::string AudioServer::output_name() { return output()->name(); }

int AudioServer::get_bus_count() { return static_cast<int>(S().buses.size()); }

int AudioServer::get_bus_index(const std::string& name) {
  const auto& b = S().buses;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return static_cast<int>(i);
  return -1;
}

int AudioServer::add_bus(const std::string& name, const std::string& send) {
  if (name.empty()) return -1;
  int existing = get_bus_index(name);
  if (existing >= 0) return existing;
  // Buses are only ever appended here, so indices already handed out stay valid until
  // reset_buses().
  S().buses.push_back({name, 0.0, false, send.empty() || send == name ? MASTER_BUS : send});
  return static_cast<int>(S().buses.size()) - 1;
}

bool AudioServer::set_bus_volume_db(int index, double db) {
  // NaN is refused because it would spread through every gain product; -infinity is accepted and
  // silences the bus.
  if (!valid_bus(index) || std::isnan(db)) return false;
  S().buses[static_cast<size_t>(index)].volume_db = db;
  refresh_all_players();
  return true;
}
bool AudioServer::set_bus_volume_db(const std::string& name, double db) {
  // An unknown name gives index -1, which the other overload rejects with false.
  return set_bus_volume_db(get_bus_index(name), db);
}
double AudioServer::get_bus_volume_db(int index) {
  return valid_bus(index) ? S().buses[static_cast<size_t>(index)].volume_db : 0.0;
}
double AudioServer::get_bus_volume_db(const std::string& name) {
  return get_bus_volume_db(get_bus_index(name));
}

bool AudioServer::set_bus_mute(int index, bool mute) {
  if (!valid_bus(index)) return false;
  S().buses[static_cast<size_t>(index)].mute = mute;
  refresh_all_players();
  return true;
}

bool AudioServer::set_bus_send(int index, const std::string& send) {
  // Master must remain the end of every chain, so it cannot be given a send.
  if (!valid_bus(index) || index == 0) return false;
  Bus& b = S().buses[static_cast<size_t>(index)];
  b.send = send.empty() || send == b.name ? MASTER_BUS : send;
  refresh_all_players();
  return true;
}
std::string AudioServer::get_bus_send(int index) {
  return valid_bus(index) ? S().buses[static_cast<size_t>(index)].send : std::string();
}

// Multiplies gains from the named bus down to Master: -20 dB into a Master at -20 dB gives 0.1 *
// 0.1 = 0.01. A mute anywhere on the way makes the result 0.
double AudioServer::get_bus_gain(const std::string& name) {
  const auto& buses = S().buses;
  int idx = get_bus_index(name);
  if (idx < 0) idx = 0;
  double gain = 1.0;
  std::vector<int> seen;
  for (;;) {
    const Bus& b = buses[static_cast<size_t>(idx)];
    gain *= b.mute ? 0.0 : db_to_linear(b.volume_db);
    if (idx == 0) break;
    // Visited buses are recorded so that a cycle ends. If A sends to B and B back to A, starting
    // at A yields A * B * Master, each counted once.
    seen.push_back(idx);
    int next = get_bus_index(b.send);
    // A send to nowhere, or one that loops back, goes straight to Master.
    if (next < 0 || std::find(seen.begin(), seen.end(), next) != seen.end()) next = 0;
    idx = next;
  }
  return gain;
}

void AudioServer::reset_buses() {
  // Players keep their bus names; those naming a removed bus are heard through Master until it is
  // added again.
  S().buses = {{MASTER_BUS, 0.0, false, {}}};
  refresh_all_players();
}

// ---- Players ----

namespace detail {

// The server keeps a raw pointer to every player, so that bus changes and output changes reach it;
// the destructor has to take it out again.
PlayerCore::PlayerCore() { S().players.push_back(this); }

PlayerCore::~PlayerCore() {
  _release_voice();
  ServerState& s = S();
  s.players.erase(std::remove(s.players.begin(), s.players.end(), this), s.players.end());
}

void PlayerCore::set_stream(AudioStreamRef stream) {
  // Stopping here does not emit finished, and the voice is kept for the next play.
  core_stop();
  stream_ = std::move(stream);
  position_frames_ = 0.0;
}

double PlayerCore::get_playback_position() const {
  if (!stream_ || stream_->get_mix_rate() <= 0) return 0.0;
  return position_frames_ / stream_->get_mix_rate();
}

double PlayerCore::effective_pitch() const {
  // A non-finite scale counts as normal speed, while zero or a negative one is raised to
  // MIN_PITCH, so playback never stalls or runs backwards.
  if (!std::isfinite(pitch_scale)) return 1.0;
  return std::clamp(pitch_scale, MIN_PITCH, MAX_PITCH);
}

bool PlayerCore::core_play(const Node* host, double from_seconds) {
  if (!stream_) return false;
  SceneTree* tree = host->get_tree();
  if (!tree) {
    log_warning("AudioPlayer: play of '%s' outside the scene tree", host->get_name().c_str());
    return false;
  }
  const double frames = static_cast<double>(stream_->get_frame_count());
  double from = std::isfinite(from_seconds) ? from_seconds : 0.0;
  // Seconds become frames, so 1.5 s at 44100 Hz is frame 66150. A start beyond the end is held at
  // the last position, and a sound that does not loop then finishes on its next step.
  position_frames_ = std::clamp(from * stream_->get_mix_rate(), 0.0, frames);
  // The first step measures its elapsed time from here; a stale value would make the sound jump
  // ahead.
  last_wall_ = tree->get_wall_time();
  playing_ = true;
  start_output();
  return true;
}

void PlayerCore::core_stop() {
  if (!playing_) return;
  playing_ = false;
  stop_output();
}

void PlayerCore::core_step(const Node* host) {
  if (!playing_ || !stream_) return;
  SceneTree* tree = host->get_tree();
  if (!tree) return;
  const double now = tree->get_wall_time();
  const double dt = now - last_wall_;
  last_wall_ = now;
  // Advances by elapsed wall time, so half a second at 44100 Hz and pitch 2 moves 44100 frames. A
  // clock that stands still or goes back moves nothing.
  if (dt > 0.0) position_frames_ += dt * stream_->get_mix_rate() * effective_pitch();

  const double frames = static_cast<double>(stream_->get_frame_count());
  if (loop || stream_->is_looping()) {
    int64_t b = 0, e = 0;
    stream_->get_loop_region(b, e);
    const double len = static_cast<double>(e - b);
    // Only passing the region's end wraps, so whatever lies before its start plays once as an
    // intro. With a region of 1000 to 5000, position 13500 becomes 1000 + fmod(12500, 4000) =
    // 1500, which also covers a step longer than several loops.
    if (len > 0.0 && position_frames_ >= static_cast<double>(e))
      position_frames_ = static_cast<double>(b) + std::fmod(position_frames_ - b, len);
  } else if (position_frames_ >= frames) {
    position_frames_ = frames;
    // Cleared before the signal goes out, so a handler sees the player as stopped and may call
    // play() again; returning right after the emit leaves that new playback alone.
    playing_ = false;
    stop_output();
    finished.emit();
    return;
  }
  _refresh_output();
}

void PlayerCore::_refresh_output() {
  double gain = db_to_linear(volume_db) * AudioServer::get_bus_gain(bus) * positional_gain();
  // Zero times infinity gives NaN, which is turned into silence before it can reach the output.
  if (!std::isfinite(gain) || gain < 0.0) gain = 0.0;
  out_gain_ = std::min(gain, MAX_OUTPUT_GAIN);
  double p = positional_pan();
  out_pan_ = std::isfinite(p) ? std::clamp(p, -1.0, 1.0) : 0.0;
  ServerState& s = S();
  // Gain and pan are stored above even without a usable voice, so the getters work then too; only
  // a voice of the current output is told.
  if (voice_ >= 0 && output_gen_ == s.generation && s.output)
    s.output->voice_set(voice_, out_gain_, effective_pitch(), out_pan_);
}

void PlayerCore::_release_voice() {
  ServerState& s = S();
  // A voice number from an earlier output could belong to another player on the present one, so a
  // stale number is simply forgotten.
  if (voice_ >= 0 && output_gen_ == s.generation && s.output) {
    s.output->voice_stop(voice_);
    s.output->destroy_voice(voice_);
  }
  voice_ = -1;
}

void PlayerCore::_reattach_output() {
  _release_voice();
  if (playing_ && stream_) start_output();
}

void PlayerCore::start_output() {
  ServerState& s = S();
  AudioOutput* out = output();
  // A voice of the current output is reused across plays; a new one is requested only when there
  // is none or the output has changed.
  if (voice_ < 0 || output_gen_ != s.generation) {
    voice_ = out->create_voice();
    output_gen_ = s.generation;
  }
  // Without a voice the sound is not heard, but the player still counts as playing and its
  // position is tracked to the end.
  if (voice_ < 0) return;
  const bool loops = loop || stream_->is_looping();
  int64_t b = 0, e = 0;
  stream_->get_loop_region(b, e);
  out->voice_play(voice_, *stream_->data(), position_frames_, loops, b, e);
  _refresh_output();
}

// Silences the voice but does not give it back, so a later start_output() can reuse it.
void PlayerCore::stop_output() {
  ServerState& s = S();
  if (voice_ >= 0 && output_gen_ == s.generation && s.output) s.output->voice_stop(voice_);
}

}  // namespace detail

Vec2 AudioPlayer2D::listener_position() const {
  // Outside a tree the current scene tree stands in, and with no tree at all the listener is the
  // centre of the current viewport.
  SceneTree* tree = get_tree() ? get_tree() : SceneTree::current();
  if (Camera2D* cam = tree ? tree->get_current_camera() : nullptr) return cam->get_screen_center();
  return (tree ? tree->get_viewport().get_size() : current_viewport().get_size()) * 0.5;
}

// At distance 500 of 2000, attenuation 1 gives 0.75 and attenuation 2 gives 0.5625. An exponent of
// 0 keeps full volume right up to the limit, where the gain drops to 0; the negated comparisons
// also turn NaN into silence.
double AudioPlayer2D::positional_gain() const {
  if (!(max_distance > 0.0)) return 0.0;
  const double d = get_global_position().distance_to(listener_position());
  if (!(d < max_distance)) return 0.0;
  const double exponent = std::isfinite(attenuation) ? std::max(attenuation, 0.0) : 1.0;
  return std::pow(1.0 - d / max_distance, exponent);
}

double AudioPlayer2D::positional_pan() const {
  SceneTree* tree = get_tree() ? get_tree() : SceneTree::current();
  Camera2D* cam = tree ? tree->get_current_camera() : nullptr;
  const double zoom = cam && cam->zoom.x > 0.0 ? cam->zoom.x : 1.0;
  const double width = (tree ? tree->get_viewport().get_size() : current_viewport().get_size()).x;
  // Half the width of the world seen on screen: a view 1280 wide at zoom 2 gives 320, so a source
  // 160 to the right of the listener pans to 0.5. Sources off screen exceed 1 in size and are
  // clamped in _refresh_output.
  const double half_width = width * 0.5 / zoom;
  return (get_global_position().x - listener_position().x) / half_width;
}

}  // namespace eng
