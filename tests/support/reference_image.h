// Reference pictures: a fresh frame against its committed, downscaled reference within one set of
// bounds, or written anew in its place when RIFTSQUAD_WRITE_REFERENCES (every area) or the area's
// own RIFTSQUAD_WRITE_<AREA>_REFERENCES is set. A frame that strays is kept in the temporary
// folder to be looked at.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/image.h"
#include "engine/log.h"

namespace reference_image {

constexpr int CHANNEL_TOLERANCE = 12;
constexpr double MAX_MEAN_DIFFERENCE = 1.5;

inline bool writing(const std::string& area) {
  return std::getenv("RIFTSQUAD_WRITE_REFERENCES") ||
         std::getenv(("RIFTSQUAD_WRITE_" + area + "_REFERENCES").c_str());
}

struct Check {
  bool written = false;
  std::string failure;  // empty when the frame keeps to its reference
};

// The frame in the PNG file `shot`.
inline Check check_file(const std::string& shot, const std::string& ref, const std::string& area,
                        const std::string& keep_name) {
  namespace fs = std::filesystem;
  Check c;
  std::error_code ec;
  if (writing(area)) {
    fs::create_directories(fs::path(ref).parent_path(), ec);
    c.written = fs::copy_file(shot, ref, fs::copy_options::overwrite_existing, ec);
    if (!c.written) c.failure = "could not write " + ref;
    return c;
  }
  const double diff = eng::compare_png(shot, ref, CHANNEL_TOLERANCE);
  if (diff > MAX_MEAN_DIFFERENCE) {
    const fs::path keep = fs::temp_directory_path() / ("riftsquad_" + keep_name + ".png");
    fs::copy_file(shot, keep, fs::copy_options::overwrite_existing, ec);
    c.failure = keep_name + " differs from its reference by " + std::to_string(diff) + " (kept at " + keep.string() + ")";
  }
  return c;
}

// A frame already downscaled to the reference's width.
inline Check check_image(const eng::Image& frame, const std::string& ref, const std::string& area,
                         const std::string& keep_name) {
  namespace fs = std::filesystem;
  Check c;
  std::error_code ec;
  if (writing(area)) {
    fs::create_directories(fs::path(ref).parent_path(), ec);
    c.written = eng::save_png(frame, ref);
    if (!c.written) c.failure = "could not write " + ref;
    return c;
  }
  std::optional<eng::Image> expected = eng::load_png(ref);
  if (!expected) {
    c.failure = "no reference " + ref;
    return c;
  }
  const double diff = eng::compare_images(frame, *expected, CHANNEL_TOLERANCE);
  if (diff > MAX_MEAN_DIFFERENCE) {
    const fs::path keep = fs::temp_directory_path() / ("riftsquad_" + keep_name + ".png");
    eng::save_png(frame, keep.string());
    c.failure = keep_name + " differs from its reference by " + std::to_string(diff) + " (kept at " + keep.string() + ")";
  }
  return c;
}

}  // namespace reference_image
