// The small drawing widgets every page shares, the painted window background,
// and the card calls of the shell's own pages.
#define IMGUI_DEFINE_MATH_OPERATORS
#include "launcher/host/launcher_gl.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"

#include "imgui_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// "…" in UTF-8.
constexpr char kEllipsis[] = "\xE2\x80\xA6";

// The frame loop's theme once it is set; before that, a default theme built on the first call and
// reused afterwards.
const LauncherTheme& active_theme() {
  if (g_th != nullptr) return *g_th;
  static const LauncherTheme s_fallback = launcher_theme_by_name(nullptr);
  return s_fallback;
}

// Only alpha is scaled: an accent with alpha 0.8 and alpha_mul 0.5 gives 0.4.
ImVec4 rgba(const float c[4], float alpha_mul = 1.0f) { return ImVec4(c[0], c[1], c[2], c[3] * alpha_mul); }

// Through the style, so ImGui's disabled alpha dims widgets drawn by hand too.
ImU32 styled(const float c[4], float alpha_mul = 1.0f) { return ImGui::GetColorU32(rgba(c, alpha_mul)); }

// The background is painted as given, whatever the style's alpha.
ImU32 raw(const float c[4], float alpha_mul = 1.0f) { return ImGui::ColorConvertFloat4ToU32(rgba(c, alpha_mul)); }

// Copies `src` into `out`, cut to `out_size` bytes without splitting a character.
void copy_cut(char* out, int out_size, const char* src) {
  // Needs out_size of at least 1. When cut, n steps back over continuation bytes so the copy ends
  // before a lead byte: "ab…" into 4 bytes gives cap 3, src[3] is a continuation, n becomes 2 and
  // "ab" is copied.
  std::size_t n = std::strlen(src);
  const std::size_t cap = static_cast<std::size_t>(out_size) - 1;
  if (n > cap) {
    n = cap;
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0u) == 0x80u) --n;
  }
  std::memcpy(out, src, n);
  out[n] = '\0';
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

// A button drawn by hand: glow rings, a gradient body, a border, an optional play triangle and the
// label, all centred. In a window that skips items it lays out nothing and returns false.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool with_icon) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  const LauncherTheme& th = active_theme();
  if (label == nullptr) label = "";
  const char* label_end = ImGui::FindRenderedTextEnd(label);
  const ImVec2 label_size = ImGui::CalcTextSize(label, label_end);

  constexpr float kIconW = 11.0f;
  // The triangle is 11 px wide and 12.1 px tall.
  constexpr float kIconH = 2.0f * 0.55f * kIconW;
  constexpr float kIconGap = 10.0f;
  const float content_w = label_size.x + (with_icon ? kIconW + kIconGap : 0.0f);

  // Everything up to EndDisabled runs disabled when !enabled, so ButtonBehavior ignores input and
  // styled() colours take the disabled alpha.
  ImGui::BeginDisabled(!enabled);
  // Without an id the label is the ID, so two such buttons with one label collide.
  const ImGuiID item_id = window->GetID(id != nullptr ? id : label);
  // A size component of zero takes the content size plus padding: a 80 px label with the icon and
  // pad_md 8 gives 80 + 21 + 16 = 117 px.
  const ImVec2 sz = ImGui::CalcItemSize(size, content_w + 2.0f * th.pad_md, label_size.y + 2.0f * th.pad_sm);
  const ImRect bb(window->DC.CursorPos, window->DC.CursorPos + sz);
  ImGui::ItemSize(sz);
  bool pressed = false;
  // When the item is clipped, space is still taken by ItemSize but nothing is drawn and pressed
  // stays false.
  if (ImGui::ItemAdd(bb, item_id)) {
    launcher_item_label(item_id, label);  // the ID has no text; scripts look for what is shown
    bool hovered = false;
    bool held = false;
    pressed = ImGui::ButtonBehavior(bb, item_id, &hovered, &held);
    hovered = hovered && enabled;
    // The focus ring shows only while the keyboard or pad cursor is visible, not after a mouse
    // click.
    const bool nav_focused = ImGui::IsItemFocused() && GImGui->NavCursorVisible;

    ImDrawList* dl = window->DrawList;
    const float strength = hovered ? 0.16f : 0.10f;
    // Six rings 2 px apart. Alpha is (7 - n) * strength / 6, so the outer ring gets strength/6 and
    // the inner one full strength (0.16 hovered, 0.10 otherwise). Outer rings go first so the
    // brighter inner ones lie on top.
    for (int n = 6; n >= 1; --n) {  // outermost and faintest first
      const float grow = 2.0f * n;
      dl->AddRectFilled(bb.Min - ImVec2(grow, grow), bb.Max + ImVec2(grow, grow),
                        styled(th.accent, (7 - n) * strength / 6.0f), th.radius_sm + grow);
    }

    dl->AddRectFilled(bb.Min, bb.Max, styled(th.accent_deep), th.radius_sm);
    // The gradient is a second rounded fill whose vertices are shaded top to
    // bottom, kept inside the body so its corners stay round.
    ImGui::PushClipRect(bb.Min, bb.Max, true);
    // Marks where the second fill's vertices begin, so only those are shaded into the gradient.
    const int vtx_begin = dl->VtxBuffer.Size;
    dl->AddRectFilled(bb.Min, bb.Max, styled(th.accent), th.radius_sm);
    // Accent at the top fading to accent_deep at the bottom; KeepAlpha leaves the disabled dimming
    // intact.
    ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, vtx_begin, dl->VtxBuffer.Size, bb.Min,
                                                  ImVec2(bb.Min.x, bb.Max.y), styled(th.accent),
                                                  styled(th.accent_deep));
    ImGui::PopClipRect();

    dl->AddRect(bb.Min, bb.Max, styled(th.accent, hovered ? 0.9f : 0.5f), th.radius_sm, 0, 1.0f);
    if (nav_focused) {
      // 2 px outside the body, with the radius grown by the same amount so the corners stay
      // parallel.
      dl->AddRect(bb.Min - ImVec2(2, 2), bb.Max + ImVec2(2, 2), styled(th.focus), th.radius_sm + 2.0f, 0,
                  th.focus_width);
    }

    const ImU32 ink = styled(th.on_accent);
    // Floored to a whole pixel so the label is not drawn between pixels.
    float x = ImFloor(bb.Min.x + (sz.x - content_w) * 0.5f);
    const float cy = bb.Min.y + sz.y * 0.5f;
    if (with_icon) {
      dl->AddTriangleFilled(ImVec2(x, cy - kIconH * 0.5f), ImVec2(x + kIconW, cy), ImVec2(x, cy + kIconH * 0.5f),
                            ink);
      x += kIconW + kIconGap;
    }
    dl->AddText(ImVec2(x, ImFloor(cy - label_size.y * 0.5f)), ink, label, label_end);
  }
  ImGui::EndDisabled();
  return pressed && enabled;
}

// Drawn in a square one text line high at the cursor, then that square is taken with Dummy so the
// next item follows on the same line rules.
void state_mark(bool ok, const LauncherTheme& theme) {
  if (ImGui::GetCurrentWindow()->SkipItems) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float s = ImGui::GetTextLineHeight();
  auto at = [&](float fx, float fy) { return ImVec2(p.x + fx * s, p.y + fy * s); };
  if (ok) {
    dl->PathLineTo(at(0.16f, 0.5f));
    dl->PathLineTo(at(0.4f, 0.76f));
    dl->PathLineTo(at(0.84f, 0.24f));
    dl->PathStroke(styled(theme.good), 0, 2.0f);
  } else {
    const ImU32 col = styled(theme.warn);
    dl->AddLine(at(0.22f, 0.26f), at(0.78f, 0.74f), col, 2.0f);
    dl->AddLine(at(0.22f, 0.74f), at(0.78f, 0.26f), col, 2.0f);
  }
  ImGui::Dummy(ImVec2(s, s));
}

void eyebrow_tracked(const char* text) {
  if (ImGui::GetCurrentWindow()->SkipItems) return;
  if (text == nullptr) text = "";
  const LauncherTheme& th = active_theme();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float s = ImGui::GetTextLineHeight();
  const ImU32 col = styled(th.highlight);
  // A 3 px bar from 12% to 90% of the line height; the text starts 10 px to its right.
  dl->AddRectFilled(ImVec2(p.x, p.y + 0.12f * s), ImVec2(p.x + 3.0f, p.y + 0.9f * s), col, 1.5f);

  constexpr float kTracking = 2.2f;
  float x = p.x + 10.0f;
  float run_end = p.x + 3.0f;  // the bar alone when there is no text
  // Each char is drawn on its own and followed by 2.2 px of extra space.
  for (const char* c = text; *c != '\0'; ++c) {
    const float w = ImGui::CalcTextSize(c, c + 1).x;
    dl->AddText(ImVec2(x, p.y), col, c, c + 1);
    run_end = x + w;
    x += w + kTracking;
  }
  // Logged as a label would be: the heading reads as text in logs and tests.
  if (GImGui->LogEnabled) ImGui::LogRenderedText(&p, text);
  // The width ends at the last glyph, without the trailing tracking.
  ImGui::Dummy(ImVec2(run_end - p.x, s));
  ImGui::Spacing();
}

// Returns the text whole when it fits, or when there is no context or font to measure with.
std::string elide_right(const std::string& text, float width) {
  if (text.empty() || ImGui::GetCurrentContext() == nullptr || GImGui->Font == nullptr ||
      ImGui::CalcTextSize(text.c_str()).x <= width) {
    return text;
  }
  // The longest head that fits with the ellipsis, found by halving: the
  // width only grows with the length.
  size_t low = 0, high = text.size();
  // low is always a length that is taken to fit, high the largest still possible. mid is rounded
  // up and then moved back to a character start; if that is not past low, no longer head exists.
  // "abcdef" where "abc…" fits: mid 3 fits, mid 5 fails, mid 4 fails, low ends at 3. If nothing
  // fits, low stays 0 and only "…" is returned.
  while (low < high) {
    size_t mid = (low + high + 1) / 2;
    while (mid > 0 && is_continuation(text[mid])) --mid;  // a head ends on a whole character
    if (mid <= low) {
      high = low;
      break;
    }
    if (ImGui::CalcTextSize((text.substr(0, mid) + kEllipsis).c_str()).x <= width) low = mid;
    else high = mid - 1;
  }
  return text.substr(0, low) + kEllipsis;
}

// Leaves out untouched when it is null or out_size is not positive.
void elide_left(const char* text, float width, char* out, int out_size) {
  if (out == nullptr || out_size <= 0) return;
  if (text == nullptr) text = "";
  // Nothing to measure with outside a frame: leave the text whole. An empty
  // text has nothing to leave out, so no ellipsis either.
  if (text[0] == '\0' || ImGui::GetCurrentContext() == nullptr || GImGui->Font == nullptr ||
      ImGui::CalcTextSize(text).x <= width) {
    copy_cut(out, out_size, text);
    return;
  }

  char candidate[320];
  constexpr std::size_t kEllipsisLen = sizeof(kEllipsis) - 1;
  // Tails longer than this would be cut short in the buffer and no longer be a tail.
  constexpr std::size_t kMaxTail = sizeof(candidate) - kEllipsisLen - 1;
  const std::size_t len = std::strlen(text);
  // Starts at 1 because the whole text is already known to be too wide. Longer tails are tried
  // first, so the first that fits is the longest.
  std::size_t start = 1;
  // kMaxTail is 316 bytes, so a 400-byte text is scanned from byte 84.
  if (len > kMaxTail && len - kMaxTail > start) start = len - kMaxTail;
  std::memcpy(candidate, kEllipsis, kEllipsisLen);
  for (std::size_t i = start; i < len; ++i) {
    if (is_continuation(text[i])) continue;  // a tail starts on a whole character
    // Copies the tail with its terminator after the ellipsis.
    std::memcpy(candidate + kEllipsisLen, text + i, len - i + 1);
    if (ImGui::CalcTextSize(candidate).x <= width) {
      copy_cut(out, out_size, candidate);
      return;
    }
  }
  // No tail fits: the ellipsis alone, even if it is wider than width.
  copy_cut(out, out_size, kEllipsis);
}

void velm_draw_pattern(ImDrawList* draw_list, ImTextureID texture, ImVec2 image_size, ImVec2 pos, ImVec2 size,
                       bool cover) {
  if (draw_list == nullptr || texture == ImTextureID_Invalid) return;
  const float iw = image_size.x;
  const float ih = image_size.y;
  if (!(iw > 0.0f && ih > 0.0f && size.x > 0.0f && size.y > 0.0f)) return;
  // White at alpha 0x54, so the picture shows faintly over the gradient.
  const ImU32 tint = IM_COL32(255, 255, 255, 0x54);
  const ImVec2 end(pos.x + size.x, pos.y + size.y);
  if (cover) {
    // The larger ratio covers both sides: 1280×720 over a 640×640 picture gives scale 2, drawn
    // 1280×1280 with its top 280 px above pos. The clip hides what overflows.
    const float scale = ImMax(size.x / iw, size.y / ih);
    const ImVec2 drawn(iw * scale, ih * scale);
    const ImVec2 p0(pos.x + (size.x - drawn.x) * 0.5f, pos.y + (size.y - drawn.y) * 0.5f);
    draw_list->PushClipRect(pos, end, true);
    draw_list->AddImage(texture, p0, p0 + drawn, ImVec2(0, 0), ImVec2(1, 1), tint);
    draw_list->PopClipRect();
    return;
  }
  if (iw < 8.0f || ih < 8.0f) return;  // thousands of tiny quads for a speckle
  draw_list->PushClipRect(pos, end, true);
  // Tiles step by the picture's size; the clip trims the last row and column.
  for (float y = pos.y; y < end.y; y += ih) {
    for (float x = pos.x; x < end.x; x += iw) {
      draw_list->AddImage(texture, ImVec2(x, y), ImVec2(x + iw, y + ih), ImVec2(0, 0), ImVec2(1, 1), tint);
    }
  }
  draw_list->PopClipRect();
}

namespace {

// The background picture of one frame loop: loaded on first use and not retried
// (a missing picture leaves the gradient), freed with the loop's other textures.
bool s_picture_tried = false;
// Holds the id, w and h fields read below; id 0 means no picture.
LauncherTexture s_picture = {0, 0, 0};
bool s_picture_cover = false;

// Reads both environment variables once per frame loop. Only the exact mode "cover" scales; any
// other value tiles.
void load_background_once() {
  if (s_picture_tried) return;
  s_picture_tried = true;
  const char* path = std::getenv("VELM_LAUNCHER_BACKGROUND");
  if (path != nullptr && path[0] != '\0') s_picture = launcher_texture_load(path);
  const char* mode = std::getenv("VELM_LAUNCHER_BACKGROUND_MODE");
  s_picture_cover = mode != nullptr && std::strcmp(mode, "cover") == 0;
}

}  // namespace

// Clearing the tried flag makes the next draw_crt_background load the picture again and reread
// both variables.
void launcher_background_free() {
  launcher_texture_free(&s_picture);
  s_picture = LauncherTexture{0, 0, 0};
  s_picture_tried = false;
  s_picture_cover = false;
}

// Everything but the scanlines goes on the background draw list, behind all windows; raw colours
// keep it undimmed. The vertical gradient runs bg, bg_mid at 42% of the height, then bg again
// (split at 420 for h = 1000). An accent glow fades out over the top 90 px.
void draw_crt_background(ImVec2 pos, ImVec2 size) {
  const LauncherTheme& th = active_theme();
  const float w = size.x;
  const float h = size.y;
  ImDrawList* bg = ImGui::GetBackgroundDrawList();

  const float split = pos.y + 0.42f * h;
  const ImU32 edge = raw(th.bg);
  const ImU32 mid = raw(th.bg_mid);
  bg->AddRectFilledMultiColor(pos, ImVec2(pos.x + w, split), edge, edge, mid, mid);
  bg->AddRectFilledMultiColor(ImVec2(pos.x, split), ImVec2(pos.x + w, pos.y + h), mid, mid, edge, edge);

  const ImU32 glow = raw(th.accent, 0.1f);
  const ImU32 clear = raw(th.accent, 0.0f);
  bg->AddRectFilledMultiColor(pos, ImVec2(pos.x + w, pos.y + 90.0f), glow, glow, clear, clear);

  load_background_once();
  if (s_picture.id != 0) {
    velm_draw_pattern(bg, static_cast<ImTextureID>(s_picture.id),
                      ImVec2(static_cast<float>(s_picture.w), static_cast<float>(s_picture.h)), pos, size,
                      s_picture_cover);
  }

  // Scanlines go on the foreground list, over every window: 1 px lines every 3 px.
  if (th.crt) {
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const ImU32 line = raw(th.scanline);
    for (float y = pos.y; y < pos.y + h; y += 3.0f) fg->AddRectFilled(ImVec2(pos.x, y), ImVec2(pos.x + w, y + 1.0f), line);
  }
}

bool begin_nav_child(const char* id, ImVec2 size, ImGuiChildFlags child_flags, ImGuiWindowFlags window_flags) {
  // NavFlattened is what lets navigation cross the child's edges without entering it first.
  return ImGui::BeginChild(id, size, child_flags | ImGuiChildFlags_NavFlattened, window_flags);
}

bool velm_ui_begin_card(const char* id, float width, bool fill) {
  // The pushed colour is popped in velm_ui_end_card, which must follow every begin, as ImGui needs
  // EndChild even when BeginChild returns false.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, rgba(active_theme().panel));
  ImGuiChildFlags flags = ImGuiChildFlags_Borders;
  // A filling card takes the remaining height; otherwise its height follows its content.
  if (!fill) flags |= ImGuiChildFlags_AutoResizeY;
  return begin_nav_child(id != nullptr ? id : "##card", ImVec2(width, 0.0f), flags);
}

void velm_ui_end_card() {
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

bool text_selectable(const char* id, const char* text, bool selected, bool enabled) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The text position is taken before Selectable moves the cursor, including the line's text
  // baseline offset.
  const ImVec2 at = ImGui::GetCursorScreenPos() + ImVec2(0.0f, window->DC.CurrLineTextBaseOffset);
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Selectable(id, selected);
  // ImGui's own label sits at the same place; the disabled alpha dims it too.
  if (!window->SkipItems && text != nullptr) ImGui::RenderText(at, text, nullptr, false);
  ImGui::EndDisabled();
  return pressed && enabled;
}

float combo_width(float at_least, const char* const* labels, int count) {
  float widest = 0.0f;
  for (int i = 0; i < count; ++i)
    if (labels[i] != nullptr) widest = ImMax(widest, ImGui::CalcTextSize(labels[i], nullptr, false).x);
  const ImGuiStyle& style = ImGui::GetStyle();
  // The widest label, padding on both sides and a square of frame height for the arrow.
  const float needed = widest + style.FramePadding.x * 2.0f + ImGui::GetFrameHeight();
  const float room = ImGui::GetContentRegionAvail().x;
  // Capped at the room left only when that room exceeds at_least. With needed 162: room 140 and
  // at_least 100 gives 140; room 100 and at_least 150 gives 162.
  return ImMax(at_least, room > at_least ? ImMin(needed, room) : needed);
}

bool dialog_cancel_pressed() {
  ImGuiContext& g = *GImGui;
  const bool pad = (g.IO.ConfigFlags & ImGuiConfigFlags_NavEnableGamepad) != 0;
  ImGuiKey key = ImGuiKey_None;
  // Key repeat is off, and Escape wins when both are pressed. The pad's cancel counts only while
  // gamepad navigation is enabled.
  if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) key = ImGuiKey_Escape;
  else if (pad && ImGui::IsKeyPressed(ImGuiKey_NavGamepadCancel, false)) key = ImGuiKey_NavGamepadCancel;
  if (key == ImGuiKey_None) return false;
  // With LockThisFrame, later IsKeyPressed calls without this owner see no press for the rest of
  // the frame.
  ImGui::SetKeyOwner(key, ImGui::GetID("##dialog_cancel"), ImGuiInputFlags_LockThisFrame);
  return true;
}

void velm_ui_heading(const char* text) { eyebrow_tracked(launcher_i18n_text(text)); }

// The window's own wrapping also breaks after commas, which would split "1,000".
std::string velm_ui_break_at_spaces(const std::string& text, float width) {
  // Breaks greedily at spaces and newlines. A word wider than width still gets a line of its own,
  // and a newline always ends a line. "one two three", where only "one two" fits, becomes "one
  // two\nthree"; an empty text gives an empty string.
  std::string out, line;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of(" \n", at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && ImGui::CalcTextSize(longer.c_str()).x > width) {
      out += line + "\n";
      line = word;
    } else {
      line = longer;
    }
    if (end == text.size() || text[end] == '\n') {
      out += line;
      if (end < text.size()) out += "\n";
      line.clear();
    }
    // Stepping past end lets the loop run once more at text.size() and then stop at size + 1.
    at = end + 1;
  }
  return out;
}

// The dialog is centred when it appears and does nothing while it is closed. *yes and *no are only
// ever set to true here, so the caller must reset them, or the dialog closes as soon as it opens.
void velm_ui_question(const char* title, const std::string& text, const char* yes_label, const char* no_label,
                      bool* yes, bool* no) {
  ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) return;
  // break_at_spaces places the breaks; the wrap position only catches a word longer than 420 px.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);  // a single word longer than that still wraps
  ImGui::TextUnformatted(velm_ui_break_at_spaces(text, 420).c_str());
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, 10));
  if (ImGui::Button(launcher_i18n_text(yes_label), ImVec2(150, 34))) *yes = true;
  ImGui::SameLine(0, 10);
  if (ImGui::Button(launcher_i18n_text(no_label), ImVec2(150, 34))) *no = true;
  // Skipped when yes was pressed this frame, so both answers are never reported together.
  if (!*yes && dialog_cancel_pressed()) *no = true;
  if (*yes || *no) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

ImVec4 velm_ui_color(int role) {
  const LauncherTheme& th = active_theme();
  // Role 1 is muted text, 2 good, 3 warn, 4 highlight; any other role is plain text.
  switch (role) {
    case 1: return rgba(th.text_muted);
    case 2: return rgba(th.good);
    case 3: return rgba(th.warn);
    case 4: return rgba(th.highlight);
    default: return rgba(th.text);
  }
}
