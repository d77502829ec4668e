// The content panels and the setup-progress modal drawn headless with other
// consoles' configurations: every control's stack balances, the modal opens
// while a job runs and closes when it ends.
#include "headless_imgui.h"

#include "imgui_internal.h"
#include "launcher/launcher_imgui_content.h"
#include "launcher/launcher_imgui_internal.h"
#include "launcher/launcher_model_content.h"
#include "model_test_support.h"

namespace {

// Fixture on the shared headless ImGui setup. Each test owns a model and a scratch folder, and
// draws one content function per frame inside a fixed 800 by 600 window.
class ContentDraw : public HeadlessImGui {
 protected:
  // Held by pointer and set up again by launcher_model_init for each case, so one model serves
  // every run in a test.
  std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
  lngtest::ScratchDir dir{"content-draw"};

  // Wraps draw in a whole ImGui frame, so the panels have a current window whose ID stack can be
  // measured. The frame is rendered, so popups opened in it carry into the next frame.
  template <typename Draw>
  void frame(Draw draw) {
    ImGui::NewFrame();
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("page");
    draw();
    ImGui::End();
    ImGui::Render();
  }
};

// Each panel is drawn for three frames, so what the first frame sets up (popups, sizes) is also
// drawn through on later frames.
TEST_F(ContentDraw, PanelsOfEachConsoleDraw) {
  struct Case {
    const char* system;
    void (*draw)(LauncherModel*, const LauncherTheme&);
  } cases[] = {{"PLAYSTATION", panel_save_draw},
               {"PLAYSTATION", panel_system_draw},
               {"NINTENDO 64", panel_tpak_draw},
               {"GAME BOY ADVANCE", panel_solar_draw}};
  for (const Case& c : cases) {
    // Zeroed, then given a system name and every offer flag, so each optional control has a reason
    // to appear.
    RecompLauncherCConfig config{};
    config.system_name = c.system;
    config.players = 2;
    config.requires_bios = 1;
    config.offer_openbios = 1;
    config.offer_solar = 1;
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    // Turning pak 0 on and giving it a 300-character ROM path makes the tpak panel draw a path far
    // longer than its field.
    launcher_model_toggle_tpak(m.get(), 0);
    launcher_model_set_tpak_rom(m.get(), 0, lngtest::utf8(dir / std::string(300, 'r')).c_str());
    for (int i = 0; i < 3; ++i) {
      frame([&] {
        // The ID stack depth before and after the draw must match. A push without its pop leaves
        // the size larger and fails with the system's name.
        const int ids = ImGui::GetCurrentWindow()->IDStack.Size;
        c.draw(m.get(), theme_);
        EXPECT_EQ(ImGui::GetCurrentWindow()->IDStack.Size, ids) << c.system;
      });
    }
  }
}

TEST_F(ContentDraw, SetupProgressModalFollowsTheJob) {
  RecompLauncherCConfig config{};
  config.system_name = "PLAYSTATION";
  config.title = "Disc Quest";
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  // With prep_busy set, the modal is expected to open. The title and a 250-character message are
  // what it shows.
  m->prep_busy = true;
  m->content.prep_title = "Rebuild";
  std::snprintf(m->content.prep_message, sizeof m->content.prep_message, "%s",
                std::string(250, 'w').c_str());  // cut to two lines with an ellipsis
  // Three frames give the popup time to open and lay out.
  for (int i = 0; i < 3; ++i) frame([&] { draw_setup_progress_modal(m.get(), theme_); });
  // Any popup at any level counts, so the check does not depend on the modal's ID.
  EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
  m->prep_busy = false;
  // After the job ends, the modal is drawn only while it is still open. It keeps getting the
  // frames it needs to close itself, and is then no longer drawn.
  for (int i = 0; i < 3; ++i) frame([&] { if (ImGui::IsPopupOpen("Setup progress")) draw_setup_progress_modal(m.get(), theme_); });
  EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
}

}  // namespace
