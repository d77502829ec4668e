// Reading files into memory: one open (a regular file only, never blocking),
// one cap per caller, and one answer that tells "nothing there" from "there
// but not readable". Portable: the systems differ only in the open.
#include "platform/platform.h"
#include "platform/platform_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// Reads before the size is known grow from this, doubling.
constexpr size_t kFirstChunk = 64 * 1024;
// From this size a read's memory is backed with pages before the copy (fonts,
// pictures): far fewer page faults, which cost the most on virtual machines.
constexpr size_t kPrefaultFrom = 256 * 1024;

const char kOutOfMemory[] = "there is not enough memory to read it";

PlatformRead failed(std::string reason) {
  PlatformRead r;
  r.status = PLATFORM_READ_FAILED;
  r.reason = std::move(reason);
  return r;
}

// "64 KiB", "16 MiB" or "1000 bytes": a cap as the user reads it.
std::string size_text(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

struct Closer {
  std::FILE* f;
  ~Closer() { std::fclose(f); }
};

// Reads up to `limit` bytes from the open file into memory that `grow`
// provides (grow(n) makes room for n bytes, keeping what is read, and gives
// the memory or null). The first size asked for is the file's own size when
// the system says it, so a file is usually read in one piece into memory of
// its size. `*got` is what was read.
template <typename Grow>
PlatformRead read_open(std::FILE* f, uint64_t offset, size_t limit, Grow grow, size_t* got) {
  *got = 0;
  std::setvbuf(f, nullptr, _IONBF, 0);  // whole pieces: stdio's buffer would only copy
  const int64_t size = platform_stream_size(f);  // a hint: the reads below decide
  // Error numbers here are the C library's, whatever numbers the system layer uses.
  errno = 0;
  if (offset > 0 && !platform_stream_seek(f, offset)) return failed(std::strerror(errno != 0 ? errno : EINVAL));
  size_t room = kFirstChunk;
  if (size >= 0) {
    const uint64_t left = uint64_t(size) > offset ? uint64_t(size) - offset : 0;
    // One byte past what is left shows the end without a second call.
    room = left < uint64_t(std::numeric_limits<size_t>::max()) ? size_t(left) + 1 : left;
  }
  room = std::min(room, limit);
  uint8_t* data = limit > 0 ? grow(room) : nullptr;
  if (limit > 0 && !data) return failed(kOutOfMemory);
  for (size_t have = room; *got < limit;) {
    if (*got == have) {
      have = have > limit / 2 ? limit : have * 2;
      data = grow(have);
      if (!data) return failed(kOutOfMemory);
    }
    errno = 0;
    const size_t n = std::fread(data + *got, 1, have - *got, f);
    *got += n;
    if (n == 0) {
      if (!std::ferror(f)) break;
      return failed(errno != 0 ? std::strerror(errno) : "the file could not be read to its end");
    }
  }
  return PlatformRead{PLATFORM_READ_OK, {}};
}

// Opens `path` and reads `limit` bytes at `offset` into a buffer with
// resize() and data(). With `cap` set, more than `cap` bytes fail.
template <typename Buffer>
PlatformRead read_into(const std::string& path, uint64_t offset, size_t limit, const size_t* cap, Buffer* out) {
  out->clear();
  PlatformRead refusal;
  std::FILE* f = platform_open_for_reading(path, &refusal);
  if (!f) return refusal;
  Closer closer{f};
  size_t got = 0;
  auto grow = [out](size_t n) -> uint8_t* {
    if (n >= kPrefaultFrom && out->capacity() < n) {
      out->reserve(n);
      platform_prefault(out->data(), n);  // before resize() writes its zeros
    }
    out->resize(n);
    return reinterpret_cast<uint8_t*>(out->data());
  };
  PlatformRead r;
  try {
    r = read_open(f, offset, limit, grow, &got);
  } catch (const std::bad_alloc&) {
    r = failed(kOutOfMemory);
  }
  if (r.ok() && cap && got > *cap) r = failed("it is larger than " + size_text(*cap));
  out->resize(r.ok() ? got : 0);
  return r;
}

// The cap and one byte more: that byte tells a file over the cap.
size_t whole_limit(size_t cap) { return cap < std::numeric_limits<size_t>::max() ? cap + 1 : cap; }

}  // namespace

PlatformRead platform_read_file(const std::string& path, size_t cap, std::string* out) {
  return read_into(path, 0, whole_limit(cap), &cap, out);
}

PlatformRead platform_read_file(const std::string& path, size_t cap, std::vector<uint8_t>* out) {
  return read_into(path, 0, whole_limit(cap), &cap, out);
}

PlatformRead platform_read_file_range(const std::string& path, uint64_t offset, size_t count, std::string* out) {
  return read_into(path, offset, count, nullptr, out);
}

PlatformRead platform_read_file_range(const std::string& path, uint64_t offset, size_t count,
                                      std::vector<uint8_t>* out) {
  return read_into(path, offset, count, nullptr, out);
}

PlatformRead platform_read_file_into(const std::string& path, size_t cap, void* (*allocate)(size_t),
                                     void (*release)(void*), void** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  PlatformRead refusal;
  std::FILE* f = platform_open_for_reading(path, &refusal);
  if (!f) return refusal;
  Closer closer{f};
  void* memory = nullptr;
  size_t held = 0, got = 0;
  // Growing past the first size only happens to a file that grew meanwhile.
  auto grow = [&](size_t n) -> uint8_t* {
    void* bigger = allocate(n);
    if (!bigger) return nullptr;
    if (n >= kPrefaultFrom) platform_prefault(bigger, n);
    if (memory) std::memcpy(bigger, memory, std::min(held, n));
    if (memory) release(memory);
    memory = bigger;
    held = n;
    return static_cast<uint8_t*>(memory);
  };
  PlatformRead r = read_open(f, 0, whole_limit(cap), grow, &got);
  if (r.ok() && got > cap) r = failed("it is larger than " + size_text(cap));
  if (!r.ok() || got == 0) {
    if (memory) release(memory);
    return r;
  }
  *data = memory;
  *size = got;
  return r;
}
