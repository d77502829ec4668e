// Pictures from outside: any bytes decode to nothing or to a whole RGBA
// buffer of the size reported, read to the last byte here so the sanitizer
// sees any short allocation.
#include "launcher/host/launcher_image_decode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = -1, h = -1;
  unsigned char* pixels = launcher_image_decode(data, size, &w, &h);
  if (!pixels) {
    if (w != -1 || h != -1) std::abort();
    return 0;
  }
  if (w <= 0 || h <= 0 || w > LAUNCHER_IMAGE_MAX_SIDE || h > LAUNCHER_IMAGE_MAX_SIDE) std::abort();
  volatile unsigned sum = 0;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  for (size_t i = 0; i < bytes; ++i) sum = sum + pixels[i];
  std::free(pixels);
  return 0;
}
