// Verifying a large ROM: the launcher's hashing (CRC-32 and SHA-256 on one
// core, SHA-1 on a second, from the same chunks) against sha1sum plus
// sha256sum of the same file, in the same run, with the launcher's peak
// memory growth; then a start-up with the remembered digest of a verified ROM.
//
// usage: rom_verify_bench [MiB=512]
#include "launcher/model/launcher_model.h"
#include "platform/platform.h"
#include "util/digest_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Reads the process's high-water mark of resident memory, so it never falls; subtracting two
// readings gives growth between them. RUSAGE_SELF leaves out child processes, so the sha1sum and
// sha256sum runs do not count.
long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes mib pieces of 1 MiB each, every byte being the top 8 bits of a linear congruential state,
// so each run makes the same file (512 gives 512 MiB; 0 gives an empty file). Fails if the open,
// any write or the close fails.
bool make_file(const std::string& path, size_t mib) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<unsigned char> chunk(1 << 20);
  uint32_t state = 12345;
  bool ok = true;
  for (size_t i = 0; i < mib && ok; ++i) {
    for (auto& b : chunk) state = state * 1664525u + 1013904223u, b = static_cast<unsigned char>(state >> 24);
    ok = std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
  }
  return std::fclose(f) == 0 && ok;
}

// The timing covers spawning the tool as well as hashing, with its output discarded. A start
// failure or a nonzero exit returns -1; code starts at 1, so the run only counts when the wait
// stores 0.
double run_tool(const char* tool, const std::string& file) {
  PlatformSpawn spawn;
  spawn.argv = {tool, file};
  spawn.output = PLATFORM_OUTPUT_FILE;
  spawn.output_path = "/dev/null";
  auto start = Clock::now();
  PlatformProcess* p = platform_process_start(spawn, nullptr);
  if (!p) return -1;
  int code = 1;
  platform_process_wait(p, &code);
  platform_process_close(p);
  return code == 0 ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 512;
  // The process id in the name keeps runs started at the same time from sharing one file.
  std::string file = "/tmp/rom-verify-bench-" + std::to_string(getpid()) + ".nds";
  if (!make_file(file, mib)) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  // Warm the page cache once so every reader below sees the same conditions.
  run_tool("/usr/bin/sha1sum", file);

  static const char* const kSha1[] = {"0000000000000000000000000000000000000000"};
  RecompLauncherCConfig config{};
  config.system_name = "NINTENDO DS";
  config.rom_sha1_list = kSha1;
  config.rom_sha1_count = 1;
  auto model = std::make_unique<LauncherModel>();
  launcher_model_init(model.get(), nullptr, &config, nullptr);

  // Both start high so the first of the three rounds always replaces them. The reference is the
  // sum of one round's two tools, and the best sum is kept. rss_before is read before the loop, so
  // growth covers all three set_rom calls.
  double ours = 1e9, reference = 1e9;
  long rss_before = peak_rss_kib();
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    launcher_model_set_rom(model.get(), file.c_str());
    ours = std::min(ours, std::chrono::duration<double>(Clock::now() - start).count());
    double sha1 = run_tool("/usr/bin/sha1sum", file);
    double sha256 = run_tool("/usr/bin/sha256sum", file);
    // The temporary ROM is removed before this early exit.
    if (sha1 < 0 || sha256 < 0) {
      std::fprintf(stderr, "sha1sum or sha256sum failed\n");
      std::remove(file.c_str());
      return 1;
    }
    reference = std::min(reference, sha1 + sha256);
  }
  long growth = peak_rss_kib() - rss_before;

  // The same three digests in one pass on one core, for the two-core gain.
  double one_core = 1e9;
  // A failed digest stops the loop and leaves one_core at 1e9.
  for (int i = 0; i < 3; ++i) {
    VesperkitFileDigests d;
    auto start = Clock::now();
    if (!vesperkit_digest_file(file.c_str(), VESPERKIT_DIGEST_ALL, &d, nullptr, 0)) break;
    one_core = std::min(one_core, std::chrono::duration<double>(Clock::now() - start).count());
  }

  // The physical limit: the slower digest alone, on the cached file.
  double slowest_alone = 1e9;
  for (int i = 0; i < 3; ++i) {
    VesperkitFileDigests d;
    auto start = Clock::now();
    if (!vesperkit_digest_file(file.c_str(), VESPERKIT_DIGEST_SHA256, &d, nullptr, 0)) break;
    slowest_alone = std::min(slowest_alone, std::chrono::duration<double>(Clock::now() - start).count());
  }
  // getloadavg fills at most three samples and may fail; the -1 defaults show which samples are
  // missing.
  double load[3] = {-1, -1, -1};
  getloadavg(load, 3);

  // Start-up: the accepted ROM is hashed once, then recalled while unchanged.
  std::string digest_dir = "/tmp/rom-verify-bench-" + std::to_string(getpid());
  // The accepted list now holds this ROM's own SHA-1, copied out of the first model. sha1_text and
  // accepted must outlive both init calls, which only keep the pointer.
  std::string sha1_text = model->rom_sha1_hex;
  const char* accepted[] = {sha1_text.c_str()};
  config.rom_sha1_list = accepted;
  char old_cwd[4096] = {};
  double first = -1, again = -1;
  // The working directory moves to a fresh pid-named directory, which gets rom-digest.cfg. If
  // mkdir fails (for example, the directory exists), first and again stay -1 and print as such.
  if (getcwd(old_cwd, sizeof old_cwd) && mkdir(digest_dir.c_str(), 0700) == 0 && chdir(digest_dir.c_str()) == 0) {
    auto verified = std::make_unique<LauncherModel>();
    auto start = Clock::now();
    launcher_model_init(verified.get(), nullptr, &config, file.c_str());
    first = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    launcher_model_init(verified.get(), nullptr, &config, file.c_str());
    again = std::chrono::duration<double>(Clock::now() - start).count();
    // A second init that did not match the ROM is not reported as a remembered start.
    if (!verified->sha1_match) again = -1;
    std::remove((digest_dir + "/rom-digest.cfg").c_str());
    // digest_dir is absolute, so rmdir works after leaving it.
    if (chdir(old_cwd) != 0) std::fprintf(stderr, "cannot go back to %s\n", old_cwd);
    rmdir(digest_dir.c_str());
  }
  std::remove(file.c_str());

  // Converts MiB to the decimal MB used in the rates: 512 MiB is 536.87 MB, so 0.5 s prints 1074
  // MB/s.
  double mb = static_cast<double>(mib) * 1048576.0 / 1e6;
  std::printf("verifying a %zu MiB ROM (best of 3, page cache warm)\n", mib);
  std::printf("  launcher (SHA-256 | SHA-1 + CRC-32, two cores): %.3f s  %.0f MB/s\n", ours, mb / ours);
  std::printf("  sha1sum + sha256sum:                          %.3f s  %.0f MB/s\n", reference, mb / reference);
  // For example, tools taking 2.0 s against ours at 0.5 s print 4.00.
  std::printf("  ratio (reference time / ours): %.2f   (aim: 4 or more)\n", reference / ours);
  std::printf("  one core, one pass (CRC-32 + SHA-256 + SHA-1):  %.3f s  %.0f MB/s; two-core gain %.2fx\n", one_core,
              mb / one_core, one_core / ours);
  // Since ours cannot beat SHA-256 alone, reference / slowest_alone is the highest ratio the
  // launcher could reach.
  std::printf("  limit (SHA-256 alone, cached): %.3f s  %.0f MB/s; ours takes %.2fx the limit, the best ratio "
              "possible is %.2f\n",
              slowest_alone, mb / slowest_alone, ours / slowest_alone, reference / slowest_alone);
  std::printf("  load average at the end: %.2f %.2f %.2f (on %ld cores)\n", load[0], load[1], load[2],
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  peak memory growth while verifying: %ld KiB   (aim: under 16384)\n", growth);
  std::printf("  sha1 %s\n", model->rom_sha1_hex);
  std::printf("model init with the accepted ROM: first %.3f s (hashes and remembers), next %.4f s (remembered)\n",
              first, again);
  return 0;
}
