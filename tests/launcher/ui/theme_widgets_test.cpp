// The shared widgets, the painted background and the card calls, drawn in a
// headless ImGui context and checked through the layout and the draw lists.
#include "launcher/ui/launcher_imgui_theme.h"

#include <gtest/gtest.h>

#include "headless_imgui.h"
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Three bytes written in place of the dropped part; the elide tests compare result prefixes with
// it and strip it with substr(3).
const std::string kEllipsis = "\xE2\x80\xA6";

// Packs a float colour into the 32-bit vertex format with its alpha optionally scaled, so expected
// vertex colours compare exactly; alpha rounds to 8 bits, e.g. 0.10 × 255 = 25.5 packs to 26.
ImU32 packed(const float c[4], float alpha_mul = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c[0], c[1], c[2], c[3] * alpha_mul));
}
// Dropping alpha lets vertices of one colour be grouped whatever their transparency.
ImU32 rgb_of(ImU32 c) { return c & ~IM_COL32_A_MASK; }
unsigned alpha_of(ImU32 c) { return (c >> IM_COL32_A_SHIFT) & 0xFFu; }

// Vertices added during one widget call, with queries by colour used by the tests below.
struct Verts {
  std::vector<ImDrawVert> v;

  // The vertices drawn in `c`'s red, green and blue, visible ones only.
  std::vector<ImDrawVert> in(const float c[4]) const {
    std::vector<ImDrawVert> out;
    for (const ImDrawVert& x : v)
      if (rgb_of(x.col) == rgb_of(packed(c)) && alpha_of(x.col) > 0) out.push_back(x);
    return out;
  }
  // Distinct alpha values used with one colour; glow rings and borders of the same accent show up
  // as separate entries.
  std::set<unsigned> alphas_in(const float c[4]) const {
    std::set<unsigned> out;
    for (const ImDrawVert& x : in(c)) out.insert(alpha_of(x.col));
    return out;
  }
  // Unlike in(), this matches the exact packed colour including alpha, and zero alpha too, so the
  // fully transparent end of a gradient can still be found at its y.
  bool has(const float c[4], float y, float alpha_mul = 1.0f) const {
    for (const ImDrawVert& x : v)
      if (x.col == packed(c, alpha_mul) && x.pos.y == y) return true;
    return false;
  }
};

// What a draw list gained since `mark` vertices.
Verts since(const ImDrawList* dl, int mark) {
  // Copies vertices from `mark` to the end; the mark must be taken in the same frame, before the
  // drawing call, since draw lists start empty each frame.
  return Verts{std::vector<ImDrawVert>(dl->VtxBuffer.Data + mark, dl->VtxBuffer.Data + dl->VtxBuffer.Size)};
}

// An empty input returns the ±1e9 seed, so callers assert non-empty first where that matters.
float min_x(const std::vector<ImDrawVert>& v) {
  float m = 1e9f;
  for (const auto& x : v) m = std::fmin(m, x.pos.x);
  return m;
}
float max_x(const std::vector<ImDrawVert>& v) {
  float m = -1e9f;
  for (const auto& x : v) m = std::fmax(m, x.pos.x);
  return m;
}
float min_y(const std::vector<ImDrawVert>& v) {
  float m = 1e9f;
  for (const auto& x : v) m = std::fmin(m, x.pos.y);
  return m;
}
float max_y(const std::vector<ImDrawVert>& v) {
  float m = -1e9f;
  for (const auto& x : v) m = std::fmax(m, x.pos.y);
  return m;
}

// The headless context with one window filling the display.
class Headless : public HeadlessImGui {
 protected:

  // Every frame gets one undecorated, unmovable window at the origin covering the display, so item
  // positions stay the same from frame to frame and a rect from one frame can aim the mouse in the
  // next.
  void begin_frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  }
  // Vertex copies have to be taken before this call, as every helper here does.
  void end_frame() {
    ImGui::End();
    ImGui::Render();
  }
};

// ---- neon_cta -------------------------------------------------------------

class NeonCta : public Headless {
 protected:
  // Result of one frame: the press flag, the item rect and the vertices drawn by the button.
  struct Frame {
    bool pressed = false;
    ImVec2 min, max;
    Verts verts;
  };
  // One frame with the button as the window's only item.
  Frame frame(bool enabled, bool with_icon = false) {
    // Marking after Begin means only the button's own vertices are collected.
    begin_frame();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int mark = dl->VtxBuffer.Size;
    Frame f;
    // The fixed id keeps the button's hover and active state across frames.
    f.pressed = neon_cta("##play", "PLAY", ImVec2(200, 60), enabled, with_icon);
    f.min = ImGui::GetItemRectMin();
    f.max = ImGui::GetItemRectMax();
    f.verts = since(dl, mark);
    end_frame();
    return f;
  }
  // Each input gets a frame of its own, as a person's would.
  Frame mouse_to(ImVec2 p, bool enabled = true) {
    ImGui::GetIO().AddMousePosEvent(p.x, p.y);
    return frame(enabled);
  }
  Frame mouse_button(bool down, bool enabled = true) {
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, down);
    return frame(enabled);
  }
  Frame key(ImGuiKey k, bool down) {
    ImGui::GetIO().AddKeyEvent(k, down);
    return frame(true);
  }
};

// The press is reported on the frame the button is released, not on hover or on the down frame; a
// disabled button never reports one, and moving the mouse away afterwards does not either.
TEST_F(NeonCta, ClickCountsOnlyWhileEnabled) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    const Frame first = frame(enabled);
    EXPECT_EQ(first.max.x - first.min.x, 200.0f);
    EXPECT_EQ(first.max.y - first.min.y, 60.0f);
    const Frame over = mouse_to(ImVec2((first.min.x + first.max.x) / 2, (first.min.y + first.max.y) / 2), enabled);
    const Frame down = mouse_button(true, enabled);
    const Frame up = mouse_button(false, enabled);
    EXPECT_FALSE(first.pressed || over.pressed || down.pressed);
    EXPECT_EQ(up.pressed, enabled);
    EXPECT_FALSE(mouse_to(ImVec2(-100, -100), enabled).pressed);
  }
}

TEST_F(NeonCta, HoverStrengthensGlowAndBorder) {
  // Expected alpha byte of the accent at a given multiplier, matching the packed vertex colours.
  const auto alpha = [&](float mul) { return alpha_of(packed(theme_.accent, mul)); };
  const Frame idle = frame(true);
  mouse_to(ImVec2(idle.min.x + 20, idle.min.y + 20));
  const Frame hovered = frame(true);

  const std::set<unsigned> a_idle = idle.verts.alphas_in(theme_.accent);
  const std::set<unsigned> a_hover = hovered.verts.alphas_in(theme_.accent);
  // Six glow rings, the innermost at the full strength.
  std::set<unsigned> rings;
  // Any alpha below the border's 0.5 belongs to a glow ring: six distinct values, the strongest
  // 0.10 and the weakest a sixth of it, which with accent alpha 1 pack to 26 and 4.
  for (unsigned a : a_idle)
    if (a < alpha(0.5f)) rings.insert(a);
  EXPECT_EQ(rings.size(), 6u);
  EXPECT_EQ(*rings.rbegin(), alpha(0.10f));
  EXPECT_EQ(*rings.begin(), alpha(0.10f / 6));
  EXPECT_TRUE(a_idle.count(alpha(0.5f)));  // border
  EXPECT_FALSE(a_idle.count(alpha(0.9f)));

  // On hover the glow's full strength moves to 0.16 and the border to 0.9, and the idle values
  // 0.10 and 0.5 disappear entirely.
  EXPECT_TRUE(a_hover.count(alpha(0.16f)));
  EXPECT_TRUE(a_hover.count(alpha(0.9f)));
  EXPECT_FALSE(a_hover.count(alpha(0.10f)));
  EXPECT_FALSE(a_hover.count(alpha(0.5f)));

  // The glow lies around the body: its outermost ring reaches 12 px out.
  EXPECT_NEAR(min_x(idle.verts.in(theme_.accent)), idle.min.x - 12.0f, 1.0f);
  EXPECT_NEAR(max_y(idle.verts.in(theme_.accent)), idle.max.y + 12.0f, 1.0f);
}

TEST_F(NeonCta, DisabledButtonIsDimmedAndIgnoresHover) {
  const Frame first = frame(false);
  mouse_to(ImVec2(first.min.x + 20, first.min.y + 20), false);
  const Frame hovered = frame(false);
  // Disabled drawing scales every alpha by the style's DisabledAlpha; with a value of 0.6, for
  // instance, the border would pack at 0.3 and the idle glow at 0.06.
  const float dim = ImGui::GetStyle().DisabledAlpha;
  const std::set<unsigned> accent = hovered.verts.alphas_in(theme_.accent);
  EXPECT_TRUE(accent.count(alpha_of(packed(theme_.accent, 0.10f * dim))));
  // Hovering a disabled button must not switch to the stronger hover glow.
  EXPECT_FALSE(accent.count(alpha_of(packed(theme_.accent, 0.16f * dim))));
  EXPECT_TRUE(accent.count(alpha_of(packed(theme_.accent, 0.5f * dim))));
  EXPECT_TRUE(hovered.verts.alphas_in(theme_.accent_deep).count(alpha_of(packed(theme_.accent_deep, dim))));
  EXPECT_TRUE(hovered.verts.alphas_in(theme_.on_accent).count(alpha_of(packed(theme_.on_accent, dim))));
}

TEST_F(NeonCta, FocusRingOnlyWithKeyboardFocus) {
  // Keyboard navigation must be enabled, or Tab would not move focus and no ring would appear.
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  const Frame plain = frame(true);
  EXPECT_TRUE(plain.verts.in(theme_.focus).empty());

  // Press and release each take a frame; the button is the window's only item, so Tab focuses it.
  key(ImGuiKey_Tab, true);
  key(ImGuiKey_Tab, false);
  const Frame focused = frame(true);
  const auto ring = focused.verts.in(theme_.focus);
  ASSERT_FALSE(ring.empty());
  // Grown 2 px around the body, 2.5 px thick.
  EXPECT_NEAR(min_x(ring), focused.min.x - 2.0f, 2.0f);
  EXPECT_NEAR(max_x(ring), focused.max.x + 2.0f, 2.0f);
  EXPECT_LT(min_x(ring), focused.min.x);

  // Enter presses the focused button.
  bool pressed = key(ImGuiKey_Enter, true).pressed;
  pressed = key(ImGuiKey_Enter, false).pressed || pressed;
  EXPECT_TRUE(pressed);

  // A mouse click also moves the focus here, but shows no ring.
  mouse_to(ImVec2(focused.min.x + 5, focused.min.y + 5));
  mouse_button(true);
  EXPECT_TRUE(mouse_button(false).pressed);
  EXPECT_TRUE(frame(true).verts.in(theme_.focus).empty());
}

TEST_F(NeonCta, LabelAndIconAreCentredTogether) {
  // Measured inside a frame, since CalcTextSize uses the font set up by NewFrame.
  const float label_w = [&] {
    begin_frame();
    const float w = ImGui::CalcTextSize("PLAY").x;
    end_frame();
    return w;
  }();
  for (bool icon : {false, true}) {
    SCOPED_TRACE(icon ? "with icon" : "label only");
    const Frame f = frame(true, icon);
    const auto ink = f.verts.in(theme_.on_accent);
    ASSERT_FALSE(ink.empty());
    const float centre = (f.min.x + f.max.x) / 2;
    // Label and icon are centred as one block; the icon adds 21 px to the run, so for a label 40
    // px wide the ink spans 61 px and starts 30.5 px left of the centre.
    const float run = label_w + (icon ? 11.0f + 10.0f : 0.0f);
    EXPECT_NEAR(min_x(ink), centre - run / 2, 2.0f);
    EXPECT_NEAR(max_x(ink), centre + run / 2, 2.0f);
    if (icon) {  // the triangle is 12.1 px high around the middle
      const float mid = (f.min.y + f.max.y) / 2;
      EXPECT_NEAR(min_y(ink), mid - 6.05f, 1.0f);
      EXPECT_NEAR(max_y(ink), mid + 6.05f, 1.0f);
    }
  }
}

// With g_th null the button must draw in the colours of the fallback lookup, which the table tests
// show is default.
TEST_F(NeonCta, NullThemeFallsBackToTheDefaultTheme) {
  g_th = nullptr;
  const LauncherTheme fallback = launcher_theme_by_name(nullptr);
  const Frame f = frame(true, true);
  EXPECT_FALSE(f.verts.in(fallback.accent_deep).empty());
  EXPECT_FALSE(f.verts.in(fallback.on_accent).empty());
}

// ---- state_mark and eyebrow_tracked --------------------------------------

TEST_F(Headless, StateMarkDrawsInTheGivenThemeAndTakesOneLineSquare) {
  // The theme argument wins over g_th: velm's good differs from the shared one.
  const LauncherTheme nds = launcher_theme_by_name("nds");
  // ok selects nds.good and its absence nds.warn; the mark occupies a square one text line high
  // and moves the cursor down by that line plus ItemSpacing.y.
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "check" : "cross");
    begin_frame();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int mark = dl->VtxBuffer.Size;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float s = ImGui::GetTextLineHeight();
    state_mark(ok, nds);
    const ImVec2 item = ImGui::GetItemRectSize();
    const ImVec2 after = ImGui::GetCursorScreenPos();
    const Verts v = since(dl, mark);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    end_frame();

    EXPECT_EQ(item.x, s);
    EXPECT_EQ(item.y, s);
    EXPECT_EQ(after.y, p.y + s + spacing);
    const auto drawn = v.in(ok ? nds.good : nds.warn);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(v.in(ok ? nds.warn : nds.good).empty());
    EXPECT_TRUE(v.in(theme_.good).empty());
    EXPECT_GE(min_x(drawn), p.x);
    EXPECT_LE(max_x(drawn), p.x + s);
    EXPECT_GE(min_y(drawn), p.y);
    EXPECT_LE(max_y(drawn), p.y + s);
  }
}

// Takes the label function as a pointer so eyebrow_tracked and velm_ui_heading are measured the
// same way.
class Eyebrow : public Headless {
 protected:
  struct Drawn {
    ImVec2 start, item;
    float advance_y = 0;
    Verts verts;
  };
  Drawn draw(void (*fn)(const char*), const char* text) {
    begin_frame();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int mark = dl->VtxBuffer.Size;
    Drawn d;
    d.start = ImGui::GetCursorScreenPos();
    fn(text);
    d.item = ImGui::GetItemRectSize();
    // How far the cursor moved down, including any spacing the item itself adds.
    d.advance_y = ImGui::GetCursorScreenPos().y - d.start.y;
    d.verts = since(dl, mark);
    end_frame();
    return d;
  }
  float text_w(const char* t) {
    begin_frame();
    const float w = ImGui::CalcTextSize(t).x;
    end_frame();
    return w;
  }
};

// Width is a 10 px lead for the bar, then each letter's own width, with 2.2 px of tracking before
// every letter after the first; "AB" is therefore 10 + w(A) + 2.2 + w(B).
TEST_F(Eyebrow, LettersAreSpacedAndTheLayoutAdvancesOneLinePlusSpacing) {
  const Drawn a = draw(eyebrow_tracked, "A");
  const Drawn ab = draw(eyebrow_tracked, "AB");
  const Drawn abw = draw(eyebrow_tracked, "ABW");
  begin_frame();
  const float s = ImGui::GetTextLineHeight();
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  end_frame();

  EXPECT_EQ(a.item.y, s);
  EXPECT_NEAR(a.item.x, 10.0f + text_w("A"), 0.01f);
  EXPECT_NEAR(ab.item.x - a.item.x, text_w("B") + 2.2f, 0.01f);
  EXPECT_NEAR(abw.item.x - ab.item.x, text_w("W") + 2.2f, 0.01f);
  // The item's own spacing, then ImGui's vertical spacing.
  EXPECT_EQ(ab.advance_y, s + 2 * spacing);
  // The bar at the left edge, the letters within the item.
  const auto ink = ab.verts.in(theme_.highlight);
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR(min_x(ink), ab.start.x, 1.0f);
  EXPECT_LE(max_x(ink), ab.start.x + ab.item.x + 1.0f);
}

TEST_F(Eyebrow, DrawsInTheThemeHighlightOrTheDefaultOneWithoutTheme) {
  const LauncherTheme fallback = launcher_theme_by_name(nullptr);
  // With the fixture's theme set, the label uses its highlight; after g_th is cleared it switches
  // to the fallback highlight and the old one vanishes.
  EXPECT_FALSE(draw(eyebrow_tracked, "SAVES").verts.in(theme_.highlight).empty());
  g_th = nullptr;
  const Drawn d = draw(eyebrow_tracked, "SAVES");
  EXPECT_FALSE(d.verts.in(fallback.highlight).empty());
  EXPECT_TRUE(d.verts.in(theme_.highlight).empty());
}

TEST_F(Eyebrow, HeadingIsTheTrackedLabelOfItsText) {
  // The heading is the same tracked label, so both give the same width.
  EXPECT_EQ(draw(velm_ui_heading, "SAVE FILES").item.x, draw(eyebrow_tracked, "SAVE FILES").item.x);
  // A null text is an empty label: just the bar, still one line.
  const Drawn empty = draw(velm_ui_heading, nullptr);
  EXPECT_EQ(empty.item.x, draw(eyebrow_tracked, "").item.x);
  EXPECT_GT(empty.item.y, 0.0f);
}

// ---- elide_left -----------------------------------------------------------

class ElideLeft : public Headless {
 protected:
  // One frame stays open for the whole test so w() and elide() can measure text; TearDown closes
  // it.
  void SetUp() override {
    Headless::SetUp();
    begin_frame();
  }
  void TearDown() override {
    end_frame();
    Headless::TearDown();
  }
  static float w(const std::string& t) { return ImGui::CalcTextSize(t.c_str()).x; }
  // Sixteen '#' guard bytes sit past out_size and any that change count as an overrun; the
  // returned string is read up to the first NUL.
  static std::string elide(const std::string& t, float width, int out_size = 512) {
    std::vector<char> out(static_cast<std::size_t>(out_size) + 16, '#');
    elide_left(t.c_str(), width, out.data(), out_size);
    for (std::size_t i = static_cast<std::size_t>(out_size); i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "overrun";
    return out.data();
  }
};

// A text that fits, with equal widths counting as fitting, is returned whole; once not even one
// tail byte fits beside kEllipsis, kEllipsis alone is returned, even at 1 px where it is wider
// than allowed, which is why the width check skips that result.
TEST_F(ElideLeft, KeepsTailsThatFitAfterTheEllipsis) {
  const std::string path = "C:/Games/Larkmoor/roms/larkmoor.nds";
  struct Case {
    float width;
    std::string want;
  };
  const Case cases[] = {
      {w(path), path},                                    // fits exactly
      {w(path) + 50, path},                               // fits with room
      {w(kEllipsis + "larkmoor.nds"), kEllipsis + "larkmoor.nds"},
      {w(kEllipsis + "larkmoor.nds") + 0.5f, kEllipsis + "larkmoor.nds"},
      {w(kEllipsis + "s"), kEllipsis + "s"},
      {w(kEllipsis + "s") - 0.5f, kEllipsis},             // not even one byte
      {1.0f, kEllipsis},
  };
  for (const Case& c : cases) {
    const std::string got = elide(path, c.width);
    EXPECT_EQ(got, c.want) << "width " << c.width;
    if (got != kEllipsis) {
      EXPECT_LE(w(got), c.width);
    }
  }
}

// The path is ASCII, so every byte is a character: the tail must be a true suffix, fit the width,
// and be the longest one that does.
TEST_F(ElideLeft, GivesTheLongestTailThatFits) {
  const std::string path = "/home/player/.local/share/larkmoor/saves/slot-1.sav";
  for (float width : {60.0f, 95.0f, 140.0f, 201.0f, 260.0f}) {
    const std::string got = elide(path, width);
    ASSERT_EQ(got.rfind(kEllipsis, 0), 0u) << width;
    const std::string tail = got.substr(kEllipsis.size());
    ASSERT_LT(tail.size(), path.size());
    EXPECT_EQ(path.compare(path.size() - tail.size(), tail.size(), tail), 0) << got;
    EXPECT_LE(w(got), width);
    // One byte more would not have fitted.
    EXPECT_GT(w(kEllipsis + path.substr(path.size() - tail.size() - 1)), width) << got;
  }
}

TEST_F(ElideLeft, SingleByteTooWideGivesTheEllipsisAlone) {
  EXPECT_EQ(elide("W", w("W") - 0.5f), kEllipsis);
  EXPECT_EQ(elide("W", w("W")), "W");
  // Nothing to leave out of an empty text, whatever the width.
  EXPECT_EQ(elide("", 0.0f), "");
  EXPECT_EQ(elide(std::string(), -5.0f), "");
}

TEST_F(ElideLeft, LongTextsKeepTheirEndAndStayInTheBuffers) {
  std::string path;
  // Built from "/dirN" pieces until it is at least 1000 bytes long.
  for (int i = 0; path.size() < 1000; ++i) path += "/dir" + std::to_string(i);
  const std::string last200 = path.substr(path.size() - 200);
  EXPECT_EQ(elide(path, w(kEllipsis + last200)), kEllipsis + last200);

  // Wider than any tail the 320-byte candidate can hold: still a real tail
  // (the text's end), never a piece from its middle.
  const std::string got = elide(path, w(path) - 1.0f, 1024);
  // The 320-byte candidate holds 319 bytes and a NUL, so the result is at most 319 bytes,
  // kEllipsis included, over 300, and everything after kEllipsis is the path's own end.
  ASSERT_EQ(got.rfind(kEllipsis, 0), 0u);
  EXPECT_LE(got.size(), 319u);
  EXPECT_GT(got.size(), 300u);
  EXPECT_EQ(path.compare(path.size() - (got.size() - 3), got.size() - 3, got.substr(3)), 0);
}

// out_size counts bytes including the NUL, and the cut never splits kEllipsis: size 8 gives
// kEllipsis plus "lark" (7 bytes), size 4 kEllipsis alone, size 3 nothing; a text that fits is cut
// from its head instead ("C:/ro" at size 6).
TEST_F(ElideLeft, OutputIsCutToItsSizeOnCharacterBoundaries) {
  const std::string path = "C:/roms/larkmoor.nds";
  const float width = w(kEllipsis + "larkmoor.nds");
  EXPECT_EQ(elide(path, width, 8), kEllipsis + "lark");  // 7 bytes and the NUL
  EXPECT_EQ(elide(path, width, 4), kEllipsis);
  EXPECT_EQ(elide(path, width, 3), "");  // never half an ellipsis
  EXPECT_EQ(elide(path, w(path), 6), "C:/ro");
  EXPECT_EQ(elide(path, width, 1), "");

  char untouched[4] = {'x', 'y', 'z', '\0'};
  // A size of 0 leaves the buffer untouched, a null buffer is ignored, and a null text writes an
  // empty string.
  elide_left(path.c_str(), width, untouched, 0);
  EXPECT_STREQ(untouched, "xyz");
  elide_left(path.c_str(), width, nullptr, 16);  // no crash
  char out[16];
  elide_left(nullptr, 100.0f, out, sizeof out);
  EXPECT_STREQ(out, "");
}


TEST_F(Headless, ElidedTailsStartOnAWholeCharacter) {
  // A stray continuation byte draws as the narrow fallback glyph, so with a
  // proportional font a tail cut inside a wide dash would fit where the whole
  // dash does not. The built-in font is monospaced and cannot tell.
  const char* font = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
  // Skipped without the font, since the monospaced built-in font cannot show a mid-character cut.
  if (!std::filesystem::is_regular_file(font)) GTEST_SKIP() << "Lato not installed";
  ImFont* lato = ImGui::GetIO().Fonts->AddFontFromFileTTF(font, 18.0f);
  ASSERT_NE(lato, nullptr);
  const std::string dash = "\xE2\x80\x94";  // em dash
  const std::string path = "saves" + dash + "slot" + dash + "one" + dash + "a" + dash + "b";
  begin_frame();
  ImGui::PushFont(lato, 18.0f);
  int cut = 0;
  // Every width in 1 px steps up to the full text width is tried, so each possible cut point is
  // reached.
  for (float width = 10.0f; width < ImGui::CalcTextSize(path.c_str()).x; width += 1.0f) {
    char out[64];
    elide_left(path.c_str(), width, out, sizeof out);
    const std::string got = out;
    ASSERT_EQ(got.rfind(kEllipsis, 0), 0u);
    // Results that are kEllipsis alone have no tail to check; `cut` counts the rest so the test
    // fails if none were produced.
    if (got.size() == kEllipsis.size()) continue;
    ++cut;
    // The first tail byte must not be a UTF-8 continuation byte, whose top two bits are 10.
    EXPECT_NE(static_cast<unsigned char>(got[3]) & 0xC0u, 0x80u) << "width " << width << ": " << got;
  }
  ImGui::PopFont();
  end_frame();
  EXPECT_GT(cut, 0);
}

// ---- background -----------------------------------------------------------

class Background : public Headless {
 protected:
  void SetUp() override {
    // No picture: the process loads it once, on the first background drawn.
    lngtest::set_env("VELM_LAUNCHER_BACKGROUND", nullptr);
    lngtest::set_env("VELM_LAUNCHER_BACKGROUND_MODE", nullptr);
    Headless::SetUp();
  }
  struct Painted {
    Verts bg, fg;
  };
  // The background is drawn into ImGui's background and foreground lists rather than the window's,
  // so both are marked and copied.
  Painted paint(ImVec2 pos, ImVec2 size) {
    begin_frame();
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const int bg_mark = bg->VtxBuffer.Size;
    const int fg_mark = fg->VtxBuffer.Size;
    draw_crt_background(pos, size);
    Painted p{since(bg, bg_mark), since(fg, fg_mark)};
    end_frame();
    return p;
  }
};

TEST_F(Background, GradientSplitsAtFortyTwoPercentUnderATopGlow) {
  const ImVec2 pos(10, 20);
  const Painted p = paint(pos, ImVec2(400, 300));
  // Worked: top 20, height 300, so the split is at 20 + 126 = 146, with bg at 20 and 320 and
  // bg_mid at the split.
  const float split = 20 + 0.42f * 300;
  EXPECT_GE(p.bg.v.size(), 12u);  // two gradient rectangles and the glow
  EXPECT_TRUE(p.bg.has(theme_.bg, 20.0f));
  EXPECT_TRUE(p.bg.has(theme_.bg_mid, split));
  EXPECT_TRUE(p.bg.has(theme_.bg, 320.0f));
  EXPECT_FALSE(p.bg.has(theme_.bg_mid, 20.0f));
  EXPECT_FALSE(p.bg.has(theme_.bg_mid, 320.0f));
  // The top glow is the accent at 0.1 alpha along the top edge, fading to zero alpha at y 110, 90
  // px down in this 300 px area.
  EXPECT_TRUE(p.bg.has(theme_.accent, 20.0f, 0.1f));
  EXPECT_TRUE(p.bg.has(theme_.accent, 110.0f, 0.0f));
  EXPECT_EQ(min_x(p.bg.v), 10.0f);
  EXPECT_EQ(max_x(p.bg.v), 410.0f);
  EXPECT_TRUE(p.fg.v.empty());  // velm has no scanlines
}

// Scanlines go to the foreground list only for themes with the crt flag set; a null g_th behaves
// like default and draws them.
TEST_F(Background, ScanlinesEveryThirdPixelWhenTheThemeHasThem) {
  const LauncherTheme def = launcher_theme_by_name("default");
  const LauncherTheme nes = launcher_theme_by_name("nes");
  struct Case {
    const LauncherTheme* theme;
    const char* what;
    bool lines;
  };
  const Case cases[] = {{&theme_, "velm", false}, {&def, "default", true}, {&nes, "nes", true}, {nullptr, "none", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_th = c.theme;
    const Painted p = paint(ImVec2(0, 5), ImVec2(300, 100));
    const auto lines = p.fg.in(def.scanline);
    if (!c.lines) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Each line is one quad, four vertices.
    ASSERT_EQ(lines.size() % 4, 0u);
    std::set<float> tops;
    for (const ImDrawVert& v : lines) tops.insert(v.pos.y);
    // Lines 1 px thick at 5, 8, 11, ... up to the bottom edge at 105.
    std::set<float> want;
    // Tops at 5, 8, ..., 104 with bottoms one pixel lower: 34 lines, the last ending at the area's
    // bottom edge, 105.
    for (float y = 5; y < 105; y += 3) {
      want.insert(y);
      want.insert(y + 1);
    }
    EXPECT_EQ(tops, want);
    EXPECT_EQ(min_x(lines), 0.0f);
    EXPECT_EQ(max_x(lines), 300.0f);
    for (const ImDrawVert& v : lines) EXPECT_EQ(alpha_of(v.col), alpha_of(packed(def.scanline)));
  }
}

// Tiles start at the area's origin and repeat past its far edges; a picture under 8 px on either
// side draws nothing unless covered, when it is scaled by the larger of the two ratios and
// centred. Example: 30 px tiles over 100×70 need 4 × 3 = 12 quads reaching (125, 95); cover fits
// 200×100 into 100×100 at scale 1, centred at x 55, spanning −45 to 155.
TEST_F(Headless, PatternCoversOrTilesThePicture) {
  constexpr ImU32 kTint = IM_COL32(255, 255, 255, 0x54);
  const ImTextureID tex = 42;
  struct Case {
    const char* what;
    ImTextureID texture;
    ImVec2 image, area;
    bool cover;
    int quads;
    ImVec2 min, max;  // extent of what is drawn, when anything is
  };
  const Case cases[] = {
      {"tiles", tex, {30, 30}, {100, 70}, false, 4 * 3, {5, 5}, {125, 95}},
      {"tiles of exactly 8 px", tex, {8, 8}, {16, 8}, false, 2, {5, 5}, {21, 13}},
      {"tiny tiles skipped", tex, {4, 4}, {100, 50}, false, 0, {}, {}},
      {"narrow tiles skipped", tex, {7, 40}, {100, 50}, false, 0, {}, {}},
      {"cover stretches a tiny picture", tex, {4, 4}, {100, 50}, true, 1, {5, -20}, {105, 80}},
      {"cover keeps the aspect", tex, {200, 100}, {100, 100}, true, 1, {-45, 5}, {155, 105}},
      {"no texture", 0, {30, 30}, {100, 70}, false, 0, {}, {}},
      {"empty picture", tex, {0, 30}, {100, 70}, true, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin_frame();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int mark = dl->VtxBuffer.Size;
    velm_draw_pattern(dl, c.texture, c.image, ImVec2(5, 5), c.area, c.cover);
    const Verts v = since(dl, mark);
    bool textured = false;
    // True when any draw command in the list uses the test texture, which is expected exactly when
    // quads were drawn.
    for (const ImDrawCmd& cmd : dl->CmdBuffer) textured = textured || cmd.TexRef.GetTexID() == tex;
    end_frame();
    ASSERT_EQ(v.v.size(), static_cast<std::size_t>(c.quads) * 4);
    EXPECT_EQ(textured, c.quads > 0);
    if (c.quads == 0) continue;
    // Every pattern vertex carries the same white tint with alpha 0x54.
    for (const ImDrawVert& x : v.v) EXPECT_EQ(x.col, kTint);
    EXPECT_EQ(min_x(v.v), c.min.x);
    EXPECT_EQ(min_y(v.v), c.min.y);
    EXPECT_EQ(max_x(v.v), c.max.x);
    EXPECT_EQ(max_y(v.v), c.max.y);
  }
}

// ---- cards and colour roles -----------------------------------------------

TEST_F(Headless, CardHeightFollowsContentOrFillsTheRegion) {
  ImVec2 fit, fill, fixed, avail;
  // Three frames, since auto-resized children take a frame to settle on their content size.
  for (int i = 0; i < 3; ++i) {  // auto-resize settles after a frame
    begin_frame();
    // Width 0 means the full available width; a false last argument fits the height to content, a
    // true one fills what is left. avail is read before the fill card, so it is what that card
    // receives.
    if (velm_ui_begin_card("fit", 0.0f, false)) ImGui::Dummy(ImVec2(50, 100));
    velm_ui_end_card();
    fit = ImGui::GetItemRectSize();
    if (velm_ui_begin_card("narrow", 300.0f, false)) ImGui::Dummy(ImVec2(50, 40));
    velm_ui_end_card();
    fixed = ImGui::GetItemRectSize();
    avail = ImGui::GetContentRegionAvail();
    if (velm_ui_begin_card("fill", 0.0f, true)) ImGui::Dummy(ImVec2(50, 10));
    velm_ui_end_card();
    fill = ImGui::GetItemRectSize();
    end_frame();
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_EQ(fit.x, avail.x);  // 0 = full width
  EXPECT_NEAR(fit.y, 100 + 2 * style.WindowPadding.y, 1.0f);
  EXPECT_EQ(fixed.x, 300.0f);
  EXPECT_NEAR(fixed.y, 40 + 2 * style.WindowPadding.y, 1.0f);
  EXPECT_EQ(fill.x, avail.x);
  EXPECT_EQ(fill.y, avail.y);
}

// Inside a card ChildBg is the panel colour of the theme, or of the fallback when g_th is null;
// after the card it must be back to its earlier value, so the colour change cannot leak to later
// children.
TEST_F(Headless, CardBackgroundIsThePanelColourInsideOnly) {
  const LauncherTheme fallback = launcher_theme_by_name(nullptr);
  for (const LauncherTheme* th : {static_cast<const LauncherTheme*>(&theme_), static_cast<const LauncherTheme*>(nullptr)}) {
    g_th = th;
    const LauncherTheme& want = th ? *th : fallback;
    begin_frame();
    const ImVec4 before = ImGui::GetStyleColorVec4(ImGuiCol_ChildBg);
    velm_ui_begin_card("card", 0.0f, false);
    const ImVec4 inside = ImGui::GetStyleColorVec4(ImGuiCol_ChildBg);
    velm_ui_end_card();
    const ImVec4 after = ImGui::GetStyleColorVec4(ImGuiCol_ChildBg);
    end_frame();
    EXPECT_TRUE(inside.x == want.panel[0] && inside.y == want.panel[1] && inside.z == want.panel[2] &&
                inside.w == want.panel[3]);
    EXPECT_TRUE(after.x == before.x && after.y == before.y && after.z == before.z && after.w == before.w);
  }
}

// A plain test without the fixture, so it saves g_th itself and restores it at the end.
TEST(VelmUiColor, RolesPickThemeColours) {
  const LauncherTheme* saved = g_th;
  const LauncherTheme velm = launcher_theme_by_name("velm");
  const LauncherTheme fallback = launcher_theme_by_name(nullptr);
  struct Role {
    int role;
    float (LauncherTheme::*slot)[4];
  };
  // Roles 1 to 4 select text_muted, good, warn and highlight; 0, and out-of-range values such as 5
  // and −1, select text.
  const Role roles[] = {
      {1, &LauncherTheme::text_muted}, {2, &LauncherTheme::good}, {3, &LauncherTheme::warn},
      {4, &LauncherTheme::highlight},  {0, &LauncherTheme::text}, {5, &LauncherTheme::text},
      {-1, &LauncherTheme::text},
  };
  for (const LauncherTheme* th : {&velm, static_cast<const LauncherTheme*>(nullptr)}) {
    g_th = th;
    const LauncherTheme& want = th ? *th : fallback;
    for (const Role& r : roles) {
      const ImVec4 got = velm_ui_color(r.role);
      const float* c = want.*r.slot;
      EXPECT_TRUE(got.x == c[0] && got.y == c[1] && got.z == c[2] && got.w == c[3])
          << "role " << r.role << (th ? " velm" : " without theme");
    }
  }
  g_th = saved;
}

}  // namespace

// ---- elide_right ----------------------------------------------------------

// A banner title too wide for its panel keeps the longest head that fits,
// cut on a whole character, and ends in the ellipsis.
TEST_F(ElideLeft, ElideRightKeepsTheLongestWholeHead) {
  // Mixes ASCII with multi-byte characters so cuts could fall inside a character.
  const std::string title = "Larkmoor: Pokémon-Äquivalent ☆ Edition";
  EXPECT_EQ(elide_right(title, w(title)), title);
  EXPECT_EQ(elide_right("", 1.0f), "");
  for (size_t head = 1; head < title.size(); ++head) {
    // Heads that would end inside a character are skipped; only whole-character heads are expected
    // results.
    if ((static_cast<unsigned char>(title[head]) & 0xC0) == 0x80) continue;
    const std::string want = title.substr(0, head) + kEllipsis;
    // At that width the whole title fits, so it is returned unelided and this head is not the
    // answer.
    if (w(want) >= w(title)) continue;  // the whole title fits there
    SCOPED_TRACE(want);
    const std::string got = elide_right(title, w(want));
    EXPECT_EQ(got, want);
  }
  // With no room for even one character, only kEllipsis remains.
  EXPECT_EQ(elide_right(title, 1.0f), kEllipsis);
}
