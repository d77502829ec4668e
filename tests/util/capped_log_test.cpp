// Capped logs: exactly the output within the cap; past it the head, a line
// with the count left out and the newest tail, however the output arrives,
// on disk after every write, and the same for a finished log capped later.
#include "util/capped_log.h"

#include "support/capped_log_check.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using capped_test::is_capped;
using capped_test::lines;

constexpr uint64_t kCap = 8192;

std::string write_log(const fs::path& path, const std::string& output, uint64_t cap, size_t piece) {
  CappedLog log;
  EXPECT_TRUE(log.create(path.string(), cap));
  capped_test::write_in_pieces(log, output, piece);
  EXPECT_EQ(log.written(), output.size());
  EXPECT_TRUE(log.close());
  return lngtest::read_file(path);
}

TEST(CappedLog, TheMarkerSaysHowMuchWasLeftOut) {
  EXPECT_EQ(capped_log_marker(123456789, true), "[... 123456789 bytes left out ...]\n");
  EXPECT_EQ(capped_log_marker(1, false), "\n[... 1 bytes left out ...]\n");
  // The largest count still fits the room a log keeps for it.
  const CappedLogShape shape = capped_log_shape(kCap);
  EXPECT_LE(shape.head + capped_log_marker(UINT64_MAX, false).size() + shape.tail + shape.step, shape.cap);
}

// Around the cap and its later cut points, in pieces of every kind: within
// the cap the file is the output; past it head, marker and tail, and the
// same file however the output was cut into writes.
TEST(CappedLog, KeepsTheHeadAndTheNewestTailPastTheCap) {
  lngtest::ScratchDir dir{"capped"};
  const CappedLogShape shape = capped_log_shape(kCap);
  const uint64_t sizes[] = {0,
                            1,
                            kCap - 1,
                            kCap,  // exactly at the cap: still all of it
                            kCap + 1,
                            kCap + shape.step,
                            kCap + shape.step + 1,
                            kCap + 3 * shape.step + 17,
                            40 * kCap + 5};
  for (uint64_t size : sizes) {
    const std::string output = lines(size_t(size));
    const std::string whole = write_log(dir / "whole.log", output, kCap, 0);
    EXPECT_TRUE(is_capped(whole, output, kCap)) << size << " bytes";
    for (size_t piece : {size_t(1), size_t(7), size_t(1000), size_t(shape.step + 3)}) {
      if (size > 4 * kCap && piece == 1) continue;  // byte by byte only where it is quick
      EXPECT_EQ(write_log(dir / "pieces.log", output, kCap, piece), whole)
          << size << " bytes in pieces of " << piece;
    }
  }
}

TEST(CappedLog, OneByteOverTheCapIsCountedRight) {
  lngtest::ScratchDir dir{"capped"};
  const std::string output = lines(kCap + 1);
  const std::string file = write_log(dir / "a.log", output, kCap, 0);
  ASSERT_TRUE(is_capped(file, output, kCap));
  const size_t marker = file.find("[... ");
  const size_t after = file.find("]\n", marker) + 2;
  EXPECT_EQ(file.substr(marker, after - marker),
            capped_log_marker(output.size() - marker - (file.size() - after), true));
}

// Output without line ends is cut where it is, and the marker still stands
// on a line of its own.
TEST(CappedLog, OutputWithoutLinesIsCutWhereItIs) {
  lngtest::ScratchDir dir{"capped"};
  const std::string output(5 * kCap, 'x');
  const std::string file = write_log(dir / "a.log", output, kCap, 1000);
  ASSERT_TRUE(is_capped(file, output, kCap));
  const CappedLogShape shape = capped_log_shape(kCap);
  EXPECT_EQ(file.substr(shape.head, 6), "\n[... ");
}

// A tiny cap is raised to the smallest one, so head and tail are still worth
// reading.
TEST(CappedLog, ATinyCapIsRaised) {
  lngtest::ScratchDir dir{"capped"};
  const std::string output = lines(3 * kCappedLogMinCap);
  const std::string file = write_log(dir / "a.log", output, 10, 100);
  EXPECT_TRUE(is_capped(file, output, kCappedLogMinCap));
  EXPECT_EQ(capped_log_shape(10).cap, kCappedLogMinCap);
}

// What a reader (or a crash) finds at any moment: after every write the file
// is already the capped form of everything written so far, ending with the
// newest bytes.
TEST(CappedLog, EveryWriteIsOnDiskAtOnce) {
  lngtest::ScratchDir dir{"capped"};
  const fs::path path = dir / "open.log";
  const std::string output = lines(6 * kCap);
  CappedLog log;
  ASSERT_TRUE(log.create(path.string(), kCap));
  for (size_t at = 0, piece = 1; at < output.size(); at += piece, piece = piece % 700 + 333) {
    piece = std::min(piece, output.size() - at);
    ASSERT_TRUE(log.write(output.data() + at, piece));
    ASSERT_TRUE(is_capped(lngtest::read_file(path), output.substr(0, at + piece), kCap)) << "after " << at + piece;
  }
}

TEST(CappedLog, AnUnwritablePathIsReportedAndTouchesNothing) {
  lngtest::ScratchDir dir{"capped"};
  fs::create_directories(dir / "folder");
  lngtest::write_file(dir / "folder" / "kept.txt", "kept");
  for (const fs::path& path : {dir / "missing" / "a.log", dir / "folder"}) {
    CappedLog log;
    EXPECT_FALSE(log.create(path.string(), kCap)) << path;
    EXPECT_NE(log.error(), 0) << path;
    EXPECT_FALSE(log.is_open());
    EXPECT_FALSE(log.write("lost\n"));
    EXPECT_FALSE(log.close());
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(lngtest::read_file(dir / "folder" / "kept.txt"), "kept");
}

// Opening again starts afresh, so one writer can serve run after run.
TEST(CappedLog, OpeningAgainStartsAfresh) {
  lngtest::ScratchDir dir{"capped"};
  CappedLog log;
  ASSERT_TRUE(log.create((dir / "a.log").string(), kCap));
  capped_test::write_in_pieces(log, lines(3 * kCap), 500);
  ASSERT_TRUE(log.create((dir / "a.log").string(), kCap));
  EXPECT_EQ(log.written(), 0u);
  ASSERT_TRUE(log.write("second run\n"));
  log.close();
  EXPECT_EQ(lngtest::read_file(dir / "a.log"), "second run\n");
}

// A log that something else wrote, capped afterwards, comes out exactly as if
// it had been written through a capped log; within its cap it is left alone.
TEST(CappedLogTrim, GivesWhatWritingThroughTheLogGives) {
  lngtest::ScratchDir dir{"capped"};
  const CappedLogShape shape = capped_log_shape(kCap);
  for (uint64_t size : {uint64_t(0), kCap, kCap + 1, kCap + shape.step + 1, 40 * kCap + 5}) {
    const std::string output = lines(size_t(size));
    const std::string streamed = write_log(dir / "streamed.log", output, kCap, 4096);
    lngtest::write_file(dir / "finished.log", output);
    int error = -1;
    EXPECT_TRUE(capped_log_trim_file((dir / "finished.log").string(), kCap, &error)) << size;
    EXPECT_EQ(lngtest::read_file(dir / "finished.log"), streamed) << size;
  }
  const std::string long_line(5 * kCap, 'x');
  lngtest::write_file(dir / "finished.log", long_line);
  EXPECT_TRUE(capped_log_trim_file((dir / "finished.log").string(), kCap, nullptr));
  EXPECT_EQ(lngtest::read_file(dir / "finished.log"), write_log(dir / "streamed.log", long_line, kCap, 0));
}

TEST(CappedLogTrim, AMissingOrUnreadableLogIsReported) {
  lngtest::ScratchDir dir{"capped"};
  int error = 0;
  EXPECT_FALSE(capped_log_trim_file((dir / "missing.log").string(), kCap, &error));
  EXPECT_NE(error, 0);
  fs::create_directories(dir / "folder.log");
  error = 0;
  EXPECT_FALSE(capped_log_trim_file((dir / "folder.log").string(), kCap, &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(fs::is_directory(dir / "folder.log"));
}

}  // namespace
