// config.ini and the shared INI key writer. The input's first line names a
// section, a key and a value (tab-separated); the rest is the file.
//
// The settings reader keeps each setting within its range and touches no
// other field; settings saved back read as saved, and those left alone read
// as before. The key writer, putting the key into the file, makes it read
// (by the readers' rule: a key's last line wins) as the value written, with
// every other key as it was; writing it again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "launcher/host/launcher_ini_edit.h"
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_settings.h"
#include "launcher/input/consoles/console_binds_file.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

namespace {

using Settings = RecompLauncherCSettings;

struct IntRow {
  size_t at;
  int min, max;
};
struct TextRow {
  size_t at, size;
};

#define INT_ROW(f, lo, hi) {offsetof(Settings, f), lo, hi}
const IntRow kInts[] = {
    INT_ROW(window_scale, 1, 8),     INT_ROW(fullscreen, 0, 2),       INT_ROW(ignore_aspect_ratio, 0, 1),
    INT_ROW(linear_filtering, 0, 1), INT_ROW(output_method, 0, 2),    INT_ROW(display_aspect, 0, 2),
    INT_ROW(frame_blend, 0, 1),      INT_ROW(vsync, 1, 3),            INT_ROW(enable_audio, 0, 1),
    INT_ROW(audio_freq, 8000, 96000), INT_ROW(volume, 0, 100),        INT_ROW(msu1_enabled, 0, 1),
    INT_ROW(skip_launcher, 0, 1),    INT_ROW(run_ahead, 0, 4),        INT_ROW(rewind_enabled, 0, 1),
    INT_ROW(rewind_depth, 1, 600),   INT_ROW(rewind_interval, 1, 60), INT_ROW(source[0], 0, 2),
    INT_ROW(source[1], 0, 2),        INT_ROW(deadzone[0], 0, 100),    INT_ROW(deadzone[1], 0, 100),
};
#undef INT_ROW
#define TEXT_ROW(f) {offsetof(Settings, f), sizeof(Settings::f)}
const TextRow kTexts[] = {TEXT_ROW(shader), TEXT_ROW(renderer), TEXT_ROW(msu1_dir), {offsetof(Settings, guid[0]), 40},
                          {offsetof(Settings, guid[1]), 40}};
#undef TEXT_ROW

int32_t& int_at(Settings& s, size_t at) { return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&s) + at); }
char* text_at(Settings& s, size_t at) { return reinterpret_cast<char*>(&s) + at; }

// A text setting as a user might set it: no line break, no blank at either end.
std::string some_text(std::mt19937& rng, size_t field) {
  static const char kChars[] = "abcXYZ019/._-#;= ";
  std::string t(1 + rng() % std::min<size_t>(field - 1, 24), 'x');
  for (char& c : t) c = kChars[rng() % (sizeof kChars - 1)];
  t.front() = 'p';
  t.back() = 'q';
  return t;
}

void check_settings(const std::string& file) {
  static const std::string path = fuzz_scratch::path("config.ini");
  fuzz_scratch::write(path, file);
  RecompLauncherCConfig config{};
  config.system_name = "Super Nintendo";
  config.settings_path = path.c_str();
  config.offer_shader = config.offer_frame_blend = config.offer_vsync_modes = config.offer_renderer = 1;
  config.offer_msu1 = config.offer_run_ahead = config.offer_rewind = 1;
  config.aspect_count = 3;

  static const Settings base{};
  Settings got = base;
  launcher_settings_load(&got, &config);
  // Only the table's fields change, each to a value within its range.
  bool owned[sizeof(Settings)] = {};
  for (const IntRow& r : kInts) {
    const int v = int_at(got, r.at);
    FUZZ_CHECK(v == 0 || (v >= r.min && v <= r.max));
    std::fill(owned + r.at, owned + r.at + sizeof(int32_t), true);
  }
  for (const TextRow& r : kTexts) {
    const char* t = text_at(got, r.at);
    FUZZ_CHECK(std::memchr(t, '\0', r.size) != nullptr && std::strchr(t, '\n') == nullptr);
    std::fill(owned + r.at, owned + r.at + r.size, true);
  }
  const auto* a = reinterpret_cast<const unsigned char*>(&got);
  const auto* b = reinterpret_cast<const unsigned char*>(&base);
  for (size_t i = 0; i < sizeof(Settings); ++i) FUZZ_CHECK(owned[i] || a[i] == b[i]);

  // Some settings changed and saved, the file read again from the start.
  // This reader skips a line of 2047 bytes or more whole (the game's reader
  // does), a header too, which no other reader and not the key writer does:
  // a file with such a line is left out.
  for (const std::string& line : launcher_split_lines(file)) {
    if (line.size() >= 2047) return;
  }
  std::mt19937 rng(uint32_t(std::hash<std::string>()(file)));
  Settings want = got;
  for (const IntRow& r : kInts) {
    if (rng() % 2) int_at(want, r.at) = r.min + int(rng() % uint32_t(r.max - r.min + 1));
  }
  for (const TextRow& r : kTexts) {
    if (rng() % 3 == 0) {
      const std::string t = some_text(rng, r.size);
      std::memcpy(text_at(want, r.at), t.c_str(), t.size() + 1);
    }
  }
  launcher_settings_save(&want, &got, &config);
  Settings again = base;
  launcher_settings_load(&again, &config);
  for (const IntRow& r : kInts) FUZZ_CHECK(int_at(again, r.at) == int_at(want, r.at));
  for (const TextRow& r : kTexts) FUZZ_CHECK(std::strcmp(text_at(again, r.at), text_at(want, r.at)) == 0);
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every key of the file as the bind files' reader takes it: the last line wins.
Values read_keys(const std::string& path) {
  Values values;
  console_binds::State state;
  console_binds::read(state, path, [&](const std::string& section, const std::string& key, const std::string& value) {
    values[{console_binds::lower(section), console_binds::lower(key)}] = value;
  });
  return values;
}

// A name as callers pass them: clean, without "]" in a section, without "="
// in a key, and no key that reads as a comment or a section header.
std::string section_name(const std::string& raw) {
  std::string s = launcher_ini_clean(raw);
  std::erase(s, ']');
  return console_binds::trim(s);
}

std::string key_name(const std::string& raw) {
  std::string k = launcher_ini_clean(raw);
  std::erase(k, '=');
  k = console_binds::trim(k);
  if (!k.empty() && (k[0] == '#' || k[0] == ';' || k[0] == '[')) k = "k" + k;
  return k;
}

void check_key_writer(const std::string& names, const std::string& file) {
  static const std::string path = fuzz_scratch::path("keys.ini");
  const std::string line = names.substr(0, names.find('\0'));  // the writer takes C strings
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
  const std::string section = section_name(line.substr(0, tab1));
  const std::string key = key_name(tab1 == std::string::npos ? "key" : line.substr(tab1 + 1, tab2 - tab1 - 1));
  const std::string value = tab2 == std::string::npos ? "value" : line.substr(tab2 + 1);

  fuzz_scratch::write(path, file);
  Values before = read_keys(path);
  FUZZ_CHECK(launcher_ini_write_key(path.c_str(), section.c_str(), key.c_str(), value.c_str()));
  Values after = read_keys(path);
  const std::pair<std::string, std::string> at{console_binds::lower(section), console_binds::lower(key)};
  FUZZ_CHECK(after.count(at) == 1 && after[at] == console_binds::trim(launcher_ini_clean(value)));
  before.erase(at);
  after.erase(at);
  FUZZ_CHECK(before == after);

  const std::string written = fuzz_scratch::read(path);
  FUZZ_CHECK(launcher_ini_write_key(path.c_str(), section.c_str(), key.c_str(), value.c_str()));
  FUZZ_CHECK(fuzz_scratch::read(path) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string line = input.substr(0, lf);
  const std::string file = lf == std::string::npos ? std::string() : input.substr(lf + 1);
  check_settings(file);
  check_key_writer(line, file);
  return 0;
}
