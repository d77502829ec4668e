// Whole window runs on SDL's off-screen driver, driven by the debug script:
// a binding capture armed on the controller page binds nothing once the page
// is left, the window closes or the mods are prepared, whatever key comes
// next. Skipped where no GL context can be made.
#include "window_run_support.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kButtonA = 4;  // Up, Down, Left, Right come first

// The DS's own settings: bindings kept in the settings record, player 1 on the keyboard.
class LeavingRun : public lngtest::WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    settings->source[0] = 1;
    config.title = "Leaving";
    config.system_name = "NINTENDO DS";
    config.players = 1;
    config.record_bindings = 1;
  }
};

TEST_F(LeavingRun, ACaptureLeftBehindBindsNoKey) {
  for (const char* leave : {"press:< Back", "view:settings"}) {
    SCOPED_TRACE(leave);
    settings->key_binds[0][kButtonA] = 0;
    std::string log;
    int code = run(std::string("view:controller;wait:1;capbtn:4;wait:1;") + leave + ";wait:1;key:q;wait:2;quit", &log);
    if (code == RECOMP_LAUNCHER_NO_WINDOW) GTEST_SKIP() << "no GL window on the off-screen driver:\n" << log;
    ASSERT_EQ(code, RECOMP_LAUNCHER_QUIT) << log;
    EXPECT_EQ(settings->key_binds[0][kButtonA], 0) << "Q was bound after the page was left\n" << log;
  }
}

// The user closes the window and presses a key before the next frame: both
// arrive in one batch of events, the close first. The script's text is the cue.
bool s_closed = false;
bool SDLCALL close_then_key(void*, SDL_Event* e) {
  if (e->type != SDL_EVENT_TEXT_INPUT || !e->text.text || std::strcmp(e->text.text, "close-now") != 0) return true;
  s_closed = true;
  SDL_Event close;
  SDL_zero(close);
  close.window.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  close.window.windowID = e->text.windowID;
  SDL_PushEvent(&close);
  SDL_Event key;
  SDL_zero(key);
  key.key.type = SDL_EVENT_KEY_DOWN;
  key.key.windowID = e->text.windowID;
  key.key.scancode = SDL_SCANCODE_Q;
  key.key.key = SDLK_Q;
  key.key.down = true;
  SDL_PushEvent(&key);
  return true;
}

TEST_F(LeavingRun, AKeyRightBehindTheWindowClosingBindsNothing) {
  SDL_AddEventWatch(close_then_key, nullptr);
  std::string log;
  int code = run("view:controller;wait:1;capbtn:4;wait:1;text:close-now;wait:5;quit", &log);
  SDL_RemoveEventWatch(close_then_key, nullptr);
  if (code == RECOMP_LAUNCHER_NO_WINDOW) GTEST_SKIP() << "no GL window on the off-screen driver:\n" << log;
  ASSERT_EQ(code, RECOMP_LAUNCHER_QUIT) << log;
  ASSERT_TRUE(s_closed) << log;
  EXPECT_LT(launcher_debug_command_index(), launcher_debug_command_count()) << "the close ended the run, not the script";
  EXPECT_EQ(settings->key_binds[0][kButtonA], 0) << "Q was bound as the window closed\n" << log;
}

// The game's mods are prepared on a worker after PLAY, with no page shown: a
// key pressed meanwhile reaches no capture the controller page had armed.
int32_t prepare_while_a_key_arrives(void*, const char*) {
  SDL_Event key;
  SDL_zero(key);
  key.key.type = SDL_EVENT_KEY_DOWN;
  key.key.scancode = SDL_SCANCODE_Q;
  key.key.key = SDLK_Q;
  key.key.down = true;
  SDL_PushEvent(&key);
  while (SDL_HasEvent(SDL_EVENT_KEY_DOWN)) SDL_Delay(5);  // taken by the window's loop, which routes it at once
  return 1;
}
int32_t not_prepared(void*, const char*) { return 0; }
uint64_t stamp(void*) { return 1; }

TEST_F(LeavingRun, AKeyDuringTheModPreparationBindsNothing) {
  std::string rom = (dir / "game.nds").string();
  lngtest::write_file(rom, std::string(512, 'r'));
  std::string sidecar = (dir / "rom.cfg").string();
  config.sidecar_name = sidecar.c_str();
  RecompLauncherCModCallbacks mods{};
  mods.prepare_for_launch = prepare_while_a_key_arrives;
  mods.background_preparation = 1;
  mods.prepared_check = not_prepared;
  mods.state_stamp = stamp;
  config.mods = &mods;
  std::string log;
  int code = run("view:controller;wait:1;capbtn:4;wait:1;press:PLAY;wait:300;quit", &log, rom.c_str());
  if (code == RECOMP_LAUNCHER_NO_WINDOW) GTEST_SKIP() << "no GL window on the off-screen driver:\n" << log;
  ASSERT_EQ(code, RECOMP_LAUNCHER_PLAY) << log;
  EXPECT_EQ(settings->key_binds[0][kButtonA], 0) << "Q was bound while the mods were prepared\n" << log;
}

}  // namespace
