// The ASCII alias of a folder whose path is not ASCII. Linux file systems have
// no 8.3 names, so the alias is a symbolic link with an ASCII name in the
// user's runtime folder (or cache folder), made once and checked on each use.
#include "platform/linux/platform_linux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kAliasFolder[] = "larkmoor-native";

bool ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 127 || c < 32) return false;
  }
  return true;
}

std::string env(const char* name) { return linux_env_get(name); }

// Folders only the user can change: an attacker who could swap the link
// could send the launcher's writes anywhere.
bool private_folder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 022) == 0;
}

// Where the alias may live: absolute, ASCII, the user's own.
std::vector<std::string> alias_bases() {
  std::vector<std::string> bases;
  std::string runtime = env("XDG_RUNTIME_DIR");
  if (!runtime.empty()) bases.push_back(runtime);
  std::string cache = env("XDG_CACHE_HOME");
  if (cache.empty() && !env("HOME").empty()) cache = env("HOME") + "/.cache";
  if (!cache.empty()) bases.push_back(cache);
  std::vector<std::string> usable;
  for (const std::string& base : bases) {
    if (base[0] == '/' && ascii(base)) usable.push_back(base);
  }
  return usable;
}

// A stable name for the folder: FNV-1a of its path.
std::string alias_name(const std::string& path) {
  unsigned long long hash = 1469598103934665603ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "root-%016llx", hash);
  return name;
}

bool same_folder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Our link to `target`, as left by an earlier run.
bool link_points_to(const std::string& link, const std::string& target) {
  struct stat st;
  if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid != geteuid()) return false;
  std::string buffer(4096, '\0');
  ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
  return n > 0 && static_cast<size_t>(n) < buffer.size() && buffer.compare(0, size_t(n), target) == 0 &&
         static_cast<size_t>(n) == target.size();
}

// Makes (or renews) the link in one step: a new link under a temporary name,
// renamed over whatever had the name.
bool make_link(const std::string& link, const std::string& target) {
  std::string temp = link + ".new-" + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(target.c_str(), temp.c_str()) != 0) return false;
  if (rename(temp.c_str(), link.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool alias_in(const std::string& base, const std::string& target, std::string* out) {
  if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return false;
  std::string folder = base + "/" + kAliasFolder;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (!private_folder(base) || !private_folder(folder)) return false;
  std::string link = folder + "/" + alias_name(target);
  if (!link_points_to(link, target) && !make_link(link, target)) return false;
  if (!link_points_to(link, target) || !same_folder(link, target)) return false;
  *out = link;
  return true;
}

}  // namespace

bool linux_short_path(const std::string& path, std::string* out) {
  if (path.empty() || path[0] != '/' || !out) return false;
  if (ascii(path)) {
    *out = path;
    return true;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;  // aliases are for folders
  for (const std::string& base : alias_bases()) {
    if (alias_in(base, path, out)) return true;
  }
  return false;
}
