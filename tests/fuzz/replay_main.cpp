// Runs a fuzz target without libFuzzer, so ordinary (and sanitizer) builds
// exercise it in every test run: first any files named on the command line
// (a saved corpus or crash inputs), then a fixed-seed stream of random and
// mutated inputs. Deterministic, so a failure repeats.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int replay_path(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) n += replay_path(entry.path());
    return n;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return 0;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

void mutate(std::mt19937& rng, std::vector<uint8_t>& b) {
  switch (rng() % 4) {
    case 0: if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8)); break;
    case 1: if (!b.empty()) b[rng() % b.size()] = uint8_t(rng()); break;
    case 2: b.insert(b.begin() + (b.empty() ? 0 : rng() % b.size()), uint8_t(rng())); break;
    default: if (!b.empty()) b.erase(b.begin() + rng() % b.size()); break;
  }
}

}  // namespace

// Targets that write and read files for each input ask for fewer.
#ifndef LNG_REPLAY_ROUNDS
#define LNG_REPLAY_ROUNDS 20000
#endif

int main(int argc, char** argv) {
  int files = 0;
  for (int i = 1; i < argc; ++i) files += replay_path(argv[i]);
  std::mt19937 rng(20261213);
  std::vector<uint8_t> input;
  const int rounds = LNG_REPLAY_ROUNDS;
  for (int i = 0; i < rounds; ++i) {
    if (i % 50 == 0) {
      input.resize(rng() % 400);
      // Small numbers dominate real records; keep many bytes low.
      for (auto& v : input) v = uint8_t(rng() % 3 == 0 ? rng() : rng() % 8);
    }
    mutate(rng, input);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("replayed %d files and %d generated inputs\n", files, rounds);
  return 0;
}
