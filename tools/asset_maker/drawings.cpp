#include "drawings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "palette.h"

#include <stb/stb_perlin.h>

namespace am {

using namespace palette;

namespace {

constexpr Color kShadow{0, 0, 0, 0.45f};

Shape place(const Shape& local, Vec2 at, float s, float degrees) {
  return translate(rotate(scale(local, {0, 0}, s), {0, 0}, degrees), at);
}

// Rounded polygon: the outline of `pts` pushed out by r, corners rounded by r.
Shape rounded(const std::vector<Vec2>& pts, float r) { return grow(polygon({pts}), r); }

// The lark, perched and facing right: a round body with the crest that tells it from other
// birds. About 120 x 110 units around the body's centre; feet at y = 48.
struct Lark {
  Shape body;  // the whole silhouette
  Shape wing;  // drawn over the body in a second colour
  Shape eye;
  Shape legs;
};

Lark larkShape() {
  const Shape trunk = rotate(ellipse({0, 8}, 37, 30), {0, 8}, -12);
  const Shape head = circle({29, -20}, 17);
  const Shape crest = polygon({{{15, -30}, {2, -47}, {27, -35}}});
  const Shape beak = polygon({{{43, -26}, {58, -19}, {43, -13}}});
  const Shape tail = polygon({{{-24, 16}, {-56, 32}, {-50, 42}, {-16, 32}}});
  Shape body = smoothUnite(trunk, head, 8);
  body = smoothUnite(body, crest, 3);
  body = smoothUnite(body, tail, 8);
  body = unite(body, beak);
  const Shape wing = Path()
                         .moveTo({16, -2})
                         .cubicTo({8, 22}, {-22, 36}, {-48, 38})
                         .cubicTo({-34, 20}, {-22, -2}, {-4, -8})
                         .cubicTo({4, -10}, {12, -8}, {16, -2})
                         .shape();
  const Shape legs = unite(capsule({2, 36}, {-1, 48}, 3.2f), capsule({14, 34}, {13, 48}, 3.2f));
  return {body, wing, circle({34, -23}, 3.8f), legs};
}

// A soft leaf pointing along +x from the origin, `len` long.
Shape leafShape(float len) {
  const float w = len * 0.42f;
  return Path()
      .moveTo({0, 0})
      .cubicTo({len * 0.25f, -w}, {len * 0.7f, -w * 0.9f}, {len, 0})
      .cubicTo({len * 0.7f, w * 0.9f}, {len * 0.25f, w}, {0, 0})
      .shape();
}

// Shield body with a flat top and a rounded point, inside the given bounds.
Shape shieldShape(float x0, float y0, float x1, float y1) {
  const float r = (x1 - x0) * 0.08f, cx = (x0 + x1) / 2;
  const float ix0 = x0 + r, ix1 = x1 - r, iy0 = y0 + r, iy1 = y1 - r;
  const float shoulder = iy0 + (iy1 - iy0) * 0.42f;
  return grow(Path()
                  .moveTo({ix0, iy0})
                  .lineTo({ix1, iy0})
                  .lineTo({ix1, shoulder})
                  .cubicTo({ix1, shoulder + (iy1 - shoulder) * 0.55f}, {cx + (ix1 - cx) * 0.45f, iy1 - 6}, {cx, iy1})
                  .cubicTo({cx - (cx - ix0) * 0.45f, iy1 - 6}, {ix0, shoulder + (iy1 - shoulder) * 0.55f}, {ix0, shoulder})
                  .shape(),
              r);
}

// Deterministic hash noise, the same on every compiler and library.
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Gradient noise summed over octaves; every octave repeats after `size` pixels, so a texture
// built from it tiles without a seam.
float tileNoise(Vec2 p, float size, int baseCells, int octaves) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0, cells = baseCells; o < octaves; ++o, cells *= 2, amp *= 0.5f) {
    sum += amp * stb_perlin_noise3(p.x / size * cells, p.y / size * cells, 0.5f * o, cells, cells, 0);
    norm += amp;
  }
  return 0.5f + 0.5f * sum / norm;
}

// The lark in the brand colours. `halo` > 0 first cuts a dark gap around it inside `clip`,
// which keeps the silhouette crisp when the picture is shown a few pixels tall.
void drawLark(Canvas& c, Vec2 at, float s, float degrees, float halo, const Shape* clip) {
  const Lark lark = larkShape();
  auto put = [&](const Shape& part) { return place(part, at, s, degrees); };
  const Shape body = unite(put(lark.body), put(lark.legs));
  const Color dark = darken(kDeepGreen, 0.6f);
  if (halo > 0) c.fill(clip ? intersect(grow(body, halo), *clip) : grow(body, halo), dark);
  c.fill(put(lark.legs), darken(kGold, 0.35f));
  c.fill(put(lark.body), linear(at + Vec2{0, -60 * s}, kText, at + Vec2{0, 48 * s}, mix(kText, kGold, 0.3f)));
  c.fill(put(lark.wing), linear(at + Vec2{0, -10 * s}, kGold, at + Vec2{0, 40 * s}, darken(kGold, 0.18f)));
  c.fill(put(lark.eye), dark);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Canvas drawBrandMark() {
  Canvas c(256, 192);
  const Shape shield = shieldShape(52, 8, 204, 186);
  c.shadow(shield, kShadow, {0, 4}, 6);
  c.fill(shield, kGold);
  const Shape field = grow(shield, -9);
  c.fill(field, linear({0, 20}, kAccent, {0, 176}, kDeepGreen));
  // Light from above gives the field a little depth.
  c.fill(field, radial({128, 10}, 150, withAlpha(lighten(kAccent, 0.35f), 0.6f), withAlpha(kAccent, 0)));

  // The branch the lark sits on.
  const Shape twig = stroke({{92, 142}, {120, 139}, {148, 138}, {168, 132}}, 8);
  c.fill(intersect(grow(twig, 4), field), darken(kDeepGreen, 0.6f));
  c.fill(twig, kGold);
  drawLark(c, {133, 92}, 0.98f, 0, 5, &field);
  return c;
}

Canvas drawBrandNds() {
  Canvas c(256, 192);
  // The open handheld: two halves in the brand green with a gold rim, the lark on the top screen.
  const Shape lid = roundRect(42, 8, 214, 94, 18);
  const Shape base = roundRect(42, 100, 214, 186, 18);
  const Shape hinge = roundRect(62, 86, 194, 108, 10);
  const Shape device = unite({lid, base, hinge});
  c.shadow(device, kShadow, {0, 4}, 6);
  c.fill(device, kGold);
  c.fill(hinge, darken(kGold, 0.25f));
  c.fill(grow(lid, -8), linear({0, 16}, kAccent, {0, 88}, kDeepGreen));
  c.fill(grow(base, -8), linear({0, 108}, kAccent, {0, 180}, kDeepGreen));
  const Color dark = darken(kDeepGreen, 0.6f);

  const Shape topScreen = roundRect(86, 21, 170, 82, 6);
  c.fill(topScreen, linear({0, 21}, mix(dark, kDeepGreen, 0.35f), {0, 82}, dark));
  c.fill(intersect(circle({156, 34}, 10), topScreen), kGold);
  c.fill(intersect(ellipse({128, 98}, 70, 24), topScreen), kDeepGreen);
  drawLark(c, {124, 55}, 0.38f, 0, 0, nullptr);

  c.fill(roundRect(98, 116, 158, 170, 5), dark);
  c.fill(unite(roundRect(58, 137, 88, 149, 3), roundRect(67, 128, 79, 158, 3)), dark);
  for (Vec2 d : {Vec2{0, -11}, Vec2{11, 0}, Vec2{0, 11}, Vec2{-11, 0}}) c.fill(circle(Vec2{184, 143} + d, 6), dark);
  return c;
}

Canvas drawPad(const Font& bold) {
  Canvas c(640, 400);
  const Color body = mix(kPanel, kBorder, 0.45f);
  const Color bodyLow = mix(kPanel, kBorder, 0.25f);
  const Color edge = mix(kBorder, kText, 0.18f);
  const Color well = mix(kPanel, kBackground, 0.3f);
  const Color key = mix(kText, kBorder, 0.12f);
  const Color keyShade = mix(kText, kBorder, 0.55f);
  const Color ink = kBackground;

  // Shoulder buttons sit on the back corners of the lower half, in front of the tilted lid.
  const Shape shoulderL = roundRect(38, 124, 186, 186, 22);
  const Shape shoulderR = mirrorX(shoulderL, 320);
  const Shape lid = rounded({{116, 24}, {524, 24}, {566, 140}, {74, 140}}, 14);
  const Shape hinge = roundRect(182, 128, 458, 160, 16);
  const Shape lower = roundRect(40, 150, 600, 388, 46);
  c.shadow(unite({lid, lower, shoulderL, shoulderR}), kShadow, {0, 6}, 10);

  c.fill(lid, edge);
  c.fill(grow(lid, -4), linear({0, 10}, bodyLow, {0, 140}, body));
  const Shape topScreen = rounded({{240, 36}, {400, 36}, {414, 118}, {226, 118}}, 3);
  c.fill(grow(topScreen, 9), well);
  c.fill(topScreen, linear({0, 36}, mix(kBackground, kDeepGreen, 0.12f), {0, 118}, kBackground));
  // Speaker holes either side of the top screen, spaced to follow the lid's slant.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const float y = 62 + row * 16, dx = 14 + row * 1.5f;
      c.fill(circle({168 - col * dx + row * 3.0f, y}, 3.2f), well);
      c.fill(circle({472 + col * dx - row * 3.0f, y}, 3.2f), well);
    }

  for (const Shape& s : {shoulderL, shoulderR}) {
    c.fill(s, edge);
    c.fill(grow(s, -4), mix(key, body, 0.2f));
  }
  c.fill(bold.text("L", {98, 137}, 15), ink);
  c.fill(bold.text("R", {542, 137}, 15), ink);

  c.fill(hinge, edge);
  c.fill(grow(hinge, -4), linear({0, 130}, bodyLow, {0, 160}, well));
  c.fill(circle({320, 144}, 3.5f), well);  // microphone

  c.fill(lower, edge);
  c.fill(grow(lower, -4), linear({0, 150}, body, {0, 388}, bodyLow));

  // Touch screen.
  const Shape touchScreen = roundRect(222, 182, 418, 330, 4);
  c.fill(roundRect(208, 170, 432, 342, 14), well);
  c.fill(touchScreen, linear({0, 182}, mix(kBackground, kDeepGreen, 0.12f), {0, 330}, kBackground));
  // A faint diagonal glare on both screens.
  for (const Shape& screen : {topScreen, touchScreen}) {
    const Box b = screen.box;
    c.fill(intersect(screen, polygon({{{b.x0, b.y0}, {b.x0 + (b.x1 - b.x0) * 0.55f, b.y0}, {b.x0, b.y1}}})), kText,
           0.035f);
  }

  // D-pad.
  const Vec2 dc{126, 246};
  c.fill(circle(dc, 64), well);
  const Shape cross = unite(roundRect(dc.x - 18, dc.y - 52, dc.x + 18, dc.y + 52, 7),
                            roundRect(dc.x - 52, dc.y - 18, dc.x + 52, dc.y + 18, 7));
  c.fill(translate(cross, {0, 4}), keyShade);
  c.fill(cross, key);
  c.fill(circle(dc, 9), keyShade);
  for (int i = 0; i < 4; ++i) {
    const Shape arrow = polygon({{{dc.x, dc.y - 45}, {dc.x + 8, dc.y - 33}, {dc.x - 8, dc.y - 33}}});
    c.fill(rotate(arrow, dc, 90.0f * i), keyShade);
  }

  // Face buttons in the DS layout: X top, A right, B bottom, Y left.
  const Vec2 fc{514, 236};
  c.fill(circle(fc, 70), well);
  const struct {
    const char* label;
    Vec2 at;
  } face[] = {{"X", {fc.x, fc.y - 40}}, {"A", {fc.x + 40, fc.y}}, {"B", {fc.x, fc.y + 40}}, {"Y", {fc.x - 40, fc.y}}};
  for (const auto& b : face) {
    c.fill(circle(b.at + Vec2{0, 4}, 22), keyShade);
    c.fill(circle(b.at, 22), key);
    c.fill(bold.text(b.label, b.at, 17), ink);
  }

  // Start and select.
  for (float y : {322.0f, 352.0f}) {
    c.fill(circle({536, y + 2.5f}, 9.5f), keyShade);
    c.fill(circle({536, y}, 9.5f), key);
  }
  c.fill(bold.text("START", {488, 322}, 10), edge);
  c.fill(bold.text("SELECT", {484, 352}, 10), edge);

  // Power lamp.
  c.fill(circle({90, 346}, 7), withAlpha(kAccent, 0.35f));
  c.fill(circle({90, 346}, 4.5f), kAccent);
  return c;
}

Canvas drawVerdict(Verdict v) {
  Canvas c(128, 128);
  const Color tone = v == Verdict::Ok ? kGood : v == Verdict::Warn ? kWarn : v == Verdict::Bad ? kBad : kMuted;
  const Color ink = mix(kBackground, darken(tone, 0.6f), 0.4f);
  const Shape disc = circle({64, 64}, 60);
  c.fill(disc, linear({0, 4}, lighten(tone, 0.12f), {0, 124}, darken(tone, 0.12f)));
  c.fill(outline(grow(disc, -1.5f), 3), darken(tone, 0.25f), 0.6f);

  Shape glyph;
  switch (v) {
    case Verdict::Ok:
      glyph = stroke({{37, 66}, {56, 85}, {92, 45}}, 15);
      break;
    case Verdict::Warn:
      glyph = unite(Path()
                        .moveTo({55, 28})
                        .lineTo({73, 28})
                        .lineTo({69, 76})
                        .lineTo({59, 76})
                        .shape(),
                    circle({64, 96}, 9));
      glyph = unite(glyph, unite(circle({64, 29}, 9), circle({64, 76}, 5)));
      break;
    case Verdict::Bad:
      glyph = unite(capsule({43, 43}, {85, 85}, 7.5f), capsule({85, 43}, {43, 85}, 7.5f));
      break;
    case Verdict::None: {
      std::vector<Vec2> hook;
      const Vec2 centre{64, 48};
      for (int deg = 200; deg <= 420; deg += 5) {
        const float rad = deg * 3.14159265f / 180;
        hook.push_back({centre.x + 18 * std::cos(rad), centre.y + 18 * std::sin(rad)});
      }
      hook.push_back({64, 72});
      hook.push_back({64, 77});
      glyph = unite(stroke(hook, 14), circle({64, 98}, 8.5f));
      break;
    }
  }
  c.fill(glyph, ink);
  return c;
}

Canvas drawMemoryCard() {
  Canvas c(128, 128);
  // A memory card with the clipped corner everyone knows, gold contacts and a save label.
  const Shape card = rounded({{32, 14}, {78, 14}, {96, 32}, {96, 114}, {32, 114}}, 6);
  c.shadow(card, kShadow, {0, 3}, 4);
  c.fill(card, mix(kBorder, kText, 0.3f));
  c.fill(grow(card, -4), linear({0, 8}, mix(kPanel, kBorder, 0.8f), {0, 120}, mix(kPanel, kBorder, 0.45f)));
  for (int i = 0; i < 5; ++i) {
    const float x = 36 + i * 11.5f;
    c.fill(roundRect(x, 18, x + 7.5f, 40, 2), kGold);
  }
  c.fill(roundRect(35, 50, 93, 110, 6), linear({0, 50}, kAccent, {0, 110}, kDeepGreen));
  c.fill(unite(capsule({64, 58}, {64, 82}, 5), polygon({{{48, 78}, {80, 78}, {64, 95}}})), kText);
  c.fill(capsule({48, 102}, {80, 102}, 4), kText);
  return c;
}

Canvas drawBoxArt() {
  Canvas c(256, 256);
  // A game case: light frame, a band where the console logo would be, the cover picture.
  const Shape box = roundRect(18, 4, 238, 252, 12);
  c.shadow(box, kShadow, {0, 3}, 4);
  c.fill(box, mix(kBorder, kText, 0.3f));
  c.fill(grow(box, -3), mix(kPanel, kBorder, 0.5f));
  c.fill(roundRect(24, 9, 232, 32, 6), mix(kText, kBorder, 0.22f));
  c.fill(roundRect(34, 16, 94, 25, 4.5f), mix(kText, kBorder, 0.6f));
  c.fill(circle({220, 20.5f}, 5), mix(kText, kBorder, 0.6f));

  const Shape art = roundRect(24, 37, 232, 246, 5);
  Canvas scene(256, 256);
  const Color skyTop{0.09f, 0.17f, 0.14f}, skyLow = mix(kGold, kText, 0.25f);
  scene.fill(art, linear({0, 37}, skyTop, {0, 178}, skyLow));
  const Vec2 sun{170, 150};
  scene.fill(art, radial(sun, 80, withAlpha(lighten(kGold, 0.3f), 0.55f), withAlpha(kGold, 0)));
  scene.fill(circle(sun, 22), lighten(kGold, 0.35f));

  // Three hills, darker and bluer further away.
  auto hill = [](float y0, float c1, float c2, float y1) {
    return Path().moveTo({10, y0}).cubicTo({80, c1}, {170, c2}, {250, y1}).lineTo({250, 256}).lineTo({10, 256}).shape();
  };
  scene.fill(intersect(hill(168, 128, 150, 150), art), mix(kDeepGreen, kBackground, 0.45f));
  scene.fill(intersect(hill(186, 158, 150, 190), art), mix(kDeepGreen, kBackground, 0.15f));
  scene.fill(intersect(hill(224, 196, 200, 214), art), kAccent);

  // The cottage on the middle hill, with a lit window and a path down to the front.
  const Color wall = kText, roof = mix(kBackground, kGold, 0.3f), lamp = lighten(kGold, 0.2f);
  scene.fill(intersect(stroke({{84, 186}, {92, 200}, {120, 214}, {132, 248}}, 6), art), mix(kGold, kText, 0.35f));
  scene.fill(roundRect(58, 152, 106, 188, 2), wall);
  scene.fill(rounded({{54, 155}, {82, 129}, {110, 155}}, 3), roof);
  scene.fill(roundRect(94, 130, 102, 148, 1), roof);
  scene.fill(roundRect(76, 170, 88, 188, 1.5f), roof);
  scene.fill(roundRect(63, 162, 72, 171, 1.5f), lamp);
  scene.fill(roundRect(92, 162, 101, 171, 1.5f), lamp);

  // Two larks far off, as small wing strokes.
  for (Vec2 at : {Vec2{118, 70}, Vec2{142, 88}}) {
    scene.fill(stroke({at + Vec2{-10, -1}, at + Vec2{-6, -5}, at + Vec2{-2, -4}, at, at + Vec2{2, -4},
                       at + Vec2{6, -5}, at + Vec2{10, -1}},
                      2.4f),
               mix(skyTop, kText, 0.55f));
  }

  // A fence post in front with the lark on it.
  const Color wood = mix(kBackground, kGold, 0.45f);
  scene.fill(roundRect(178, 196, 192, 248, 3), wood);
  scene.fill(roundRect(150, 206, 232, 213, 2), wood);
  drawLark(scene, {185, 170}, 0.55f, 0, 0, nullptr);
  c.draw(scene);

  // Gloss of the case's clear sleeve.
  c.fill(intersect(art, polygon({{{24, 37}, {120, 37}, {24, 150}}})), kText, 0.04f);
  return c;
}

Canvas drawBackground() {
  constexpr int kSize = 512;
  Canvas c(kSize, kSize);
  c.paint([](Vec2 p) {
    const float n = std::clamp(0.5f + 1.6f * (tileNoise(p, kSize, 4, 4) - 0.5f), 0.0f, 1.0f);
    return mix(kBackground, kPanel, n);
  });
  // Leaves spread by dart throwing on the torus, so none touch and no grid shows; each is also
  // drawn at its wrapped copies so the tile has no seam.
  std::vector<Vec2> placed;
  auto wrapped = [](float d) { return std::min(std::fabs(d), kSize - std::fabs(d)); };
  for (std::uint32_t i = 0; i < 400 && placed.size() < 40; ++i) {
    const Vec2 at{kSize * hash01(i, 0, 21), kSize * hash01(i, 0, 22)};
    bool free = true;
    for (Vec2 q : placed) free = free && length({wrapped(at.x - q.x), wrapped(at.y - q.y)}) > 66;
    if (!free) continue;
    placed.push_back(at);
    const float len = 24 + 20 * hash01(i, 1, 23);
    const float turn = 360 * hash01(i, 1, 24);
    const Color tone = mix(kPanel, kDeepGreen, 0.05f + 0.09f * hash01(i, 1, 25));
    // Centred on `at`: the leaf starts half its length behind.
    const Shape local = subtract(leafShape(len), capsule({len * 0.14f, 0}, {len * 0.78f, 0}, 0.8f));
    const Shape leaf = place(translate(local, {-len / 2, 0}), at, 1, turn);
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox) c.fill(translate(leaf, {ox * float(kSize), oy * float(kSize)}), tone);
  }
  return c;
}

}  // namespace am
