// settings.toml: any bytes load; setting one key changes only that key's line
// (or adds the key's lines), every other line stays byte for byte, and the
// value reads back as it was set.
#include "shell/app/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kSections[] = {"launcher", "display", "graphics", "mods", "", "saves"};
const char* const kKeys[] = {"skip", "rom", "fullscreen", "resolution", "a", "keep_backups"};

void check(bool ok) {
  if (!ok) std::abort();
}

// `after` is `before` with `added` lines put in at one place.
bool inserted(const std::vector<std::string>& before, const std::vector<std::string>& after, size_t added) {
  if (after.size() != before.size() + added) return false;
  size_t i = 0;
  while (i < before.size() && before[i] == after[i]) ++i;
  for (size_t j = i; j < before.size(); ++j) {
    if (before[j] != after[j + added]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* section = kSections[data[0] % 6];
  const char* key = kKeys[data[1] % 6];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  // The value is the input's last line, so it may hold anything but a line end.
  const size_t cut = bytes.rfind('\n');
  const std::string value = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);

  velm::SettingsFile file;
  file.load_text(bytes);
  const std::vector<std::string> before = file.lines();
  (void)file.get_int(section, key, 0);
  (void)file.get_bool(section, key, false);
  size_t index = 0;
  const bool existed = file.find(section, key, &index);

  file.set(section, key, velm::SettingsFile::text(value));
  const std::vector<std::string>& after = file.lines();
  if (existed) {
    check(after.size() == before.size());
    for (size_t i = 0; i < before.size(); ++i) check(i == index || after[i] == before[i]);
  } else {
    check(inserted(before, after, 1) || inserted(before, after, 2) || inserted(before, after, 3));
  }
  check(file.get(section, key, "\x01missing") == value);
  return 0;
}
