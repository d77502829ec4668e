// Colour emoji through FreeType and HarfBuzz on the bundled colour-bitmap
// font: HarfBuzz maps a whole sequence (flags, keycaps, skin tones, families)
// to the font's glyph for it; FreeType loads that glyph's colour bitmap from
// the font's strike, which is then scaled down to the asked height.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/host/launcher_assets.h"
#include "launcher/ui/recomp_emoji.h"
#include "launcher/ui/recomp_emoji_backend.h"
#include "platform/platform.h"

namespace {

constexpr const char* kFontAsset = "assets/fonts/NotoColorEmoji.ttf";
constexpr int kMaxSide = 1024;

// The bundled colour font is about 10 MiB; a file far larger is not it.
constexpr size_t kFontFileCap = 64u << 20;

struct FreeTypeState {
  bool tried = false;
  // The font file, read in the parts the face asks for (the table directory,
  // the glyph index, one bitmap per glyph drawn) rather than all 10 MiB at
  // start-up. FreeType closes it with the face.
  FT_StreamRec stream{};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
};
FreeTypeState s_ft;
std::string s_font_override;

void close_face() {
  if (s_ft.font) hb_font_destroy(s_ft.font);
  if (s_ft.face) FT_Done_Face(s_ft.face);
  if (s_ft.library) FT_Done_FreeType(s_ft.library);
  s_ft.font = nullptr;
  s_ft.face = nullptr;
  s_ft.library = nullptr;
}

// FreeType's reads: a count of 0 is a seek (0 on success), anything else
// returns the bytes read.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
  if (!file || !platform_stream_seek(file, offset)) return count == 0 ? 1 : 0;
  return count == 0 ? 0 : static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

void close_stream(FT_Stream stream) {
  if (stream->descriptor.pointer) std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
  stream->descriptor.pointer = nullptr;
  stream->close = nullptr;
}

// Opens the font file as the face's stream: a regular file only (FreeType's
// own open would wait on a FIFO), no larger than the cap.
bool open_stream(const std::string& path) {
  std::FILE* file = platform_open_regular_file(path, nullptr);
  if (!file) return false;
  const int64_t size = platform_stream_size(file);
  if (size <= 0 || uint64_t(size) > kFontFileCap) {
    std::fclose(file);
    return false;
  }
  s_ft.stream = FT_StreamRec{};
  s_ft.stream.size = static_cast<unsigned long>(size);
  s_ft.stream.descriptor.pointer = file;
  s_ft.stream.read = read_stream;
  s_ft.stream.close = close_stream;
  return true;
}

// The strike closest to (and not below) the size asked for, else the largest.
bool select_strike(FT_Face face, int px) {
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    int h = face->available_sizes[i].height, b = face->available_sizes[best].height;
    if ((b < px && h > b) || (h >= px && h < b)) best = i;
  }
  return FT_Select_Size(face, best) == 0;
}

// Opened once, on first use; a font without colour makes the backend unavailable.
bool open_face() {
  if (s_ft.tried) return s_ft.font != nullptr;
  s_ft.tried = true;
  std::string path = s_font_override.empty() ? launcher_asset_path(kFontAsset) : s_font_override;
  if (FT_Init_FreeType(&s_ft.library) != 0) return false;
  if (!open_stream(path)) {
    close_face();
    return false;
  }
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &s_ft.stream;
  // From here FreeType owns the stream: it closes it with the face, or at once
  // when the face does not open.
  if (FT_Open_Face(s_ft.library, &args, 0, &s_ft.face) != 0 || !FT_HAS_COLOR(s_ft.face) ||
      !select_strike(s_ft.face, 128)) {
    close_face();
    return false;
  }
  s_ft.font = hb_ft_font_create_referenced(s_ft.face);
  if (s_ft.font == nullptr) close_face();
  return s_ft.font != nullptr;
}

struct Bitmap {
  int w = 0, h = 0;
  std::vector<float> rgba;  // premultiplied, 0..1
};

// Copies one glyph's BGRA bitmap (premultiplied) into the canvas at x.
void blit(Bitmap& canvas, const FT_Bitmap& b, int x) {
  for (unsigned row = 0; row < b.rows && int(row) < canvas.h; ++row) {
    const uint8_t* src = b.buffer + ptrdiff_t(row) * b.pitch;
    for (unsigned col = 0; col < b.width && x + int(col) < canvas.w; ++col) {
      float* d = &canvas.rgba[(size_t(row) * canvas.w + x + col) * 4];
      d[0] = src[col * 4 + 2] / 255.0f;
      d[1] = src[col * 4 + 1] / 255.0f;
      d[2] = src[col * 4 + 0] / 255.0f;
      d[3] = src[col * 4 + 3] / 255.0f;
    }
  }
}

// The shaped sequence drawn side by side at the strike's size.
bool draw_strike(const char* text, size_t length, Bitmap* out) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text, int(length), 0, int(length));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(s_ft.font, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  std::vector<unsigned> glyphs;
  for (unsigned i = 0; i < count; ++i) {
    if (info[i].codepoint != 0) glyphs.push_back(info[i].codepoint);
  }
  hb_buffer_destroy(buf);
  if (glyphs.empty() || glyphs.size() > 8) return false;
  out->h = 0;
  out->w = 0;
  std::vector<int> xs;
  for (unsigned g : glyphs) {
    if (FT_Load_Glyph(s_ft.face, g, FT_LOAD_COLOR) != 0) return false;
    const FT_Bitmap& b = s_ft.face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_BGRA || b.width == 0) return false;
    xs.push_back(out->w);
    out->w += int(b.width);
    out->h = std::max(out->h, int(b.rows));
  }
  if (out->w <= 0 || out->w > 8 * kMaxSide) return false;
  out->rgba.assign(size_t(out->w) * out->h * 4, 0.0f);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    FT_Load_Glyph(s_ft.face, glyphs[i], FT_LOAD_COLOR);
    blit(*out, s_ft.face->glyph->bitmap, xs[i]);
  }
  return true;
}

// Area-average scale to height px (the whole strike bitmap fits the line),
// premultiplied in, straight RGBA out.
bool scale_down(const Bitmap& src, int px, RecompEmojiImage* out) {
  const double f = double(px) / double(src.h);
  int w = std::max(1, int(std::lround(src.w * f))), h = px;
  if (w > kMaxSide || h > kMaxSide) return false;
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * h * 4));
  if (!pixels) return false;
  for (int y = 0; y < h; ++y) {
    const int y0 = y * src.h / h, y1 = std::max(y0 + 1, (y + 1) * src.h / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * src.w / w, x1 = std::max(x0 + 1, (x + 1) * src.w / w);
      float acc[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const float* p = &src.rgba[(size_t(sy) * src.w + sx) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += p[c];
        }
      }
      const float n = float((y1 - y0) * (x1 - x0));
      uint8_t* d = pixels + (size_t(y) * w + x) * 4;
      const float a = acc[3] / n;
      for (int c = 0; c < 3; ++c) d[c] = a > 0 ? uint8_t(std::min(255.0f, acc[c] / n / a * 255.0f + 0.5f)) : 0;
      d[3] = uint8_t(a * 255.0f + 0.5f);
    }
  }
  out->width = w;
  out->height = h;
  out->pixels = pixels;
  return true;
}

bool probe() { return open_face(); }

bool render(const char* text, size_t length, int px, RecompEmojiImage* out) {
  if (!open_face() || px <= 0 || px > kMaxSide) return false;
  try {
    Bitmap strike;
    return draw_strike(text, length, &strike) && scale_down(strike, px, out);
  } catch (...) {
    return false;
  }
}

const RecompEmojiBackend kFreeType = {"freetype", probe, render};

}  // namespace

const RecompEmojiBackend* recomp_emoji_freetype_backend() { return &kFreeType; }

void recomp_emoji_freetype_use_font(const char* path) {
  try {
    s_font_override = path ? path : "";
  } catch (...) {
  }
}

const RecompEmojiBackend* recomp_emoji_platform_backend() { return recomp_emoji_freetype_backend(); }
