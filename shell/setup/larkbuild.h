// Running the build tool and other helper programs: Windows command-line
// quoting, UTF-8 to UTF-16, and a child process whose output is logged and
// cut into lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CappedLog;
struct PlatformProcess;

namespace larkbuild {

// UTF-16 form of a UTF-8 text. Invalid bytes become U+FFFD, as the Windows
// conversion does; an empty text gives an empty text.
std::u16string widen(const std::string& utf8);

// One argument quoted for a Windows command line, so that the C runtime of
// the program started splits it back into exactly `arg`.
std::u16string quote_arg(const std::u16string& arg);

// The whole command line: each argument widened, quoted and joined with
// single spaces. Windows starts programs with this text; elsewhere the
// argument vector is passed as it is and this serves the record.
std::u16string command_line(const std::vector<std::string>& args);

// The most bytes of one line that are handed on; a longer line is cut to
// this (at a character boundary) and ends in kCutMark. Only what is kept of
// a line is bounded this way: the logs still receive every byte.
constexpr size_t kMaxLineBytes = 4096;
extern const char kCutMark[];

// Cuts a byte stream that arrives in chunks into lines. A line ends at "\n"
// or "\r", so CR LF ends one line; empty lines are skipped. A line split
// across chunks is carried over to the next one, up to kMaxLineBytes of it.
class LineSplitter {
 public:
  // Calls on_line(std::string_view) for each complete, non-empty line. The
  // view is only valid during the call.
  template <typename OnLine>
  void feed(const char* data, size_t size, OnLine&& on_line) {
    const char* p = data;
    const char* end = data + size;
    // The next "\n" and "\r" at or after p; searched again only once p has
    // passed them, so a chunk is scanned once whatever its line endings.
    const char* lf = nullptr;
    const char* cr = nullptr;
    while (p < end) {
      if (!lf || lf < p) lf = find(p, end, '\n');
      if (!cr || cr < p) cr = find(p, end, '\r');
      const char* cut = lf < cr ? lf : cr;
      if (cut == end) {
        keep(p, end);
        return;
      }
      if (partial_.empty() && !cut_) {
        if (cut > p) deliver(std::string_view(p, size_t(cut - p)), on_line);
      } else {
        keep(p, cut);
        deliver(std::string_view(partial_), on_line);
        partial_.clear();
        cut_ = false;
      }
      p = cut + 1;
    }
  }

  // At the end of the stream: hands over a last line that had no ending.
  template <typename OnLine>
  void finish(OnLine&& on_line) {
    if (partial_.empty()) return;
    std::string last;
    last.swap(partial_);
    deliver(std::string_view(last), on_line);
    cut_ = false;
  }

  // `line` cut to kMaxLineBytes at a character boundary, with kCutMark.
  static std::string shortened(std::string_view line);

 private:
  static const char* find(const char* p, const char* end, char c) {
    const void* hit = std::memchr(p, c, size_t(end - p));
    return hit ? static_cast<const char*>(hit) : end;
  }

  // Carries a piece of the current line over, as much as the limit allows.
  void keep(const char* p, const char* end) {
    size_t n = size_t(end - p);
    size_t room = kMaxLineBytes + 1 - std::min(partial_.size(), kMaxLineBytes + 1);
    if (n > room) {
      n = room;
      cut_ = true;
    }
    partial_.append(p, n);
  }

  // A callback that takes (line, cut) also learns whether the line was cut.
  template <typename OnLine>
  void deliver(std::string_view line, OnLine& on_line) {
    const bool whole = line.size() <= kMaxLineBytes && !cut_;
    std::string kept = whole ? std::string() : shortened(line);
    const std::string_view shown = whole ? line : std::string_view(kept);
    if constexpr (std::is_invocable_v<OnLine&, std::string_view, bool>) on_line(shown, !whole);
    else on_line(shown);
  }

  std::string partial_;  // at most kMaxLineBytes + 1 bytes
  bool cut_ = false;     // the current line had more than partial_ holds
};

// Lets another thread end a run of run_process_lines: cancel() ends the
// program and everything it started, now or as soon as it has started.
class RunCancel {
 public:
  void cancel();
  bool cancelled();
  // For run_process_lines: the running program (ended at once when the run
  // was cancelled before it started), and its end.
  void attach(::PlatformProcess* process);
  void detach();

 private:
  std::mutex mutex_;
  ::PlatformProcess* process_ = nullptr;
  bool cancelled_ = false;
};

// Runs a program without a window, as a job (it and everything it starts end
// with the launcher), its standard output and error on one pipe.
// Every byte goes to `log` (when it is open; the run goes on without it when
// it is not, or when it fails) and each non-empty output line to `on_line`,
// with whether it was cut to kMaxLineBytes (such a line is never whole data).
// Returns the exit code, or -1 when the program could not start.
// With `cancel`, another thread can end it early.
int run_process_lines(const std::vector<std::string>& args, CappedLog* log,
                      const std::function<void(const std::string& line, bool cut)>& on_line,
                      RunCancel* cancel = nullptr);

}  // namespace larkbuild
