// The real window: opening and placing it, textures, screenshots and the script
// commands that need a window. Runs on SDL's off-screen video driver (Mesa's EGL);
// skipped with a reason where no GL context can be made.
#include "launcher/ui/debug/launcher_debug.h"
#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/host/launcher_gl.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_platform_sdl3.h"
#include "test_support.h"

#include <GL/gl.h>
#include <SDL3/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

// Mesa's drivers keep allocations for the life of the process by design. SDL unloads
// them when it shuts down, which leaves their leak reports without a module to name,
// so pin_gl_driver() keeps every loaded library resident and these lines name them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads this hook's text as one "leak:" pattern per line. A leak is left out of
  // the report when a frame in its stack matches one of the patterns, which is why the driver
  // modules must still be loaded when the report names them.
  return "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libGLdispatch.so\n";
}
#endif

namespace {

// Marks every library loaded so far as never unloaded (see the suppressions above).
void pin_gl_driver() {
#ifdef __linux__
  // dl_iterate_phdr visits each object already loaded into the process. RTLD_NOLOAD means dlopen
  // only returns a handle for a library that is already present and loads nothing new.
  // RTLD_NODELETE marks that library so it is never unloaded, even after SDL lets go of it.
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        // An empty name stands for the main program, which needs no pinning.
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Returning 0 keeps the iteration going over every remaining object.
        return 0;
      },
      nullptr);
#endif
}

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using Pixels = std::vector<uint8_t>;

using lngtest::set_env;

// Variables that steer opening; cleared around every test so the runner's own
// environment cannot leak in.
const char* const kSteeringVariables[] = {"LNG_FORCE_USABLE_BOUNDS", "LNG_FORCE_SCALE",
                                          "LNG_SCRIPT", "LNG_TEST_HIDDEN"};

// Each test starts with a zeroed platform record, an empty scratch folder and none of the steering
// variables set. TearDown closes the record whether the test opened it, closed it itself or was
// skipped.
class Window : public ::testing::Test {
 protected:
  // Zero bytes mean nothing is open. After a failed open the record must be all zeros again.
  LauncherPlatform platform;
  // Holds the PNG files the tests write and read back.
  lngtest::ScratchDir dir{"lng-window"};

  void SetUp() override {
    // The record is cleared byte by byte rather than value-initialised, the same way
    // OpenFailureIsReportedAndLeavesTheRecordCleared compares it.
    std::memset(&platform, 0, sizeof platform);
    for (const char* name : kSteeringVariables) set_env(name, nullptr);
    // The quit-SDL choice is set without a record, so it lasts between tests.
    // CloseKeepsSdlRunningWhenAskedTo changes it, and it is put back to shutting SDL down here.
    launcher_platform_set_quit_sdl(1);
  }
  void TearDown() override {
    launcher_platform_close(&platform);
    for (const char* name : kSteeringVariables) set_env(name, nullptr);
  }

  // Opens on the off-screen driver, whose display is 1024 x 768 at scale 1 and
  // which applies sizes at once. Prints nothing into a test's captured output.
  bool open(int w, int h, const char* title = "Window test") {
    // The hint must be in place before opening, since it picks the video driver when SDL starts.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    // Opening prints the SDL runtime line to stderr. Capturing it keeps that line out of the test
    // output and keeps it for the skip reason and for the regex check in the first test.
    CaptureStderr();
    bool ok = launcher_platform_open(&platform, title, w, h);
    open_log = GetCapturedStderr();
    // Pinning happens only after a context exists, so the driver libraries that creating it loaded
    // stay resident.
    if (ok) pin_gl_driver();
    return ok;
  }
  // The stderr text of the last open, used as the reason when a test is skipped.
  std::string open_log;

  std::string path(const std::string& name) { return (dir / name).string(); }
};

// This is a macro and not a helper function because GTEST_SKIP returns from the function it
// expands in, and only the test body's own return ends the test. The do/while makes it act as one
// statement.
#define OPEN_OR_SKIP(w, h)                                                                \
  do {                                                                                    \
    if (!open(w, h)) GTEST_SKIP() << "no GL window on the off-screen driver: " << open_log; \
  } while (0)

// ---- Opening ----------------------------------------------------------------------------

TEST_F(Window, OpenFillsTheRecordAndCloseClearsIt) {
  OPEN_OR_SKIP(800, 600);
  EXPECT_NE(platform.window, nullptr);
  EXPECT_NE(platform.gl_context, nullptr);
  // Opening leaves its context current, which the GL calls below depend on.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), platform.gl_context);
  EXPECT_EQ(platform.logical_w, 800);
  EXPECT_EQ(platform.logical_h, 600);
  EXPECT_EQ(platform.pixel_w, 800);
  EXPECT_EQ(platform.pixel_h, 600);
  // The off-screen display has scale 1, so logical units, pixels and window units all agree here.
  EXPECT_FLOAT_EQ(platform.ui_scale, 1.0f);
  EXPECT_FLOAT_EQ(platform.coord_ratio, 1.0f);
  EXPECT_STREQ(SDL_GetWindowTitle(platform.window), "Window test");
  SDL_WindowFlags flags = SDL_GetWindowFlags(platform.window);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(flags & SDL_WINDOW_HIGH_PIXEL_DENSITY);
  EXPECT_FALSE(flags & SDL_WINDOW_HIDDEN);
  // The regex expects a line like "[launcher] SDL runtime 3.2.10 (...)" with three dotted numbers
  // and a parenthesised part.
  EXPECT_THAT(open_log, ::testing::ContainsRegex("\\[launcher\\] SDL runtime [0-9]+\\.[0-9]+\\.[0-9]+ \\(.*\\)\n"));

  // A 3.3 core context without depth buffer.
  int major = 0, minor = 0, profile = 0, depth = -1;
  glGetIntegerv(0x821B /* GL_MAJOR_VERSION */, &major);
  glGetIntegerv(0x821C /* GL_MINOR_VERSION */, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  // The version is folded into one number to compare: 4.6 gives 46 and 3.3 gives 33, and either
  // passes.
  EXPECT_GE(major * 10 + minor, 33);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
  EXPECT_EQ(depth, 0);

  launcher_platform_close(&platform);
  EXPECT_EQ(platform.window, nullptr);
  EXPECT_EQ(platform.gl_context, nullptr);
  launcher_platform_close(&platform);  // twice is harmless
  // The last close shuts the video subsystem down, because SetUp asked for that.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "closing shuts SDL down by default";
}

TEST_F(Window, CloseKeepsSdlRunningWhenAskedTo) {
  // With quit-SDL off, the first close destroys the window but leaves SDL's video running. A later
  // close with it back on shuts SDL down even though there is no window left.
  launcher_platform_set_quit_sdl(0);
  OPEN_OR_SKIP(640, 480);
  launcher_platform_close(&platform);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  launcher_platform_set_quit_sdl(1);
  launcher_platform_close(&platform);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(Window, NullTitleMeansLauncher) {
  // This test opens directly instead of through open() so it can pass a null title. The capture
  // and the pinning repeat what the helper does.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  CaptureStderr();
  bool ok = launcher_platform_open(&platform, nullptr, 640, 480);
  open_log = GetCapturedStderr();
  if (ok) pin_gl_driver();
  if (!ok) GTEST_SKIP() << "no GL window on the off-screen driver: " << open_log;
  EXPECT_STREQ(SDL_GetWindowTitle(platform.window), "Launcher");
}

// The window starts hidden only when both variables are set. An empty value counts as set, and
// set_env with a null value removes the variable.
TEST_F(Window, HiddenOnlyForScriptedTestRuns) {
  const struct {
    const char* script;
    const char* hidden;
    bool want_hidden;
  } cases[] = {
      {"quit", "1", true}, {"", "", true},  // existing, even empty
      {"quit", nullptr, false}, {nullptr, "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LNG_SCRIPT " << (c.script ? c.script : "(unset)")
                                      << ", LNG_TEST_HIDDEN " << (c.hidden ? c.hidden : "(unset)"));
    set_env("LNG_SCRIPT", c.script);
    set_env("LNG_TEST_HIDDEN", c.hidden);
    // The first failed open skips the whole test, including the remaining cases.
    OPEN_OR_SKIP(640, 480);
    EXPECT_EQ((SDL_GetWindowFlags(platform.window) & SDL_WINDOW_HIDDEN) != 0, c.want_hidden);
    launcher_platform_close(&platform);
  }
}

// Each side is clamped to the room on its own, so the aspect ratio is not kept. On the 1024x768
// display the room is 992x736, so 1100 becomes 992 and 880 becomes 736. With a forced 1000x700
// area the room is 968x668.
TEST_F(Window, FinalSizeFitsTheUsableArea) {
  const struct {
    const char* name;
    const char* bounds;  // LNG_FORCE_USABLE_BOUNDS
    int w, h;
    int want_w, want_h;
  } cases[] = {
      // The off-screen display is 1024 x 768: clamped to the room (area minus 2 x 16).
      {"real_display_clamped", nullptr, 1100, 880, 992, 736},
      {"forced_roomy", "1920x1080", 1100, 880, 1100, 880},
      {"forced_tight", "1000x700", 1100, 880, 968, 668},
      // A forced area with no height is ignored: the real display decides.
      {"forced_invalid", "1920x0", 1100, 880, 992, 736},
      {"forced_negative", "1920x-5", 1100, 880, 992, 736},
      {"fits", "1024x768", 800, 600, 800, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_env("LNG_FORCE_USABLE_BOUNDS", c.bounds);
    OPEN_OR_SKIP(c.w, c.h);
    int w = 0, h = 0;
    ASSERT_TRUE(SDL_GetWindowSize(platform.window, &w, &h));
    EXPECT_EQ(w, c.want_w);
    EXPECT_EQ(h, c.want_h);
    // At scale 1 the logical size equals the window size read back from SDL.
    EXPECT_EQ(platform.logical_w, c.want_w);
    EXPECT_EQ(platform.logical_h, c.want_h);
    launcher_platform_close(&platform);
  }
}

// A forced scale of 1.5 turns the requested 600x400 logical size into a 900x600 window, while
// logical units stay at 600x400. The margin scales by the same factor.
TEST_F(Window, ForcedScaleEnlargesTheWindowAndKeepsLogicalUnits) {
  set_env("LNG_FORCE_USABLE_BOUNDS", "1920x1080");
  set_env("LNG_FORCE_SCALE", "1.5");
  OPEN_OR_SKIP(600, 400);
  int w = 0, h = 0;
  ASSERT_TRUE(SDL_GetWindowSize(platform.window, &w, &h));
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 600);
  EXPECT_FLOAT_EQ(platform.ui_scale, 1.5f);
  EXPECT_EQ(platform.pixel_w, 900);
  EXPECT_EQ(platform.logical_w, 600);
  EXPECT_EQ(platform.logical_h, 400);
  EXPECT_FLOAT_EQ(platform.coord_ratio, 1.5f);
  // The margin scales too: 2 x 24 at 1.5.
  launcher_platform_close(&platform);
  // With a 1000x700 area and a margin of 2 x 24 the room is 952x652. The scaled request of
  // 1650x1320 is clamped to that on each side.
  set_env("LNG_FORCE_USABLE_BOUNDS", "1000x700");
  OPEN_OR_SKIP(1100, 880);
  ASSERT_TRUE(SDL_GetWindowSize(platform.window, &w, &h));
  EXPECT_EQ(w, 952);
  EXPECT_EQ(h, 652);
}

TEST_F(Window, OpenFailureIsReportedAndLeavesTheRecordCleared) {
  // A non-zero fill byte makes the comparison below show that the failed open wrote zeros over the
  // whole record. A record that merely kept SetUp's zeros would prove nothing.
  std::memset(&platform, 0xA5, sizeof platform);
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "no-such-video-driver");
  CaptureStderr();
  bool ok = launcher_platform_open(&platform, "x", 640, 480);
  std::string err = GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_THAT(err, ::testing::HasSubstr("[launcher] SDL_Init failed: "));
  LauncherPlatform zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&platform, &zero, sizeof zero), 0);
  // The bogus driver name must not stay in SDL's hint table for code in later tests that opens
  // without setting the hint.
  SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}

// A real picture, a missing file, an empty path, a null path and a null record are all accepted.
// None of them prints anything or closes the window.
TEST_F(Window, IconFromAPictureOrNothing) {
  OPEN_OR_SKIP(320, 240);
  const Pixels rgba(16 * 16 * 4, 200);
  // A 16x16 RGBA picture with every byte set to 200.
  ASSERT_TRUE(stbi_write_png(path("icon.png").c_str(), 16, 16, 4, rgba.data(), 16 * 4));
  CaptureStderr();
  launcher_platform_set_icon(&platform, path("icon.png").c_str());
  launcher_platform_set_icon(&platform, path("missing.png").c_str());
  launcher_platform_set_icon(&platform, "");
  launcher_platform_set_icon(&platform, nullptr);
  launcher_platform_set_icon(nullptr, path("icon.png").c_str());
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_NE(platform.window, nullptr);
}

// ---- Textures -----------------------------------------------------------------------------

// Reads a texture's level 0 back as RGBA.
Pixels texels(const LauncherTexture& t) {
  // The byte count is worked out in size_t so a large texture cannot overflow an int.
  Pixels out(size_t(t.w) * size_t(t.h) * 4, 0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are packed tightly so they match the vector's layout of w x 4 bytes per row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // glGetTexImage reads the stored level back directly and needs no framebuffer.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return out;
}

TEST_F(Window, TextureUploadsThePictureWithLinearClampedSampling) {
  OPEN_OR_SKIP(320, 240);
  // 3 pixels wide, so the rows are not a multiple of 4 bytes in RGB form.
  const Pixels rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                       10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 255};
  ASSERT_TRUE(stbi_write_png(path("t.png").c_str(), 3, 2, 4, rgba.data(), 12));
  LauncherTexture t = launcher_texture_load(path("t.png").c_str());
  ASSERT_NE(t.id, 0u);
  EXPECT_EQ(t.w, 3);
  EXPECT_EQ(t.h, 2);
  EXPECT_TRUE(glIsTexture(t.id));
  // The texture must hold exactly the picture's RGBA bytes, including the pixel with alpha 0.
  EXPECT_EQ(texels(t), rgba) << "no colour key without asking for one";

  GLint binding = -1, min = 0, mag = 0, ws = 0, wt = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
  // Loading must leave no texture bound, so later drawing code does not inherit it.
  EXPECT_EQ(binding, 0) << "left unbound";
  glBindTexture(GL_TEXTURE_2D, t.id);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &ws);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wt);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(min, GL_LINEAR);
  EXPECT_EQ(mag, GL_LINEAR);
  EXPECT_EQ(ws, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wt, GL_CLAMP_TO_EDGE);

  GLuint id = t.id;
  launcher_texture_free(&t);
  // Freeing clears only the id and keeps the size fields.
  EXPECT_EQ(t.id, 0u);
  EXPECT_EQ(t.w, 3) << "the size stays";
  EXPECT_EQ(t.h, 2);
  EXPECT_FALSE(glIsTexture(id));
  launcher_texture_free(&t);  // twice is harmless
  launcher_texture_free(nullptr);
  // Freeing a zero id or a null pointer must not raise a GL error.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Window, ColourKeyedTextureClearsAlphaNearTheKey) {
  OPEN_OR_SKIP(320, 240);
  // The colour (100,150,200) acts as the key here. With tolerance 24, red 124 is 24 away and its
  // alpha is cleared, while red 125 is 25 away and kept. A tolerance of 0 clears only the exact
  // match, and -3 behaves like 0. The far pixel keeps its alpha 99.
  const Pixels rgba = {100, 150, 200, 255, 124, 150, 200, 255, 125, 150, 200, 255, 9, 9, 9, 99};
  ASSERT_TRUE(stbi_write_png(path("k.png").c_str(), 4, 1, 4, rgba.data(), 16));
  const struct {
    int tolerance;
    Pixels alpha;
  } cases[] = {{24, {0, 0, 255, 99}}, {0, {0, 255, 255, 99}}, {-3, {0, 255, 255, 99}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tolerance);
    LauncherTexture t = launcher_texture_load_colorkey(path("k.png").c_str(), c.tolerance);
    ASSERT_NE(t.id, 0u);
    Pixels got = texels(t);
    launcher_texture_free(&t);
    ASSERT_EQ(got.size(), 16u);
    // Bytes 3, 7, 11 and 15 are the alpha values of the four pixels.
    EXPECT_EQ((Pixels{got[3], got[7], got[11], got[15]}), c.alpha);
  }
}

TEST_F(Window, MissingPictureGivesAnEmptyTexture) {
  OPEN_OR_SKIP(320, 240);
  // A path that does not exist and an empty path both give id 0 and a size of 0x0.
  for (const std::string& p : {path("missing.png"), std::string()}) {
    LauncherTexture a = launcher_texture_load(p.c_str());
    LauncherTexture b = launcher_texture_load_colorkey(p.c_str(), 24);
    EXPECT_EQ(a.id, 0u);
    EXPECT_EQ(a.w, 0);
    EXPECT_EQ(a.h, 0);
    EXPECT_EQ(b.id, 0u);
    EXPECT_EQ(b.w, 0);
    EXPECT_EQ(b.h, 0);
  }
}

// ---- Screenshots -------------------------------------------------------------------------

struct Png {
  int w = 0, h = 0, channels = 0;
  Pixels rgb;
};

bool read_png(const std::string& path, Png* png) {
  // Asking stbi_load for 3 components always gives an RGB buffer. The channels value still reports
  // what the file itself holds, which is what the check for "RGB without alpha" relies on.
  unsigned char* data = stbi_load(path.c_str(), &png->w, &png->h, &png->channels, 3);
  if (!data) return false;
  png->rgb.assign(data, data + size_t(png->w) * size_t(png->h) * 3);
  stbi_image_free(data);
  return true;
}

// Clears the back buffer to blue with a red upper half (in window terms).
void draw_halves(int w, int h) {
  // The scissor is turned off first so the blue clear covers the whole buffer. The red clear then
  // touches only the rows the scissor allows.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // For an odd h the upper part gets the extra row. For h = 60, GL rows 30 to 59 turn red, and
  // those become image rows 0 to 29.
  glScissor(0, h / 2, w, h - h / 2);  // GL's y grows upwards
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Waits until both clears are done before anything reads the buffer.
  glFinish();
}

TEST_F(Window, CaptureWritesTheFrameTopRowFirst) {
  // 101 pixels x 3 bytes is 303 bytes per row, which is not a multiple of 4, so a capture that
  // ignored row alignment would show skew.
  OPEN_OR_SKIP(101, 60);  // odd width: RGB rows are not 4-byte aligned
  ASSERT_EQ(platform.pixel_w, 101);
  ASSERT_EQ(platform.pixel_h, 60);
  draw_halves(101, 60);
  const std::string out = path("shot.png");
  CaptureStderr();
  EXPECT_TRUE(launcher_capture_png(out.c_str(), 101, 60));
  EXPECT_EQ(GetCapturedStderr(), "[dbg] shot -> " + out + " (101x60)\n");

  Png png;
  ASSERT_TRUE(read_png(out, &png));
  EXPECT_EQ(png.w, 101);
  EXPECT_EQ(png.h, 60);
  EXPECT_EQ(png.channels, 3) << "RGB without alpha";
  auto px = [&](int x, int y) {
    const uint8_t* p = &png.rgb[(size_t(y) * 101 + size_t(x)) * 3];
    return Pixels{p[0], p[1], p[2]};
  };
  // Red at image rows 0 to 29 and blue at rows 30 to 59 show that GL's bottom-up rows were flipped
  // to top-row-first.
  EXPECT_EQ(px(0, 0), (Pixels{255, 0, 0}));
  EXPECT_EQ(px(100, 29), (Pixels{255, 0, 0}));
  EXPECT_EQ(px(0, 30), (Pixels{0, 0, 255}));
  EXPECT_EQ(px(100, 59), (Pixels{0, 0, 255}));
}

TEST_F(Window, CaptureTakesTheLowerLeftRectangle) {
  OPEN_OR_SKIP(100, 60);
  draw_halves(100, 60);
  const std::string out = path("part.png");
  CaptureStderr();
  // A 40x30 capture starts at GL's lower-left corner. It covers only the bottom 30 rows, which are
  // all blue.
  ASSERT_TRUE(launcher_capture_png(out.c_str(), 40, 30));
  GetCapturedStderr();
  Png png;
  ASSERT_TRUE(read_png(out, &png));
  EXPECT_EQ(png.w, 40);
  EXPECT_EQ(png.h, 30);
  for (size_t i = 0; i < png.rgb.size(); i += 3)
    ASSERT_EQ((Pixels{png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]}), (Pixels{0, 0, 255})) << i / 3;
}

// A zero or negative side fails before anything is read or written. No message is printed and no
// file is created.
TEST_F(Window, CaptureOfNothingWritesNothing) {
  OPEN_OR_SKIP(100, 60);
  const std::string out = path("none.png");
  CaptureStderr();
  EXPECT_FALSE(launcher_capture_png(out.c_str(), 0, 60));
  EXPECT_FALSE(launcher_capture_png(out.c_str(), 100, 0));
  EXPECT_FALSE(launcher_capture_png(out.c_str(), -1, -1));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Window, CaptureToAnUnwritablePathFails) {
  OPEN_OR_SKIP(100, 60);
  const std::string out = path("no-such-folder/shot.png");
  CaptureStderr();
  EXPECT_FALSE(launcher_capture_png(out.c_str(), 100, 60));
  EXPECT_EQ(GetCapturedStderr(), "[dbg] shot FAILED -> " + out + "\n");
}

// The file is first filled with 100000 bytes. A PNG of two flat colours is much smaller, so a size
// below that shows the old file was cut short and not overwritten in place.
TEST_F(Window, CaptureReplacesAnExistingFile) {
  OPEN_OR_SKIP(100, 60);
  const std::string out = path("again.png");
  lngtest::write_file(out, std::string(100000, 'z'));
  draw_halves(100, 60);
  CaptureStderr();
  ASSERT_TRUE(launcher_capture_png(out.c_str(), 100, 60));
  GetCapturedStderr();
  Png png;
  EXPECT_TRUE(read_png(out, &png)) << "old bytes must not trail the new picture";
  EXPECT_LT(std::filesystem::file_size(out), 100000u);
}

// ---- Script commands that need the window -----------------------------------------------

class WindowScript : public Window {
 protected:
  // The model is zeroed with memset in SetUp, so requested_action starts at the zero value the
  // shot test compares with LAUNCHER_ACTION_NONE.
  std::unique_ptr<LauncherModel> model{new LauncherModel};
  void SetUp() override {
    Window::SetUp();
    std::memset(model.get(), 0, sizeof *model);
    // Clears the script state left by earlier tests before this one loads a script.
    launcher_debug_reset();
  }
  void TearDown() override {
    launcher_debug_reset();
    Window::TearDown();
  }
  // The script is taken from LNG_SCRIPT when init runs, so the variable must be set first.
  // Whatever init prints is thrown away.
  void run(const std::string& script) {
    set_env("LNG_SCRIPT", script.c_str());
    CaptureStderr();
    launcher_debug_init();
    GetCapturedStderr();
  }
  // Each call moves the script on by one command, as the tests here use it, and returns what that
  // step printed.
  std::string step() {
    CaptureStderr();
    launcher_debug_step(&platform, model.get());
    return GetCapturedStderr();
  }
};

TEST_F(WindowScript, SizeResizesAndRefreshesTheMetricsAtOnce) {
  OPEN_OR_SKIP(640, 480);
  run("size:500x300;size:0x300;size:junk");
  step();
  EXPECT_EQ(platform.logical_w, 500);
  EXPECT_EQ(platform.logical_h, 300);
  EXPECT_EQ(platform.pixel_w, 500);
  // "size:0x300" and "size:junk" each use up a step silently and leave the 500x300 size in place.
  EXPECT_EQ(step(), "");
  EXPECT_EQ(step(), "");
  int w = 0, h = 0;
  SDL_GetWindowSize(platform.window, &w, &h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 300);
}

TEST_F(WindowScript, ShotCapturesTheDrawableSize) {
  OPEN_OR_SKIP(120, 80);
  draw_halves(platform.pixel_w, platform.pixel_h);
  const std::string out = path("script.png");
  run("shot:" + out);
  EXPECT_EQ(step(), "[dbg] shot -> " + out + " (120x80)\n");
  Png png;
  ASSERT_TRUE(read_png(out, &png));
  EXPECT_EQ(png.w, 120);
  EXPECT_EQ(png.h, 80);
  EXPECT_EQ(model->requested_action, LAUNCHER_ACTION_NONE);
  // The step after the last command ends the script by asking the model to quit.
  step();
  EXPECT_EQ(model->requested_action, LAUNCHER_ACTION_QUIT);
}

TEST_F(WindowScript, ClickAndTextCarryTheWindowId) {
  OPEN_OR_SKIP(320, 240);
  // Events queued by opening are dropped, so what is polled below comes from the script's commands
  // and the pointer warp.
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  run("click:30,40;text:hi");
  step();
  step();
  const SDL_WindowID id = SDL_GetWindowID(platform.window);
  ASSERT_NE(id, 0u);
  std::vector<SDL_Event> injected;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The pointer warp may add the driver's own motion events; ours carry (30, 40).
    if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP ||
        e.type == SDL_EVENT_TEXT_INPUT || e.type == SDL_EVENT_MOUSE_MOTION)
      injected.push_back(e);
  }
  int buttons = 0, texts = 0, motions = 0;
  for (const SDL_Event& ev : injected) {
    if (ev.type == SDL_EVENT_MOUSE_MOTION) {
      EXPECT_EQ(ev.motion.windowID, id);
      EXPECT_FLOAT_EQ(ev.motion.x, 30.0f);
      EXPECT_FLOAT_EQ(ev.motion.y, 40.0f);
      ++motions;
    } else if (ev.type == SDL_EVENT_TEXT_INPUT) {
      EXPECT_EQ(ev.text.windowID, id);
      EXPECT_STREQ(ev.text.text, "hi");
      ++texts;
    } else {
      EXPECT_EQ(ev.button.windowID, id);
      EXPECT_EQ(ev.button.button, SDL_BUTTON_LEFT);
      ++buttons;
    }
  }
  EXPECT_GE(motions, 1);
  // One click gives a button-down event and a button-up event.
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(texts, 1);
}

// ---- Boot marks of opening (fresh process: the trace decision is once per process) ---

// Whether the off-screen driver gives a GL context, checked with SDL alone so that
// nothing here touches the launcher's trace.
bool offscreen_gl(std::string* why) {
  // The probe uses a hidden 64x64 window and tears everything down again. The launcher's open is
  // not called, so its once-per-process trace decision is not made here.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    *why = SDL_GetError();
    return false;
  }
  SDL_Window* w = SDL_CreateWindow("probe", 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  if (!c) *why = SDL_GetError();
  if (c) pin_gl_driver();
  if (c) SDL_GL_DestroyContext(c);
  if (w) SDL_DestroyWindow(w);
  // Shutting SDL down leaves no state behind for the code that runs afterwards.
  SDL_Quit();
  return c != nullptr;
}

TEST(WindowBootMarks, OpeningWritesItsTwoMarksInOrder) {
  std::string why;
  if (!offscreen_gl(&why)) GTEST_SKIP() << "no GL window on the off-screen driver: " << why;
  // The threadsafe style runs the statement in a fresh run of the test program. There the trace
  // decision has not been made yet, so the boot-timing variable set inside the statement is still
  // read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child unsets one timing variable and sets the other, then opens and closes. It exits with
  // 0 only if opening worked. Its stderr must show the begin mark at +0.0 ms, followed later by
  // the window+gl_ready mark.
  EXPECT_EXIT(
      {
        set_env("PSX_LAUNCHER_BOOT_TIMING", nullptr);
        set_env("LNG_BOOT_TIMING", "1");
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        LauncherPlatform p;
        bool ok = launcher_platform_open(&p, "marks", 320, 240);
        if (ok) pin_gl_driver();
        launcher_platform_close(&p);
        std::exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(0),
      ::testing::ContainsRegex("\\[boot-timing\\] \\+    0\\.0 ms  total     0\\.0 ms  "
                               "vk:platform_open:begin\n.*"
                               "\\[boot-timing\\] .*vk:platform_open:window\\+gl_ready\n"));
}

}  // namespace
