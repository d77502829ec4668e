// The in-game settings overlay: standard items, navigation, values, toast,
// and both renderers.
#include "launcher/ui/recomp_runtime_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "headless_imgui.h"
#include "launcher/ui/recomp_runtime_ui_internal.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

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

bool overlap(const RuntimeUiBox& a, const RuntimeUiBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool inside(const RuntimeUiBox& inner, const RuntimeUiBox& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

std::string describe(const RuntimeUiDrawnText& t) {
  return "\"" + t.text + "\" at " + std::to_string(t.box.x0) + "," + std::to_string(t.box.y0) + ".." +
         std::to_string(t.box.x1) + "," + std::to_string(t.box.y1);
}

// With LNG_OVERLAY_PNG_DIR set, the frames are also written there as PNG files
// to be looked at.
void write_png_if_asked(const std::vector<uint32_t>& frame, int w, int h) {
  const char* dir = std::getenv("LNG_OVERLAY_PNG_DIR");
  if (!dir || !*dir) return;
  std::vector<unsigned char> rgb(frame.size() * 3);
  for (size_t i = 0; i < frame.size(); ++i) {
    rgb[i * 3 + 0] = (frame[i] >> 16) & 0xFF;
    rgb[i * 3 + 1] = (frame[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = frame[i] & 0xFF;
  }
  const std::string path = std::string(dir) + "/overlay_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
  EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) << path;
}

// An overlay on its longest section (Graphics, seven items) with a status line:
// the most that competes with the key hints for room.
class RuntimeUiSoftLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    RecompRuntimeFeatures f{};
    f.window_scale = f.integer_scale = f.linear_filter = f.texture_filter = f.fmv_filter = 1;
    f.resolution_scale = f.color_correction = f.lcd_ghosting = f.save_state = 1;
    ui_ = standard(f);
    ASSERT_TRUE(ui_);
    recomp_runtime_ui_open(ui_.get());
    recomp_runtime_ui_enter_section(ui_.get(), 1);
    ASSERT_STREQ(recomp_runtime_ui_section_name(ui_.get(), 1), "Graphics");
    recomp_runtime_ui_set_status(ui_.get(), "Saved to slot 1");
  }

  const RuntimeUiSoftReport& render(int w, int h) {
    frame_.assign(size_t(w) * h, 0xFF336699u);
    recomp_runtime_ui_render_argb8888(ui_.get(), frame_.data(), w, h, w, 0.0);
    return ui_->soft;
  }

  UiPtr ui_{nullptr, recomp_runtime_ui_destroy};
  std::vector<uint32_t> frame_;
};

// Every frame size drawn on, from the smallest to the longest sides: the three
// key hints are all drawn whole, inside the frame and the panel, clear of each
// other and of every other text, in reading order; the full labels on one line
// wherever they fit (as they always were), else the short ones on as few lines
// as fit.
TEST_F(RuntimeUiSoftLayout, KeyHintsFitEveryFrameSize) {
  const std::vector<std::string> full = {"UP/DOWN SELECT", "LEFT/RIGHT CHANGE", "ENTER ACCEPT"};
  const std::vector<std::string> short_labels = {"UP/DN SELECT", "L/R CHANGE", "ENTER OK"};
  struct Case {
    int w, h;
    bool full;
    int lines, scale;
  };
  const Case cases[] = {
      {160, 144, false, 3, 1},  // the smallest frame: one label a line
      {240, 160, false, 2, 1},
      {256, 224, false, 2, 1},
      {320, 240, false, 1, 1},
      {395, 300, false, 1, 1},  // the full hints would pass the panel's edge
      {397, 300, true, 1, 1},   // the full hints fit: drawn as they always were
      {420, 300, true, 1, 1},
      {640, 480, false, 1, 2},
      {480, 480, false, 2, 2},
      {256, 480, false, 3, 2},
      {160, 8192, false, 3, 1},  // too narrow for the larger text at all
      {8192, 144, true, 1, 1},
      {8192, 480, true, 1, 2},
      {790, 600, false, 1, 2},
      {796, 600, true, 1, 2},
      {3840, 2160, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const RuntimeUiSoftReport& r = render(c.w, c.h);
    write_png_if_asked(frame_, c.w, c.h);
    const RuntimeUiBox frame{0, 0, c.w, c.h};
    std::vector<const RuntimeUiDrawnText*> hints;
    for (const RuntimeUiDrawnText& t : r.texts) {
      if (t.role == RuntimeUiTextRole::Hint) hints.push_back(&t);
    }
    ASSERT_EQ(hints.size(), 3u);
    std::vector<int> line_ys;
    for (size_t i = 0; i < hints.size(); ++i) {
      const RuntimeUiDrawnText& h = *hints[i];
      EXPECT_EQ(h.text, (c.full ? full : short_labels)[i]);
      EXPECT_EQ(h.scale, c.scale) << describe(h);
      EXPECT_TRUE(inside(h.box, frame)) << describe(h);
      EXPECT_TRUE(inside(h.box, r.panel)) << describe(h);
      for (const RuntimeUiDrawnText& other : r.texts) {
        EXPECT_TRUE(&other == &h || !overlap(h.box, other.box)) << describe(h) << " and " << describe(other);
      }
      if (line_ys.empty() || line_ys.back() != h.y) line_ys.push_back(h.y);
      if (i == 0) continue;
      const RuntimeUiDrawnText& before = *hints[i - 1];
      // Reading order: left to right on a line, then the next line down.
      EXPECT_TRUE(h.y == before.y ? h.x > before.box.x1 : h.y > before.y)
          << describe(before) << " then " << describe(h);
    }
    EXPECT_EQ(int(line_ys.size()), c.lines);
  }
}

// Outside the sizes it lays out for, the renderer leaves the frame alone rather
// than draw a cut-off overlay or toast.
TEST_F(RuntimeUiSoftLayout, LeavesFramesOutsideItsSizesAlone) {
  recomp_runtime_ui_set_toast(ui_.get(), "Saved", "Slot 1", 0.0, 2.0);
  const int min_w = kRuntimeUiMinFrameWidth, min_h = kRuntimeUiMinFrameHeight, max = kRuntimeUiMaxFrameSide;
  const int sizes[][2] = {{min_w - 1, min_h}, {min_w, min_h - 1}, {max + 1, min_h}, {min_w, max + 1}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    const RuntimeUiSoftReport& r = render(s[0], s[1]);
    EXPECT_TRUE(r.texts.empty());
    bool untouched = true;
    for (uint32_t p : frame_) untouched = untouched && p == 0xFF336699u;
    EXPECT_TRUE(untouched);
  }
  EXPECT_FALSE(render(min_w, min_h).texts.empty());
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
