// In-memory images, PNG reading and writing, and image comparison.
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image_data.h"

namespace eng {

Color Image::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::transparent();
  const uint8_t* p = pixel_bytes(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5, then 128.
  auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ch(c.r);
  p[1] = ch(c.g);
  p[2] = ch(c.b);
  p[3] = ch(c.a);
}

std::optional<Image> load_png(const std::string& path) {
  // to_rgba32 frees the surface it is given, so s is the one surface left to free here.
  SDL_Surface* s = to_rgba32(IMG_Load(path.c_str()));
  if (!s) return std::nullopt;
  Image img(s->w, s->h);
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may be wider than width * 4, while the image's
  // rows are packed.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * s->w * 4],
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return img;
}

namespace {

// The encoder writes into memory, so every byte that reaches the file goes through one checked
// write and a checked close: a full disk or a device that takes nothing is a failed save.
size_t append_to_buffer(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size * count);
  // Returning the full count tells the encoder that all its items were written.
  return count;
}
int close_buffer(SDL_RWops* rw) {
  // Frees the stream object alone; the byte vector belongs to the caller of encode_png and
  // outlives it.
  SDL_FreeRW(rw);
  return 0;
}
Sint64 buffer_size(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
}
// The encoder only appends; a seek that does not move is answered, any other is refused.
Sint64 seek_buffer(SDL_RWops* rw, Sint64 offset, int whence) {
  // The write position is the end of the buffer at all times, so its size answers both "where am
  // I" and "where is the end".
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return buffer_size(rw);
  return SDL_SetError("a PNG in memory cannot seek");
}
size_t read_nothing(SDL_RWops*, void*, size_t, size_t) { return 0; }

bool encode_png(const Image& image, std::vector<uint8_t>& out) {
  // The surface borrows the image's pixels without copying them, so the image must outlive it, and
  // freeing the surface leaves them alone. The const_cast is there because SDL takes a plain
  // pointer.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = false;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = buffer_size;
    rw->seek = seek_buffer;
    rw->read = read_nothing;
    rw->write = append_to_buffer;
    rw->close = close_buffer;
    rw->hidden.unknown.data1 = &out;
    // The final 1 makes the save call close the stream through close_buffer, so rw must not be
    // touched or freed afterwards.
    ok = IMG_SavePNG_RW(s, rw, 1) == 0;
  }
  SDL_FreeSurface(s);
  return ok && !out.empty();
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A signal that interrupts the write before any byte went out is no failure, so the same write
    // is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The error is saved because close may overwrite errno. A write that takes nothing sets no
      // errno, so it is reported as EIO.
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      errno = err;
      return false;
    }
    // A write may take only part of the data; the loop goes on from the first byte not yet taken.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

bool save_png(const Image& image, const std::string& path) {
  // Cleared first so that an empty image, which fails before any system call, leaves errno at 0.
  errno = 0;
  if (image.empty()) return false;
  std::vector<uint8_t> bytes;
  if (!encode_png(image, bytes)) {
    // Encoding may have left some errno behind; 0 tells the caller that the picture failed and not
    // the file.
    errno = 0;
    return false;
  }
  return write_whole_file(path, bytes);
}

double compare_images(const Image& a, const Image& b, int tolerance) {
  if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
    log_warning("Image: cannot compare %dx%d with %dx%d", a.width, a.height, b.width, b.height);
    return std::numeric_limits<double>::infinity();
  }
  uint64_t sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    int d = std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    // A difference above the tolerance counts in full: with tolerance 2, a difference of 2 adds 0
    // and one of 3 adds 3.
    if (d > tolerance) sum += static_cast<uint64_t>(d);
  }
  // The divisor is every channel byte, alpha included, so one channel off by 10 in a single-pixel
  // image gives 10 / 4 = 2.5.
  return static_cast<double>(sum) / static_cast<double>(a.rgba.size());
}

Image downscale_image(const Image& src, double factor) {
  // Written as a negated test so that a NaN factor is turned away too.
  if (src.empty() || !(factor > 0.0)) return {};
  const int w = std::max(1, static_cast<int>(src.width * factor)), h = std::max(1, static_cast<int>(src.height * factor));
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    // Integer bounds split the source rows into bands without gap or overlap when shrinking: 5
    // rows into 2 give rows 0-1 and 2-4. When enlarging, a band could come out empty, so it is
    // widened to one row, which also keeps n above zero.
    const int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = src.pixel_bytes(sx, sy);
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3, where plain
      // division would give 2.
      for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
    }
  }
  return out;
}

double compare_png(const std::string& a, const std::string& b, int tolerance) {
  auto ia = load_png(a);
  auto ib = load_png(b);
  if (!ia || !ib) {
    // When neither file can be read, only the first is named.
    log_warning("Image: cannot read '%s' for comparison", (!ia ? a : b).c_str());
    return std::numeric_limits<double>::infinity();
  }
  return compare_images(*ia, *ib, tolerance);
}

void end_image_worker_thread() { SDL_TLSCleanup(); }

}  // namespace eng
