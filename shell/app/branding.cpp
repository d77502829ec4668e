// DS ROM facts used (little-endian): the banner's offset at header 0x68; in
// the banner the 32x32 4-bit icon at +0x20 (4x4 tiles of 8x8, low nibble is
// the left pixel), its 16-colour palette at +0x220 (15-bit colours, index 0
// transparent), and the English title at +0x340 (128 UTF-16 units, lines
// split by U+000A).
#include "shell/app/branding.h"

#include "launcher/host/launcher_gl.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "platform/platform.h"
#include "shell/app/layout.h"
#include "shell/app/text_util.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace velm {

namespace fs = std::filesystem;

namespace {

constexpr size_t kHeaderSize = 108;
constexpr size_t kBannerOffsetAt = 0x68;
constexpr uint64_t kIconAt = 0x20;
constexpr size_t kIconBytes = 544;  // bitmap and palette
constexpr uint64_t kTitleAt = 0x340;
constexpr size_t kTitleBytes = 256;
constexpr int kArtSize = 256;

const char kRegion[] = "USA";
const char kDetailSeparator[] = "  \xC2\xB7  ";
// The background picture: where the framework's sources keep it, then where
// this installation's assets put it.
const char* const kBackgroundSources[] = {"launcher/assets/background.jpg", "assets/img/background.jpg"};

// The banner's offset from the ROM's header; 0 when there is none or it cannot be read.
uint32_t banner_offset(const fs::path& rom) {
  std::vector<uint8_t> header;
  if (!platform_read_file_range(utf8(rom), 0, kHeaderSize, &header).ok() || header.size() < kHeaderSize) return 0;
  const uint8_t* p = header.data() + kBannerOffsetAt;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool read_banner_part(const fs::path& rom, uint64_t at, size_t count, std::vector<uint8_t>* out) {
  uint32_t banner = banner_offset(rom);
  return banner != 0 && platform_read_file_range(utf8(rom), banner + at, count, out).ok() && out->size() == count;
}

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The palette's colours as RGBA; index 0 is transparent.
void palette_rgba(const uint8_t* palette, uint8_t rgba[16][4]) {
  for (int i = 0; i < 16; ++i) {
    unsigned v = palette[2 * i] | (palette[2 * i + 1] << 8);
    for (int c = 0; c < 3; ++c) {
      unsigned five = (v >> (5 * c)) & 0x1F;
      rgba[i][c] = static_cast<uint8_t>((five << 3) | (five >> 2));
    }
    rgba[i][3] = i == 0 ? 0 : 255;
  }
}

// The icon's palette index at (x, y) of 32x32.
int icon_index(const uint8_t* bitmap, int x, int y) {
  int tile = (y / 8) * 4 + x / 8;
  uint8_t byte = bitmap[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
  return (x % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
}

constexpr size_t kTgaHeaderSize = 18;

void tga_header(int width, int height, uint8_t out[kTgaHeaderSize]) {
  std::fill(out, out + kTgaHeaderSize, uint8_t{0});
  out[2] = 2;  // uncompressed true-colour
  out[12] = static_cast<uint8_t>(width);
  out[13] = static_cast<uint8_t>(width >> 8);
  out[14] = static_cast<uint8_t>(height);
  out[15] = static_cast<uint8_t>(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, first row at the top
}

// Whether the file at `path` holds exactly the TGA of these pixels. Compared
// in pieces as the file is read: neither the picture nor the whole file is
// built in memory just to compare them.
bool holds_tga(const fs::path& path, int width, int height, const uint8_t* rgba) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::FILE* f = platform_open_regular_file(utf8(path), nullptr);
  if (!f) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
  if (platform_stream_size(f) != static_cast<int64_t>(kTgaHeaderSize + pixels * 4)) return false;
  uint8_t head[kTgaHeaderSize], want[kTgaHeaderSize];
  tga_header(width, height, want);
  if (std::fread(head, 1, kTgaHeaderSize, f) != kTgaHeaderSize || !std::equal(want, want + kTgaHeaderSize, head)) {
    return false;
  }
  constexpr size_t kPiece = 16 * 1024;  // pixels per read: 64 KiB
  std::vector<uint8_t> piece(kPiece * 4);
  for (size_t done = 0; done < pixels;) {
    const size_t n = std::min(kPiece, pixels - done);
    if (std::fread(piece.data(), 4, n, f) != n) return false;
    const uint8_t* d = piece.data();
    for (size_t i = 0; i < n; ++i, d += 4, rgba += 4) {
      if (d[0] != rgba[2] || d[1] != rgba[1] || d[2] != rgba[0] || d[3] != rgba[3]) return false;
    }
    done += n;
  }
  return true;
}

// Writes a generated picture; its path as published (ASCII form, UTF-8), or "".
// Usually the file is already there from the last start: writing it again (and
// waiting for the disk) would only delay the window.
std::string write_generated(const char* name, int width, int height, const uint8_t* rgba) {
  fs::path folder = generated_folder();
  if (folder.empty()) return {};
  fs::path file = folder / name;
  if (!holds_tga(file, width, height, rgba)) {
    std::vector<uint8_t> tga = tga_bytes(width, height, rgba);
    if (!platform_write_own_file(utf8(file), tga.data(), tga.size(), nullptr)) return {};
  }
  std::string published = utf8(ascii_path(file));
  // The window loads this path next: it takes the pixels as they are here.
  launcher_image_offer(published.c_str(), rgba, width, height);
  return published;
}

bool make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

void publish_title(const fs::path& rom) {
  BannerTitle t = read_banner_title(rom);
  if (t.title.empty()) return;
  platform_env_set("VELM_LAUNCHER_GAME_TITLE", t.title.c_str());
  platform_env_set("VELM_LAUNCHER_GAME_DETAIL", game_detail(t.last, kRegion).c_str());
}

}  // namespace

BannerTitle banner_title_from(const uint8_t* slot) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < kTitleBytes / 2; ++i) {
    uint32_t unit = slot[2 * i] | (slot[2 * i + 1] << 8);
    if (unit == 0) break;
    if (unit == 0x000A) {
      lines.emplace_back();
      continue;
    }
    // A surrogate pair is one character; a lone half cannot be UTF-8.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < kTitleBytes / 2) {
      uint32_t low = slot[2 * i + 2] | (slot[2 * i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(lines.back(), 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    append_utf8(lines.back(), unit);
  }
  BannerTitle out;
  if (lines.size() > 1) {
    out.last = lines.back();
    lines.pop_back();
  }
  for (const std::string& line : lines) {
    if (!out.title.empty()) out.title += ": ";
    out.title += line;
  }
  return out;
}

BannerTitle read_banner_title(const fs::path& rom) {
  std::vector<uint8_t> slot;
  if (!read_banner_part(rom, kTitleAt, kTitleBytes, &slot)) return {};
  return banner_title_from(slot.data());
}

std::vector<uint8_t> box_art_pixels(const uint8_t* bitmap_and_palette) {
  uint8_t colours[16][4];
  palette_rgba(bitmap_and_palette + 512, colours);
  std::vector<uint8_t> rgba(static_cast<size_t>(kArtSize) * kArtSize * 4);
  for (int y = 0; y < kArtSize; ++y) {
    for (int x = 0; x < kArtSize; ++x) {
      const uint8_t* c = colours[icon_index(bitmap_and_palette, x / 8, y / 8)];
      std::copy(c, c + 4, &rgba[(static_cast<size_t>(y) * kArtSize + static_cast<size_t>(x)) * 4]);
    }
  }
  return rgba;
}

std::string make_box_art(const fs::path& rom) {
  std::vector<uint8_t> icon;
  if (!read_banner_part(rom, kIconAt, kIconBytes, &icon)) return {};
  std::vector<uint8_t> rgba = box_art_pixels(icon.data());
  return write_generated("boxart.tga", kArtSize, kArtSize, rgba.data());
}

std::vector<uint8_t> tga_bytes(int width, int height, const uint8_t* rgba) {
  size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> out(kTgaHeaderSize + pixels * 4);
  tga_header(width, height, out.data());
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* s = rgba + i * 4;
    uint8_t* d = &out[kTgaHeaderSize + i * 4];
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = s[3];
  }
  return out;
}

void white_to_alpha(uint8_t* rgba, size_t pixel_count) {
  for (size_t i = 0; i < pixel_count; ++i) {
    uint8_t* p = rgba + i * 4;
    if (p[3] != 255) continue;
    int d = 255 - std::min({p[0], p[1], p[2]});
    if (d <= 10) {
      p[0] = p[1] = p[2] = p[3] = 0;
      continue;
    }
    int alpha = d < 96 ? 3 * d - 30 : 255;
    for (int c = 0; c < 3; ++c) {
      int q = (255 - p[c]) * 255 / alpha;
      p[c] = static_cast<uint8_t>(q < 256 ? 255 - q : 0);
    }
    p[3] = static_cast<uint8_t>(alpha);
  }
}

Background make_background() {
  Background out;
  for (const char* source : kBackgroundSources) {
    int w = 0, h = 0;
    unsigned char* rgba = launcher_image_load_rgba(source, &w, &h);
    if (!rgba) continue;
    // The TGA header holds 16-bit sizes.
    if (w > 0 && h > 0 && w <= 0xFFFF && h <= 0xFFFF) {
      white_to_alpha(rgba, static_cast<size_t>(w) * static_cast<size_t>(h));
      out.path = write_generated("background.tga", w, h, rgba);
    }
    launcher_image_free(rgba);
    break;
  }
  return out;
}

fs::path generated_folder() {
  std::string cache = platform_user_cache_folder();
  if (!cache.empty()) {
    fs::path folder = path_of(cache) / "Larkmoor Native";
    if (make_folder(folder)) return folder;
  }
  std::error_code ec;
  fs::path folder = fs::absolute("generated", ec);
  if (!ec && make_folder(folder)) return folder;
  return {};
}

std::string game_detail(const std::string& last, const std::string& region) {
  return last.empty() ? region : last + kDetailSeparator + region;
}

std::string publish_rom_branding(const std::string& rom) {
  for (const char* name : {"VELM_LAUNCHER_BRAND", "VELM_LAUNCHER_GAME_TITLE", "VELM_LAUNCHER_GAME_DETAIL",
                           "VELM_LAUNCHER_BACKGROUND", "VELM_LAUNCHER_BACKGROUND_MODE"}) {
    platform_env_set(name, "");
  }
  std::string art = make_box_art(path_of(rom));
  if (!art.empty()) platform_env_set("VELM_LAUNCHER_BRAND", art.c_str());
  publish_title(path_of(rom));
  return art;
}

void publish_background() {
  Background bg = make_background();
  if (bg.path.empty()) return;
  platform_env_set("VELM_LAUNCHER_BACKGROUND", bg.path.c_str());
  platform_env_set("VELM_LAUNCHER_BACKGROUND_MODE", bg.mode.c_str());
}

namespace setup {

void show_rom_art(const std::string& rom_path) {
  std::string art = make_box_art(rom_path);
  if (!art.empty()) {
    platform_env_set("VELM_LAUNCHER_BRAND", art.c_str());
    velm_ui_set_boxart(art.c_str());
  }
  publish_title(rom_path);
}

}  // namespace setup

}  // namespace velm
