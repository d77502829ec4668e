// The consoles' bind files and the gamepad profile file. The first byte
// picks the reader (PlayStation, Game Boy, Genesis, Nintendo 64, NES, pad
// profiles); the rest is the file.
//
// What is read writes back as a file that reads as the same bindings, and
// writing it once more changes no byte. For the consoles, a binding set
// afterwards reads back as set, with every other binding as it was.
#include <SDL3/SDL_scancode.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "launcher/input/consoles/console_binds.h"
#include "launcher/input/consoles/console_binds_file.h"
#include "launcher/input/consoles/gb_binds.h"
#include "launcher/input/consoles/genesis_binds.h"
#include "launcher/input/consoles/n64_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/pad_binds.h"
#include "fuzz_check.h"
#include "scratch_folder.h"

namespace {

// A made-up runtime's controls: a name with a dot (the flat formats split
// keys at dots) and one in mixed case.
constexpr int kInputs = 5, kPlayers = 4;
const char* const kInputNames[kInputs] = {"up", "down", "Jump", "c.up", "start"};
const int32_t kKeyDefaults[kInputs * 2] = {SDL_SCANCODE_UP, 0, SDL_SCANCODE_DOWN, 0, SDL_SCANCODE_Z,
                                           SDL_SCANCODE_SPACE, 0, 0, SDL_SCANCODE_RETURN, 0};
const VkBindTable kTable = {kInputNames, kInputs, kKeyDefaults, "# made-up runtime controls\n", kPlayers};

// Everything a module's getters show, as one list to compare.
using Snapshot = std::vector<std::string>;

void add(Snapshot& s, int32_t v) { s.push_back(std::to_string(v)); }
// The sign means something for axes only.
void add(Snapshot& s, const VkPadInput& p) {
  const bool axis = p.kind == VK_BIND_PAD_AXIS || p.kind == VK_BIND_PAD_JOY_AXIS;
  s.push_back(std::to_string(p.kind) + ":" + std::to_string(p.code) + (axis ? std::string(1, p.sign) : ""));
}

// Equal lists, or the first difference told on standard error.
bool same(const Snapshot& read, const Snapshot& want) {
  for (size_t i = 0; i < read.size() && i < want.size(); ++i) {
    if (read[i] == want[i]) continue;
    std::fprintf(stderr, "binding %zu reads \"%s\", not \"%s\"\n", i, read[i].c_str(), want[i].c_str());
    return false;
  }
  return read.size() == want.size();
}

struct Console {
  void (*configure)(const VkBindTable*);
  void (*init)(const char*);
  Snapshot (*snapshot)();
  void (*save)();  // writes the file with nothing changed
  void (*change)(std::mt19937&);  // sets one binding
};

// A key code whose SDL name reads back as itself: the name files can hold it.
int32_t named_key(std::mt19937& rng) {
  for (;;) {
    const int32_t code = int32_t(rng() % SDL_SCANCODE_COUNT);
    if (code == 0 || console_binds::key_code(console_binds::key_name(code)) == code) return code;
  }
}

int player(std::mt19937& rng) { return 1 + int(rng() % kPlayers); }
int input(std::mt19937& rng) { return int(rng() % kInputs); }

const Console kConsoles[] = {
    {vk_psx_binds_configure, vk_psx_binds_init,
     [] {
       Snapshot s;
       for (int p = 1; p <= kPlayers; ++p)
         for (int i = 0; i < kInputs; ++i)
           for (int slot = 0; slot < 2; ++slot) add(s, vk_psx_binds_get(p, i, slot));
       return s;
     },
     vk_psx_binds_save,
     [](std::mt19937& rng) {
       const int p = player(rng), i = input(rng), slot = int(rng() % 2);
       vk_psx_binds_set(p, i, slot, named_key(rng));
     }},
    {vk_gb_binds_configure, vk_gb_binds_init,
     [] {
       Snapshot s;
       for (int i = 0; i < kInputs; ++i)
         for (int slot = 0; slot < 2; ++slot) add(s, vk_gb_binds_get(i, slot));
       return s;
     },
     [] { vk_gb_binds_set(0, 0, vk_gb_binds_get(0, 0)); },
     [](std::mt19937& rng) {
       const int i = input(rng), slot = int(rng() % 2);
       vk_gb_binds_set(i, slot, int32_t(rng() % 512));
     }},
    {vk_genesis_binds_configure, vk_genesis_binds_init,
     [] {
       Snapshot s;
       for (int p = 1; p <= kPlayers; ++p)
         for (int i = 0; i < kInputs; ++i) {
           add(s, vk_genesis_binds_get_key(p, i));
           add(s, vk_genesis_binds_get_pad(p, i));
         }
       return s;
     },
     [] { vk_genesis_binds_set_key(1, 0, vk_genesis_binds_get_key(1, 0)); },
     [](std::mt19937& rng) {
       const int p = player(rng), i = input(rng);
       if (rng() % 2) {
         vk_genesis_binds_set_key(p, i, int32_t(rng() % 512));
       } else {
         const int kind = int(rng() % 3);
         vk_genesis_binds_set_pad(p, i, kind, int(rng() % 64), rng() % 2 ? '-' : '+');
       }
     }},
    {vk_n64_binds_configure, vk_n64_binds_init,
     [] {
       Snapshot s;
       for (int p = 1; p <= kPlayers; ++p)
         for (int i = 0; i < kInputs; ++i) {
           add(s, vk_n64_binds_get_key(p, i));
           add(s, vk_n64_binds_get_pad(p, i));
         }
       return s;
     },
     [] { vk_n64_binds_set_key(1, 0, vk_n64_binds_get_key(1, 0)); },
     [](std::mt19937& rng) {
       const int p = player(rng), i = input(rng);
       if (rng() % 2) {
         vk_n64_binds_set_key(p, i, int32_t(rng() % 512));
       } else {
         const int kind = int(rng() % 5);
         vk_n64_binds_set_pad(p, i, kind, int(rng() % 64), rng() % 2 ? '-' : '+');
       }
     }},
    {vk_nes_binds_configure, vk_nes_binds_init,
     [] {
       Snapshot s;
       char pads[256];
       for (int p = 1; p <= kPlayers; ++p)
         for (int i = 0; i < kInputs; ++i) {
           add(s, vk_nes_binds_get_key(p, i));
           vk_nes_binds_get_pad(p, i, pads, sizeof pads);
           s.push_back(pads);
         }
       add(s, vk_nes_binds_zapper_mouse());
       add(s, vk_nes_binds_zapper_crosshair());
       for (int c = 0; c < VK_NES_CAMERA_COUNT; ++c) add(s, vk_nes_binds_camera_get(c));
       return s;
     },
     [] { vk_nes_binds_set_zapper(vk_nes_binds_zapper_mouse(), vk_nes_binds_zapper_crosshair()); },
     [](std::mt19937& rng) {
       const int p = player(rng), i = input(rng);
       switch (rng() % 4) {
         case 0: vk_nes_binds_set_key(p, i, named_key(rng)); break;
         case 1: vk_nes_binds_set_pad(p, i, int(rng() % 30) - 1); break;
         case 2: vk_nes_binds_set_zapper(int(rng() % 2), int(rng() % 2)); break;
         default: vk_nes_binds_camera_set(int(rng() % VK_NES_CAMERA_COUNT), named_key(rng)); break;
       }
     }},
};

void check_console(const Console& c, const std::string& file) {
  static const std::string path = fuzz_scratch::path("binds.ini");
  fuzz_scratch::write(path, file);
  c.configure(&kTable);
  c.init(path.c_str());
  const Snapshot read = c.snapshot();

  c.save();
  const std::string written = fuzz_scratch::read(path);
  c.init(path.c_str());
  FUZZ_CHECK(same(c.snapshot(), read));
  c.save();
  FUZZ_CHECK(fuzz_scratch::read(path) == written);

  std::mt19937 rng(uint32_t(std::hash<std::string>()(file)));
  c.change(rng);
  const Snapshot set = c.snapshot();
  c.init(path.c_str());
  FUZZ_CHECK(same(c.snapshot(), set));
}

// ---- gamepad profiles -------------------------------------------------------

// A made-up console's pad: four directions (repaired on load when two share
// one default), buttons, and a legacy line prefix.
const char* const kPadKeys[] = {"up", "down", "left", "right", "jump", "fire", "aim_up"};
const char* const kPadDefaults[] = {"dpup", "dpdown", "dpleft", "dpright", "a", "", "lefty-"};
const char* const kLegacy[] = {"old_"};
constexpr int kPadButtons = 7;
const VkPadSpec kSpec = {kPadKeys, kPadDefaults, kPadButtons, 0, 4, 20, 0, "# made-up pad profiles\n\n", kLegacy, 1};

Snapshot pad_snapshot(const std::string& path) {
  const char* p = path.c_str();
  Snapshot s;
  char label[VK_PAD_TOKEN_SIZE];
  for (int b = 0; b < kPadButtons; ++b) {
    vk_pad_binds_label(&kSpec, p, nullptr, b, label, sizeof label);
    s.push_back(label);
  }
  const int known = vk_pad_binds_known_count(&kSpec, p);
  FUZZ_CHECK(known >= 0 && known <= VK_PAD_MAX_KNOWN);
  add(s, known);
  for (int k = 0; k < known; ++k) {
    char guid[VK_PAD_GUID_SIZE], name[VK_PAD_NAME_SIZE];
    FUZZ_CHECK(vk_pad_binds_known_at(&kSpec, p, k, guid, sizeof guid, name, sizeof name) == 1);
    FUZZ_CHECK(guid[0] != '\0');
    s.push_back(guid);
    s.push_back(name);
    add(s, vk_pad_binds_name_is_custom(&kSpec, p, guid));
    const int deadzone = vk_pad_binds_deadzone(&kSpec, p, guid);
    FUZZ_CHECK(deadzone >= 0 && deadzone <= 100);
    add(s, deadzone);
    for (int b = 0; b < kPadButtons; ++b) {
      vk_pad_binds_label(&kSpec, p, guid, b, label, sizeof label);
      s.push_back(label);
    }
  }
  return s;
}

void check_pads(const std::string& file) {
  // A store reloads when it is asked for another path: the file goes in under
  // one name and is read back under another.
  static const std::string in = fuzz_scratch::path("pads-in.ini"), out = fuzz_scratch::path("pads-out.ini");
  fuzz_scratch::write(in, file);
  vk_pad_binds_init(&kSpec, in.c_str());
  // Remembering a known pad with no new name or dead zone changes nothing but
  // writes the file.
  char guid[VK_PAD_GUID_SIZE] = "0300f022";
  char name[VK_PAD_NAME_SIZE];
  if (vk_pad_binds_known_count(&kSpec, in.c_str()) > 0)
    vk_pad_binds_known_at(&kSpec, in.c_str(), 0, guid, sizeof guid, name, sizeof name);
  vk_pad_binds_remember(&kSpec, in.c_str(), guid, "Gamepad", -1);
  const Snapshot read = pad_snapshot(in);
  const std::string written = fuzz_scratch::read(in);

  fuzz_scratch::write(out, written);
  FUZZ_CHECK(same(pad_snapshot(out), read));
  vk_pad_binds_remember(&kSpec, out.c_str(), guid, "Gamepad", -1);
  FUZZ_CHECK(fuzz_scratch::read(out) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t pick = data[0] % (std::size(kConsoles) + 1);
  if (pick < std::size(kConsoles)) {
    check_console(kConsoles[pick], file);
  } else {
    check_pads(file);
  }
  return 0;
}
