// The launcher's pictures. Each function draws one at its final size.
#pragma once

#include "canvas.h"
#include "text.h"

namespace am {

enum class Verdict { Ok, Warn, Bad, None };

Canvas drawBrandMark();
Canvas drawBrandNds();
Canvas drawPad(const Font& bold);
Canvas drawVerdict(Verdict v);
Canvas drawMemoryCard();
Canvas drawBoxArt();
Canvas drawBackground();

}  // namespace am
