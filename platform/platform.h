// The operating-system services the launcher needs, behind one small interface.
//
// Everything OS-specific lives in one folder per system (linux/ today), which fills
// one table of functions (platform_driver.h). The rest of the program calls only
// the functions below, so it stays portable and tests can swap the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// ---- Files and paths -------------------------------------------------------

// Full path of the running executable; empty when the system will not say.
std::string platform_exe_path();

// The system's short, ASCII-only alias of `path`. False when the system has
// none (Linux never has one; Windows may lack 8.3 names on some volumes).
bool platform_short_path(const std::string& path, std::string* out);

// Replaces the file at `path` with `size` bytes so that a crash or a full disk
// leaves either the old file or the new one, never a torn one. On failure the
// old file is untouched, `*error` (when given) receives the system error number.
bool platform_write_file_atomic(const std::string& path, const void* data, size_t size,
                                int* error);

// ---- Errors ----------------------------------------------------------------

// The text the system gives for an error number from this layer.
std::string platform_error_text(int error);

// ---- Environment -----------------------------------------------------------

// Value of an environment variable; empty when unset.
std::string platform_env_get(const char* name);
// Sets a variable for this process and the programs it starts; an empty value
// removes it.
bool platform_env_set(const char* name, const char* value);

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
  // The child and everything it starts form one job: platform_process_kill
  // ends them all, and so does the launcher's own exit.
  bool job = false;
};

struct PlatformProcess;

// Starts a program. Null on failure with the system error number in `*error`
// (a program that cannot be executed fails here, not later).
PlatformProcess* platform_process_start(const PlatformSpawn& spawn, int* error);

// Reads the child's piped output: bytes read, 0 at the end, -1 on error.
int64_t platform_process_read(PlatformProcess* process, void* buffer, size_t size);

// Waits without time limit for the child to end. Its exit code goes to
// `*exit_code`; a child ended by a signal reports 128 + the signal number.
bool platform_process_wait(PlatformProcess* process, int* exit_code);

// Ends the child and, for a job, everything it started. Safe to call from
// another thread while one thread reads or waits.
void platform_process_kill(PlatformProcess* process);

// Releases the handle (after a wait; a job's leftovers are ended first).
void platform_process_close(PlatformProcess* process);

// Process id of the child, for diagnostics and tests.
int64_t platform_process_id(const PlatformProcess* process);
