#include "util/capped_log.h"

#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Room for the marker: its longest form (a line end, a 20-digit count and
// the words) is 46 bytes.
constexpr uint64_t kMarkerRoom = 64;
// How far a cut moves at most to land on a line end; a longer line is cut
// where it is.
constexpr uint64_t kLineSlack = 4096;
// Bytes moved per read and write when the tail is copied within the file.
constexpr size_t kCopyChunk = 1 << 16;

// The stream position of the last cut point below `total` (> cap).
uint64_t last_cut_point(const CappedLogShape& shape, uint64_t total) {
  return shape.cap + (total - shape.cap - 1) / shape.step * shape.step;
}

// How many bytes of the head stay: `window` holds the head's last
// `shape.head_slack` bytes, and the head ends after the last line end there.
uint64_t head_cut(const CappedLogShape& shape, const char* window, bool* ends_line) {
  for (size_t i = shape.head_slack; i > 0; --i) {
    if (window[i - 1] == '\n') {
      *ends_line = true;
      return shape.head - shape.head_slack + i;
    }
  }
  *ends_line = false;
  return shape.head;
}

// How many bytes the tail skips to start after the first line end of
// `window` (its first `size` bytes).
size_t tail_skip(const char* window, size_t size) {
  const void* end = std::memchr(window, '\n', size);
  return end ? size_t(static_cast<const char*>(end) - window) + 1 : 0;
}

bool read_exactly(std::FILE* file, uint64_t offset, char* out, size_t size) {
  return platform_stream_seek(file, uint64_t(offset)) && std::fread(out, 1, size, file) == size;
}

}  // namespace

CappedLogShape capped_log_shape(uint64_t cap) {
  CappedLogShape shape;
  shape.cap = std::max(cap, kCappedLogMinCap);
  shape.head = shape.cap / 8;
  const uint64_t rest = shape.cap - shape.head - kMarkerRoom;
  // A short tail and a long step: the tail is copied within the file once
  // per step, so staying under the cap costs a seventh of the output read
  // and written again, and a flood of output stalls only rarely.
  shape.tail = rest / 8;
  shape.step = rest - shape.tail;
  shape.head_slack = size_t(std::min(kLineSlack, shape.head / 4));
  shape.tail_slack = size_t(std::min(kLineSlack, shape.tail / 4));
  return shape;
}

std::string capped_log_marker(uint64_t left_out, bool head_ends_line) {
  std::string line = head_ends_line ? "" : "\n";
  return line + "[... " + std::to_string(left_out) + " bytes left out ...]\n";
}

// ---- CappedLog ----------------------------------------------------------------

bool CappedLog::create(const std::string& path, uint64_t cap) {
  close();
  shape_ = capped_log_shape(cap);
  total_ = 0;
  cut_ = failed_ = false;
  error_ = 0;
  // Read as well as written: the tail is copied within the file at a cut.
  file_ = platform_fopen(path, "w+b");
  if (!file_) {
    error_ = errno ? errno : EIO;
    failed_ = true;
    return false;
  }
  return true;
}

bool CappedLog::close() {
  if (!file_) return false;
  bool ok = !failed_;
  if (std::fclose(file_) != 0 && ok) {
    error_ = errno ? errno : EIO;
    ok = false;
  }
  file_ = nullptr;
  return ok;
}

bool CappedLog::fail() {
  error_ = errno ? errno : EIO;
  failed_ = true;
  return false;
}

bool CappedLog::write(const void* data, size_t size) {
  if (!file_ || failed_) return false;
  const char* p = static_cast<const char*>(data);
  const uint64_t end = total_ + size;
  const uint64_t next = cut_ ? last_cut_ + shape_.step : shape_.cap;
  if (end > next) {
    // The file takes the output as it is up to the first cut point passed.
    const size_t before = size_t(next - total_);
    if (!append(p, before)) return false;
    p += before;
    size -= before;
    // Only the last cut point passed matters: a write many times the step
    // is cut once, and what lies before its tail never touches the file.
    const uint64_t at = last_cut_point(shape_, end);
    if (!cut(at, at == next ? nullptr : p)) return false;
    const size_t skipped = size_t(at - total_);
    total_ = at;
    p += skipped;
    size -= skipped;
  }
  if (!append(p, size)) return false;
  // Each write reaches the system now: a killed process loses nothing of it.
  return std::fflush(file_) == 0 || fail();
}

bool CappedLog::append(const char* data, size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) return fail();
  total_ += size;
  return true;
}

bool CappedLog::read_at(uint64_t offset, char* out, size_t size) {
  return read_exactly(file_, offset, out, size) || fail();
}

bool CappedLog::decide_head() {
  char window[kLineSlack];
  if (!read_at(shape_.head - shape_.head_slack, window, shape_.head_slack)) return false;
  head_end_ = head_cut(shape_, window, &head_ends_line_);
  return true;
}

// Moves `size` bytes at file offset `from` down to `to` (< from), front to
// back, so no chunk is overwritten before it is read.
bool CappedLog::copy_within(uint64_t from, uint64_t to, uint64_t size) {
  std::vector<char> chunk(size_t(std::min<uint64_t>(size, kCopyChunk)));
  for (uint64_t done = 0; done < size;) {
    const size_t n = size_t(std::min<uint64_t>(size - done, chunk.size()));
    if (!read_at(from + done, chunk.data(), n)) return false;
    if (!platform_stream_seek(file_, uint64_t(to + done)) || std::fwrite(chunk.data(), 1, n, file_) != n) {
      return fail();
    }
    done += n;
  }
  return true;
}

bool CappedLog::cut(uint64_t at, const char* data) {
  if (!cut_ && !decide_head()) return false;
  // The tail: the last `tail` bytes before the cut point, from the first
  // line start near their front.
  const uint64_t from = at - shape_.tail;
  char window[kLineSlack];
  const char* front = data ? data + (from - total_) : window;
  if (!data && !read_at(offset_of(from), window, shape_.tail_slack)) return false;
  const uint64_t start = from + tail_skip(front, shape_.tail_slack);
  const uint64_t size = at - start;

  const std::string marker = capped_log_marker(start - head_end_, head_ends_line_);
  const uint64_t tail_at = head_end_ + marker.size();
  // The tail's old place lies well past its new one (a step past it, less
  // the slack), so the marker never lands on bytes still to be copied.
  if (!platform_stream_seek(file_, uint64_t(head_end_)) ||
      std::fwrite(marker.data(), 1, marker.size(), file_) != marker.size()) {
    return fail();
  }
  if (data) {
    if (size > 0 && std::fwrite(data + (start - total_), 1, size_t(size), file_) != size) return fail();
  } else if (!copy_within(offset_of(start), tail_at, size)) {
    return false;
  }
  if (!platform_stream_seek(file_, uint64_t(tail_at + size)) || !platform_stream_truncate(file_)) return fail();
  cut_ = true;
  last_cut_ = at;
  tail_start_ = start;
  tail_offset_ = tail_at;
  return true;
}

// ---- Finished logs --------------------------------------------------------------

namespace {

// What a CappedLog would have left of the `total` bytes of `in`.
bool capped_contents(std::FILE* in, uint64_t total, const CappedLogShape& shape, std::string* out) {
  std::string head(size_t(shape.head), '\0');
  if (!read_exactly(in, 0, head.data(), head.size())) return false;
  bool ends_line = false;
  head.resize(size_t(head_cut(shape, head.data() + (shape.head - shape.head_slack), &ends_line)));

  const uint64_t from = last_cut_point(shape, total) - shape.tail;
  std::string tail(size_t(total - from), '\0');
  if (!read_exactly(in, from, tail.data(), tail.size())) return false;
  const size_t skip = tail_skip(tail.data(), shape.tail_slack);

  *out = head;
  *out += capped_log_marker(from + skip - head.size(), ends_line);
  out->append(tail, skip, std::string::npos);
  return true;
}

}  // namespace

bool capped_log_trim_file(const std::string& path, uint64_t cap, int* error) {
  int scratch = 0;
  if (!error) error = &scratch;
  std::FILE* in = platform_open_regular_file(path, error);
  if (!in) return false;
  const CappedLogShape shape = capped_log_shape(cap);
  const int64_t size = platform_stream_size(in);
  std::string capped;
  bool ok = size >= 0;
  if (ok && uint64_t(size) > shape.cap) {
    errno = 0;
    ok = capped_contents(in, uint64_t(size), shape, &capped);
  }
  if (!ok) *error = errno ? errno : EIO;
  std::fclose(in);
  if (!ok || capped.empty()) return ok;
  return platform_write_file_atomic(path, capped.data(), capped.size(), error);
}
