// The built-in browser as a person meets it: drawn as the frame layout's modal
// in a headless ImGui context, driven by keys, typed text and the mouse.
#include "launcher/launcher_file_browser.h"
#include "launcher/launcher_files.h"
#include "launcher/launcher_imgui_theme.h"
#include "test_support.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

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

class BrowserWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_th_ = g_th;
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    theme_ = launcher_theme_by_name("velm");
    g_th = &theme_;
    launcher_builtin_picker_reset();
  }
  void TearDown() override {
    launcher_builtin_picker_reset();
    ImGui::DestroyContext(ctx_);
    g_th = saved_th_;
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
    std::snprintf(r.start_path, sizeof r.start_path, "%s", start.c_str());
    launcher_builtin_pick_open(&r, Answers::record, &answers_);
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
  LauncherTheme theme_{};

 private:
  ImGuiContext* ctx_ = nullptr;
  const LauncherTheme* saved_th_ = nullptr;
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
  EXPECT_EQ(std::string(state().selection), (dir_ / "current.nds").string());
  type((dir_ / "roms/wanted.nds").string());
  key(ImGuiKey_Enter);
  ASSERT_EQ(answers_.got.size(), 1u);
  EXPECT_EQ(answers_.got[0], (dir_ / "roms/wanted.nds").string());
  EXPECT_FALSE(launcher_builtin_picker_is_open());
  frames(2);
  EXPECT_FALSE(modal_showing());
}

}  // namespace
