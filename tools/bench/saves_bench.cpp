// The Saves page's cost with a full backups folder: one refresh (read and
// summarise velm.sav and every backup, sort, publish the card) against
// reading the same bytes with plain fread, and one Replace (backup plus
// atomic write, each flushed to disk) against writing the two files with
// fwrite and fsync.
//
// usage: saves_bench [backups=100] [rounds=20]
#include "shell/saves/saves.h"
#include "tools/make_test_save/save_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// fflush moves stdio's buffer to the kernel before fsync, so the flushed case forces all bytes to
// disk. fclose always runs, and any failed step returns false.
bool write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes, bool flush) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  if (flush) ok = ok && fsync(fileno(f)) == 0;
  return std::fclose(f) == 0 && ok;
}

// Counts every byte read, 64 KiB at a time, from each entry of the folder. Entries that fail to
// open are skipped.
size_t read_all(const fs::path& folder) {
  size_t total = 0;
  std::vector<char> buffer(1 << 16);
  for (const auto& e : fs::directory_iterator(folder)) {
    FILE* f = std::fopen(e.path().c_str(), "rb");
    if (!f) continue;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
    std::fclose(f);
  }
  return total;
}

// Both copies of a save get this block: the given town, a first player "Ana" and the given bells.
// Encoding errors are ignored.
lngtools::SaveBlockSpec spec(const char* town, uint32_t bells) {
  lngtools::SaveBlockSpec b;
  lngtools::encode_save_text(town, &b.town, nullptr);
  lngtools::encode_save_text("Ana", &b.players[0], nullptr);
  b.bells = bells;
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 100;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  if (count < 1 || rounds < 1) return 2;
  // velm.sav and b.sav are written by relative name into this directory, which becomes current.
  // The import_from calls below use the same relative names.
  fs::path dir = fs::temp_directory_path() / ("saves-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "backups");
  fs::current_path(dir);
  std::vector<uint8_t> a = lngtools::make_save_file(spec("Pine", 1), spec("Pine", 1));
  std::vector<uint8_t> b = lngtools::make_save_file(spec("Oak", 2), spec("Oak", 2));
  write_bytes("velm.sav", a, false);
  write_bytes("b.sav", b, false);
  // With 100 backups the names run from velm-100000.sav to velm-100099.sav. Each backup has
  // different bells.
  for (int i = 0; i < count; ++i) {
    lngtools::SaveBlockSpec s = spec("Pine", static_cast<uint32_t>(i));
    write_bytes(dir / "backups" / ("velm-" + std::to_string(100000 + i) + ".sav"), lngtools::make_save_file(s, s), false);
  }

  auto start = Clock::now();
  for (int r = 0; r < rounds; ++r) velm::saves::refresh();
  // This is the average per refresh, not the best time.
  double refresh = seconds_since(start) / rounds;
  start = Clock::now();
  size_t bytes = 0;
  for (int r = 0; r < rounds; ++r) bytes += read_all(dir / "backups");
  double plain = seconds_since(start) / rounds;
  std::printf("refresh with %d backups: %.2f ms; fread of the same %.1f MiB: %.2f ms; ratio %.2f\n", count,
              refresh * 1e3, static_cast<double>(bytes) / rounds / (1 << 20), plain * 1e3, refresh / plain);

  // Replaces are capped at 10: 20 rounds give 10, and 3 rounds give 3.
  int replaces = rounds < 10 ? rounds : 10;
  start = Clock::now();
  for (int r = 0; r < replaces; ++r) {
    // Even rounds import b.sav and odd rounds velm.sav, so each Replace changes the current save.
    velm::saves::import_from(r % 2 ? "velm.sav" : "b.sav");
    velm::saves::replace_confirmed();
  }
  double replace = seconds_since(start) / replaces;
  start = Clock::now();
  for (int r = 0; r < replaces; ++r) {
    // Per round, the baseline makes one new flushed file and overwrites one existing flushed file.
    write_bytes(dir / ("copy-" + std::to_string(r)), a, true);
    write_bytes(dir / "velm-plain.sav", b, true);
  }
  double flushed = seconds_since(start) / replaces;
  std::printf("replace (refresh included): %.2f ms; two flushed fwrites: %.2f ms; ratio %.2f\n", replace * 1e3,
              flushed * 1e3, replace / flushed);
  std::error_code ec;
  // The error_code forms keep a failed cleanup from throwing. The directory is left before it is
  // removed.
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(dir, ec);
  return 0;
}
