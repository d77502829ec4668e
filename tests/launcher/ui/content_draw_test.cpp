// The content panels and the setup-progress modal drawn headless with other
// consoles' configurations: every control's stack balances, the modal opens
// while a job runs and closes when it ends.
#include "headless_imgui.h"

#include "imgui_internal.h"
#include "launcher/ui/launcher_imgui_content.h"
#include "launcher/ui/launcher_imgui_game_rows.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/model/launcher_model_display.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/model/launcher_model_content.h"
#include "../model/model_test_support.h"

namespace {

// Each test reuses one heap-held model, which every case re-initialises through
// launcher_model_init, and a scratch folder that is removed with the fixture.
class ContentDraw : public HeadlessImGui {
 protected:
  std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
  lngtest::ScratchDir dir{"content-draw"};

  // Runs one complete ImGui frame so a draw function has a current window to draw into. Render
  // closes the frame, so the next call can start another one; theme_ comes from HeadlessImGui.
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

// Each case re-initialises the model for one console and draws that console's panel. The ID stack
// must be the same size before and after every draw, so a PushID without its PopID fails here.
TEST_F(ContentDraw, PanelsOfEachConsoleDraw) {
  struct Case {
    const char* system;
    void (*draw)(LauncherModel*, const LauncherTheme&);
  } cases[] = {{"PLAYSTATION", panel_save_draw},
               {"PLAYSTATION", panel_system_draw},
               {"NINTENDO 64", panel_tpak_draw},
               {"GAME BOY ADVANCE", panel_solar_draw}};
  for (const Case& c : cases) {
    // Two players and the BIOS, OpenBIOS and solar offers are all switched on, so the panels have
    // their optional parts to draw.
    RecompLauncherCConfig config{};
    config.system_name = c.system;
    config.players = 2;
    config.requires_bios = 1;
    config.offer_openbios = 1;
    config.offer_solar = 1;
    launcher_model_init(m.get(), nullptr, &config, nullptr);
    launcher_model_toggle_tpak(m.get(), 0);
    // The transfer pak gets a ROM path with a 300-character file name that names no file, so the
    // panel has to show text far longer than usual.
    launcher_model_set_tpak_rom(m.get(), 0, lngtest::utf8(dir / std::string(300, 'r')).c_str());
    // Three frames let each draw run again after ImGui has kept state from the frames before it,
    // not only on a fresh first frame.
    for (int i = 0; i < 3; ++i) {
      frame([&] {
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
  // prep_busy standing true is what the modal treats as a running job, so drawing it alone should
  // open the popup.
  m->prep_busy = true;
  m->content.prep_title = "Rebuild";
  std::snprintf(m->content.prep_message, sizeof m->content.prep_message, "%s",
                std::string(250, 'w').c_str());  // cut to two lines with an ellipsis
  for (int i = 0; i < 3; ++i) frame([&] { draw_setup_progress_modal(m.get(), theme_); });
  // AnyPopupId with AnyPopupLevel asks whether any popup at all is open, so the check does not
  // depend on the modal's ID.
  EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
  m->prep_busy = false;
  // After the job ends, the modal is drawn only while a popup named "Setup progress" is still
  // open. With prep_busy false it must close itself within these three frames.
  for (int i = 0; i < 3; ++i) frame([&] { if (ImGui::IsPopupOpen("Setup progress")) draw_setup_progress_modal(m.get(), theme_); });
  EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
}

// The game panel's rows take the room the art leaves them: a verdict block
// instead of the status line, then each other console's row on top.
TEST_F(ContentDraw, GamePanelRowsHeightFollowsWhatIsShown) {
  // The ROM is really written, 2048 bytes long, so launcher_model_init is handed an existing game
  // file.
  const std::string rom = (dir / "game.sfc").string();
  lngtest::write_file(rom, std::string(2048, 'r'));
  const std::string save = (dir / "game.sav").string();
  // Both disc entries name the same ROM file; each case passes the first disc_count of them.
  const RecompLauncherCDisc discs[] = {{rom.c_str(), 0, nullptr, nullptr}, {rom.c_str(), 0, nullptr, nullptr}};
  struct Case {
    const char* name;
    const char* system;
    int disc_count;
    bool password, bios, msu1;
    // The expected game_rows_height starts from a base for the console, 198 or 318, and adds a
    // fixed amount for each extra part: a second disc 62, a missing BIOS 110, a password 96, an
    // MSU-1 offer 198. For example, "everything" gives 318 + 62 + 96 + 110 = 586.
    float height;
  } cases[] = {
      {"ds", "NINTENDO DS", 0, false, false, false, 198},
      {"one disc", "PLAYSTATION", 1, false, false, false, 318},
      {"two discs", "PLAYSTATION", 2, false, false, false, 318 + 62},
      {"missing bios", "PLAYSTATION", 1, false, true, false, 318 + 110},
      {"password", "SUPER NINTENDO", 0, true, false, false, 198 + 96},
      {"msu1 offer", "SUPER NINTENDO", 0, false, false, true, 198 + 198},
      {"everything", "PLAYSTATION", 2, true, true, false, 318 + 62 + 96 + 110},
  };
  for (const Case& c : cases) {
    RecompLauncherCConfig config{};
    config.system_name = c.system;
    // With no discs, a null pointer is passed together with a count of 0.
    config.discs = c.disc_count ? discs : nullptr;
    config.disc_count = c.disc_count;
    config.password_save_path = c.password ? save.c_str() : nullptr;
    config.password_tag = c.password ? "PWD:" : nullptr;
    config.requires_bios = c.bios;
    config.offer_msu1 = c.msu1;
    launcher_model_init(m.get(), nullptr, &config, rom.c_str());
    // The MSU-1 case's extra 198 is expected only after launcher_model_toggle_msu1 runs on the
    // freshly initialised model.
    if (c.msu1) launcher_model_toggle_msu1(m.get());
    EXPECT_FLOAT_EQ(game_rows_height(m.get()), c.height) << c.name;
    // Every row draws with its stacks balanced.
    for (int i = 0; i < 3; ++i) {
      frame([&] {
        const int ids = ImGui::GetCurrentWindow()->IDStack.Size;
        draw_game_panel(m.get(), theme_, true);
        EXPECT_EQ(ImGui::GetCurrentWindow()->IDStack.Size, ids) << c.name;
      });
    }
  }
}

}  // namespace
