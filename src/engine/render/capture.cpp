/*
 * Records rendered frames as numbered PNG files, as an MP4 encoded by an ffmpeg child process, or
 * as both. The first capture() calls begin(), which copies the soundtrack, makes the offscreen
 * target and starts ffmpeg; after that each rendered frame goes to the PNG workers, to ffmpeg's
 * pipe, or to both. If ffmpeg cannot be started, the frames are kept as PNGs in a folder next to
 * the video path. finish() drains the workers, closes the pipe, waits for ffmpeg and reports, so
 * it has to come after the last frame.
 */
#include "engine/render/capture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"

// POSIX leaves this declaration to the program; it hands our own environment to the child.
extern char** environ;

namespace eng {

namespace stdfs = std::filesystem;

namespace {

// One track for the whole process, built at first use. There is no lock around it.
Soundtrack& current_track() {
  static Soundtrack t;
  return t;
}

// Works on the text of the path only, so the file need not exist and symbolic links stay
// unresolved. On an error the path comes back as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  stdfs::path p = stdfs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// ffmpeg reads "name:" as a protocol and "-name" as an option; the file protocol takes any path.
std::string as_file_url(const std::string& path) { return "file:" + absolute(path); }

// Must follow the video input, because append_encode() maps the video as input 0 and the sound as
// input 1. The track loops without end; "-shortest" there stops the output with the video.
void append_audio_input(std::vector<std::string>& a, const Soundtrack& track) {
  if (track.file.empty()) return;
  a.insert(a.end(), {"-stream_loop", "-1", "-i", as_file_url(track.file)});
}

void append_encode(std::vector<std::string>& a, const std::string& video_file, int fps,
                   const Soundtrack& track) {
  a.insert(a.end(), {"-map", "0:v:0"});
  if (!track.file.empty()) {
    a.insert(a.end(), {"-map", "1:a:0", "-filter:a", strprintf("volume=%.1fdB", track.gain_db), "-c:a",
                       "aac", "-b:a", "192k", "-shortest"});
  }
  // The container is named outright, so the output is MP4 whatever extension the file has.
  // "+faststart" moves the index to the front, letting playback begin before the whole file has
  // loaded.
  a.insert(a.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p", "-r",
                     std::to_string(fps), "-movflags", "+faststart", "-f", "mp4", as_file_url(video_file)});
}

// For the printed hint only: the command is never run through a shell.
std::string shell_quoted(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out += ' ';
    // An empty argument is not plain: it has to be printed as '' or the shell would drop it.
    bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "0123456789-_.:/=+,%") == std::string::npos;
    if (plain) {
      out += a;
      continue;
    }
    out += '\'';
    // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : a) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    out += '\'';
  }
  return out;
}

// A pipe may take only part of a frame, so this loops until all is written, blocking while the
// pipe is full. On failure errno is still that of the write, and capture() prints it.
bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Encoding a full-canvas PNG takes several times longer than drawing it, so frames are written
// by a few workers while the game goes on; the queue is short so memory stays bounded.
class PngWriters {
 public:
  PngWriters() {
    // hardware_concurrency() may return 0 when it cannot tell. One thread is left for the game: 0
    // gives 1 worker, 4 gives 3, and 16 gives 4.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] {
      work();
      end_image_worker_thread();
    });
  }
  ~PngWriters() { join(); }

  // Blocks while the queue is full.
  void push(std::shared_ptr<const Image> image, std::string path) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Holding the game back here is what bounds memory when the disk or the encoding is slow.
    room_.wait(lock, [this] { return queue_.size() < MAX_QUEUED; });
    queue_.push_back({std::move(image), std::move(path)});
    ready_.notify_one();
  }
  // Waits for every queued frame; the first path that could not be written, if any.
  std::string join() {
    {
      // Set under the mutex so a worker that has just tested the condition cannot miss the wake-up
      // and sleep for good. Since the threads are cleared afterwards, a second join() from the
      // destructor finds none left to wait for.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    return first_failed_;
  }

 private:
  // At 1920 x 1080 a frame takes 1920 * 1080 * 4 bytes, about 8.3 MB, so a full queue holds about
  // 66 MB.
  static constexpr size_t MAX_QUEUED = 8;
  struct Job {
    // Shared, so one frame bound for two folders is queued twice without copying its pixels.
    std::shared_ptr<const Image> image;
    std::string path;
  };
  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Tests the queue rather than stopping_, so frames queued before join() are still written.
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
      }
      // Encoding runs without the lock, so other workers and push() can go on meanwhile.
      if (!save_png(*job.image, job.path)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first_failed_.empty()) first_failed_ = job.path;
      }
    }
  }

  // Guards the queue, stopping_ and first_failed_.
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<Job> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
  std::string first_failed_;
};

}  // namespace

struct FrameCapture::Impl {
  // Made at the first captured frame: a run that records nothing holds no 1920 x 1080 target.
  std::unique_ptr<OffscreenRenderer> renderer;
  int width = 0, height = 0;
  Soundtrack track;
  std::string ffmpeg;
  pid_t encoder = -1;
  // The write end of ffmpeg's stdin, or -1 when closed.
  int pipe_fd = -1;
  std::string kept_dir;  // frames kept in place of the video
  bool begun = false;
  bool failed = false;   // something asked for was not written
  std::unique_ptr<PngWriters> writers;  // made at the first frame that writes PNGs

  Impl(int w, int h) : width(w), height(h) {}

  // Closing the pipe is what tells ffmpeg that the video is over. The reset to -1 keeps a later
  // call from closing a descriptor number that has since been reused.
  void close_pipe() {
    if (pipe_fd >= 0) ::close(pipe_fd);
    pipe_fd = -1;
  }
};

FrameCapture::FrameCapture(CaptureSettings settings)
    : settings_(std::move(settings)), impl_(std::make_unique<Impl>(settings_.width, settings_.height)) {
  if (settings_.fps < 1) settings_.fps = 60;
}

FrameCapture::~FrameCapture() {
  // Completes the video and reaps the child if finish() was not called. With PNG output alone, the
  // destructor of PngWriters still writes out the queue.
  if (impl_->encoder > 0) finish();
}

bool FrameCapture::holds_target() const { return impl_->renderer != nullptr; }

// begin() takes a copy, so a change after the first captured frame does not reach that recording.
void FrameCapture::set_soundtrack(const Soundtrack& track) { current_track() = track; }

std::string FrameCapture::find_program(const std::string& name, const std::string& path_env) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    // Folders can pass the X_OK test too, hence the check for a regular file.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  size_t start = 0;
  // For "/a:/b" the entries start at 0 and 3; the last one ends at the size, 5, so start becomes 6
  // and the loop stops.
  while (start <= path_env.size()) {
    size_t end = path_env.find(':', start);
    if (end == std::string::npos) end = path_env.size();
    std::string dir = path_env.substr(start, end - start);
    // An empty entry would mean the working folder; a tool is never picked up from there.
    if (!dir.empty()) {
      std::string cand = (stdfs::path(dir) / name).string();
      if (runnable(cand)) return cand;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> FrameCapture::ffmpeg_args(const std::string& ffmpeg, const std::string& video_file,
                                                   int fps, int width, int height, const Soundtrack& track) {
  // Raw video has no header, so the pixel format, size and rate given here have to match what
  // capture() writes: width * height * 4 bytes a frame.
  std::vector<std::string> a = {ffmpeg,       "-hide_banner", "-loglevel",   "error",
                                "-y",         "-f",           "rawvideo",    "-pixel_format",
                                "rgba",       "-video_size",  strprintf("%dx%d", width, height),
                                "-framerate", std::to_string(fps), "-i",      "pipe:0"};
  append_audio_input(a, track);
  append_encode(a, video_file, fps, track);
  return a;
}

std::vector<std::string> FrameCapture::ffmpeg_args_from_frames(const std::string& ffmpeg,
                                                               const std::string& frames_dir,
                                                               const std::string& video_file, int fps,
                                                               const Soundtrack& track) {
  std::vector<std::string> a = {ffmpeg, "-y", "-framerate", std::to_string(fps), "-i",
                                as_file_url((stdfs::path(frames_dir) / FRAME_PATTERN).string())};
  append_audio_input(a, track);
  append_encode(a, video_file, fps, track);
  return a;
}

std::string FrameCapture::fallback_frames_dir(const std::string& video_file) {
  stdfs::path p(video_file);
  // "out/run.mp4" gives "out/run_frames".
  return (p.parent_path() / (p.stem().string() + "_frames")).string();
}

bool FrameCapture::start_encoder() {
  Impl& m = *impl_;
  int fds[2];
  // Without close-on-exec ffmpeg would inherit the write end of its own input and never see it
  // end. The copy made by dup2 on stdin does not carry the flag, so that one survives the exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    log_warning("Capture: cannot open a pipe to ffmpeg (%s)", std::strerror(errno));
    return false;
  }
  // A dead encoder must show as a failed write, not end the game.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args =
      ffmpeg_args(m.ffmpeg, settings_.video_file, settings_.fps, settings_.width, settings_.height, m.track);
  // These pointers lead into the strings of args, which therefore has to stay alive and unchanged
  // until the spawn returns.
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, which is why rc goes to
  // strerror below.
  int rc = posix_spawn(&pid, m.ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    log_warning("Capture: cannot start %s (%s)", m.ffmpeg.c_str(), std::strerror(rc));
    return false;
  }
  m.encoder = pid;
  m.pipe_fd = fds[1];
  print_line("[Capture] Encoding %s at %d fps with %s%s", settings_.video_file.c_str(), settings_.fps,
             m.ffmpeg.c_str(), m.track.file.empty() ? "" : (" (soundtrack " + m.track.file + ")").c_str());
  return true;
}

void FrameCapture::begin() {
  Impl& m = *impl_;
  // Set before anything can fail, so a failed setup is not tried again on every frame.
  m.begun = true;
  m.track = current_track();
  m.renderer = std::make_unique<OffscreenRenderer>(m.width, m.height);
  if (!m.renderer->ok()) {
    log_warning("Capture: no offscreen target; nothing will be recorded");
    m.failed = true;
    return;
  }
  if (!settings_.frames_dir.empty() && !fs::make_dirs(settings_.frames_dir)) {
    log_warning("Capture: cannot make the frame folder %s", settings_.frames_dir.c_str());
    m.failed = true;
  }
  if (settings_.video_file.empty()) return;
  const char* path_env = std::getenv("PATH");
  m.ffmpeg = find_program(FFMPEG, path_env ? path_env : "");
  // Everything below is the fallback for a missing ffmpeg or one that did not start.
  if (!m.ffmpeg.empty() && start_encoder()) return;
  m.kept_dir = fallback_frames_dir(settings_.video_file);
  if (m.ffmpeg.empty())
    log_warning("Capture: ffmpeg is not installed (apt-get install ffmpeg); %s will not be written -- "
                "the frames go to %s instead",
                settings_.video_file.c_str(), m.kept_dir.c_str());
  else
    log_warning("Capture: %s will not be written -- the frames go to %s instead",
                settings_.video_file.c_str(), m.kept_dir.c_str());
  if (!fs::make_dirs(m.kept_dir)) {
    log_warning("Capture: cannot make the frame folder %s", m.kept_dir.c_str());
    m.failed = true;
    // An empty name makes capture() skip this folder.
    m.kept_dir.clear();
  }
}

void FrameCapture::capture(SceneTree& tree) {
  if (!active()) return;
  Impl& m = *impl_;
  if (!m.begun) begin();
  // A frame that was not rendered is not counted, so the file numbers have no gaps.
  if (!m.renderer || !m.renderer->ok() || !m.renderer->render(tree)) return;
  auto img = std::make_shared<const Image>(m.renderer->read());
  const std::string name = strprintf(FRAME_PATTERN, frames_);
  for (const std::string* dir : {&settings_.frames_dir, &m.kept_dir}) {
    if (dir->empty()) continue;
    if (!m.writers) m.writers = std::make_unique<PngWriters>();
    m.writers->push(img, (stdfs::path(*dir) / name).string());
  }
  if (m.pipe_fd >= 0 && !write_all(m.pipe_fd, img->rgba.data(), img->rgba.size())) {
    log_warning("Capture: ffmpeg stopped taking frames at frame %d (%s); %s is incomplete", frames_,
                std::strerror(errno), settings_.video_file.c_str());
    m.failed = true;
    // The closed pipe stops further writes to ffmpeg, while PNG output carries on.
    m.close_pipe();
  }
  ++frames_;
}

bool FrameCapture::finish() {
  Impl& m = *impl_;
  if (!active()) return true;
  if (m.writers) {
    const std::string failed_path = m.writers->join();
    m.writers.reset();
    if (!failed_path.empty()) {
      log_warning("Capture: cannot write %s (and maybe more frames)", failed_path.c_str());
      m.failed = true;
    }
  }
  // Has to come before the wait: ffmpeg reads until its input ends, so waiting with the pipe open
  // would block forever.
  m.close_pipe();
  if (m.encoder > 0) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(m.encoder, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Marks the child as reaped, so the destructor does not call finish() again.
    m.encoder = -1;
    if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      log_warning("Capture: ffmpeg failed (%s %d); %s is not a complete video",
                  r >= 0 && WIFSIGNALED(status) ? "signal" : "exit code",
                  r < 0 ? -1 : (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)),
                  settings_.video_file.c_str());
      m.failed = true;
    } else if (!fs::exists(settings_.video_file)) {
      log_warning("Capture: ffmpeg finished but %s is not there", settings_.video_file.c_str());
      m.failed = true;
    } else if (!m.failed) {
      print_line("[Capture] Wrote %s (%d frames)", settings_.video_file.c_str(), frames_);
    }
  }
  if (!settings_.frames_dir.empty() && !m.failed)
    print_line("[Capture] %d frames in %s", frames_, settings_.frames_dir.c_str());
  if (!m.kept_dir.empty()) {
    print_line("[Capture] %d frames kept in %s; encode them with:", frames_, m.kept_dir.c_str());
    // Prints the plain program name, since the full path is empty when ffmpeg was not found.
    print_line("  %s", shell_quoted(ffmpeg_args_from_frames(FFMPEG, m.kept_dir, settings_.video_file,
                                                           settings_.fps, m.track))
                           .c_str());
    m.kept_dir.clear();
  }
  settings_ = {};
  return !m.failed;
}

}  // namespace eng
