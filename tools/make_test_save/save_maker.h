// Builds DS save files (velm.sav) for tests and the demo: two block copies,
// each with its checksum, the town, four player slots and the first
// player's bells. Names are given as character codes of the save's own
// table so tests can make any name, odd ones included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lngtools {

constexpr size_t kSaveFileSize = 262144;  // what the game writes
constexpr size_t kSaveBlockSize = 90080;  // one copy of the game's data
constexpr size_t kSaveSecondBlock = 90080;
constexpr size_t kSaveTownAt = 4;
constexpr size_t kSavePlayerAt = 8846;
constexpr size_t kSavePlayerStride = 8844;
constexpr size_t kSaveBellsAt = 6988;
// Where the maker stores the word that makes a block's 16-bit sum zero: the
// game's format only says the sum of all words is zero; the last word is ours.
constexpr size_t kSaveChecksumAt = kSaveBlockSize - 2;

struct SaveBlockSpec {
  std::vector<uint8_t> town;        // up to 8 codes; fewer end with a 0 code
  std::vector<uint8_t> players[4];  // the same for each slot; empty = empty slot
  uint32_t bells = 0;               // the first player's wallet
  bool bad_checksum = false;        // the block's sum is off by one
};

// Codes of the save's table for plain text: A-Z, a-z, 0-9, space and the
// ASCII punctuation the table has. False (with `bad` set to the character)
// for anything else; use raw codes for other letters.
bool encode_save_text(const std::string& text, std::vector<uint8_t>* codes, char* bad);

// One 90080-byte block copy with its checksum.
std::vector<uint8_t> make_save_block(const SaveBlockSpec& spec, uint32_t seed);

// A whole velm.sav: `primary` at 0 and `second` at 90080, the rest filler,
// cut (or zero-padded) to `size` bytes.
std::vector<uint8_t> make_save_file(const SaveBlockSpec& primary, const SaveBlockSpec& second,
                                    size_t size = kSaveFileSize);

// The 16-bit wrap-around sum of a block's little-endian words.
uint16_t save_block_sum(const uint8_t* block);

}  // namespace lngtools
