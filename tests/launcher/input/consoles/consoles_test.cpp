// The per-console bind modules with made-up tables: each writes its
// runtime's format, reads it back, and keeps the lines it does not own.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "launcher/input/consoles/gb_binds.h"
#include "launcher/input/consoles/genesis_binds.h"
#include "launcher/input/consoles/n64_binds.h"
#include "launcher/input/consoles/nes_binds.h"
#include "launcher/input/consoles/psx_binds.h"
#include "launcher/input/consoles/snes_pad_binds.h"
#include "test_support.h"

namespace {

const char* const kInputs[] = {"jump", "fire", "menu"};
// Two slots per input, in input order: jump is Z then Space, fire is X alone, menu is Return
// alone. A 0 marks an empty slot, and the fresh file below writes only the filled slots.
const int32_t kKeys[] = {SDL_SCANCODE_Z, SDL_SCANCODE_SPACE, SDL_SCANCODE_X, 0, SDL_SCANCODE_RETURN, 0};

// The header text becomes the first line of each file a module creates. The player count decides
// how many player sections or entries are written.
VkBindTable table(int players) { return VkBindTable{kInputs, 3, kKeys, "# Made-up runtime controls\n", players}; }

class ConsoleBinds : public ::testing::Test {
 protected:
  // Each test gets its own scratch folder, so a file written by one test never reaches another.
  lngtest::ScratchDir dir{"lng-console"};
  std::string path(const char* name) { return (dir / name).string(); }
};

TEST_F(ConsoleBinds, PlayStationKeyboardSlots) {
  static const VkBindTable t = table(2);
  vk_psx_binds_configure(&t);
  std::string p = path("keybinds.ini");
  // With no file yet, init writes the defaults for both players, joining a row's two keys with a
  // comma and aligning the names.
  vk_psx_binds_init(p.c_str());
  EXPECT_EQ(lngtest::read_file(p),
            "# Made-up runtime controls\n\n[player1]\njump      = Z, Space\nfire      = X\nmenu      = Return\n\n"
            "[player2]\njump      = Z, Space\nfire      = X\nmenu      = Return\n");
  // Key names match without regard to case, and an unknown key name leaves its slot empty. The
  // [extra] section belongs to no player and must survive the next write.
  lngtest::write_file(p, "# mine\n[player1]\nJUMP = Q\nfire = lshift, Nonsense\n[extra]\nkeep = me\n");
  vk_psx_binds_init(p.c_str());
  EXPECT_EQ(vk_psx_binds_get(1, 0, 0), SDL_SCANCODE_Q);
  EXPECT_EQ(vk_psx_binds_get(1, 0, 1), 0);
  EXPECT_EQ(vk_psx_binds_get(1, 1, 0), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(vk_psx_binds_get(2, 0, 1), SDL_SCANCODE_SPACE);  // player 2 not in the file: defaults
  // A set rewrites the file at once. The user's comment and foreign section stay, the player lines
  // come back in the aligned form, and menu gains F1 in its second slot.
  vk_psx_binds_set(2, 2, 1, SDL_SCANCODE_F1);
  std::string text = lngtest::read_file(p);
  EXPECT_NE(text.find("# mine\n[player1]\njump      = Q\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[extra]\nkeep = me\n"), std::string::npos) << text;
  EXPECT_NE(text.find("menu      = Return, F1\n"), std::string::npos) << text;
  char label[32];
  vk_psx_binds_label(1, 1, 1, label, sizeof label);
  EXPECT_STREQ(label, "(unbound)");
  EXPECT_EQ(vk_psx_binds_get(3, 0, 0), 0);  // out of range
}

// The comma keys (SDL names them "," and "Keypad ,") stand by names without
// a comma, never as the list's separator; the bare "," that older files hold
// still reads back in either slot.
TEST_F(ConsoleBinds, PlayStationCommaKeyRoundTrips) {
  static const VkBindTable t = table(1);
  vk_psx_binds_configure(&t);
  std::string p = path("keybinds.ini");
  vk_psx_binds_init(p.c_str());
  // The comma keys are written by name, so the comma stays free to separate the two slots.
  vk_psx_binds_set(1, 0, 0, SDL_SCANCODE_COMMA);
  vk_psx_binds_set(1, 0, 1, SDL_SCANCODE_W);
  vk_psx_binds_set(1, 1, 0, SDL_SCANCODE_KP_COMMA);
  vk_psx_binds_set(1, 1, 1, SDL_SCANCODE_KP_COMMA);
  EXPECT_NE(lngtest::read_file(p).find("jump      = Comma, W\nfire      = Keypad Comma, Keypad Comma\n"),
            std::string::npos)
      << lngtest::read_file(p);
  vk_psx_binds_init(p.c_str());
  EXPECT_EQ(vk_psx_binds_get(1, 0, 0), SDL_SCANCODE_COMMA);
  EXPECT_EQ(vk_psx_binds_get(1, 0, 1), SDL_SCANCODE_W);
  EXPECT_EQ(vk_psx_binds_get(1, 1, 0), SDL_SCANCODE_KP_COMMA);
  EXPECT_EQ(vk_psx_binds_get(1, 1, 1), SDL_SCANCODE_KP_COMMA);
  // Hand-written values: a bare comma in the first slot, in the second slot or alone, and the
  // lower-case name. Each must read into the paired codes shown.
  const std::pair<const char*, std::pair<int32_t, int32_t>> old_forms[] = {
      {",, W", {SDL_SCANCODE_COMMA, SDL_SCANCODE_W}},
      {"W, ,", {SDL_SCANCODE_W, SDL_SCANCODE_COMMA}},
      {",", {SDL_SCANCODE_COMMA, 0}},
      {"comma, Space", {SDL_SCANCODE_COMMA, SDL_SCANCODE_SPACE}},
  };
  for (const auto& [value, keys] : old_forms) {
    lngtest::write_file(p, std::string("[player1]\njump = ") + value + "\n");
    vk_psx_binds_init(p.c_str());
    EXPECT_EQ(vk_psx_binds_get(1, 0, 0), keys.first) << value;
    EXPECT_EQ(vk_psx_binds_get(1, 0, 1), keys.second) << value;
  }
}

// The bind files' reader skips white space around a header or a key as the
// key writer does, so a binding set lands where it is read.
TEST_F(ConsoleBinds, WhiteSpaceAroundHeadersAndKeys) {
  static const VkBindTable t = table(2);
  vk_psx_binds_configure(&t);
  std::string p = path("keybinds.ini");
  // A form feed before a header, and a vertical tab and a form feed around a key, are skipped. The
  // empty [player2] section leaves player 2 on its defaults.
  lngtest::write_file(p, "[player2]\n\x0c[player1]\n\x0bjump\x0c= Q\n");
  vk_psx_binds_init(p.c_str());
  EXPECT_EQ(vk_psx_binds_get(1, 0, 0), SDL_SCANCODE_Q);
  EXPECT_EQ(vk_psx_binds_get(2, 0, 0), SDL_SCANCODE_Z);
  // The set must land on the [player1] line the reader found, so the re-read gives W while player
  // 2 keeps Z.
  vk_psx_binds_set(1, 0, 0, SDL_SCANCODE_W);
  vk_psx_binds_init(p.c_str());
  EXPECT_EQ(vk_psx_binds_get(1, 0, 0), SDL_SCANCODE_W);
  EXPECT_EQ(vk_psx_binds_get(2, 0, 0), SDL_SCANCODE_Z);
}

TEST_F(ConsoleBinds, GameBoyFlatLines) {
  static const VkBindTable t = table(1);
  vk_gb_binds_configure(&t);
  std::string p = path("runtime_prefs.ini");
  // Flat keyboard.<input>.<slot> lines, where none empties a slot and the audio line belongs to no
  // input. The getters take an input and a slot, both counted from zero, and no player.
  lngtest::write_file(p, "audio.volume=80\nkeyboard.fire.1=key:44\nkeyboard.menu.0=none\n");
  vk_gb_binds_init(p.c_str());
  // fire's second slot comes from the file as 44, menu's first slot is emptied by none, and jump's
  // first slot keeps its default.
  EXPECT_EQ(vk_gb_binds_get(1, 1), 44);
  EXPECT_EQ(vk_gb_binds_get(2, 0), 0);
  EXPECT_EQ(vk_gb_binds_get(0, 0), SDL_SCANCODE_Z);
  // Clearing jump's second slot writes every input-slot line the file lacked after the kept lines,
  // in table order. Empty slots are written as none.
  vk_gb_binds_set(0, 1, 0);
  EXPECT_EQ(lngtest::read_file(p),
            "audio.volume=80\nkeyboard.fire.1=key:44\nkeyboard.menu.0=none\nkeyboard.jump.0=key:29\n"
            "keyboard.jump.1=none\nkeyboard.fire.0=key:27\nkeyboard.menu.1=none\n");
}

TEST_F(ConsoleBinds, GenesisKeysAndPads) {
  static const VkBindTable t = table(4);
  vk_genesis_binds_configure(&t);
  std::string p = path("settings.ini");
  // Player 2's section holds a raw key code and pad entries. axis:1:- reads as axis 1 with a minus
  // sign, while menu's unknown sign makes it read as no pad input.
  lngtest::write_file(p, "[video]\nscale = 2\n[input.p2]\nkey.jump = 4\npad.fire = axis:1:-\npad.menu = axis:1:x\n");
  vk_genesis_binds_init(p.c_str());
  EXPECT_EQ(vk_genesis_binds_get_key(2, 0), 4);
  VkPadInput fire = vk_genesis_binds_get_pad(2, 1);
  EXPECT_EQ(fire.kind, VK_BIND_PAD_AXIS);
  EXPECT_EQ(fire.code, 1);
  EXPECT_EQ(fire.sign, '-');
  EXPECT_EQ(vk_genesis_binds_get_pad(2, 2).kind, VK_BIND_PAD_NONE);
  // Setting player 4's pad adds a whole [input.p4] section after the kept text, with that player's
  // default keys before the pad line.
  vk_genesis_binds_set_pad(4, 0, VK_BIND_PAD_BUTTON, 3, 0);
  std::string text = lngtest::read_file(p);
  EXPECT_EQ(text.find("[video]\nscale = 2\n[input.p2]\nkey.jump = 4\npad.fire = axis:1:-\n"), 0u) << text;
  EXPECT_NE(text.find("[input.p4]\nkey.jump = 29\npad.jump = button:3\n"), std::string::npos) << text;
}

TEST_F(ConsoleBinds, Nintendo64DevicesAndFields) {
  static const VkBindTable t = table(2);
  vk_n64_binds_configure(&t);
  std::string p = path("input.cfg");
  // With no file, init writes the header first, then kb lines beginning with jump's first entry as
  // key:29.
  vk_n64_binds_init(p.c_str());
  std::string fresh = lngtest::read_file(p);
  EXPECT_EQ(fresh.find("# Made-up runtime controls\nkb.jump.0=key:29\n"), 0u) << fresh;
  // The trailing number is the player counted from zero: kb.fire.1 is player 2's fire and reads
  // back as 4. other.thing belongs to no binding and must stay.
  lngtest::write_file(p, "kb.fire.1=key:4\npad.jump.0=joyaxis-:3\npad.menu.1=axis+:9\nother.thing=1\n");
  vk_n64_binds_init(p.c_str());
  EXPECT_EQ(vk_n64_binds_get_key(2, 1), 4);
  VkPadInput j = vk_n64_binds_get_pad(1, 0);
  EXPECT_EQ(j.kind, VK_BIND_PAD_JOY_AXIS);
  EXPECT_EQ(j.sign, '-');
  EXPECT_EQ(vk_n64_binds_get_pad(2, 2).kind, VK_BIND_PAD_AXIS);
  // Setting player 1's fire pad writes pad.fire.0 as joybtn:7 and leaves the other pad lines as
  // they read.
  vk_n64_binds_set_pad(1, 1, VK_BIND_PAD_JOY_BUTTON, 7, 0);
  std::string text = lngtest::read_file(p);
  EXPECT_NE(text.find("other.thing=1\n"), std::string::npos);
  EXPECT_NE(text.find("pad.fire.0=joybtn:7\n"), std::string::npos);
  EXPECT_NE(text.find("pad.jump.0=joyaxis-:3\n"), std::string::npos);
}

TEST_F(ConsoleBinds, NesPadsZapperAndCamera) {
  static const VkBindTable t = table(4);
  vk_nes_binds_configure(&t);
  std::string p = path("keybinds.ini");
  // The pad list keeps the known names and drops bogus. The deadzone, the zapper flags and the
  // camera keys are read along with the binds.
  lngtest::write_file(p, "[gamepad1]\njump = a, b, bogus\ndeadzone = 9000\n[zapper]\nmouse = true\n[camera]\nzoom = Z\n");
  vk_nes_binds_init(p.c_str());
  char pads[64];
  vk_nes_binds_get_pad(1, 0, pads, sizeof pads);
  EXPECT_STREQ(pads, "a, b");
  EXPECT_EQ(vk_nes_binds_zapper_mouse(), 1);
  EXPECT_EQ(vk_nes_binds_zapper_crosshair(), 0);
  EXPECT_EQ(vk_nes_binds_camera_get(VK_NES_CAMERA_ZOOM), SDL_SCANCODE_Z);
  // Turning the crosshair on rewrites the whole file. bogus is gone from the kept list, each
  // absent pad section gets none for every input with deadzone 16000 and analog on, and player 4's
  // keys come from the defaults.
  vk_nes_binds_set_zapper(1, 1);
  std::string text = lngtest::read_file(p);
  EXPECT_NE(text.find("[gamepad1]\njump = a, b\ndeadzone = 9000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[gamepad2]\njump = none\nfire = none\nmenu = none\ndeadzone = 16000\nanalog = true\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[zapper]\nmouse = true\ncrosshair = true\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[player4]\njump = Z\n"), std::string::npos) << text;
  // Reset clears zoom to 0, not to the Z the file held.
  vk_nes_binds_camera_reset();
  EXPECT_EQ(vk_nes_binds_camera_get(VK_NES_CAMERA_ZOOM), 0);
}

// A NUL inside a value ends it: the value before it is read, and it reads
// back the same once the file is written again.
TEST_F(ConsoleBinds, ANulEndsAValue) {
  static const VkBindTable t = table(1);
  vk_nes_binds_configure(&t);
  std::string p = path("keybinds.ini");
  // The 31 bytes hold a NUL right after "a", then further text. Nothing after the NUL may change
  // what jump reads.
  lngtest::write_file(p, std::string("[gamepad1]\njump = a\0# mine\n[,\x05;", 31));
  // The second round reads the file the first round's set rewrote, so the value must read the same
  // after a write.
  for (int round = 0; round < 2; ++round) {
    vk_nes_binds_init(p.c_str());
    char pads[64];
    vk_nes_binds_get_pad(1, 0, pads, sizeof pads);
    EXPECT_STREQ(pads, "a") << "round " << round;
    vk_nes_binds_set_zapper(1, 0);  // writes the file
  }
}

// A key written twice (or its section twice): every kind of file reads the
// last line, and a change lands where it is read back from.
TEST_F(ConsoleBinds, DuplicateKeysReadBackTheChange) {
  static const VkBindTable t = table(2);
  struct Kind {
    const char* name;
    const char* file;
    std::string text;  // "jump" of player 1 twice: W, then Q
    void (*init)(const char* path);
    int32_t (*get)();
    void (*set)(int32_t code);
  };
  // Each format holds player 1's jump twice, and the later line must win. Each init configures its
  // own module with the shared table first, because each module keeps its own setup.
  const Kind kinds[] = {
      {"PlayStation", "keybinds.ini", "[player1]\njump = W\n[player2]\n[player1]\njump = Q\n",
       [](const char* p) { vk_psx_binds_configure(&t), vk_psx_binds_init(p); },
       [] { return vk_psx_binds_get(1, 0, 0); }, [](int32_t c) { vk_psx_binds_set(1, 0, 0, c); }},
      {"Game Boy", "runtime_prefs.ini", "keyboard.jump.0=key:26\nkeyboard.jump.0=key:20\n",
       [](const char* p) { vk_gb_binds_configure(&t), vk_gb_binds_init(p); },
       [] { return vk_gb_binds_get(0, 0); }, [](int32_t c) { vk_gb_binds_set(0, 0, c); }},
      {"Genesis", "settings.ini", "[input.p1]\nkey.jump = 26\nkey.jump = 20\n",
       [](const char* p) { vk_genesis_binds_configure(&t), vk_genesis_binds_init(p); },
       [] { return vk_genesis_binds_get_key(1, 0); }, [](int32_t c) { vk_genesis_binds_set_key(1, 0, c); }},
      {"Nintendo 64", "input.cfg", "kb.jump.0=key:26\nkb.jump.0=key:20\n",
       [](const char* p) { vk_n64_binds_configure(&t), vk_n64_binds_init(p); },
       [] { return vk_n64_binds_get_key(1, 0); }, [](int32_t c) { vk_n64_binds_set_key(1, 0, c); }},
      {"NES", "keybinds.ini", "[player1]\njump = W\njump = Q\n",
       [](const char* p) { vk_nes_binds_configure(&t), vk_nes_binds_init(p); },
       [] { return vk_nes_binds_get_key(1, 0); }, [](int32_t c) { vk_nes_binds_set_key(1, 0, c); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string p = path(k.file);
    lngtest::write_file(p, k.text);
    k.init(p.c_str());
    ASSERT_EQ(k.get(), SDL_SCANCODE_Q);
    // The set must replace the later line, the one the reader took; otherwise the re-read would
    // still give Q.
    k.set(SDL_SCANCODE_E);
    k.init(p.c_str());
    EXPECT_EQ(k.get(), SDL_SCANCODE_E) << lngtest::read_file(p);
    std::remove(p.c_str());
  }
}

TEST_F(ConsoleBinds, UnreadableFilesAreLeftAlone) {
  static const VkBindTable t = table(1);
  vk_gb_binds_configure(&t);
  std::string p = path("prefs-as-folder");
  // A folder in the file's place: neither init nor set may remove it or put a file there.
  std::filesystem::create_directories(p);
  vk_gb_binds_init(p.c_str());
  vk_gb_binds_set(0, 0, 5);
  EXPECT_TRUE(std::filesystem::is_directory(p));
}

TEST_F(ConsoleBinds, SuperNintendoPadOrderGoesThroughTheSpec) {
  static const char* const keys[] = {"b", "a", "up"};
  static const char* const defs[] = {"a", "b", "dpup"};
  // The runtime keys b, a and up take the pad names a, b and dpup by default.
  static const VkPadSpec spec = {keys, defs, 3, 2, 1, 15, 0, "", nullptr, 0};
  // Page row 0 maps to runtime entry 2, so a set on row 0 binds up, not b.
  static const int page_to_runtime[] = {2, 1, 0};
  std::string p = path("config.ini");
  lngtest::write_file(p, "[Graphics]\nWindowScale = 2\n");
  vk_snes_pad_binds_configure(&spec);
  vk_snes_pad_binds_set_page_order(page_to_runtime, 3);
  vk_snes_pad_binds_init(p.c_str());
  // Row 0 gets the dpad down button, which the label reads as dpdown and the file stores under up.
  vk_snes_pad_binds_set(nullptr, 0, VK_PAD_BIND_BUTTON, SDL_GAMEPAD_BUTTON_DPAD_DOWN, 0);
  char label[48];
  vk_snes_pad_binds_label(nullptr, 0, label, sizeof label);
  EXPECT_STREQ(label, "dpdown");
  std::string text = lngtest::read_file(p);
  // A [mapping] section is appended after the kept graphics lines, with every key written in
  // order, aligned, and followed by a blank line.
  EXPECT_EQ(text, "[Graphics]\nWindowScale = 2\n\n[mapping]\nb           = a\na           = b\nup          = dpdown\n\n");
}

}  // namespace
