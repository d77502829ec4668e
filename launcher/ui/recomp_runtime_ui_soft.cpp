// The overlay drawn into a 32-bit ARGB frame without a GPU: a dimmed
// backdrop, a panel, one line per section or item, the key hints and the toast.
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

// stb_easy_font's quads, scaled by `scale`, filled solid; returns the box of
// the quads before clipping.
RuntimeUiBox text(Frame& f, int x, int y, const std::string& s, uint32_t argb, int scale, float alpha = 1.0f) {
  static std::vector<char> buffer(64 * 1024);
  std::string line = s.substr(0, 200);
  int quads = stb_easy_font_print(0, 0, const_cast<char*>(line.c_str()), nullptr, buffer.data(), int(buffer.size()));
  const float* v = reinterpret_cast<const float*>(buffer.data());
  RuntimeUiBox box{x, y, x, y};
  for (int q = 0; q < quads; ++q) {
    const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
    const int qx0 = x + int(p[0]) * scale, qy0 = y + int(p[1]) * scale;
    const int qx1 = x + int(p[8]) * scale, qy1 = y + int(p[9]) * scale;
    fill(f, qx0, qy0, qx1, qy1, argb, alpha);
    if (q == 0) box = {qx0, qy0, qx1, qy1};
    box = {std::min(box.x0, qx0), std::min(box.y0, qy0), std::max(box.x1, qx1), std::max(box.y1, qy1)};
  }
  return box;
}

void draw(RecompRuntimeUi* ui, Frame& f, RuntimeUiTextRole role, int x, int y, const std::string& s, uint32_t argb,
          int scale, float alpha = 1.0f) {
  RuntimeUiBox box = text(f, x, y, s, argb, scale, alpha);
  if (box.x1 > box.x0) ui->soft.texts.push_back({role, s, x, y, scale, box});
}

int text_width(const char* s) { return stb_easy_font_width(const_cast<char*>(s)); }

constexpr uint32_t kPanel = 0xE0141420, kText = 0xFFE8E8F0, kMuted = 0xFF9090A0, kHighlight = 0xFFB070FF,
                   kRow = 0xFF2A2A40;

// The key hints, in full and shortened for narrow frames. Labels are kept
// whole, so a frame too narrow for them on one line gets more lines.
const char* const kHintsLong[] = {"UP/DOWN SELECT", "LEFT/RIGHT CHANGE", "ENTER ACCEPT"};
const char* const kHintsShort[] = {"UP/DN SELECT", "L/R CHANGE", "ENTER OK"};
constexpr int kHintCount = 3;

struct HintLayout {
  const char* const* labels = kHintsShort;
  int scale = 1;
  int lines = kHintCount;
  int x[kHintCount] = {};     // offsets from the hint block's left edge
  int line[kHintCount] = {};  // 0 = the top line
};

// Places `labels` at `scale` into lines of `room` pixels, two spaces apart, a
// label moving to the next line when it does not fit on this one. False when
// that takes more than `max_lines` lines or a label is wider than the room.
bool wrap_hints(const char* const* labels, int scale, int room, int max_lines, HintLayout& out) {
  const int gap = text_width("  ") * scale;
  HintLayout l;
  l.labels = labels;
  l.scale = scale;
  int cursor = 0, line = 0;
  for (int i = 0; i < kHintCount; ++i) {
    const int w = text_width(labels[i]) * scale;
    if (w > room) return false;
    if (cursor > 0 && cursor + gap + w > room) ++line, cursor = 0;
    if (line >= max_lines) return false;
    l.x[i] = cursor > 0 ? cursor + gap : 0;
    l.line[i] = line;
    cursor = l.x[i] + w;
  }
  l.lines = line + 1;
  out = l;
  return true;
}

// The full hints on one line where they fit (as they always were drawn), else
// the short ones on as few lines as they fit. A frame too narrow for those at
// the overlay's larger text gets them one a line at scale 1, which fits from
// the smallest frame drawn on.
HintLayout layout_hints(int scale, int room) {
  HintLayout l;
  if (wrap_hints(kHintsLong, scale, room, 1, l) || wrap_hints(kHintsShort, scale, room, kHintCount, l)) return l;
  l = HintLayout{};
  for (int i = 0; i < kHintCount; ++i) l.line[i] = i;
  return l;
}

}  // namespace

extern "C" void recomp_runtime_ui_render_argb8888(RecompRuntimeUi* ui, uint32_t* frame, int width, int height,
                                                  int pitch, double now) {
  if (!ui) return;
  ui->soft.panel = {};
  ui->soft.texts.clear();
  if (!frame || pitch < width || width < kRuntimeUiMinFrameWidth || height < kRuntimeUiMinFrameHeight ||
      width > kRuntimeUiMaxFrameSide || height > kRuntimeUiMaxFrameSide) {
    return;
  }
  Frame f{frame, width, height, pitch};
  try {
    if (ui->open) {
      if (ui->backdrop_w == width && ui->backdrop_h == height) {
        for (int y = 0; y < height; ++y) {
          std::copy_n(&ui->backdrop[size_t(y) * width], width, frame + size_t(y) * pitch);
        }
      }
      fill(f, 0, 0, width, height, 0xFF000000u, 0.55f);
      const int scale = height >= 480 ? 2 : 1, line = 12 * scale;
      const int x0 = width / 8, x1 = width - width / 8, y0 = height / 10, bottom = height - height / 10;
      fill(f, x0, y0, x1, bottom, kPanel);
      ui->soft.panel = {x0, y0, x1, bottom};
      // The hints sit above the status line, from the text margin to the panel's edge.
      const HintLayout hints = layout_hints(scale, x1 - (x0 + line));
      const int hint_line = 12 * hints.scale, status_y = bottom - line, hint_y = status_y - hints.lines * hint_line;
      int y = y0 + line;
      const bool top = ui->section < 0;
      draw(ui, f, RuntimeUiTextRole::Title, x0 + line, y, top ? "SETTINGS" : ui->sections[ui->section], kHighlight,
           scale);
      y += line * 2;
      const int rows = top ? int(ui->sections.size()) : recomp_runtime_ui_section_item_count(ui, ui->section);
      for (int i = 0; i < rows && y < hint_y - line; ++i, y += line + line / 2) {
        const bool sel = top ? i == ui->selected_section : i == ui->selected_item;
        if (sel) fill(f, x0 + line / 2, y - line / 4, x1 - line / 2, y + line, kRow);
        if (top) {
          draw(ui, f, RuntimeUiTextRole::Row, x0 + line, y, ui->sections[i], kText, scale);
          continue;
        }
        const RecompRuntimeItem* it = recomp_runtime_ui_section_item(ui, ui->section, i);
        draw(ui, f, RuntimeUiTextRole::Row, x0 + line, y, it->label ? it->label : "", it->enabled ? kText : kMuted,
             scale);
        std::string value = runtime_ui_value_text(*it);
        if (!value.empty()) {
          draw(ui, f, RuntimeUiTextRole::Value, (x0 + x1) / 2 + line, y, value, value == "Off" ? kMuted : kText, scale);
        }
      }
      for (int i = 0; i < kHintCount; ++i) {
        draw(ui, f, RuntimeUiTextRole::Hint, x0 + line + hints.x[i], hint_y + hints.line[i] * hint_line,
             hints.labels[i], kMuted, hints.scale);
      }
      if (!ui->status.empty()) draw(ui, f, RuntimeUiTextRole::Status, x0 + line, status_y, ui->status, kMuted, scale);
    }
    const float toast = recomp_runtime_ui_toast_visible(ui, now);
    if (toast > 0.0f) {
      const int scale = height >= 480 ? 2 : 1, line = 12 * scale;
      fill(f, width / 4, line, width - width / 4, line * 4, kPanel, toast);
      draw(ui, f, RuntimeUiTextRole::ToastTitle, width / 4 + line, line + line / 2, ui->toast_title, kHighlight, scale,
           toast);
      draw(ui, f, RuntimeUiTextRole::ToastText, width / 4 + line, line * 2 + line / 2, ui->toast_text, kText, scale,
           toast);
    }
  } catch (...) {
  }
}
