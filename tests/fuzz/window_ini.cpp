// launcher-window.ini: any bytes give either the default size or two sides
// within 200..16384, and a size that is written reads back the same.
#include "launcher/host/launcher_ng_capi.h"
#include "launcher/host/launcher_window_size.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scratch_folder.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool side_ok(int v) { return v >= 200 && v <= 16384; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int one = launcher_window_dimension(text.c_str());
  check(one == 0 || side_ok(one));

  static const std::string path = fuzz_scratch::path("launcher-window.ini");
  fuzz_scratch::write(path, data, size);
  int w = 0, h = 0;
  std::string read_from = path;
  launcher_window_size_read(&read_from, &w, &h);
  check((w == 1100 && h == 880) || (side_ok(w) && side_ok(h)));
  // A regular file is read unless it is over the size file's cap (64 KiB);
  // then it is left alone, never written over.
  check(read_from == path || size > 64 * 1024);
  read_from = path;

  if (size >= 4) {
    const int want_w = 200 + (data[0] | data[1] << 8) % 16185;
    const int want_h = 200 + (data[2] | data[3] << 8) % 16185;
    if (launcher_window_size_write(path, want_w, want_h)) {
      launcher_window_size_read(&read_from, &w, &h);
      check(w == want_w && h == want_h);
    }
  }
  return 0;
}
