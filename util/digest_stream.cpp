#include "util/digest_stream.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "util/crc32.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

constexpr size_t kChunk = VESPERKIT_DIGEST_FILE_CHUNK;
constexpr int kSlots = 3;  // the reader fills one while the helper works on another

// Chunks handed from the reading thread to the SHA-1 thread. A slot is free
// again once the helper has hashed it; the reader hashes its own share first.
struct Handoff {
  std::mutex lock;
  std::condition_variable changed;
  size_t filled[kSlots] = {};  // bytes waiting in each slot; 0 = free
  size_t posted = 0;           // chunks posted so far
  size_t hashed = 0;           // chunks the helper has finished
  bool done = false;           // no more chunks will come
};

// The helper takes SHA-1 and the CRC, the reader SHA-256 with the reads: with
// the x86 fast paths the two shares then cost about the same.
void sha1_worker(Handoff* h, uint8_t* const* slots, VesperkitSha1Ctx* sha1, uint32_t* crc) {
  for (size_t next = 0;; ++next) {
    size_t size;
    {
      std::unique_lock<std::mutex> guard(h->lock);
      h->changed.wait(guard, [&] { return h->posted > next || h->done; });
      if (h->posted <= next) return;
      size = h->filled[next % kSlots];
    }
    vesperkit_sha1_update(sha1, slots[next % kSlots], size);
    if (crc) *crc = vesperkit_crc32_update(*crc, slots[next % kSlots], size);
    {
      std::lock_guard<std::mutex> guard(h->lock);
      h->filled[next % kSlots] = 0;
      ++h->hashed;
    }
    h->changed.notify_all();
  }
}

struct Slots {
  uint8_t* p[kSlots] = {};
  ~Slots() {
    for (uint8_t* s : p) std::free(s);
  }
  bool allocate(int count) {
    for (int i = 0; i < count; ++i) {
      if (!(p[i] = static_cast<uint8_t*>(std::malloc(kChunk)))) return false;
    }
    return true;
  }
};

// Reads and hashes every chunk; `h` null means SHA-1 and the CRC (if wanted)
// run here too.
bool run(FILE* f, uint64_t length, unsigned which, Slots& slots, Handoff* h, uint32_t* crc,
         VesperkitSha256Ctx* sha256, VesperkitSha1Ctx* sha1) {
  uint64_t remaining = length;
  for (size_t index = 0; remaining > 0; ++index) {
    const size_t want = remaining < kChunk ? size_t(remaining) : kChunk;
    uint8_t* chunk = slots.p[h ? index % kSlots : 0];
    if (h) {
      std::unique_lock<std::mutex> guard(h->lock);
      h->changed.wait(guard, [&] { return h->filled[index % kSlots] == 0; });
    }
    if (std::fread(chunk, 1, want, f) != want) return false;
    if (h) {
      {
        std::lock_guard<std::mutex> guard(h->lock);
        h->filled[index % kSlots] = want;
        ++h->posted;
      }
      h->changed.notify_all();
    } else if (which & VESPERKIT_DIGEST_SHA1) {
      vesperkit_sha1_update(sha1, chunk, want);
    }
    if (!h && (which & VESPERKIT_DIGEST_CRC32)) *crc = vesperkit_crc32_update(*crc, chunk, want);
    if (which & VESPERKIT_DIGEST_SHA256) vesperkit_sha256_update(sha256, chunk, want);
    remaining -= want;
  }
  return true;
}

}  // namespace

extern "C" int vesperkit_digest_stream(FILE* f, uint64_t length, unsigned which, VesperkitFileDigests* out) {
  if (f == nullptr || out == nullptr || (which & ~unsigned(VESPERKIT_DIGEST_ALL)) != 0) return 0;
  std::memset(out, 0, sizeof *out);
  std::setvbuf(f, nullptr, _IONBF, 0);  // whole chunks: stdio's buffer would only add a copy
  const bool split = (which & VESPERKIT_DIGEST_SHA1) && (which & ~unsigned(VESPERKIT_DIGEST_SHA1)) && length > kChunk;

  uint32_t crc = 0;
  VesperkitSha1Ctx sha1;
  VesperkitSha256Ctx sha256;
  vesperkit_sha1_init(&sha1);
  vesperkit_sha256_init(&sha256);
  Slots slots;
  if (!slots.allocate(split ? kSlots : 1)) return 0;

  bool ok = false;
  std::thread helper;
  Handoff handoff;
  if (split) {
    try {
      helper = std::thread(sha1_worker, &handoff, slots.p, &sha1, (which & VESPERKIT_DIGEST_CRC32) ? &crc : nullptr);
    } catch (...) {
      // No second thread to be had: everything is hashed here instead.
    }
  }
  if (helper.joinable()) {
    try {
      ok = run(f, length, which, slots, &handoff, &crc, &sha256, &sha1);
    } catch (...) {
      ok = false;
    }
    {
      std::lock_guard<std::mutex> guard(handoff.lock);
      handoff.done = true;
    }
    handoff.changed.notify_all();
    helper.join();
  } else {
    ok = run(f, length, which, slots, nullptr, &crc, &sha256, &sha1);
  }
  if (!ok) return 0;

  out->size = length;
  if (which & VESPERKIT_DIGEST_CRC32) out->crc32 = crc;
  if (which & VESPERKIT_DIGEST_SHA1) vesperkit_sha1_final(&sha1, out->sha1);
  if (which & VESPERKIT_DIGEST_SHA256) vesperkit_sha256_final(&sha256, out->sha256);
  return 1;
}
