// Gamepad polling against SDL's virtual controllers: listing, opening and
// closing, the button mask and the at-rest test, and the eight-slot limit.
#include "launcher/input/launcher_input.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts SDL with gamepad support and ends by shutting the launcher's input down before
// closing and detaching every virtual joystick it attached, then quitting SDL, so no pad or open
// handle carries over into the next test.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests have no window, and with this hint SDL keeps delivering joystick events while no
    // window of the process has focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
  }
  void TearDown() override {
    // The launcher's own gamepad handles are let go first, before the virtual devices they refer
    // to are detached below.
    launcher_input_shutdown();
    for (auto& p : attached_) {
      SDL_CloseJoystick(p.second);
      SDL_DetachVirtualJoystick(p.first);
    }
    SDL_Quit();
  }
  // A virtual gamepad; its joystick handle sets buttons and axes.
  SDL_Joystick* attach(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    // Buttons run from SOUTH up to DPAD_RIGHT, which is 15 in SDL 3, so the mask marks each of
    // them present: (1 << 15) - 1 = 0x7FFF; the six axes give 0x3F.
    desc.nbuttons = SDL_GAMEPAD_BUTTON_DPAD_RIGHT + 1;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.button_mask = (1u << desc.nbuttons) - 1u;
    desc.axis_mask = (1u << desc.naxes) - 1u;
    desc.name = name;
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a function that
    // returns void.
    EXPECT_NE(id, 0u) << SDL_GetError();
    SDL_Joystick* j = SDL_OpenJoystick(id);
    // Recorded so that TearDown, or detach_last, can close and detach it later.
    attached_.push_back({id, j});
    return j;
  }
  // Takes the pad out of attached_ as well, so TearDown does not close or detach it a second time.
  void detach_last() {
    SDL_CloseJoystick(attached_.back().second);
    SDL_DetachVirtualJoystick(attached_.back().first);
    attached_.pop_back();
  }
  int poll() {
    // No event loop runs in the tests, so this call is what makes SDL pick up the virtual button
    // and axis changes before the launcher reads them.
    SDL_UpdateGamepads();
    return launcher_input_poll(entries_, LAUNCHER_MAX_PADS, 0);
  }
  LauncherPadInfo entries_[LAUNCHER_MAX_PADS];
  std::vector<std::pair<SDL_JoystickID, SDL_Joystick*>> attached_;
};

TEST_F(Pads, OpensListsAndLetsGo) {
  EXPECT_EQ(poll(), 0);
  // A null list still answers with a count and opens nothing.
  EXPECT_EQ(launcher_input_poll(nullptr, 8, 0), 0);
  SDL_Joystick* j = attach("Test Pad");
  ASSERT_EQ(poll(), 1);
  EXPECT_STREQ(entries_[0].name, "Test Pad");
  // SDL's GUID string is 32 hex characters.
  EXPECT_EQ(std::string(entries_[0].guid).size(), 32u);
  EXPECT_EQ(launcher_input_open_count(), 1);
  const uint32_t id = entries_[0].id;

  EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
  SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, true);
  SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_DPAD_UP, true);
  poll();
  EXPECT_EQ(launcher_input_gamepad_button_mask(id), (1u << SDL_GAMEPAD_BUTTON_SOUTH) | (1u << SDL_GAMEPAD_BUTTON_DPAD_UP));
  EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
  SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, false);
  SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_DPAD_UP, false);
  SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFTX, 7000);  // a stick resting off centre
  poll();
  // An offset of 7000 on a stick still counts as at rest, while 16000 on a trigger does not.
  EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
  SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 16000);  // half a trigger
  poll();
  EXPECT_FALSE(launcher_input_gamepad_at_rest(id));

  // An id that is not open: no buttons, at rest.
  EXPECT_EQ(launcher_input_gamepad_button_mask(id + 100), 0u);
  EXPECT_TRUE(launcher_input_gamepad_at_rest(id + 100));

  detach_last();
  EXPECT_EQ(poll(), 0);
  EXPECT_EQ(launcher_input_open_count(), 0);
  // After the pad is gone, its old id reads like any id that is not open.
  EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
}

TEST_F(Pads, ANinthControllerIsNeitherListedNorOpened) {
  // Nine pads are attached, one more than the eight the launcher takes.
  for (int i = 0; i < 9; ++i) attach(("Pad " + std::to_string(i)).c_str());
  EXPECT_EQ(poll(), 8);
  EXPECT_EQ(launcher_input_open_count(), 8);
  // A smaller list lets the ones beyond it go.
  SDL_UpdateGamepads();
  EXPECT_EQ(launcher_input_poll(entries_, 3, 0), 3);
  EXPECT_EQ(launcher_input_open_count(), 3);
  // Shutdown closes every pad the launcher still holds.
  launcher_input_shutdown();
  EXPECT_EQ(launcher_input_open_count(), 0);
}

}  // namespace
