// The check of outside text: whatever the bytes, what it accepts is kept as it
// is by the replacement, what it refuses is changed, the replacement is always
// accepted, plain text is the stricter use, and the cap is exact.
#include "util/outside_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (outside_text::Use use : {outside_text::Use::kPlain, outside_text::Use::kText}) {
    const outside_text::Check c = outside_text::check(text, use);
    const std::string shown = outside_text::replaced(text, use);
    check(outside_text::check(shown, use).ok());
    check(c.ok() == (shown == text));
    check(c.ok() == c.why().empty());
    check(c.ok() || c.offset < size);
    check(c.fault != outside_text::Fault::kTooLong);
    check(outside_text::check(text, use, size).fault == c.fault);
    if (size > 0) check(outside_text::check(text, use, size - 1).fault == outside_text::Fault::kTooLong);
  }
  if (outside_text::check(text, outside_text::Use::kPlain).ok()) {
    check(outside_text::check(text, outside_text::Use::kText).ok());
  }
  return 0;
}
