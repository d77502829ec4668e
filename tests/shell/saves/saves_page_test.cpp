// The Saves page drawn headless in a scratch installation: a question it
// asked ends when the window stops showing the page, and is not there when
// the user comes back.
#include "launcher/ui/headless_imgui.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/model/launcher_model.h"
#include "saves_support.h"
#include "shell/saves/saves.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using lngtest::read_file;
using savetest::save;
using savetest::text;
using savetest::write_file;
namespace saves = velm::saves;

class SavesPage : public HeadlessImGui {
 protected:
  lngtest::ScratchDir dir{"saves page"};
  fs::path old_cwd = fs::current_path();
  std::string current = text(save("Pine", "Ana", 100));
  std::string older = text(save("Oak", "Bo", 200));
  std::unique_ptr<LauncherModel> model = std::make_unique<LauncherModel>();

  void SetUp() override {
    HeadlessImGui::SetUp();
    fs::current_path(dir.path());
    saves::page() = saves::SavesPage{};
    write_file("velm.sav", current);
    write_file("backups/velm-20250617-093000.sav", older);
    write_file("friend.sav", older);
    write_file("out.sav", "taken");
    velm_page_left = saves::page_left;  // as main installs it
  }
  void TearDown() override {
    velm_page_left = nullptr;
    fs::current_path(old_cwd);
    HeadlessImGui::TearDown();
  }

  // One frame of the window showing the page (or, without it, another page);
  // returns the texts drawn.
  std::string frame(bool on_page = true) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("##launcher", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::LogToBuffer();
    if (on_page) saves::draw();
    std::string drawn = ImGui::GetCurrentContext()->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    return drawn;
  }
};

// Whether the popup titled `title` is open (asked between frames).
bool popup_open(const char* title) {
  for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
    if (popup.Window && std::string(popup.Window->Name) == title) return true;
  return false;
}

struct Question {
  const char* what;
  const char* title;
  std::function<void()> ask;
  bool drawn;  // the question was on screen before the page was left
};

TEST_F(SavesPage, AQuestionEndsWithThePageAndIsGoneOnReturn) {
  const Question cases[] = {
      {"restore, on screen", "Replace your save?", [] { saves::restore(saves::page().backups[0]); }, true},
      {"import, asked as the page was left", "Replace your save?", [] { saves::import_from("friend.sav"); }, false},
      {"export over a taken name, on screen", "Replace that file?", [] { saves::export_picked("out"); }, true},
  };
  for (const Question& q : cases) {
    SCOPED_TRACE(q.what);
    saves::page() = saves::SavesPage{};
    frame();
    ASSERT_EQ(saves::page().backups.size(), 1u);
    q.ask();
    if (q.drawn) {
      frame();
      ASSERT_TRUE(popup_open(q.title));
    }

    launcher_page_end(model.get(), LAUNCHER_PAGE_SAVES);  // the frame loop, as another page comes
    frame(false);
    std::string drawn = frame();
    drawn += frame();
    EXPECT_FALSE(popup_open(q.title));
    EXPECT_EQ(drawn.find(q.title), std::string::npos) << drawn;
    // Nothing of the question is left to act on.
    saves::replace_confirmed();
    saves::overwrite_confirmed();
    EXPECT_TRUE(read_file("velm.sav") == current);
    EXPECT_EQ(read_file("out.sav"), "taken");
    EXPECT_EQ(saves::page().backups.size(), 1u) << "no backup made for a replace that never happened";
  }
}

}  // namespace
