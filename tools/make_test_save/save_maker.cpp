/*
 * Builds save images for tests. encode_save_text maps text to the save's character codes.
 * make_save_block fills a block with seeded noise, writes the names and bells at fixed offsets,
 * then sets the last word so the block's 16-bit word sum wraps to zero. make_save_file lays two
 * such blocks over a noise-filled file and cuts or pads it.
 */
#include "tools/make_test_save/save_maker.h"

#include <cstring>

namespace lngtools {

namespace {

// ASCII punctuation and the code the save's table gives it.
struct Punct {
  char c;
  uint8_t code;
};
const Punct kPunct[] = {
    {' ', 0x85}, {'!', 0x87}, {'"', 0x88}, {'#', 0x89}, {'$', 0x8A}, {'%', 0x8B}, {'&', 0x8C},
    {'(', 0x8E}, {')', 0x8F}, {'*', 0x90}, {'+', 0x91}, {',', 0x92}, {'-', 0x93}, {'.', 0x94},
    {'/', 0x95}, {':', 0x96}, {';', 0x97}, {'<', 0x98}, {'=', 0x99}, {'>', 0x9A}, {'?', 0x9B},
    {'@', 0x9C}, {'[', 0x9D}, {'\\', 0x9E}, {']', 0x9F}, {'^', 0xA0}, {'_', 0xA1}, {'{', 0xA3},
    {'|', 0xA4}, {'}', 0xA5}, {'~', 0xA6},
};

bool encode_char(char c, uint8_t* code) {
  // Letters and digits run consecutively: 'A' is 0x01 and 'Z' 0x1A, 'a' starts at 0x1B, and '0'
  // through '9' are 0x35 to 0x3E.
  if (c >= 'A' && c <= 'Z') *code = static_cast<uint8_t>(0x01 + (c - 'A'));
  else if (c >= 'a' && c <= 'z') *code = static_cast<uint8_t>(0x1B + (c - 'a'));
  else if (c >= '0' && c <= '9') *code = static_cast<uint8_t>(0x35 + (c - '0'));
  else {
    for (const Punct& p : kPunct) {
      if (p.c == c) {
        *code = p.code;
        return true;
      }
    }
    return false;
  }
  return true;
}

void put_name(std::vector<uint8_t>& block, size_t at, const std::vector<uint8_t>& codes) {
  // Clearing all 8 bytes first makes shorter names end in 0 codes; codes past the eighth are
  // dropped.
  std::memset(&block[at], 0, 8);
  for (size_t i = 0; i < codes.size() && i < 8; ++i) block[at + i] = codes[i];
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  // Little-endian: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Deterministic noise, so a block's checksum depends on more than its names.
void fill(uint8_t* bytes, size_t size, uint32_t seed) {
  // Xorshift stays at zero forever from a zero state, so a zero seed is replaced.
  uint32_t state = seed ? seed : 0x5a5a1234u;
  for (size_t i = 0; i < size; ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    bytes[i] = static_cast<uint8_t>(state);
  }
}

}  // namespace

bool encode_save_text(const std::string& text, std::vector<uint8_t>* codes, char* bad) {
  codes->clear();
  for (char c : text) {
    uint8_t code = 0;
    if (!encode_char(c, &code)) {
      // On failure, codes keeps the characters encoded before the bad one.
      if (bad) *bad = c;
      return false;
    }
    codes->push_back(code);
  }
  return true;
}

uint16_t save_block_sum(const uint8_t* block) {
  uint16_t sum = 0;
  for (size_t i = 0; i < kSaveBlockSize; i += 2) sum = static_cast<uint16_t>(sum + (block[i] | (block[i + 1] << 8)));
  return sum;
}

std::vector<uint8_t> make_save_block(const SaveBlockSpec& spec, uint32_t seed) {
  std::vector<uint8_t> block(kSaveBlockSize);
  fill(block.data(), block.size(), seed);
  put_name(block, kSaveTownAt, spec.town);
  for (size_t j = 0; j < 4; ++j) put_name(block, kSavePlayerAt + kSavePlayerStride * j, spec.players[j]);
  put32(block, kSaveBellsAt, spec.bells);
  // The slot is zeroed so the sum leaves out the noise that was there.
  block[kSaveChecksumAt] = 0;
  block[kSaveChecksumAt + 1] = 0;
  // A sum of 0x1234 gives 0xEDCC, and 0x1234 + 0xEDCC wraps to 0. A sum of 0 casts 0x10000 to 0.
  uint16_t check = static_cast<uint16_t>(0x10000 - save_block_sum(block.data()));
  // The block's sum then comes out as 1 instead of 0.
  if (spec.bad_checksum) check = static_cast<uint16_t>(check + 1);
  block[kSaveChecksumAt] = static_cast<uint8_t>(check);
  block[kSaveChecksumAt + 1] = static_cast<uint8_t>(check >> 8);
  return block;
}

std::vector<uint8_t> make_save_file(const SaveBlockSpec& primary, const SaveBlockSpec& second, size_t size) {
  std::vector<uint8_t> file(kSaveFileSize);
  fill(file.data(), file.size(), 0x76656c6du);
  // Different seeds give the two copies different noise.
  std::vector<uint8_t> a = make_save_block(primary, 1);
  std::vector<uint8_t> b = make_save_block(second, 2);
  std::memcpy(file.data(), a.data(), a.size());
  std::memcpy(file.data() + kSaveSecondBlock, b.data(), b.size());
  file.resize(size, 0);
  return file;
}

}  // namespace lngtools
