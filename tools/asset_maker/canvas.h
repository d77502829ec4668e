// A small vector drawing kit: shapes are signed distance functions (negative inside, in
// pixels), so every edge gets analytic anti-aliasing from its distance to the pixel centre.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace am {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float dot(Vec2 a, Vec2 b);
float length(Vec2 a);
Vec2 lerp(Vec2 a, Vec2 b, float t);

// sRGB components with straight alpha, all 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
Color mix(Color a, Color b, float t);
Color withAlpha(Color c, float a);
Color lighten(Color c, float t);  // towards white
Color darken(Color c, float t);   // towards black

struct Box {
  float x0, y0, x1, y1;
};

struct Shape {
  std::function<float(Vec2)> sdf;
  Box box;  // everything with sdf < 0.5 lies inside
  float operator()(Vec2 p) const { return sdf(p); }
};

Shape circle(Vec2 c, float r);
Shape ellipse(Vec2 c, float rx, float ry);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
Shape capsule(Vec2 a, Vec2 b, float radius);
// A polyline of the given width with round joins and caps.
Shape stroke(const std::vector<Vec2>& points, float width, bool closed = false);
// Filled contours, nonzero winding.
Shape polygon(std::vector<std::vector<Vec2>> contours);

Shape unite(const Shape& a, const Shape& b);
Shape unite(const std::vector<Shape>& shapes);
// Union with the crease rounded over about k pixels, for organic joins.
Shape smoothUnite(const Shape& a, const Shape& b, float k);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape grow(const Shape& a, float r);      // negative r shrinks
Shape outline(const Shape& a, float width);  // a band centred on the edge
Shape translate(const Shape& a, Vec2 d);
Shape rotate(const Shape& a, Vec2 centre, float degrees);
Shape scale(const Shape& a, Vec2 centre, float s);
Shape mirrorX(const Shape& a, float axis);

// Outline builder for organic shapes; curves are flattened finely enough for 2x zoom.
class Path {
 public:
  Path& moveTo(Vec2 p);
  Path& lineTo(Vec2 p);
  Path& quadTo(Vec2 c, Vec2 p);
  Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  Path& close();
  Shape shape() const;
  const std::vector<std::vector<Vec2>>& contours() const { return contours_; }

 private:
  std::vector<std::vector<Vec2>> contours_;
};

using Paint = std::function<Color(Vec2)>;
Paint solid(Color c);
Paint linear(Vec2 p0, Color c0, Vec2 p1, Color c1);
Paint radial(Vec2 centre, float radius, Color inner, Color outer);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  void fill(const Shape& s, const Paint& paint, float opacity = 1);
  void fill(const Shape& s, Color c, float opacity = 1) { fill(s, solid(c), opacity); }
  // A soft shadow: the shape moved by offset and blurred over `blur` pixels.
  void shadow(const Shape& s, Color c, Vec2 offset, float blur);
  // Per-pixel paint over the whole canvas (textures).
  void paint(const Paint& paint);
  void draw(const Canvas& other, float opacity = 1);

  Canvas resized(int width, int height) const;  // area average, for previews
  Canvas zoomed(int factor) const;               // nearest neighbour, to inspect pixels
  void blit(const Canvas& other, int x, int y);  // copy, replacing
  std::vector<std::uint8_t> rgba8() const;      // straight alpha
  std::vector<std::uint8_t> rgb8(Color backdrop) const;

 private:
  void blend(int x, int y, Color c, float coverage);
  int w_, h_;
  std::vector<Color> px_;  // premultiplied
};

bool writeTga(const std::string& path, const Canvas& c);
bool writeJpg(const std::string& path, const Canvas& c, Color backdrop, int quality);
bool writePng(const std::string& path, const Canvas& c, Color backdrop);

}  // namespace am
