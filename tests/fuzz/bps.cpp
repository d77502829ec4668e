// BPS patches against a fixed ROM. The input is the patch after its magic;
// its source and patch CRCs are set right here, or nearly every input would
// stop at the first checksum and the actions would never be reached.
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "util/crc32.h"
#include "util/ips_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> patch = fuzz_support::with_magic("BPS1", data, size);
  const std::vector<uint8_t>& rom = fuzz_support::rom();
  if (patch.size() > 18) {
    fuzz_support::put_le32(patch, patch.size() - 12, vesperkit_crc32_compute(rom.data(), rom.size()));
    fuzz_support::put_le32(patch, patch.size() - 4, vesperkit_crc32_compute(patch.data(), patch.size() - 4));
  }
  uint8_t* out = nullptr;
  size_t len = 0;
  if (rom_patch_apply_capped(rom.data(), rom.size(), patch.data(), patch.size(), fuzz_support::kCap, &out, &len)) {
    fuzz_support::check_result(out, len, 0);
    std::free(out);
  }
  return 0;
}
