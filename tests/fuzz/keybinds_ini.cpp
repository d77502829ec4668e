// keybinds.ini: any bytes read; what is read writes out and reads back as the
// same codes, and any codes at all write out as a file that reads back as
// those codes or as unbound, never as another control.
#include "shell/app/controls.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool same(const velm::Controls& a, const velm::Controls& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const velm::Controls read = velm::read_controls_text(bytes);
  const std::string text = velm::controls_text(read);
  check(same(velm::read_controls_text(text), read));

  if (size >= sizeof(velm::Controls)) {
    velm::Controls codes;
    std::memcpy(&codes, data, sizeof codes);
    const std::string written = velm::controls_text(codes);
    const velm::Controls back = velm::read_controls_text(written);
    for (int i = 0; i < velm::kDsButtonCount; ++i) {
      check(back.keys[i] == codes.keys[i] || back.keys[i] == 0);
      check(back.pads[i] == codes.pads[i] || back.pads[i] == 0);
    }
    check(velm::controls_text(back) == written);
  }
  return 0;
}
