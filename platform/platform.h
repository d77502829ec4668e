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

// ---- C streams ---------------------------------------------------------------

// fopen by a UTF-8 path (Windows' C library takes UTF-16 for anything past ASCII).
std::FILE* platform_fopen(const std::string& path, const char* mode);
// Size of an open file in bytes, past 2 GiB too; -1 when the system will not
// say. Leaves the stream at its start.
int64_t platform_stream_size(std::FILE* file);

// ---- Desktop -------------------------------------------------------------------

// Whether the desktop can show its own open, save and folder dialogs (Linux
// needs the portal over D-Bus or zenity; Windows always has them).
bool platform_desktop_dialog_available();
// Standard output passes bytes unchanged (Windows' C library would turn "\n"
// into "\r\n"); for programs whose output is a byte protocol.
void platform_stdout_binary();

// ---- This process ----------------------------------------------------------------

// The running program's own process id.
int64_t platform_own_process_id();

// ---- Time ------------------------------------------------------------------------

// The local calendar time of `when` (thread-safe); false when the system
// cannot convert it, leaving `*out` zeroed.
bool platform_local_time(int64_t when, std::tm* out);

// The program's command-line arguments as UTF-8, argv[0] first (Windows hands
// main() its arguments in the ANSI code page; the system keeps them as UTF-16).
std::vector<std::string> platform_arguments(int argc, char** argv);
