// BPS (beat) patches: "BPS1", source size, target size, metadata size, then
// actions until the target is complete, then the source, target and patch
// CRC-32s (little-endian). Every read is checked against the source, the
// patch body or the bytes already written, and every write against the
// declared target size.
#include <cstring>

#include "util/crc32.h"
#include "util/ips_patch.h"
#include "util/patch_buffer.h"

namespace {

using patch_detail::PatchBuffer;

constexpr size_t kFooter = 12;

enum Action { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

uint32_t read_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Reader {
  const uint8_t* data;
  size_t pos;
  size_t end;  // the footer's start: nothing past it belongs to the body

  // The format's number: 7 bits a byte, the high bit ends it, and each
  // continuation adds one so every number has a single spelling.
  bool number(uint64_t* value) {
    uint64_t result = 0, shift = 1;
    for (int i = 0; i < 10; ++i) {
      if (pos >= end) return false;
      uint8_t x = data[pos++];
      uint64_t part = uint64_t(x & 0x7f);
      if (part != 0 && shift > UINT64_MAX / part) return false;
      if (result > UINT64_MAX - part * shift) return false;
      result += part * shift;
      if (x & 0x80) {
        *value = result;
        return true;
      }
      if (shift > (UINT64_MAX >> 7)) return false;
      shift <<= 7;
      if (result > UINT64_MAX - shift) return false;
      result += shift;
    }
    return false;
  }
};

struct Cursors {
  uint64_t source = 0;  // read position of source copies
  uint64_t target = 0;  // read position of target copies
};

// Moves a copy cursor by a signed offset (low bit the sign); false when it
// would leave 0..limit.
bool move_cursor(Reader& r, uint64_t* cursor, uint64_t limit) {
  uint64_t data;
  if (!r.number(&data)) return false;
  uint64_t magnitude = data >> 1;
  if (data & 1) {
    if (magnitude > *cursor) return false;
    *cursor -= magnitude;
  } else {
    if (magnitude > limit || *cursor > limit - magnitude) return false;
    *cursor += magnitude;
  }
  return true;
}

bool run_action(Reader& r, const uint8_t* src, size_t src_len, uint8_t* target, size_t target_size,
                size_t* written, Cursors& c) {
  uint64_t data;
  if (!r.number(&data)) return false;
  const uint64_t length = (data >> 2) + 1;
  const size_t at = *written;
  if (length > target_size - at) return false;
  switch (data & 3) {
    case kSourceRead:
      if (at > src_len || length > src_len - at) return false;
      std::memcpy(target + at, src + at, length);
      break;
    case kTargetRead:
      if (length > r.end - r.pos) return false;
      std::memcpy(target + at, r.data + r.pos, length);
      r.pos += length;
      break;
    case kSourceCopy:
      if (!move_cursor(r, &c.source, src_len)) return false;
      if (c.source > src_len || length > src_len - c.source) return false;
      std::memcpy(target + at, src + c.source, length);
      c.source += length;
      break;
    case kTargetCopy:
      if (!move_cursor(r, &c.target, target_size)) return false;
      // Byte by byte: a copy may read what it has just written, but never
      // past the bytes written so far.
      if (c.target >= at) return false;
      for (uint64_t i = 0; i < length; ++i) target[at + i] = target[c.target + i];
      c.target += length;
      break;
  }
  *written = at + length;
  return true;
}

bool checksums_hold(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len) {
  const uint8_t* footer = patch + patch_len - kFooter;
  if (vesperkit_crc32_compute(patch, patch_len - 4) != read_le32(footer + 8)) return false;
  return vesperkit_crc32_compute(src, src_len) == read_le32(footer);
}

}  // namespace

bool patch_detail::bps_target_size(const uint8_t* patch, size_t patch_len, uint64_t* size) {
  if (patch == nullptr || patch_len < 4 || std::memcmp(patch, "BPS1", 4) != 0) return false;
  Reader r{patch, 4, patch_len};
  uint64_t source_size;
  return r.number(&source_size) && r.number(size);
}

extern "C" bool bps_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                          uint8_t** out, size_t* out_len) {
  return bps_apply_capped(src, src_len, patch, patch_len, ROM_PATCH_MAX_OUTPUT, out, out_len);
}

extern "C" bool bps_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                                 size_t max_output, uint8_t** out, size_t* out_len) {
  using patch_detail::fail;
  if (out == nullptr || out_len == nullptr || patch == nullptr) return fail(out, out_len);
  if ((src == nullptr && src_len != 0) || patch_len <= 18) return fail(out, out_len);
  if (std::memcmp(patch, "BPS1", 4) != 0) return fail(out, out_len);
  if (!checksums_hold(src, src_len, patch, patch_len)) return fail(out, out_len);

  Reader r{patch, 4, patch_len - kFooter};
  uint64_t source_size, target_size, metadata_size;
  if (!r.number(&source_size) || !r.number(&target_size) || !r.number(&metadata_size)) return fail(out, out_len);
  PatchBuffer buf(max_output);
  if (source_size != src_len || target_size > buf.cap()) return fail(out, out_len);
  if (metadata_size > r.end - r.pos) return fail(out, out_len);
  r.pos += metadata_size;

  if (!buf.allocate_exact(target_size)) return fail(out, out_len);
  size_t written = 0;
  Cursors cursors;
  while (written < target_size) {
    if (!run_action(r, src, src_len, buf.data(), target_size, &written, cursors)) return fail(out, out_len);
  }
  // The actions must account for the whole body, and the result must be the
  // one the patch was made for.
  if (r.pos != r.end) return fail(out, out_len);
  if (vesperkit_crc32_compute(buf.data(), target_size) != read_le32(patch + patch_len - 8)) {
    return fail(out, out_len);
  }
  return buf.release(out, out_len);
}
