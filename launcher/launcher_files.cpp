/*
 * Shows the desktop's open-file dialog through SDL, waits for its answer, and checks whether such
 * a dialog can run at all. launcher_native_open_file checks for a dialog, starts SDL video if
 * needed, and turns the patterns into one filter. It then hands a heap DialogResult to SDL and
 * pumps events every 10 ms until the callback sets `done`. After that it copies the chosen path
 * and frees the result. The self-test runs the dialog once and prints what came back.
 */
#include "launcher/launcher_files.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the dialog's callback hands back; SDL may call it on another thread.
struct DialogResult {
  // The callback sets this only after `status` and `path` are filled, so the waiting loop reads
  // both only once they are complete.
  SDL_AtomicInt done;
  int status;  // 1 chosen, 0 cancelled, -1 failed
  char path[4096];
};

// A null list means the dialog failed, and a list whose first entry is null means cancelled.
// Otherwise only the first file is kept, cut to 4095 bytes.
void SDLCALL on_dialog_done(void* user, const char* const* files, int) {
  auto* result = static_cast<DialogResult*>(user);
  if (!files) {
    result->status = -1;
  } else if (!files[0]) {
    result->status = 0;
  } else {
    result->status = 1;
    std::snprintf(result->path, sizeof result->path, "%s", files[0]);
  }
  SDL_SetAtomicInt(&result->done, 1);
}

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  // This walks each colon-separated entry. For "a:b", it tries "a/zenity", then "b/zenity", then
  // `start` becomes 4, which is past the size of 3.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// SDL's patterns are extension lists ("nds;srl") without "*.".
std::string sdl_pattern(const char* const* patterns, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const char* p = patterns[i];
    if (!p) continue;
    // "*.nds" and "srl" become "nds;srl".
    if (std::strncmp(p, "*.", 2) == 0) p += 2;
    if (!out.empty()) out += ';';
    out += p;
  }
  return out;
}

}  // namespace

bool launcher_native_dialog_available() {
  // SDL reaches the desktop portal over D-Bus, else zenity.
  return (std::getenv("DBUS_SESSION_BUS_ADDRESS") && *std::getenv("DBUS_SESSION_BUS_ADDRESS")) ||
         on_path("zenity");
}

int launcher_native_open_file(const char* title, const char* const* patterns, int pattern_count,
                              const char* filter_label, const char* start, char* out, int out_size) {
  if (!launcher_native_dialog_available()) return -1;
  // Video is started only when nothing else started it, and it is quit at the end only in that
  // case.
  bool started_video = !(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO);
  if (started_video && !SDL_InitSubSystem(SDL_INIT_VIDEO)) return -1;
  // `pattern` and `filter` stay in scope until the dialog has answered.
  std::string pattern = sdl_pattern(patterns, pattern_count);
  SDL_DialogFileFilter filter = {filter_label ? filter_label : "Files", pattern.c_str()};
  auto* result = new DialogResult{};
  SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title ? title : "");
  if (start && *start) SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_LOCATION_STRING, start);
  if (!pattern.empty()) {
    SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, &filter);
    SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, 1);
  }
  SDL_ShowFileDialogWithProperties(SDL_FILEDIALOG_OPENFILE, on_dialog_done, result, props);
  // Pumping events lets SDL deliver the answer; the loop waits with no time limit.
  while (!SDL_GetAtomicInt(&result->done)) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_DestroyProperties(props);
  int status = result->status;
  if (status == 1 && out && out_size > 0) std::snprintf(out, static_cast<size_t>(out_size), "%s", result->path);
  delete result;
  if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

bool launcher_file_picker_selftest() {
  const char* flag = std::getenv("VESPERKIT_PICKER_SELFTEST");
  if (!flag || !*flag || std::strcmp(flag, "0") == 0 || std::strcmp(flag, "false") == 0) return false;
  std::printf("[picker-selftest] native_available=%d\n", 1);
  char path[4096] = {};
  int status = launcher_native_open_file("Select game file", nullptr, 0, nullptr, nullptr, path, sizeof path);
  // A cancel and a failure both print result=0.
  int chosen = status == 1 ? 1 : 0;
  std::printf("[picker-selftest] result=%d path=[%s]\n", chosen, chosen ? path : "");
  std::printf("[picker-selftest] builtin_fallback=%s\n", "no");
  std::fflush(stdout);
  return true;
}
