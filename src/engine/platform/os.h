// Operating-system queries (name, feature tags, build), the window requests the backend carries
// out (full screen, pointer, placement, icon), the clock, and opening a web page. The clock reads
// the app's frame clock, which is virtual under --fixed-fps, so "real milliseconds" are
// repeatable in simulations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::os {

// Arguments after a lone "--" on the command line.
const std::vector<std::string>& user_args();
void set_user_args(std::vector<std::string> args);

std::string os_name();  // "Linux", "Windows", "macOS", "Android", "iOS"
bool has_feature(const std::string& tag);  // "headless", "debug", "demo", "mobile", "pc"
void set_headless(bool headless);
bool is_headless();
bool is_debug_build();

// Window requests, applied by the window backend at the next frame (nothing headless).
void set_fullscreen(bool fullscreen);
bool is_fullscreen_requested();
// F11 and Alt+Enter: flips the full-screen request (a borderless window over the whole
// display). Nothing headless.
void toggle_fullscreen();
void set_pointer_visible(bool visible);
bool is_pointer_visible_requested();

// Where the window is: its bounds while windowed (kept while it is full screen, so leaving
// full screen and the next start find them) and whether it is full screen, in the desktop's
// window coordinates.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
inline constexpr int MIN_WINDOW_WIDTH = 640;
inline constexpr int MIN_WINDOW_HEIGHT = 360;
// Puts the window there at the next frame (before it is first shown, when asked at start-up),
// held to the displays present; also sets the full-screen request. Nothing headless.
void request_window_placement(const WindowPlacement& placement);
// The window backend's side: the request not yet applied (taken once).
std::optional<WindowPlacement> take_window_placement_request();
// The window as the backend last saw it; empty headless and before a window exists.
std::optional<WindowPlacement> window_placement();
void set_window_placement(std::optional<WindowPlacement> placement);  // the backend's side
// A placement held to displays (usable bounds, the primary first): at least the minimum size,
// no larger than its display, and wholly on the display it overlaps most; one on no display
// is centred on the primary. Unchanged when no display is known.
WindowPlacement fit_to_displays(WindowPlacement placement, const std::vector<ScreenRect>& displays);
// The window's icon, an asset path ("assets/icon.png"), read when the window opens.
void set_window_icon(std::string asset_path);
const std::string& window_icon();

// Milliseconds since start on the frame clock (virtual under --fixed-fps).
uint64_t ticks_msec();
double ticks_sec();
void set_clock_seconds(double seconds);  // driven by the app's main loop
void advance_clock(double seconds);
// Seconds since the Unix epoch (wall clock, for records and saves).
int64_t unix_time();

// Textures come and go all battle long, in our copies and in the software rasteriser's. Blocks
// of that size taken from the heap leave holes between live ones that the allocator never hands
// back, so a window run would hold its busiest moment's memory for good: from this call on,
// blocks of LARGE_BLOCK_BYTES and more come from the system and go back to it when freed. A
// threshold the player set (MALLOC_MMAP_THRESHOLD_, GLIBC_TUNABLES) is left alone; false then,
// and where the C library has no such setting.
constexpr size_t LARGE_BLOCK_BYTES = 256 * 1024;
bool return_large_blocks_when_freed();

// Opens a web page in the user's browser. Refuses anything but http(s) addresses.
bool shell_open(const std::string& url);

}  // namespace eng::os
