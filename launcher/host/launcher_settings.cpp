// config.ini: the table of keys, the reader and the writer of changed keys.
#include "launcher/host/launcher_settings.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/host/launcher_ini_edit.h"
#include "launcher/host/launcher_user_file.h"

namespace {

// How a row's value is read and written: kInt as a decimal number within min..max, kBool as 0, 1,
// true or false, kText as a fixed char field copied whole, and the other three through their word
// tables.
enum class Kind { kInt, kBool, kText, kOutput, kAspect, kVsync };
// Which config flags make a row apply; a row that is not offered is neither applied on load nor
// written on save, as offered() decides.
enum class Offer {
  kAlways, kShader, kAspect, kFrameBlend, kVsync, kRenderer, kMsu1, kRunAhead, kRewind,
  kViewMode, kRenderPipeline, kHdpack, kAudioDevice, kSpuHq
};

// One config.ini key: its section and key names, the byte offset and size of its field inside
// RecompLauncherCSettings, and the accepted range for number kinds (unused for text rows).
struct Row {
  const char* section;
  const char* key;
  size_t offset;
  size_t size;
  Offer offer;
  Kind kind;
  int min, max;
};

// Gives a table row both offset and size from one member name; sizeof does not evaluate its
// operand, so the null pointer is never dereferenced.
#define FIELD(f) offsetof(RecompLauncherCSettings, f), sizeof(((RecompLauncherCSettings*)nullptr)->f)

// Read by both load and save; apply_line takes the first offered row whose section and key match.
// The size from FIELD bounds every text copy, and the Controller and GamepadMap rows address each
// player's element of an array member.
const Row kSettings[] = {
    {"Graphics", "WindowScale", FIELD(window_scale), Offer::kAlways, Kind::kInt, 1, 8},
    {"Graphics", "Fullscreen", FIELD(fullscreen), Offer::kAlways, Kind::kInt, 0, 2},
    {"Graphics", "IgnoreAspectRatio", FIELD(ignore_aspect_ratio), Offer::kAlways, Kind::kBool, 0, 1},
    {"Graphics", "LinearFiltering", FIELD(linear_filtering), Offer::kAlways, Kind::kBool, 0, 1},
    {"Graphics", "OutputMethod", FIELD(output_method), Offer::kAlways, Kind::kOutput, 0, 2},
    {"Graphics", "Shader", FIELD(shader), Offer::kShader, Kind::kText, 0, 0},
    {"Graphics", "DisplayAspect", FIELD(display_aspect), Offer::kAspect, Kind::kAspect, 0, 2},
    {"Graphics", "FrameBlend", FIELD(frame_blend), Offer::kFrameBlend, Kind::kBool, 0, 1},
    {"Graphics", "VSync", FIELD(vsync), Offer::kVsync, Kind::kVsync, 1, 3},
    {"Graphics", "Renderer", FIELD(renderer), Offer::kRenderer, Kind::kText, 0, 0},
    {"Graphics", "ViewMode", FIELD(view_mode), Offer::kViewMode, Kind::kInt, 0, 2},
    {"Graphics", "DynamicResolution", FIELD(dynamic_resolution), Offer::kRenderPipeline, Kind::kBool, 0, 1},
    {"Graphics", "DynamicResolutionFloor", FIELD(dynamic_resolution_floor), Offer::kRenderPipeline, Kind::kInt, 1,
     1440},
    {"Graphics", "HdPack", FIELD(hdpack_enabled), Offer::kHdpack, Kind::kBool, 0, 1},
    {"Graphics", "HdPackDir", FIELD(hdpack_dir), Offer::kHdpack, Kind::kText, 0, 0},
    {"Sound", "EnableAudio", FIELD(enable_audio), Offer::kAlways, Kind::kBool, 0, 1},
    {"Sound", "AudioFreq", FIELD(audio_freq), Offer::kAlways, Kind::kInt, 8000, 96000},
    {"Sound", "Volume", FIELD(volume), Offer::kAlways, Kind::kInt, 0, 100},
    {"Sound", "Msu1Enabled", FIELD(msu1_enabled), Offer::kMsu1, Kind::kBool, 0, 1},
    {"Sound", "Msu1Dir", FIELD(msu1_dir), Offer::kMsu1, Kind::kText, 0, 0},
    {"Sound", "Msu1Patch", FIELD(msu1_patch_choice), Offer::kMsu1, Kind::kInt, 0, 2},
    {"Sound", "AudioDevice", FIELD(audio_device), Offer::kAudioDevice, Kind::kText, 0, 0},
    {"Sound", "SpuHq", FIELD(spu_hq), Offer::kSpuHq, Kind::kBool, 0, 1},
    {"General", "SkipLauncher", FIELD(skip_launcher), Offer::kAlways, Kind::kBool, 0, 1},
    {"General", "RunAhead", FIELD(run_ahead), Offer::kRunAhead, Kind::kInt, 0, 4},
    {"Rewind", "Enabled", FIELD(rewind_enabled), Offer::kRewind, Kind::kBool, 0, 1},
    {"Rewind", "Depth", FIELD(rewind_depth), Offer::kRewind, Kind::kInt, 1, 600},
    {"Rewind", "Interval", FIELD(rewind_interval), Offer::kRewind, Kind::kInt, 1, 60},
    {"Controller", "SourceP1", FIELD(source[0]), Offer::kAlways, Kind::kInt, 0, 2},
    {"Controller", "SourceP2", FIELD(source[1]), Offer::kAlways, Kind::kInt, 0, 2},
    {"GamepadMap", "Deadzone", FIELD(deadzone[0]), Offer::kAlways, Kind::kInt, 0, 100},
    {"GamepadMap", "DeadzoneP2", FIELD(deadzone[1]), Offer::kAlways, Kind::kInt, 0, 100},
    {"Controller", "GuidP1", FIELD(guid[0]), Offer::kAlways, Kind::kText, 0, 0},
    {"Controller", "GuidP2", FIELD(guid[1]), Offer::kAlways, Kind::kText, 0, 0},
};

#undef FIELD

// Words of the word kinds: the first spelling of each value is the one written.
struct Word {
  const char* text;
  int value;
};
// Three values stored in output_method; the range 0..2 on the row matches the table.
const Word kOutputWords[] = {{"SDL", 0}, {"SDL-Software", 1}, {"OpenGL", 2}};
// Several spellings share a value, and word_text returns the first match, so 0, 1 and 2 are
// written as "4:3", "8:7" and "1:1"; "CRT", "SquarePixels", "SquareFrame" and the digits are only
// read.
const Word kAspectWords[] = {{"4:3", 0}, {"8:7", 1}, {"1:1", 2}, {"CRT", 0}, {"0", 0}, {"SquarePixels", 1},
                             {"1", 1},   {"SquareFrame", 2}, {"2", 2}};
// "0" and "false" both read as 2, and word_text writes 2 back as "0"; 1 is written "1" and 3
// "adaptive", all inside the row's range 1..3.
const Word kVsyncWords[] = {{"1", 1}, {"0", 2}, {"adaptive", 3}, {"true", 1}, {"false", 2}};
// convert only sends "true" and "false" here; the digits go through parse_int instead.
const Word kBoolWords[] = {{"0", 0}, {"1", 1}, {"false", 0}, {"true", 1}};

// Linear search with launcher_ini_equal; the first matching word wins, and `out` is untouched when
// none matches.
template <size_t N>
bool word_value(const Word (&words)[N], const std::string& text, int* out) {
  for (const Word& w : words) {
    if (launcher_ini_equal(text, w.text)) {
      *out = w.value;
      return true;
    }
  }
  return false;
}

// Reverse lookup; nullptr when no word has the value, and changed_value then writes the number.
template <size_t N>
const char* word_text(const Word (&words)[N], int value) {
  for (const Word& w : words) {
    if (w.value == value) return w.text;
  }
  return nullptr;
}

// Maps each Offer to the config fields that enable it; an aspect row needs a count or a mask, and
// the audio device row a non-null list with at least one entry.
bool offered(const RecompLauncherCConfig* c, Offer o) {
  switch (o) {
    case Offer::kAlways: return true;
    case Offer::kShader: return c->offer_shader != 0;
    case Offer::kAspect: return c->aspect_count > 0 || c->aspect_mask != 0;
    case Offer::kFrameBlend: return c->offer_frame_blend != 0;
    case Offer::kVsync: return c->offer_vsync_modes != 0;
    case Offer::kRenderer: return c->offer_renderer != 0;
    case Offer::kMsu1: return c->offer_msu1 != 0;
    case Offer::kRunAhead: return c->offer_run_ahead != 0;
    case Offer::kRewind: return c->offer_rewind != 0;
    case Offer::kViewMode: return c->offer_widescreen != 0 || c->offer_adaptive_view != 0;
    case Offer::kRenderPipeline: return c->offer_render_pipeline != 0;
    case Offer::kHdpack: return c->offer_hdpack != 0;
    case Offer::kAudioDevice: return c->audio_devices != nullptr && c->audio_device_count > 0;
    case Offer::kSpuHq: return c->offer_spu_hq != 0;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// The configured settings path when it is set and non-empty, else the bare name "config.ini".
const char* file_path(const RecompLauncherCConfig* c) {
  return c->settings_path && *c->settings_path ? c->settings_path : "config.ini";
}

// Reads the bytes at the row's offset as an int32_t, so every non-text row must point at an
// int32_t member.
int32_t* int_field(RecompLauncherCSettings* s, const Row& r) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(s) + r.offset);
}
const int32_t* int_field(const RecompLauncherCSettings* s, const Row& r) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(s) + r.offset);
}
// The start of a text row's buffer, which is r.size bytes long.
char* text_field(RecompLauncherCSettings* s, const Row& r) { return reinterpret_cast<char*>(s) + r.offset; }
const char* text_field(const RecompLauncherCSettings* s, const Row& r) {
  return reinterpret_cast<const char*>(s) + r.offset;
}

// Takes the whole string in base 10: empty text, trailing characters, overflow of long, or a value
// outside min..max all fail. With AudioFreq's 8000..96000, "44100" gives 44100, while "100000" and
// "441x" fail and leave the field as it was.
bool parse_int(const std::string& text, int min, int max, int* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || v < min || v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

// The value of a non-text row: cut at a comment, trimmed, converted by kind.
bool convert(const Row& r, std::string value, int* out) {
  // Only number and word rows are cut at '#' or ';', so a text value such as a path may contain
  // them; "1 ; on" becomes "1" after the trim.
  size_t cut = value.find_first_of("#;");
  if (cut != std::string::npos) value = launcher_ini_trim(value.substr(0, cut));
  switch (r.kind) {
    case Kind::kInt: return parse_int(value, r.min, r.max, out);
    // "true" and "false" go through the word table; anything else must read as the number 0 or 1,
    // so "01" gives 1 and "yes" fails.
    case Kind::kBool:
      return (launcher_ini_equal(value, "true") || launcher_ini_equal(value, "false"))
                 ? word_value(kBoolWords, value, out)
                 : parse_int(value, 0, 1, out);
    case Kind::kOutput: return word_value(kOutputWords, value, out);
    case Kind::kAspect: return word_value(kAspectWords, value, out);
    case Kind::kVsync: return word_value(kVsyncWords, value, out);
    // apply_line copies text rows itself, so they never get here.
    case Kind::kText: return false;
  }
  return false;
}

// A key that is unknown, not offered, or whose value fails to convert leaves the record as it was,
// so those fields keep the values they held before the load.
void apply_line(RecompLauncherCSettings* s, const RecompLauncherCConfig* c, const std::string& section,
                const std::string& key, const std::string& value) {
  for (const Row& r : kSettings) {
    if (!launcher_ini_equal(section, r.section) || !launcher_ini_equal(key, r.key) || !offered(c, r.offer)) continue;
    if (r.kind == Kind::kText) {
      // The value is copied with its terminator only when it fits: with a 260-byte field a
      // 259-byte value is copied, while a 260-byte one is dropped whole rather than cut.
      if (value.size() < r.size) std::memcpy(text_field(s, r), value.c_str(), value.size() + 1);
    } else {
      int v;
      if (convert(r, value, &v)) *int_field(s, r) = v;
    }
    return;
  }
}

// Lines this long or longer are skipped whole.
constexpr size_t kMaxLine = 2047;

// Walks the lines while tracking the current section; when a key appears twice, the later line
// overwrites the earlier one.
void load_text(RecompLauncherCSettings* s, const RecompLauncherCConfig* c, const std::string& text) {
  std::string section;
  for (const std::string& raw : launcher_split_lines(text)) {
    if (raw.size() >= kMaxLine) continue;  // too long for a setting: ignored whole
    std::string line = launcher_ini_trim(raw);
    // Only whole-line comments are skipped here; convert handles trailing comments on number
    // values.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // The name between '[' and the first ']', trimmed and cut to 63 bytes, so "[ Sound ]" gives
      // "Sound". A '[' with no ']', or "[]", leaves the section empty, and keys are ignored until
      // the next valid header.
      section = close == std::string::npos ? std::string() : launcher_ini_trim(line.substr(1, close - 1)).substr(0, 63);
      continue;
    }
    // Split at the first '=', so a value may itself contain '='.
    size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) continue;
    apply_line(s, c, section, launcher_ini_trim(line.substr(0, eq)), launcher_ini_trim(line.substr(eq + 1)));
  }
}

// True when a terminator lies inside the field, which keeps strcmp from running past an
// unterminated buffer.
bool text_ends_within(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

// The value to write for a changed row; false when the row is not written.
bool changed_value(const Row& r, const RecompLauncherCSettings* cur, const RecompLauncherCSettings* snap,
                   std::string* out) {
  // A text row is written only when both buffers are terminated inside the field, they differ, and
  // the current one has no CR or LF, which would split it across lines of the file.
  if (r.kind == Kind::kText) {
    const char* a = text_field(cur, r);
    const char* b = text_field(snap, r);
    if (!text_ends_within(a, r.size) || !text_ends_within(b, r.size) || std::strcmp(a, b) == 0) return false;
    if (std::strpbrk(a, "\r\n")) return false;
    *out = a;
    return true;
  }
  int v = *int_field(cur, r);
  // A number row is written only when it changed and is within min..max. Word kinds write their
  // first spelling and the rest write decimal text: VSync 3 becomes "adaptive", Volume 75 becomes
  // "75", and a bool becomes "0" or "1".
  if (v == *int_field(snap, r) || v < r.min || v > r.max) return false;
  const char* word = r.kind == Kind::kOutput   ? word_text(kOutputWords, v)
                     : r.kind == Kind::kAspect ? word_text(kAspectWords, v)
                     : r.kind == Kind::kVsync  ? word_text(kVsyncWords, v)
                                               : nullptr;
  *out = word ? word : std::to_string(v);
  return true;
}

}  // namespace

// The conditional covers the whole && chain, so a null config or a null system name gives 0.
extern "C" int launcher_settings_supported(const RecompLauncherCConfig* config) {
  return config && config->system_name && launcher_ini_equal(config->system_name, "SUPER NINTENDO") ? 1 : 0;
}

// Does nothing for null settings or another system; text is applied only when the read succeeds.
// The catch keeps exceptions from crossing the C boundary.
extern "C" void launcher_settings_load(RecompLauncherCSettings* settings, const RecompLauncherCConfig* config) {
  if (!settings || !launcher_settings_supported(config)) return;
  try {
    // An unreadable file is reported there and changes nothing; the save refuses it.
    std::string text;
    if (launcher_read_user_file(file_path(config), kLauncherSettingsFileCap, &text).ok()) {
      load_text(settings, config, text);
    }
  } catch (...) {
    std::fprintf(stderr, "[launcher] cannot read %s: out of memory\n", file_path(config));
  }
}

// Sets only offered rows that changed since the snapshot, so keys the launcher did not change keep
// their lines.
extern "C" void launcher_settings_save(const RecompLauncherCSettings* current, const RecompLauncherCSettings* snapshot,
                                       const RecompLauncherCConfig* config) {
  if (!current || !snapshot || !launcher_settings_supported(config)) return;
  try {
    LauncherIniEdit edit;
    std::string error;
    // When the file cannot be loaded, nothing is set or saved.
    if (!edit.load(file_path(config), &error)) return;  // reported by the load; the file stays as it is
    for (const Row& r : kSettings) {
      std::string value;
      if (offered(config, r.offer) && changed_value(r, current, snapshot, &value)) edit.set(r.section, r.key, value);
    }
    // A changed controller source also sets EnableGamepad1 or EnableGamepad2 in GamepadMap: "true"
    // only when the new source is 2.
    for (int p = 0; p < 2; ++p) {
      if (current->source[p] == snapshot->source[p]) continue;
      edit.set("GamepadMap", p == 0 ? "EnableGamepad1" : "EnableGamepad2", current->source[p] == 2 ? "true" : "false");
    }
    // Every set above reaches the file together in this one save; a failure goes to standard error
    // only.
    if (!edit.save(&error)) std::fprintf(stderr, "[launcher] cannot write %s: %s\n", file_path(config), error.c_str());
  } catch (...) {
    std::fprintf(stderr, "[launcher] cannot write %s: out of memory\n", file_path(config));
  }
}
