// Engine-internal pixel storage shared by textures, text and images. Game code never includes
// this (it pulls in SDL); nothing here knows about renderers.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace eng {

// Pixels of one base texture: an RGBA32 surface owned here. A texture loaded from a PNG file
// decodes its pixels only when something first needs them (a renderer, a pixel copy), so a
// headless run that never draws pays for nothing but the file header.
struct ImageData {
  explicit ImageData(SDL_Surface* s);
  explicit ImageData(std::string file);
  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  // The pixels, decoded from the file on first use; nullptr (with a warning, once) when the
  // file cannot be decoded.
  SDL_Surface* get();
  bool decoded() const { return surface != nullptr; }
  // Frees the decoded pixels of a picture that came from a file (get() decodes it again);
  // pixels made in memory stay. False when nothing was freed.
  bool release_pixels();
  bool release_pixels_allowed() const { return surface && !file_.empty(); }
  size_t pixel_bytes() const { return surface ? static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h) : 0; }
  uint64_t serial = 0;  // never reused, keys the renderers' copies

 private:
  SDL_Surface* surface = nullptr;
  std::string file_;  // full path of a lazily decoded file
  bool decode_failed_ = false;
};

// Makes a surface RGBA32 (frees the input); nullptr on failure.
SDL_Surface* to_rgba32(SDL_Surface* s);

}  // namespace eng
