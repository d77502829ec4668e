// The theme turned into Dear ImGui state: the font atlas with its merged
// fonts, and the style.
#include "launcher/ui/launcher_imgui_theme.h"

#include "imgui_internal.h"
#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_sprites.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/platform.h"

namespace {

// Latin-1 plus the general punctuation the pages use (dashes, quotes, "…").
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};

const ImWchar kSymbolRanges[] = {
    0x2000, 0x206F,  // general punctuation
    0x2190, 0x21FF,  // arrows
    0x2300, 0x23FF,  // technical (media keys)
    0x2460, 0x24FF,  // enclosed alphanumerics
    0x25A0, 0x25FF,  // geometric shapes
    0x2600, 0x26FF,  // miscellaneous symbols
    0x2700, 0x27BF,  // dingbats
    0x2B00, 0x2BFF,  // arrows and shapes
    0,
};

#ifdef IMGUI_USE_WCHAR32
const ImWchar kEmojiRanges[] = {
    0x1F300, 0x1F5FF, 0x1F600, 0x1F64F, 0x1F680, 0x1F6FF, 0x1F900, 0x1F9FF, 0,
};
#endif

bool s_emoji_backend_logged = false;

// The largest font file taken; ImGui counts a font's bytes in an int.
constexpr size_t kFontFileCap = 64u << 20;
// ImGui takes anything shorter for a mistake and asserts.
constexpr size_t kFontFileMin = 101;

void* font_memory(size_t size) { return IM_ALLOC(size); }
void free_font_memory(void* data) { IM_FREE(data); }

// The font file's bytes in memory of ImGui's own allocator, so the atlas takes
// them over as they are; null when the file is missing, unreadable or too
// small to be a font.
void* read_font_file(const char* path, size_t* size) {
  void* data = nullptr;
  *size = 0;
  if (path == nullptr || path[0] == '\0') return nullptr;
  if (!platform_read_file_into(path, kFontFileCap, font_memory, free_font_memory, &data, size).ok()) return nullptr;
  if (*size < kFontFileMin) {
    IM_FREE(data);
    *size = 0;
    return nullptr;
  }
  return data;
}

// Adds one font file; null when it is missing or not a font. A broken file must
// not stop the launcher, and font troubles stay silent like every file error of
// the framework, so ImGui's loader neither asserts nor logs meanwhile.
ImFont* add_font_file(ImFontAtlas* atlas, const char* path, ImFontConfig cfg, const ImWchar* ranges) {
  size_t size = 0;
  void* data = read_font_file(path, &size);
  if (data == nullptr) return nullptr;
  cfg.Flags |= ImFontFlags_NoLoadError;
  cfg.FontDataOwnedByAtlas = true;  // the atlas frees the bytes, also when they are no font
  if (cfg.Name[0] == '\0') {
    const char* name = path + std::strlen(path);
    while (name > path && name[-1] != '/' && name[-1] != '\\') --name;
    ImFormatString(cfg.Name, IM_ARRAYSIZE(cfg.Name), "%s", name);
  }
  ImGuiIO& io = ImGui::GetIO();
  const bool assert_on_error = io.ConfigErrorRecoveryEnableAssert;
  const bool log_on_error = io.ConfigErrorRecoveryEnableDebugLog;
  const bool tooltip_on_error = io.ConfigErrorRecoveryEnableTooltip;
  io.ConfigErrorRecoveryEnableAssert = false;
  io.ConfigErrorRecoveryEnableDebugLog = false;
  io.ConfigErrorRecoveryEnableTooltip = false;
  ImFont* font = atlas->AddFontFromMemoryTTF(data, static_cast<int>(size), cfg.SizePixels, &cfg, ranges);
  io.ConfigErrorRecoveryEnableAssert = assert_on_error;
  io.ConfigErrorRecoveryEnableDebugLog = log_on_error;
  io.ConfigErrorRecoveryEnableTooltip = tooltip_on_error;
  return font;
}

ImVec4 rgba(const float c[4]) { return ImVec4(c[0], c[1], c[2], c[3]); }

ImGuiStyle build_style(const LauncherTheme& t) {
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  style.FontSizeBase = t.font_size;
  style.WindowPadding = ImVec2(t.pad_lg, t.pad_lg);
  style.FramePadding = ImVec2(t.pad_md, t.pad_sm);
  style.ItemSpacing = ImVec2(t.pad_md, t.pad_sm);
  style.WindowRounding = t.radius_lg;
  style.ChildRounding = t.radius_lg;
  style.FrameRounding = t.radius_sm;
  style.GrabRounding = t.radius_sm;
  style.ChildBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = rgba(t.text);
  c[ImGuiCol_TextDisabled] = rgba(t.text_muted);
  c[ImGuiCol_WindowBg] = rgba(t.bg);
  c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = c[ImGuiCol_ScrollbarBg] = rgba(t.panel);
  c[ImGuiCol_Border] = c[ImGuiCol_Separator] = c[ImGuiCol_ScrollbarGrab] = rgba(t.border);
  c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = rgba(t.control);
  for (ImGuiCol hover : {ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_ButtonHovered, ImGuiCol_Header,
                         ImGuiCol_HeaderHovered, ImGuiCol_ScrollbarGrabHovered}) {
    c[hover] = rgba(t.control_hover);
  }
  c[ImGuiCol_CheckMark] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] = rgba(t.accent);
  // What Dear ImGui would otherwise draw in its own blue: sliders, separators,
  // resize grips, tabs, table headers and selected text.
  c[ImGuiCol_SliderGrab] = c[ImGuiCol_SeparatorActive] = c[ImGuiCol_ResizeGripActive] = rgba(t.accent);
  c[ImGuiCol_SliderGrabActive] = rgba(t.highlight);
  c[ImGuiCol_SeparatorHovered] = c[ImGuiCol_ResizeGripHovered] = rgba(t.control_hover);
  c[ImGuiCol_ResizeGrip] = c[ImGuiCol_TableHeaderBg] = rgba(t.control);
  c[ImGuiCol_Tab] = c[ImGuiCol_TabDimmed] = rgba(t.control);
  c[ImGuiCol_TabHovered] = c[ImGuiCol_TabSelected] = c[ImGuiCol_TabDimmedSelected] = rgba(t.control_hover);
  c[ImGuiCol_TabSelectedOverline] = c[ImGuiCol_TabDimmedSelectedOverline] = rgba(t.accent);
  c[ImGuiCol_TextSelectedBg] = ImVec4(t.accent[0], t.accent[1], t.accent[2], 0.35f);
  c[ImGuiCol_DragDropTarget] = rgba(t.highlight);
  c[ImGuiCol_TextLink] = rgba(t.highlight);
  c[ImGuiCol_NavCursor] = rgba(t.focus);
  // Title bars (the questions before the longer jobs) and progress bars.
  c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgCollapsed] = rgba(t.bg_mid);
  c[ImGuiCol_TitleBgActive] = rgba(t.accent_deep);
  c[ImGuiCol_PlotHistogram] = c[ImGuiCol_PlotLines] = rgba(t.accent);
  c[ImGuiCol_PlotHistogramHovered] = c[ImGuiCol_PlotLinesHovered] = rgba(t.highlight);
  return style;
}

}  // namespace

void apply_scale(const LauncherTheme& theme, float scale, const char* main_font, const char* japanese_font,
                 const char* symbols_font, const char* emoji_font) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  if (!(scale > 0.0f)) scale = 1.0f;
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;

  // Layout is in logical units: the frame loop gives ImGui the logical window size
  // with io.DisplayFramebufferScale = UI scale, so fonts stay font_size units and
  // land on screen at font_size * scale pixels. A renderer with texture updates
  // (RendererHasTextures, our OpenGL back end) already rasterizes at the framebuffer
  // scale, so the sources keep density 1 there (density `scale` on top would bake
  // glyphs at scale squared); only a renderer without it needs the density here.
  const bool renderer_has_textures = (io.BackendFlags & ImGuiBackendFlags_RendererHasTextures) != 0;
  const float density = renderer_has_textures ? 1.0f : scale;

  atlas->Clear();
  io.FontDefault = nullptr;

  ImFontConfig cfg;
  cfg.SizePixels = theme.font_size;
  cfg.OversampleH = 2;
  cfg.OversampleV = 2;
  cfg.RasterizerDensity = density;
  ImFont* main = add_font_file(atlas, main_font, cfg, kRanges);
  if (main == nullptr) {
    ImFontConfig builtin;  // ImGui's own settings for its pixel font, at our size
    builtin.SizePixels = theme.font_size;
    builtin.OversampleH = builtin.OversampleV = 1;
    builtin.PixelSnapH = true;
    builtin.RasterizerDensity = density;
    main = atlas->AddFontDefault(&builtin);
  }

  if (main != nullptr) {
    ImFontConfig merge = cfg;
    merge.MergeMode = true;
    add_font_file(atlas, japanese_font, merge, atlas->GetGlyphRangesJapanese());
    merge.PixelSnapH = true;
    add_font_file(atlas, symbols_font, merge, kSymbolRanges);
#ifdef IMGUI_USE_WCHAR32
    add_font_file(atlas, emoji_font, merge, kEmojiRanges);
    // Colour emoji sprites, once text has asked for one: our own loader draws
    // their private-use code points at whatever size ImGui bakes the font.
    const bool with_sprites = recomp_emoji_sprite_count() > 0;
    if (with_sprites) {
      ImFontConfig sprites;
      sprites.MergeMode = true;
      sprites.SizePixels = theme.font_size;
      sprites.RasterizerDensity = density;
      sprites.FontLoader = recomp_emoji_font_loader();
      ImFormatString(sprites.Name, IM_ARRAYSIZE(sprites.Name), "%s", "colour emoji sprites");
      atlas->AddFont(&sprites);
    }
    recomp_emoji_source_added(with_sprites);
#else
    (void)emoji_font;  // 16-bit ImWchar cannot address the emoji planes
#endif
  }
  io.FontDefault = main;

  recomp_emoji_set_px(int(theme.font_size + 0.5f));
  if (!s_emoji_backend_logged) {
    s_emoji_backend_logged = true;
    std::fprintf(stderr, "[vk] color emoji backend: %s; flags: %s\n", recomp_emoji_backend_name(),
                 recomp_emoji_flags_available() ? "bundled sheet" : "provider");
  }

  // A renderer with texture updates creates and replaces the atlas texture itself
  // on the next frame; one without them needs the pixels ready now.
#ifndef IMGUI_DISABLE_OBSOLETE_FUNCTIONS
  if (!renderer_has_textures) atlas->Build();
#endif

  ImGui::GetStyle() = build_style(theme);
}
