// Empty memory-card images and the count of used blocks on one.
#include "util/memcard_format.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Block 0 holds 64 of these frames: 0 is the header, 1..15 the directory (one per save block),
// 16..35 the broken-sector list, and 63 a copy of frame 0.
constexpr size_t kFrame = 128;
constexpr int kDirectoryFirst = 1, kDirectoryLast = 15;
constexpr int kBrokenFirst = 16, kBrokenLast = 35;
constexpr int kLastHeaderFrame = 63;

// Byte 127 of a header or directory frame is the exclusive-or of the others.
void seal_frame(uint8_t* frame) {
  // For the header, bytes 'M', 'C' and zeros give 'M' ^ 'C' in byte 127. The loop stops before
  // 127, so an old check byte never counts.
  uint8_t x = 0;
  for (size_t i = 0; i + 1 < kFrame; ++i) x ^= frame[i];
  frame[kFrame - 1] = x;
}

void header_frame(uint8_t* frame) {
  std::memset(frame, 0, kFrame);
  frame[0] = 'M';
  frame[1] = 'C';
  seal_frame(frame);
}

void free_directory_frame(uint8_t* frame) {
  std::memset(frame, 0, kFrame);
  frame[0] = 0xA0;
  frame[8] = frame[9] = 0xFF;  // no next block
  seal_frame(frame);
}

void broken_sector_frame(uint8_t* frame) {
  std::memset(frame, 0, kFrame);
  std::memset(frame, 0xFF, 4);  // no broken sector
  // Unlike header and directory frames, these are not sealed: byte 127 stays zero.
  frame[8] = frame[9] = 0xFF;
}

bool in_use(uint8_t state) { return state >= 0x51 && state <= 0x53; }

}  // namespace

extern "C" {

void vesperkit_memcard_format_image(uint8_t* image) {
  // Filling with 0xFF first leaves save blocks 1..15 at 0xFF; only block 0 is written after this.
  std::memset(image, 0xFF, VESPERKIT_MEMCARD_SIZE);
  header_frame(image);
  for (int f = kDirectoryFirst; f <= kDirectoryLast; ++f) free_directory_frame(image + f * kFrame);
  for (int f = kBrokenFirst; f <= kBrokenLast; ++f) broken_sector_frame(image + f * kFrame);
  // Frames 36..62, 27 frames in all, are zeroed.
  std::memset(image + (kBrokenLast + 1) * kFrame, 0, (kLastHeaderFrame - kBrokenLast - 1) * kFrame);
  // Copied after header_frame has sealed frame 0, so the copy carries the check byte.
  std::memcpy(image + kLastHeaderFrame * kFrame, image, kFrame);
}

int vesperkit_memcard_format_file(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  try {
    std::vector<uint8_t> image(VESPERKIT_MEMCARD_SIZE);
    vesperkit_memcard_format_image(image.data());
    return platform_write_file_atomic(path, image.data(), image.size(), nullptr) ? 0 : -1;
  } catch (...) {  // no memory: the plain interface reports, never throws
    return -1;
  }
}

int vesperkit_memcard_blocks_used(const uint8_t* image, size_t size) {
  if (image == nullptr || size != VESPERKIT_MEMCARD_SIZE) return -1;
  if (image[0] != 'M' || image[1] != 'C') return -1;
  int used = 0;
  // Only each directory frame's first byte, its state, is read; check bytes are not verified.
  for (int f = kDirectoryFirst; f <= kDirectoryLast; ++f) used += in_use(image[f * kFrame]) ? 1 : 0;
  return used;
}

}  // extern "C"
