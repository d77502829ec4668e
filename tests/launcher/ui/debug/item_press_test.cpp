// Pressing a control by its label: ImGui's item hooks record the frame's
// controls, and the script's press:/hover:/waitfor: commands find them there.
// Headless: an ImGui context without a window, SDL only for its event queue.
#include "../headless_imgui.h"

#include "launcher/ui/debug/launcher_debug.h"
#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/model/launcher_model.h"

#include "test_support.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Without saved settings no ini file can move the windows, so the fixed places set each frame hold
// and the centres the tests expect follow from the cursor positions alone.
constexpr ImGuiWindowFlags kPlain = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration;

// Each test starts with a zeroed model, a reset script, the item hooks on and an empty SDL queue;
// a test is skipped when SDL's event subsystem cannot start.
class ItemPress : public HeadlessImGui {
 protected:
  std::unique_ptr<LauncherModel> model{new LauncherModel};
  bool sdl_ok = false;

  void SetUp() override {
    HeadlessImGui::SetUp();
    // Zeroes every field, so checks such as config_tab == 3 start from 0.
    std::memset(model.get(), 0, sizeof *model);
    launcher_debug_reset();
    launcher_item_hooks_enable(true);
    // SDL3's SDL_Init returns true on success; sdl_ok lets TearDown quit only what was started.
    sdl_ok = SDL_Init(SDL_INIT_EVENTS);
    if (!sdl_ok) GTEST_SKIP() << "SDL event queue unavailable: " << SDL_GetError();
    // Drops events left by an earlier test, so drain() counts only what this test's script pushes.
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  }
  void TearDown() override {
    if (sdl_ok) SDL_Quit();
    // Clears the script so the next test's launcher_debug_init finds none.
    lngtest::set_env("LNG_SCRIPT", nullptr);
    launcher_debug_reset();
    launcher_item_hooks_reset();
    HeadlessImGui::TearDown();
  }

  // One whole frame, as the launcher draws it, ending before the script step.
  void frame(const std::function<void()>& draw) {
    ImGui::NewFrame();
    draw();
    // Render ends the frame; the hooks have recorded the drawn controls by then, and
    // launcher_debug_step reads them afterwards.
    ImGui::Render();
  }

  // launcher_debug_init reads LNG_SCRIPT, so the variable is set first; whatever init prints is
  // captured and dropped.
  void script(const char* text) {
    lngtest::set_env("LNG_SCRIPT", text);
    CaptureStderr();
    launcher_debug_init();
    GetCapturedStderr();
  }
  // Runs one script step and returns what it printed, the text the tests compare.
  std::string step() {
    CaptureStderr();
    launcher_debug_step(nullptr, model.get());
    return GetCapturedStderr();
  }

  // press: and hover: act by pushing mouse events onto SDL's queue, which this empties into a
  // vector.
  std::vector<SDL_Event> drain() {
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) events.push_back(e);
    return events;
  }

  // Hands injected mouse events to ImGui, as the SDL back end would.
  static void feed(const std::vector<SDL_Event>& events) {
    ImGuiIO& io = ImGui::GetIO();
    for (const SDL_Event& e : events) {
      // Only motion and button events reach ImGui; every button event goes to button 0, with
      // e.button.down telling press from release.
      if (e.type == SDL_EVENT_MOUSE_MOTION) io.AddMousePosEvent(e.motion.x, e.motion.y);
      if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP)
        io.AddMouseButtonEvent(0, e.button.down);
    }
  }
};

// A window at a fixed place with the given body.
void window_at(const char* name, ImVec2 pos, ImVec2 size, const std::function<void()>& body) {
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(size);
  ImGui::Begin(name, nullptr, kPlain);
  body();
  ImGui::End();
}

TEST_F(ItemPress, PressClicksTheCentreAndTheButtonIsPressed) {
  ImVec2 min, max;
  int presses = 0;
  auto draw = [&] {
    window_at("main", ImVec2(0, 0), ImVec2(800, 600), [&] {
      ImGui::SetCursorPos(ImVec2(300, 200));
      // A second button away from the target shows whether a click lands in the wrong place.
      if (ImGui::Button("Other", ImVec2(100, 30))) ADD_FAILURE() << "the wrong button was pressed";
      ImGui::SetCursorPos(ImVec2(420, 310));
      if (ImGui::Button("Set Up##setup_button", ImVec2(120, 40))) ++presses;
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  };
  script("press:Set Up");
  frame(draw);
  EXPECT_EQ(step(), "") << "a control drawn for the first time is not clicked yet";
  frame(draw);
  // Centre worked out: the cursor at 420,310 plus half of 120x40 gives 480,330.
  EXPECT_EQ(step(), "[dbg] press: \"Set Up\" at 480,330\n");
  std::vector<SDL_Event> events = drain();
  // A press is one move to the centre, then a button down and a button up.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, SDL_EVENT_MOUSE_MOTION);
  EXPECT_FLOAT_EQ(events[0].motion.x, (min.x + max.x) / 2);
  EXPECT_FLOAT_EQ(events[0].motion.y, (min.y + max.y) / 2);
  EXPECT_EQ(events[1].type, SDL_EVENT_MOUSE_BUTTON_DOWN);
  EXPECT_EQ(events[2].type, SDL_EVENT_MOUSE_BUTTON_UP);

  feed(events);
  // ImGui may spread the queued move, down and up over several frames, so up to five are drawn;
  // the loop stops at the first press, and presses == 1 shows there is no second click.
  for (int i = 0; i < 5 && presses == 0; ++i) frame(draw);
  EXPECT_EQ(presses, 1);
}

// A control is named by the text it shows, by its whole label, or by the ID
// suffix of its label: the only name of a combo, slider or binding that shows
// no label.
TEST_F(ItemPress, LabelsAreTheShownTextOrTheWholeLabel) {
  auto draw = [] {
    window_at("main", ImVec2(0, 0), ImVec2(800, 600), [] {
      ImGui::Button("Save##slot1");
      ImGui::Button("##hidden_id");
      ImGui::Button("Title###stable_id");
      bool on = false;
      ImGui::Checkbox("Skip launcher on boot", &on);
      char text[16] = "";
      ImGui::InputText("##path", text, sizeof text);
      if (launcher_begin_combo("##scale", "2x")) ImGui::EndCombo();  // ImGui names no combo to the hooks
    });
  };
  frame(draw);
  // A label matches the text before "##", the whole label, or the "##" or "###" suffix with its
  // hashes; a bare suffix, part of a name, another case, a combo's preview text and the empty
  // string do not.
  const struct {
    const char* label;
    bool found;
  } cases[] = {
      {"Save", true},          {"Save##slot1", true},  {"slot1", false},   {"##slot1", true},
      {"Save##slot", false},   {"##slot", false},
      {"##hidden_id", true},   {"hidden_id", false},   {"##hidden", false}, {"##path", true},
      {"Title", true},         {"Title###stable_id", true}, {"###stable_id", true}, {"##stable_id", false},
      {"Skip launcher on boot", true}, {"##scale", true}, {"2x", false},
      {"save", false},         {"Sav", false},         {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LauncherItemFound f;
    EXPECT_EQ(launcher_item_find(c.label, &f), c.found);
  }
}

TEST_F(ItemPress, TheCustomPlayButtonIsFoundByItsShownLabel) {
  bool pressed = false;
  auto draw = [&] {
    window_at("footer", ImVec2(0, 0), ImVec2(800, 600), [&] {
      ImGui::SetCursorPos(ImVec2(500, 500));
      // `|| pressed` keeps a press seen in an earlier frame of the loop below.
      pressed = neon_cta("##play", "PLAY", ImVec2(210, 46), true, true) || pressed;
    });
  };
  // The only control of a new window: ImGui gives it keyboard focus in the
  // second frame, and a click handled in that frame would be dropped.
  script("press:PLAY");
  frame(draw);
  EXPECT_EQ(step(), "");
  frame(draw);
  // 500 + 210/2 = 605 and 500 + 46/2 = 523.
  EXPECT_EQ(step(), "[dbg] press: \"PLAY\" at 605,523\n");
  feed(drain());
  for (int i = 0; i < 5 && !pressed; ++i) frame(draw);
  EXPECT_TRUE(pressed);
}

TEST_F(ItemPress, TheFrontmostWindowWinsOverEarlierOnes) {
  // A dialog's "Cancel" over a page that has its own "Cancel".
  auto draw = [] {
    window_at("page", ImVec2(0, 0), ImVec2(800, 600), [] {
      ImGui::SetCursorPos(ImVec2(10, 10));
      ImGui::Button("Cancel", ImVec2(100, 20));
    });
    ImGui::OpenPopup("Confirm");
    ImGui::SetNextWindowPos(ImVec2(300, 300));
    if (ImGui::BeginPopupModal("Confirm", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::Button("Cancel", ImVec2(100, 20));
      ImGui::EndPopup();
    }
  };
  // A second frame is drawn because an auto-resizing popup is not shown in its first.
  frame(draw);
  frame(draw);
  LauncherItemFound f;
  ASSERT_TRUE(launcher_item_find("Cancel", &f));
  // Both buttons match; the centre returned is the one in the frontmost window.
  EXPECT_EQ(f.matches, 2);
  EXPECT_GT(f.centre.x, 300.0f) << "the dialog's button, not the page's";
  EXPECT_GT(f.centre.y, 300.0f);
}

TEST_F(ItemPress, ControlsOutOfViewAreNotPressed) {
  auto draw = [] {
    window_at("main", ImVec2(0, 0), ImVec2(400, 300), [] {
      // The 200x100 child shows only the first rows, and the rest are clipped by its scrolling.
      ImGui::BeginChild("list", ImVec2(200, 100));
      for (int i = 0; i < 40; ++i) ImGui::Button(("Row " + std::to_string(i)).c_str());
      ImGui::EndChild();
    });
  };
  frame(draw);
  LauncherItemFound f;
  EXPECT_TRUE(launcher_item_find("Row 0", &f));
  EXPECT_LT(f.centre.y, 100.0f);
  EXPECT_FALSE(launcher_item_find("Row 39", &f)) << "scrolled out of its list";
}

TEST_F(ItemPress, PressWaitsForItsControlThenGivesUpWithAMessage) {
  bool shown = false;
  auto draw = [&] {
    window_at("main", ImVec2(0, 0), ImVec2(800, 600), [&] {
      if (shown) ImGui::Button("Later");
    });
  };
  script("press:Later;player:3");
  frame(draw);
  // While the control is absent each step prints nothing, pushes no event and leaves the script on
  // its first command.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(step(), "");
  EXPECT_EQ(launcher_debug_command_index(), 0) << "still waiting for the control";
  EXPECT_TRUE(drain().empty());
  shown = true;
  frame(draw);
  EXPECT_EQ(step(), "");
  frame(draw);
  EXPECT_NE(step().find("[dbg] press: \"Later\" at"), std::string::npos);
  EXPECT_EQ(drain().size(), 3u);
  EXPECT_EQ(launcher_debug_command_index(), 1);

  // A control that never comes: once its patience has run out the script
  // reports it and goes on.
  launcher_debug_reset();
  // A fresh script after the reset, without drawing a frame, so "Never" is not found.
  script("press:Never;player:3");
  // With no patience left, the next step gives up on the press at once, reports it and moves on.
  launcher_debug_set_patience(0, 0);
  EXPECT_EQ(step(), "[dbg] press: no control labelled \"Never\" is drawn\n");
  EXPECT_TRUE(drain().empty());
  // This step runs player:3, which sets config_tab.
  step();
  EXPECT_EQ(model->config_tab, 3);
}

TEST_F(ItemPress, DisabledControlsArePressedWithANoteAndWaitedForByWaitfor) {
  bool enabled = false;
  auto draw = [&] {
    window_at("main", ImVec2(0, 0), ImVec2(800, 600), [&] {
      ImGui::BeginDisabled(!enabled);
      ImGui::Button("PLAY");
      ImGui::EndDisabled();
    });
  };
  // press: clicks even a disabled control but notes it; waitfor: holds until the control is
  // enabled; hover: only moves the mouse.
  script("press:PLAY;waitfor:PLAY;hover:PLAY");
  frame(draw);
  frame(draw);
  std::string out = step();
  EXPECT_NE(out.find("[dbg] press: \"PLAY\" is disabled\n"), std::string::npos) << out;
  EXPECT_EQ(drain().size(), 3u) << "a user can click a disabled button too";

  // Steps run without a new frame keep seeing the disabled control, so the script stays on
  // waitfor:.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(step(), "");
  EXPECT_EQ(launcher_debug_command_index(), 1) << "waitfor: waits while the control is disabled";
  enabled = true;
  frame(draw);
  // One frame with the control enabled lets waitfor: finish without a message.
  EXPECT_EQ(step(), "");
  EXPECT_EQ(launcher_debug_command_index(), 2);

  EXPECT_NE(step().find("[dbg] hover: \"PLAY\" at"), std::string::npos);
  std::vector<SDL_Event> events = drain();
  // A hover is a single motion event, with no button events.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, SDL_EVENT_MOUSE_MOTION);
}

TEST_F(ItemPress, PendingStepsLeaveControlCommandsForTheDrawnPages) {
  frame([] { window_at("main", ImVec2(0, 0), ImVec2(800, 600), [] { ImGui::Button("OK"); }); });
  script("press:OK");
  CaptureStderr();
  // The pending step returns false and does nothing with a control command: no output, no events,
  // and the script stays on press: for launcher_debug_step.
  EXPECT_FALSE(launcher_debug_step_pending(nullptr));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(launcher_debug_command_index(), 0);
  EXPECT_TRUE(drain().empty());
}

TEST_F(ItemPress, NothingIsRecordedWithTheHooksOffOrFromAnotherContext) {
  auto draw = [] { window_at("main", ImVec2(0, 0), ImVec2(800, 600), [] { ImGui::Button("OK"); }); };
  launcher_item_hooks_enable(false);
  frame(draw);
  LauncherItemFound f;
  EXPECT_FALSE(launcher_item_find("OK", &f));
  // A failed find leaves matches at 0.
  EXPECT_EQ(f.matches, 0);

  launcher_item_hooks_enable(true);
  frame(draw);
  EXPECT_TRUE(launcher_item_find("OK", &f));
  // A new context (a second window run) does not see the old one's controls.
  close_context();
  // The controls were recorded in the closed context, so the new one finds none.
  open_context(ImVec2(800, 600));
  EXPECT_FALSE(launcher_item_find("OK", &f));
}

TEST(ItemScriptParse, ControlCommandsTakeTheRestAsTheLabel) {
  const struct {
    const char* command;
    LauncherDebugKind kind;
    const char* arg;
  } cases[] = {
      {"press:Choose Your ROM...", LAUNCHER_DEBUG_PRESS, "Choose Your ROM..."},
      {"press:Save/Load: slot 1", LAUNCHER_DEBUG_PRESS, "Save/Load: slot 1"},
      {"hover:PLAY", LAUNCHER_DEBUG_HOVER, "PLAY"},
      {"waitfor:Set Up", LAUNCHER_DEBUG_WAITFOR, "Set Up"},
      {"Press:PLAY", LAUNCHER_DEBUG_UNKNOWN, "Press:PLAY"},
  };
  // The text after the first colon is the whole label, further colons included; the command word
  // is case-sensitive, so "Press:" is unknown and keeps the whole command as its argument.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    LauncherDebugCommand got = launcher_debug_parse(c.command);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_STREQ(got.arg, c.arg);
  }
}

}  // namespace
