// Updates: a background check for a newer release, its download from the
// header button, and the hand-over to an updater that replaces the
// installation once the launcher has quit. The build tool does the network
// work and the unpacking through its "latest", "fetch" and "apply-update"
// commands; this module runs them, reads their lines and keeps the state.
#pragma once

#include "shell/app/layout.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace larkbuild {
class RunCancel;
}

namespace velm::update {

// Where the check asks for releases (owner/name).
extern const char kReleaseRepository[];

enum UpdateState {
  kNoUpdate = 0,     // nothing known (initial; also after a check that found nothing)
  kAvailable = 1,    // a newer release can be downloaded
  kDownloading = 2,
  kFailed = 3,       // download or hand-over failed; the button retries
  kDownloaded = 4,   // handed over at the next header draw with no build running
  kUpdating = 5,     // the updater runs and the launcher is quitting
};

struct State {
  std::mutex mutex;  // guards every field below
  Layout layout;
  std::string version;  // the running launcher's, or VELM_UPDATE_AS
  std::string latest;
  std::string url;
  std::string size;     // as the tool announced it; passed back verbatim
  int state = kNoUpdate;
  int percent = -1;     // download progress 0..100, -1 unknown
  std::string error;
  std::shared_ptr<larkbuild::RunCancel> download;  // ends the running download
  // The last update's failure, found in its log at this start: the first
  // "[error] " line, and where that log is now. Empty when it went well.
  std::string last_failure;
  std::string last_failure_log;
  // The answer to "Install the update now?" asked at Quit or PLAY.
  bool install_question = false;  // open it on the next draw
  bool install_answered = false;  // Later was chosen: Quit and PLAY go on
  int install_reason = 0;         // what was held: 0 Quit, 1 PLAY
};

// The one state of the process: made on first use and never destroyed, since
// detached workers may still hold it while the process ends.
State& state();

// UI thread, at start-up: copies the layout, removes a leftover updater and
// checks for a newer release on a detached thread.
void start_check(const Layout& layout, const std::string& version);
// UI thread, from the header button: downloads the release on a detached
// thread. The archive of an earlier download is removed first, so only what
// this download wrote can be handed over.
void start_download();
// UI thread, from the header button while downloading: ends the download,
// removes what it wrote and offers the update again.
void cancel_download();
// UI thread, with `s.mutex` held and `s.state` == kDownloaded: copies the
// build tool to the updater, starts it and asks the window to close.
void apply_and_quit(State& s);
// UI thread, every frame: the header button, ending at x = right (or, with
// no update on offer, the note of a failed last update), and the question
// hold_close opens.
void draw_header(float right, float top, float height);
// The window's close hook (reason 0 Quit, 1 PLAY): with a finished download
// not yet handed over (a build was running) it asks "Install the update
// now?" first, once.
bool hold_close(int reason);

// ---- Pieces, kept apart for tests -----------------------------------------

// True when `release` is newer than `current`: dotted components compared as
// unsigned numbers from the left, missing ones counting as 0.
bool is_newer(const std::string& release, const std::string& current);

// A release as the check announced it.
struct Release {
  std::string version, url, size;
};

// Splits the text after the last "[latest] " prefix into version, url and
// size. False (no update) when there is no space after the version.
bool split_release(const std::string& text, Release* out);

// Whether an announced release may reach a command line and the header: each
// text plain outside text of a sensible length (no control characters, no
// no-break spaces, valid UTF-8); the version dotted decimal numbers, the url
// an https address of printable ASCII without blanks (at most 31 bytes of
// version), the size empty or decimal digits. `why`
// says what was wrong.
bool release_is_safe(const Release& release, std::string* why);

// Whole percent of a download, within 0..100; -1 unless total > 0.
int progress_percent(int64_t done, int64_t total);
// Reads a "[progress] done/total" line's text after the prefix.
bool parse_progress(const std::string& text, int64_t* done, int64_t* total);

// The download counts as done only when the tool exited with 0 and left a
// non-empty archive, of the announced size when that is a number. On
// failure `why` says what was missing.
bool download_complete(int exit_code, const std::filesystem::path& archive, const std::string& size,
                       std::string* why);

// The updater's log as it is left after a failed update: the text of its
// first "[error] " line (made printable), or "" when it has none.
std::string apply_failure(const std::string& log);

// Where a failed update's log is kept once it has been shown.
std::filesystem::path failed_apply_log_path(const Layout& layout);

// The update folder and its files.
std::filesystem::path update_dir(const Layout& layout);
std::filesystem::path archive_path(const Layout& layout);
// The updater's own output.
std::filesystem::path apply_log_path(const Layout& layout);
std::filesystem::path updater_path(const Layout& layout);

// The three command lines (program first).
std::vector<std::string> check_arguments(const Layout& layout);
std::vector<std::string> download_arguments(const Layout& layout, const std::string& url,
                                            const std::string& size);
std::vector<std::string> apply_arguments(const Layout& layout, int64_t launcher_id);

// The header's caption and tooltip for a state (`building`: a game build runs).
std::string caption(const State& s);
std::string tooltip(const State& s, bool building);

}  // namespace velm::update
