// Linux driver: paths, environment, the Shift key, message boxes.
#include "platform/linux/platform_linux.h"
#include "platform/platform_driver.h"

#include <SDL3/SDL_messagebox.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string exe_path() {
  // The link's length is unknown up front: grow the buffer until it fits.
  std::string buffer(260, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string error_text(int error) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : "unknown error";
}

// Asks the X server for the keyboard state. libX11 is loaded on demand so the
// launcher still starts where there is none (Wayland only, or no display);
// Wayland does not reveal keys to a client without focus, so Shift counts as
// not held there.
bool shift_held() {
  if (linux_env_get("DISPLAY").empty()) return false;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using QueryKeymap = int (*)(void*, char*);
  using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
  auto open_display = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  auto close_display = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
  auto query_keymap = reinterpret_cast<QueryKeymap>(dlsym(x11, "XQueryKeymap"));
  auto to_keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
  bool held = false;
  if (open_display && close_display && query_keymap && to_keycode) {
    if (void* display = open_display(nullptr)) {
      char keys[32] = {};
      query_keymap(display, keys);
      for (unsigned long keysym : {0xffe1ul /* Shift_L */, 0xffe2ul /* Shift_R */}) {
        unsigned code = to_keycode(display, keysym);
        if (code && (keys[code / 8] & (1 << (code % 8)))) held = true;
      }
      close_display(display);
    }
  }
  dlclose(x11);
  return held;
}

int64_t self_id() { return getpid(); }

bool show_message_box(const std::string& title, const std::string& text) {
  if (linux_env_get("DISPLAY").empty() && linux_env_get("WAYLAND_DISPLAY").empty()) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}

}  // namespace

const PlatformDriver g_platform_native = {
    .exe_path = exe_path,
    .short_path = linux_short_path,
    .write_file_atomic = linux_write_file_atomic,
    .open_file = linux_open_file,
    .open_regular_file = linux_open_regular_file,
    .file_identity = linux_file_identity,
    .error_text = error_text,
    .env_get = linux_env_get,
    .env_set = linux_env_set,
    .shift_held = shift_held,
    .show_message_box = show_message_box,
    .process_start = linux_process_start,
    .process_read = linux_process_read,
    .process_wait = linux_process_wait,
    .process_kill = linux_process_kill,
    .process_close = linux_process_close,
    .process_id = linux_process_id,
    .self_id = self_id,
    .user_cache_folder = linux_user_cache_folder,
    .local_time = linux_local_time,
    .prefault = linux_prefault,
};
