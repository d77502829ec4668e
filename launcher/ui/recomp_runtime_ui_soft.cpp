// The overlay drawn into a 32-bit ARGB frame without a GPU: a dimmed
// backdrop, a panel, one line per section or item, the hint line and the toast.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "launcher/ui/recomp_runtime_ui_internal.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {

struct Frame {
  uint32_t* px;
  int w, h, pitch;
};

uint32_t blend(uint32_t dst, uint32_t argb, float alpha) {
  const float a = ((argb >> 24) & 0xFF) / 255.0f * alpha;
  auto ch = [&](int shift) {
    const float s = (argb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    return uint32_t(std::lround(s * a + d * (1 - a))) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

void fill(Frame& f, int x0, int y0, int x1, int y1, uint32_t argb, float alpha = 1.0f) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, f.w);
  y1 = std::min(y1, f.h);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) f.px[size_t(y) * f.pitch + x] = blend(f.px[size_t(y) * f.pitch + x], argb, alpha);
  }
}

// stb_easy_font's quads, scaled by `scale`, filled solid.
void text(Frame& f, int x, int y, const std::string& s, uint32_t argb, int scale, float alpha = 1.0f) {
  static std::vector<char> buffer(64 * 1024);
  std::string line = s.substr(0, 200);
  int quads = stb_easy_font_print(0, 0, const_cast<char*>(line.c_str()), nullptr, buffer.data(), int(buffer.size()));
  const float* v = reinterpret_cast<const float*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
    fill(f, x + int(p[0]) * scale, y + int(p[1]) * scale, x + int(p[8]) * scale, y + int(p[9]) * scale, argb, alpha);
  }
}

constexpr uint32_t kPanel = 0xE0141420, kText = 0xFFE8E8F0, kMuted = 0xFF9090A0, kHighlight = 0xFFB070FF,
                   kRow = 0xFF2A2A40;

}  // namespace

extern "C" void recomp_runtime_ui_render_argb8888(RecompRuntimeUi* ui, uint32_t* frame, int width, int height,
                                                  int pitch, double now) {
  if (!ui || !frame || width <= 0 || height <= 0 || pitch < width) return;
  Frame f{frame, width, height, pitch};
  try {
    if (ui->open) {
      if (ui->backdrop_w == width && ui->backdrop_h == height) {
        for (int y = 0; y < height; ++y) std::copy_n(&ui->backdrop[size_t(y) * width], width, frame + size_t(y) * pitch);
      }
      fill(f, 0, 0, width, height, 0xFF000000u, 0.55f);
      const int scale = height >= 480 ? 2 : 1, line = 12 * scale;
      const int x0 = width / 8, x1 = width - width / 8, y0 = height / 10;
      fill(f, x0, y0, x1, height - height / 10, kPanel);
      int y = y0 + line;
      const bool top = ui->section < 0;
      text(f, x0 + line, y, top ? "SETTINGS" : ui->sections[ui->section], kHighlight, scale);
      y += line * 2;
      const int rows = top ? int(ui->sections.size()) : recomp_runtime_ui_section_item_count(ui, ui->section);
      for (int i = 0; i < rows && y < height - height / 10 - 3 * line; ++i, y += line + line / 2) {
        const bool sel = top ? i == ui->selected_section : i == ui->selected_item;
        if (sel) fill(f, x0 + line / 2, y - line / 4, x1 - line / 2, y + line, kRow);
        if (top) {
          text(f, x0 + line, y, ui->sections[i], kText, scale);
          continue;
        }
        const RecompRuntimeItem* it = recomp_runtime_ui_section_item(ui, ui->section, i);
        text(f, x0 + line, y, it->label ? it->label : "", it->enabled ? kText : kMuted, scale);
        std::string value = runtime_ui_value_text(*it);
        if (!value.empty()) text(f, (x0 + x1) / 2 + line, y, value, value == "Off" ? kMuted : kText, scale);
      }
      text(f, x0 + line, height - height / 10 - 2 * line, "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT", kMuted,
           scale);
      if (!ui->status.empty()) text(f, x0 + line, height - height / 10 - line, ui->status, kMuted, scale);
    }
    const float toast = recomp_runtime_ui_toast_visible(ui, now);
    if (toast > 0.0f) {
      const int scale = height >= 480 ? 2 : 1, line = 12 * scale;
      fill(f, width / 4, line, width - width / 4, line * 4, kPanel, toast);
      text(f, width / 4 + line, line + line / 2, ui->toast_title, kHighlight, scale, toast);
      text(f, width / 4 + line, line * 2 + line / 2, ui->toast_text, kText, scale, toast);
    }
  } catch (...) {
  }
}
