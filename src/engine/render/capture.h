// Frame capture: every frame the app runs is drawn offscreen at the logical 1920 x 1080 size and
// either written as a numbered PNG or piped as raw RGBA to the system's ffmpeg, which encodes
// an H.264 MP4 at the frame rate of the virtual clock. ffmpeg is an optional tool found on PATH
// and started with an argument vector, never through a shell; without it the frames are kept in
// a folder beside the video file, with a warning and the command that encodes them later.
//
// A scene may name one soundtrack (a music file and its gain) before the first frame; the video
// then carries it, looped under the picture and cut at the picture's end.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SceneTree;

struct CaptureSettings {
  std::string frames_dir;  // numbered PNGs here; empty: none
  std::string video_file;  // MP4 through ffmpeg; empty: none
  int fps = 60;
  int width = 1920;
  int height = 1080;
};

struct Soundtrack {
  std::string file;      // absolute path of the audio file; empty: none
  double gain_db = 0.0;
};

class FrameCapture {
 public:
  static constexpr const char* FRAME_PATTERN = "frame_%06d.png";
  static constexpr const char* FFMPEG = "ffmpeg";

  explicit FrameCapture(CaptureSettings settings);
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  bool active() const { return !settings_.frames_dir.empty() || !settings_.video_file.empty(); }
  // Draws the tree and records the frame. Problems are warned about once and recording goes on
  // with whatever still works.
  void capture(SceneTree& tree);
  // Closes the video and waits for the encoder. False when anything asked for was not written.
  bool finish();
  // True once the offscreen target frames are drawn into exists (made at the first capture,
  // so a run that records nothing never holds one).
  bool holds_target() const;

  // The soundtrack of the video being recorded (the last call before the first frame counts).
  static void set_soundtrack(const Soundtrack& track);

  // Full path of an executable `name` on PATH (`path_env` as PATH reads); empty when none.
  static std::string find_program(const std::string& name, const std::string& path_env);
  // The encoder's arguments, program first: raw RGBA frames on standard input, the soundtrack
  // looped and cut to the picture when one is named, H.264 in yuv420p into `video_file`.
  // File names go in with the "file:" prefix so that no name is read as an option or protocol.
  static std::vector<std::string> ffmpeg_args(const std::string& ffmpeg, const std::string& video_file,
                                              int fps, int width, int height, const Soundtrack& track);
  // The same encode from numbered PNGs in `frames_dir` (printed for frames kept without ffmpeg).
  static std::vector<std::string> ffmpeg_args_from_frames(const std::string& ffmpeg,
                                                          const std::string& frames_dir,
                                                          const std::string& video_file, int fps,
                                                          const Soundtrack& track);
  // Where frames go when the video cannot be encoded: "<video without extension>_frames".
  static std::string fallback_frames_dir(const std::string& video_file);

 private:
  struct Impl;
  void begin();
  bool start_encoder();

  CaptureSettings settings_;
  std::unique_ptr<Impl> impl_;
  int frames_ = 0;
};

}  // namespace eng
