// Running the build tool and other helper programs: Windows command-line
// quoting, UTF-8 to UTF-16, and a child process whose output is logged and
// cut into lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Cuts a byte stream that arrives in chunks into lines. A line ends at "\n"
// or "\r", so CR LF ends one line; empty lines are skipped. A line split
// across chunks is carried over to the next one.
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
        partial_.append(p, end);
        return;
      }
      if (partial_.empty()) {
        if (cut > p) on_line(std::string_view(p, size_t(cut - p)));
      } else {
        partial_.append(p, cut);
        on_line(std::string_view(partial_));
        partial_.clear();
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
    on_line(std::string_view(last));
  }

 private:
  static const char* find(const char* p, const char* end, char c) {
    const void* hit = std::memchr(p, c, size_t(end - p));
    return hit ? static_cast<const char*>(hit) : end;
  }

  std::string partial_;
};

// Runs a program without a window, as a job (it and everything it starts end
// with the launcher), its standard output and error on one pipe.
// Every byte goes to the file `log_path` (created or truncated; the run goes
// on without it when it cannot be opened) and each non-empty output line to
// `on_line`. Returns the exit code, or -1 when the program could not start.
int run_process_lines(const std::vector<std::string>& args, const std::string& log_path,
                      const std::function<void(const std::string&)>& on_line);

}  // namespace larkbuild
