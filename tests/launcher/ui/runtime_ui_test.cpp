// The in-game settings overlay: standard items, navigation, values, toast,
// and both renderers.
#include "launcher/ui/recomp_runtime_ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "headless_imgui.h"

namespace {

using UiPtr = std::unique_ptr<RecompRuntimeUi, decltype(&recomp_runtime_ui_destroy)>;

UiPtr standard(const RecompRuntimeFeatures& f) { return UiPtr(recomp_runtime_ui_create_standard(&f, "velm"), recomp_runtime_ui_destroy); }

std::vector<std::string> ids(RecompRuntimeUi* ui) {
  std::vector<std::string> out;
  for (int s = 0; s < recomp_runtime_ui_section_count(ui); ++s) {
    for (int i = 0; i < recomp_runtime_ui_section_item_count(ui, s); ++i) out.push_back(recomp_runtime_ui_section_item(ui, s, i)->id);
  }
  return out;
}

TEST(RuntimeUi, StandardItemsFollowTheOfferedFeatures) {
  RecompRuntimeFeatures f{};
  f.window_scale = 1;
  f.max_window_scale = 0;
  f.volume = 1;
  f.reset = 1;
  UiPtr ui = standard(f);
  EXPECT_EQ(ids(ui.get()), (std::vector<std::string>{"display.window_scale", "audio.volume", "system.resume", "system.reset"}));
  ASSERT_EQ(recomp_runtime_ui_section_count(ui.get()), 3);
  EXPECT_STREQ(recomp_runtime_ui_section_name(ui.get(), 0), "Display");
  EXPECT_EQ(recomp_runtime_ui_section_item(ui.get(), 0, 0)->maximum, 8);
  f.max_window_scale = 5;
  EXPECT_EQ(recomp_runtime_ui_section_item(standard(f).get(), 0, 0)->maximum, 5);
}

TEST(RuntimeUi, NavigationValuesAndActions) {
  const char* const modes[] = {"A", "B", "C"};
  RecompRuntimeItem items[4] = {};
  items[0] = {"sw", "Video", "Sharp", "", RECOMP_RUNTIME_ITEM_SWITCH, 0, 1, nullptr, 0, 1, {}};
  items[1] = {"mode", "Video", "Mode", "", RECOMP_RUNTIME_ITEM_CHOICE, 0, 2, modes, 2, 1, {}};
  items[2] = {"vol", nullptr, "Volume", "", RECOMP_RUNTIME_ITEM_RANGE, 0, 10, nullptr, 9, 1, {}};
  items[3] = {"quit", "Video", "Quit", "", RECOMP_RUNTIME_ITEM_ACTION, 0, 0, nullptr, 0, 1, {}};
  UiPtr ui(recomp_runtime_ui_create(items, 4, nullptr), recomp_runtime_ui_destroy);
  ASSERT_EQ(recomp_runtime_ui_section_count(ui.get()), 2);
  EXPECT_STREQ(recomp_runtime_ui_section_name(ui.get(), 1), "Settings");  // no section given
  EXPECT_EQ(recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_ENTER), nullptr);  // closed: ignored
  recomp_runtime_ui_open(ui.get());
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_ENTER);
  EXPECT_EQ(recomp_runtime_ui_current_section(ui.get()), 0);
  EXPECT_STREQ(recomp_runtime_ui_current_text(ui.get()), "Off");
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_RIGHT);
  EXPECT_STREQ(recomp_runtime_ui_current_text(ui.get()), "On");
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_DOWN);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_RIGHT);  // choices wrap
  EXPECT_STREQ(recomp_runtime_ui_current_text(ui.get()), "A");
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_UP);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_UP);  // wraps to the action
  EXPECT_STREQ(recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_ENTER), "quit");
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_BACK);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_DOWN);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_ENTER);
  recomp_runtime_ui_adjust_current(ui.get(), 5);  // ranges clamp
  EXPECT_EQ(recomp_runtime_ui_current_value(ui.get()), 10);
  items[2].enabled = 0;
  recomp_runtime_ui_adjust_current(ui.get(), -5);
  EXPECT_EQ(recomp_runtime_ui_current_value(ui.get()), 10);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_BACK);
  recomp_runtime_ui_handle_input(ui.get(), RECOMP_RUNTIME_INPUT_BACK);
  EXPECT_EQ(recomp_runtime_ui_is_open(ui.get()), 0);
}

TEST(RuntimeUi, ToastFadesOutAndTheSoftwareRendererDraws) {
  RecompRuntimeFeatures f{};
  f.audio = 1;
  UiPtr ui = standard(f);
  recomp_runtime_ui_set_toast(ui.get(), "Saved", "Slot 1", 10.0, 2.0);
  EXPECT_EQ(recomp_runtime_ui_toast_visible(ui.get(), 10.5), 1.0f);
  EXPECT_NEAR(recomp_runtime_ui_toast_visible(ui.get(), 11.75), 0.5f, 1e-4);
  EXPECT_EQ(recomp_runtime_ui_toast_visible(ui.get(), 12.0), 0.0f);
  const int w = 640, h = 480;
  std::vector<uint32_t> frame(size_t(w) * h, 0xFF336699u);
  recomp_runtime_ui_render_argb8888(ui.get(), frame.data(), w, h, w, 20.0);
  EXPECT_EQ(frame[0], 0xFF336699u);  // closed, no toast: untouched
  recomp_runtime_ui_open(ui.get());
  recomp_runtime_ui_render_argb8888(ui.get(), frame.data(), w, h, w, 20.0);
  EXPECT_NE(frame[0], 0xFF336699u);  // dimmed
  int bright = 0;
  for (uint32_t p : frame) bright += ((p >> 8) & 0xFF) > 0xC0 ? 1 : 0;
  EXPECT_GT(bright, 200);  // text was drawn
}

class RuntimeUiImGui : public HeadlessImGui {};

TEST_F(RuntimeUiImGui, DrawsTheOpenOverlayAndTheToast) {
  RecompRuntimeFeatures f{};
  f.volume = 1;
  UiPtr ui = standard(f);
  recomp_runtime_ui_open(ui.get());
  recomp_runtime_ui_set_toast(ui.get(), "Saved", "Slot 1", 0.0, 2.0);
  for (int frame = 0; frame < 2; ++frame) {  // an auto-sized window shows from its second frame
    ImGui::NewFrame();
    recomp_runtime_ui_render_imgui(ui.get(), 1.0);
    ImGui::Render();
  }
  ImDrawData* data = ImGui::GetDrawData();
  ASSERT_NE(data, nullptr);
  EXPECT_GE(data->CmdListsCount, 2);  // the overlay and the toast windows
}

}  // namespace
