// The settings page, the dashboard's controller panel and the controller page
// drawn headless with the DS configuration and with other consoles' ones:
// which rows appear, what they show, and what pressing them changes.
#include "launcher/input/launcher_binds.h"
#include "launcher/input/launcher_input.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_imgui_controller.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_settings.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_internal.h"
#include "../model/model_test_support.h"

#include "imgui.h"
#include "imgui_internal.h"

#include "headless_imgui.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kLayouts[] = {"Stacked (one window)", "Separate windows"};
const char* const kLanguages[] = {"English", "Deutsch"};

class Pages : public HeadlessImGui {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::current_path(cwd_.path());
    launcher_model_set_exe_dir_override(lngtest::utf8(cwd_.path()).c_str());
    open_context(ImVec2(1100, 700));
    config_ = modeltest::ds_config();
    config_.layout_labels = kLayouts;
    config_.layout_count = 2;
    config_.resolution_note = "3x is recommended. Lower it if the game stutters.";
    config_.defaults = &defaults_;
    defaults_.window_scale = 2;
    defaults_.key_binds[0][4] = 29;
  }
  void TearDown() override {
    launcher_auto_map_stop();
    close_context();
    launcher_model_set_exe_dir_override(nullptr);
    fs::current_path(old_cwd_);
  }
  LauncherModel* init(const RecompLauncherCSettings* settings = nullptr) {
    model_ = std::make_unique<LauncherModel>();
    launcher_model_init(model_.get(), settings, &config_, nullptr);
    return model_.get();
  }

  // One frame of `draw` in a window `width` wide; returns the texts it drew.
  template <typename Draw>
  std::string frame(Draw draw, float width = 1100) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, 700));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::LogToBuffer();
    draw();
    std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    return text;
  }
  std::string settings_page(float width = 1100) {
    return frame([&] { draw_settings_page(model_.get(), theme_); }, width);
  }
  std::string controller_page() {
    return frame([&] { draw_controller_config_view(model_.get(), theme_); });
  }
  // Presses the widget `id` of the card whose window name holds `card`, as a
  // keyboard user would, then draws two frames of `draw`.
  template <typename Draw>
  void press(const char* card, const char* id, Draw draw) {
    ImGuiWindow* window = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).find(card) != std::string::npos) window = w;
    ASSERT_NE(window, nullptr) << card;
    ImGui::ActivateItemByID(window->GetID(id));
    frame(draw);
    frame(draw);
  }

  static bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

  RecompLauncherCConfig config_{};
  RecompLauncherCSettings defaults_{};
  std::unique_ptr<LauncherModel> model_;

 private:
  lngtest::ScratchDir cwd_{"pages"};
  fs::path old_cwd_;
};

TEST_F(Pages, DsSettingsShowItsSixRowsInOneOrTwoColumns) {
  init();
  std::string text = settings_page();
  for (const char* row : {"Window scale", "Internal resolution", "Native (256x192)",
                          "3x is recommended. Lower it if the game stutters.", "Fullscreen", "Screen layout",
                          "Stacked (one window)", "Linear filtering", "Volume"}) {
    EXPECT_TRUE(has(text, row)) << row << "\n" << text;
  }
  for (const char* absent : {"Sample rate", "Renderer", "Supersampling", "Window size", "Scanlines", "HOTKEYS",
                             "LOCALIZATION", "INPUT"}) {
    EXPECT_FALSE(has(text, absent)) << absent;
  }
  EXPECT_TRUE(launcher_settings_two_columns());
  settings_page(700);
  EXPECT_FALSE(launcher_settings_two_columns());
}

// A combo shows its longest choice whole at any font size ("Native (256x192)"
// was once cut to "Native (256x19").
TEST_F(Pages, CombosAreAsWideAsTheirLongestChoice) {
  init();
  launcher_item_hooks_enable(true);
  const struct {
    const char* combo;
    const char* longest;
  } cases[] = {{"##resolution", "Native (256x192)"}, {"##fullscreen", "Borderless"}, {"##scale", "6x"}};
  for (float size : {13.0f, 26.0f}) {
    SCOPED_TRACE(size);
    float needed[3] = {};
    LauncherItemFound found[3];
    auto draw = [&] {
      ImGui::PushFont(nullptr, size);
      draw_settings_page(model_.get(), theme_);
      const float chrome = ImGui::GetStyle().FramePadding.x * 2.0f + ImGui::GetFrameHeight();
      for (int i = 0; i < 3; ++i) {
        needed[i] = ImGui::CalcTextSize(cases[i].longest).x + chrome;
        launcher_item_find(cases[i].combo, &found[i]);  // the frame's own records
      }
      ImGui::PopFont();
    };
    for (int settle = 0; settle < 4; ++settle) frame(draw);  // cards that fit their content settle first
    for (int i = 0; i < 3; ++i) {
      ASSERT_GT(found[i].matches, 0) << cases[i].combo;
      EXPECT_GE(found[i].size.x, needed[i]) << cases[i].combo;
    }
  }
  launcher_item_hooks_enable(false);
}

TEST_F(Pages, OtherConsolesRowsFollowWhatTheConfigurationOffers) {
  config_.system_name = "PLAYSTATION";
  config_.players = 4;
  config_.offer_multitap = 1;
  config_.offer_renderer = 1;
  config_.offer_scanlines = 1;
  config_.offer_rewind = 1;
  config_.offer_run_ahead = 1;
  config_.offer_vsync_modes = 1;
  config_.offer_texture_filter = 1;
  config_.offer_fmv_filter = 1;
  config_.offer_shader = 1;
  config_.offer_msu1 = 1;
  config_.language_labels = kLanguages;
  config_.language_count = 2;
  config_.resolution_labels = nullptr;  // render scale without a list: supersampling
  init();
  std::string text = settings_page();
  for (const char* row : {"Renderer", "Software", "Texture filtering", "Antialiasing", "FMV filtering", "Scanlines",
                          "VSync", "Skip FMVs", "Rewind", "Rewind buffer", "Run-ahead", "Sample rate", "Supersampling",
                          "Language", "English", "Multitap", "Fast-forward", "Window smaller", "Shader", "None",
                          "Open assets/shaders to add presets.", "Enable MSU-1 music", "(not set)"}) {
    EXPECT_TRUE(has(text, row)) << row << "\n" << text;
  }
  EXPECT_FALSE(has(text, "Internal resolution"));
  EXPECT_FALSE(has(text, "Linear filtering"));     // texture filtering stands in its place
}

const char* const kFloors[] = {"Native", "720p", "1080p"};
const int32_t kFloorValues[] = {1, 720, 1080};
const char* const kDevices[] = {"Speakers", "", "Headset (USB Audio Device, analog stereo output)"};

// Dynamic resolution shows on the second renderer above the native
// resolution, and its lowest resolution once it is on.
TEST_F(Pages, DynamicResolutionRowFollowsRendererAndResolution) {
  config_.system_name = "PLAYSTATION";
  config_.offer_renderer = 1;
  config_.offer_render_pipeline = 1;
  config_.resolution_labels = kFloors;
  config_.resolution_values = kFloorValues;
  config_.resolution_count = 3;
  RecompLauncherCSettings s{};
  s.resolution = 720;
  s.renderer_index = 1;
  init(&s);
  std::string text = settings_page();
  EXPECT_TRUE(has(text, "Dynamic resolution")) << text;
  EXPECT_FALSE(has(text, "Lowest resolution"));
  model_->settings.dynamic_resolution = 1;
  model_->settings.dynamic_resolution_floor = 1080;
  text = settings_page();
  EXPECT_TRUE(has(text, "Lowest resolution")) << text;
  EXPECT_TRUE(has(text, "1080p")) << text;
  model_->settings.resolution = 1;
  EXPECT_FALSE(has(settings_page(), "Dynamic resolution"));
  model_->settings.resolution = 720;
  model_->settings.renderer_index = 0;
  EXPECT_FALSE(has(settings_page(), "Dynamic resolution"));
}

// The aspect row takes its label and marker from the configuration, and
// holds its button while the adaptive view runs full screen.
TEST_F(Pages, AspectRowMarksExperimentalChoicesAndHoldsInAdaptiveFullScreen) {
  const char* const aspects[] = {"Original", "Widescreen hack"};
  config_.aspect_labels = aspects;
  config_.aspect_count = 2;
  config_.aspect_experimental = 1 << 1;
  config_.aspect_row_label = "Screen shape";
  config_.offer_adaptive_view = 1;
  init();
  launcher_item_hooks_enable(true);
  std::string text = settings_page();
  EXPECT_TRUE(has(text, "Screen shape")) << text;
  EXPECT_FALSE(has(text, "EXPERIMENTAL"));
  EXPECT_FALSE(has(text, "Aspect ratio"));
  model_->settings.display_aspect = 1;
  for (int settle = 0; settle < 4; ++settle) text = settings_page();  // cards that fit their content settle first
  EXPECT_TRUE(has(text, "EXPERIMENTAL")) << text;
  LauncherItemFound button;
  ASSERT_TRUE(launcher_item_find("##aspect", &button));
  EXPECT_FALSE(button.disabled);
  model_->settings.view_mode = 2;
  model_->settings.fullscreen = 1;
  settings_page();
  ASSERT_TRUE(launcher_item_find("##aspect", &button));
  EXPECT_TRUE(button.disabled);
  launcher_item_hooks_enable(false);
}

// Output device, High-quality SPU and HD textures; the audio card grows to
// hold its rows in two columns, and the new combos show their longest choice.
TEST_F(Pages, AudioDeviceSpuAndHdTexturesRows) {
  config_.system_name = "PLAYSTATION";
  config_.offer_spu_hq = 1;
  config_.offer_hdpack = 1;
  config_.offer_render_pipeline = 1;
  config_.offer_renderer = 1;
  config_.audio_devices = kDevices;
  config_.audio_device_count = 3;
  RecompLauncherCSettings s{};
  s.renderer_index = 1;
  s.resolution = 3;
  s.dynamic_resolution = 1;
  init(&s);
  launcher_item_hooks_enable(true);
  std::string text;
  for (int settle = 0; settle < 4; ++settle) text = settings_page();  // cards that fit their content settle first
  for (const char* row : {"Output device", "(system default)", "High-quality SPU", "HD textures", "(not set)",
                          "Browse"}) {
    EXPECT_TRUE(has(text, row)) << row << "\n" << text;
  }
  EXPECT_TRUE(launcher_settings_two_columns());
  EXPECT_TRUE(launcher_settings_audio_fits(model_.get()));
  LauncherItemFound spu, device, floor;
  EXPECT_TRUE(launcher_item_find("##spuhq", &spu)) << "the last audio row is drawn in view";
  ASSERT_TRUE(launcher_item_find("##audiodev", &device));
  ASSERT_TRUE(launcher_item_find("##dynfloor", &floor));
  ImGui::NewFrame();
  const float chrome = ImGui::GetStyle().FramePadding.x * 2.0f + ImGui::GetFrameHeight();
  EXPECT_GE(device.size.x, ImGui::CalcTextSize(kDevices[2]).x + chrome);
  EXPECT_GE(floor.size.x, ImGui::CalcTextSize("1440p").x + chrome);
  ImGui::EndFrame();
  launcher_item_hooks_enable(false);

  // Without any of its longer rows the audio card keeps the fixed height.
  config_.offer_spu_hq = 0;
  config_.audio_devices = nullptr;
  init(&s);
  EXPECT_FALSE(launcher_settings_audio_fits(model_.get()));
  EXPECT_FALSE(has(settings_page(), "Output device"));
}

// How far the rows of the card whose window name holds `card` reach past its
// right edge in the last frame (0 or less: nothing is cut).
float overflow(const char* card) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (std::string(w->Name).find(card) != std::string::npos && w->Active)
      return w->ContentSize.x - w->WorkRect.GetWidth();
  }
  ADD_FAILURE() << "no card " << card;
  return 0.0f;
}

// At every width, in one column or two, the new rows stay inside their
// cards: the aspect row's marker moves under the row when the button needs
// its room, and a device name wider than the card does not widen the combo.
TEST_F(Pages, NewRowsStayInsideTheirCardsAtEveryWidth) {
  const char* const aspects[] = {"Original", "Widescreen hack"};
  const char* const devices[] = {"Speakers", "Very Long Device Name Of A Docking Station HDMI Output Number Two"};
  config_.system_name = "PLAYSTATION";
  config_.aspect_labels = aspects;
  config_.aspect_count = 2;
  config_.aspect_experimental = 1 << 1;
  config_.offer_spu_hq = 1;
  config_.offer_hdpack = 1;
  config_.audio_devices = devices;
  config_.audio_device_count = 2;
  RecompLauncherCSettings s{};
  s.display_aspect = 1;
  std::memcpy(s.audio_device, devices[1], std::strlen(devices[1]) + 1);
  std::memset(s.hdpack_dir, 'p', 300);
  init(&s);
  bool saw_one = false, saw_two = false;
  for (float width = 640; width <= 1200; width += 20) {
    std::string text;
    for (int settle = 0; settle < 3; ++settle) text = settings_page(width);
    (launcher_settings_two_columns() ? saw_two : saw_one) = true;
    EXPECT_TRUE(has(text, "EXPERIMENTAL")) << width;
    EXPECT_LE(overflow("/disp_"), 0.5f) << width;
    EXPECT_LE(overflow("/audio_"), 0.5f) << width;
  }
  EXPECT_TRUE(saw_one && saw_two);
}

TEST_F(Pages, VolumeStepsAreClampedByTheModel) {
  RecompLauncherCSettings s{};
  s.volume = 0;
  init(&s);
  auto draw = [&] { draw_settings_page(model_.get(), theme_); };
  settings_page();
  press("/audio_", "-##voldown", draw);
  EXPECT_EQ(model_->settings.volume, 0);
  press("/audio_", "+##volup", draw);
  EXPECT_EQ(model_->settings.volume, 5);
  EXPECT_TRUE(has(settings_page(), "5%"));
}

TEST_F(Pages, WindowScaleOfZeroShowsAndKeepsOne) {
  RecompLauncherCSettings s{};
  init(&s);
  EXPECT_TRUE(has(settings_page(), "1x"));
  EXPECT_EQ(model_->settings.window_scale, 1);
}

TEST_F(Pages, DsControllerPageNamesTheRecordsBindings) {
  RecompLauncherCSettings s{};
  s.source[0] = 1;
  s.key_binds[0][4] = 20;   // A on Q
  s.pad_binds[0][4] = 1003; // a chord reads as its buttons
  s.pad_binds[0][5] = 101;
  init(&s);
  std::string text = controller_page();
  for (const char* part : {"CONTROLLER", "Input source", "Keyboard", "Deadzone", "INPUT BINDINGS", "Select",
                           "Q", "(unbound)", "Auto Map All", "Reset to Defaults"}) {
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  }
  EXPECT_FALSE(has(text, "PLAYER"));
  EXPECT_FALSE(has(text, "SHORTCUTS"));

  model_->settings.source[0] = 2;
  text = controller_page();
  EXPECT_TRUE(has(text, "a + b")) << text;
  EXPECT_TRUE(has(text, "leftx+")) << text;
}

// The file allows one input on two controls; the page keeps both and says so.
TEST_F(Pages, AnInputOnTwoControlsIsPointedOut) {
  RecompLauncherCSettings s{};
  s.source[0] = 1;
  s.key_binds[0][0] = 26;  // Up on W
  s.key_binds[0][9] = 26;  // R on W
  s.pad_binds[0][4] = 1;   // A and B on the a button
  s.pad_binds[0][5] = 1;
  init(&s);
  std::string text = controller_page();
  EXPECT_TRUE(has(text, "W is bound to both Up and R.")) << text;
  model_->settings.key_binds[0][9] = 20;
  EXPECT_FALSE(has(controller_page(), "bound to both"));
  model_->settings.source[0] = 2;
  EXPECT_TRUE(has(controller_page(), "a is bound to both A and B.")) << controller_page();
}

TEST_F(Pages, AutoMapArmsEachButtonInTurnAndResetUsesTheDefaults) {
  RecompLauncherCSettings s{};
  s.source[0] = 1;
  s.key_binds[0][4] = 20;
  init(&s);
  auto draw = [&] { draw_controller_config_view(model_.get(), theme_); };
  controller_page();
  press("/cfg_binds_", "Auto Map All", draw);
  ASSERT_TRUE(model_->capturing);
  EXPECT_EQ(model_->capture_index, 0);
  EXPECT_TRUE(has(controller_page(), "Auto Map 1/12 - press Up"));
  // A key arrives: the frame loop stores it and ends the capture.
  launcher_model_set_captured_key(model_.get(), 26);
  launcher_model_cancel_capture(model_.get());
  controller_page();
  EXPECT_EQ(model_->settings.key_binds[0][0], 26);
  EXPECT_EQ(model_->capture_index, 1);
  // Escape: the frame loop cancels the capture and stops the run.
  launcher_model_cancel_capture(model_.get());
  launcher_auto_map_stop();
  controller_page();
  controller_page();
  EXPECT_FALSE(model_->capturing);

  press("/cfg_binds_", "Reset to Defaults", draw);
  EXPECT_EQ(model_->settings.key_binds[0][0], 0);
  EXPECT_EQ(model_->settings.key_binds[0][4], 29);
}

TEST_F(Pages, DashboardCardAndTheShellsSaveCard) {
  lngtest::ScopedEnv town("VELM_LAUNCHER_TOWN", "MOSSBURY");
  lngtest::ScopedEnv row1("VELM_LAUNCHER_TOWN_1", "Mayor\tWren");
  lngtest::ScopedEnv row2("VELM_LAUNCHER_TOWN_2", "");
  lngtest::ScopedEnv row3("VELM_LAUNCHER_TOWN_3", "Hidden behind an empty row");
  init();
  std::string text = frame([&] { panel_controller_draw(model_.get(), theme_); });
  for (const char* part : {"None", "Configure", "not assigned", "Mayor", "Wren"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(has(text, "Hidden behind"));
  EXPECT_FALSE(has(text, "PLAYER"));  // one visible player: no player label

  lngtest::ScopedEnv no_town("VELM_LAUNCHER_TOWN", "");
  EXPECT_FALSE(has(frame([&] { panel_controller_draw(model_.get(), theme_); }), "Mayor"));
}

TEST_F(Pages, DashboardCardSaysWhetherThePlayersPadIsPluggedIn) {
  init();
  const struct {
    int source;
    bool plugged;
    const char* shown;
  } cases[] = {
      {0, false, "not assigned"}, {1, false, "connected"}, {2, true, "connected"}, {2, false, "not connected"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    model_->settings.source[0] = c.source;
    model_->pad_instance[0] = 7;
    g_pads[0].id = 7;
    g_pad_count = c.plugged ? 1 : 0;
    const std::string text = frame([&] { panel_controller_draw(model_.get(), theme_); });
    g_pad_count = 0;
    EXPECT_TRUE(has(text, c.shown)) << text;
    const bool says_not = has(text, "not connected") || has(text, "not assigned");
    EXPECT_EQ(says_not, std::strncmp(c.shown, "not ", 4) == 0) << text;
  }
}

TEST_F(Pages, HotkeyButtonsStartACapture) {
  config_.system_name = "SUPER NINTENDO";
  init();
  launcher_binds_load(model_.get(), "launcher.ini", nullptr);
  auto draw = [&] { panel_hotkeys_draw(model_.get(), theme_); };
  std::string text = frame(draw);
  EXPECT_TRUE(has(text, "Alt+Return")) << text;
  EXPECT_TRUE(has(text, "FPS readout")) << text;
  ImGuiID id = 0;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (std::string(w->Name).find("/hotkeys_") == std::string::npos) continue;
    // The button of hotkey 2 lives under the table's and the row's IDs.
    ImGuiTable* table = ImGui::TableFindByID(w->GetID("hotkey_table"));
    ASSERT_NE(table, nullptr);
    const int hotkey = 2;
    id = ImHashStr("##hk", 0, ImHashData(&hotkey, sizeof hotkey, table->ID));
  }
  ASSERT_NE(id, 0u);
  ImGui::ActivateItemByID(id);
  frame(draw);
  frame(draw);
  EXPECT_TRUE(model_->hotkey_capture);
  EXPECT_EQ(model_->hotkey_index, 2);
  EXPECT_TRUE(has(frame(draw), "[ press... ]"));
}

TEST(PadLabels, ButtonsAxesAndChords) {
  char text[96];
  const struct {
    int code;
    const char* label;
  } cases[] = {{0, "(unbound)"},  {-4, "(unbound)"}, {1000, "(unbound)"},      {1, "a"},
               {5, "select"},     {10, "l1"},        {11, "r1"},              {1003, "a + b"},
               {101, "leftx+"},   {108, "lefttrigger-"}, {99, "button"}};
  for (const auto& c : cases) {
    settings_pad_label(c.code, text, sizeof text);
    EXPECT_STREQ(text, c.label) << c.code;
  }
  settings_pad_label(1000 + 0x7fff, text, 8);  // cut to the buffer
  EXPECT_EQ(std::strlen(text), 7u);
}

}  // namespace
