// Frame capture: the encoder's argument vector, how ffmpeg is found, and the real program
// recording a short clip headless -- as numbered PNGs, into a stand-in encoder that counts what
// it is piped, and without any ffmpeg at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/capture.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;
using eng::FrameCapture;

namespace {

// The canvas size a recording is expected to have. One raw RGBA frame is therefore 1920 * 1080 * 4
// = 8294400 bytes, the unit behind the piped byte count further down.
constexpr int W = 1920, H = 1080;

// Looks for seq as one unbroken run, so an option and its value must stand side by side and in
// order; both being somewhere in the vector is not enough.
bool contains_seq(const std::vector<std::string>& v, const std::vector<std::string>& seq) {
  return std::search(v.begin(), v.end(), seq.begin(), seq.end()) != v.end();
}

// The executable bit is what separates these files from those of plain write_text, and the
// interpreter is named by an absolute path, so a script starts whatever PATH holds.
void write_script(const stdfs::path& p, const std::string& body) {
  write_text(p, "#!/bin/sh\n" + body);
  ::chmod(p.c_str(), 0755);
}

// The program on one short clip with the frame clock at 30 fps, PATH replaced by `path_env`.
SceneRun record(const std::string& user_dir, const std::string& path_env, const std::string& capture_args,
                double seconds) {
  // mkstemp needs the six trailing X's and a writable buffer. It replaces them in place, so
  // afterwards `out` names the file that was really created.
  std::string out = (stdfs::temp_directory_path() / "riftsquad-capture-XXXXXX").string();
  SceneRun r;
  const int fd = mkstemp(out.data());
  if (fd < 0) return r;
  // Only the unique name is wanted; the shell opens the file again through the redirection.
  close(fd);
  // env changes PATH for the program alone, while the outer shell still finds env through the
  // test's own PATH. The folders are quoted, but capture_args goes in as it is, so a space in it
  // would split the argument. Both output streams land in one file.
  std::string cmd = "env 'PATH=" + path_env + "' '" + RIFTSQUAD_BIN +
                    "' --headless --fixed-fps=30 --scene=ShortsDirector '--user-dir=" + user_dir +
                    "' --quit-after=" + std::to_string(seconds) + " " + capture_args + " -- cross_era_wave > '" +
                    out + "' 2>&1 < /dev/null";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. -1 stands for a shell that did not exit
  // normally and cannot be mistaken for the 0 or 3 the tests expect.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = read_text(out);
  r.lines = split_lines(r.output);
  stdfs::remove(out);
  return r;
}

std::vector<std::string> pngs_in(const stdfs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception, so the caller's count check fails with the program's output beside it.
  for (const auto& e : stdfs::directory_iterator(dir, ec))
    if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
  // Directory order is unspecified. The numbers in the frame names are zero-padded, so sorting as
  // text also sorts by frame.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(FfmpegArgs, PipesRawFramesAndEncodesH264WithTheSoundtrackLoopedUnderThePicture) {
  struct Case {
    const char* name;
    eng::Soundtrack track;
  };
  const Case cases[] = {{"silent", {}}, {"music", {"/music/bed.mp3", -5.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = FrameCapture::ffmpeg_args("/usr/bin/ffmpeg", "/out/clip.mp4", 30, W, H, c.track);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front(), "/usr/bin/ffmpeg");
    // Raw video has no header, and ffmpeg applies input options to the next -i, so the format,
    // size and rate must all come before pipe:0.
    EXPECT_TRUE(contains_seq(a, {"-f", "rawvideo", "-pixel_format", "rgba", "-video_size", "1920x1080",
                                 "-framerate", "30", "-i", "pipe:0"}));
    EXPECT_TRUE(contains_seq(a, {"-c:v", "libx264"}));
    EXPECT_TRUE(contains_seq(a, {"-pix_fmt", "yuv420p"}));
    EXPECT_TRUE(contains_seq(a, {"-f", "mp4", "file:/out/clip.mp4"}));
    EXPECT_EQ(a.back(), "file:/out/clip.mp4");
    const bool music = !c.track.file.empty();
    // Comparing with `music` checks both ways: the options must be there with a track and absent
    // without one.
    EXPECT_EQ(contains_seq(a, {"-stream_loop", "-1", "-i", "file:/music/bed.mp3"}), music);
    EXPECT_EQ(contains_seq(a, {"-map", "1:a:0", "-filter:a", "volume=-5.0dB"}), music);
    // The music input loops without end, so -shortest is what lets the output stop with the
    // picture. A silent clip has no endless input and must not carry it.
    EXPECT_EQ(std::count(a.begin(), a.end(), "-shortest"), music ? 1 : 0);
  }
}

TEST(FfmpegArgs, FileNamesCannotBeReadAsOptionsOrProtocols) {
  // Each name stays one argument, absolute, behind the file protocol.
  for (const char* name : {"-y.mp4", "http:evil.mp4", "two words.mp4", "a;rm -rf x.mp4"}) {
    auto a = FrameCapture::ffmpeg_args("ffmpeg", name, 60, W, H, {});
    const std::string last = a.back();
    // rfind from position 0 can only match at the very start. The slash after the colon shows that
    // a relative name was made absolute.
    EXPECT_EQ(last.rfind("file:/", 0), 0u) << name;
    // substr(5) drops "file:", leaving a plain path whose last part must be the name unchanged,
    // spaces and semicolon included.
    EXPECT_EQ(stdfs::path(last.substr(5)).filename().string(), name);
  }
}

TEST(FfmpegArgs, KeptFramesGoBesideTheVideoAndEncodeFromTheirPattern) {
  EXPECT_EQ(FrameCapture::fallback_frames_dir("/tmp/out/clip.mp4"), "/tmp/out/clip_frames");
  auto a = FrameCapture::ffmpeg_args_from_frames("ffmpeg", "/tmp/out/clip_frames", "/tmp/out/clip.mp4", 60, {});
  // The pattern has to agree with the names the frame writer uses, such as frame_000000.png, or
  // ffmpeg would find no input.
  EXPECT_TRUE(contains_seq(a, {"-framerate", "60", "-i", "file:/tmp/out/clip_frames/frame_%06d.png"}));
  EXPECT_EQ(a.back(), "file:/tmp/out/clip.mp4");
}

TEST(FindProgram, SearchesPathInOrderAndNeverTheWorkingFolder) {
  TempDir dir;
  const stdfs::path a = stdfs::path(dir.path()) / "a", b = stdfs::path(dir.path()) / "b";
  stdfs::create_directories(a);
  stdfs::create_directories(b);
  write_script(b / "ffmpeg", "exit 0\n");
  write_text(a / "ffmpeg", "not runnable");  // present but not executable
  // Folder a comes first but its file is not executable, so the search has to pass over it and go
  // on to b.
  EXPECT_EQ(FrameCapture::find_program("ffmpeg", a.string() + ":" + b.string()), (b / "ffmpeg").string());
  EXPECT_EQ(FrameCapture::find_program("ffmpeg", a.string()), "");
  EXPECT_EQ(FrameCapture::find_program("ffmpeg", ""), "");
  // The working folder belongs to the whole process, so it is put back before later tests run and
  // before the temporary folder goes away.
  const stdfs::path cwd = stdfs::current_path();
  stdfs::current_path(b);
  // A lone colon is two empty entries, which a shell would take as the working folder. A runnable
  // ffmpeg lies there now, so an empty result proves the entries are skipped.
  EXPECT_EQ(FrameCapture::find_program("ffmpeg", ":"), "");
  stdfs::current_path(cwd);
}

// Every run makes a FrameCapture; one that records nothing must not hold a whole-screen target.
TEST(CaptureTarget, IsMadeOnlyWhenAFrameIsRecorded) {
  TempDir out;
  eng::SceneTree tree;
  // With neither a frame folder nor a video path there is nothing to record, so even a capture
  // call must leave the target unmade.
  FrameCapture idle({"", "", 30});
  idle.capture(tree);
  EXPECT_FALSE(idle.holds_target());
  FrameCapture recording({(stdfs::path(out.path()) / "frames").string(), "", 30});
  // Construction alone does not make the target; the first capture does.
  EXPECT_FALSE(recording.holds_target());
  recording.capture(tree);
  EXPECT_TRUE(recording.holds_target());
  EXPECT_TRUE(recording.finish());
}

TEST(CaptureRun, WritesOnePngOfTheFullCanvasPerFrame) {
  TempDir user, out;
  const stdfs::path frames = stdfs::path(out.path()) / "frames";
  SceneRun r = record(user.path(), "/usr/bin:/bin", "--capture-frames=" + frames.string(), 0.2);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::vector<std::string> files = pngs_in(frames);
  // 0.2 s at 30 fps is six frames.
  ASSERT_EQ(files.size(), 6u) << r.output;
  // Numbering starts at 0 and has no gaps, so six frames end at frame_000005.png.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(files[static_cast<size_t>(i)], eng::strprintf("frame_%06d.png", i));
  auto first = eng::load_png((frames / files.front()).string());
  auto last = eng::load_png((frames / files.back()).string());
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->width, W);
  EXPECT_EQ(first->height, H);
  // Identical images compare as 0, so a positive difference rules out one picture written six
  // times.
  EXPECT_GT(eng::compare_images(*first, *last), 0.0) << "the fight should move between frames";
  EXPECT_TRUE(r.has("[Capture] 6 frames in")) << r.output;
}

TEST(CaptureRun, PipesEveryFrameToFfmpegWithTheClipsMusic) {
  TempDir user, out, bin;
  const stdfs::path log = stdfs::path(bin.path()) / "args.txt", bytes = stdfs::path(bin.path()) / "bytes.txt";
  // Stands in for ffmpeg: records its arguments, counts the piped bytes, writes the video.
  write_script(stdfs::path(bin.path()) / "ffmpeg",
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; last=\"$a\"; done > '" + log.string() + "'\n" +
                   "wc -c > '" + bytes.string() + "'\n" + "printf v > \"${last#file:}\"\n");
  const stdfs::path video = stdfs::path(out.path()) / "clip.mp4";
  SceneRun r = record(user.path(), bin.path() + ":/usr/bin:/bin", "--capture-video=" + video.string(), 0.1);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // 0.1 s at 30 fps is three frames, 3 * 8294400 = 24883200 bytes. A dropped, doubled or cut frame
  // changes the sum.
  EXPECT_EQ(std::stoll(read_text(bytes)), 3LL * W * H * 4) << "three frames of raw RGBA";
  const std::vector<std::string> args = split_lines(read_text(log));
  EXPECT_TRUE(contains_seq(args, {"-framerate", "30", "-i", "pipe:0"}));
  EXPECT_TRUE(contains_seq(args, {"-stream_loop", "-1", "-i"}));
  EXPECT_NE(read_text(log).find("prehistoric_background_music.mp3"), std::string::npos);
  EXPECT_EQ(args.back(), "file:" + video.string());
  EXPECT_TRUE(stdfs::exists(video));
  // The frame folder is only the fallback, so it must not appear when the encoder took the frames.
  EXPECT_FALSE(stdfs::exists(FrameCapture::fallback_frames_dir(video.string())));
  EXPECT_TRUE(r.has("[Capture] Wrote " + video.string() + " (3 frames)")) << r.output;
}

TEST(CaptureRun, WhatCouldNotBeRecordedIsReportedAndTheExitCodeSaysSo) {
  struct Case {
    const char* name;
    bool video;  // else frames
    std::string warning;
  };
  const Case cases[] = {{"encoder fails", true, "ffmpeg failed (exit code 1)"},
                        {"frame folder cannot be made", false, "cannot make the frame folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir user, out, bin;
    // Reading all input before failing makes the exit code the cause of the failure, rather than a
    // pipe closed halfway.
    write_script(stdfs::path(bin.path()) / "ffmpeg", "cat > /dev/null\nexit 1\n");
    // A regular file where a parent folder is needed makes creating the folder fail whatever the
    // user's permissions are.
    const stdfs::path blocker = stdfs::path(out.path()) / "file";
    write_text(blocker, "x");
    const std::string arg = c.video ? "--capture-video=" + (stdfs::path(out.path()) / "clip.mp4").string()
                                    : "--capture-frames=" + (blocker / "frames").string();
    SceneRun r = record(user.path(), bin.path() + ":/usr/bin:/bin", arg, 0.1);
    EXPECT_EQ(r.exit_code, 3) << r.output;
    EXPECT_TRUE(r.has(c.warning)) << r.output;
    EXPECT_FALSE(r.has("[Capture] Wrote")) << r.output;
    EXPECT_FALSE(r.has("frames in")) << r.output;
  }
}

TEST(CaptureRun, WithoutFfmpegTheFramesAreKeptBesideTheVideoWithAWarning) {
  TempDir user, out, bin;  // an empty PATH folder: no ffmpeg anywhere
  const stdfs::path video = stdfs::path(out.path()) / "clip.mp4";
  SceneRun r = record(user.path(), bin.path(), "--capture-video=" + video.string(), 0.1);
  // Keeping the frames counts as a successful recording, so this ends with 0, unlike the failures
  // that end with 3.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("ffmpeg is not installed")) << r.output;
  EXPECT_FALSE(stdfs::exists(video));
  const stdfs::path kept = FrameCapture::fallback_frames_dir(video.string());
  EXPECT_EQ(pngs_in(kept).size(), 3u) << r.output;
  // The hint names the kept frames and the video they would make.
  EXPECT_TRUE(r.has("file:" + (kept / "frame_%06d.png").string())) << r.output;
}
