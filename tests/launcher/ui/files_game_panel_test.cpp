// The game panel's ROM buttons in a headless ImGui context: which picker they
// reach, what the panel says when the desktop has none, and where the choice lands.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"
#include "test_support.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include "headless_imgui.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The model's ROM filter points at this array. Being static, it outlives every model.
const char* const kDsPatterns[] = {"*.nds"};

struct Desktop {
  int status = 1;
  std::string path;
  int calls = 0;
  static int run(void* user, int, const char*, const char* const*, int, const char*, char* out, int out_size) {
    auto* self = static_cast<Desktop*>(user);
    ++self->calls;
    std::snprintf(out, static_cast<size_t>(out_size), "%s", self->path.c_str());
    return self->status;
  }
};

class GamePanel : public HeadlessImGui {
 protected:
  void SetUp() override {
    open_context(ImVec2(1280, 800));
    // The model's filter is set before each test, so every browser it opens expects "*.nds".
    model_->rom_patterns = kDsPatterns;
    model_->rom_pattern_count = 1;
    g_native_picker_failed = false;
    launcher_builtin_picker_reset();
  }
  void TearDown() override {
    launcher_desktop_dialog_set_hooks(nullptr);
    g_native_picker_failed = false;
    launcher_builtin_picker_reset();
    close_context();
  }
  void use_desktop(bool available) {
    LauncherDesktopDialogHooks hooks{available ? Desktop::run : nullptr, nullptr, &desktop_};
    launcher_desktop_dialog_set_hooks(&hooks);
  }

  // One frame of the panel; returns the texts it drew.
  std::string frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    // Every text the panel draws is captured into the context's log buffer. It is read before
    // LogFinish ends the capture.
    ImGui::LogToBuffer();
    draw_game_panel(model_.get(), theme_, false);
    std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    return text;
  }
  // Presses the panel's button labelled `label` as a keyboard user would.
  void press(const char* label) {
    ImGuiWindow* card = nullptr;
    // The button lives in a child window whose name contains "/game_". The button's ID is hashed
    // inside that window, and the last match is used.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).find("/game_") != std::string::npos) card = w;
    ASSERT_NE(card, nullptr);
    // Two frames follow, giving ImGui time to press the button and the panel time to act on it.
    ImGui::ActivateItemByID(card->GetID(label));
    frame();
    frame();
  }

  std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
  Desktop desktop_;
  lngtest::ScratchDir dir_{"game-panel"};
};

TEST_F(GamePanel, WithoutADesktopPickerBothButtonsOpenTheBrowser) {
  use_desktop(false);
  const std::string text = frame();
  // With no desktop, the panel explains why and adds the built-in button.
  EXPECT_NE(text.find("No desktop file picker (zenity/kdialog) found."), std::string::npos) << text;
  EXPECT_NE(text.find("Browse For ROM (built-in)"), std::string::npos) << text;

  // Either button opens the browser titled "Select ROM" with the model's filter.
  for (const char* button : {"Browse For ROM", "Browse For ROM (built-in)"}) {
    SCOPED_TRACE(button);
    press(button);
    ASSERT_TRUE(launcher_builtin_picker_is_open());
    const LauncherFileBrowser* b = launcher_builtin_picker_state();
    EXPECT_STREQ(b->title, "Select ROM");
    ASSERT_EQ(b->pattern_count, 1);
    EXPECT_STREQ(b->patterns[0], "*.nds");
    // The file is written first so that the choice names an existing file.
    lngtest::write_file(dir_ / button, "x");
    builtin_picker_finish(lngtest::utf8(dir_ / button).c_str());
    EXPECT_EQ(std::string(model_->rom_path), lngtest::utf8(dir_ / button));
  }
}

TEST_F(GamePanel, ADesktopPickerThatFailsLeavesTheBuiltInButton) {
  use_desktop(true);
  std::string text = frame();
  EXPECT_EQ(text.find("(built-in)"), std::string::npos) << text;
  // A label that is not drawn matches no item, so pressing it does nothing.
  press("Browse For ROM (built-in)");  // not there: nothing happens
  EXPECT_FALSE(launcher_builtin_picker_is_open());

  desktop_.status = -1;
  // The main button asks the desktop once. Its -1 sets the failure flag and hands this request to
  // the browser.
  press("Browse For ROM");
  EXPECT_EQ(desktop_.calls, 1);
  EXPECT_TRUE(g_native_picker_failed);
  EXPECT_TRUE(launcher_builtin_picker_is_open());  // this request goes on there
  builtin_picker_finish(nullptr);
  text = frame();
  // After the failure the panel says so and shows the built-in button. Pressing that button leaves
  // the desktop count at 1.
  EXPECT_NE(text.find("The desktop file picker could not run."), std::string::npos) << text;
  press("Browse For ROM (built-in)");
  EXPECT_TRUE(launcher_builtin_picker_is_open());
  EXPECT_EQ(desktop_.calls, 1);

  // The desktop is still asked first by the main button.
  launcher_builtin_picker_reset();
  desktop_.status = 1;
  desktop_.path = "/roms/chosen.nds";
  press("Browse For ROM");
  EXPECT_EQ(desktop_.calls, 2);
  EXPECT_STREQ(model_->rom_path, "/roms/chosen.nds");
}

}  // namespace

namespace {

// With a disc set the button browses for the selected disc: its number is in
// the label and the title, the choice becomes that disc, and a missing disc
// of the set is found beside it.
TEST_F(GamePanel, DiscSetBrowsesForTheSelectedDisc) {
  use_desktop(false);
  const std::string one = lngtest::utf8(dir_ / "gone (Disc 1).cue"), two = lngtest::utf8(dir_ / "gone (Disc 2).cue");
  // Neither disc file exists, so the chosen disc's siblings must be looked for beside the new
  // file.
  const RecompLauncherCDisc discs[] = {{one.c_str(), 0, nullptr, nullptr}, {two.c_str(), 0, nullptr, nullptr}};
  RecompLauncherCConfig config{};
  config.system_name = "PLAYSTATION";
  config.media_noun = "Disc";
  config.discs = discs;
  config.disc_count = 2;
  launcher_model_init(model_.get(), nullptr, &config, nullptr);
  // Index 1 is the second disc, so labels and titles read "Disc 2".
  launcher_model_select_disc(model_.get(), 1);
  const std::string text = frame();
  EXPECT_NE(text.find("PLAY starts Disc 2"), std::string::npos) << text;

  press("Browse For Disc 2");
  ASSERT_TRUE(launcher_builtin_picker_is_open());
  EXPECT_STREQ(launcher_builtin_picker_state()->title, "Select Disc 2");
  const auto moved = dir_ / "moved";
  std::filesystem::create_directories(moved);
  lngtest::write_file(moved / "Quest (Disc 1).cue", "x");
  lngtest::write_file(moved / "Quest (Disc 2).cue", "x");
  builtin_picker_finish(lngtest::utf8(moved / "Quest (Disc 2).cue").c_str());
  // The choice becomes disc 2's path and the game file. Disc 1 is filled from the file beside it
  // whose name differs only in the disc number.
  EXPECT_EQ(std::string(model_->settings.disc_paths[1]), lngtest::utf8(moved / "Quest (Disc 2).cue"));
  EXPECT_EQ(std::string(model_->rom_path), lngtest::utf8(moved / "Quest (Disc 2).cue"));
  EXPECT_EQ(std::string(model_->settings.disc_paths[0]), lngtest::utf8(moved / "Quest (Disc 1).cue"));
  EXPECT_EQ(model_->settings.disc_selected, 1);
}

}  // namespace
