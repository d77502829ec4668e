// Reading user files into memory: regular files only (a folder, a FIFO or a
// device named like one is refused, never waited on), never more than asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velm {

enum class ReadStatus {
  kOk,
  kMissing,     // nothing at the path
  kNotAFile,    // a folder, FIFO, device or socket
  kTooLarge,    // more than the cap (read_whole_file only)
  kError,       // the system refused; the reason is in `error`
};

// The first `count` bytes of the regular file at `path` (fewer when it is
// shorter). `error`, when given, receives a reason for anything but kOk.
ReadStatus read_file_head(const std::filesystem::path& path, size_t count, std::vector<uint8_t>* out,
                          std::string* error = nullptr);

// Exactly `count` bytes at `offset` of the regular file at `path`; kError
// when the file ends before them.
ReadStatus read_file_range(const std::filesystem::path& path, uint64_t offset, size_t count,
                           std::vector<uint8_t>* out, std::string* error = nullptr);

// The whole regular file at `path` when it holds at most `cap` bytes.
ReadStatus read_whole_file(const std::filesystem::path& path, size_t cap, std::vector<uint8_t>* out,
                           std::string* error = nullptr);

}  // namespace velm
