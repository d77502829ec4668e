// Makes a synthetic Nintendo DS ROM for tests and the demo installation: a
// valid header (with its CRC-16), a banner with a 32x32 icon and a
// three-line English title, and deterministic filler, so its digest never
// changes. Nothing of any real game is in it.
//
// usage: make_test_rom OUT.nds [SHA1_HEADER.h]
//   With a second argument, also writes a header defining LNG_ROM_SHA1 as the
//   file's SHA-1, for the build to accept exactly this ROM.
#include "util/sha1.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kRomSize = 8u << 20;     // 8 MiB, a power of two like real cartridges
constexpr size_t kBannerOffset = 0x8000;  // where the header points at the banner
constexpr size_t kBannerSize = 0x840;

uint16_t crc16(const uint8_t* data, size_t size) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

void put16(std::vector<uint8_t>& rom, size_t at, uint16_t v) {
  rom[at] = static_cast<uint8_t>(v);
  rom[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& rom, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) rom[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A little lark on a branch, one palette index per character.
const char* const kIcon[32] = {
    "................................", "................................",
    "................................", "..............33................",
    ".............3333...............", "............333333..............",
    "...........33333344.............", "..........3333333344............",
    ".........333335533...4..........", ".........333355533...............",
    "........3333333333..............", "........33333333333.............",
    ".......333322223333.............", ".......3332222222333............",
    "......33322222222333............", "......332222222222333...........",
    "......3322222222222333..........", "......33222222222222333.........",
    ".......3322222222222233333......", "........33222222222223333333....",
    ".........333222222233..33333....", "...........33333333......333....",
    ".............6..6...............", ".............6..6...............",
    "....777777777777777777777777....", "...77777777777777777777777777...",
    "......7..........7........7.....", "................................",
    "................................", "................................",
    "................................", "................................",
};

// Palette entries as 15-bit colours (red bits 0-4, green 5-9, blue 10-14).
uint16_t rgb15(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)); }

void write_banner(std::vector<uint8_t>& rom) {
  uint8_t* banner = &rom[kBannerOffset];
  std::memset(banner, 0, kBannerSize);
  put16(rom, kBannerOffset, 1);  // version 1: six title slots
  // Icon: 4 x 4 tiles of 8 x 8 pixels, 4 bits each, low nibble = left pixel.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; x += 2) {
      auto index = [&](int px) { char c = kIcon[y][px]; return c == '.' ? 0 : c - '0'; };
      size_t tile = static_cast<size_t>((y / 8) * 4 + x / 8);
      size_t at = 0x20 + tile * 32 + static_cast<size_t>(y % 8) * 4 + static_cast<size_t>(x % 8) / 2;
      banner[at] = static_cast<uint8_t>(index(x) | (index(x + 1) << 4));
    }
  }
  const uint16_t palette[16] = {0,
                                rgb15(255, 255, 255),
                                rgb15(226, 185, 90),   // wing
                                rgb15(240, 236, 226),  // body
                                rgb15(226, 185, 90),   // beak
                                rgb15(20, 24, 18),     // eye
                                rgb15(120, 80, 40),    // legs
                                rgb15(92, 198, 75)};   // branch
  for (int i = 0; i < 16; ++i) put16(rom, kBannerOffset + 0x220 + 2 * static_cast<size_t>(i), palette[i]);
  // Every language slot gets the same three-line title.
  const char* title = "Thimblewood\nLarkmoor\nLarkmoor Native test cartridge";
  for (int slot = 0; slot < 6; ++slot) {
    size_t at = kBannerOffset + 0x240 + static_cast<size_t>(slot) * 0x100;
    for (size_t i = 0; title[i]; ++i) put16(rom, at + 2 * i, static_cast<uint16_t>(title[i]));
  }
  put16(rom, kBannerOffset + 2, crc16(banner + 0x20, 0x840 - 0x20));
}

void write_header(std::vector<uint8_t>& rom) {
  std::memcpy(&rom[0], "LARKMOORTEST", 12);  // game title
  std::memcpy(&rom[0x0C], "ALKE", 4);         // game code
  std::memcpy(&rom[0x10], "01", 2);           // maker code
  rom[0x14] = 6;                              // capacity: 128 KiB << 6 = 8 MiB
  put32(rom, 0x20, 0x4000);                   // ARM9 code offset
  put32(rom, 0x24, 0x02000000);               // ARM9 entry
  put32(rom, 0x28, 0x02000000);               // ARM9 load address
  put32(rom, 0x2C, 0x1000);                   // ARM9 size
  put32(rom, 0x30, 0x6000);                   // ARM7 code offset
  put32(rom, 0x34, 0x02380000);
  put32(rom, 0x38, 0x02380000);
  put32(rom, 0x3C, 0x1000);
  put32(rom, 0x68, static_cast<uint32_t>(kBannerOffset));
  put32(rom, 0x80, static_cast<uint32_t>(kRomSize));  // used ROM size
  put32(rom, 0x84, 0x4000);                           // header size
  put16(rom, 0x15E, crc16(rom.data(), 0x15E));
}

void fill(std::vector<uint8_t>& rom) {
  uint32_t state = 0x4c41524b;  // xorshift: the same bytes every time
  for (size_t i = 0x200; i < rom.size(); ++i) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    rom[i] = static_cast<uint8_t>(state);
  }
}

bool write_file(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT.nds [SHA1_HEADER.h]\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> rom(kRomSize, 0);
  fill(rom);
  std::memset(rom.data(), 0, 0x200);
  write_header(rom);
  write_banner(rom);
  if (!write_file(argv[1], rom.data(), rom.size())) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  uint8_t digest[20];
  char hex[41];
  vesperkit_sha1_compute(rom.data(), rom.size(), digest);
  vesperkit_sha1_hex(digest, hex);
  std::printf("%s  %s\n", hex, argv[1]);
  if (argc == 3) {
    std::string text = "// Made by make_test_rom: the SHA-1 of the synthetic test ROM.\n#define LNG_ROM_SHA1 \"" +
                       std::string(hex) + "\"\n";
    if (!write_file(argv[2], text.data(), text.size())) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
