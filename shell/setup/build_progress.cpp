#include "shell/setup/build_progress.h"

#include "util/outside_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace velm {
namespace {

namespace fs = std::filesystem;

const StepRange kStepRanges[] = {
    {"download", "Downloading the compiler", 0.0f, 0.045f},
    {"unpack", "Unpacking the compiler", 0.045f, 0.05f},
    {"recompile", "Recompiling the game into C", 0.05f, 0.09f},
    {"configure", "Getting the compile ready", 0.09f, 0.11f},
    {"compile", "Compiling the game", 0.11f, 0.995f},
    {"install", "Putting the game in place", 0.995f, 1.0f},
};

const StepRange* const kDownload = &kStepRanges[0];
const StepRange* const kRecompile = &kStepRanges[2];
const StepRange* const kCompile = &kStepRanges[4];

constexpr size_t kLogLines = 12;

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Keeps the newest `cap` lines; the oldest string's storage is reused.
void push_capped(std::vector<std::string>& lines, std::string_view line, size_t cap) {
  if (lines.size() < cap) {
    lines.emplace_back(line);
    return;
  }
  std::rotate(lines.begin(), lines.begin() + 1, lines.end());
  lines.back().assign(line);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest decimal number at the start of `text`, after white space and
// an optional sign; 0 when there is none. The tool's counts are plain
// decimals, so hexadecimal, "inf" and "nan" are not numbers here, and the
// result does not depend on the C locale's decimal point.
double parse_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t begin = i;
  // The digits as one whole number on the way (exact while 15 or fewer).
  uint64_t digits = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) digits = digits * 10 + uint64_t(text[i] - '0');
  size_t int_digits = i - begin;
  size_t frac_digits = 0;
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1;
    for (; j < text.size() && is_digit(text[j]); ++j) digits = digits * 10 + uint64_t(text[j] - '0');
    frac_digits = j - i - 1;
    if (int_digits + frac_digits > 0) i = j;
  }
  if (int_digits + frac_digits == 0) return 0;
  bool exponent = false;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      i = j;
      exponent = true;
    }
  }
  double value = 0;
  const bool bare_point = frac_digits == 0 && i > begin + int_digits;  // "5."
  if (!exponent && !bare_point && int_digits + frac_digits <= 15) {
    // A count as nearly every line has it ("1234", "17.5"): its digits are a
    // whole number exact in a double, and one correctly rounded division by a
    // power of ten (exact too) gives what from_chars gives.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = double(digits) / kPowers[frac_digits];
  } else {
    std::from_chars(text.data() + begin, text.data() + i, value);
  }
  return negative ? -value : value;
}

std::string utf8_name(const fs::path& path) {
  std::u8string name = path.filename().u8string();
  return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

}  // namespace

void RecentLines::push(std::string_view line) {
  if (lines_.size() < kRecentLines) {
    lines_.emplace_back(line);
    return;
  }
  lines_[next_].assign(line);  // the oldest line's storage, reused
  next_ = (next_ + 1) % kRecentLines;
}

std::vector<std::string> RecentLines::in_order() const {
  std::vector<std::string> out(lines_.begin() + std::ptrdiff_t(next_), lines_.end());
  out.insert(out.end(), lines_.begin(), lines_.begin() + std::ptrdiff_t(next_));
  return out;
}

bool BuildProgress::compiling() const { return row == kCompile; }

const StepRange* BuildProgress::range(std::string_view name) {
  for (const StepRange& row : kStepRanges) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

void BuildProgress::line(std::string_view text, BuildStatus& status, SourceSizes* scanned, bool printable) {
  // Every part of a line may be shown on the page: what cannot be drawn as it
  // stands (colour codes, stray control bytes, another code page) is marked.
  // setup.log keeps the bytes as the tool wrote them.
  std::string shown;
  if (!printable && !outside_text::check(text, outside_text::Use::kText).ok()) {
    shown = outside_text::replaced(text, outside_text::Use::kText);
    text = shown;
  }
  std::string_view rest = text;
  if (text.empty() || text[0] != '[') {
    tail.push(text);  // most of a build's output
  } else if (take_prefix(rest, "[step] ")) {
    step.assign(rest);
    row = range(step);
    if (row) {
      status.step = row->caption;
      status.detail.clear();
      status.progress = std::max(status.progress, row->from);
      if (row == kCompile) {
        if (scanned) {
          load_sizes(std::move(*scanned));
        } else {
          load_sizes();
        }
      }
    }
  } else if (take_prefix(rest, "[progress] ")) {
    progress(rest, status);
  } else if (take_prefix(rest, "[error] ")) {
    status.error.assign(rest);
  } else if (take_prefix(rest, "[log] ")) {
    push_capped(status.log, rest, kLogLines);
  } else if (take_prefix(rest, "[done]")) {
    status.progress = pack_phase ? 0.05f : 1.0f;
    status.eta = -1;
  } else {
    tail.push(text);
  }
}

void BuildProgress::progress(std::string_view text, BuildStatus& status) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return;
  size_t space = text.find(' ', slash + 1);
  std::string_view head = text.substr(0, space);  // "done/total"
  std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  double done = parse_number(text.substr(0, slash));
  double total = parse_number(head.substr(slash + 1));
  if (!(total > 0) || !row) return;

  double f = done / total;
  if (row == kDownload) {
    std::string detail(head);
    detail.replace(slash, 1, " of ");
    status.detail = detail + " MB";
  } else if (row == kRecompile) {
    status.detail.assign(rest.substr(0, rest.find(' ')));
  } else if (row == kCompile) {
    status.detail.assign(rest);
    if (weighted == -1) weighted = total >= double(sizes.size()) ? 1 : 0;
    if (weighted == 1) {
      // Each line counts the file it names once, by its size; the sources the
      // tool expects beyond those found count 1 MiB each.
      auto found = sizes.find(status.detail);
      done_bytes += double(found != sizes.end() ? found->second : kUnknownSourceBytes);
      double missing = std::max(total - double(sizes.size()), 0.0);
      double denominator = std::max(missing * double(kUnknownSourceBytes) + double(total_bytes), 1.0);
      f = done_bytes / denominator;
    }
  }
  // A tool that counts past its total must not push the bar past the step.
  f = std::clamp(f, 0.0, 1.0);
  if (row == kCompile) compile_fraction = float(f);
  float value = float(double(row->from) + double(row->to - row->from) * f);
  status.progress = std::max(status.progress, value);
}

SourceSizes scan_sources(const fs::path& work_dir) {
  SourceSizes out;
  for (const char* folder : {"recomp", "gen"}) {
    std::error_code ec;
    fs::directory_iterator it(work_dir / folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& path = it->path();
      if (path.extension() != ".c") continue;
      std::error_code size_ec;
      uint64_t size = it->file_size(size_ec);
      if (size_ec) continue;
      // The same name in both folders: the later one's size is looked up,
      // but both are compiled, so both count towards the total.
      out.sizes[utf8_name(path)] = size;
      out.total_bytes += size;
    }
  }
  return out;
}

void BuildProgress::load_sizes() { load_sizes(scan_sources(work_dir)); }

void BuildProgress::load_sizes(SourceSizes scanned) {
  sizes = std::move(scanned.sizes);
  total_bytes = scanned.total_bytes;
  done_bytes = 0;
  weighted = -1;
}

void fill_times(BuildStatus& status, std::chrono::steady_clock::time_point started,
                std::chrono::steady_clock::time_point compile_started,
                std::chrono::steady_clock::time_point now, const std::string& step,
                float compile_fraction) {
  using seconds = std::chrono::duration<double>;
  status.elapsed = seconds(now - started).count();
  if (step != "compile" || compile_fraction < 0.25f) return;
  double t = seconds(now - compile_started).count();
  if (t < 60) return;
  status.eta = (1.0 - compile_fraction) * t / compile_fraction;
}

std::string running_line(const BuildStatus& status) {
  long long whole = status.elapsed > 0 ? static_cast<long long>(status.elapsed) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  std::string out = text;
  if (status.eta >= 0) {
    long long minutes = static_cast<long long>(std::ceil(status.eta / 60));
    if (minutes <= 1) {
      out += "  -  about a minute left";
    } else {
      out += "  -  about " + std::to_string(minutes) + " minutes left";
    }
  }
  if (!status.detail.empty()) out += "  -  " + status.detail;
  return out;
}

}  // namespace velm
