// Keyboard navigation across the pages' cards, and the script's focused:
// command that window tests check it with. Headless: an ImGui context without
// a window, keys fed as the SDL back end would.
#include "../headless_imgui.h"

#include "launcher/ui/debug/launcher_debug.h"
#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class NavFocus : public HeadlessImGui {
 protected:
  std::unique_ptr<LauncherModel> model{new LauncherModel};
  std::function<void()> body;
  bool focus_first = true;  // the window's first control takes the focus in the first frame

  void SetUp() override {
    close_context();
    open_context(ImVec2(800, 600), true);
    std::memset(model.get(), 0, sizeof *model);
    launcher_debug_reset();
    launcher_item_hooks_enable(true);
  }
  void TearDown() override {
    lngtest::set_env("LNG_SCRIPT", nullptr);
    launcher_debug_reset();
    launcher_item_hooks_reset();
    HeadlessImGui::TearDown();
  }

  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
    if (focus_first) ImGui::SetKeyboardFocusHere();
    focus_first = false;
    body();
    ImGui::End();
    ImGui::Render();
  }
  // One press of `key`, and the frames that ImGui needs to act on it.
  void press(ImGuiKey key) {
    ImGui::GetIO().AddKeyEvent(key, true);
    frame();
    ImGui::GetIO().AddKeyEvent(key, false);
    frame();
    frame();
  }
  std::string focus() {
    LauncherItemFocus f;
    return launcher_item_focus(nullptr, &f) ? f.label : "(none)";
  }
  bool focus_in_view() {
    LauncherItemFocus f;
    return launcher_item_focus(nullptr, &f) && f.whole_in_view && f.cursor_shown;
  }
  std::string step() {
    CaptureStderr();
    launcher_debug_step(nullptr, model.get());
    return GetCapturedStderr();
  }
};

// The window's layout: a header row, the page (a column of cards) and a
// footer row, each a child of its own. The arrows go from the header into the
// first card, on into the second and out to the footer, landing on controls
// every time: never on a card itself, which would need a press to enter.
TEST_F(NavFocus, ArrowsCrossCardsAndColumnsWithoutAPressToEnterThem) {
  body = [] {
    begin_nav_child("header", ImVec2(0, 40));
    ImGui::Button("Header");
    ImGui::EndChild();
    begin_nav_child("body", ImVec2(0, 300));
    begin_nav_child("column", ImVec2(0, 0), ImGuiChildFlags_AutoResizeY);
    if (velm_ui_begin_card("first", 0, false)) ImGui::Button("In the first card");
    velm_ui_end_card();
    if (velm_ui_begin_card("second", 0, false)) ImGui::Button("In the second card");
    velm_ui_end_card();
    ImGui::EndChild();
    ImGui::EndChild();
    begin_nav_child("footer", ImVec2(0, 0));
    ImGui::Button("Footer");
    ImGui::EndChild();
  };
  frame();
  frame();
  ASSERT_EQ(focus(), "Header");
  const char* down[] = {"In the first card", "In the second card", "Footer"};
  for (const char* expected : down) {
    press(ImGuiKey_DownArrow);
    EXPECT_EQ(focus(), expected);
  }
  press(ImGuiKey_UpArrow);
  EXPECT_EQ(focus(), "In the second card");
}

// A long list in a scrolling card: each control the arrows reach is scrolled
// wholly into view, down to the last and back up to the first.
TEST_F(NavFocus, TheFocusedControlIsScrolledIntoView) {
  body = [] {
    ImGui::Button("Above");
    if (begin_nav_child("list", ImVec2(300, 120), ImGuiChildFlags_Borders)) {
      for (int i = 0; i < 30; ++i) ImGui::Button(("Row " + std::to_string(i)).c_str(), ImVec2(200, 0));
    }
    ImGui::EndChild();
  };
  frame();
  frame();
  for (int i = 0; i < 30; ++i) {
    press(ImGuiKey_DownArrow);
    ASSERT_EQ(focus(), "Row " + std::to_string(i));
    EXPECT_TRUE(focus_in_view()) << "Row " << i;
  }
  for (int i = 28; i >= 0; --i) {
    press(ImGuiKey_UpArrow);
    ASSERT_EQ(focus(), "Row " + std::to_string(i));
    EXPECT_TRUE(focus_in_view()) << "Row " << i;
  }
}

// Escape answers a question "no" and closes it; the press is taken, so a
// control drawn after the dialog in the same frame does not see it.
TEST_F(NavFocus, EscapeAnswersAQuestionNoAndIsTaken) {
  bool yes = false, no = false, open = true, seen_after = false, shown = false;
  body = [&] {
    ImGui::Button("Behind");
    if (open) ImGui::OpenPopup("Replace your save?");
    open = false;
    velm_ui_question("Replace your save?", "Your save is replaced.", "Replace", "Cancel", &yes, &no);
    shown = ImGui::IsPopupOpen("Replace your save?");
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) seen_after = true;
  };
  frame();
  frame();
  ASSERT_TRUE(shown);
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, true);
  frame();
  EXPECT_TRUE(no);
  EXPECT_FALSE(yes);
  EXPECT_FALSE(seen_after);
  ImGui::GetIO().AddKeyEvent(ImGuiKey_Escape, false);
  frame();
  EXPECT_FALSE(shown);
}

TEST_F(NavFocus, FocusedWaitsForTheNamedControlThenSaysWhatItFound) {
  body = [] {
    ImGui::Button("One");
    ImGui::Button("Two##second");
  };
  lngtest::set_env("LNG_SCRIPT", "focused:;focused:Two;focused:One;focused:##second");
  CaptureStderr();
  launcher_debug_init();
  GetCapturedStderr();
  frame();
  frame();
  EXPECT_EQ(step(), "[dbg] focus on \"One\" (cursor hidden)\n") << "focused by the program, not by a key";
  press(ImGuiKey_DownArrow);
  EXPECT_EQ(step(), "[dbg] focused: \"Two\"\n");
  launcher_debug_set_patience(0, 0);
  EXPECT_EQ(step(), "[dbg] focused: expected \"One\", the focus is on \"Two\"\n");
  EXPECT_EQ(step(), "[dbg] focused: \"##second\"\n");
}

}  // namespace
