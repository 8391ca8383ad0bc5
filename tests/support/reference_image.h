// Reference pictures: a fresh frame against its committed, downscaled reference within two bounds
// (the whole picture's mean difference, and the worst 16 x 16 block's, so that a changed word or a
// lost icon fails however small a part of the picture it is), or written anew in its place when RIFTSQUAD_WRITE_REFERENCES (every area) or the area's
// own RIFTSQUAD_WRITE_<AREA>_REFERENCES is set. A frame that strays is kept in the temporary
// folder to be looked at.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/image.h"
#include "engine/log.h"

namespace reference_image {

constexpr int CHANNEL_TOLERANCE = 12;
constexpr double MAX_MEAN_DIFFERENCE = 1.5;
// Blocks of BLOCK x BLOCK pixels, a block every BLOCK / 2 pixels so that a detail on a block border
// still falls whole into one; a block's difference is its mean absolute channel difference.
constexpr int BLOCK = 16;
constexpr double MAX_BLOCK_DIFFERENCE = 8.0;  // the references' worst block today: 4.05

// The mean difference of the worst block (+infinity for pictures of different sizes).
inline double worst_block_difference(const eng::Image& a, const eng::Image& b) {
  if (a.empty() || a.width != b.width || a.height != b.height) return std::numeric_limits<double>::infinity();
  double worst = 0.0;
  const int step = BLOCK / 2;
  for (int by = 0; by < a.height; by += step)
    for (int bx = 0; bx < a.width; bx += step) {
      const int x1 = std::min(a.width, bx + BLOCK), y1 = std::min(a.height, by + BLOCK);
      uint64_t sum = 0;
      for (int y = by; y < y1; ++y) {
        const uint8_t* pa = a.pixel_bytes(bx, y);
        const uint8_t* pb = b.pixel_bytes(bx, y);
        for (int i = 0; i < (x1 - bx) * 4; ++i) sum += static_cast<uint64_t>(std::abs(int(pa[i]) - int(pb[i])));
      }
      worst = std::max(worst, double(sum) / (double(x1 - bx) * (y1 - by) * 4));
      if (x1 == a.width) break;
    }
  return worst;
}

// Why `frame` strays from `expected`, or empty when it keeps to both bounds.
inline std::string difference(const eng::Image& frame, const eng::Image& expected) {
  const double mean = eng::compare_images(frame, expected, CHANNEL_TOLERANCE);
  const double block = worst_block_difference(frame, expected);
  if (const char* log = std::getenv("RIFTSQUAD_REFERENCE_DIFFERENCE_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%.4f %.4f\n", mean, block);
      std::fclose(f);
    }
  }
  if (mean > MAX_MEAN_DIFFERENCE) return "differs from its reference by " + std::to_string(mean);
  if (block > MAX_BLOCK_DIFFERENCE) return "differs from its reference by " + std::to_string(block) + " in one block";
  return "";
}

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
  const std::string why = difference(frame, *expected);
  if (!why.empty()) {
    const fs::path keep = fs::temp_directory_path() / ("riftsquad_" + keep_name + ".png");
    eng::save_png(frame, keep.string());
    c.failure = keep_name + " " + why + " (kept at " + keep.string() + ")";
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
