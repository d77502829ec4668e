// Memory-card images: the input is a card image (short inputs are padded
// onto a formatted card, so the directory is reached).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "util/memcard_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesperkit_memcard_blocks_used(data, size);
  std::vector<uint8_t> card(VESPERKIT_MEMCARD_SIZE);
  vesperkit_memcard_format_image(card.data());
  std::copy(data, data + std::min(size, card.size()), card.begin());
  int used = vesperkit_memcard_blocks_used(card.data(), card.size());
  if (used > VESPERKIT_MEMCARD_BLOCKS) std::abort();
  return 0;
}
