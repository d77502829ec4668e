// IPS patches against a fixed ROM: the input is the patch after its magic.
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "util/ips_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> patch = fuzz_support::with_magic("PATCH", data, size);
  const std::vector<uint8_t>& rom = fuzz_support::rom();
  uint8_t* out = nullptr;
  size_t len = 0;
  if (rom_patch_apply_capped(rom.data(), rom.size(), patch.data(), patch.size(), fuzz_support::kCap, &out, &len)) {
    fuzz_support::check_result(out, len, rom.size());
    std::free(out);
  }
  return 0;
}
