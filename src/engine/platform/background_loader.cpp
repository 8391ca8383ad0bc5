/*
 * Moves file reading and picture decoding to a single worker thread. request() enters a Job in a
 * map by path and in a queue; the worker takes jobs from the queue, runs them without the lock and
 * marks them DONE. status() reads that state, and fetch() takes the job out of the map and builds
 * the texture or audio stream on its caller's thread. One mutex guards the map, the queue, the
 * flags and the state of every job.
 */
#include "engine/platform/background_loader.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/fs.h"
#include "engine/render/image.h"

namespace eng {

namespace {

enum class JobState { QUEUED, RUNNING, DONE };

// Held by shared_ptr in the map, the queue and the running thread, so removing it from the map
// never frees a job in progress. While it is RUNNING, ok and pixels belong to the thread running
// it; others may read them only after seeing DONE under the mutex.
struct Job {
  std::string path;  // as requested
  std::string full;  // resolved on the main thread
  BackgroundLoader::Kind kind = BackgroundLoader::Kind::UNKNOWN;
  JobState state = JobState::QUEUED;
  bool ok = false;
  std::optional<Image> pixels;
};

// The part of a load that may run off the main thread: file reads and picture decoding.
void run_job(Job& job) {
  if (job.kind == BackgroundLoader::Kind::PICTURE) {
    job.pixels = load_png(job.full);
    job.ok = job.pixels.has_value() && !job.pixels->empty();
    return;
  }
  // Sounds are only probed when fetched; reading them here brings the file into memory.
  std::ifstream in(job.full, std::ios::binary);
  char buf[1 << 15];
  size_t total = 0;
  while (in.read(buf, sizeof buf) || in.gcount() > 0) total += static_cast<size_t>(in.gcount());
  // An empty or unreadable file counts as failed.
  job.ok = total > 0;
}

std::string lower_extension(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a folder name: "pack.v2/theme" has no extension, while
  // "a/B.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

struct BackgroundLoader::Impl {
  mutable std::mutex mutex;
  std::condition_variable wake;  // the worker: a job or stop
  std::condition_variable done;  // fetchers: a job finished
  std::map<std::string, std::shared_ptr<Job>> jobs;
  std::deque<std::shared_ptr<Job>> queue;
  std::thread worker;
  bool stop = false;
  bool hold = false;

  void ensure_worker() {
    // The thread starts with the first accepted request. request() calls this with the mutex held,
    // so two callers cannot both start one, and the new thread waits in loop() until the lock is
    // free.
    if (!worker.joinable()) worker = std::thread([this] {
      loop();
      end_image_worker_thread();
    });
  }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // stop ends the wait even while held or with an empty queue, and jobs still queued at that
      // point are not run.
      wake.wait(lock, [this] { return stop || (!hold && !queue.empty()); });
      if (stop) return;
      std::shared_ptr<Job> job = queue.front();
      queue.pop_front();
      job->state = JobState::RUNNING;
      // The slow part runs unlocked, so request() and status() do not wait for a decode. The local
      // shared_ptr keeps the job alive if forget() drops it meanwhile.
      lock.unlock();
      run_job(*job);
      lock.lock();
      job->state = JobState::DONE;
      // Several fetchers may be waiting for different jobs, so all wake and each checks its own.
      done.notify_all();
    }
  }
};

BackgroundLoader::BackgroundLoader() : impl_(std::make_unique<Impl>()) {}

BackgroundLoader::~BackgroundLoader() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
  }
  // The lock must be released before the join: a worker in the middle of a job needs the mutex to
  // finish and see stop. Destruction therefore waits for that one job.
  impl_->wake.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
}

BackgroundLoader& BackgroundLoader::instance() {
  static BackgroundLoader loader;
  return loader;
}

BackgroundLoader::Kind BackgroundLoader::kind_of(const std::string& path) {
  const std::string ext = lower_extension(path);
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "webp") return Kind::PICTURE;
  if (ext == "mp3" || ext == "ogg" || ext == "wav") return Kind::SOUND;
  return Kind::UNKNOWN;
}

bool BackgroundLoader::request(const std::string& path) {
  const Kind kind = kind_of(path);
  if (path.empty() || kind == Kind::UNKNOWN) return false;
  const std::string full = fs::globalize(path);
  if (!fs::exists(full) || fs::is_dir(full)) return false;
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // The key is the path as given, so two spellings of one file are two jobs. A failed job also
  // stays here until it is fetched or forgotten, and asking again does not retry it.
  if (impl_->jobs.count(path)) return true;
  auto job = std::make_shared<Job>();
  job->path = path;
  job->full = full;
  job->kind = kind;
  impl_->jobs[path] = job;
  impl_->queue.push_back(job);
  impl_->ensure_worker();
  impl_->wake.notify_all();
  return true;
}

BackgroundLoader::Status BackgroundLoader::status(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->jobs.find(path);
  if (it == impl_->jobs.end()) return Status::NONE;
  if (it->second->state != JobState::DONE) return Status::LOADING;
  return it->second->ok ? Status::LOADED : Status::FAILED;
}

BackgroundLoader::Resource BackgroundLoader::fetch(const std::string& path) {
  std::shared_ptr<Job> job;
  {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    auto it = impl_->jobs.find(path);
    if (it == impl_->jobs.end()) return {};
    job = it->second;
    // Removed before any waiting, so a request() for the same path made meanwhile starts a new
    // job.
    impl_->jobs.erase(it);
    // Doing the work here also lets a fetch finish while the worker is held, when waiting would
    // not end. Once off the queue the job is out of the worker's reach, so it can run unlocked.
    if (job->state == JobState::QUEUED) {
      // Not begun: take it off the queue and do it here.
      auto q = std::find(impl_->queue.begin(), impl_->queue.end(), job);
      if (q != impl_->queue.end()) impl_->queue.erase(q);
      job->state = JobState::RUNNING;
      lock.unlock();
      run_job(*job);
      lock.lock();
      job->state = JobState::DONE;
    } else {
      // The wait releases the mutex, which the worker needs to set DONE.
      impl_->done.wait(lock, [&job] { return job->state == JobState::DONE; });
    }
  }
  Resource res;
  res.kind = job->kind;
  // The job is DONE and out of the map, so it is read without the lock. A failed load still
  // reports its kind.
  if (!job->ok) return res;
  if (job->kind == Kind::PICTURE && job->pixels) {
    res.texture = create_texture(*job->pixels);
    if (res.texture) res.texture->path = job->path;
  } else if (job->kind == Kind::SOUND) {
    res.audio = AudioStream::load(job->path);
  }
  return res;
}

void BackgroundLoader::forget(const std::string& path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->jobs.find(path);
  if (it == impl_->jobs.end()) return;
  // A running job is no longer in the queue; the worker finishes it, and the result is freed with
  // its last shared_ptr.
  auto q = std::find(impl_->queue.begin(), impl_->queue.end(), it->second);
  if (q != impl_->queue.end()) impl_->queue.erase(q);
  impl_->jobs.erase(it);
}

int BackgroundLoader::pending_count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return static_cast<int>(impl_->jobs.size());
}

void BackgroundLoader::set_hold_for_tests(bool hold) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->hold = hold;
  }
  // Lifting the hold changes the worker's wait condition, which it tests again only when woken.
  impl_->wake.notify_all();
}

}  // namespace eng
