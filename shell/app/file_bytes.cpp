/*
 * Reads user files into byte vectors without ever taking more than asked. One helper checks the
 * path's type before opening and grows the buffer in 64 KiB steps up to a limit. The three public
 * readers differ only in how they judge the amount read: the head read accepts a short file, the
 * range read demands the full count, and the whole-file read asks for one byte past the cap so an
 * oversize file is caught without reading all of it.
 */
#include "shell/app/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

namespace velm {

namespace fs = std::filesystem;

namespace {

// Reads up to `limit` bytes from `offset`. The type is checked before
// opening because opening a FIFO for reading waits for a writer.
ReadStatus read_up_to(const fs::path& path, uint64_t offset, size_t limit, std::vector<uint8_t>* out,
                      std::string* error) {
  out->clear();
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    // Both a status call failing with no_such_file_or_directory and a successful call that finds
    // nothing count as missing; any other failure keeps the system's own message and gives kError.
    bool missing = ec == std::errc::no_such_file_or_directory || (!ec && !fs::exists(status));
    if (error) *error = missing ? std::make_error_code(std::errc::no_such_file_or_directory).message() : ec.message();
    return missing ? ReadStatus::kMissing : ReadStatus::kError;
  }
  if (!fs::is_regular_file(status)) {
    if (error) *error = fs::is_directory(status) ? "it is a folder" : "it is not a file";
    return ReadStatus::kNotAFile;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "it cannot be opened";
    return ReadStatus::kError;
  }
  if (offset > 0 && (offset > static_cast<uint64_t>(std::numeric_limits<std::streamoff>::max()) ||
                     !in.seekg(static_cast<std::streamoff>(offset)))) {
    if (error) *error = "it is too short";
    return ReadStatus::kError;
  }
  // Grow in steps: `limit` can be far larger than the file.
  const size_t kStep = 1 << 16;
  while (out->size() < limit) {
    size_t before = out->size();
    size_t want = std::min(kStep, limit - before);
    out->resize(before + want);
    in.read(reinterpret_cast<char*>(out->data() + before), static_cast<std::streamsize>(want));
    out->resize(before + static_cast<size_t>(in.gcount()));
    // A short read sets eof and fail and ends the loop with the bytes read so far kept; only
    // badbit, checked below, marks a real read error.
    if (!in) break;
  }
  if (in.bad()) {
    out->clear();
    if (error) *error = "it could not be read";
    return ReadStatus::kError;
  }
  return ReadStatus::kOk;
}

}  // namespace

ReadStatus read_file_head(const fs::path& path, size_t count, std::vector<uint8_t>* out, std::string* error) {
  return read_up_to(path, 0, count, out, error);
}

ReadStatus read_file_range(const fs::path& path, uint64_t offset, size_t count, std::vector<uint8_t>* out,
                           std::string* error) {
  ReadStatus status = read_up_to(path, offset, count, out, error);
  if (status == ReadStatus::kOk && out->size() < count) {
    out->clear();
    if (error) *error = "it is too short";
    return ReadStatus::kError;
  }
  return status;
}

ReadStatus read_whole_file(const fs::path& path, size_t cap, std::vector<uint8_t>* out, std::string* error) {
  // Example: with cap 1000 the helper asks for 1001 bytes; getting all 1001 proves the file is
  // larger than the cap and gives kTooLarge, while 1000 or fewer pass.
  ReadStatus status = read_up_to(path, 0, cap + 1, out, error);
  if (status == ReadStatus::kOk && out->size() > cap) {
    out->clear();
    if (error) *error = "it is larger than a save can be";
    return ReadStatus::kTooLarge;
  }
  return status;
}

}  // namespace velm
