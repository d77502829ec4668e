// The file side shared by the per-console bind modules (internal): reading a
// controls file line by line, and rewriting every binding while keeping the
// lines the module does not own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds.h"

namespace console_binds {

struct Line {
  std::string section;  // empty: before any section (flat files)
  std::string key;
  std::string value;
};

// The keyboard slots and pad inputs of up to 8 players, with the table and
// the file they came from.
struct State {
  const VkBindTable* table = nullptr;
  std::string path;
  bool readable = true;  // false: the file exists but could not be read; never rewritten
  int32_t keys[VK_BIND_MAX_PLAYERS][VK_BIND_MAX_INPUTS][2] = {};
  VkPadInput pads[VK_BIND_MAX_PLAYERS][VK_BIND_MAX_INPUTS] = {};

  int inputs() const;
  int players() const;
  int input_index(const std::string& name) const;  // -1 when unknown (names ignore case)
  const char* input_name(int input) const;
  bool valid(int player, int input) const;  // player 0-based
  void reset_keys(int player);
  void reset_all();
};

using Visit = std::function<void(const std::string& section, const std::string& key, const std::string& value)>;

// Reads `path` (comments "#" and ";" and blank lines skipped; "key=value"
// lines with their section). Marks the state unreadable and reports when the
// file exists but cannot be read; a missing file visits nothing. True when
// the file was read.
bool read(State& state, const std::string& path, const Visit& visit);

// Writes every line into the file in one atomic replace; a new file starts
// with the table's header. Refused for an unreadable file.
void write(State& state, const std::vector<Line>& lines, const char* separator);

// SDL's scancode for a key name, with the runtimes' short aliases; 0 for
// "None", an empty or an unknown name.
int32_t key_code(const std::string& name);
// SDL's name for a scancode; "None" for 0 or a code without a name.
std::string key_name(int32_t code);

std::string lower(std::string s);
std::string trim(const std::string& s);

}  // namespace console_binds
