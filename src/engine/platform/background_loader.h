// Background loading of pictures and sounds, requested and polled from the main thread. One
// worker thread reads each requested file and decodes pictures into pixels; the main thread
// polls the status and fetches the result, which turns the pixels into a texture (or probes the
// sound) on the main thread. Nothing of the scene tree is touched off the main thread.
//
//   auto& loader = eng::BackgroundLoader::instance();
//   loader.request("assets/campaign/images/prologue.png");
//   ... every frame: if (loader.status(path) != Status::LOADING) res = loader.fetch(path);
//
// A fetch of a load still under way finishes it on the spot (waiting for the worker, or doing
// the work on the caller's thread when the worker has not begun it). A fetched request is
// forgotten; fetching it again gives an empty resource.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/render/texture.h"

namespace eng {

class BackgroundLoader {
 public:
  enum class Status { NONE, LOADING, LOADED, FAILED };
  enum class Kind { PICTURE, SOUND, UNKNOWN };

  // What a finished load gives: a picture or a sound (both empty when it failed).
  struct Resource {
    Kind kind = Kind::UNKNOWN;
    TextureRef texture;
    AudioStreamRef audio;
    bool empty() const { return !texture && !audio; }
  };

  static BackgroundLoader& instance();
  ~BackgroundLoader();
  BackgroundLoader(const BackgroundLoader&) = delete;
  BackgroundLoader& operator=(const BackgroundLoader&) = delete;

  // The kind a path's extension names (".png", ".jpg", ".webp" pictures; ".mp3", ".ogg", ".wav"
  // sounds).
  static Kind kind_of(const std::string& path);
  // Starts loading a file ("assets/...", "user://..." or absolute). False, and nothing started,
  // when the file does not exist or its kind is unknown. A path already requested and not yet
  // fetched is not loaded twice.
  bool request(const std::string& path);
  Status status(const std::string& path) const;
  // The result; finishes a load under way first. Empty for a path never requested.
  Resource fetch(const std::string& path);
  // Drops a request (its result, when it arrives, is thrown away).
  void forget(const std::string& path);
  // Requests not yet fetched or forgotten.
  int pending_count() const;

  // Tests: while held, the worker starts no new job, so a load stays LOADING until fetched.
  void set_hold_for_tests(bool hold);

 private:
  BackgroundLoader();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
