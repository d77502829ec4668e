// Letter outlines from a TrueType font, turned into shapes like any other.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace am {

class Font {
 public:
  bool load(const std::string& path);
  // The outline of `text`, scaled so a capital H is capHeight pixels tall, its ink centred on centre.
  Shape text(const std::string& text, Vec2 centre, float capHeight) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // an stbtt_fontinfo, kept opaque so callers need no stb header
};

}  // namespace am
