/*
 * Fills the launcher's C configuration record with this game's fixed values: title, accepted ROM
 * hash, window layouts, resolutions, ROM file pattern and about text. The build must define
 * LNG_ROM_SHA1, optionally through a header named by LNG_ROM_SHA1_HEADER, and compilation stops
 * with an error without it. Each table the record points at is a static array or string literal
 * defined here, so those pointers stay valid for the whole program. Only box_art_path, defaults
 * and mods come from the caller, and they must outlive the record.
 */
#include "shell/app/ds_config.h"

#ifdef LNG_ROM_SHA1_HEADER
#include LNG_ROM_SHA1_HEADER
#endif
#ifndef LNG_ROM_SHA1
#error "LNG_ROM_SHA1 must name the accepted ROM's SHA-1 (set by the build)"
#endif

namespace velm {

const char kRomSha1[] = LNG_ROM_SHA1;
// The one-entry hash list the record points at; rom_sha1_count in fill_ds_config is written by
// hand as 1 and must match it.
const char* const kSha1[] = {kRomSha1};

const char kAboutText[] =
    "Larkmoor Native\n"
    "A PC-native edition of Thimblewood: Larkmoor, made by the Larkmoor Native team.\n"
    "\n"
    "The game is recompiled from your own cartridge to run natively on your PC. It needs your own "
    "copy of the game (USA, Rev 1): nothing of the original game is included.\n"
    "\n"
    "Built on SDL3, Dear ImGui, OpenGL, FreeType, HarfBuzz, zlib, libpng, libjpeg-turbo and stb. This "
    "software is based in part on the work of the Independent JPEG Group.\n"
    "Fonts: Lato by Lukasz Dziedzic (SIL Open Font License); Noto Sans Symbols 2, Noto Sans CJK and Noto "
    "Color Emoji by Google (SIL Open Font License); Symbola by George Douros (free for any use).\n"
    "Each component's licence is in the licenses folder beside the launcher.\n"
    "Pictures and background by the Larkmoor Native team.\n"
    "\n"
    "Nintendo DS is a trademark of Nintendo. This project is not affiliated with or endorsed by "
    "Nintendo or the game's publisher.";

namespace {

const char* const kLayoutLabels[] = {"Stacked (one window)", "Separate windows"};
const char* const kRomPatterns[] = {"*.nds"};
const char* const kResolutionLabels[] = {"Native (256x192)", "2x (512x384)", "3x (768x576)", "4x (1024x768)"};
// Scale factors parallel to kResolutionLabels, index for index, so entry 2 pairs "3x (768x576)"
// with 3; resolution_count must equal the length of both arrays.
const int32_t kResolutionValues[] = {1, 2, 3, 4};

}  // namespace

void fill_ds_config(RecompLauncherCConfig* c, const RecompLauncherCSettings* defaults,
                    const RecompLauncherCModCallbacks* mods, const char* box_art_path) {
  c->title = "Larkmoor Native";
  c->subtitle = "USA";
  c->rom_sha1_list = kSha1;
  c->rom_sha1_count = 1;
  c->players = 1;
  c->system_name = "NINTENDO DS";
  c->game_id = "velm";
  c->settings_path = "launcher.ini";
  c->offer_render_scale = 1;
  c->media_noun = "ROM";
  c->box_art_path = box_art_path;
  c->mods = mods;
  c->layout_labels = kLayoutLabels;
  // Written by hand: it must equal the two entries of kLayoutLabels.
  c->layout_count = 2;
  c->defaults = defaults;
  c->about_text = kAboutText;
  c->record_bindings = 1;
  c->host_shortcut_count = 0;
  c->rom_patterns = kRomPatterns;
  c->rom_pattern_count = 1;
  c->resolution_labels = kResolutionLabels;
  c->resolution_values = kResolutionValues;
  c->resolution_count = 4;
  c->resolution_note = "3x is recommended. Lower it if the game stutters.";
}

}  // namespace velm
