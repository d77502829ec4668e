// The LNG_SCRIPT debug script: splitting, command parsing and what the steps do to
// the model and the event queue. None of this needs a window.
#include "launcher/ui/debug/launcher_debug.h"
#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_platform_sdl3.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "test_support.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using lngtest::set_env;

// Copies the script into a writable NUL-terminated buffer for launcher_debug_split. The pointers
// it returns point into text, so only the first n of them are turned into strings, and that
// happens before text goes away.
std::vector<std::string> split(const std::string& script, int max = LAUNCHER_DEBUG_MAX_COMMANDS) {
  std::vector<char> text(script.begin(), script.end());
  text.push_back('\0');
  std::vector<const char*> cmds(size_t(max) + 1, nullptr);
  int n = launcher_debug_split(text.data(), cmds.data(), max);
  return std::vector<std::string>(cmds.begin(), cmds.begin() + n);
}

// Joins part to itself times times; a count of 0 or less gives an empty string.
std::string repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

using Fields = std::vector<std::string>;

// Leading spaces are skipped but a tab is kept, trailing blanks stay, and empty pieces between
// separators are dropped. So ";;;" and "" both give no commands.
TEST(ScriptSplit, RunsOfSeparatorsAndLeadingBlanksMakeNoEmptyCommands) {
  const struct {
    const char* script;
    Fields want;
  } cases[] = {
      {" view:settings;; wait:2;;shot:a.png", {"view:settings", "wait:2", "shot:a.png"}},
      {"view:settings ;quit", {"view:settings ", "quit"}},  // trailing blanks stay
      {"\tview:settings", {"\tview:settings"}},             // only blanks are skipped
      {";;a;;;b;", {"a", "b"}},
      {"  ;   ; c  ", {"c  "}},
      {";;;", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(split(c.script), c.want);
  }
}

// Six commands past the limit are dropped. A smaller max passed to split cuts "a;b;c;d" to its
// first two commands.
TEST(ScriptSplit, StopsAtTheLimit) {
  Fields got = split(repeat("wait:1;", LAUNCHER_DEBUG_MAX_COMMANDS + 6));
  EXPECT_EQ(got.size(), size_t(LAUNCHER_DEBUG_MAX_COMMANDS));
  EXPECT_EQ(split("a;b;c;d", 2), (Fields{"a", "b"}));
}

struct IntCase {
  const char* text;
  int want;
};

// Numbers read like atoi: leading blanks, one sign, then digits up to the first non-digit, with 0
// when no digits follow. Values out of range saturate at 2147483647 and -2147483648.
TEST(ScriptNumbers, ReadLikeAtoi) {
  const IntCase cases[] = {{"12", 12},     {"  -3", -3},  {"+4x", 4},     {"7 8", 7},
                           {"", 0},        {"abc", 0},    {"- 3", 0},     {"0012", 12},
                           {"99999999999", 2147483647},   {"-99999999999", -2147483647 - 1}};
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(launcher_debug_read_int(c.text), c.want);
  }
}

// View names map to fixed numbers, and -1 means an inexact or unknown name. Player values clamp
// into 0..7, so 12 gives 7 and -3 gives 0. Wait reads its leading number. Prefixes are
// case-sensitive, quit must match exactly, and focused needs its colon.
TEST(ScriptParse, PrefixesDecideInOrderAndArgumentsAreRead) {
  const struct {
    const char* command;
    LauncherDebugKind kind;
    int value;
  } cases[] = {
      {"view:settings", LAUNCHER_DEBUG_VIEW, 1},
      {"view:netplay_mode", LAUNCHER_DEBUG_VIEW, 8},
      {"view:mods", LAUNCHER_DEBUG_VIEW, -1},
      {"view:Settings", LAUNCHER_DEBUG_VIEW, -1},
      {"view:settings ", LAUNCHER_DEBUG_VIEW, -1},
      {"player:12", LAUNCHER_DEBUG_PLAYER, 7},
      {"player:-3", LAUNCHER_DEBUG_PLAYER, 0},
      {"player: 5", LAUNCHER_DEBUG_PLAYER, 5},
      {"player:", LAUNCHER_DEBUG_PLAYER, 0},
      {"capbtn:4", LAUNCHER_DEBUG_CAPBTN, 4},
      {"caphk:17", LAUNCHER_DEBUG_CAPHK, 17},
      {"wait:3frames", LAUNCHER_DEBUG_WAIT, 3},
      {"wait:x", LAUNCHER_DEBUG_WAIT, 0},
      {"quit", LAUNCHER_DEBUG_QUIT, 0},
      {"quit ", LAUNCHER_DEBUG_UNKNOWN, 0},
      {"Quit", LAUNCHER_DEBUG_UNKNOWN, 0},
      {"View:settings", LAUNCHER_DEBUG_UNKNOWN, 0},
      {"shot", LAUNCHER_DEBUG_UNKNOWN, 0},
      {"focused:PLAY", LAUNCHER_DEBUG_FOCUSED, 0},
      {"focused:", LAUNCHER_DEBUG_FOCUSED, 0},
      {"focused", LAUNCHER_DEBUG_UNKNOWN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    LauncherDebugCommand got = launcher_debug_parse(c.command);
    EXPECT_EQ(got.kind, c.kind);
    // QUIT and UNKNOWN carry no value, so value is compared only for the other kinds.
    if (c.kind != LAUNCHER_DEBUG_QUIT && c.kind != LAUNCHER_DEBUG_UNKNOWN) {
      EXPECT_EQ(got.value, c.value);
    }
  }
  // arg is everything after the first colon, with spaces and later colons kept. For an unknown
  // command it is the whole text.
  EXPECT_STREQ(launcher_debug_parse("shot:out/a b.png").arg, "out/a b.png");
  EXPECT_STREQ(launcher_debug_parse("key:Left Shift").arg, "Left Shift");
  EXPECT_STREQ(launcher_debug_parse("text:a:b").arg, "a:b");
  EXPECT_STREQ(launcher_debug_parse("bogus").arg, "bogus");
}

// A size needs a positive width, then an "x" right after the width's digits, then a positive
// height. A blank after the x and trailing text are accepted. A click needs a comma right after x,
// and accepts fractions and negatives. Every invalid command leaves its numbers at zero.
TEST(ScriptParse, SizeAndClickArguments) {
  const struct {
    const char* command;
    bool valid;
    int w, h;
  } sizes[] = {
      {"size:640x480", true, 640, 480}, {"size: 640x 480", true, 640, 480},
      {"size:640x480px", true, 640, 480}, {"size:0x480", false, 0, 0},
      {"size:640x-1", false, 0, 0},     {"size:640", false, 0, 0},
      {"size:640 x480", false, 0, 0},   {"size:x480", false, 0, 0},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.command);
    LauncherDebugCommand got = launcher_debug_parse(c.command);
    EXPECT_EQ(got.kind, LAUNCHER_DEBUG_SIZE);
    EXPECT_EQ(got.valid, c.valid);
    EXPECT_EQ(got.w, c.w);
    EXPECT_EQ(got.h, c.h);
  }
  const struct {
    const char* command;
    bool valid;
    float x, y;
  } clicks[] = {
      {"click:10.5,20", true, 10.5f, 20.0f}, {"click:10, 20.25", true, 10.0f, 20.25f},
      {"click:-1,2", true, -1.0f, 2.0f},     {"click:10 ,20", false, 0, 0},
      {"click:10", false, 0, 0},            {"click:a,b", false, 0, 0},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.command);
    LauncherDebugCommand got = launcher_debug_parse(c.command);
    EXPECT_EQ(got.kind, LAUNCHER_DEBUG_CLICK);
    EXPECT_EQ(got.valid, c.valid);
    EXPECT_FLOAT_EQ(got.x, c.x);
    EXPECT_FLOAT_EQ(got.y, c.y);
  }
}

// A script read from LNG_SCRIPT, stepped against a zero-filled model.
class Script : public ::testing::Test {
 protected:
  // The model is a reference into the owned allocation; SetUp zero-fills it, so the tests can
  // compare its fields against zero.
  std::unique_ptr<LauncherModel> owned{new LauncherModel};
  LauncherModel& model = *owned;

  // The script lives in the debug module's own state, not in the fixture, so it is reset both
  // before and after each test.
  void SetUp() override {
    std::memset(&model, 0, sizeof model);
    launcher_debug_reset();
  }
  // LNG_SCRIPT is unset so that a later init cannot pick up this test's script.
  void TearDown() override {
    set_env("LNG_SCRIPT", nullptr);
    launcher_debug_reset();
  }

  // Reads the script; returns what initialisation printed.
  std::string init(const char* script) {
    set_env("LNG_SCRIPT", script);
    CaptureStderr();
    launcher_debug_init();
    return GetCapturedStderr();
  }
  // Runs one ordinary step and returns what it printed to stderr; platform is null unless a test
  // supplies one.
  std::string step(LauncherPlatform* platform = nullptr) {
    CaptureStderr();
    launcher_debug_step(platform, &model);
    return GetCapturedStderr();
  }
  // Returns what launcher_debug_step_pending returned, which becomes true when the script asks to
  // quit, and hands back the stderr text only if err is given.
  bool pending(LauncherPlatform* platform = nullptr, std::string* err = nullptr) {
    CaptureStderr();
    bool quit = launcher_debug_step_pending(platform);
    std::string text = GetCapturedStderr();
    if (err) *err = text;
    return quit;
  }
};

// Blank-led and empty pieces are dropped before counting, so this script reports three commands.
TEST_F(Script, InitCountsTheCommands) {
  EXPECT_EQ(init(" view:settings;; wait:2;;shot:a.png"), "[dbg] script: 3 commands\n");
  EXPECT_TRUE(launcher_debug_active());
  ASSERT_EQ(launcher_debug_command_count(), 3);
  EXPECT_STREQ(launcher_debug_command(0), "view:settings");
  EXPECT_STREQ(launcher_debug_command(1), "wait:2");
  EXPECT_STREQ(launcher_debug_command(2), "shot:a.png");
}

// An unset, empty, separators-only or blanks-only script loads nothing. The module then stays
// inactive, a step prints nothing and leaves requested_action alone, and pending returns false.
TEST_F(Script, WithoutCommandsStaysInactive) {
  for (const char* script : {static_cast<const char*>(nullptr), "", ";;", " ; "}) {
    SCOPED_TRACE(script ? script : "(unset)");
    launcher_debug_reset();
    EXPECT_EQ(init(script), "");
    EXPECT_FALSE(launcher_debug_active());
    EXPECT_EQ(step(), "");
    EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_NONE);
    EXPECT_FALSE(pending());
  }
}

// Of 270 commands only the first 256 are kept, and the last one kept, at index 255, is "wait:255".
TEST_F(Script, KeepsTheFirst256CommandsAndSaysSo) {
  std::string script;
  for (int i = 0; i < 270; ++i) script += "wait:" + std::to_string(i) + ";";
  EXPECT_EQ(init(script.c_str()), "[dbg] script: 256 commands\n[dbg] script: only the first 256 commands are run\n");
  EXPECT_STREQ(launcher_debug_command(255), "wait:255");
}

TEST_F(Script, LongScriptIsCutAt8191CharactersAndSaysSo) {
  // 8189 characters of text command, a separator, then "quit" of which only "q" fits.
  std::string script = "text:" + std::string(8184, 'a') + ";quit";
  // The count line comes first, then the note that the script was cut.
  EXPECT_EQ(init(script.c_str()), "[dbg] script: 2 commands\n[dbg] script cut to its first 8191 bytes\n");
  ASSERT_EQ(launcher_debug_command_count(), 2);
  EXPECT_EQ(std::strlen(launcher_debug_command(0)), 8189u);
  EXPECT_STREQ(launcher_debug_command(1), "q");
}

// The first step runs view:settings and the second starts wait:2. The next two steps run nothing.
// The fifth step runs the shot, which does nothing without a platform. The step after the last
// command requests quit.
TEST_F(Script, ExampleScriptSelectsWaitsShootsThenQuits) {
  init(" view:settings;; wait:2;;shot:a.png");
  step();
  EXPECT_EQ(model.view, 1);
  step();  // wait:2
  step();
  step();
  EXPECT_EQ(launcher_debug_command_index(), 2) << "the two idle steps run no command";
  step();  // shot: without a drawable does nothing
  EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_NONE);
  step();
  EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_QUIT);
}

// Once quit is requested, the next step neither advances the index past 1 nor runs player:3.
TEST_F(Script, QuitCommandAndEndOfScriptBothRequestQuit) {
  init("quit;player:3");
  step();
  EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_QUIT);
  // Once an action is requested, steps leave the script alone.
  step();
  EXPECT_EQ(launcher_debug_command_index(), 1);
  EXPECT_EQ(model.config_tab, 0);
}

// An action already requested before any step blocks even the first command.
TEST_F(Script, StepsDoNothingWhileAnActionIsPending) {
  init("player:3");
  model.requested_action = LAUNCHER_ACTION_PLAY;
  step();
  EXPECT_EQ(launcher_debug_command_index(), 0);
  EXPECT_EQ(model.config_tab, 0);
  EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_PLAY);
}

// The view is set to 9 beforehand, so a command that leaves it unchanged shows up as 9.
TEST_F(Script, ViewNamesSelectTheirPages) {
  const struct {
    const char* command;
    int view;
  } cases[] = {
      {"view:dashboard", 0}, {"view:settings", 1}, {"view:controller", 2},
      {"view:netplay", 3},   {"view:assist_tools", 5}, {"view:credits", 6},
      {"view:lobby", 7},     {"view:netplay_mode", 8},
      // No name selects the mods page, and names are exact.
      {"view:mods", 9},      {"view:Settings", 9},   {"view:settings ", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    launcher_debug_reset();
    std::memset(&model, 0, sizeof model);
    model.view = 9;  // a page no command names, so "nothing happened" shows
    init(c.command);
    EXPECT_EQ(step(), "");
    EXPECT_EQ(model.view, c.view);
  }
}

// view:settings leaves netplay_handoff set; only view:netplay clears it.
TEST_F(Script, NetplayViewClearsTheHandOverFlagFirst) {
  init("view:settings;view:netplay");
  model.netplay_handoff = true;
  step();
  EXPECT_TRUE(model.netplay_handoff);
  step();
  EXPECT_FALSE(model.netplay_handoff);
  EXPECT_EQ(model.view, 3);
}

// The values clamp into 0..7: 12 gives 7, -3 gives 0 and 4 stays 4.
TEST_F(Script, PlayerColumnIsClamped) {
  init("player:12;player:-3;player:4");
  step();
  EXPECT_EQ(model.config_tab, 7);
  step();
  EXPECT_EQ(model.config_tab, 0);
  step();
  EXPECT_EQ(model.config_tab, 4);
}

// Unknown commands are printed exactly as written, trailing blank included, and skipped. "quit "
// therefore does not quit, and the third step runs player:2.
TEST_F(Script, UnknownCommandIsReportedAndSkipped) {
  init("bogus;quit ;player:2");
  EXPECT_EQ(step(), "[dbg] unknown command: bogus\n");
  EXPECT_EQ(step(), "[dbg] unknown command: quit \n");
  EXPECT_EQ(model.requested_action, LAUNCHER_ACTION_NONE);
  step();
  EXPECT_EQ(model.config_tab, 2);
}

// After wait:3, two pending calls and one step all pass without running player:5, and the step
// after them runs it. Steps of both kinds use up the wait.
TEST_F(Script, WaitSkipsStepsOfEitherKind) {
  init("wait:3;player:5");
  step();
  EXPECT_EQ(launcher_debug_wait_frames(), 3);
  EXPECT_FALSE(pending());
  step();
  EXPECT_FALSE(pending());
  EXPECT_EQ(model.config_tab, 0);
  EXPECT_EQ(launcher_debug_command_index(), 1);
  step();
  EXPECT_EQ(model.config_tab, 5);
}

// A negative wait and an unreadable one do not pause, so three steps run all three commands.
TEST_F(Script, NegativeOrMissingWaitDoesNotPause) {
  init("wait:-4;wait:x;player:1");
  step();
  step();
  step();
  EXPECT_EQ(model.config_tab, 1);
}

// A second init with a script already loaded keeps its place, so the next step runs player:2.
TEST_F(Script, InitDoesNotRewindTheScript) {
  init("player:1;player:2");
  step();
  init("player:1;player:2");
  step();
  EXPECT_EQ(model.config_tab, 2);
}

// A 4x4 pixel size gives the shot a drawable size. Page commands and player: run only in ordinary
// steps, the shot runs inside pending, and quit makes pending return true.
TEST_F(Script, PendingStepDefersPageCommandsButRunsShots) {
  LauncherPlatform platform;
  std::memset(&platform, 0, sizeof platform);
  platform.pixel_w = 4;
  platform.pixel_h = 4;
  const std::string path = "/nonexistent-dir-for-shots/pending.png";
  std::string script = "view:settings;shot:" + path + ";player:2;quit";
  init(script.c_str());

  std::string err;
  EXPECT_FALSE(pending(&platform, &err));
  EXPECT_EQ(launcher_debug_command_index(), 0) << "view: waits for the pages";
  EXPECT_EQ(model.view, 0);
  step(&platform);
  EXPECT_EQ(model.view, 1);

  // The shot runs during the preparation (and fails here: no GL context, no folder).
  EXPECT_FALSE(pending(&platform, &err));
  // The shot has no folder to write to and no GL context, so it reports the failure with its path.
  EXPECT_EQ(err, "[dbg] shot FAILED -> " + path + "\n");
  EXPECT_EQ(launcher_debug_command_index(), 2);

  EXPECT_FALSE(pending(&platform));
  EXPECT_FALSE(pending(&platform));
  EXPECT_EQ(launcher_debug_command_index(), 2) << "player: keeps waiting";
  step(&platform);
  EXPECT_EQ(model.config_tab, 2);
  EXPECT_TRUE(pending(&platform)) << "quit runs without a model";
}

// An unknown command is not reported by pending; it waits for an ordinary step. Then wait:1 is
// used up, and the end of the script keeps pending returning true.
TEST_F(Script, PendingStepDefersUnknownCommandsAndQuitsAtTheEnd) {
  init("bogus;wait:1");
  std::string err;
  EXPECT_FALSE(pending(nullptr, &err));
  EXPECT_EQ(err, "") << "an unknown command waits for an ordinary step";
  EXPECT_EQ(step(), "[dbg] unknown command: bogus\n");
  EXPECT_FALSE(pending());  // wait:1
  EXPECT_FALSE(pending());  // counts down
  EXPECT_TRUE(pending());   // used up
  EXPECT_TRUE(pending());   // and stays used up
}

// A zero width counts as no drawable size: the shot is skipped silently but still counts as run,
// so the index reaches 1.
TEST_F(Script, ShotWithoutADrawableSizeDoesNothing) {
  LauncherPlatform platform;
  std::memset(&platform, 0, sizeof platform);
  platform.pixel_w = 0;
  platform.pixel_h = 300;
  init("shot:/nonexistent-dir-for-shots/none.png");
  EXPECT_EQ(step(&platform), "");
  EXPECT_EQ(launcher_debug_command_index(), 1);
}

// Input commands push SDL events; these need only SDL's event queue.
class ScriptEvents : public Script {
 protected:
  // sdl_ok makes TearDown call SDL_Quit only after a successful SDL_Init. If the event subsystem
  // cannot start, the test is skipped, and any leftover events are flushed so drain sees only this
  // test's events.
  bool sdl_ok = false;
  void SetUp() override {
    Script::SetUp();
    sdl_ok = SDL_Init(SDL_INIT_EVENTS);
    if (!sdl_ok) GTEST_SKIP() << "SDL event queue unavailable: " << SDL_GetError();
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  }
  void TearDown() override {
    if (sdl_ok) SDL_Quit();
    Script::TearDown();
  }
  // Pulls every queued event, in order, until the queue is empty.
  std::vector<SDL_Event> drain() {
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) events.push_back(e);
    return events;
  }
};

// Both spellings of Escape are expected to work. Each key command pushes a key-down then a key-up
// with no modifiers, no repeat and window 0.
TEST_F(ScriptEvents, KeyPressesAndReleasesTheNamedKey) {
  const struct {
    const char* command;
    SDL_Keycode key;
    SDL_Scancode scancode;
  } cases[] = {
      {"key:Return", SDLK_RETURN, SDL_SCANCODE_RETURN},
      {"key:escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"key:Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"key:Tab", SDLK_TAB, SDL_SCANCODE_TAB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    launcher_debug_reset();
    init(c.command);
    EXPECT_EQ(step(), "");
    std::vector<SDL_Event> events = drain();
    ASSERT_EQ(events.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const SDL_KeyboardEvent& k = events[size_t(i)].key;
      EXPECT_EQ(k.type, i == 0 ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP);
      EXPECT_EQ(k.down, i == 0);
      EXPECT_EQ(k.key, c.key);
      EXPECT_EQ(k.scancode, c.scancode);
      EXPECT_EQ(k.mod, SDL_KMOD_NONE);
      EXPECT_FALSE(k.repeat);
      EXPECT_EQ(k.windowID, 0u);
    }
  }
}

// An empty key name is reported like any unknown one, and neither command pushes an event.
TEST_F(ScriptEvents, UnknownKeyNameIsReportedWithoutEvents) {
  init("key:NoSuchKeyAnywhere;key:");
  EXPECT_EQ(step(), "[dbg] unknown key: NoSuchKeyAnywhere\n");
  EXPECT_EQ(step(), "[dbg] unknown key: \n");
  EXPECT_TRUE(drain().empty());
}

TEST_F(ScriptEvents, TextIsTypedFromTheSharedBuffer) {
  init("text:héllo wörld;text:second");
  step();
  std::vector<SDL_Event> events = drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, SDL_EVENT_TEXT_INPUT);
  // The event's text pointer is the module's own buffer, and each text: command rewrites that same
  // buffer.
  EXPECT_EQ(events[0].text.text, launcher_debug_typed_text()) << "the event points at the buffer";
  EXPECT_STREQ(events[0].text.text, "héllo wörld");
  step();
  EXPECT_STREQ(launcher_debug_typed_text(), "second");
}

// 300 x's are cut to 255. For the y's, the whole two-byte é is dropped, which leaves 254 bytes.
// Each command still pushes one text event.
TEST_F(ScriptEvents, LongTextIsCutTo255Bytes) {
  std::string ascii = "text:" + std::string(300, 'x');
  // "é" is two bytes; 254 ASCII bytes then "é" would end one byte past the limit.
  std::string multi = "text:" + std::string(254, 'y') + "é";
  init((ascii + ";" + multi).c_str());
  step();
  EXPECT_EQ(std::string(launcher_debug_typed_text()), std::string(255, 'x'));
  step();
  EXPECT_EQ(std::string(launcher_debug_typed_text()), std::string(254, 'y'))
      << "a cut must not leave half a character";
  EXPECT_EQ(drain().size(), 2u);
}

// A click pushes a motion event to the point, then a left-button down and up there with clicks set
// to 1.
TEST_F(ScriptEvents, ClickMovesPressesAndReleasesTheLeftButton) {
  init("click:12.5,40;click:bad");
  step();
  std::vector<SDL_Event> events = drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, SDL_EVENT_MOUSE_MOTION);
  EXPECT_FLOAT_EQ(events[0].motion.x, 12.5f);
  EXPECT_FLOAT_EQ(events[0].motion.y, 40.0f);
  for (int i = 1; i < 3; ++i) {
    const SDL_MouseButtonEvent& b = events[size_t(i)].button;
    EXPECT_EQ(b.type, i == 1 ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP);
    EXPECT_EQ(b.down, i == 1);
    EXPECT_EQ(b.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_FLOAT_EQ(b.x, 12.5f);
    EXPECT_FLOAT_EQ(b.y, 40.0f);
  }
  // A malformed click is skipped silently.
  EXPECT_EQ(step(), "");
  EXPECT_TRUE(drain().empty());
}

}  // namespace
