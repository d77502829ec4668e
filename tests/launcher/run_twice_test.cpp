// Two window runs in one process, and the shell's calls after a run: nothing a
// run creates may be reached once it has returned. Runs the whole window on
// SDL's off-screen driver; skipped where no GL context can be made.
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "window_run_support.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using lngtest::set_env;

// Keeps Mesa loaded after SDL shuts down (its leak reports need a module to name).
void pin_loaded_libraries() {
#ifdef __linux__
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

// An uncompressed 24-bit TGA of one colour.
void write_tga(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::string data(18, '\0');
  data[2] = 2;
  data[12] = char(w & 0xFF), data[13] = char(w >> 8);
  data[14] = char(h & 0xFF), data[15] = char(h >> 8);
  data[16] = 24;
  for (int i = 0; i < w * h; ++i) data += std::string{char(b), char(g), char(r)};
  std::ofstream(path, std::ios::binary) << data;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

bool pixel(const std::string& png, int x, int y_from_bottom, Rgb* out) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(png.c_str(), &w, &h, &n, 3);
  if (!p) return false;
  const unsigned char* c = p + (size_t(h - 1 - y_from_bottom) * w + x) * 3;
  *out = Rgb{c[0], c[1], c[2]};
  stbi_image_free(p);
  return true;
}

class TwoRuns : public lngtest::WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    config.title = "Two runs";
    write_tga((dir / "bg.tga").string(), 64, 64, 220, 30, 30);
    set_env("VELM_LAUNCHER_BACKGROUND", (dir / "bg.tga").c_str());
  }
  void TearDown() override {
    set_env("VELM_LAUNCHER_BACKGROUND", nullptr);
    WindowRun::TearDown();
  }

  // One run that takes a screenshot and quits; returns the result code.
  int run(const std::string& shot, std::string* log) {
    int code = WindowRun::run("wait:3;shot:" + shot + ";quit", log);
    pin_loaded_libraries();
    return code;
  }
};

TEST_F(TwoRuns, TheSecondRunDrawsLikeTheFirstAndNothingOutlivesEither) {
  std::string first_shot = (dir / "first.png").string(), second_shot = (dir / "second.png").string();
  std::string log;
  int code = run(first_shot, &log);
  if (code == RECOMP_LAUNCHER_NO_WINDOW) GTEST_SKIP() << "no GL window on the off-screen driver:\n" << log;
  ASSERT_EQ(code, RECOMP_LAUNCHER_QUIT) << log;

  // After the run the shell's calls find no window, not a freed model.
  EXPECT_STREQ(velm_ui_rom(), "");
  EXPECT_FALSE(velm_ui_rom_ok());
  velm_ui_set_rom("/nonexistent/after-the-run.nds");
  EXPECT_EQ(g_th, nullptr) << "the theme lived on the run's stack";

  ASSERT_EQ(run(second_shot, &log), RECOMP_LAUNCHER_QUIT) << log;
  EXPECT_STREQ(velm_ui_rom(), "");

  // The background picture shows in the bottom-left corner, the same both times
  // (a texture name kept from the first run's context drew the font atlas there).
  Rgb a, b;
  ASSERT_TRUE(pixel(first_shot, 3, 3, &a)) << log;
  ASSERT_TRUE(pixel(second_shot, 3, 3, &b)) << log;
  EXPECT_GT(a.r, a.g + 20) << "the red picture tints the corner";
  EXPECT_NEAR(a.r, b.r, 6);
  EXPECT_NEAR(a.g, b.g, 6);
  EXPECT_NEAR(a.b, b.b, 6);
}

}  // namespace
