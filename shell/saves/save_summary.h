// What the game's save file (velm.sav) says: whose save it is, the town, the
// bells and the residents. Reading only: the launcher never changes a save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velm {

struct SaveSummary {
  bool valid = false;   // a save the game can load
  std::string town;     // UTF-8
  std::string player;   // the first player slot's name; empty when that slot is empty
  int players = 0;      // player slots with a name
  uint32_t bells = 0;   // the first player's bells; 0 when that slot is empty
  int64_t saved = 0;    // file's last-write time in Unix seconds; 0 when unknown (callers fill it)
};

// How much of a save file the game uses and the launcher reads.
constexpr size_t kSaveSize = 262144;
// The largest file taken as a whole save (backups, exports, restores).
constexpr size_t kMaxSaveFile = 16u << 20;

// What is at a save's path, as the save card and the dashboard show it.
struct SaveFile {
  SaveSummary summary;         // `saved` filled when valid
  bool present = false;        // something is there, a dangling link too
  bool readable = false;       // its bytes were read, whether the game can load them or not
  std::string problem;         // why it is not a save: empty when valid or when nothing is there
  std::vector<uint8_t> bytes;  // the whole file when readable
};

// Reads the file at `path` whole (at most kMaxSaveFile bytes) and says what
// it is. A dangling link is named with its target; any other failure gives
// the system's reason. Never counts "cannot read" as "no save".
SaveFile inspect_save_file(const std::filesystem::path& path);

// Where the link at `path` points when it is a link to nothing ("a missing
// file" when it cannot be read); empty for anything else.
std::string dangling_link_target(const std::filesystem::path& path);

// The text of each character code 0x00-0xDF; 0x00 ends a name.
extern const char* const kSaveText[224];

// The first 262144 bytes of the regular file at `path`; empty when it cannot
// be read or is shorter.
std::vector<uint8_t> read_save_bytes(const std::filesystem::path& path);

// The summary of save bytes of any length (a pure function, `saved` = 0).
SaveSummary summarize_save(const std::vector<uint8_t>& bytes);
SaveSummary summarize_save(const uint8_t* bytes, size_t size);

// Up to `count` codes decoded to UTF-8, stopping at the first 0, with
// trailing spaces removed. Codes without an entry (0xE0-0xFF) read as "?".
std::string decode_save_text(const uint8_t* codes, size_t count);

// The file's last-write time as Unix seconds (rounded toward zero); 0 on any error.
int64_t file_saved_time(const std::filesystem::path& path);
// Sets the file's last-write time from Unix seconds; false on error.
bool set_file_saved_time(const std::filesystem::path& path, int64_t seconds);

// A non-negative count with a comma between groups of three digits.
std::string with_commas(uint64_t n);

namespace saves {
// "Ana of Pine, 1,234,567 bells": the one line used in confirmation questions.
std::string who(const SaveSummary& summary);
}  // namespace saves

}  // namespace velm
