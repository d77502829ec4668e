// Log files that never grow past a size cap.
//
// Up to its cap a log is exactly what was written. Past it the file keeps the
// head of the output and its newest tail, with one line between them that
// says how much was left out:
//
//   ...the first lines...
//   [... 123456789 bytes left out ...]
//   ...the newest lines...
//
// The head ends at a line end and the tail starts at a line start where a
// line ends near the cut. Every write reaches the system before it returns,
// and the file always ends with the newest output, so a process that is
// killed leaves a log that still tells what it did last.
#ifndef LNG_UTIL_CAPPED_LOG_H
#define LNG_UTIL_CAPPED_LOG_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The smallest cap a log takes; a smaller one is raised to it.
constexpr uint64_t kCappedLogMinCap = 4096;

// Where a log past its cap is cut: the head is the first `head` bytes (moved
// back to a line end), and whenever the output passes the next cut point
// the file is rewritten to the head, the marker and the last `tail` bytes
// (moved forward to a line start). Between cuts new output is appended
// straight to the file, so the cut points are `cap`, `cap + step`,
// `cap + 2 * step`..., whatever the sizes of the writes.
struct CappedLogShape {
  uint64_t cap = 0;
  uint64_t head = 0;
  uint64_t tail = 0;
  uint64_t step = 0;
  size_t head_slack = 0;  // how far back the head may end to end at a line
  size_t tail_slack = 0;  // how far forward the tail may start to start a line
};
CappedLogShape capped_log_shape(uint64_t cap);

// The line put between head and tail for `left_out` bytes, with a line end
// in front when the head does not end in one.
std::string capped_log_marker(uint64_t left_out, bool head_ends_line);

// One log file being written.
class CappedLog {
 public:
  CappedLog() = default;
  ~CappedLog() { close(); }
  CappedLog(const CappedLog&) = delete;
  CappedLog& operator=(const CappedLog&) = delete;

  // Creates or truncates `path` (UTF-8). False, with the system error in
  // error(), when it cannot be opened; the log then takes nothing.
  bool create(const std::string& path, uint64_t cap);
  bool is_open() const { return file_ != nullptr; }

  // Appends bytes. False when the log is not open or the system refused a
  // write; after such a failure the log takes nothing more and the file
  // keeps what it had.
  bool write(const void* data, size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()); }

  // Closes the file. False when it was not open or anything failed since
  // it was opened.
  bool close();

  // Bytes given to write() since create(), kept or left out.
  uint64_t written() const { return total_; }
  int error() const { return error_; }

 private:
  bool append(const char* data, size_t size);
  // Rewrites the file as head, marker and the tail that ends at stream
  // position `at`. The tail's bytes are in `data` (which starts at stream
  // position total_) or, when null, already in the file.
  bool cut(uint64_t at, const char* data);
  bool decide_head();
  bool read_at(uint64_t offset, char* out, size_t size);
  bool copy_within(uint64_t from, uint64_t to, uint64_t size);
  // Where stream position `pos` lies in the file, for bytes still in it.
  uint64_t offset_of(uint64_t pos) const { return cut_ ? tail_offset_ + (pos - tail_start_) : pos; }
  bool fail();

  std::FILE* file_ = nullptr;
  CappedLogShape shape_;
  uint64_t total_ = 0;       // stream bytes written
  bool cut_ = false;         // the file is head, marker and tail
  bool failed_ = false;
  int error_ = 0;
  uint64_t head_end_ = 0;    // head bytes kept
  bool head_ends_line_ = false;
  uint64_t last_cut_ = 0;    // stream position of the last cut
  uint64_t tail_start_ = 0;  // stream position of the first tail byte kept
  uint64_t tail_offset_ = 0; // its offset in the file
};

// Caps a finished log that something else wrote: when `path` holds more
// than `cap` bytes it is replaced, atomically, by exactly what a CappedLog
// with that cap would have left of the same output. True when the file is
// within its cap now; false with the system error in `*error` (when given)
// when it could not be read or replaced, the file then unchanged.
bool capped_log_trim_file(const std::string& path, uint64_t cap, int* error);

#endif
