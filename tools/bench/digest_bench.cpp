// Digest throughput: the project's CRC-32, SHA-1 and SHA-256 against zlib's
// crc32() and OpenSSL's EVP digests on the same buffer in the same run, plus
// digest_file over a temporary file of the same bytes.
//
//   usage: digest_bench [MiB=256] [repetitions=5]
//
//   1. Test data and measuring helpers
//   2. Streamed file (runs first, before the big buffer raises peak RSS)
//   3. In-memory table
//   4. main
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/cpu_features.h"
#include "util/crc32.h"
#include "util/digest_file.h"
#include "util/sha1.h"
#include "util/sha256.h"

namespace {

// ---- 1. Test data and measuring helpers -----------------------------------

constexpr size_t kMiB = size_t(1) << 20;

// splitmix64: the file and the buffer get the same bytes, so their digests
// can be checked against each other.
struct ByteStream {
  uint64_t state = 0x5EED5EED12345678ull;
  void fill(uint8_t* p, size_t n) {  // n is a multiple of 8
    for (size_t i = 0; i < n; i += 8) {
      uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      std::memcpy(p + i, &z, 8);
    }
  }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double mb_per_s(size_t bytes, double s) { return bytes / 1e6 / s; }

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // KiB on Linux
}

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "digest_bench: %s\n", why.c_str());
  std::exit(1);
}

struct Digests {
  uint32_t crc32 = 0;
  uint8_t sha1[20] = {};
  uint8_t sha256[32] = {};
};

// ---- 2. Streamed file ------------------------------------------------------

Digests bench_file(size_t bytes) {
  char path[] = "/tmp/digest_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) die(std::string("mkstemp: ") + std::strerror(errno));
  {
    // Written in small pieces so that the peak RSS below is set by digest_file.
    constexpr size_t kPiece = 64 * 1024;
    std::vector<uint8_t> piece(kPiece);
    ByteStream stream;
    for (size_t done = 0; done < bytes; done += kPiece) {
      stream.fill(piece.data(), kPiece);
      if (write(fd, piece.data(), kPiece) != static_cast<ssize_t>(kPiece)) die("cannot write the temporary file");
    }
    close(fd);
  }

  const long rss_before = peak_rss_kib();
  VesperkitFileDigests got;
  char error[512];
  const auto start = std::chrono::steady_clock::now();
  const int ok = vesperkit_digest_file(path, VESPERKIT_DIGEST_ALL, &got, error, sizeof error);
  const double s = seconds_since(start);
  const long rss_after = peak_rss_kib();
  unlink(path);
  if (!ok) die(error);
  if (got.size != bytes) die("digest_file read a different size");

  std::printf("digest_file, CRC-32 + SHA-1 + SHA-256 in one pass over a %zu MiB file (page cache):\n",
              bytes / kMiB);
  std::printf("  %.0f MB/s, %.2f s; peak RSS %ld KiB -> %ld KiB (growth %ld KiB, chunk %u KiB)\n\n",
              mb_per_s(bytes, s), s, rss_before, rss_after, rss_after - rss_before,
              VESPERKIT_DIGEST_FILE_CHUNK / 1024);

  Digests d;
  d.crc32 = got.crc32;
  std::memcpy(d.sha1, got.sha1, 20);
  std::memcpy(d.sha256, got.sha256, 32);
  return d;
}

// ---- 3. In-memory table ---------------------------------------------------

template <typename Fn>
double time_once(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return seconds_since(start);
}

void openssl_digest(const EVP_MD* md, const uint8_t* p, size_t n, uint8_t* out) {
  unsigned len = 0;
  if (EVP_Digest(p, n, out, &len, md, nullptr) != 1) die("EVP_Digest failed");
}

struct Row {
  const char* digest;
  std::string ours;
  double ours_mbs;
  const char* reference;
  double ref_mbs;
};

void print_rows(const std::vector<Row>& rows) {
  std::printf("%-8s  %-22s %10s   %-16s %10s   %8s\n", "digest", "ours", "MB/s", "reference", "MB/s",
              "ours/ref");
  for (const Row& r : rows)
    std::printf("%-8s  %-22s %10.0f   %-16s %10.0f   %8.2f\n", r.digest, r.ours.c_str(), r.ours_mbs, r.reference,
                r.ref_mbs, r.ours_mbs / r.ref_mbs);
}

}  // namespace

// ---- 4. main ---------------------------------------------------------------

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  if (mib == 0 || reps <= 0) die("usage: digest_bench [MiB=256] [repetitions=5]");
  const size_t bytes = mib * kMiB;

  const bool fast_crc = vesperkit_digest_fast_crc32() != 0;
  const bool fast_sha = vesperkit_digest_fast_sha() != 0;
  std::printf("fast paths on this CPU: CRC-32 %s, SHA %s; best of %d runs over %zu MiB; MB = 10^6 bytes\n\n",
              fast_crc ? "PCLMULQDQ" : "none", fast_sha ? "SHA-NI" : "none", reps, mib);

  const Digests from_file = bench_file(bytes);

  std::vector<uint8_t> buffer(bytes);
  ByteStream().fill(buffer.data(), bytes);
  const uint8_t* data = buffer.data();

  Digests ours, ref;
  std::vector<Row> rows;
  // Runs the reference, ours on the fast path (if any) and ours with the
  // portable path forced in turn within each repetition, so a disturbance
  // from other processes hits them alike; keeps the best time of each.
  // Every result of ours must equal the reference's.
  const auto measure = [&](const char* digest, bool has_fast, const char* reference, auto&& run_ours,
                           auto&& run_ref, auto&& same) {
    double ref_s = 1e300, fast_s = 1e300, portable_s = 1e300;
    for (int r = 0; r < reps; ++r) {
      ref_s = std::min(ref_s, time_once(run_ref));
      for (int portable = has_fast ? 0 : 1; portable < 2; ++portable) {
        vesperkit_digest_force_portable(portable);
        double& best = portable ? portable_s : fast_s;
        best = std::min(best, time_once(run_ours));
        if (!same()) die(std::string(digest) + ": our result differs from " + reference);
      }
      vesperkit_digest_force_portable(0);
    }
    const double ref_mbs = mb_per_s(bytes, ref_s);
    if (has_fast) rows.push_back({digest, "fast path", mb_per_s(bytes, fast_s), reference, ref_mbs});
    rows.push_back({digest, has_fast ? "portable" : "portable (only)", mb_per_s(bytes, portable_s), reference, ref_mbs});
  };

  measure(
      "CRC-32", fast_crc, "zlib crc32_z", [&] { ours.crc32 = vesperkit_crc32_compute(data, bytes); },
      [&] { ref.crc32 = static_cast<uint32_t>(crc32_z(0, data, bytes)); }, [&] { return ours.crc32 == ref.crc32; });
  measure(
      "SHA-1", fast_sha, "OpenSSL EVP", [&] { vesperkit_sha1_compute(data, bytes, ours.sha1); },
      [&] { openssl_digest(EVP_sha1(), data, bytes, ref.sha1); },
      [&] { return std::memcmp(ours.sha1, ref.sha1, 20) == 0; });
  measure(
      "SHA-256", fast_sha, "OpenSSL EVP", [&] { vesperkit_sha256_compute(data, bytes, ours.sha256); },
      [&] { openssl_digest(EVP_sha256(), data, bytes, ref.sha256); },
      [&] { return std::memcmp(ours.sha256, ref.sha256, 32) == 0; });

  print_rows(rows);

  if (from_file.crc32 != ours.crc32 || std::memcmp(from_file.sha1, ours.sha1, 20) != 0 ||
      std::memcmp(from_file.sha256, ours.sha256, 32) != 0)
    die("digest_file differs from the in-memory digests");
  std::printf("\nall results agree with the references and with digest_file\n");
  return 0;
}
