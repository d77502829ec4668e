// Draws the launcher's pictures into a folder:
//   lng_asset_maker OUT_DIR FONT_TTF [--preview PREVIEW_DIR]
//   lng_asset_maker --flags OUT_PNG COLOR_EMOJI_TTF
// FONT_TTF is the bold face used for button letters. --preview also writes PNGs of each
// picture over the window background, full size and at the sizes the window shows them.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "drawings.h"
#include "flags.h"
#include "palette.h"

namespace {

struct Picture {
  const char* name;
  std::function<am::Canvas()> draw;
  std::vector<int> previewHeights;  // heights the window shows it at
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--flags") {
    int flags = 0;
    if (!am::writeFlagSheet(argv[3], argv[2], &flags)) {
      std::fprintf(stderr, "asset_maker: cannot draw the flag sheet %s from %s\n", argv[2], argv[3]);
      return 1;
    }
    std::printf("asset_maker: %d flags in %s\n", flags, argv[2]);
    return 0;
  }
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--preview")) {
    std::fprintf(stderr, "usage: %s OUT_DIR FONT_TTF [--preview PREVIEW_DIR]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const std::string preview = argc == 5 ? argv[4] : "";
  am::Font bold;
  if (!bold.load(argv[2])) {
    std::fprintf(stderr, "asset_maker: cannot read font %s\n", argv[2]);
    return 1;
  }

  using am::Verdict;
  const std::vector<Picture> pictures = {
      {"brand_mark", am::drawBrandMark, {33, 32, 66}},
      {"brand_nds", am::drawBrandNds, {33, 32, 66}},
      {"pad_nds", [&] { return am::drawPad(bold); }, {200, 150}},
      {"verdict_ok", [] { return am::drawVerdict(Verdict::Ok); }, {24, 32, 48}},
      {"verdict_warn", [] { return am::drawVerdict(Verdict::Warn); }, {24, 32, 48}},
      {"verdict_bad", [] { return am::drawVerdict(Verdict::Bad); }, {24, 32, 48}},
      {"verdict_none", [] { return am::drawVerdict(Verdict::None); }, {24, 32, 48}},
      {"memcard", am::drawMemoryCard, {24, 32, 48}},
      {"boxart", am::drawBoxArt, {64, 96, 128}},
      {"background", am::drawBackground, {}},
  };

  for (const Picture& pic : pictures) {
    const am::Canvas c = pic.draw();
    const std::string base = std::string(pic.name);
    const bool isBackground = base == "background";
    const bool ok = isBackground ? am::writeJpg(out + "/" + base + ".jpg", c, am::palette::kBackground, 92)
                                 : am::writeTga(out + "/" + base + ".tga", c);
    if (!ok) {
      std::fprintf(stderr, "asset_maker: cannot write %s/%s\n", out.c_str(), base.c_str());
      return 1;
    }
    if (preview.empty()) continue;
    // One sheet: the picture, then each window size as shown and magnified 4x.
    std::vector<am::Canvas> smalls;
    int sheetW = c.width() + 8, sheetH = c.height();
    for (int h : pic.previewHeights) {
      smalls.push_back(c.resized((c.width() * h + c.height() / 2) / c.height(), h));
      sheetW += smalls.back().width() * 5 + 16;
      sheetH = std::max(sheetH, h * 4);
    }
    am::Canvas sheet(sheetW, sheetH);
    sheet.blit(c, 0, 0);
    int x = c.width() + 8;
    for (const am::Canvas& s : smalls) {
      sheet.blit(s, x, 0);
      sheet.blit(s.zoomed(4), x + s.width() + 8, 0);
      x += s.width() * 5 + 16;
    }
    am::writePng(preview + "/" + base + ".png", sheet, am::palette::kPanel);
  }
  return 0;
}
