// The launcher dresses itself from the user's own ROM: the icon in the ROM's
// banner becomes the brand mark, the banner's title the game panel's title,
// and the background picture loses its white. The results reach the window
// through environment variables (VELM_LAUNCHER_*) that it reads while drawing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velm {

struct BannerTitle {
  std::string title;  // the lines but the last, joined by ": " (the only line when there is one)
  std::string last;   // the last line when there are several, else empty
};

// The ROM's English title; both empty when the ROM has no readable banner.
BannerTitle read_banner_title(const std::filesystem::path& rom);
// The same from the title slot's 256 bytes (128 UTF-16 units).
BannerTitle banner_title_from(const uint8_t* slot);

// Writes boxart.tga (the 32x32 icon as a 256x256 picture) into the generated
// pictures' folder; its path, or "" when the ROM has no usable icon or the
// file cannot be written.
std::string make_box_art(const std::filesystem::path& rom);
// 256x256 RGBA pixels from the banner's 512-byte bitmap and 32-byte palette.
std::vector<uint8_t> box_art_pixels(const uint8_t* bitmap_and_palette);

// An uncompressed 32-bit TGA, rows top to bottom, from RGBA pixels.
std::vector<uint8_t> tga_bytes(int width, int height, const uint8_t* rgba);

// Turns white into transparency in place: opaque near-white pixels vanish,
// light ones become see-through, dark ones stay.
void white_to_alpha(uint8_t* rgba, size_t pixel_count);

struct Background {
  std::string path;  // background.tga, or "" on any failure
  std::string mode = "cover";
};
// Makes background.tga from the installation's background picture.
Background make_background();

// Where generated pictures go: "Larkmoor Native" in the user's cache folder,
// else the installation's "generated" folder. Made when missing; empty when
// neither can be made.
std::filesystem::path generated_folder();

// The game panel's detail line: `last` + "  ·  " + `region`, or `region` alone.
std::string game_detail(const std::string& last, const std::string& region);

// Start-up: clears branding left in the environment by whoever started the
// launcher, then publishes the ROM's box art, title and detail. Returns the
// box art's path ("" when none) for the window's configuration.
std::string publish_rom_branding(const std::string& rom);
// Start-up: makes and publishes the background picture.
void publish_background();

namespace setup {
// After a build: the box art and title texts from the ROM, the brand mark
// reloaded at once.
void show_rom_art(const std::string& rom_path);
}  // namespace setup

}  // namespace velm
