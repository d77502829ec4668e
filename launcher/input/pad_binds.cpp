// Gamepad profile stores: reading, repairing and rewriting the profile file.
//
// The store owns the "[mapping]" and "[gamepads]" sections and every
// "[mapping.<guid>]" section; it rewrites them whole on each change and keeps
// every other line of the file in order ahead of them.
#include "launcher/input/pad_binds.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/host/launcher_ini_edit.h"
#include "launcher/host/launcher_text.h"
#include "launcher/host/launcher_user_file.h"
#include "platform/platform.h"

namespace {

using Tokens = std::vector<std::string>;

struct KnownPad {
  std::string guid, name;
  bool custom = false;
  int deadzone = 0;
  Tokens tokens;
};

struct Store {
  const VkPadSpec* spec = nullptr;
  std::string path;
  bool loaded = false;
  bool readable = true;
  Tokens mapping;
  std::vector<KnownPad> known;
  std::vector<std::string> foreign;  // lines the store does not own, in order
};

Store s_stores[VK_PAD_MAX_STORES];

std::string trim(const std::string& s) { return launcher_ini_trim(s); }

std::string lower(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return s;
}

int buttons(const VkPadSpec* spec) {
  return spec->button_count < 0 ? 0 : spec->button_count > VK_PAD_MAX_BUTTONS ? VK_PAD_MAX_BUTTONS : spec->button_count;
}

std::string spec_default(const VkPadSpec* spec, int b) {
  return spec->defaults && spec->defaults[b] ? spec->defaults[b] : "";
}

Tokens spec_defaults(const VkPadSpec* spec) {
  Tokens t(buttons(spec));
  for (int b = 0; b < buttons(spec); ++b) t[b] = spec_default(spec, b);
  return t;
}

// A token as read: the text before any comma, lower case, cut to fit the
// store's fixed size (and trimmed again, as it reads back); "none" and
// "disabled" are unbound.
std::string read_token(const std::string& value) {
  std::string t = lower(trim(value.substr(0, value.find(','))));
  t = trim(t.substr(0, VK_PAD_TOKEN_SIZE - 1));
  return t == "none" || t == "disabled" ? "" : t;
}

int key_index(const VkPadSpec* spec, const std::string& key) {
  for (int b = 0; b < buttons(spec); ++b) {
    if (spec->keys && spec->keys[b] && launcher_ini_equal(key, spec->keys[b])) return b;
  }
  return -1;
}

KnownPad* find_known(Store& s, const std::string& guid) {
  for (KnownPad& k : s.known) {
    if (launcher_ini_equal(k.guid, guid)) return &k;
  }
  return nullptr;
}

// A GUID as the file holds it, in a "[mapping.<guid>]" header and as a
// "[gamepads]" key, cut to the field. SDL writes hex digits; letters,
// digits, "-", "_" and "." are taken, and a GUID with any other character
// (one that could not be read back the same) is refused: "".
std::string stored_guid(const std::string& guid) {
  std::string g = guid.substr(0, VK_PAD_GUID_SIZE - 1);
  for (char c : g) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) return "";
  }
  return g;
}

KnownPad* add_known(Store& s, const std::string& given) {
  const std::string guid = stored_guid(given);
  if (guid.empty()) return nullptr;
  if (KnownPad* k = find_known(s, guid)) return k;
  if (s.known.size() >= VK_PAD_MAX_KNOWN) return nullptr;
  KnownPad k;
  k.guid = guid;
  k.deadzone = s.spec->default_deadzone;
  k.tokens.assign(buttons(s.spec), "");
  s.known.push_back(k);
  return &s.known.back();
}

bool is_legacy(const VkPadSpec* spec, const std::string& line) {
  for (int i = 0; i < spec->legacy_count; ++i) {
    const char* p = spec->legacy_prefixes ? spec->legacy_prefixes[i] : nullptr;
    if (p && *p && line.compare(0, std::strlen(p), p) == 0) return true;
  }
  return false;
}

int clamp_deadzone(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// A pad's name as the file keeps it: one clean line that fits the name field,
// cut before a character rather than inside one, without the blanks at its
// ends that the reader drops.
std::string stored_name(const std::string& name) {
  std::string text = trim(launcher_ini_clean(name));
  if (text.size() < VK_PAD_NAME_SIZE) return text;
  size_t n = VK_PAD_NAME_SIZE - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) --n;
  text.resize(n);
  return trim(text);
}

// Parses the file: owned sections fill the store, everything else is kept.
void parse(Store& s, const std::string& text) {
  enum { kForeign, kMapping, kGamepads, kPad } where = kForeign;
  KnownPad* pad = nullptr;
  std::vector<std::string> sections;  // the pads' "[mapping.<guid>]" sections in file order
  for (const std::string& raw : launcher_split_lines(text)) {
    std::string line = trim(raw);
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      const std::string header = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      const std::string name = lower(header);
      if (name == "mapping") where = kMapping;
      else if (name == "gamepads") where = kGamepads;
      else if (name.compare(0, 8, "mapping.") == 0) {
        where = kPad;
        pad = add_known(s, header.substr(8));  // the GUID as written
        if (pad) sections.push_back(pad->guid);
      } else where = kForeign;
      if (where != kForeign) continue;
    }
    if (where == kForeign) {
      if (!is_legacy(s.spec, line)) s.foreign.push_back(raw);
      continue;
    }
    size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == ';' || eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (where == kGamepads) {
      KnownPad* k = add_known(s, key);
      const std::string name = stored_name(value);
      if (k && !name.empty()) {
        k->name = name;
        k->custom = true;
      }
    } else if (where == kMapping) {
      int b = key_index(s.spec, key);
      if (b >= 0) s.mapping[b] = read_token(value);
    } else if (pad) {
      if (launcher_ini_equal(key, "deadzone")) pad->deadzone = clamp_deadzone(std::atoi(value.c_str()));
      else if (launcher_ini_equal(key, "name_custom")) pad->custom = pad->custom || std::atoi(value.c_str()) != 0;
      else if (int b = key_index(s.spec, key); b >= 0) pad->tokens[b] = read_token(value);
    }
  }
  // Trailing empty lines would pile up ahead of the owned sections.
  while (!s.foreign.empty() && trim(s.foreign.back()).empty()) s.foreign.pop_back();
  // The pads in the order of their sections, as they are written: a pad
  // named only under "[gamepads]" follows them, and the list reads back the same.
  auto section_of = [&](const KnownPad& k) {
    size_t i = 0;
    while (i < sections.size() && !launcher_ini_equal(sections[i], k.guid)) ++i;
    return i;
  };
  std::stable_sort(s.known.begin(), s.known.end(),
                   [&](const KnownPad& a, const KnownPad& b) { return section_of(a) < section_of(b); });
}

// A cardinal button that carries another direction's default token while
// that direction still has it gets its own default back (two directions on
// one input make the pad unusable).
bool repair_cardinals(const VkPadSpec* spec, Tokens& t) {
  bool repaired = false;
  int first = spec->cardinal_first, count = spec->cardinal_count;
  if (first < 0 || count <= 0 || first + count > int(t.size())) return false;
  for (int i = first; i < first + count; ++i) {
    for (int j = first; j < first + count; ++j) {
      std::string dj = spec_default(spec, j);
      if (i != j && !dj.empty() && t[i] == dj && t[j] == dj) {
        t[i] = spec_default(spec, i);
        repaired = true;
      }
    }
  }
  return repaired;
}

int key_width(const VkPadSpec* spec) {
  if (spec->key_width > 0) return spec->key_width;
  int w = 11;
  for (int b = 0; b < buttons(spec); ++b) {
    if (spec->keys && spec->keys[b] && int(std::strlen(spec->keys[b])) > w) w = int(std::strlen(spec->keys[b]));
  }
  return w;
}

std::string padded(const std::string& key, int width, const std::string& value) {
  std::string k = key;
  if (int(k.size()) < width) k.append(width - k.size(), ' ');
  return k + " = " + value + "\n";
}

std::string render(const Store& s) {
  const VkPadSpec* spec = s.spec;
  const int w = key_width(spec);
  std::string out;
  if (s.foreign.empty()) {
    if (spec->header) out += spec->header;
  } else {
    for (const std::string& l : s.foreign) out += l + "\n";
    out += "\n";
  }
  bool any_custom = false;
  for (const KnownPad& k : s.known) any_custom = any_custom || k.custom;
  if (any_custom) {
    out += "[gamepads]\n";
    for (const KnownPad& k : s.known) {
      if (k.custom) out += k.guid + " = " + k.name + "\n";
    }
    out += "\n";
  }
  auto tokens = [&](const Tokens& t) {
    for (int b = 0; b < buttons(spec); ++b) out += padded(spec->keys[b], w, t[b].empty() ? "none" : t[b]);
  };
  out += "[mapping]\n";
  tokens(s.mapping);
  out += "\n";
  for (const KnownPad& k : s.known) {
    out += "[mapping." + k.guid + "]\n";
    out += padded("deadzone", w, std::to_string(k.deadzone));
    out += padded("name_custom", w, k.custom ? "1" : "0");
    tokens(k.tokens);
    out += "\n";
  }
  return out;
}

void save(Store& s) {
  if (!s.readable) {  // an unreadable file is never replaced
    launcher_note_write_failure(s.path, kLauncherUnreadableNotWritten);
    return;
  }
  // The file is shared (the hotkeys and the game's own settings live in it,
  // written by others since this store read it): the lines it does not own
  // are taken as they are now, never as they were at load.
  std::string now;
  const PlatformRead r = launcher_read_user_file(s.path, kLauncherSettingsFileCap, &now);
  if (r.unreadable()) {
    launcher_note_write_failure(s.path, kLauncherUnreadableNotWritten);
    return;
  }
  Store current;
  current.spec = s.spec;
  current.mapping = spec_defaults(s.spec);
  parse(current, now);
  s.foreign = std::move(current.foreign);
  std::string text = render(s);
  int err = 0;
  if (!platform_write_file_atomic(s.path, text.data(), text.size(), &err))
    launcher_note_write_failure(s.path, platform_error_text(err));
}

void load(Store& s, const VkPadSpec* spec, const std::string& path) {
  s = Store();
  s.spec = spec;
  s.path = path;
  s.loaded = true;
  s.mapping = spec_defaults(spec);
  std::string text;
  const PlatformRead r = launcher_read_user_file(path, kLauncherSettingsFileCap, &text);
  if (r.unreadable()) {
    s.readable = false;  // reported by the read; never rewritten
    return;
  }
  parse(s, text);
  bool repaired = repair_cardinals(spec, s.mapping);
  for (KnownPad& k : s.known) repaired = repair_cardinals(spec, k.tokens) || repaired;
  if (repaired) save(s);
}

// The spec's store, loaded from `path`; null for a fifth spec.
Store* store_for(const VkPadSpec* spec, const char* path) {
  if (spec == nullptr) return nullptr;
  std::string p = path && *path ? path : "input.ini";
  Store* free_slot = nullptr;
  for (Store& s : s_stores) {
    if (s.spec == spec) {
      if (!s.loaded || s.path != p) load(s, spec, p);
      return &s;
    }
    if (s.spec == nullptr && free_slot == nullptr) free_slot = &s;
  }
  if (free_slot == nullptr) {
    std::fprintf(stderr, "[pad_binds] no free store for spec %p \xe2\x80\x94 raise VK_PAD_MAX_STORES\n",
                 static_cast<const void*>(spec));
    return nullptr;
  }
  load(*free_slot, spec, p);
  return free_slot;
}

bool is_default(const char* guid) { return guid == nullptr || *guid == '\0'; }

// The tokens a call edits: the controller's, or the default mapping's.
Tokens* tokens_for(Store& s, const char* guid, bool create) {
  if (is_default(guid)) return &s.mapping;
  KnownPad* k = create ? add_known(s, guid) : find_known(s, guid);
  return k ? &k->tokens : nullptr;
}

std::string fallback_name(const std::string& guid) {
  if (guid.size() <= 8) return "Controller " + guid;
  return "Controller \xe2\x80\xa6" + guid.substr(guid.size() - 8);
}

std::string display_name(const KnownPad& k) { return k.name.empty() ? fallback_name(k.guid) : k.name; }

// Runs `fn` with the store; a call never lets an exception out.
template <typename Fn>
auto with_store(const VkPadSpec* spec, const char* path, Fn fn, decltype(fn(*(Store*)nullptr)) fallback) {
  try {
    Store* s = store_for(spec, path);
    return s ? fn(*s) : fallback;
  } catch (...) {
    std::fprintf(stderr, "[pad_binds] out of memory\n");
    return fallback;
  }
}

}  // namespace

extern "C" {

void vk_pad_binds_init(const VkPadSpec* spec, const char* path) {
  with_store(spec, path, [](Store&) { return 0; }, 0);
}

void vk_pad_binds_remember(const VkPadSpec* spec, const char* path, const char* guid, const char* name,
                           int deadzone) {
  if (is_default(guid)) return;
  with_store(spec, path, [&](Store& s) {
    KnownPad* k = add_known(s, guid);
    if (!k) return 0;
    if (name && *name && std::strcmp(name, "Gamepad") != 0 && !k->custom) {
      k->name = stored_name(name);
    }
    if (deadzone >= 0) k->deadzone = clamp_deadzone(deadzone);
    save(s);
    return 1;
  }, 0);
}

int vk_pad_binds_save_profile(const VkPadSpec* spec, const char* path, const char* guid, const char* name) {
  if (is_default(guid) || !name || !*name) return 0;
  return with_store(spec, path, [&](Store& s) {
    KnownPad* k = add_known(s, guid);
    if (!k) return 0;
    k->name = stored_name(name);
    k->custom = true;
    save(s);
    return 1;
  }, 0);
}

int vk_pad_binds_rename(const VkPadSpec* spec, const char* path, const char* guid, const char* name) {
  if (is_default(guid) || !name || !*name) return 0;
  return with_store(spec, path, [&](Store& s) {
    KnownPad* k = find_known(s, guid);
    if (!k) return 0;
    k->name = stored_name(name);
    k->custom = true;
    save(s);
    return 1;
  }, 0);
}

int vk_pad_binds_delete(const VkPadSpec* spec, const char* path, const char* guid) {
  if (is_default(guid)) return 0;
  return with_store(spec, path, [&](Store& s) {
    for (size_t i = 0; i < s.known.size(); ++i) {
      if (launcher_ini_equal(s.known[i].guid, guid)) {
        s.known.erase(s.known.begin() + static_cast<std::ptrdiff_t>(i));
        save(s);
        return 1;
      }
    }
    return 0;
  }, 0);
}

void vk_pad_binds_set(const VkPadSpec* spec, const char* path, const char* guid, int button, int kind, int code,
                      char sign) {
  with_store(spec, path, [&](Store& s) {
    Tokens* t = tokens_for(s, guid, true);
    if (!t || button < 0 || button >= buttons(spec)) return 0;
    const char* name = nullptr;
    if (kind == VK_PAD_BIND_BUTTON) name = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(code));
    if (kind == VK_PAD_BIND_AXIS) name = SDL_GetGamepadStringForAxis(static_cast<SDL_GamepadAxis>(code));
    std::string token;
    if (name && kind == VK_PAD_BIND_BUTTON) token = name;
    if (name && kind == VK_PAD_BIND_AXIS) token = std::string(name) + (sign == '-' ? '-' : '+');
    (*t)[button] = token;
    save(s);
    return 1;
  }, 0);
}

void vk_pad_binds_reset(const VkPadSpec* spec, const char* path, const char* guid) {
  with_store(spec, path, [&](Store& s) {
    Tokens* t = tokens_for(s, guid, false);
    if (!t) return 0;
    *t = spec_defaults(spec);
    save(s);
    return 1;
  }, 0);
}

void vk_pad_binds_label(const VkPadSpec* spec, const char* path, const char* guid, int button, char* out,
                        size_t size) {
  std::string label = with_store(spec, path, [&](Store& s) {
    if (button < 0 || button >= buttons(spec)) return std::string("(unbound)");
    Tokens* t = tokens_for(s, guid, false);
    if (t && !(*t)[button].empty()) return (*t)[button];
    if (!s.mapping[button].empty()) return s.mapping[button];
    std::string d = spec_default(spec, button);
    return d.empty() ? std::string("(unbound)") : d;
  }, std::string("(unbound)"));
  launcher_copy_text(out, size, label.c_str());
}

int vk_pad_binds_known_count(const VkPadSpec* spec, const char* path) {
  return with_store(spec, path, [](Store& s) { return int(s.known.size()); }, 0);
}

int vk_pad_binds_known_at(const VkPadSpec* spec, const char* path, int index, char* guid_out, size_t guid_size,
                          char* name_out, size_t name_size) {
  return with_store(spec, path, [&](Store& s) {
    if (index < 0 || index >= int(s.known.size())) return 0;
    launcher_copy_text(guid_out, guid_size, s.known[index].guid.c_str());
    launcher_copy_text(name_out, name_size, display_name(s.known[index]).c_str());
    return 1;
  }, 0);
}

void vk_pad_binds_name(const VkPadSpec* spec, const char* path, const char* guid, char* out, size_t size) {
  std::string name = with_store(spec, path, [&](Store& s) {
    KnownPad* k = is_default(guid) ? nullptr : find_known(s, guid);
    return k ? display_name(*k) : fallback_name(guid ? guid : "");
  }, std::string());
  launcher_copy_text(out, size, name.c_str());
}

int vk_pad_binds_name_is_custom(const VkPadSpec* spec, const char* path, const char* guid) {
  return with_store(spec, path, [&](Store& s) {
    KnownPad* k = is_default(guid) ? nullptr : find_known(s, guid);
    return k && k->custom ? 1 : 0;
  }, 0);
}

int vk_pad_binds_deadzone(const VkPadSpec* spec, const char* path, const char* guid) {
  int fallback = spec ? spec->default_deadzone : 0;
  return with_store(spec, path, [&](Store& s) {
    KnownPad* k = is_default(guid) ? nullptr : find_known(s, guid);
    return k ? k->deadzone : s.spec->default_deadzone;
  }, fallback);
}

void vk_pad_binds_sibling_path(const char* path, const char* name, char* out, size_t size) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("/\\");
  std::string joined = slash == std::string::npos ? std::string(name ? name : "")
                                                  : p.substr(0, slash + 1) + (name ? name : "");
  launcher_copy_text(out, size, joined.c_str());
}

}  // extern "C"
