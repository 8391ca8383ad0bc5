// Audio: buses with volumes in decibels, streams decoded from MP3, Ogg Vorbis and WAV files,
// and player nodes (non-positional and positional). The current 2D camera is the listener.
//
// Every player's state (playing, playback position, end of sound, `finished`) is tracked here
// on the scene tree's wall clock, whatever the output: the OpenAL output only renders what the
// tracking says, and the null output (headless runs, machines without an audio device) renders
// nothing. Game rules built on players (cooldowns, voice caps, stealing) therefore behave the
// same everywhere and can be tested headless. Players advance while the time scale is 0.
//
// Only the engine includes the audio libraries; game code sees this header alone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"

namespace eng {

// Decibels <-> linear amplitude. db_to_linear(-inf) is 0; linear_to_db(0) is -inf.
double db_to_linear(double db);
double linear_to_db(double linear);

struct AudioData;  // a decoded (or only probed) file, shared by every stream of that file

// A sound file ready to play. The file's data is cached and shared; each stream object keeps
// its own loop settings, so making one stream loop changes no other.
class AudioStream {
 public:
  enum class Format { MP3, OGG_VORBIS, WAV };
  enum class LoopMode { DISABLED, FORWARD };

  // Loads "assets/..." (asset root), "user://..." or an absolute path. The contents decide the
  // decoder (the ".mp3" name only when they do not tell). nullptr on failure: the first form logs
  // "AudioStream: cannot load '%s': %s", the second only fills `error`.
  static std::shared_ptr<AudioStream> load(const std::string& path);
  static std::shared_ptr<AudioStream> load(const std::string& path, std::string* error);
  // Number of distinct files currently held in memory (tests, diagnostics).
  static int cached_file_count();

  explicit AudioStream(std::shared_ptr<const AudioData> data);

  const std::string& get_path() const;
  Format get_format() const;
  bool is_compressed() const { return get_format() != Format::WAV; }
  int get_mix_rate() const;
  int get_channels() const;  // 1 or 2 (more are mixed down to two)
  int64_t get_frame_count() const;
  double get_length() const;  // seconds at pitch 1

  // The whole stream loops (any format).
  bool loop = false;
  // Uncompressed wave data: forward loop between these frames (from the file's sampler chunk
  // when it has one).
  LoopMode loop_mode = LoopMode::DISABLED;
  int64_t loop_begin = 0;
  int64_t loop_end = 0;
  // Loops by either setting; the loop region in frames ([0, frames) for a whole-stream loop).
  bool is_looping() const;
  void get_loop_region(int64_t& begin, int64_t& end) const;

  const std::shared_ptr<const AudioData>& data() const { return data_; }

 private:
  std::shared_ptr<const AudioData> data_;
};
using AudioStreamRef = std::shared_ptr<AudioStream>;

// The process-wide mixer: its buses and its output. "Master" is bus 0 and always exists; other
// buses send to another bus (normally "Master"), so a bus's gain is the product along its sends.
class AudioServer {
 public:
  static constexpr const char* MASTER_BUS = "Master";

  // Opens the output: the null output when `headless` or when no audio device can be opened.
  // Players used before init get the null output. Calling init again reopens the output.
  static void init(bool headless);
  // Closes the output; players keep their tracked state and go silent.
  static void shutdown();
  static bool is_initialized();
  static bool is_null_output();
  static std::string output_name();  // "null", or the device's name

  static int get_bus_count();
  // -1 when there is no such bus.
  static int get_bus_index(const std::string& name);
  // Adds a bus at the end of the list sending to `send`; an existing name is not added twice.
  // Returns the bus index (-1 for an empty name).
  static int add_bus(const std::string& name, const std::string& send = MASTER_BUS);
  static bool set_bus_volume_db(int index, double db);
  static bool set_bus_volume_db(const std::string& name, double db);
  static double get_bus_volume_db(int index);  // 0 for a bad index
  static double get_bus_volume_db(const std::string& name);
  static bool set_bus_mute(int index, bool mute);
  // The Master bus sends nowhere; a send to itself or to an unknown bus goes to Master.
  static bool set_bus_send(int index, const std::string& send);
  static std::string get_bus_send(int index);
  // Linear gain of a bus through its sends (an unknown bus name plays on Master).
  static double get_bus_gain(const std::string& name);
  // Back to the single Master bus at 0 dB (tests).
  static void reset_buses();
};

namespace detail {
// State and tracking shared by the two player nodes.
class PlayerCore {
 public:
  PlayerCore();
  virtual ~PlayerCore();
  PlayerCore(const PlayerCore&) = delete;
  PlayerCore& operator=(const PlayerCore&) = delete;

  double volume_db = 0.0;
  double pitch_scale = 1.0;  // > 0; playback speed and pitch together
  std::string bus = AudioServer::MASTER_BUS;
  // Loops the stream whatever the stream's own loop settings say.
  bool loop = false;

  // Emitted when a sound that does not loop reaches its end (not on stop()).
  Signal<> finished;

  // Changing the stream stops the playback.
  void set_stream(AudioStreamRef stream);
  const AudioStreamRef& get_stream() const { return stream_; }
  bool is_playing() const { return playing_; }
  double get_playback_position() const;  // seconds into the stream
  // The gain and pan last sent to the output (tests, diagnostics).
  double get_output_gain() const { return out_gain_; }
  double get_output_pan() const { return out_pan_; }

  // Re-applies volume, bus gain and position to the output now (the server calls it when a
  // bus changes; players also refresh every frame).
  void _refresh_output();
  // The output was reopened: start rendering again where the tracking stands.
  void _reattach_output();
  // Gives the output voice back (the output is closing).
  void _release_voice();

 protected:
  // `host` is the node the core belongs to.
  bool core_play(const Node* host, double from_seconds);
  void core_stop();
  void core_step(const Node* host);
  // Positional players attenuate and pan; the defaults are full volume, centred.
  virtual double positional_gain() const { return 1.0; }
  virtual double positional_pan() const { return 0.0; }

 private:
  double effective_pitch() const;
  void start_output();
  void stop_output();

  AudioStreamRef stream_;
  bool playing_ = false;
  double position_frames_ = 0.0;
  double last_wall_ = 0.0;
  int voice_ = -1;         // output voice, -1 when none
  uint64_t output_gen_ = 0;  // output generation the voice belongs to
  double out_gain_ = 0.0;
  double out_pan_ = 0.0;
};
}  // namespace detail

// A player without a position: music, ambience, narration, interface sounds.
class AudioPlayer : public Node, public detail::PlayerCore {
 public:
  using Node::Node;

  // Starts from `from_seconds` (restarting a sound that plays). Needs the node in a tree; false
  // without a stream or outside the tree.
  bool play(double from_seconds = 0.0) { return core_play(this, from_seconds); }
  void stop() { core_stop(); }

  void _process(double) override { core_step(this); }
  void _exit_tree() override { core_stop(); }
  const char* get_class() const override { return "AudioPlayer"; }
};

// A player at a place in the world, heard from the current camera: inaudible beyond
// `max_distance`, fading as (1 - distance / max_distance) ^ attenuation, panned by its
// horizontal offset on the visible screen.
class AudioPlayer2D : public Node2D, public detail::PlayerCore {
 public:
  using Node2D::Node2D;

  double max_distance = 2000.0;
  double attenuation = 1.0;  // exponent of the distance fade

  bool play(double from_seconds = 0.0) { return core_play(this, from_seconds); }
  void stop() { core_stop(); }

  // Where the listener stands: the current camera's screen centre, or the centre of the
  // default view when there is no camera.
  Vec2 listener_position() const;

  void _process(double) override { core_step(this); }
  void _exit_tree() override { core_stop(); }
  const char* get_class() const override { return "AudioPlayer2D"; }

 protected:
  double positional_gain() const override;
  double positional_pan() const override;
};

}  // namespace eng
