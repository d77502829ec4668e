// The build tool's output: bytes cut into lines in chunks of any size lose
// nothing but line ends, and the line protocol keeps the percentage within
// 0..1 and never lets it fall back (except at "[done]" of the pack command,
// which starts the build's own scale).
#include "shell/setup/build_progress.h"
#include "shell/setup/larkbuild.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t chunk = 1 + data[0] % 64;
  const bool pack_phase = data[1] & 1;
  const char* text = reinterpret_cast<const char*>(data + 2);
  const size_t length = size - 2;

  velm::BuildProgress progress;
  progress.work_dir = "/nonexistent/fuzz-build";
  progress.pack_phase = pack_phase;
  velm::BuildStatus status;
  std::string joined;
  auto on_line = [&](std::string_view line) {
    check(!line.empty() && line.find_first_of("\r\n") == std::string_view::npos);
    joined.append(line);
    const float before = status.progress;
    velm::SourceSizes none;
    progress.line(line, status, &none);
    check(std::isfinite(status.progress) && status.progress >= 0.0f && status.progress <= 1.0f);
    if (line.substr(0, 6) != "[done]") check(status.progress >= before);
    (void)velm::running_line(status);
  };
  larkbuild::LineSplitter splitter;
  for (size_t at = 0; at < length; at += chunk) {
    splitter.feed(text + at, length - at < chunk ? length - at : chunk, on_line);
  }
  splitter.finish(on_line);

  std::string expected;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\r' && text[i] != '\n') expected += text[i];
  }
  check(joined == expected);
  return 0;
}
