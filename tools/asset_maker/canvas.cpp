/*
 * Implements a drawing kit in which every Shape is a closure returning signed distance in pixels,
 * negative inside, paired with a bounding Box. Primitives build such closures. Combinators capture
 * their operands by value, remap either the sample point or the distance, and derive a new box.
 * Path flattens curves into points and hands its contours to polygon. Canvas keeps premultiplied
 * colours: fill samples a shape and a Paint at pixel centres inside the box and blends by
 * coverage, and rgba8 and rgb8 convert the result for the stb image writers.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <stb/stb_image_write.h>

namespace am {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Hermite ease: 0 at or below e0, 1 at or above e1, with zero slope at both ends, so shadow edges
// fade without a visible band.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

Box expand(Box b, float r) { return {b.x0 - r, b.y0 - r, b.x1 + r, b.y1 + r}; }
// Starts inverted, at max and lowest, so the first point sets every side; an empty list leaves the
// box inverted.
Box boxOf(const std::vector<Vec2>& pts) {
  Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (Vec2 p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Projects p onto the segment, clamps the parameter to 0..1, and measures to that point. For p =
// (1,1), a = (0,0) and b = (2,0): t = 0.5, the nearest point is (1,0), and the distance is 1. A
// zero-length segment uses t = 0, which is the distance to a.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 e = b - a, w = p - a;
  const float ee = dot(e, e);
  const float t = ee > 0 ? clamp01(dot(w, e) / ee) : 0;
  return length(w - e * t);
}

// Rounds to the nearest byte after clamping, so 0.5 maps to 127.5, which rounds to 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float length(Vec2 a) { return std::sqrt(dot(a, a)); }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color lighten(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

// ---------------------------------------------------------------------------------------------
// Shapes

Shape circle(Vec2 c, float r) {
  // Exact distance: centre (0,0) with r = 10 gives 3 at (13,0) and -10 at the centre.
  return {[=](Vec2 p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec2 c, float rx, float ry) {
  // Inigo Quilez's first-order approximation: exact on the edge, which is all coverage needs.
  return {[=](Vec2 p) {
            const Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
            const Vec2 q2{(p.x - c.x) / (rx * rx), (p.y - c.y) / (ry * ry)};
            const float k0 = length(q), k1 = length(q2);
            // At the centre k1 tends to zero; returning -min(rx, ry) keeps the point inside
            // instead of dividing by zero.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1) / k1;
          },
          {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
  const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
  // The box is shrunk by radius, and the radius is added back as distance, which rounds the
  // corners. For roundRect(0,0,20,10,2), c = (10,5) and half = (8,3); at the centre q = (-8,-3),
  // giving -3 - 2 = -5, which is the distance to the top and bottom edges.
  const Vec2 half{(x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius};
  return {[=](Vec2 p) {
            const Vec2 q{std::fabs(p.x - c.x) - half.x, std::fabs(p.y - c.y) - half.y};
            const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
          },
          {x0, y0, x1, y1}};
}

// A two-point stroke is a segment thickened to radius on both sides, with round ends.
Shape capsule(Vec2 a, Vec2 b, float radius) { return stroke({a, b}, radius * 2); }

Shape stroke(const std::vector<Vec2>& points, float width, bool closed) {
  auto pts = std::make_shared<std::vector<Vec2>>(points);
  // A closed stroke repeats the first point so the last segment returns to the start. An empty
  // list gives no segments, so the distance stays near float max and nothing is covered.
  if (closed && !points.empty()) pts->push_back(points.front());
  const float r = width / 2;
  return {[pts, r](Vec2 p) {
            float best = std::numeric_limits<float>::max();
            // A single point has no segments, so the stroke becomes a disc of radius r.
            if (pts->size() == 1) return length(p - pts->front()) - r;
            for (size_t i = 1; i < pts->size(); ++i)
              best = std::min(best, segmentDistance(p, (*pts)[i - 1], (*pts)[i]));
            return best - r;
          },
          expand(boxOf(*pts), r)};
}

// Each edge is stored as its start and its direction vector, and the index modulo wraps each
// contour's last point back to its first. Zero-length edges are dropped because their squared
// length divides in the projection below.
Shape polygon(std::vector<std::vector<Vec2>> contours) {
  struct Edge {
    Vec2 a, e;
  };
  auto edges = std::make_shared<std::vector<Edge>>();
  std::vector<Vec2> all;
  for (const auto& c : contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      const Vec2 a = c[i], b = c[(i + 1) % c.size()];
      if (a.x != b.x || a.y != b.y) edges->push_back({a, b - a});
    }
    all.insert(all.end(), c.begin(), c.end());
  }
  return {[edges](Vec2 p) {
            float best = std::numeric_limits<float>::max();
            int winding = 0;
            for (const Edge& ed : *edges) {
              const Vec2 w = p - ed.a;
              const float t = clamp01(dot(w, ed.e) / dot(ed.e, ed.e));
              const Vec2 q = w - ed.e * t;
              best = std::min(best, dot(q, q));
              const float by = ed.a.y + ed.e.y;
              // Nonzero winding: an edge crossing upward past p with p to its left adds one, and
              // one crossing downward with p to its right subtracts one. Any nonzero total makes
              // the nearest-edge distance negative.
              if (ed.a.y <= p.y) {
                if (by > p.y && cross(ed.e, w) > 0) ++winding;
              } else if (by <= p.y && cross(ed.e, w) < 0) {
                --winding;
              }
            }
            const float d = std::sqrt(best);
            return winding != 0 ? -d : d;
          },
          boxOf(all)};
}

Shape unite(const Shape& a, const Shape& b) {
  return {[a, b](Vec2 p) { return std::min(a(p), b(p)); },
          {std::min(a.box.x0, b.box.x0), std::min(a.box.y0, b.box.y0), std::max(a.box.x1, b.box.x1),
           std::max(a.box.y1, b.box.y1)}};
}

Shape unite(const std::vector<Shape>& shapes) {
  // Folds pairwise from the first shape; the box grows to cover all of them.
  Shape out = shapes.front();
  for (size_t i = 1; i < shapes.size(); ++i) out = unite(out, shapes[i]);
  return out;
}

Shape smoothUnite(const Shape& a, const Shape& b, float k) {
  const Shape u = unite(a, b);
  return {[a, b, k](Vec2 p) {
            const float da = a(p), db = b(p);
            // Polynomial smooth minimum. When |da - db| >= k, h is 0 or 1 and the plain minimum
            // results. With da = db = 0 and k = 8, h = 0.5 and the result is -8 * 0.25 = -2, so
            // the crease swells outward; the box is widened by k to allow for this.
            const float h = clamp01(0.5f + 0.5f * (db - da) / k);
            return db + (da - db) * h - k * h * (1 - h);
          },
          expand(u.box, k)};
}

Shape subtract(const Shape& a, const Shape& b) {
  // Keeps a.box, because the result never extends beyond a.
  return {[a, b](Vec2 p) { return std::max(a(p), -b(p)); }, a.box};
}

Shape intersect(const Shape& a, const Shape& b) {
  return {[a, b](Vec2 p) { return std::max(a(p), b(p)); },
          {std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
           std::min(a.box.y1, b.box.y1)}};
}

// Shifting the distance by r moves the edge outward by r; a negative r shrinks both the shape and
// the box.
Shape grow(const Shape& a, float r) { return {[a, r](Vec2 p) { return a(p) - r; }, expand(a.box, r)}; }

Shape outline(const Shape& a, float width) {
  const float r = width / 2;
  // Points within r of the edge, on either side, are negative.
  return {[a, r](Vec2 p) { return std::fabs(a(p)) - r; }, expand(a.box, r)};
}

Shape translate(const Shape& a, Vec2 d) {
  return {[a, d](Vec2 p) { return a(p - d); }, {a.box.x0 + d.x, a.box.y0 + d.y, a.box.x1 + d.x, a.box.y1 + d.y}};
}

Shape rotate(const Shape& a, Vec2 centre, float degrees) {
  const float rad = degrees * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
  // Passing sin as a parameter lets one lambda rotate the box corners forward (sn) and map sample
  // points backward (-sn) into the shape's frame. The new box bounds the four rotated corners.
  auto turn = [=](Vec2 p, float s) {
    const Vec2 d = p - centre;
    return Vec2{centre.x + d.x * cs - d.y * s, centre.y + d.x * s + d.y * cs};
  };
  std::vector<Vec2> corners;
  for (Vec2 c : {Vec2{a.box.x0, a.box.y0}, Vec2{a.box.x1, a.box.y0}, Vec2{a.box.x0, a.box.y1},
                 Vec2{a.box.x1, a.box.y1}})
    corners.push_back(turn(c, sn));
  return {[a, turn, sn](Vec2 p) { return a(turn(p, -sn)); }, boxOf(corners)};
}

Shape scale(const Shape& a, Vec2 c, float s) {
  // Maps p back into the unscaled frame, then multiplies the distance by s, so it stays in output
  // pixels and the anti-aliasing width does not change.
  return {[a, c, s](Vec2 p) { return a(c + (p - c) * (1 / s)) * s; },
          {c.x + (a.box.x0 - c.x) * s, c.y + (a.box.y0 - c.y) * s, c.x + (a.box.x1 - c.x) * s,
           c.y + (a.box.y1 - c.y) * s}};
}

Shape mirrorX(const Shape& a, float axis) {
  return {[a, axis](Vec2 p) { return a({2 * axis - p.x, p.y}); },
          {2 * axis - a.box.x1, a.box.y0, 2 * axis - a.box.x0, a.box.y1}};
}

// ---------------------------------------------------------------------------------------------
// Paths

Path& Path::moveTo(Vec2 p) {
  // Starts a new contour. lineTo, quadTo and cubicTo extend contours_.back() and so require a
  // prior moveTo.
  contours_.push_back({p});
  return *this;
}

Path& Path::lineTo(Vec2 p) {
  contours_.back().push_back(p);
  return *this;
}

Path& Path::quadTo(Vec2 c, Vec2 p) {
  const Vec2 a = contours_.back().back();
  // Evaluates the curve by nested lerps at t = 1/16 through 1. Starting at i = 1 avoids repeating
  // the current point, and the last step lands exactly on p.
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i) {
    const float t = float(i) / kSteps;
    contours_.back().push_back(lerp(lerp(a, c, t), lerp(c, p, t), t));
  }
  return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  const Vec2 a = contours_.back().back();
  constexpr int kSteps = 24;
  for (int i = 1; i <= kSteps; ++i) {
    const float t = float(i) / kSteps;
    const Vec2 ab = lerp(a, c1, t), bc = lerp(c1, c2, t), cd = lerp(c2, p, t);
    contours_.back().push_back(lerp(lerp(ab, bc, t), lerp(bc, cd, t), t));
  }
  return *this;
}

// polygon already joins each contour's last point to its first, so there is nothing to add.
Path& Path::close() { return *this; }  // contours are always closed when filled

Shape Path::shape() const { return polygon(contours_); }

// ---------------------------------------------------------------------------------------------
// Paints

Paint solid(Color c) {
  return [c](Vec2) { return c; };
}

Paint linear(Vec2 p0, Color c0, Vec2 p1, Color c1) {
  const Vec2 d = p1 - p0;
  const float dd = dot(d, d);
  // Projects p onto p0 to p1 as a fraction of its length and clamps it, so colours hold constant
  // beyond both ends.
  return [=](Vec2 p) { return mix(c0, c1, clamp01(dot(p - p0, d) / dd)); };
}

Paint radial(Vec2 centre, float radius, Color inner, Color outer) {
  return [=](Vec2 p) { return mix(inner, outer, clamp01(length(p - centre) / radius)); };
}

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height, Color{0, 0, 0, 0}) {}

// Source-over into premultiplied storage: the straight source colour is weighted by alpha times
// coverage. An opaque colour at coverage 0.5 on a transparent pixel stores rgb * 0.5 with alpha
// 0.5.
void Canvas::blend(int x, int y, Color c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  Color& d = px_[size_t(y) * w_ + x];
  d.r = c.r * a + d.r * (1 - a);
  d.g = c.g * a + d.g * (1 - a);
  d.b = c.b * a + d.b * (1 - a);
  d.a = a + d.a * (1 - a);
}

void Canvas::fill(const Shape& s, const Paint& paint, float opacity) {
  // The box is padded by a pixel and clamped to the canvas, because coverage reaches pixels whose
  // centre lies up to 0.5 outside the edge.
  const int x0 = std::max(0, int(std::floor(s.box.x0)) - 1), x1 = std::min(w_, int(std::ceil(s.box.x1)) + 1);
  const int y0 = std::max(0, int(std::floor(s.box.y0)) - 1), y1 = std::min(h_, int(std::ceil(s.box.y1)) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      // Distance -0.5 or less gives full coverage, 0 gives half, and 0.5 or more gives none: a
      // one-pixel linear ramp across the edge.
      const float cov = clamp01(0.5f - s(p));
      if (cov > 0) blend(x, y, paint(p), cov * opacity);
    }
}

void Canvas::shadow(const Shape& s, Color c, Vec2 offset, float blur) {
  const Shape moved = translate(s, offset);
  const Box b = expand(moved.box, blur + 1);
  const int x0 = std::max(0, int(std::floor(b.x0))), x1 = std::min(w_, int(std::ceil(b.x1)));
  const int y0 = std::max(0, int(std::floor(b.y0))), y1 = std::min(h_, int(std::ceil(b.y1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Coverage falls from 1 at distance -blur to 0 at +blur. The box is widened by blur + 1 to
      // hold the whole fade, and c.a still scales the result inside blend.
      const float cov = 1 - smoothstep(-blur, blur, moved({x + 0.5f, y + 0.5f}));
      if (cov > 0) blend(x, y, c, cov);
    }
}

void Canvas::paint(const Paint& paint) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) blend(x, y, paint({x + 0.5f, y + 0.5f}), 1);
}

void Canvas::draw(const Canvas& other, float opacity) {
  for (size_t i = 0; i < px_.size() && i < other.px_.size(); ++i) {
    const Color s = other.px_[i];
    Color& d = px_[i];
    // other's pixels are already premultiplied, so their rgb is only scaled by opacity; pixels
    // pair up by index up to the shorter buffer.
    const float k = 1 - s.a * opacity;
    d = {s.r * opacity + d.r * k, s.g * opacity + d.g * k, s.b * opacity + d.b * k, s.a * opacity + d.a * k};
  }
}

Canvas Canvas::resized(int width, int height) const {
  Canvas out(width, height);
  // Box filter: each output pixel covers the source rectangle from x * sx to (x + 1) * sx.
  // Shrinking 4 pixels to 2 gives sx = 2, so output 0 averages sources 0 and 1 at weight 1 each.
  // Averaging premultiplied values keeps transparent pixels from tinting the result.
  const float sx = float(w_) / width, sy = float(h_) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
      Color sum{0, 0, 0, 0};
      float area = 0;
      for (int j = int(fy0); j < std::min(h_, int(std::ceil(fy1))); ++j)
        for (int i = int(fx0); i < std::min(w_, int(std::ceil(fx1))); ++i) {
          const float wx = std::min(fx1, i + 1.0f) - std::max(fx0, float(i));
          const float wy = std::min(fy1, j + 1.0f) - std::max(fy0, float(j));
          const float wgt = wx * wy;
          const Color c = px_[size_t(j) * w_ + i];
          sum = {sum.r + c.r * wgt, sum.g + c.g * wgt, sum.b + c.b * wgt, sum.a + c.a * wgt};
          area += wgt;
        }
      out.px_[size_t(y) * width + x] = {sum.r / area, sum.g / area, sum.b / area, sum.a / area};
    }
  return out;
}

Canvas Canvas::zoomed(int factor) const {
  Canvas out(w_ * factor, h_ * factor);
  for (int y = 0; y < out.h_; ++y)
    for (int x = 0; x < out.w_; ++x) out.px_[size_t(y) * out.w_ + x] = px_[size_t(y / factor) * w_ + x / factor];
  return out;
}

void Canvas::blit(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.h_; ++j)
    for (int i = 0; i < other.w_; ++i)
      if (x + i >= 0 && x + i < w_ && y + j >= 0 && y + j < h_)
        px_[size_t(y + j) * w_ + x + i] = other.px_[size_t(j) * other.w_ + i];
}

std::vector<std::uint8_t> Canvas::rgba8() const {
  std::vector<std::uint8_t> out;
  out.reserve(px_.size() * 4);
  for (const Color& c : px_) {
    // Undoes the premultiplication for straight-alpha output; fully transparent pixels become
    // black with zero alpha.
    const float inv = c.a > 0 ? 1 / c.a : 0;
    out.push_back(toByte(c.r * inv));
    out.push_back(toByte(c.g * inv));
    out.push_back(toByte(c.b * inv));
    out.push_back(toByte(c.a));
  }
  return out;
}

std::vector<std::uint8_t> Canvas::rgb8(Color backdrop) const {
  std::vector<std::uint8_t> out;
  out.reserve(px_.size() * 3);
  for (const Color& c : px_) {
    // A premultiplied colour over an opaque backdrop: the colour plus the backdrop times the
    // remaining transparency.
    out.push_back(toByte(c.r + backdrop.r * (1 - c.a)));
    out.push_back(toByte(c.g + backdrop.g * (1 - c.a)));
    out.push_back(toByte(c.b + backdrop.b * (1 - c.a)));
  }
  return out;
}

bool writeTga(const std::string& path, const Canvas& c) {
  // stb keeps this flag as a global, so setting it here makes every TGA written from now on
  // uncompressed.
  stbi_write_tga_with_rle = 0;
  const auto data = c.rgba8();
  return stbi_write_tga(path.c_str(), c.width(), c.height(), 4, data.data()) != 0;
}

bool writeJpg(const std::string& path, const Canvas& c, Color backdrop, int quality) {
  const auto data = c.rgb8(backdrop);
  return stbi_write_jpg(path.c_str(), c.width(), c.height(), 3, data.data(), quality) != 0;
}

bool writePng(const std::string& path, const Canvas& c, Color backdrop) {
  const auto data = c.rgb8(backdrop);
  // The stride is width * 3 bytes, because rows of three-channel pixels are packed with no
  // padding.
  return stbi_write_png(path.c_str(), c.width(), c.height(), 3, data.data(), c.width() * 3) != 0;
}

}  // namespace am
