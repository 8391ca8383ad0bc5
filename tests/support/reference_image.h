// Reference pictures: a fresh frame against its committed, downscaled reference within two bounds
// (the whole picture's mean difference, and the worst 16 x 16 block's, so that a changed word or a
// lost icon fails however small a part of the picture it is), or written anew in its place when RIFTSQUAD_WRITE_REFERENCES (every area) or the area's
// own RIFTSQUAD_WRITE_<AREA>_REFERENCES is set. A frame that strays is kept in the temporary
// folder to be looked at. A screen's texts are checked beside its picture the same way.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/image.h"
#include "engine/core/log.h"

namespace reference_image {

constexpr int CHANNEL_TOLERANCE = 12;
constexpr double MAX_MEAN_DIFFERENCE = 1.5;
// Blocks of BLOCK x BLOCK pixels, a block every BLOCK / 2 pixels so that a detail on a block border
// still falls whole into one; a block's difference is its mean absolute channel difference.
constexpr int BLOCK = 16;
constexpr double MAX_BLOCK_DIFFERENCE = 8.0;  // the references' worst block today: 4.05
// The references are written by the suite's own GCC build. Clang's floating point places a
// battle's units a pixel or so apart, which no block bound separates from a changed word, so a
// clang build (the sanitizer suite) checks the whole-picture mean only; its texts are still
// checked exactly.
#if defined(__clang__)
constexpr bool BLOCKS_CHECKED = false;
#else
constexpr bool BLOCKS_CHECKED = true;
#endif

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
  if (BLOCKS_CHECKED && block > MAX_BLOCK_DIFFERENCE)
    return "differs from its reference by " + std::to_string(block) + " in one block";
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

// A screen's texts (eng::dump_texts) beside its picture, so that a wrong word fails even where
// the picture would let it pass: "<picture>.texts.txt" next to "<picture>.png".
inline std::string texts_reference(const std::string& picture_ref) {
  const std::string png = ".png";
  if (picture_ref.size() > png.size() && picture_ref.compare(picture_ref.size() - png.size(), png.size(), png) == 0)
    return picture_ref.substr(0, picture_ref.size() - png.size()) + ".texts.txt";
  return picture_ref + ".texts.txt";
}

inline std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Why `texts` strays from `expected`: the first line that differs, or empty when they are alike.
inline std::string texts_difference(const std::string& texts, const std::string& expected) {
  if (texts == expected) return "";
  std::istringstream a(texts), b(expected);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "differs from its reference texts in its line endings";
    if (!more_a) la = "(nothing)";
    if (!more_b) lb = "(nothing)";
    if (la != lb || !more_a || !more_b)
      return "differs from its reference texts at line " + std::to_string(line) + ": shows " + la + ", expected " + lb;
  }
}

// The texts against their reference, or written anew in its place by the same switches as the
// pictures; texts that differ are kept in the temporary folder.
inline Check check_texts(const std::string& texts, const std::string& ref, const std::string& area,
                         const std::string& keep_name) {
  if (writing(area))
    return write_reference(ref, [&](const std::string& to) {
      std::ofstream out(to, std::ios::binary | std::ios::trunc);
      out << texts;
      return static_cast<bool>(out.flush());
    });
  Check c;
  std::optional<std::string> expected = read_whole(ref);
  if (!expected) {
    c.failure = "no reference " + ref;
    return c;
  }
  const std::string why = texts_difference(texts, *expected);
  if (!why.empty()) {
    const std::filesystem::path keep =
        std::filesystem::temp_directory_path() / ("riftsquad_" + keep_name + ".texts.txt");
    std::ofstream(keep, std::ios::binary | std::ios::trunc) << texts;
    c.failure = keep_name + " " + why + " (kept at " + keep.string() + ")";
  }
  return c;
}

// The texts in the file `dump` (a preview's --texts=).
inline Check check_texts_file(const std::string& dump, const std::string& ref, const std::string& area,
                              const std::string& keep_name) {
  std::optional<std::string> texts = read_whole(dump);
  if (!texts) return Check{false, "cannot read " + dump};
  return check_texts(*texts, ref, area, keep_name);
}

}  // namespace reference_image
