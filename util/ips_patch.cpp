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

// One record: `size` bytes at `offset`, taken from `data` or, for a run,
// all `fill`.
struct IpsRecord {
  size_t offset = 0;
  size_t size = 0;
  const uint8_t* data = nullptr;  // null for a run
  uint8_t fill = 0;
};

// Reads the record at patch[*pos] and moves past it; false when it is cut short.
bool read_record(const IpsLayout& layout, const uint8_t* patch, size_t patch_len, size_t* pos, IpsRecord* r) {
  size_t p = *pos;
  if (patch_len - p < layout.offset_bytes + 2) return false;
  r->offset = read_be(patch + p, layout.offset_bytes);
  p += layout.offset_bytes;
  r->size = read_be(patch + p, 2);
  p += 2;
  if (r->size > 0) {
    if (patch_len - p < r->size) return false;
    r->data = patch + p;
    p += r->size;
  } else {
    if (patch_len - p < 3) return false;
    r->size = read_be(patch + p, 2);
    r->data = nullptr;
    r->fill = patch[p + 2];
    p += 3;
  }
  *pos = p;
  return true;
}

// One record at patch[*pos]; false when it is cut short or breaks a bound.
bool apply_record(const IpsLayout& layout, const uint8_t* patch, size_t patch_len, size_t* pos,
                  PatchBuffer& buf) {
  IpsRecord r;
  if (!read_record(layout, patch, patch_len, pos, &r)) return false;
  if (r.size == 0) return true;  // a run of nothing writes nothing: it never grows the result
  uint8_t* dst = span_at(buf, r.offset, r.size);
  if (dst == nullptr) return false;
  if (r.data != nullptr) std::memcpy(dst, r.data, r.size);
  else std::memset(dst, r.fill, r.size);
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
    uint64_t size = 0;
    return patch_detail::bps_target_size(patch, patch_len, &size) && size <= SIZE_MAX ? size_t(size) : 0;
  }
  if (format != ROM_PATCH_IPS && format != ROM_PATCH_IPS32) return 0;
  const IpsLayout layout = format == ROM_PATCH_IPS ? IpsLayout{3, "EOF"} : IpsLayout{4, "EEOF"};
  size_t end = src_len, p = 5;
  while (p < patch_len && !at_end_marker(layout, patch, patch_len, p)) {
    IpsRecord r;
    if (!read_record(layout, patch, patch_len, &p, &r)) return 0;
    if (r.size > 0 && r.offset + r.size > end) end = r.offset + r.size;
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
