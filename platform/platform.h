// The operating-system services the launcher needs, behind one small interface.
//
// Everything OS-specific lives in one folder per system (linux/ today), which fills
// one table of functions (platform_driver.h). The rest of the program calls only
// the functions below, so it stays portable and tests can swap the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// ---- Files and paths -------------------------------------------------------

// Full path of the running executable; empty when the system will not say.
std::string platform_exe_path();

// An ASCII-only path that reaches the same folder as the absolute folder
// `path`, so programs that cannot take other letters can still be given it.
// An ASCII `path` is its own alias. Otherwise the system makes one: the
// volume's short (8.3) name on Windows; on Linux a symbolic link with an
// ASCII name in the user's runtime or cache folder, made on first use and
// checked (ours, pointing at `path`, reaching the same folder) on every call.
// False when no alias can be had (no short names on the volume, no private
// folder to hold the link).
bool platform_short_path(const std::string& path, std::string* out);

// Replaces the file at `path` with `size` bytes so that a crash or a full disk
// leaves either the old file or the new one, never a torn one. A symbolic link
// is followed: its target is replaced and the link stays.
//   - Refused (false, nothing changed): an existing target that is not a
//     regular file (a folder gives EISDIR, a FIFO or device EINVAL), and a
//     file the user made read-only (EACCES), even where its folder would let
//     it be replaced.
//   - Never written in place: in a folder that takes no new files the write
//     is refused (kPlatformErrorFolderClosed), the old file untouched.
//   - The replacement keeps the old file's permissions; a new file gets the
//     system's default permissions for new files (the umask is not read).
//   - Temporary files that an earlier, interrupted save of the same file left
//     beside it are removed.
// On failure the old file is untouched and `*error` (when given) receives the
// system error number.
bool platform_write_file_atomic(const std::string& path, const void* data, size_t size,
                                int* error);

// Like platform_write_file_atomic, for files the launcher makes and owns
// (its cache): whatever is at `path` that is not a folder, a symbolic link
// included, is replaced by the new file and never written through.
bool platform_write_own_file(const std::string& path, const void* data, size_t size, int* error);

// Writes a new file under a name that nothing has yet, whole or not at all
// (a temporary file beside it, flushed, then given the name without
// replacing anything). When the name is taken, a dangling link included,
// nothing is written and `*error` says so (platform_error_exists). Never
// writes in place.
bool platform_write_file_new(const std::string& path, const void* data, size_t size, int* error);
// Whether `error` means that the name is taken.
bool platform_error_exists(int error);
// Removes from `folder` the temporary files that interrupted writes of any
// of its files left (a writer still at work keeps its own). For folders whose
// files take a new name each time, where no later write of the same name
// would find them.
void platform_remove_stale_temps(const std::string& folder);

// One entry of a folder: its name, and what it is (a link counts as what it
// points to; a dangling link is neither).
struct PlatformFolderEntry {
  std::string name;  // UTF-8, without the folder
  bool regular_file = false;
  bool folder = false;
};

// The entries of `folder` ("." and ".." left out), in no particular order;
// also where the path is longer than the old 260-character limit on Windows.
// False with the system error number in `*error` (when given) when the folder
// cannot be listed.
bool platform_list_folder(const std::string& folder, std::vector<PlatformFolderEntry>* out, int* error);

// Opens a file like std::fopen with `mode` ("wb", "ab", "rb", ...), except
// that no program the launcher starts ever inherits it. Null on failure,
// with errno set.
std::FILE* platform_fopen(const std::string& path, const char* mode);

// Opens `path` (UTF-8) for reading bytes only when it is a regular file (after
// following links), without ever blocking: a FIFO, a device or a folder is
// refused as if it were missing. Null on failure with the system error number
// in `*error` (when given): EISDIR for a folder, EINVAL for anything else that
// is not a regular file. The caller closes the stream with fclose.
// Only for files too large to hold or read in parts (hashing a ROM, the
// colour-emoji font); everything else reads with platform_read_file.
std::FILE* platform_open_regular_file(const std::string& path, int* error);

// ---- Reading files -----------------------------------------------------------

// What a read found. Only "absent" lets a caller create the file: after any
// other failure something of the user's is there, and it must be kept.
enum PlatformReadStatus {
  PLATFORM_READ_OK = 0,           // the bytes are in the caller's buffer
  PLATFORM_READ_ABSENT = 1,       // nothing at the path
  PLATFORM_READ_NOT_REGULAR = 2,  // a folder, FIFO, device or socket is there
  PLATFORM_READ_FAILED = 3,       // a file is there but cannot be read
};

struct PlatformRead {
  PlatformReadStatus status = PLATFORM_READ_ABSENT;
  // Why nothing was read, as the user may read it ("Permission denied", "it
  // is a folder", "it is larger than 64 KiB"); empty after a read.
  std::string reason;

  bool ok() const { return status == PLATFORM_READ_OK; }
  bool absent() const { return status == PLATFORM_READ_ABSENT; }
  // Something is there that was not read: never replace it.
  bool unreadable() const { return !ok() && !absent(); }
};

// Reads the whole file at `path` (UTF-8) into `*out`, with the same open as
// platform_open_regular_file: a link to a regular file is read, anything else
// that is not a regular file is refused at once (a FIFO without a writer
// never blocks). A file of more than `cap` bytes is not read: it fails with
// that reason. A dangling link is there, so it fails rather than being
// absent. `*out` is empty unless the read succeeds.
PlatformRead platform_read_file(const std::string& path, size_t cap, std::string* out);
PlatformRead platform_read_file(const std::string& path, size_t cap, std::vector<uint8_t>* out);

// Up to `count` bytes from `offset` of the file at `path`, opened the same
// way: fewer, or none, when the file ends first (the caller checks the size
// it needs). The head of a file is the range from 0.
PlatformRead platform_read_file_range(const std::string& path, uint64_t offset, size_t count, std::string* out);
PlatformRead platform_read_file_range(const std::string& path, uint64_t offset, size_t count,
                                      std::vector<uint8_t>* out);

// The whole file into memory from `allocate` (released with `release` when
// the read fails), for a library that takes the bytes over, such as a font
// atlas: the file is read straight into that memory, never copied. `*data`
// is null and `*size` 0 unless the read succeeds with at least one byte.
PlatformRead platform_read_file_into(const std::string& path, size_t cap, void* (*allocate)(size_t),
                                     void (*release)(void*), void** data, size_t* size);

// Makes the regular file at `path` executable where the system has such a
// mark (POSIX: an execute bit beside each read bit; Windows: nothing to do).
// False with the system error number in `*error` (when given).
bool platform_make_executable(const std::string& path, int* error);

// What tells one version of a file from another without reading it: the
// file's volume and index there (inode), its size and its last-write time.
struct PlatformFileId {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t mtime_ns = 0;  // nanoseconds since the Unix epoch
};

// The identity of an open file. False when the system will not say.
bool platform_file_identity(std::FILE* file, PlatformFileId* out);

// ---- Errors ----------------------------------------------------------------

// The write needed a new file beside the target and its folder takes none
// (no write permission there). No system uses this number for an error.
constexpr int kPlatformErrorFolderClosed = -1001;

// The text the system gives for an error number from this layer.
std::string platform_error_text(int error);

// ---- Environment -----------------------------------------------------------

// Value of an environment variable; empty when unset.
std::string platform_env_get(const char* name);
// Sets a variable for this process and the programs it starts; an empty value
// removes it.
bool platform_env_set(const char* name, const char* value);
// Like platform_env_set, except that only null removes the variable: "" stays
// an empty value where the system has such values (POSIX; Windows has none).
// For tests of code that tells an empty variable from a missing one.
bool platform_env_put(const char* name, const char* value);

// The user's folder for files that can be made again (pictures made from the
// user's ROM): $XDG_CACHE_HOME, else ~/.cache on Linux; LOCALAPPDATA on
// Windows. Empty when the system names none.
std::string platform_user_cache_folder();

// ---- Time ------------------------------------------------------------------

// The local calendar time of Unix seconds `t` in the system's time zone as it
// is now (a changed TZ is taken into account). False when it cannot be told.
bool platform_local_time(int64_t t, std::tm* out);

// ---- User ------------------------------------------------------------------

// Whether a Shift key is held right now, as far as the display server says.
bool platform_shift_held();

// A library the window system needs that cannot be loaded ("libXi.so.6" for
// X11 on Linux), or "" when nothing is missing. Only what the window library
// does not survive without is checked.
std::string platform_missing_display_library();

// A warning message box titled "Larkmoor Native" with an OK button. When no
// display can show it, or when running under test (LNG_TEST_HIDDEN), the text
// goes to standard error instead, so nothing ever waits for a person.
void platform_message_box(const std::string& text);

// ---- Processes -------------------------------------------------------------

enum PlatformOutput {
  PLATFORM_OUTPUT_INHERIT = 0,  // the child shares the launcher's output
  PLATFORM_OUTPUT_PIPE = 1,     // standard output and error on one pipe, read with platform_process_read
  PLATFORM_OUTPUT_FILE = 2,     // both to `output_path`, created or truncated; inherit when it cannot be opened
};

struct PlatformSpawn {
  std::vector<std::string> argv;  // argv[0] is the program path; never run through a shell
  std::string cwd;                // empty: the launcher's current directory
  PlatformOutput output = PLATFORM_OUTPUT_INHERIT;
  std::string output_path;
  // The child and everything it starts form one job (see below).
  bool job = false;
};

// A job holds the child's whole process tree, whatever its members do to
// leave it (a new session or process group, forking twice):
//  - platform_process_kill ends every process of the tree;
//  - once the child itself has ended, its piped output ends shortly after,
//    even when something it started still holds the pipe: what is already
//    in the pipe is read until the pipe is quiet for 100 ms, and for at most
//    1 s after the child's end;
//  - platform_process_wait returns once the child has ended, and ends
//    whatever of the tree is left before it returns;
//  - the launcher's end, however it comes (a crash or SIGKILL included),
//    ends every tree it still holds.
// Every child, job or not, inherits no descriptor or handle of the launcher
// but its standard input, output and error.

struct PlatformProcess;

// Starts a program. Null on failure with the system error number in `*error`
// (a program that cannot be executed fails here, not later).
PlatformProcess* platform_process_start(const PlatformSpawn& spawn, int* error);

// Reads the child's piped output: bytes read, 0 at the end, -1 on error.
int64_t platform_process_read(PlatformProcess* process, void* buffer, size_t size);

// Waits without time limit for the child to end. Its exit code goes to
// `*exit_code`; a child ended by a signal reports 128 + the signal number.
// For a job, what the child left running is ended before this returns.
bool platform_process_wait(PlatformProcess* process, int* exit_code);

// Ends the child and, for a job, everything it started. Safe to call from
// another thread while one thread reads or waits.
void platform_process_kill(PlatformProcess* process);

// Releases the handle (after a wait; a job's leftovers are ended first).
void platform_process_close(PlatformProcess* process);

// Process id of the child, for diagnostics and tests.
int64_t platform_process_id(const PlatformProcess* process);

// Process id of the launcher itself (what a helper that waits for it to end
// is given).
int64_t platform_self_id();

// Whether the process with system id `id` still runs; one that has ended and
// only waits to be reaped counts as gone.
bool platform_process_id_alive(int64_t id);
// Ends the process with system id `id` at once (for cleaning up after a
// failure). Ids that name no single process (0 and below, and 1) are refused.
void platform_process_id_kill(int64_t id);

// ---- How this system spells things ------------------------------------------
// Texts the user reads and names the shell builds follow the system's own
// conventions; these keep that choice inside this layer.

// The suffix of an executable's file name: ".exe" on Windows, "" elsewhere.
const char* platform_exe_suffix();
// The separator of a path's parts as the system writes it ('\\' or '/').
char platform_path_separator();
// The separator between the folders of a search path such as PATH.
char platform_path_list_separator();
// The root below which a developer's fixed checkout folders live: "C:" on
// Windows (so "C:/velm/..."), "" elsewhere.
const char* platform_dev_root();
// A folder name to suggest as a plain-ASCII home for the installation.
const char* platform_example_folder();
// An error number of this layer as the user reads it in a message, for
// example "Windows error 2" or "system error 2: No such file or directory".
std::string platform_error_label(int error);
// True when `error` says the system ran out of handles or descriptors.
bool platform_error_out_of_handles(int error);

// ---- Links -------------------------------------------------------------------

// Makes a symbolic link at `link` to `target` (UTF-8; a folder when `folder`).
// False where the system, or the user's rights there, make none.
bool platform_make_symlink(const std::string& target, const std::string& link, bool folder);

// ---- C streams ---------------------------------------------------------------

// Size of an open file in bytes, past 2 GiB too; -1 when the system will not
// say. Leaves the stream at its start.
int64_t platform_stream_size(std::FILE* file);
// Moves an open file to byte `offset` from its start, past 2 GiB too; false
// when the system refuses.
bool platform_stream_seek(std::FILE* file, uint64_t offset);

// Ends the file of a stream opened for writing at the stream's current
// position: what the stream holds is flushed, what lies past the position is
// dropped, and the stream stays there. False on failure, with errno set.
bool platform_stream_truncate(std::FILE* file);

// ---- Desktop -------------------------------------------------------------------

// Whether the desktop can show its own open, save and folder dialogs (Linux
// needs the portal over D-Bus or zenity; Windows always has them).
bool platform_desktop_dialog_available();
// Standard output passes bytes unchanged (Windows' C library would turn "\n"
// into "\r\n"); for programs whose output is a byte protocol.
void platform_stdout_binary();

// The program's command-line arguments as UTF-8, argv[0] first (Windows hands
// main() its arguments in the ANSI code page; the system keeps them as UTF-16).
std::vector<std::string> platform_arguments(int argc, char** argv);
