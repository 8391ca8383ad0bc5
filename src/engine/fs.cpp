#include "engine/fs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <unistd.h>
#include <fcntl.h>

namespace eng::fs {
namespace stdfs = std::filesystem;
namespace {
std::string g_user_dir = ".";
std::string g_asset_root = ".";
bool g_sync_writes = true;

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

void set_user_dir(const std::string& dir) {
  // The new root is kept even if creating the directory fails; the error code is dropped.
  g_user_dir = dir;
  std::error_code ec;
  stdfs::create_directories(dir, ec);
}
const std::string& user_dir() { return g_user_dir; }
void set_asset_root(const std::string& dir) { g_asset_root = dir; }
const std::string& asset_root() { return g_asset_root; }
namespace {
bool g_asset_root_chosen = false;
}
void set_asset_root_chosen(bool chosen) { g_asset_root_chosen = chosen; }
bool asset_root_chosen() { return g_asset_root_chosen; }

std::string globalize(const std::string& path) {
  if (starts_with(path, "user://")) return (stdfs::path(g_user_dir) / path.substr(7)).string();
  if (starts_with(path, "res://")) return (stdfs::path(g_asset_root) / path.substr(6)).string();
  if (!path.empty() && path[0] == '/') return path;
  return (stdfs::path(g_asset_root) / path).string();
}

std::string user_path(const std::string& name) { return (stdfs::path(g_user_dir) / name).string(); }

bool exists(const std::string& path) {
  std::error_code ec;
  return stdfs::exists(path, ec);
}
bool is_dir(const std::string& path) {
  std::error_code ec;
  return stdfs::is_directory(path, ec);
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not on in, so it gives an empty string and not nullopt.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool write_file_atomic(const std::string& path, const std::string& contents) {
  stdfs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) stdfs::create_directories(target.parent_path(), ec);
  // The temporary file sits beside the target, so the rename stays within one filesystem and
  // readers see either the old contents or the new.
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t off = 0;
  while (off < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + off, contents.size() - off);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    // A write may take fewer bytes than asked: if 6 of 10 are taken, the next pass sends the last
    // 4.
    off += static_cast<size_t>(n);
  }
  // Syncing must come before the rename, or after a crash the new name could point to data that
  // never reached the disk.
  bool ok = !g_sync_writes || ::fsync(fd) == 0;
  // close stands left of && so that the descriptor is released even when fsync failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void set_sync_writes(bool on) { g_sync_writes = on; }

bool remove_file(const std::string& path) {
  std::error_code ec;
  return stdfs::remove(path, ec);
}
bool rename_file(const std::string& from, const std::string& to) {
  std::error_code ec;
  stdfs::rename(from, to, ec);
  return !ec;
}
bool copy_file(const std::string& from, const std::string& to) {
  auto data = read_file(from);
  return data && write_file_atomic(to, *data);
}
bool make_dirs(const std::string& path) {
  std::error_code ec;
  stdfs::create_directories(path, ec);
  // Tests the result because create_directories also returns false when the directory already
  // exists.
  return is_dir(path);
}

static std::vector<std::string> list_entries(const std::string& dir, bool want_dirs) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = stdfs::directory_iterator(dir, ec); !ec && it != stdfs::directory_iterator();
       it.increment(ec)) {
    bool d = it->is_directory(ec);
    if (d == want_dirs) out.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}
std::vector<std::string> list_files(const std::string& dir) { return list_entries(dir, false); }
std::vector<std::string> list_dirs(const std::string& dir) { return list_entries(dir, true); }

bool is_safe_asset_path(const std::string& asset_path) {
  std::string p = asset_path;
  if (starts_with(p, "res://")) p = p.substr(6);
  if (p.empty() || p[0] == '/' || p[0] == '\\' || p.find("://") != std::string::npos) return false;
  if (p.find('\0') != std::string::npos || p.find('\\') != std::string::npos) return false;
  // Compares whole components, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : stdfs::path(p)) {
    if (part == "..") return false;
  }
  return true;
}

bool asset_exists(const std::string& asset_path) {
  if (!is_safe_asset_path(asset_path)) return false;
  std::error_code ec;
  return stdfs::is_regular_file(globalize(asset_path), ec);
}

std::vector<std::string> asset_list_files(const std::string& asset_dir) {
  if (!is_safe_asset_path(asset_dir)) return {};
  return list_files(globalize(asset_dir));
}

}  // namespace eng::fs
