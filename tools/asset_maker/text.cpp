/*
 * Loads a font with stb_truetype and turns a string's glyph outlines into one polygon Shape. load
 * must succeed before text is called, because text reads the stbtt_fontinfo kept in info_, which
 * refers to the bytes in data_. text lays the glyphs out left to right, flattens their curves and
 * centres the whole outline on a point.
 */
#include "text.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_truetype.h>

namespace am {

bool Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  info_.assign(sizeof(stbtt_fontinfo), 0);
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  // Uses the first font in the file; an empty file gives false.
  return !data_.empty() && stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

Shape Font::text(const std::string& text, Vec2 centre, float capHeight) const {
  const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
  int x0, y0, x1, y1;
  stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1);
  // Example: capHeight 20 over an H box 1400 units tall gives about 0.0143 pixels per font unit.
  const float scale = capHeight / float(y1 - y0);

  std::vector<std::vector<Vec2>> contours;
  float penX = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each byte is taken as one codepoint.
    const int ch = static_cast<unsigned char>(text[i]);
    stbtt_vertex* verts = nullptr;
    const int n = stbtt_GetCodepointShape(info, ch, &verts);
    // Font y grows upward, so it is negated for the canvas.
    auto at = [&](float x, float y) { return Vec2{penX + x * scale, -y * scale}; };
    for (int k = 0; k < n; ++k) {
      const stbtt_vertex& v = verts[k];
      const Vec2 p = at(v.x, v.y);
      if (v.type == STBTT_vmove) {
        contours.push_back({p});
      } else if (v.type == STBTT_vline) {
        contours.back().push_back(p);
      } else {
        // Quadratic (TrueType) or cubic (CFF) segment, flattened.
        const Vec2 a = contours.back().back(), c1 = at(v.cx, v.cy), c2 = at(v.cx1, v.cy1);
        // Each curve adds 12 points at t = 1/12 up to 1, ending on the segment's end point.
        constexpr int kSteps = 12;
        for (int s = 1; s <= kSteps; ++s) {
          const float t = float(s) / kSteps;
          if (v.type == STBTT_vcurve) {
            contours.back().push_back(lerp(lerp(a, c1, t), lerp(c1, p, t), t));
          } else {
            const Vec2 ab = lerp(a, c1, t), bc = lerp(c1, c2, t), cd = lerp(c2, p, t);
            contours.back().push_back(lerp(lerp(ab, bc, t), lerp(bc, cd, t), t));
          }
        }
      }
    }
    stbtt_FreeShape(info, verts);
    int advance, bearing;
    stbtt_GetCodepointHMetrics(info, ch, &advance, &bearing);
    penX += advance * scale;
    if (i + 1 < text.size())
      penX += stbtt_GetCodepointKernAdvance(info, ch, static_cast<unsigned char>(text[i + 1])) * scale;
  }

  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const auto& c : contours)
    for (Vec2 p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  // The ink's bounding box is what gets centred, not the sum of the advances.
  const Vec2 shift = centre - Vec2{(minX + maxX) / 2, (minY + maxY) / 2};
  for (auto& c : contours)
    for (Vec2& p : c) p = p + shift;
  return polygon(std::move(contours));
}

}  // namespace am
