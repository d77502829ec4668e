// Writes a DS save file (velm.sav) for tests and the demo installation.
//
// usage: make_test_save OUT [options]
//   --town TEXT            the town's name (default "Pine")
//   --player TEXT          the next player slot's name (up to 4; "" leaves a slot empty);
//                          without any, one player "Ana"
//   --bells N              the first player's bells (default 1234567)
//   --town-codes HEX,...   the town as raw character codes (odd names)
//   --player-codes HEX,... the next player slot as raw codes
//   --second-town TEXT     the second copy's town (default: the same as the first)
//   --second-bells N       the second copy's bells (default: the same)
//   --bad-primary          the first copy's checksum is wrong
//   --bad-second           the second copy's checksum is wrong
//   --size N               cut or pad the file to N bytes (default 262144)
#include "tools/make_test_save/save_maker.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lngtools::SaveBlockSpec;

bool parse_codes(const std::string& text, std::vector<uint8_t>* codes) {
  codes->clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    char* stop = nullptr;
    unsigned long v = std::strtoul(item.c_str(), &stop, 16);
    if (item.empty() || *stop != '\0' || v > 0xFF) return false;
    codes->push_back(static_cast<uint8_t>(v));
    at = end + 1;
  }
  return true;
}

bool parse_number(const char* text, unsigned long long max, unsigned long long* out) {
  char* stop = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &stop, 10);
  if (*text == '\0' || *stop != '\0' || errno != 0 || v > max) return false;
  *out = v;
  return true;
}

bool text_codes(const char* text, std::vector<uint8_t>* codes) {
  char bad = 0;
  if (lngtools::encode_save_text(text, codes, &bad)) return true;
  std::fprintf(stderr, "make_test_save: '%c' has no code; use the -codes form\n", bad);
  return false;
}

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s OUT [--town T] [--player P]... [--bells N] [--town-codes HEX,...]\n"
               "       [--player-codes HEX,...]... [--second-town T] [--second-bells N]\n"
               "       [--bad-primary] [--bad-second] [--size N]\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(argv[0]);
  SaveBlockSpec first;
  lngtools::encode_save_text("Pine", &first.town, nullptr);
  first.bells = 1234567;
  int players = 0;
  bool second_town = false, second_bells = false;
  SaveBlockSpec second_spec;
  unsigned long long size = lngtools::kSaveFileSize;
  bool bad_first = false, bad_second = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    unsigned long long n = 0;
    if (a == "--bad-primary") bad_first = true;
    else if (a == "--bad-second") bad_second = true;
    else if (!has_value) return usage(argv[0]);
    else if (a == "--town") { if (!text_codes(argv[++i], &first.town)) return 2; }
    else if (a == "--town-codes") { if (!parse_codes(argv[++i], &first.town)) return usage(argv[0]); }
    else if (a == "--player" || a == "--player-codes") {
      if (players == 4) return usage(argv[0]);
      std::vector<uint8_t>* slot = &first.players[players++];
      bool ok = a == "--player" ? text_codes(argv[++i], slot) : parse_codes(argv[++i], slot);
      if (!ok) return 2;
    } else if (a == "--bells") {
      if (!parse_number(argv[++i], 0xFFFFFFFFull, &n)) return usage(argv[0]);
      first.bells = static_cast<uint32_t>(n);
    } else if (a == "--second-town") {
      if (!text_codes(argv[++i], &second_spec.town)) return 2;
      second_town = true;
    } else if (a == "--second-bells") {
      if (!parse_number(argv[++i], 0xFFFFFFFFull, &n)) return usage(argv[0]);
      second_spec.bells = static_cast<uint32_t>(n);
      second_bells = true;
    } else if (a == "--size") {
      if (!parse_number(argv[++i], 64ull << 20, &size)) return usage(argv[0]);
    } else {
      return usage(argv[0]);
    }
  }
  if (players == 0) lngtools::encode_save_text("Ana", &first.players[0], nullptr);
  SaveBlockSpec second = first;
  if (second_town) second.town = second_spec.town;
  if (second_bells) second.bells = second_spec.bells;
  first.bad_checksum = bad_first;
  second.bad_checksum = bad_second;
  std::vector<uint8_t> bytes = lngtools::make_save_file(first, second, static_cast<size_t>(size));
  FILE* f = std::fopen(argv[1], "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "make_test_save: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
