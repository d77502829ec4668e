// apply_scale: the font atlas and the ImGui style built from a theme, in a
// headless ImGui context.
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/recomp_emoji.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A TrueType font from the system, for the paths that need a real file; the
// project's set-up installs these packages.
std::string system_font() {
  // Tried in this order, and the first path that names a regular file is returned, so a machine
  // with several of these packages installed always gets the earliest one listed.
  const char* candidates[] = {
      "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  for (const char* c : candidates) {
    std::error_code ec;
    // The error_code overload reports failures such as an unreadable directory through ec and
    // returns false instead of throwing, so such a candidate is just skipped.
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  // An empty string means none was found; the tests that need a real file skip on it, while others
  // pass nullptr and still cover the built-in font path.
  return {};
}

// Copies a zero-terminated glyph range list, given as pairs of first and last code point, without
// its terminator; a null pointer yields an empty vector, so {0x20, 0xFF, 0} becomes {0x20, 0xFF}.
std::vector<ImWchar> ranges_of(const ImWchar* r) {
  std::vector<ImWchar> out;
  for (; r != nullptr && *r != 0; ++r) out.push_back(*r);
  return out;
}

// Each test gets its own ImGui context and scratch directory, so atlases, styles and files never
// carry over from one test to the next.
class ApplyScale : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null ini name keeps ImGui from reading or writing window settings on disk during the
    // tests.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(640, 480);
    io.DeltaTime = 1.0f / 60.0f;
    // Starts as a renderer that handles texture updates itself; the density test clears or sets
    // this flag per case, because it decides where apply_scale puts the display scale.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    theme_ = launcher_theme_by_name("velm");
  }
  void TearDown() override { ImGui::DestroyContext(ctx_); }

  // Read through the current io each time, so it follows whatever atlas apply_scale left in place.
  ImFontAtlas* atlas() { return ImGui::GetIO().Fonts; }

  // One frame with a line of text, as the window would draw it.
  void run_frame() {
    // A full NewFrame to Render cycle makes ImGui build the atlas and look glyphs up, so bad
    // sources or range lists show up here rather than being merely configured; the line holds a
    // multi-byte UTF-8 character beyond ASCII.
    ImGui::NewFrame();
    ImGui::Begin("probe");
    ImGui::TextUnformatted("Play \xE2\x80\xA6");
    ImGui::End();
    ImGui::Render();
  }

  // Owned by the fixture: created in SetUp and destroyed in TearDown, which also frees the fonts
  // apply_scale added.
  ImGuiContext* ctx_ = nullptr;
  LauncherTheme theme_{};
  lngtest::ScratchDir dir_{"lng-theme-fonts"};
};

TEST_F(ApplyScale, MainFontAloneIsOneSourceWithTheLatinRanges) {
  const std::string font = system_font();
  if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
  // The arguments after the scale are the main font, then the Japanese, symbols and emoji merge
  // fonts; null and an empty string both count as absent here, leaving one unmerged source.
  apply_scale(theme_, 1.0f, font.c_str(), nullptr, "", nullptr);

  ASSERT_EQ(atlas()->Fonts.Size, 1);
  ASSERT_EQ(atlas()->Sources.Size, 1);
  const ImFontConfig& src = atlas()->Sources[0];
  EXPECT_FALSE(src.MergeMode);
  // 18 pixels is the size at scale 1, and the density test shows it stays 18 at other scales too.
  EXPECT_EQ(src.SizePixels, 18.0f);
  EXPECT_EQ(src.OversampleH, 2);
  EXPECT_EQ(src.OversampleV, 2);
  // Two ranges: 0x0020 to 0x00FF, then 0x2010 to 0x2027.
  EXPECT_EQ(ranges_of(src.GlyphRanges), (std::vector<ImWchar>{0x0020, 0x00FF, 0x2010, 0x2027}));
  // ProggyClean is the built-in fallback, so a different name shows the system file was really
  // loaded.
  EXPECT_STRNE(src.Name, "ProggyClean.ttf");
  EXPECT_EQ(ImGui::GetIO().FontDefault, atlas()->Fonts[0]);

  run_frame();
  // A second NewFrame, closed with EndFrame rather than Render, just to read the font size in
  // effect for a frame.
  ImGui::NewFrame();
  EXPECT_EQ(ImGui::GetFontSize(), 18.0f);  // logical units, whatever the scale
  ImGui::EndFrame();
}

TEST_F(ApplyScale, UnusableMainFontFallsBackToTheBuiltInFontAtTheThemeSize) {
  const auto text_file = dir_ / "notes.ttf";
  // Four hundred bytes of 'x': the file exists and reads, but has no font tables.
  lngtest::write_file(text_file, std::string(400, 'x'));  // opens, but is no font
  const std::string missing = (dir_ / "missing.ttf").string();
  const std::string folder = dir_.path().string();
  const std::string not_a_font = text_file.string();
  // Five kinds of unusable path: null, empty, nonexistent, a directory, and a file that is no
  // font.
  const char* paths[] = {nullptr, "", missing.c_str(), folder.c_str(), not_a_font.c_str()};
  for (const char* path : paths) {
    SCOPED_TRACE(path ? path : "(null)");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    apply_scale(theme_, 1.0f, path, nullptr, nullptr, nullptr);
    // Both streams are captured, since a complaint from ImGui could go to either.
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("imgui-error"), std::string::npos) << out;  // font troubles stay silent
    ASSERT_EQ(atlas()->Fonts.Size, 1);
    ASSERT_EQ(atlas()->Sources.Size, 1);
    EXPECT_STREQ(atlas()->Sources[0].Name, "ProggyClean.ttf");
    EXPECT_EQ(atlas()->Sources[0].SizePixels, 18.0f);
    // The broken file must not leave ImGui's error handling switched off.
    EXPECT_TRUE(ImGui::GetIO().ConfigErrorRecoveryEnableAssert);
    EXPECT_TRUE(ImGui::GetIO().ConfigErrorRecoveryEnableDebugLog);
  }
  // One frame after all five fallbacks proves the built-in atlas still builds and draws.
  run_frame();
}

TEST_F(ApplyScale, ReadableFontsMergeInOrderWithTheirRanges) {
  const std::string font = system_font();
  if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
  // The same file serves every role, so each merge slot has a readable font and the source count
  // shows exactly which merges were added.
  apply_scale(theme_, 1.0f, font.c_str(), font.c_str(), font.c_str(), font.c_str());

  ASSERT_EQ(atlas()->Fonts.Size, 1);  // merged sources add no font of their own
#ifdef IMGUI_USE_WCHAR32
  // The emoji source exists only when ImWchar is 32 bits wide; its four ranges cover planes above
  // 0xFFFF.
  ASSERT_EQ(atlas()->Sources.Size, 4);
  EXPECT_EQ(ranges_of(atlas()->Sources[3].GlyphRanges),
            (std::vector<ImWchar>{0x1F300, 0x1F5FF, 0x1F600, 0x1F64F, 0x1F680, 0x1F6FF, 0x1F900, 0x1F9FF}));
  EXPECT_TRUE(atlas()->Sources[3].PixelSnapH);
#else
  // Without 32-bit ImWchar the emoji planes cannot be addressed at all.
  ASSERT_EQ(atlas()->Sources.Size, 3);
#endif
  const ImFontConfig& jp = atlas()->Sources[1];
  const ImFontConfig& sym = atlas()->Sources[2];
  // Pointer equality: the Japanese source uses ImGui's own table rather than a copy.
  EXPECT_EQ(jp.GlyphRanges, atlas()->GetGlyphRangesJapanese());
  // Only the symbols and emoji sources snap glyphs horizontally; the Japanese one does not.
  EXPECT_FALSE(jp.PixelSnapH);
  EXPECT_EQ(ranges_of(sym.GlyphRanges),
            (std::vector<ImWchar>{0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x25A0, 0x25FF,
                                  0x2600, 0x26FF, 0x2700, 0x27BF, 0x2B00, 0x2BFF}));
  EXPECT_TRUE(sym.PixelSnapH);
  // Starts at 1 to skip the main source, which is the only one not in merge mode.
  for (int i = 1; i < atlas()->Sources.Size; ++i) {
    const ImFontConfig& s = atlas()->Sources[i];
    EXPECT_TRUE(s.MergeMode) << i;
    EXPECT_EQ(s.SizePixels, 18.0f) << i;
    EXPECT_EQ(s.OversampleH, 2) << i;
    EXPECT_EQ(s.OversampleV, 2) << i;
  }
  run_frame();
}

TEST_F(ApplyScale, MissingMergeFontsAreSkippedWithoutShiftingTheOthers) {
  const std::string font = system_font();
  if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
  const std::string missing = (dir_ / "absent.otf").string();
  // Japanese missing, symbols present: the one merged source is the symbols font.
  apply_scale(theme_, 1.0f, font.c_str(), missing.c_str(), font.c_str(), missing.c_str());
  // Two sources, not three: the absent Japanese slot leaves no gap, and the symbols font moves
  // straight to index 1.
  ASSERT_EQ(atlas()->Sources.Size, 2);
  EXPECT_TRUE(atlas()->Sources[1].PixelSnapH);
  // Its first range starting at 0x2000 tells it apart from the Japanese table.
  EXPECT_EQ(atlas()->Sources[1].GlyphRanges[0], 0x2000);

  // Merges also go onto the built-in font when the main font is missing.
  apply_scale(theme_, 1.0f, missing.c_str(), font.c_str(), nullptr, "");
  ASSERT_EQ(atlas()->Sources.Size, 2);
  EXPECT_STREQ(atlas()->Sources[0].Name, "ProggyClean.ttf");
  EXPECT_EQ(atlas()->Sources[1].GlyphRanges, atlas()->GetGlyphRangesJapanese());
  run_frame();
}

TEST_F(ApplyScale, RasterDensityFollowsTheScaleOnceWhateverTheRenderer) {
  // A renderer with texture updates rasterizes at io.DisplayFramebufferScale
  // itself, so the sources must stay at 1 there; a renderer without them gets
  // the scale on the sources. Scales of 0 or below count as 1.
  struct Case {
    bool renderer_has_textures;
    float scale;
    float density;
  };
  // For example, no texture updates and scale 1.5 gives density 1.5, while texture updates and
  // scale 2 give 1, because that renderer applies the scale itself.
  const Case cases[] = {
      {false, 2.0f, 2.0f}, {false, 1.5f, 1.5f}, {false, 0.0f, 1.0f}, {false, -3.0f, 1.0f},
      {true, 2.0f, 1.0f},  {true, 0.0f, 1.0f},
  };
  const std::string font = system_font();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "textures " << c.renderer_has_textures << " scale " << c.scale);
    ImGuiIO& io = ImGui::GetIO();
    if (c.renderer_has_textures)
      io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    else
      io.BackendFlags &= ~ImGuiBackendFlags_RendererHasTextures;
    // Runs the system font and the built-in font through each case; with no font installed both
    // passes use the built-in one.
    for (const char* main : {font.empty() ? nullptr : font.c_str(), static_cast<const char*>(nullptr)}) {
      apply_scale(theme_, c.scale, main, nullptr, nullptr, nullptr);
      ASSERT_EQ(atlas()->Sources.Size, 1);
      EXPECT_EQ(atlas()->Sources[0].RasterizerDensity, c.density) << (main ? main : "built-in");
      EXPECT_EQ(atlas()->Sources[0].SizePixels, 18.0f);
    }
    if (!c.renderer_has_textures) {
      // Without texture updates apply_scale must leave a built atlas behind, since such a renderer
      // has nothing to build it later.
      EXPECT_TRUE(atlas()->TexIsBuilt);  // such a renderer uploads the atlas as built
    }
  }
}

TEST_F(ApplyScale, StyleIsRebuiltFromTheTheme) {
  // Leftovers of an earlier style must not survive.
  ImGuiStyle& before = ImGui::GetStyle();
  // These values differ from the dark defaults, so a style that was only patched, not rebuilt,
  // fails below.
  before.Alpha = 0.25f;
  before.PopupRounding = 31.0f;
  before.ScrollbarSize = 3.0f;
  before.Colors[ImGuiCol_TitleBg] = ImVec4(1, 0, 1, 1);

  // Scale 2 with no fonts at all, to show the scale leaves style sizes untouched.
  apply_scale(theme_, 2.0f, nullptr, nullptr, nullptr, nullptr);
  const ImGuiStyle& s = ImGui::GetStyle();
  // A fresh dark style serves as the reference for every value the theme does not set.
  ImGuiStyle dark;
  ImGui::StyleColorsDark(&dark);

  // These paddings, roundings and borders match the theme at scale 1 even though scale 2 was
  // passed.
  EXPECT_EQ(s.WindowPadding.x, 24.0f);
  EXPECT_EQ(s.WindowPadding.y, 24.0f);
  EXPECT_EQ(s.FramePadding.x, 16.0f);
  EXPECT_EQ(s.FramePadding.y, 8.0f);
  EXPECT_EQ(s.ItemSpacing.x, 16.0f);
  EXPECT_EQ(s.ItemSpacing.y, 8.0f);
  EXPECT_EQ(s.WindowRounding, 14.0f);
  EXPECT_EQ(s.ChildRounding, 14.0f);
  EXPECT_EQ(s.FrameRounding, 6.0f);
  EXPECT_EQ(s.GrabRounding, 6.0f);
  EXPECT_EQ(s.ChildBorderSize, 1.0f);
  EXPECT_EQ(s.FrameBorderSize, 1.0f);
  // Not scaled: sizes are logical units, the framebuffer scale does the rest.
  EXPECT_EQ(s.Alpha, dark.Alpha);
  EXPECT_EQ(s.PopupRounding, dark.PopupRounding);
  EXPECT_EQ(s.ScrollbarSize, dark.ScrollbarSize);

  // Pairs each ImGui colour slot with a pointer to the theme's four-float member that must fill
  // it.
  struct Mapping {
    ImGuiCol col;
    float (LauncherTheme::*slot)[4];
  };
  const Mapping mapped[] = {
      {ImGuiCol_Text, &LauncherTheme::text},
      {ImGuiCol_TextDisabled, &LauncherTheme::text_muted},
      {ImGuiCol_WindowBg, &LauncherTheme::bg},
      {ImGuiCol_ChildBg, &LauncherTheme::panel},
      {ImGuiCol_PopupBg, &LauncherTheme::panel},
      {ImGuiCol_ScrollbarBg, &LauncherTheme::panel},
      {ImGuiCol_Border, &LauncherTheme::border},
      {ImGuiCol_Separator, &LauncherTheme::border},
      {ImGuiCol_ScrollbarGrab, &LauncherTheme::border},
      {ImGuiCol_FrameBg, &LauncherTheme::control},
      {ImGuiCol_Button, &LauncherTheme::control},
      {ImGuiCol_FrameBgHovered, &LauncherTheme::control_hover},
      {ImGuiCol_FrameBgActive, &LauncherTheme::control_hover},
      {ImGuiCol_ButtonHovered, &LauncherTheme::control_hover},
      {ImGuiCol_Header, &LauncherTheme::control_hover},
      {ImGuiCol_HeaderHovered, &LauncherTheme::control_hover},
      {ImGuiCol_ScrollbarGrabHovered, &LauncherTheme::control_hover},
      {ImGuiCol_CheckMark, &LauncherTheme::accent},
      {ImGuiCol_ButtonActive, &LauncherTheme::accent},
      {ImGuiCol_HeaderActive, &LauncherTheme::accent},
      {ImGuiCol_TextLink, &LauncherTheme::highlight},
      {ImGuiCol_NavCursor, &LauncherTheme::focus},
      {ImGuiCol_SliderGrab, &LauncherTheme::accent},
      {ImGuiCol_SliderGrabActive, &LauncherTheme::highlight},
      {ImGuiCol_SeparatorHovered, &LauncherTheme::control_hover},
      {ImGuiCol_SeparatorActive, &LauncherTheme::accent},
      {ImGuiCol_ResizeGrip, &LauncherTheme::control},
      {ImGuiCol_ResizeGripHovered, &LauncherTheme::control_hover},
      {ImGuiCol_ResizeGripActive, &LauncherTheme::accent},
      {ImGuiCol_Tab, &LauncherTheme::control},
      {ImGuiCol_TabDimmed, &LauncherTheme::control},
      {ImGuiCol_TabHovered, &LauncherTheme::control_hover},
      {ImGuiCol_TabSelected, &LauncherTheme::control_hover},
      {ImGuiCol_TabDimmedSelected, &LauncherTheme::control_hover},
      {ImGuiCol_TabSelectedOverline, &LauncherTheme::accent},
      {ImGuiCol_TabDimmedSelectedOverline, &LauncherTheme::accent},
      {ImGuiCol_TableHeaderBg, &LauncherTheme::control},
      {ImGuiCol_DragDropTarget, &LauncherTheme::highlight},
      {ImGuiCol_TitleBg, &LauncherTheme::bg_mid},
      {ImGuiCol_TitleBgCollapsed, &LauncherTheme::bg_mid},
      {ImGuiCol_TitleBgActive, &LauncherTheme::accent_deep},
      {ImGuiCol_PlotHistogram, &LauncherTheme::accent},
      {ImGuiCol_PlotLines, &LauncherTheme::accent},
      {ImGuiCol_PlotHistogramHovered, &LauncherTheme::highlight},
      {ImGuiCol_PlotLinesHovered, &LauncherTheme::highlight},
  };
  // Marks the slots checked against the theme, so every other slot is compared with the dark style
  // below.
  bool is_mapped[ImGuiCol_COUNT] = {};
  is_mapped[ImGuiCol_TextSelectedBg] = true;  // the accent, see-through: checked below
  EXPECT_EQ(s.Colors[ImGuiCol_TextSelectedBg].x, theme_.accent[0]);
  EXPECT_EQ(s.Colors[ImGuiCol_TextSelectedBg].w, 0.35f);
  for (const Mapping& m : mapped) {
    // Dereferences the member pointer on the loaded theme, giving its four floats: red, green,
    // blue and alpha.
    const float* want = theme_.*m.slot;
    const ImVec4& got = s.Colors[m.col];
    is_mapped[m.col] = true;
    EXPECT_TRUE(got.x == want[0] && got.y == want[1] && got.z == want[2] && got.w == want[3])
        << ImGui::GetStyleColorName(m.col);
  }
  // A slot the theme does not map must equal the dark value exactly, so stale colours from the
  // leftovers above are caught.
  for (int i = 0; i < ImGuiCol_COUNT; ++i) {
    if (is_mapped[i]) continue;
    const ImVec4& got = s.Colors[i];
    const ImVec4& want = dark.Colors[i];
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
        << ImGui::GetStyleColorName(i) << " should keep the dark value";
    // None of what is left is Dear ImGui's own blue.
    EXPECT_FALSE(got.z > got.x + 0.2f && got.w > 0.2f) << ImGui::GetStyleColorName(i) << " is unthemed blue";
  }
}

TEST_F(ApplyScale, RebuildingBetweenFramesReplacesTheFonts) {
  // The display scale changes while the window runs: the old fonts go, the new
  // ones draw the next frame.
  const std::string font = system_font();
  const char* main = font.empty() ? nullptr : font.c_str();
  // Two frames at scale 1 first, so the old atlas is really built and in use before it is
  // replaced.
  apply_scale(theme_, 1.0f, main, nullptr, nullptr, nullptr);
  run_frame();
  run_frame();
  // Scale 2 with a Japanese merge added; the atlas must still hold one font, the new default.
  apply_scale(theme_, 2.0f, main, main, nullptr, nullptr);
  EXPECT_EQ(atlas()->Fonts.Size, 1);
  EXPECT_EQ(ImGui::GetIO().FontDefault, atlas()->Fonts[0]);
  // Frames after the rebuild must draw with the new atlas without touching the freed one.
  run_frame();
  run_frame();
  EXPECT_EQ(atlas()->Fonts.Size, 1);
}

TEST(ApplyScaleLog, NamesTheEmojiBackendOnceAProcess) {
  // The line is printed once for the whole process, so check it in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 only when stderr holds exactly one copy of the line, after two apply_scale
  // calls at different scales.
  EXPECT_EXIT(
      {
        ImGui::CreateContext();
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        const LauncherTheme t = launcher_theme_by_name("velm");
        ::testing::internal::CaptureStderr();
        apply_scale(t, 1.0f, nullptr, nullptr, nullptr, nullptr);
        apply_scale(t, 2.0f, nullptr, nullptr, nullptr, nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ImGui::DestroyContext();
        // The backend's real name: "freetype" where the colour font loads.
        const std::string want =
            std::string("[vk] color emoji backend: ") + recomp_emoji_backend_name() + "; flags: provider\n";
        std::exit(err == want ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// Dear ImGui's dark style is blue where the theme says nothing.
bool imgui_blue(const ImVec4& c) { return c.z > c.x + 0.2f && c.z > c.y + 0.1f; }

}  // namespace

TEST_F(ApplyScale, NoWidgetKeepsDearImGuisBlueInAnyTheme) {
  ImGuiStyle dark;
  ImGui::StyleColorsDark(&dark);
  // Only what the window never shows keeps ImGui's colours.
  const ImGuiCol unused[] = {ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed,
                             ImGuiCol_PlotLines, ImGuiCol_PlotLinesHovered, ImGuiCol_PlotHistogram,
                             ImGuiCol_PlotHistogramHovered, ImGuiCol_NavWindowingHighlight};
  // Every listed theme is checked, since each one could leave a different slot unset.
  for (const char* name : {"velm", "gba", "gb", "genesis", "ps", "nds", "n64", "nes", "snes"}) {
    SCOPED_TRACE(name);
    theme_ = launcher_theme_by_name(name);
    apply_scale(theme_, 1.0f, nullptr, nullptr, nullptr, nullptr);
    for (int col = 0; col < ImGuiCol_COUNT; ++col) {
      // Slots the window never draws may keep ImGui's colours and are skipped.
      if (std::find(std::begin(unused), std::end(unused), col) != std::end(unused)) continue;
      // Only slots that are blue in the dark style can show ImGui's blue, so the rest are skipped.
      if (!imgui_blue(dark.Colors[col])) continue;
      const ImVec4 got = ImGui::GetStyle().Colors[col];
      const ImVec4 was = dark.Colors[col];
      // Only red, green and blue are compared: a slot that just changed alpha still counts as
      // ImGui's blue.
      EXPECT_FALSE(got.x == was.x && got.y == was.y && got.z == was.z) << ImGui::GetStyleColorName(col);
    }
  }
}
