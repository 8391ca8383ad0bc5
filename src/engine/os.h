// Operating-system queries. The clock reads the app's frame clock, which is virtual under
// --fixed-fps, so "real milliseconds" are repeatable in simulations.
#pragma once
#include <cstdint>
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
void set_pointer_visible(bool visible);
bool is_pointer_visible_requested();

// Milliseconds since start on the frame clock (virtual under --fixed-fps).
uint64_t ticks_msec();
double ticks_sec();
void set_clock_seconds(double seconds);  // driven by the app's main loop
void advance_clock(double seconds);
// Seconds since the Unix epoch (wall clock, for records and saves).
int64_t unix_time();

// Opens a web page in the user's browser. Refuses anything but http(s) addresses.
bool shell_open(const std::string& url);

}  // namespace eng::os
