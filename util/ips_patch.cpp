// IPS and IPS32 patches, format detection and the dispatch by format.
//
// IPS: "PATCH", then records of a 3-byte big-endian offset and a 2-byte size;
// size 0 is a run (2-byte count, one fill byte). "EOF" ends the patch. IPS32
// is the same with 4-byte offsets and "EEOF".
#include "util/ips_patch.h"

#include <cstring>

#include "util/patch_buffer.h"

namespace {

using patch_detail::PatchBuffer;

struct IpsLayout {
  size_t offset_bytes;
  const char* end_marker;
};

uint32_t read_be(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Makes room for `length` bytes at `offset`, filling any gap with zeros.
uint8_t* span_at(PatchBuffer& buf, size_t offset, size_t length) {
  if (offset > buf.cap() || length > buf.cap() - offset) return nullptr;
  if (offset + length > buf.size() && !buf.resize(offset + length)) return nullptr;
  return buf.data() + offset;
}

// One record at patch[*pos]; false when it is cut short or breaks a bound.
bool apply_record(const IpsLayout& layout, const uint8_t* patch, size_t patch_len, size_t* pos,
                  PatchBuffer& buf) {
  size_t p = *pos;
  if (patch_len - p < layout.offset_bytes + 2) return false;
  size_t offset = read_be(patch + p, layout.offset_bytes);
  p += layout.offset_bytes;
  size_t size = read_be(patch + p, 2);
  p += 2;
  if (size > 0) {
    if (patch_len - p < size) return false;
    uint8_t* dst = span_at(buf, offset, size);
    if (dst == nullptr) return false;
    std::memcpy(dst, patch + p, size);
    p += size;
  } else {
    if (patch_len - p < 3) return false;
    size_t count = read_be(patch + p, 2);
    uint8_t fill = patch[p + 2];
    p += 3;
    if (count == 0) {  // a run of nothing writes nothing: it never grows the result
      *pos = p;
      return true;
    }
    uint8_t* dst = span_at(buf, offset, count);
    if (dst == nullptr) return false;
    std::memset(dst, fill, count);
  }
  *pos = p;
  return true;
}

bool at_end_marker(const IpsLayout& layout, const uint8_t* patch, size_t patch_len, size_t pos) {
  size_t n = std::strlen(layout.end_marker);
  return patch_len - pos >= n && std::memcmp(patch + pos, layout.end_marker, n) == 0;
}

}  // namespace

extern "C" {

int ips_detect_format(const uint8_t* patch, size_t patch_len) {
  if (patch == nullptr || patch_len < 4) return ROM_PATCH_UNKNOWN;
  if (patch_len > 4 && std::memcmp(patch, "PATCH", 5) == 0) return ROM_PATCH_IPS;
  if (patch_len > 4 && std::memcmp(patch, "IPS32", 5) == 0) return ROM_PATCH_IPS32;
  if (std::memcmp(patch, "BPS1", 4) == 0) return ROM_PATCH_BPS;
  return ROM_PATCH_UNKNOWN;
}

bool rom_patch_format_checksummed(int format) { return format == ROM_PATCH_BPS; }

size_t rom_patch_result_size(const uint8_t* patch, size_t patch_len, size_t src_len) {
  const int format = ips_detect_format(patch, patch_len);
  if (format == ROM_PATCH_BPS) {
    // "BPS1", then the source and target sizes as BPS numbers.
    size_t p = 4;
    uint64_t sizes[2] = {0, 0};
    for (uint64_t& value : sizes) {
      uint64_t shift = 1;
      for (;;) {
        if (p >= patch_len || shift > (uint64_t(1) << 56)) return 0;
        const uint8_t x = patch[p++];
        value += uint64_t(x & 0x7F) * shift;
        if (x & 0x80) break;
        shift <<= 7;
        value += shift;
      }
    }
    return sizes[1] > SIZE_MAX ? 0 : size_t(sizes[1]);
  }
  if (format != ROM_PATCH_IPS && format != ROM_PATCH_IPS32) return 0;
  const IpsLayout layout = format == ROM_PATCH_IPS ? IpsLayout{3, "EOF"} : IpsLayout{4, "EEOF"};
  size_t end = src_len, p = 5;
  while (p < patch_len && !at_end_marker(layout, patch, patch_len, p)) {
    if (patch_len - p < layout.offset_bytes + 2) return 0;
    const size_t offset = read_be(patch + p, layout.offset_bytes);
    size_t size = read_be(patch + p + layout.offset_bytes, 2);
    p += layout.offset_bytes + 2;
    if (size == 0) {
      if (patch_len - p < 3) return 0;
      size = read_be(patch + p, 2);
      p += 3;
    } else {
      if (patch_len - p < size) return 0;
      p += size;
    }
    if (size > 0 && offset + size > end) end = offset + size;
  }
  return end;
}

bool ips_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
               uint8_t** out, size_t* out_len) {
  return ips_apply_capped(src, src_len, patch, patch_len, ROM_PATCH_MAX_OUTPUT, out, out_len);
}

bool ips_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                      size_t max_output, uint8_t** out, size_t* out_len) {
  if (out == nullptr || out_len == nullptr) return patch_detail::fail(out, out_len);
  PatchBuffer buf(max_output);
  if ((src == nullptr && src_len != 0) || src_len > buf.cap()) return patch_detail::fail(out, out_len);
  int format = ips_detect_format(patch, patch_len);
  if (format != ROM_PATCH_IPS && format != ROM_PATCH_IPS32) return patch_detail::fail(out, out_len);
  const IpsLayout layout = format == ROM_PATCH_IPS ? IpsLayout{3, "EOF"} : IpsLayout{4, "EEOF"};
  if (patch_len < 5 + layout.offset_bytes + 2) return patch_detail::fail(out, out_len);

  if (!buf.reserve(src_len ? src_len : 4096) || !buf.resize(src_len)) return patch_detail::fail(out, out_len);
  if (src_len) std::memcpy(buf.data(), src, src_len);

  size_t pos = 5;
  // A patch ends at its marker or exactly after a record; anything else left
  // over is a record cut short, so the patch is incomplete.
  while (pos < patch_len && !at_end_marker(layout, patch, patch_len, pos)) {
    if (!apply_record(layout, patch, patch_len, &pos, buf)) return patch_detail::fail(out, out_len);
  }
  return buf.release(out, out_len);
}

bool rom_patch_apply_capped(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                            size_t max_output, uint8_t** out, size_t* out_len) {
  if (ips_detect_format(patch, patch_len) == ROM_PATCH_BPS) {
    return bps_apply_capped(src, src_len, patch, patch_len, max_output, out, out_len);
  }
  return ips_apply_capped(src, src_len, patch, patch_len, max_output, out, out_len);
}

bool rom_patch_apply(const uint8_t* src, size_t src_len, const uint8_t* patch, size_t patch_len,
                     uint8_t** out, size_t* out_len) {
  return rom_patch_apply_capped(src, src_len, patch, patch_len, ROM_PATCH_MAX_OUTPUT, out, out_len);
}

}  // extern "C"
