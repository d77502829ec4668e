// A save file (velm.sav) and a ROM banner's parts: the save summary over any
// bytes, and the banner's title slot and icon when the input is long enough.
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/app/branding.h"
#include "shell/saves/save_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velm::SaveSummary s = velm::summarize_save(data, size);
  if (s.valid && (s.players < 0 || s.players > 4)) __builtin_trap();
  if (!s.valid && (!s.town.empty() || s.players != 0 || s.bells != 0)) __builtin_trap();
  if (size >= 256) {
    velm::BannerTitle t = velm::banner_title_from(data);
    if (t.title.size() + t.last.size() > 128 * 4) __builtin_trap();
  }
  if (size >= 544) {
    std::vector<uint8_t> rgba = velm::box_art_pixels(data);
    if (rgba.size() != 256u * 256u * 4u) __builtin_trap();
  }
  return 0;
}
