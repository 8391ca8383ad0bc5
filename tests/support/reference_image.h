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

// A frame against its reference, once the writing case is done: kept in the temp folder when
// it differs.
inline Check compare(const eng::Image& frame, const std::string& ref, const std::string& keep_name) {
  namespace fs = std::filesystem;
  Check c;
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

// Writes the reference through `write(ref)` into its folder, made when missing.
template <class Write>
inline Check write_reference(const std::string& ref, Write&& write) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(ref).parent_path(), ec);
  Check c;
  c.written = write(ref);
  if (!c.written) c.failure = "could not write " + ref;
  return c;
}

// The frame in the PNG file `shot`.
inline Check check_file(const std::string& shot, const std::string& ref, const std::string& area,
                        const std::string& keep_name) {
  namespace fs = std::filesystem;
  if (writing(area))
    return write_reference(ref, [&](const std::string& to) {
      std::error_code ec;
      return fs::copy_file(shot, to, fs::copy_options::overwrite_existing, ec);
    });
  std::optional<eng::Image> frame = eng::load_png(shot);
  if (!frame) return Check{false, "cannot read " + shot};
  return compare(*frame, ref, keep_name);
}

// A frame already downscaled to the reference's width.
inline Check check_image(const eng::Image& frame, const std::string& ref, const std::string& area,
                         const std::string& keep_name) {
  if (writing(area)) return write_reference(ref, [&](const std::string& to) { return eng::save_png(frame, to); });
  return compare(frame, ref, keep_name);
}

}  // namespace reference_image
