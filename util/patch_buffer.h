// The growing result buffer shared by the patch appliers (internal).
#ifndef LNG_UTIL_PATCH_BUFFER_H
#define LNG_UTIL_PATCH_BUFFER_H

#include <cstdlib>
#include <cstring>

#include "util/ips_patch.h"

namespace patch_detail {

// A malloc'd byte buffer that grows by doubling and never past its cap
// (at most ROM_PATCH_MAX_OUTPUT); released unless handed over with release().
class PatchBuffer {
 public:
  explicit PatchBuffer(size_t cap) : cap_(cap < ROM_PATCH_MAX_OUTPUT ? cap : ROM_PATCH_MAX_OUTPUT) {}
  size_t cap() const { return cap_; }
  PatchBuffer(const PatchBuffer&) = delete;
  PatchBuffer& operator=(const PatchBuffer&) = delete;
  ~PatchBuffer() { std::free(data_); }

  // Room for at least `capacity` bytes; false when over the cap or out of memory.
  bool reserve(size_t capacity) {
    if (capacity > cap_) return false;
    if (capacity <= capacity_ && data_ != nullptr) return true;
    size_t grown = capacity_ ? capacity_ : 4096;
    while (grown < capacity) grown = grown > cap_ / 2 ? cap_ : grown * 2;
    void* bigger = std::realloc(data_, grown ? grown : 1);
    if (bigger == nullptr) return false;
    data_ = static_cast<uint8_t*>(bigger);
    capacity_ = grown;
    return true;
  }

  // Makes the buffer `size` bytes long, new bytes zero.
  bool resize(size_t size) {
    if (!reserve(size)) return false;
    if (size > size_) std::memset(data_ + size_, 0, size - size_);
    size_ = size;
    return true;
  }

  // Makes the buffer exactly `size` bytes long without clearing them: for a
  // caller that writes every byte before handing the buffer over.
  bool allocate_exact(size_t size) {
    if (size > cap_ || data_ != nullptr) return false;
    data_ = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (data_ == nullptr) return false;
    size_ = size;
    capacity_ = size ? size : 1;
    return true;
  }

  uint8_t* data() { return data_; }
  size_t size() const { return size_; }

  // Hands the bytes to the caller (at least one byte is always allocated, so
  // an empty result is still a valid pointer to free).
  bool release(uint8_t** out, size_t* out_len) {
    if (data_ == nullptr) data_ = static_cast<uint8_t*>(std::malloc(1));
    if (data_ == nullptr) return fail_out(out, out_len);
    *out = data_;
    *out_len = size_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return true;
  }

  static bool fail_out(uint8_t** out, size_t* out_len) {
    if (out) *out = nullptr;
    if (out_len) *out_len = 0;
    return false;
  }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t cap_;
};

inline bool fail(uint8_t** out, size_t* out_len) { return PatchBuffer::fail_out(out, out_len); }

// The target size a BPS patch's header names (read with the applier's own
// number reader); false when the header is not there or cut short.
bool bps_target_size(const uint8_t* patch, size_t patch_len, uint64_t* size);

}  // namespace patch_detail

#endif
