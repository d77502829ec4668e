// Capped logs when things go wrong: a writer killed mid-run, a disk that
// fills up.
#include "util/capped_log.h"

#include "support/capped_log_check.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using capped_test::is_capped;

constexpr uint64_t kCap = 8192;

// A writer killed without warning, past several cuts, leaves the log a
// writer that closed normally leaves: head, marker and the tail up to its
// last write.
TEST(CappedLogKilled, LeavesAUsableLogEndingWithItsLastWrite) {
  lngtest::ScratchDir dir{"capped"};
  const std::string output = capped_test::lines(9 * kCap + 123);
  for (size_t piece : {size_t(97), size_t(4096), output.size()}) {
    const fs::path killed = dir / "killed.log";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CappedLog log;
      if (!log.create(killed.string(), kCap)) _exit(1);
      for (size_t at = 0; at < output.size(); at += piece) {
        if (!log.write(output.data() + at, std::min(piece, output.size() - at))) _exit(1);
      }
      raise(SIGKILL);  // no close, no destructor, no exit handlers
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "pieces of " << piece;

    CappedLog closed;
    ASSERT_TRUE(closed.create((dir / "closed.log").string(), kCap));
    capped_test::write_in_pieces(closed, output, piece);
    ASSERT_TRUE(closed.close());
    const std::string file = lngtest::read_file(killed);
    EXPECT_TRUE(is_capped(file, output, kCap)) << "pieces of " << piece;
    EXPECT_EQ(file, lngtest::read_file(dir / "closed.log")) << "pieces of " << piece;
  }
}

// A write the system refuses is reported, and the log takes nothing after it
// rather than leave a file with a gap.
TEST(CappedLogFull, AFailedWriteIsReportedAndStopsTheLog) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  CappedLog log;
  ASSERT_TRUE(log.create("/dev/full", kCap));
  EXPECT_FALSE(log.write("first line\n"));
  EXPECT_EQ(log.error(), ENOSPC);
  EXPECT_FALSE(log.write("second line\n"));
  EXPECT_FALSE(log.close());
}

}  // namespace
