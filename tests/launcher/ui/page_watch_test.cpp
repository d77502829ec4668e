// The whole frame drawn headless, with the frame loop's page check after each
// frame: whatever a page armed (a capture, Auto Map, the file browser, its
// popups, the shell's questions) ends once another page is shown.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_controller.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_internal.h"
#include "../model/model_test_support.h"

#include "imgui.h"
#include "imgui_internal.h"

#include "headless_imgui.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<int> s_left;  // what velm_page_left heard, in order
void record_left(int page) { s_left.push_back(page); }

bool s_setup_needed = false;
bool setup_needed() { return s_setup_needed; }
void setup_page() { ImGui::TextUnformatted("SETUP PAGE"); }
void saves_page() { ImGui::TextUnformatted("SAVES PAGE"); }

class PageWatch : public HeadlessImGui {
 public:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::current_path(cwd_.path());
    launcher_model_set_exe_dir_override(lngtest::utf8(cwd_.path()).c_str());
    open_context(ImVec2(1100, 880));
    config_ = modeltest::ds_config();
    velm_page_left = record_left;
    s_left.clear();
  }
  void TearDown() override {
    velm_page_left = nullptr;
    velm_setup_needed = nullptr;
    velm_setup_page = nullptr;
    velm_saves_page = nullptr;
    g_velm_model = nullptr;
    s_setup_needed = false;
    launcher_auto_map_stop();
    launcher_builtin_picker_reset();
    close_context();
    launcher_model_set_exe_dir_override(nullptr);
    fs::current_path(old_cwd_);
  }

  LauncherModel* init(int players = 1) {
    config_.players = players;
    model_ = std::make_unique<LauncherModel>();
    launcher_model_init(model_.get(), &settings_, &config_, nullptr);
    launcher_page_watch(&watch_, m(), launcher_shown_page(m()));
    return m();
  }
  LauncherModel* m() { return model_.get(); }

  // One frame as the loop runs it: the window drawn, then the page check.
  // Returns the texts drawn.
  std::string frame() {
    ImGui::NewFrame();
    ImGui::LogToBuffer();
    draw_ui(m(), theme_, 1100);
    std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::Render();
    launcher_page_watch(&watch_, m(), launcher_shown_page(m()));
    return text;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // Clicks the control `label` of the window whose name holds `window` on the next frame
  // (the header's buttons are in "##launcher/header").
  void press(const char* window, const char* label) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      if (std::string(w->Name).find(window) == std::string::npos) continue;
      ImGui::ActivateItemByID(w->GetID(label));
      frame();
      return;
    }
    FAIL() << "no window " << window;
  }
  void press_back() { press("##launcher/header", "< Back"); }

  // A copy to compare bytes with, padding included.
  RecompLauncherCSettings settings_now() {
    RecompLauncherCSettings copy;
    std::memcpy(&copy, &m()->settings, sizeof copy);
    return copy;
  }

  // A key and a pad button arriving as the frame loop stores them.
  void input_arrives() {
    launcher_model_set_captured_key(m(), 20);
    launcher_model_set_captured_pad(m(), 3);
  }

  RecompLauncherCConfig config_{};
  RecompLauncherCSettings settings_{};
  LauncherPageWatch watch_;

 private:
  std::unique_ptr<LauncherModel> model_;
  lngtest::ScratchDir cwd_{"page-watch"};
  fs::path old_cwd_;
};

struct LeaveCase {
  const char* how;
  int players;
  std::function<void(PageWatch&)> leave;
};

TEST_F(PageWatch, ACaptureArmedOnTheControllerPageEndsWithIt) {
  const LeaveCase cases[] = {
      {"Back", 1, [](PageWatch& t) { t.press_back(); }},
      {"another view set by the window", 1,
       [](PageWatch& t) {
         launcher_model_set_view(t.m(), 1);
         t.frame();
       }},
      {"the controller page of another player", 2,
       [](PageWatch& t) {
         t.m()->config_tab = 1;
         t.frame();
       }},
      {"the window closing", 1,
       [](PageWatch& t) { launcher_page_watch(&t.watch_, t.m(), LAUNCHER_PAGE_NONE); }},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.how);
    init(c.players);
    launcher_model_open_config(m(), 0);
    frame();
    launcher_model_begin_capture(m(), 4);
    frame();
    ASSERT_TRUE(m()->capturing);
    s_left.clear();

    c.leave(*this);
    EXPECT_FALSE(m()->capturing);
    const RecompLauncherCSettings before = settings_now();  // the new page may tidy values as it draws
    input_arrives();
    EXPECT_EQ(std::memcmp(&before, &m()->settings, sizeof before), 0) << "the key was bound";
    EXPECT_EQ(s_left, std::vector<int>{LAUNCHER_PAGE_CONTROLLER});
  }
}

struct AutoMapCase {
  const char* state;
  int source;    // 1 keyboard, 2 gamepad
  int advance;   // buttons already mapped before leaving
  bool settle;   // a frame after pressing Auto Map All, so that the first button is armed
};

TEST_F(PageWatch, AutoMapInEachStateEndsWithItsPageAndStaysEndedOnReturn) {
  const AutoMapCase cases[] = {
      {"pressed, nothing armed yet", 1, 0, false},
      {"waiting for the first key", 1, 0, true},
      {"waiting for a later key", 1, 2, true},
      {"waiting for a pad button", 2, 0, true},
  };
  for (const AutoMapCase& c : cases) {
    SCOPED_TRACE(c.state);
    settings_.source[0] = c.source;
    init();
    launcher_model_open_config(m(), 0);
    frame();
    press("/cfg_binds_", "Auto Map All");
    ASSERT_EQ(launcher_auto_map_player(), 0);
    if (c.settle) {
      frame();
      ASSERT_TRUE(m()->capturing);
      ASSERT_EQ(m()->capture_pad, c.source == 2);
    }
    for (int i = 0; i < c.advance; ++i) {
      launcher_model_set_captured_key(m(), 26 + i);
      launcher_model_cancel_capture(m());
      frame();
    }
    const RecompLauncherCSettings before = settings_now();

    press_back();
    EXPECT_EQ(launcher_auto_map_player(), -1);
    EXPECT_FALSE(m()->capturing);
    input_arrives();
    // Coming back shows the page at rest: nothing is armed again.
    launcher_model_open_config(m(), 0);
    std::string text = frame();
    frames(2);
    EXPECT_FALSE(m()->capturing);
    EXPECT_EQ(launcher_auto_map_player(), -1);
    EXPECT_EQ(text.find("Auto Map 1/"), std::string::npos) << text;
    EXPECT_NE(text.find("Auto Map All"), std::string::npos) << text;
    input_arrives();
    EXPECT_EQ(std::memcmp(&before, &m()->settings, sizeof before), 0);
    launcher_model_set_view(m(), 0);
    frame();
  }
}

struct Answers {
  std::vector<std::string> got;  // "(null)" for a cancel
  static void record(void* user, const char* path) {
    static_cast<Answers*>(user)->got.push_back(path ? path : "(null)");
  }
};

TEST_F(PageWatch, TheBrowserAndThePagesPopupsCloseAndTheRequestIsAnsweredOnce) {
  init();
  launcher_model_set_view(m(), 1);
  frame();
  Answers answers;
  PickRequest request;
  const char* const patterns[] = {"*.glsl"};
  pick_request_init(&request, LAUNCHER_PICK_OPEN, "Select GLSL shader", patterns, 1, "GLSL shader");
  request.on_result = Answers::record;
  request.user = &answers;
  open_builtin_picker(m(), &request);
  frames(2);
  ASSERT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1);  // the browser's modal

  launcher_model_set_view(m(), 0);
  frame();
  EXPECT_FALSE(launcher_builtin_picker_is_open());
  EXPECT_EQ(answers.got, std::vector<std::string>{"(null)"});
  EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
  frames(2);
  EXPECT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
}

TEST_F(PageWatch, TheShellHearsEachOfItsPagesLeftOnce) {
  velm_setup_needed = setup_needed;
  velm_setup_page = setup_page;
  velm_saves_page = saves_page;
  s_setup_needed = true;
  init();
  EXPECT_NE(frame().find("SETUP PAGE"), std::string::npos);
  frames(2);
  EXPECT_TRUE(s_left.empty()) << "staying on a page leaves nothing";

  s_setup_needed = false;  // the build is done: the shell's own page makes way for the dashboard
  frame();
  EXPECT_EQ(s_left, std::vector<int>{LAUNCHER_PAGE_SETUP});

  press("##launcher/header", "Saves");
  EXPECT_NE(frame().find("SAVES PAGE"), std::string::npos);
  press_back();
  frame();
  launcher_page_watch(&watch_, m(), LAUNCHER_PAGE_NONE);  // the window closes on the dashboard
  EXPECT_EQ(s_left, (std::vector<int>{LAUNCHER_PAGE_SETUP, LAUNCHER_PAGE_HOME, LAUNCHER_PAGE_SAVES,
                                      LAUNCHER_PAGE_HOME}));
}

}  // namespace
