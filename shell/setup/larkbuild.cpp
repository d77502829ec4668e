#include "shell/setup/larkbuild.h"

#include "platform/platform.h"
#include "util/capped_log.h"

#include <mutex>

namespace larkbuild {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void append_code_point(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(char16_t(c));
  } else {
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

const char kCutMark[] = "\xE2\x80\xA6";

std::string LineSplitter::shortened(std::string_view line) {
  size_t n = std::min(line.size(), kMaxLineBytes);
  // Back to the first byte of a character, so the mark never follows half of one.
  if (n < line.size()) {
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
  }
  std::string out(line.substr(0, n));
  out += kCutMark;
  return out;
}

std::u16string widen(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(char16_t(b));
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte, which is what rules
    // out overlong forms, surrogates and code points past U+10FFFF.
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A broken sequence becomes one replacement for the bytes that were
    // still valid (its maximal valid prefix); decoding resumes after them.
    size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < length; ++k, ++j) {
      unsigned char t = j < n ? static_cast<unsigned char>(utf8[j]) : 0;
      unsigned char first = k == 1 ? lo : 0x80, last = k == 1 ? hi : 0xBF;
      if (j >= n || t < first || t > last) {
        ok = false;
        break;
      }
      c = (c << 6) | (t & 0x3F);
    }
    if (ok) {
      append_code_point(out, c);
    } else {
      out.push_back(kReplacement);
    }
    i = j;
  }
  return out;
}

std::u16string quote_arg(const std::u16string& arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string::npos) return arg;
  std::u16string out;
  out.reserve(arg.size() + 2);
  out.push_back(u'"');
  size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only escape when a quote follows them.
    if (c == u'"') {
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    out.push_back(c);
    backslashes = 0;
  }
  // Doubled at the end, so the closing quote stays a quote.
  out.append(backslashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string command_line(const std::vector<std::string>& args) {
  std::u16string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out.push_back(u' ');
    out += quote_arg(widen(args[i]));
  }
  return out;
}

void RunCancel::cancel() {
  std::lock_guard<std::mutex> guard(mutex_);
  cancelled_ = true;
  if (process_) platform_process_kill(process_);
}

bool RunCancel::cancelled() {
  std::lock_guard<std::mutex> guard(mutex_);
  return cancelled_;
}

void RunCancel::attach(PlatformProcess* process) {
  std::lock_guard<std::mutex> guard(mutex_);
  process_ = process;
  if (cancelled_) platform_process_kill(process);
}

void RunCancel::detach() {
  std::lock_guard<std::mutex> guard(mutex_);
  process_ = nullptr;
}

int run_process_lines(const std::vector<std::string>& args, CappedLog* log,
                      const std::function<void(const std::string& line, bool cut)>& on_line, RunCancel* cancel) {
  PlatformSpawn spawn;
  spawn.argv = args;
  spawn.output = PLATFORM_OUTPUT_PIPE;
  // Whatever the tool starts ends with it, and when the launcher ends.
  spawn.job = true;
  // Standard input is the null device here rather than the launcher's own:
  // none of the tools run this way reads it.
  PlatformProcess* process = nullptr;
  {
    // Held from pipe creation until the child exists and our copy of the
    // write end is closed, so that two threads starting programs never hand
    // their pipe ends to each other's child (Windows inherits every
    // inheritable handle; here the pipes are close-on-exec as well).
    static std::mutex starting;
    std::lock_guard<std::mutex> guard(starting);
    int error = 0;
    process = platform_process_start(spawn, &error);
  }
  if (!process) return -1;
  if (cancel) cancel->attach(process);  // a cancelled run still reads what little is left

  LineSplitter splitter;
  auto deliver = [&](std::string_view line, bool cut) {
    if (on_line) on_line(std::string(line), cut);
  };
  char buffer[4096];
  int64_t n;
  while ((n = platform_process_read(process, buffer, sizeof buffer)) > 0) {
    if (log) log->write(buffer, size_t(n));
    splitter.feed(buffer, size_t(n), deliver);
  }
  int exit_code = 1;
  if (!platform_process_wait(process, &exit_code)) exit_code = 1;
  if (cancel) cancel->detach();
  platform_process_close(process);
  splitter.finish(deliver);
  return exit_code;
}

}  // namespace larkbuild
