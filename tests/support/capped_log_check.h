// Helpers for tests of capped logs: output to write, and what a log capped
// from that output may look like.
#pragma once

#include "util/capped_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace capped_test {

// Numbered lines of varying length, `size` bytes in all (the last line may
// be cut short).
inline std::string lines(size_t size) {
  std::string out;
  for (size_t i = 1; out.size() < size; ++i) {
    out += "line " + std::to_string(i) + std::string(i % 37, '.') + "\n";
  }
  out.resize(size);
  return out;
}

// Writes `output` in pieces of `piece` bytes (the whole at once for 0).
inline void write_in_pieces(CappedLog& log, const std::string& output, size_t piece) {
  if (piece == 0) piece = std::max<size_t>(output.size(), 1);
  for (size_t at = 0; at < output.size(); at += piece) {
    ASSERT_TRUE(log.write(output.data() + at, std::min(piece, output.size() - at))) << "at " << at;
  }
}

// Checks that `file` is what a log with `cap` may hold after `output`: the
// output itself within the cap; past it a head of the output, the marker
// with the count of bytes between, and a tail of the output, no more than
// the cap, with the head and tail as long as the log's shape promises and,
// where the output has lines near the cuts, whole lines.
inline ::testing::AssertionResult is_capped(const std::string& file, const std::string& output, uint64_t cap) {
  const CappedLogShape shape = capped_log_shape(cap);
  if (output.size() <= shape.cap) {
    if (file == output) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "within the cap the log is not the output (" << file.size()
                                         << " bytes for " << output.size() << ")";
  }
  if (file.size() > shape.cap) {
    return ::testing::AssertionFailure() << file.size() << " bytes past a cap of " << cap;
  }
  const size_t at = file.find("[... ");
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no marker";
  // The marker may start with a line end of its own.
  for (size_t head : {at, at - (at > 0 ? 1 : 0)}) {
    const bool ends_line = head > 0 && output[head - 1] == '\n';
    const size_t marker_end = file.find("]\n", at) + 2;
    const size_t tail = file.size() - marker_end;
    if (head + tail >= output.size()) continue;
    const std::string expected = output.substr(0, head) +
                                 capped_log_marker(output.size() - head - tail, ends_line) +
                                 output.substr(output.size() - tail);
    if (expected != file) continue;
    if (head + shape.head_slack < shape.head || head > shape.head) {
      return ::testing::AssertionFailure() << "a head of " << head << " bytes";
    }
    if (tail + shape.tail_slack < shape.tail) {
      return ::testing::AssertionFailure() << "a tail of " << tail << " bytes";
    }
    const std::string near_head = output.substr(shape.head - shape.head_slack, shape.head_slack);
    if (near_head.find('\n') != std::string::npos && !ends_line) {
      return ::testing::AssertionFailure() << "the head does not end at a line end";
    }
    const size_t tail_from = output.size() - tail;
    if (output[tail_from - 1] != '\n' && output.find('\n', tail_from) < tail_from + shape.tail_slack) {
      return ::testing::AssertionFailure() << "the tail does not start at a line start";
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not head, marker with the count left out, and tail:\n"
                                       << file.substr(0, std::min<size_t>(file.size(), 300));
}

}  // namespace capped_test
