// The update check and download: command lines, the lines read back, the
// checks on what the network announced, and the two detached workers.
#include "shell/update/update.h"

#include "launcher/host/launcher_ng_capi.h"
#include "launcher/ui/launcher_imgui.h"
#include "platform/platform.h"
#include "shell/app/log_caps.h"
#include "shell/app/text_util.h"
#include "shell/setup/larkbuild.h"
#include "util/capped_log.h"
#include "util/outside_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace velm::update {

namespace fs = std::filesystem;

const char kReleaseRepository[] = "larkmoor-native/larkmoor-native";

namespace {

const char kLatestPrefix[] = "[latest] ";
const char kProgressPrefix[] = "[progress] ";
const char kErrorPrefix[] = "[error] ";

// The most an announced release may hold: more is no version, address or size
// this launcher would download.
// A version as long as the window's own version fields hold (31 bytes), no longer.
constexpr size_t kVersionMax = sizeof(RecompLauncherCModPackage::version) - 1;
constexpr size_t kUrlMax = 2048;
constexpr size_t kSizeMax = 20;  // the digits of the largest 64-bit number

bool starts_with(const std::string& text, const char* prefix, std::string* rest) {
  size_t n = std::char_traits<char>::length(prefix);
  if (text.compare(0, n, prefix) != 0) return false;
  *rest = text.substr(n);
  return true;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// One component as strtoul reads it from its first character: digits up to
// the first non-digit, 0 when there are none. Saturates instead of wrapping.
unsigned long long component(const std::string& text) {
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    unsigned digit = unsigned(c - '0');
    if (value > (~0ull - digit) / 10) return ~0ull;
    value = value * 10 + digit;
  }
  return value;
}

std::vector<std::string> split_dots(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// Adds one line of our own to a tool's log, so the log says why its answer
// was not used.
void note_in_log(CappedLog& log, const std::string& line) { log.write("[launcher] " + line + "\n"); }

void check_worker(Layout layout, std::string version) {
  std::string announced;
  bool found = false;
  // Whatever the tool prints, the log stays within its cap; the run goes on
  // without it when it cannot be opened.
  CappedLog log;
  log.create((update_dir(layout) / "check.log").string(), kUpdateCheckLogCap);
  bool cut = false;
  larkbuild::run_process_lines(check_arguments(layout), &log, [&](const std::string& line, bool line_cut) {
    std::string rest;
    if (starts_with(line, kLatestPrefix, &rest)) announced = rest, found = true, cut = line_cut;
  });
  Release release;
  if (!found) return;  // nothing announced: nothing refused
  if (cut) {
    // What was cut off may be the address's end or the size: never a release.
    note_in_log(log, "no update offered: the announcement is longer than a line may be");
    return;
  }
  if (!split_release(announced, &release)) {
    note_in_log(log, "no update offered: the announcement names no address");
    return;
  }
  std::string why;
  if (!release_is_safe(release, &why)) {
    note_in_log(log, "no update offered: " + why);
    return;
  }
  State& s = state();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!is_newer(release.version, version)) return;
    s.latest = release.version;
    s.url = release.url;
    s.size = release.size;
    s.state = kAvailable;
  }
  launcher_request_redraw();
}

void download_worker(Layout layout, std::string url, std::string size,
                     std::shared_ptr<larkbuild::RunCancel> cancel) {
  State& s = state();
  std::string message;
  const fs::path archive = archive_path(layout);
  std::error_code ec;
  // Whatever is there is an earlier run's: gone before the tool starts, so a
  // tool that writes nothing cannot hand that over as this release.
  fs::remove(archive, ec);
  if (ec) {
    std::lock_guard<std::mutex> guard(s.mutex);
    s.state = kFailed;
    s.error = "an earlier download in " + archive.string() + " could not be removed (" + ec.message() + ")";
    s.download.reset();
    launcher_request_redraw();
    return;
  }
  CappedLog log;
  log.create((update_dir(layout) / "fetch.log").string(), kUpdateFetchLogCap);
  int code = larkbuild::run_process_lines(
      download_arguments(layout, url, size), &log,
      [&](const std::string& line, bool) {
        std::string rest;
        int64_t done = 0, total = 0;
        if (starts_with(line, kProgressPrefix, &rest) && parse_progress(rest, &done, &total)) {
          {
            std::lock_guard<std::mutex> guard(s.mutex);
            s.percent = progress_percent(done, total);
          }
          launcher_request_redraw();
        } else if (starts_with(line, kErrorPrefix, &rest)) {
          message = outside_text::replaced(rest, outside_text::Use::kText);  // shown as the button's tooltip
        }
      },
      cancel.get());
  log.close();
  std::string why;
  const bool cancelled = cancel->cancelled();
  const bool complete = !cancelled && download_complete(code, archive, size, &why);
  if (!complete) fs::remove(archive, ec);  // a part of an archive is no use to anyone
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    s.download.reset();
    if (cancelled) {
      s.state = kAvailable;
      s.percent = -1;
    } else if (complete) {
      s.state = kDownloaded;
    } else {
      s.state = kFailed;
      // The tool's own reason first; without one, what we found missing.
      if (!message.empty()) s.error = message;
      else if (code != 0) s.error = "the download stopped";
      else s.error = why;
    }
  }
  launcher_request_redraw();
}

// A failed update leaves nothing running to say so: its log says it at the
// next start, once; the log is then kept under another name.
void note_failed_apply(const Layout& layout) {
  std::string log;
  if (!platform_read_file(apply_log_path(layout).string(), kUpdateApplyLogCap, &log).ok()) return;
  const std::string failure = apply_failure(log);
  if (failure.empty()) return;
  std::error_code ec;
  fs::rename(apply_log_path(layout), failed_apply_log_path(layout), ec);
  State& s = state();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.last_failure = failure;
  s.last_failure_log = (ec ? apply_log_path(layout) : failed_apply_log_path(layout)).string();
}

}  // namespace

State& state() {
  static State* s_state = new State;  // never freed: detached workers may outlive main
  return *s_state;
}

bool is_newer(const std::string& release, const std::string& current) {
  std::vector<std::string> a = split_dots(release), b = split_dots(current);
  size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned long long x = i < a.size() ? component(a[i]) : 0;
    unsigned long long y = i < b.size() ? component(b[i]) : 0;
    if (x != y) return x > y;
  }
  return false;
}

bool split_release(const std::string& text, Release* out) {
  size_t space = text.find(' ');
  if (space == std::string::npos) return false;
  out->version = text.substr(0, space);
  std::string rest = text.substr(space + 1);
  size_t next = rest.find(' ');
  out->url = rest.substr(0, next);
  out->size = next == std::string::npos ? "" : rest.substr(next + 1);
  return true;
}

bool release_is_safe(const Release& r, std::string* why) {
  std::string scratch;
  if (!why) why = &scratch;
  // Each text as text first, so the log says what hid in it; then its form.
  const struct {
    const char* name;
    const std::string& text;
    size_t max;
  } texts[] = {{"the version", r.version, kVersionMax}, {"the address", r.url, kUrlMax}, {"the size", r.size, kSizeMax}};
  for (const auto& t : texts) {
    const outside_text::Check check = outside_text::check(t.text, outside_text::Use::kPlain, t.max);
    if (!check.ok()) {
      *why = std::string(t.name) + " " + check.why();
      return false;
    }
  }
  bool version_ok = !r.version.empty();
  for (const std::string& part : split_dots(r.version)) version_ok = version_ok && all_digits(part);
  if (!version_ok) {
    *why = "the version is not dotted numbers";
    return false;
  }
  const std::string scheme = "https://";
  const bool printable_ascii =
      std::all_of(r.url.begin(), r.url.end(), [](char c) { return c > ' ' && c < 0x7F; });
  if (r.url.size() <= scheme.size() || r.url.compare(0, scheme.size(), scheme) != 0 || !printable_ascii) {
    *why = "the address is not an https address of printable ASCII without blanks";
    return false;
  }
  if (!r.size.empty() && !all_digits(r.size)) {
    *why = "the size is not a number";
    return false;
  }
  return true;
}

int progress_percent(int64_t done, int64_t total) {
  if (total <= 0) return -1;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  // done < total here, so done * 100 / total < 100; the product is formed in
  // 128 bits because done may be near the 64-bit limit.
  return int(static_cast<__int128>(done) * 100 / total);
}

bool parse_progress(const std::string& text, int64_t* done, int64_t* total) {
  const char* p = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long d = std::strtoll(p, &end, 10);
  if (end == p || *end != '/' || errno == ERANGE) return false;
  p = end + 1;
  long long t = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  *done = d;
  *total = t;
  return t > 0;
}

bool download_complete(int exit_code, const fs::path& archive, const std::string& size, std::string* why) {
  std::string scratch;
  if (!why) why = &scratch;
  if (exit_code != 0) {
    *why = "the download stopped";
    return false;
  }
  std::error_code ec;
  fs::file_status status = fs::status(archive, ec);
  if (ec || !fs::is_regular_file(status)) {
    *why = "the download left no archive";
    return false;
  }
  uintmax_t bytes = fs::file_size(archive, ec);
  if (ec || bytes == 0) {
    *why = "the downloaded archive is empty";
    return false;
  }
  if (all_digits(size) && component(size) != bytes) {
    *why = "the downloaded archive is " + std::to_string(bytes) + " bytes instead of " + size;
    return false;
  }
  return true;
}

fs::path update_dir(const Layout& layout) {
  std::error_code ec;
  fs::path root = fs::absolute(layout.root, ec);
  return (ec ? layout.root : root) / "update";
}
fs::path archive_path(const Layout& layout) { return update_dir(layout) / "release.zip"; }
fs::path apply_log_path(const Layout& layout) { return update_dir(layout) / "apply.log"; }
fs::path failed_apply_log_path(const Layout& layout) { return update_dir(layout) / "apply-failed.log"; }

std::string apply_failure(const std::string& log) {
  for (const std::string& line : split_lines(log)) {
    std::string rest;
    if (!starts_with(line, kErrorPrefix, &rest)) continue;
    rest = outside_text::replaced(rest, outside_text::Use::kText);
    return rest.empty() ? std::string("no reason given") : rest;
  }
  return {};
}
fs::path updater_path(const Layout& layout) {
  return update_dir(layout) / ("LarkmoorUpdate" + layout.build_tool.extension().string());
}

std::vector<std::string> check_arguments(const Layout& layout) {
  return {layout.build_tool.string(), "latest", "--repo", kReleaseRepository};
}

std::vector<std::string> download_arguments(const Layout& layout, const std::string& url, const std::string& size) {
  std::vector<std::string> args = {layout.build_tool.string(), "fetch", "--url", url, "--out",
                                   archive_path(layout).string()};
  if (!size.empty()) args.insert(args.end(), {"--size", size});
  return args;
}

std::vector<std::string> apply_arguments(const Layout& layout, int64_t launcher_id) {
  std::error_code ec;
  fs::path root = fs::absolute(layout.root, ec);
  return {updater_path(layout).string(), "apply-update", "--zip", archive_path(layout).string(), "--into",
          (ec ? layout.root : root).string(), "--wait", std::to_string(launcher_id), "--restart"};
}

void start_check(const Layout& layout, const std::string& version) {
  State& s = state();
  std::string as = platform_env_get("VELM_UPDATE_AS");
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    s.layout = layout;
    s.version = as.empty() ? version : as;
  }
  std::error_code ec;
  fs::create_directories(update_dir(layout), ec);
  fs::remove(updater_path(layout), ec);  // left by the last finished update
  fs::remove(archive_path(layout), ec);  // handed over then: never again
  // The updater wrote its log after this launcher's last run had ended, so
  // nothing could keep it small while it grew; it is capped now instead.
  capped_log_trim_file(apply_log_path(layout).string(), kUpdateApplyLogCap, nullptr);
  note_failed_apply(layout);
  try {
    std::thread(check_worker, layout, as.empty() ? version : as).detach();
  } catch (const std::system_error&) {
    // No thread, no check: the header simply stays empty this time.
  }
}

void start_download() {
  State& s = state();
  Layout layout;
  std::string url, size;
  auto cancel = std::make_shared<larkbuild::RunCancel>();
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.state != kAvailable && s.state != kFailed) return;
    s.state = kDownloading;
    s.percent = -1;
    s.error.clear();
    s.download = cancel;
    layout = s.layout;
    url = s.url;
    size = s.size;
  }
  try {
    std::thread(download_worker, layout, url, size, cancel).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(s.mutex);
    s.state = kFailed;
    s.error = "the download stopped";
    s.download.reset();
  }
}

void cancel_download() {
  State& s = state();
  std::shared_ptr<larkbuild::RunCancel> download;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.state != kDownloading) return;
    download = s.download;
  }
  if (download) download->cancel();  // the worker offers the update again when the tool has gone
}

}  // namespace velm::update
