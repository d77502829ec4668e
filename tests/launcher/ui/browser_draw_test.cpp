// The built-in browser as a person meets it: drawn as the frame layout's modal
// in a headless ImGui context, driven by keys, typed text and the mouse.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "test_support.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include "headless_imgui.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every answer the browser gave, in order; nullopt stands for a cancel.
struct Answers {
  std::vector<std::optional<std::string>> got;
  static void record(void* user, const char* path) {
    static_cast<Answers*>(user)->got.push_back(path ? std::optional<std::string>(path) : std::nullopt);
  }
};

class BrowserWindow : public HeadlessImGui {
 protected:
  void SetUp() override {
    open_context(ImVec2(1280, 800), true);
    launcher_builtin_picker_reset();
  }
  void TearDown() override {
    launcher_builtin_picker_reset();
    close_context();
  }

  // One frame as the window draws it: the page's window, then the modal.
  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##launcher", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
    draw_builtin_picker_modal(theme_);
    ImGui::End();
    ImGui::Render();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A key pressed and released, a frame each, as the window's events arrive.
  void key(ImGuiKey k) {
    ImGui::GetIO().AddKeyEvent(k, true);
    frame();
    ImGui::GetIO().AddKeyEvent(k, false);
    frame();
  }
  void type(const std::string& text) {
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
  }
  void mouse_to(ImVec2 p) {
    ImGui::GetIO().AddMousePosEvent(p.x, p.y);
    frame();
  }
  void click(ImVec2 p) {
    mouse_to(p);
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame();
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame();
  }

  void open(int kind, const fs::path& start, std::vector<std::string> patterns = {}, const char* description = "") {
    std::vector<const char*> list;
    for (const std::string& p : patterns) list.push_back(p.c_str());
    PickRequest r;
    pick_request_init(&r, kind, "", list.data(), static_cast<int>(list.size()), description);
    std::snprintf(r.start_path, sizeof r.start_path, "%s", lngtest::native(start).c_str());
    launcher_builtin_pick_open(nullptr, &r, Answers::record, &answers_);
  }

  const LauncherFileBrowser& state() const { return *launcher_builtin_picker_state(); }
  static ImGuiWindow* modal() { return ImGui::FindWindowByName("##builtin_picker_modal"); }
  static bool modal_showing() {
    ImGuiWindow* w = modal();
    return w && w->Active;
  }
  // The centre of listed row `i` (rows are one text line, item spacing apart).
  static ImVec2 row(int i) {
    ImGuiWindow* list = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      if (std::string(w->Name).find("##builtin_picker_entries") != std::string::npos) list = w;
    }
    EXPECT_NE(list, nullptr);
    if (!list) return ImVec2(-1, -1);
    const ImGuiStyle& style = ImGui::GetStyle();
    float step = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
    return ImVec2(list->Pos.x + 40, list->Pos.y + style.WindowPadding.y + step * static_cast<float>(i) +
                                         ImGui::GetTextLineHeight() * 0.5f - list->Scroll.y);
  }

  lngtest::ScratchDir dir_{"browser-draw"};
  Answers answers_;
};

// The scripted end-to-end runs depend on this: the name field has the focus
// as soon as the browser shows, typing replaces the preselected path, and
// Return uses the typed file.
TEST_F(BrowserWindow, TypedPathAndReturnChooseTheFile) {
  lngtest::write_file(dir_ / "current.nds", "x");
  lngtest::write_file(dir_ / "roms/wanted.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_ / "current.nds", {"*.nds"});
  frames(3);
  ASSERT_TRUE(modal_showing());
  EXPECT_EQ(std::string(state().selection), lngtest::native(dir_ / "current.nds"));
  type(lngtest::native(dir_ / "roms/wanted.nds"));
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "roms/wanted.nds"));
  EXPECT_FALSE(launcher_builtin_picker_is_open());
  frames(2);
  EXPECT_FALSE(modal_showing());
}

TEST_F(BrowserWindow, ArrowKeysAndReturnWalkTheList) {
  for (const char* n : {"a.nds", "b.nds", "c.nds"}) lngtest::write_file(dir_ / n, "x");
  lngtest::write_file(dir_ / "sub/in.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_.path(), {"*.nds"});
  frames(3);
  // The list reads [Folder] sub, a.nds, b.nds, c.nds; Up from the name field
  // reaches its last row.
  for (int i = 0; i < 4; ++i) key(ImGuiKey_UpArrow);
  key(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_ / "sub"));
  // The new listing has the focus: Return selects in.nds, Return again uses it.
  key(ImGuiKey_Enter);
  EXPECT_EQ(std::string(state().selection), lngtest::native(dir_ / "sub/in.nds"));
  EXPECT_TRUE(answers_.got.empty());
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "sub/in.nds"));
}

TEST_F(BrowserWindow, BackspaceGoesUpAndEscapeCancels) {
  lngtest::write_file(dir_ / "sub/in.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_ / "sub/in.nds");
  frames(3);
  key(ImGuiKey_Backspace);  // edits the focused name field, nothing else
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_ / "sub"));
  key(ImGuiKey_UpArrow);  // into the list
  key(ImGuiKey_Backspace);
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_.path()));
  key(ImGuiKey_Escape);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], std::nullopt);
  frames(2);
  EXPECT_FALSE(modal_showing());
}

TEST_F(BrowserWindow, OneEscapeClosesItWhileTheNameFieldHasTheFocus) {
  lngtest::write_file(dir_ / "a.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_ / "a.nds");
  frames(3);
  ASSERT_TRUE(ImGui::IsAnyItemActive()) << "the name field is being edited";
  key(ImGuiKey_Escape);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], std::nullopt);
  frames(2);
  EXPECT_FALSE(modal_showing());
}

// Names from the disk are text, never an ImGui ID: one with "##" is listed
// whole, in line with the others, and can be chosen like any other.
TEST_F(BrowserWindow, NamesWithHashesAreListedWholeAndInLine) {
  lngtest::write_file(dir_ / "a##b.nds", "x");
  lngtest::write_file(dir_ / "c.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_.path(), {"*.nds"});
  launcher_item_hooks_enable(true);
  frames(3);
  LauncherItemFound hashed, plain;
  ASSERT_TRUE(launcher_item_find("a##b.nds", &hashed));
  ASSERT_TRUE(launcher_item_find("c.nds", &plain));
  EXPECT_FLOAT_EQ(hashed.centre.x, plain.centre.x);
  click(row(0));
  EXPECT_EQ(std::string(state().selection), lngtest::native(dir_ / "a##b.nds"));
  launcher_item_hooks_enable(false);
}

TEST_F(BrowserWindow, TypingAFolderThenANameChoosesInThatFolder) {
  lngtest::write_file(dir_ / "roms/deep/game.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_.path(), {"*.nds"});
  frames(3);
  type(lngtest::native(dir_ / "roms"));
  key(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_ / "roms"));
  type("deep");  // the field keeps the focus after Return
  key(ImGuiKey_Enter);
  frame();
  type("game.nds");
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "roms/deep/game.nds"));
}

TEST_F(BrowserWindow, AWrongFileStaysOpenWithTheReason) {
  lngtest::write_file(dir_ / "notes.txt", "x");
  open(LAUNCHER_PICK_OPEN, dir_.path(), {"*.nds"}, "Nintendo DS ROM");
  frames(3);
  type("notes.txt");
  key(ImGuiKey_Enter);
  EXPECT_TRUE(answers_.got.empty());
  EXPECT_STREQ(state().message, "Select an existing file matching: Nintendo DS ROM");
  EXPECT_TRUE(modal_showing());
  // Still in the field, its text selected: typing again replaces it.
  frame();
  lngtest::write_file(dir_ / "game.nds", "x");
  type("game.nds");
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "game.nds"));
}

TEST_F(BrowserWindow, SavingOverAFileTakesASecondReturn) {
  lngtest::write_file(dir_ / "slot.sav", "old");
  open(LAUNCHER_PICK_SAVE, dir_.path());
  frames(3);
  type("slot.sav");
  key(ImGuiKey_Enter);
  EXPECT_TRUE(state().confirm_overwrite);
  frame();
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "slot.sav"));
}

TEST_F(BrowserWindow, EditingTheNameWithdrawsTheOverwrite) {
  lngtest::write_file(dir_ / "slot.sav", "old");
  open(LAUNCHER_PICK_SAVE, dir_.path());
  frames(3);
  type("slot.sav");
  key(ImGuiKey_Enter);
  ASSERT_TRUE(state().confirm_overwrite);
  frame();
  key(ImGuiKey_Backspace);  // the name is edited: the question is asked again
  EXPECT_FALSE(state().confirm_overwrite);
  type("slot.sav");
  key(ImGuiKey_Enter);
  EXPECT_TRUE(answers_.got.empty());
  EXPECT_TRUE(state().confirm_overwrite);
}

TEST_F(BrowserWindow, ChoosingAFolderByKeyboard) {
  fs::create_directories(dir_ / "saves/old");
  lngtest::write_file(dir_ / "saves/file.sav", "x");
  open(LAUNCHER_PICK_FOLDER, dir_.path());
  frames(3);
  type(lngtest::native(dir_ / "saves"));  // the folder field has the focus
  key(ImGuiKey_Enter);
  frame();
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_ / "saves"));
  ASSERT_EQ(state().entries.size(), 1u);  // folders only
  key(ImGuiKey_Enter);  // then the action button has it
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "saves"));
}

TEST_F(BrowserWindow, MouseClicksEnterFoldersAndADoubleClickUsesAFile) {
  lngtest::write_file(dir_ / "sub/inner/x.nds", "x");
  lngtest::write_file(dir_ / "sub/first.nds", "x");
  open(LAUNCHER_PICK_OPEN, dir_.path());
  frames(3);
  // A double click on a folder enters it once; its second click lands on the
  // new listing's first row (a folder again) and must not enter that too.
  ImVec2 first = row(0);
  mouse_to(first);
  for (int i = 0; i < 2; ++i) {
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame();
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame();
  }
  frame();
  EXPECT_EQ(std::string(state().folder), lngtest::native(dir_ / "sub"));
  // One click selects a file, a double click uses it.
  click(row(1));
  EXPECT_EQ(std::string(state().selection), lngtest::native(dir_ / "sub/first.nds"));
  EXPECT_TRUE(answers_.got.empty());
  ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
  frame();
  ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
  frame();
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], lngtest::native(dir_ / "sub/first.nds"));
}

TEST_F(BrowserWindow, ALongFolderStaysUsableByKeyboard) {
  for (int i = 0; i < 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "rom%04d.nds", i);
    lngtest::write_file(dir_ / name, "");
  }
  open(LAUNCHER_PICK_OPEN, dir_.path(), {"*.nds"});
  frames(3);
  ASSERT_EQ(state().entries.size(), 3000u);
  key(ImGuiKey_UpArrow);  // into the list
  key(ImGuiKey_End);
  frame();
  key(ImGuiKey_Enter);
  EXPECT_EQ(std::string(state().selection), lngtest::native(dir_ / "rom2999.nds"));
}

TEST_F(BrowserWindow, ABrowserLeftOpenByAClosedWindowNeverAnswers) {
  open(LAUNCHER_PICK_OPEN, dir_.path());
  frames(3);
  ASSERT_TRUE(modal_showing());
  // The window closes with the browser open; the next one starts afresh.
  ImGuiContext* next = ImGui::CreateContext(ImGui::GetIO().Fonts);
  ImGuiContext* old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(next);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 800);
  io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
  frame();
  EXPECT_FALSE(launcher_builtin_picker_is_open());
  EXPECT_FALSE(modal_showing());
  EXPECT_TRUE(answers_.got.empty());
  ImGui::DestroyContext(next);
  ImGui::SetCurrentContext(old);
}

}  // namespace
