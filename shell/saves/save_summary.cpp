// The save's layout (all little-endian): two copies of the game's block, at 0
// and at 90080, each 90080 bytes whose 16-bit words sum to 0; in a block the
// town's name at +4, player slot j's name at +8846 + 8844 j (8 codes each),
// and the first player's bells at +6988.
#include "shell/saves/save_summary.h"

#include "platform/platform.h"
#include "shell/app/text_util.h"

#include <algorithm>
#include <chrono>

namespace velm {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlockSize = 90080;
// The second copy starts right where the first ends, so both copies together span 180160 of the
// 262144 bytes.
constexpr size_t kSecondBlock = 90080;
constexpr size_t kTownAt = 4;
constexpr size_t kPlayerAt = 8846;
constexpr size_t kPlayerStride = 8844;
constexpr size_t kBellsAt = 6988;
constexpr size_t kNameCodes = 8;

// Sums the block as little-endian 16-bit words modulo 65536. It also requires a non-zero first
// town code, because an all-zero block sums to 0 too.
bool block_usable(const uint8_t* block) {
  uint16_t sum = 0;
  for (size_t i = 0; i < kBlockSize; i += 2) sum = static_cast<uint16_t>(sum + (block[i] | (block[i + 1] << 8)));
  return sum == 0 && block[kTownAt] != 0;
}

// Little-endian: bytes 01 02 03 04 give 0x04030201.
uint32_t read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// 0x00 ends a name; 0xE0-0xFF have no entry (decode_save_text bounds them).
// Where the game's own glyph has no character in the window's fonts (its
// hooked f, its angle brackets, its dashed bar) the nearest one they have
// stands in: ƒ, ‹, ›, ¦.
const char* const kSaveText[224] = {
    "",  "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "a", "b", "c", "d", "e",
    "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ƒ",
    "ⓢ", "Œ", "Ž", "š", "œ", "ž", "Ÿ", "À", "Á", "Â", "Ã", "Ä", "Å", "Æ", "Ç", "È",
    "É", "Ê", "Ë", "Ì", "Í", "Î", "Ï", "Đ", "Ñ", "Ò", "Ó", "Ô", "Õ", "Ö", "Ø", "Ù",
    "Ú", "Û", "Ü", "Ý", "Þ", "β", "à", "á", "â", "ã", "ä", "å", "æ", "ç", "è", "é",
    "ê", "ë", "ì", "í", "î", "ï", "ð", "ñ", "ò", "ó", "ô", "õ", "ö", "ø", "ù", "ú",
    "û", "ü", "ý", "þ", "ÿ", " ", " ", "!", "\"", "#", "$", "%", "&", "´", "(", ")",
    "*", "+", ",", "-", ".", "/", ":", ";", "<", "=", ">", "?", "@", "[", "\\", "]",
    "^", "_", "´", "{", "|", "}", "~", "€", "‚", "„", "…", "†", "‡", "＾", "‰", "‹",
    "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "›", "\u2001", "¡", "¢", "£", "¤", "¥",
    "¦", "§", "¨", "©", "ª", "«", "¬", "-", "®", "‾", "°", "±", "²", "³", "⁄", "µ",
    "¶", "•", "¸", "¹", "º", "»", "¼", "½", "¾", "¿", "×", "÷", "☔", "★", "❤", "♪",
};

// Only ASCII spaces are trimmed. An entry that renders as blank but is not " " stays in the text.
std::string decode_save_text(const uint8_t* codes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && codes[i] != 0; ++i) {
    text += codes[i] < sizeof kSaveText / sizeof kSaveText[0] ? kSaveText[codes[i]] : "?";
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The first copy is preferred. The second is checked only when the first fails and the input is at
// least 180160 bytes long; a 90080-byte input with a bad first copy gives an invalid summary.
SaveSummary summarize_save(const uint8_t* bytes, size_t size) {
  SaveSummary s;
  if (!bytes || size < kBlockSize) return s;
  const uint8_t* block = nullptr;
  if (block_usable(bytes)) block = bytes;
  else if (size >= kSecondBlock + kBlockSize && block_usable(bytes + kSecondBlock)) block = bytes + kSecondBlock;
  if (!block) return s;
  s.valid = true;
  s.town = decode_save_text(block + kTownAt, kNameCodes);
  // Slot j's name is at 8846 + 8844 j, so slot 3's is at 35378 to 35385, inside the block. Empty
  // slots are not counted, and bells come only from slot 0.
  for (size_t j = 0; j < 4; ++j) {
    std::string name = decode_save_text(block + kPlayerAt + kPlayerStride * j, kNameCodes);
    if (name.empty()) continue;
    ++s.players;
    if (j == 0) {
      s.player = name;
      s.bells = read32(block + kBellsAt);
    }
  }
  return s;
}

SaveSummary summarize_save(const std::vector<uint8_t>& bytes) { return summarize_save(bytes.data(), bytes.size()); }

// The empty result makes summarize_save return an invalid summary, since it is shorter than one
// block.
std::vector<uint8_t> read_save_bytes(const fs::path& path) {
  std::vector<uint8_t> bytes;
  if (!platform_read_file_range(utf8(path), 0, kSaveSize, &bytes).ok() || bytes.size() < kSaveSize) return {};
  return bytes;
}

namespace {

// Save memory that was never written: every byte 0x00, or every byte 0xFF.
bool blank(const std::vector<uint8_t>& bytes) {
  // An empty vector counts as blank, because all_of over no bytes is true.
  const uint8_t first = bytes.empty() ? 0 : bytes[0];
  if (first != 0x00 && first != 0xFF) return false;
  return std::all_of(bytes.begin(), bytes.end(), [first](uint8_t b) { return b == first; });
}

}  // namespace

std::string dangling_link_target(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) return {};
  // Goes on only when following the link fails with no_such_file_or_directory. A permission error
  // or a link loop returns empty, so such a link is not called dangling.
  if (fs::exists(fs::status(path, ec)) || ec != std::errc::no_such_file_or_directory) return {};
  fs::path target = fs::read_symlink(path, ec);
  return ec ? std::string("a missing file") : utf8(target);
}

// Absent gives present false. A read failure gives present with a problem. A short file is
// readable with a problem. A valid save gets its saved time. Blank memory gives readable false
// with no problem. Anything else has a problem.
SaveFile inspect_save_file(const fs::path& path) {
  SaveFile f;
  const PlatformRead read = platform_read_file(utf8(path), kMaxSaveFile, &f.bytes);
  if (read.absent()) return f;
  f.present = true;
  const std::string name = utf8(path.filename());
  if (!read.ok()) {
    const std::string target = dangling_link_target(path);
    f.problem = target.empty() ? "Your save can't be read: " + read.reason + "."
                               : name + " points to " + target + ", which is not there.";
    return f;
  }
  f.readable = true;
  // For example, a 131072-byte file reads "cut short (131,072 bytes of 262,144)".
  if (f.bytes.size() < kSaveSize) {
    f.problem = "Your save can't be read: it is cut short (" + with_commas(f.bytes.size()) + " bytes of " +
                with_commas(kSaveSize) + ").";
    return f;
  }
  f.summary = summarize_save(f.bytes);
  if (f.summary.valid) {
    f.summary.saved = file_saved_time(path);
  } else if (blank(f.bytes)) {
    f.readable = false;  // the game's empty save memory: no save yet, nothing to keep
  } else {
    f.problem = "Your save can't be read: neither copy of the game's data in it is whole.";
  }
  return f;
}

// A read error returns 0, which callers cannot tell apart from a file written at the epoch itself.
int64_t file_saved_time(const fs::path& path) {
  std::error_code ec;
  fs::file_time_type when = fs::last_write_time(path, ec);
  if (ec) return 0;
  // Converts the file clock to the system clock first, so the count is measured from the Unix
  // epoch.
  auto since = std::chrono::file_clock::to_sys(when).time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

// Precision is whole seconds, matching file_saved_time, so a round trip keeps the value.
bool set_file_saved_time(const fs::path& path, int64_t seconds) {
  std::chrono::sys_seconds when{std::chrono::seconds(seconds)};
  std::error_code ec;
  fs::last_write_time(path, std::chrono::file_clock::from_sys(when), ec);
  return !ec;
}

std::string with_commas(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the number of digits from it to the end is a multiple of
    // three. For 1234567 that is i=1 (6 left) and i=4 (3 left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

namespace saves {

// An empty first slot still gives the full pattern, starting " of " with 0 bells.
std::string who(const SaveSummary& s) { return s.player + " of " + s.town + ", " + with_commas(s.bells) + " bells"; }

}  // namespace saves

}  // namespace velm
