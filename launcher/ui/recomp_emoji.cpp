// Rendering one emoji sequence: flag pairs from the flag sheet when it has
// them, everything else through this system's colour-font backend.
#include "launcher/ui/recomp_emoji.h"

#include <cstdlib>

#include "launcher/ui/recomp_emoji_backend.h"

namespace {

int s_backend_state = -1;  // -1 not probed, 0 unavailable, 1 available

bool backend_ready() {
  if (s_backend_state < 0) {
    const RecompEmojiBackend* b = recomp_emoji_platform_backend();
    s_backend_state = b && b->probe && b->probe() ? 1 : 0;
  }
  return s_backend_state == 1;
}

}  // namespace

extern "C" {

int recomp_emoji_render(const char* text, size_t length, int px, RecompEmojiImage* out) {
  if (!text || length == 0 || px <= 0 || !out) return 0;
  out->width = out->height = 0;
  out->pixels = nullptr;
  char a, b;
  if (recomp_emoji_flags_code(text, length, &a, &b) && recomp_emoji_flags_render(a, b, px, out)) return 1;
  if (!backend_ready()) return 0;
  return recomp_emoji_platform_backend()->render(text, length, px, out) ? 1 : 0;
}

void recomp_emoji_free(RecompEmojiImage* image) {
  if (!image) return;
  std::free(image->pixels);
  image->pixels = nullptr;
  image->width = image->height = 0;
}

const char* recomp_emoji_backend_name(void) {
  return backend_ready() ? recomp_emoji_platform_backend()->name : "none";
}

int recomp_emoji_backend_available(void) { return backend_ready() ? 1 : 0; }

}  // extern "C"
