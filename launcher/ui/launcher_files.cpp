// File and folder choices: desktop dialogs through SDL, the filter check, the
// pick dispatch with its fall-back to the built-in browser, game-file
// requests and folder URLs.
#include "launcher/ui/launcher_files.h"

#include "launcher/ui/launcher_file_browser.h"
#include "launcher/host/launcher_text.h"
#include "launcher/model/launcher_model.h"
#include "platform/platform.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// Set to true when the desktop dialog fails and ui_pick hands the request to the built-in browser;
// ui_pick is the only code here that sets it, and it only ever sets it to true.
bool g_native_picker_failed = false;
// Holds the desktop dialog's answer in ui_pick, which passes it to the result call. It keeps that
// path only until the next desktop pick. With 512 bytes, run_dialog refuses any path of 512 bytes
// or more.
char g_pick_buf[512];

namespace {

namespace fs = std::filesystem;

// Paths cross as UTF-8 both ways, whatever the system's own narrow encoding.
fs::path utf8_path(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }
// The UTF-8 bytes of the path are copied into a plain std::string unchanged, so callers get UTF-8
// text on every system.
std::string utf8_text(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// While s_hooked is set, dialogs and warnings go through these hooks and never through SDL. Both
// are set together by launcher_desktop_dialog_set_hooks.
LauncherDesktopDialogHooks s_hooks{};
bool s_hooked = false;

// Uses the error_code overload, so a path that cannot be checked gives false instead of throwing.
// Null and empty text give false too.
bool names_regular_file(const char* path) {
  if (!path || !*path) return false;
  std::error_code ec;
  return fs::is_regular_file(utf8_path(path), ec);
}

// ---- the real desktop dialog ---------------------------------------------------

// What the dialog's callback hands back; SDL may call it on another thread.
struct DialogResult {
  // Only `done` is atomic. The callback writes status and path first and sets `done` last, and
  // run_sdl_dialog reads them only after it sees `done`.
  SDL_AtomicInt done;
  int status;  // 1 chosen, 0 cancelled, -1 failed
  char path[4096];
};

// SDL's contract: a null `files` means the dialog failed, and an empty list (files[0] null) means
// the user cancelled. Only the first chosen file is kept, cut to 4095 bytes by snprintf.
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
  // This must be the last write. The waiting loop may read status and path as soon as it sees the
  // flag.
  SDL_SetAtomicInt(&result->done, 1);
}

// SDL takes extension lists ("nds;srl") and refuses other shapes, so patterns
// it cannot express are left out rather than failing the whole dialog.
std::string sdl_pattern(const char* const* patterns, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const char* p = patterns ? patterns[i] : nullptr;
    if (!p || !*p) continue;
    // One catch-all pattern turns the whole filter into "*", whatever the other patterns are.
    if (std::strcmp(p, "*") == 0 || std::strcmp(p, "*.*") == 0) return "*";
    // Only "*.ext" with a non-empty ext is kept. Example: {"*.nds", "*.SRL", "foo*", "*.a b"}
    // becomes "nds;SRL", since "foo*" has the wrong shape and the space in "a b" is refused.
    if (std::strncmp(p, "*.", 2) != 0 || !p[2]) continue;
    bool ok = true;
    for (const char* c = p + 2; *c; ++c) {
      if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_' || *c == '.')) ok = false;
    }
    if (!ok) continue;
    if (!out.empty()) out += ';';
    out += p + 2;
  }
  return out;
}

// Returns 1 when a path was chosen (copied to `out`), 0 when cancelled and -1 when it failed. It
// blocks the calling thread until SDL answers. Folder choices get no filter.
int run_sdl_dialog(int kind, const char* title, const char* const* patterns, int count, const char* description,
                   char* out, int out_size) {
  SDL_FileDialogType type = kind == LAUNCHER_PICK_SAVE     ? SDL_FILEDIALOG_SAVEFILE
                            : kind == LAUNCHER_PICK_FOLDER ? SDL_FILEDIALOG_OPENFOLDER
                                                           : SDL_FILEDIALOG_OPENFILE;
  // The portal's answer arrives through the video driver's event pump.
  bool started_video = !(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO);
  if (started_video && !SDL_InitSubSystem(SDL_INIT_VIDEO)) return -1;
  std::string pattern = kind == LAUNCHER_PICK_FOLDER ? std::string() : sdl_pattern(patterns, count);
  // The filter points into `pattern` and `description`. Both live until this function returns,
  // which is after the wait for the answer.
  SDL_DialogFileFilter filter = {description && *description ? description : "Files", pattern.c_str()};
  // The result is freed only after `done` is seen, so the callback cannot write into freed memory.
  auto* result = new DialogResult{};
  SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title);
  if (!pattern.empty()) {
    SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, &filter);
    SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, 1);
  }
  // When a GL window is current, the dialog is tied to it as its parent.
  if (SDL_Window* parent = SDL_GL_GetCurrentWindow()) {
    SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_WINDOW_POINTER, parent);
  }
  SDL_ShowFileDialogWithProperties(type, on_dialog_done, result, props);
  // There is no timeout: the loop ends only when on_dialog_done has run.
  while (!SDL_GetAtomicInt(&result->done)) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  SDL_DestroyProperties(props);
  int status = result->status;
  // `out` is written only on success. run_dialog has already cleared its scratch buffer for the
  // other outcomes.
  if (status == 1) launcher_copy_text(out, static_cast<size_t>(out_size), result->path);
  if (status < 0) std::fprintf(stderr, "[launcher] desktop file dialog failed: %s\n", SDL_GetError());
  delete result;
  if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

void show_warning(const char* title, const char* message) {
  // When hooked, a missing warn hook means no warning is shown at all. It does not fall back to
  // the SDL box.
  if (s_hooked) {
    if (s_hooks.warn) s_hooks.warn(s_hooks.user, title, message);
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, message, SDL_GL_GetCurrentWindow());
}

// Common part of the three dialogs. The answer lands in a scratch buffer
// first; one that does not fit the caller's buffer is refused.
int run_dialog(int kind, const char* title, const char* fallback_title, const char* const* patterns, int count,
               const char* description, char* buf, int size) {
  if (!buf || size <= 0) return -1;
  // `buf` is emptied first, so every result other than 1 leaves empty text in it.
  buf[0] = '\0';
  // A negative count or null patterns both mean "no filter".
  if (count < 0 || !patterns) count = 0;
  const char* shown = title && *title ? title : fallback_title;
  // -1 here tells ui_pick to fall back to the built-in browser.
  if (!launcher_native_dialog_available()) return -1;
  char chosen[4096] = {};
  const char* const* list = count ? patterns : nullptr;
  int status = s_hooked ? s_hooks.run(s_hooks.user, kind, shown, list, count, description, chosen, sizeof chosen)
                        : run_sdl_dialog(kind, shown, list, count, description, chosen, sizeof chosen);
  // Forces a terminator, in case a hook filled the buffer without one.
  chosen[sizeof chosen - 1] = '\0';
  if (status < 0) return -1;
  // Any status other than 1 or below 0 also counts as a cancel.
  if (status != 1 || !chosen[0]) return 0;  // an empty answer is a cancel
  // A cut path would name another file, or none: refuse it whole.
  size_t length = std::strlen(chosen);
  // A path that fills `chosen` to its limit may already have been cut, so it is refused too.
  // Example: with size 512, a 600-byte answer shows "the most is 511 bytes" and returns 0. That is
  // a cancel, so there is no fallback.
  if (length >= static_cast<size_t>(size) || length >= sizeof chosen - 1) {
    char message[160];
    std::snprintf(message, sizeof message, "That path is too long (the most is %d bytes). Please choose a shorter one.",
                  size - 1);
    show_warning(shown, message);
    return 0;
  }
  launcher_copy_text(buf, static_cast<size_t>(size), chosen);
  return 1;
}

// These bytes go into a file URL as they are. Every other byte is percent-encoded.
bool is_unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// Forwards a desktop answer to the request's result call.
void deliver(const PickRequest* request, const char* path) {
  if (request->on_result) request->on_result(request->user, path);
}

// A cancel (null path) leaves the model's game file unchanged.
void set_rom_result(void* user, const char* path) {
  if (path) launcher_model_set_rom(static_cast<LauncherModel*>(user), path);
}

}  // namespace

// ---- requests --------------------------------------------------------------------

// ---- desktop dialogs ----------------------------------------------------------------

bool launcher_native_dialog_available() {
  // With hooks installed, only the run hook decides; the environment variable is not read.
  if (s_hooked) return s_hooks.run != nullptr;
  const char* off = std::getenv("LNG_NO_DESKTOP_PICKER");
  // Any non-empty value other than "0", such as "1", turns the desktop dialog off.
  if (off && *off && std::strcmp(off, "0") != 0) return false;
  return platform_desktop_dialog_available();
}

bool launcher_native_file_picker_available() { return launcher_native_dialog_available(); }

void launcher_desktop_dialog_set_hooks(const LauncherDesktopDialogHooks* hooks) {
  // Passing null removes the hooks and goes back to SDL.
  s_hooked = hooks != nullptr;
  s_hooks = hooks ? *hooks : LauncherDesktopDialogHooks{};
}

bool launcher_pick_filter_accepts(const char* path, const char* const* patterns, int pattern_count) {
  if (!patterns || pattern_count <= 0) return true;
  if (!path) path = "";
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // Example: "/roms/Game.NDS" gives ext ".NDS", which matches "*.nds". A name without a dot
  // matches only "*" or "*.*".
  const char* ext = std::strrchr(name, '.');
  for (int i = 0; i < pattern_count; ++i) {
    const char* p = patterns[i];
    if (!p || !*p) continue;
    if (std::strcmp(p, "*") == 0 || std::strcmp(p, "*.*") == 0) return true;
    // Only "*.ext" against the last extension: "*.tar.gz" never matches.
    if (ext && p[0] == '*' && p[1] == '.' && SDL_strcasecmp(p + 1, ext) == 0) return true;
  }
  return false;
}

int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count,
                           const char* description, char* buf, int size) {
  int status = run_dialog(LAUNCHER_PICK_OPEN, title, "Select file", patterns, pattern_count, description, buf, size);
  // The answer is checked again because sdl_pattern drops shapes it cannot express. If it drops
  // them all, SDL shows every file. A refused file counts as a cancel, with `buf` emptied.
  if (status == 1 && !launcher_pick_filter_accepts(buf, patterns, pattern_count)) {
    show_warning(title && *title ? title : "Select file",
                 "That file type is not allowed for this picker.\nPlease choose a file matching the filter (for "
                 "PlayStation discs, select the .cue sheet).");
    buf[0] = '\0';
    return 0;
  }
  return status;
}

int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* description, char* buf, int size) {
  // Save answers are not checked against the filter.
  return run_dialog(LAUNCHER_PICK_SAVE, title, "Save file", patterns, pattern_count, description, buf, size);
}

int launcher_try_pick_folder(const char* title, char* buf, int size) {
  return run_dialog(LAUNCHER_PICK_FOLDER, title, "Select folder", nullptr, 0, nullptr, buf, size);
}

bool launcher_file_picker_selftest() {
  const char* flag = std::getenv("VESPERKIT_PICKER_SELFTEST");
  // The self-test runs only when the variable is set to something other than empty, "0" or
  // "false". Otherwise it returns false and does nothing.
  if (!flag || !*flag || std::strcmp(flag, "0") == 0 || std::strcmp(flag, "false") == 0) return false;
  std::printf("[picker-selftest] native_available=%d\n", launcher_native_dialog_available() ? 1 : 0);
  std::fflush(stdout);
  static char path[4096];
  // One unfiltered open dialog. The printed lines report the outcome, and the built-in fallback is
  // always reported as "no".
  int status = launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path);
  int chosen = status == 1 ? 1 : 0;
  std::printf("[picker-selftest] result=%d path=[%s]\n", chosen, chosen ? path : "");
  std::printf("[picker-selftest] builtin_fallback=%s\n", "no");
  std::fflush(stdout);
  return true;
}

// ---- dispatch ---------------------------------------------------------------------------

void ui_pick(LauncherModel* model, const PickRequest* request) {
  if (!request) return;
  if (!launcher_native_dialog_available()) {
    open_builtin_picker(model, request);
    return;
  }
  const char* patterns[LAUNCHER_PICK_MAX_PATTERNS];
  int count = 0;
  // Only the pattern pointers are copied, capped at LAUNCHER_PICK_MAX_PATTERNS, so the request
  // must outlive the dialog.
  for (int i = 0; i < request->pattern_count && i < LAUNCHER_PICK_MAX_PATTERNS; ++i) {
    patterns[count++] = request->patterns[i];
  }
  // An empty title is passed as null, so run_dialog uses its own fallback title.
  const char* title = request->title[0] ? request->title : nullptr;
  const char* description = request->description[0] ? request->description : nullptr;
  int status = -1;
  switch (request->kind) {
    case LAUNCHER_PICK_OPEN:
      status = launcher_try_pick_file(title, patterns, count, description, g_pick_buf, sizeof g_pick_buf);
      break;
    case LAUNCHER_PICK_SAVE:
      status = launcher_try_pick_save_file(title, patterns, count, description, g_pick_buf, sizeof g_pick_buf);
      break;
    case LAUNCHER_PICK_FOLDER:
      status = launcher_try_pick_folder(title, g_pick_buf, sizeof g_pick_buf);
      break;
    // An unknown kind leaves status at -1, so the request goes to the built-in browser.
    default:
      break;
  }
  if (status == 1) {
    // The callback gets g_pick_buf itself, which the next desktop pick overwrites.
    deliver(request, g_pick_buf);
  } else if (status == 0) {
    deliver(request, nullptr);
  } else {
    // The same request goes on in the built-in browser, which answers it.
    g_native_picker_failed = true;
    open_builtin_picker(model, request);
  }
}

void ui_pick_file(LauncherModel* model, const char* title, const char* const* patterns, int pattern_count,
                  const char* description, LauncherPickResultFn on_result, void* user) {
  PickRequest request;
  pick_request_init(&request, LAUNCHER_PICK_OPEN, title, patterns, pattern_count, description);
  request.on_result = on_result;
  request.user = user;
  ui_pick(model, &request);
}

void ui_pick_folder(LauncherModel* model, const char* title, LauncherPickResultFn on_result, void* user) {
  PickRequest request;
  pick_request_init(&request, LAUNCHER_PICK_FOLDER, title, nullptr, 0, nullptr);
  request.on_result = on_result;
  request.user = user;
  ui_pick(model, &request);
}

void launcher_rom_start_path(const char* game_path, const char* disc_hint, char* out, size_t out_size) {
  // Order of choice: the model's game file, then the disc hint, then empty text. Each must name an
  // existing regular file.
  if (names_regular_file(game_path)) launcher_copy_text(out, out_size, game_path);
  else if (names_regular_file(disc_hint)) launcher_copy_text(out, out_size, disc_hint);
  else launcher_copy_text(out, out_size, "");
}

PickRequest rom_pick_request(const LauncherModel* model, const char* title, const char* const* patterns,
                             int pattern_count, const char* description, bool embedded) {
  PickRequest request;
  pick_request_init(&request, LAUNCHER_PICK_OPEN, title && *title ? title : "Select game file", patterns,
                    pattern_count, description);
  // The model's path is used only when it has a game file.
  const char* game = model && model->has_rom ? model->rom_path : nullptr;
  // The RECOMP_DISC_HINT environment variable is the second choice for the start path.
  launcher_rom_start_path(game, std::getenv("RECOMP_DISC_HINT"), request.start_path, sizeof request.start_path);
  request.embedded = embedded;
  return request;
}

void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int pattern_count,
                        const char* description, bool embedded) {
  PickRequest request = rom_pick_request(model, title, patterns, pattern_count, description, embedded);
  request.on_result = set_rom_result;
  request.user = model;
  ui_pick(model, &request);
}

void request_builtin_rom_picker(LauncherModel* model, const char* title, const char* const* patterns,
                                int pattern_count, const char* description) {
  // This always uses the built-in modal browser, not embedded, and never tries the desktop dialog.
  PickRequest request = rom_pick_request(model, title, patterns, pattern_count, description, false);
  request.on_result = set_rom_result;
  request.user = model;
  open_builtin_picker(model, &request);
}

// ---- folder URLs ---------------------------------------------------------------------------

void launcher_directory_path_url(const char* path, char* url, size_t url_size) {
  if (!url || url_size == 0) return;
  std::string text;
  if (path && *path) {
    std::error_code ec;
    fs::path p(path);
    if (p.is_relative()) {
      fs::path abs = fs::absolute(p, ec);
      if (!ec) p = abs;
    }
    text = p.lexically_normal().string();
  }
  std::string out = "file://";
  if (text.empty() || text[0] != '/') out += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (is_unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // Each byte is encoded as its high nibble, then its low nibble. A multi-byte UTF-8 character
      // is encoded byte by byte; for example 0xE9 gives "%E9".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  launcher_copy_text(url, url_size, out.c_str());
}

// Both outputs are cleared first. It returns true, with a URL, only when `path` names an existing
// folder; otherwise `error` holds the reason.
bool launcher_directory_url(const char* path, char* url, size_t url_size, char* error, size_t error_size) {
  launcher_copy_text(url, url_size, "");
  launcher_copy_text(error, error_size, "");
  if (!path || !*path) return false;
  std::error_code ec;
  fs::path abs = fs::absolute(utf8_path(path), ec);
  if (ec) {
    launcher_copy_text(error, error_size, ec.message().c_str());
    return false;
  }
  fs::file_status status = fs::status(abs, ec);
  if (!ec && fs::is_directory(status)) {
    launcher_directory_path_url(utf8_text(abs).c_str(), url, url_size);
    return true;
  }
  // A missing folder is not a system error worth its text.
  bool missing = ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
  // A path that exists but is not a folder, such as a regular file, leaves `ec` clear. It gets the
  // "does not exist" message as well.
  launcher_copy_text(error, error_size, ec && !missing ? ec.message().c_str() : "The selected folder does not exist.");
  return false;
}
