// A scratch folder for the targets whose parser reads a file: made once per
// process with POSIX mkdtemp, in memory where the system has a writable
// /dev/shm, and removed with the files named through it at exit.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace fuzz_scratch {

struct Folder {
  std::string path;
  std::set<std::string> files;
};

inline Folder& folder() {
  static Folder* f = [] {
    auto* made = new Folder;
    std::string name = access("/dev/shm", W_OK) == 0 ? "/dev/shm/lng-fuzz-XXXXXX" : "/tmp/lng-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    made->path = name;
    std::atexit([] {
      Folder& gone = folder();
      for (const std::string& file : gone.files) unlink(file.c_str());
      rmdir(gone.path.c_str());
    });
    return made;
  }();
  return *f;
}

// The path of `name` in the folder (removed at exit).
inline std::string path(const std::string& name) {
  Folder& f = folder();
  std::string p = f.path + "/" + name;
  f.files.insert(p);
  return p;
}

inline void write(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline void write(const std::string& path, const std::string& text) { write(path, text.data(), text.size()); }

// The whole file; "" when it is missing.
inline std::string read(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace fuzz_scratch
