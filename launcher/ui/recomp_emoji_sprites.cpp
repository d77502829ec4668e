// Emoji sprites: the sequence table, display and plain forms of text, and the
// ImGui font loader that draws the sprite code points.
#include "launcher/ui/recomp_emoji_sprites.h"

#include <cstring>
#include <map>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/recomp_emoji.h"

namespace {

// There is one entry per distinct sequence seen. Its index, added to kEmojiSpriteBase, is the code
// point that stands for it in text. Entries leave only on reset, so the indices stay stable.
struct Sprite {
  std::string key;
  bool rendered = false;
  int width = 0, height = 0;  // at g_emoji_px
};

std::vector<Sprite> g_emoji_sprites;
std::map<std::string, int> g_emoji_lookup;
// The height used to test-render sequences. At 0, display() leaves text unchanged.
int g_emoji_px = 0;
// The running size of the test renders, in bytes, checked against kEmojiMaxBytes.
size_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;
bool g_emoji_source_added = false;

// This always writes the 4-byte form without checking cp, so it is only given sprite code points.
void put_utf8(std::string& out, unsigned cp) {
  out += char(0xF0 | (cp >> 18));
  out += char(0x80 | ((cp >> 12) & 0x3F));
  out += char(0x80 | ((cp >> 6) & 0x3F));
  out += char(0x80 | (cp & 0x3F));
}

// The sprite of a sequence, made (and checked by rendering) on first sight;
// -1 when it does not render or a limit is reached.
int sprite_for(const std::string& key) {
  auto it = g_emoji_lookup.find(key);
  // A sequence that failed before returns -1 without being rendered again.
  if (it != g_emoji_lookup.end()) return g_emoji_sprites[it->second].rendered ? it->second : -1;
  // The byte total is checked before each addition, so one sprite may take it past kEmojiMaxBytes.
  if (int(g_emoji_sprites.size()) >= kEmojiMaxSprites || g_emoji_sprite_bytes > kEmojiMaxBytes) return -1;
  Sprite s;
  s.key = key;
  RecompEmojiImage image{};
  // This render only tests and measures the sequence. The image is freed at once, and load_glyph
  // renders again at the baked size.
  if (recomp_emoji_render(key.data(), key.size(), g_emoji_px, &image)) {
    s.rendered = true;
    s.width = image.width;
    s.height = image.height;
    g_emoji_sprite_bytes += size_t(image.width) * image.height * 4;
    recomp_emoji_free(&image);
    // Once the atlas has the sprite source, the loader takes new sprites as
    // ImGui meets them; before that, the fonts are rebuilt once.
    if (!g_emoji_source_added) g_emoji_atlas_dirty = true;
  }
  // Failed sequences are stored as well, so they are not retried and they count toward
  // kEmojiMaxSprites.
  g_emoji_sprites.push_back(s);
  int index = int(g_emoji_sprites.size()) - 1;
  g_emoji_lookup[key] = index;
  return s.rendered ? index : -1;
}

// Each renderable sequence becomes one 4-byte sprite character; any other sequence stays as its
// original bytes.
std::string display(const std::string& in) {
  if (g_emoji_px <= 0) return in;
  std::string out;
  size_t from = 0, pos, len;
  while (recomp_emoji_scan(in.data(), in.size(), from, &pos, &len)) {
    out.append(in, from, pos - from);
    std::string key = in.substr(pos, len);
    int index = sprite_for(key);
    if (index >= 0) put_utf8(out, kEmojiSpriteBase + unsigned(index));
    else out += key;
    from = pos + len;
  }
  out.append(in, from, std::string::npos);
  return out;
}

std::string restore(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data()) + i;
    // Only a 4-byte character with lead byte 0xF3 is decoded here. Any other byte is copied one at
    // a time.
    if (i + 4 <= in.size() && p[0] == 0xF3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80) {
      unsigned cp = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      unsigned index = cp - kEmojiSpriteBase;
      // For cp below the base, the unsigned subtraction wraps, so the cp >= kEmojiSpriteBase test
      // is what rejects it.
      if (cp >= kEmojiSpriteBase && index < g_emoji_sprites.size()) {
        out += g_emoji_sprites[index].key;
        i += 4;
        continue;
      }
    }
    out += in[i++];
  }
  return out;
}

// Copies at most size - 1 bytes, never cutting a UTF-8 character in two.
void copy_out(const std::string& text, char* out, size_t size) {
  if (!out || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// ---- the font loader --------------------------------------------------------

int sprite_index(ImWchar cp) {
  unsigned index = unsigned(cp) - kEmojiSpriteBase;
  if (unsigned(cp) < kEmojiSpriteBase || index >= g_emoji_sprites.size()) return -1;
  // Unrendered sprites report no glyph, so ImGui falls back to its other font sources.
  return g_emoji_sprites[index].rendered ? int(index) : -1;
}

bool contains_glyph(ImFontAtlas*, ImFontConfig*, ImWchar cp) { return sprite_index(cp) >= 0; }

bool load_glyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void*, ImWchar cp, ImFontGlyph* out_glyph,
                float* out_advance_x) {
  int index = sprite_index(cp);
  if (index < 0) return false;
  // The sprite is rendered at baked size times density so it stays sharp. Dividing by density
  // afterwards returns to layout units.
  const float density = src->RasterizerDensity * baked->RasterizerDensity;
  const int px = int(baked->Size * density + 0.5f);
  const std::string& key = g_emoji_sprites[index].key;
  RecompEmojiImage image{};
  if (!recomp_emoji_render(key.data(), key.size(), px, &image)) return false;
  const float w = image.width / density, h = image.height / density;
  // When only the advance is asked for, nothing is packed into the atlas.
  if (out_advance_x) {
    *out_advance_x = w + 1.0f;
    recomp_emoji_free(&image);
    return true;
  }
  ImFontAtlasRectId pack_id = ImFontAtlasPackAddRect(atlas, image.width, image.height);
  if (pack_id == ImFontAtlasRectId_Invalid) {
    recomp_emoji_free(&image);
    return false;
  }
  ImTextureRect* r = ImFontAtlasPackGetRect(atlas, pack_id);
  out_glyph->Codepoint = cp;
  // Each emoji is followed by a one-unit gap.
  out_glyph->AdvanceX = w + 1.0f;
  out_glyph->X0 = 0.0f;
  // The glyph is centred vertically in the font's line height.
  out_glyph->Y0 = IM_ROUND((baked->Size - h) * 0.5f);
  out_glyph->X1 = w;
  out_glyph->Y1 = out_glyph->Y0 + h;
  out_glyph->Visible = true;
  out_glyph->Colored = true;
  out_glyph->PackId = pack_id;
  ImFontAtlasBakedSetFontGlyphBitmap(atlas, baked, src, out_glyph, r, image.pixels, ImTextureFormat_RGBA32,
                                     image.width * 4);
  recomp_emoji_free(&image);
  return true;
}

// Only the name and two callbacks are set; every other field keeps ImFontLoader's defaults.
ImFontLoader make_loader() {
  ImFontLoader l;
  l.Name = "recomp_emoji";
  l.FontSrcContainsGlyph = contains_glyph;
  l.FontBakedLoadGlyph = load_glyph;
  return l;
}

}  // namespace

const ImFontLoader* recomp_emoji_font_loader() {
  // A function-local static gives the atlas a pointer that stays valid for the program's lifetime.
  static const ImFontLoader loader = make_loader();
  return &loader;
}

bool recomp_emoji_atlas_dirty() { return g_emoji_atlas_dirty; }

// The rebuild that follows adding or removing the source has happened, so the pending rebuild flag
// is cleared.
void recomp_emoji_source_added(bool added) {
  g_emoji_source_added = added;
  g_emoji_atlas_dirty = false;
}

// A negative value is treated as 0.
void recomp_emoji_set_px(int px) { g_emoji_px = px > 0 ? px : 0; }
int recomp_emoji_px() { return g_emoji_px; }

// On any exception the original text is copied instead, so out is still terminated whenever
// out_size > 0.
void emoji_display(const char* in, char* out, size_t out_size) {
  try {
    copy_out(display(in ? in : ""), out, out_size);
  } catch (...) {
    copy_out(in ? in : "", out, out_size);
  }
}

// out must hold at least 1024 bytes, since at most 1023 bytes plus the terminator are written.
void emoji_restore(const char* in, char* out) {
  try {
    copy_out(restore(in ? in : ""), out, 1024);
  } catch (...) {
    copy_out(in ? in : "", out, 1024);
  }
}

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
  if (data == nullptr || data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
  try {
    // On each edit the buffer is restored and converted again, so emoji that were just typed or
    // pasted become sprites. The field is left alone when nothing changes or when the result would
    // not fit BufSize.
    std::string field(data->Buf, size_t(data->BufTextLen));
    std::string shown = display(restore(field));
    if (shown == field || int(shown.size()) >= data->BufSize) return 0;
    std::string before(data->Buf, size_t(data->CursorPos));
    // The text before the cursor is converted the same way, so the cursor lands after the same
    // character.
    int cursor = int(display(restore(before)).size());
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, shown.c_str());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = cursor;
  } catch (...) {
  }
  return 0;
}

int recomp_emoji_sprite_count() { return int(g_emoji_sprites.size()); }

std::string recomp_emoji_sprite_key(int index) {
  return index >= 0 && index < int(g_emoji_sprites.size()) ? g_emoji_sprites[index].key : std::string();
}

// g_emoji_px and g_emoji_source_added are kept across a reset.
void recomp_emoji_sprites_reset() {
  g_emoji_sprites.clear();
  g_emoji_lookup.clear();
  g_emoji_sprite_bytes = 0;
  g_emoji_atlas_dirty = false;
}
