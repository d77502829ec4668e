// Scripted runs: LNG_SCRIPT drives the launcher window one command per frame
// (pages, captures, input, waits, screenshots, quit), and screenshots of the
// current GL read buffer as PNG.
#include "launcher/ui/debug/launcher_debug.h"

#include "launcher/ui/debug/launcher_debug_internal.h"
#include "launcher/ui/debug/launcher_debug_pads.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_platform_sdl3.h"
#include "launcher/host/launcher_text.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <SDL3/SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// stb_image_write is compiled here with internal linkage so that tests and other
// modules can carry their own copy. Its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// ---- Script state: lives for the whole process ------------------------------------

namespace {

bool g_active = false;
// LNG_SCRIPT_IDLE=1: between commands the window goes idle as a user's run
// does, and a wait counts turns of the loop instead of drawn frames.
bool g_idle = false;
char g_script[LAUNCHER_DEBUG_SCRIPT_SIZE];  // the commands point into this copy
const char* g_cmds[LAUNCHER_DEBUG_MAX_COMMANDS];
int g_cmd_count = 0;
int g_cmd_index = 0;  // kept across init, so a re-read script does not restart
int g_wait_frames = 0;
// Whether and since when (SDL ticks) the current press:/hover:/waitfor: waits for its control.
bool s_control_waiting = false;
Uint64 s_control_since = 0;
int s_press_patience_ms = LAUNCHER_DEBUG_PRESS_PATIENCE_MS;
int s_waitfor_patience_ms = LAUNCHER_DEBUG_WAITFOR_PATIENCE_MS;
// Injected text events point here; it must outlive the event's trip through the queue.
char s_text[LAUNCHER_DEBUG_TEXT_SIZE];

bool starts_with(const char* text, const char* prefix, const char** rest) {
  size_t n = std::strlen(prefix);
  if (std::strncmp(text, prefix, n) != 0) return false;
  *rest = text + n;
  return true;
}

// One "%f" as scanf reads it; false without a number.
bool scan_float(const char*& p, float* out) {
  char* end = nullptr;
  float v = std::strtof(p, &end);
  if (end == p) return false;
  *out = v;
  p = end;
  return true;
}

// Copies at most size-1 bytes without splitting a UTF-8 sequence.
void copy_text(char* dst, size_t size, const char* src) {
  size_t n = std::strlen(src);
  if (n >= size) {
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

void push_event(SDL_Event* event) {
  // A refused event only means the script's input never arrives; say so for whoever
  // is debugging the script.
  if (!SDL_PushEvent(event)) std::fprintf(stderr, "[dbg] event not queued: %s\n", SDL_GetError());
}

SDL_WindowID window_id(const LauncherPlatform* platform) {
  return platform && platform->window ? SDL_GetWindowID(platform->window) : 0;
}

void inject_hover(const LauncherPlatform* platform, float x, float y) {
  if (platform && platform->window) SDL_WarpMouseInWindow(platform->window, x, y);
  SDL_Event motion;
  SDL_zero(motion);
  motion.motion.type = SDL_EVENT_MOUSE_MOTION;
  motion.motion.windowID = window_id(platform);
  motion.motion.x = x;
  motion.motion.y = y;
  push_event(&motion);
}

void inject_click(const LauncherPlatform* platform, float x, float y) {
  inject_hover(platform, x, y);
  SDL_WindowID id = window_id(platform);

  const SDL_EventType kinds[2] = {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_MOUSE_BUTTON_UP};
  for (SDL_EventType kind : kinds) {
    SDL_Event button;
    SDL_zero(button);
    button.button.type = kind;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.down = kind == SDL_EVENT_MOUSE_BUTTON_DOWN;
    button.button.clicks = 1;
    button.button.x = x;
    button.button.y = y;
    push_event(&button);
  }
}

void inject_key(const char* name) {
  SDL_Keycode key = std::strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
  if (key == SDLK_UNKNOWN) {
    std::fprintf(stderr, "[dbg] unknown key: %s\n", name);
    return;
  }
  SDL_Scancode scancode = SDL_GetScancodeFromKey(key, nullptr);
  for (int down = 1; down >= 0; --down) {
    SDL_Event event;
    SDL_zero(event);
    event.key.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.windowID = 0;
    event.key.scancode = scancode;
    event.key.key = key;
    event.key.mod = SDL_KMOD_NONE;
    event.key.down = down != 0;
    event.key.repeat = false;
    push_event(&event);
  }
}

// As the window manager's close button does: the window's own close path runs.
void request_close(const LauncherPlatform* platform) {
  SDL_Event event;
  SDL_zero(event);
  event.window.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  event.window.windowID = window_id(platform);
  push_event(&event);
}

void inject_text(const LauncherPlatform* platform, const char* text) {
  copy_text(s_text, sizeof s_text, text);
  SDL_Event event;
  SDL_zero(event);
  event.text.type = SDL_EVENT_TEXT_INPUT;
  event.text.windowID = window_id(platform);
  event.text.text = s_text;
  push_event(&event);
}

void resize(LauncherPlatform* platform, int w, int h) {
  if (!platform || !platform->window) return;
  if (!SDL_SetWindowSize(platform->window, w, h)) {
    std::fprintf(stderr, "[dbg] SDL_SetWindowSize failed: %s\n", SDL_GetError());
    return;
  }
  launcher_platform_refresh_metrics(platform);
}

bool write_whole_file(const char* path, const unsigned char* data, size_t size) {
  return platform_write_file_atomic(path, data, size, nullptr);
}

// Reads, flips and encodes the frame; false on any failure.
bool capture(const char* path, int w, int h) {
  // The encoder's row stride is an int; refuse sizes whose byte counts would not fit.
  if (w > INT_MAX / 4 || size_t(w) * size_t(h) > size_t(INT_MAX) / 4) return false;
  const size_t row = size_t(w) * 3;
  unsigned char* pixels = static_cast<unsigned char*>(std::calloc(size_t(w) * size_t(h), 4));
  unsigned char* scratch = static_cast<unsigned char*>(std::malloc(row));
  bool ok = false;
  // Without a current context GL calls do nothing and the zero fill would be saved.
  if (pixels && scratch && glGetString(GL_VERSION) != nullptr) {
    // Drop errors left by earlier calls (bounded, in case a lost context keeps
    // reporting) so that the check below sees the read's own.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() == GL_NO_ERROR) {
      const size_t count = size_t(w) * size_t(h);
      for (size_t i = 0; i < count; ++i) {
        pixels[i * 3 + 0] = pixels[i * 4 + 0];
        pixels[i * 3 + 1] = pixels[i * 4 + 1];
        pixels[i * 3 + 2] = pixels[i * 4 + 2];
      }
      // GL's first row is the bottom one; PNG's is the top one.
      for (int i = 0, j = h - 1; i < j; ++i, --j) {
        unsigned char* a = pixels + size_t(i) * row;
        unsigned char* b = pixels + size_t(j) * row;
        std::memcpy(scratch, a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, scratch, row);
      }
      int png_size = 0;
      unsigned char* png = stbi_write_png_to_mem(pixels, int(row), w, h, 3, &png_size);
      if (png && png_size > 0) ok = write_whole_file(path, png, size_t(png_size));
      STBIW_FREE(png);
    }
  }
  std::free(scratch);
  std::free(pixels);
  return ok;
}

const char* control_verb(LauncherDebugKind kind) {
  return kind == LAUNCHER_DEBUG_PRESS ? "press" : kind == LAUNCHER_DEBUG_HOVER ? "hover" : "waitfor";
}

// press:, hover: and waitfor: look for their control in the frame just drawn.
// A control that is not there yet (a page or dialog still opening, a job still
// running) is looked for again at the next steps, up to a patience in time;
// then the command reports why and the script goes on. Returns false to be
// run again.
bool run_control_command(const LauncherPlatform* platform, const LauncherDebugCommand& c) {
  LauncherItemFound f;
  bool found = launcher_item_find(c.arg, &f);
  bool ready = found && f.settled && (c.kind != LAUNCHER_DEBUG_WAITFOR || !f.disabled);
  Uint64 patience = Uint64(c.kind == LAUNCHER_DEBUG_WAITFOR ? s_waitfor_patience_ms : s_press_patience_ms);
  Uint64 now = SDL_GetTicks();
  if (!ready) {
    if (!s_control_waiting) s_control_waiting = true, s_control_since = now;
    if (now - s_control_since < patience) return false;
  }
  s_control_waiting = false;
  const char* verb = control_verb(c.kind);
  if (!found) {
    std::fprintf(stderr, "[dbg] %s: no control labelled \"%s\" is drawn\n", verb, c.arg);
    return true;
  }
  if (f.disabled) std::fprintf(stderr, "[dbg] %s: \"%s\" is disabled\n", verb, c.arg);
  if (c.kind == LAUNCHER_DEBUG_WAITFOR) return true;
  // Events carry window coordinates; ImGui's are smaller by the coordinate ratio.
  float ratio = platform && platform->coord_ratio > 0.0f ? platform->coord_ratio : 1.0f;
  float x = f.centre.x * ratio, y = f.centre.y * ratio;
  std::fprintf(stderr, "[dbg] %s: \"%s\" at %.0f,%.0f\n", verb, c.arg, x, y);
  if (c.kind == LAUNCHER_DEBUG_PRESS) inject_click(platform, x, y);
  else inject_hover(platform, x, y);
  return true;
}

// focused:LABEL waits, as press: does, until keyboard or gamepad navigation has
// put its cursor on the named control and scrolled all of it into view; then
// says so, or says what it found instead.
// Without a label it only says where the focus is, at once.
bool run_focused_command(const LauncherDebugCommand& c) {
  LauncherItemFocus f;
  const bool any = launcher_item_focus(c.arg, &f);
  if (c.arg[0] == '\0') {
    std::fprintf(stderr, "[dbg] focus on %s%s%s%s\n", any ? "\"" : "", any ? f.label.c_str() : "no control",
                 any ? "\"" : "", any && !f.cursor_shown ? " (cursor hidden)" : "");
    return true;
  }
  const bool ready = any && f.matches && f.cursor_shown && f.whole_in_view;
  const Uint64 now = SDL_GetTicks();
  if (!ready) {
    if (!s_control_waiting) s_control_waiting = true, s_control_since = now;
    if (now - s_control_since < Uint64(s_press_patience_ms)) return false;
  }
  s_control_waiting = false;
  if (ready) {
    std::fprintf(stderr, "[dbg] focused: \"%s\"\n", c.arg);
  } else if (!any || !f.matches) {
    std::fprintf(stderr, "[dbg] focused: expected \"%s\", the focus is on %s%s%s\n", c.arg, any ? "\"" : "",
                 any ? f.label.c_str() : "no control", any ? "\"" : "");
  } else {
    std::fprintf(stderr, "[dbg] focused: expected \"%s\" %s\n", c.arg,
                 !f.cursor_shown ? "with the focus cursor shown" : "wholly in view");
  }
  return true;
}

}  // namespace

// ---- Screenshot ---------------------------------------------------------------------

bool launcher_capture_png(const char* path, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  const char* shown = path ? path : "";
  if (path && path[0] && capture(path, w, h)) {
    std::fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", shown, w, h);
    return true;
  }
  std::fprintf(stderr, "[dbg] shot FAILED -> %s\n", shown);
  return false;
}

// ---- Parsing ---------------------------------------------------------------------------

int launcher_debug_split(char* text, const char** cmds, int max) {
  int count = 0;
  if (!text || !cmds) return 0;
  char* p = text;
  while (*p && count < max) {
    while (*p == ';') ++p;  // a run of separators is one separator
    char* field = p;
    while (*p && *p != ';') ++p;
    if (*p) *p++ = '\0';
    while (*field == ' ') ++field;  // only blanks; trailing ones stay part of the command
    if (*field) cmds[count++] = field;
  }
  return count;
}

int launcher_debug_read_int(const char* text) {
  int value = 0;
  if (!text || !launcher_scan_int(text, &value)) return 0;
  return value;
}

int launcher_debug_view_index(const char* name) {
  // The mods page (4) has no name: it needs a mod provider the script cannot assume.
  static const struct {
    const char* name;
    int view;
  } kViews[] = {{"dashboard", 0}, {"settings", 1}, {"controller", 2},    {"netplay", 3},
                {"assist_tools", 5}, {"credits", 6}, {"lobby", 7}, {"netplay_mode", 8}};
  if (!name) return -1;
  for (const auto& v : kViews)
    if (std::strcmp(name, v.name) == 0) return v.view;
  return -1;
}

LauncherDebugCommand launcher_debug_parse(const char* command) {
  LauncherDebugCommand c;
  std::memset(&c, 0, sizeof c);
  c.kind = LAUNCHER_DEBUG_UNKNOWN;
  c.arg = command ? command : "";
  if (!command) return c;

  const char* a = nullptr;
  if (starts_with(command, "view:", &a)) {
    c.kind = LAUNCHER_DEBUG_VIEW;
    c.value = launcher_debug_view_index(a);
  } else if (starts_with(command, "player:", &a)) {
    c.kind = LAUNCHER_DEBUG_PLAYER;
    int n = launcher_debug_read_int(a);
    c.value = n < 0 ? 0 : (n > 7 ? 7 : n);
  } else if (starts_with(command, "capbtn:", &a)) {
    c.kind = LAUNCHER_DEBUG_CAPBTN;
    c.value = launcher_debug_read_int(a);
  } else if (starts_with(command, "caphk:", &a)) {
    c.kind = LAUNCHER_DEBUG_CAPHK;
    c.value = launcher_debug_read_int(a);
  } else if (starts_with(command, "size:", &a)) {
    c.kind = LAUNCHER_DEBUG_SIZE;
    c.valid = launcher_platform_parse_size(a, &c.w, &c.h);
  } else if (starts_with(command, "click:", &a)) {
    c.kind = LAUNCHER_DEBUG_CLICK;
    const char* p = a;
    c.valid = scan_float(p, &c.x) && *p++ == ',' && scan_float(p, &c.y);
  } else if (starts_with(command, "key:", &a)) {
    c.kind = LAUNCHER_DEBUG_KEY;
  } else if (starts_with(command, "text:", &a)) {
    c.kind = LAUNCHER_DEBUG_TEXT;
  } else if (starts_with(command, "wait:", &a)) {
    c.kind = LAUNCHER_DEBUG_WAIT;
    c.value = launcher_debug_read_int(a);
  } else if (starts_with(command, "shot:", &a)) {
    c.kind = LAUNCHER_DEBUG_SHOT;
  } else if (starts_with(command, "press:", &a)) {
    c.kind = LAUNCHER_DEBUG_PRESS;
  } else if (starts_with(command, "hover:", &a)) {
    c.kind = LAUNCHER_DEBUG_HOVER;
  } else if (starts_with(command, "waitfor:", &a)) {
    c.kind = LAUNCHER_DEBUG_WAITFOR;
  } else if (starts_with(command, "focused:", &a)) {
    c.kind = LAUNCHER_DEBUG_FOCUSED;
  } else if (std::strcmp(command, "quit") == 0) {
    c.kind = LAUNCHER_DEBUG_QUIT;
  } else if (std::strcmp(command, "close") == 0) {
    c.kind = LAUNCHER_DEBUG_CLOSE;
  }
  if (a) c.arg = a;
  if (!c.valid) {
    c.w = c.h = 0;
    c.x = c.y = 0.0f;
  }
  return c;
}

bool launcher_debug_needs_model(LauncherDebugKind kind) {
  switch (kind) {
    case LAUNCHER_DEBUG_SIZE:
    case LAUNCHER_DEBUG_CLICK:
    case LAUNCHER_DEBUG_KEY:
    case LAUNCHER_DEBUG_TEXT:
    case LAUNCHER_DEBUG_WAIT:
    case LAUNCHER_DEBUG_SHOT:
    case LAUNCHER_DEBUG_QUIT:
    case LAUNCHER_DEBUG_CLOSE:
      return false;
    default:
      return true;
  }
}

// ---- Running -----------------------------------------------------------------------------

bool launcher_debug_run_next(LauncherPlatform* platform, LauncherModel* model) {
  // Every script ends by closing the window.
  if (launcher_debug_pads_end_tap()) return false;  // a tapped pad button is let go in a step of its own
  if (g_cmd_index >= g_cmd_count) return true;
  LauncherDebugCommand c = launcher_debug_parse(g_cmds[g_cmd_index]);
  // Page commands wait for a step where the pages exist again.
  if (!model && launcher_debug_needs_model(c.kind)) return false;
  bool control = c.kind == LAUNCHER_DEBUG_PRESS || c.kind == LAUNCHER_DEBUG_HOVER || c.kind == LAUNCHER_DEBUG_WAITFOR;
  if (control && !run_control_command(platform, c)) return false;
  if (c.kind == LAUNCHER_DEBUG_FOCUSED && !run_focused_command(c)) return false;
  ++g_cmd_index;

  switch (c.kind) {
    case LAUNCHER_DEBUG_VIEW:
      if (c.value >= 0) {
        // Otherwise the hand-over would pull the window straight back to its own page.
        if (c.value == 3) model->netplay_handoff = false;
        launcher_model_set_view(model, c.value);
      }
      break;
    case LAUNCHER_DEBUG_PLAYER:
      model->config_tab = c.value;
      break;
    case LAUNCHER_DEBUG_CAPBTN:
      launcher_model_begin_capture(model, c.value);
      break;
    case LAUNCHER_DEBUG_CAPHK:
      launcher_model_begin_hk_capture(model, c.value);
      break;
    case LAUNCHER_DEBUG_SIZE:
      if (c.valid) resize(platform, c.w, c.h);
      break;
    case LAUNCHER_DEBUG_CLICK:
      if (c.valid) inject_click(platform, c.x, c.y);
      break;
    case LAUNCHER_DEBUG_KEY:
      inject_key(c.arg);
      break;
    case LAUNCHER_DEBUG_TEXT:
      inject_text(platform, c.arg);
      break;
    case LAUNCHER_DEBUG_WAIT:
      g_wait_frames = c.value;
      break;
    case LAUNCHER_DEBUG_SHOT:
      if (platform && platform->pixel_w > 0 && platform->pixel_h > 0)
        launcher_capture_png(c.arg, platform->pixel_w, platform->pixel_h);
      break;
    case LAUNCHER_DEBUG_QUIT:
      return true;
    case LAUNCHER_DEBUG_CLOSE:
      request_close(platform);
      break;
    case LAUNCHER_DEBUG_PRESS:
    case LAUNCHER_DEBUG_HOVER:
    case LAUNCHER_DEBUG_WAITFOR:
    case LAUNCHER_DEBUG_FOCUSED:
      break;  // already run above
    case LAUNCHER_DEBUG_UNKNOWN:
      if (launcher_debug_pad_command(c.arg)) break;
      std::fprintf(stderr, "[dbg] unknown command: %s\n", c.arg);
      break;
  }
  return false;
}

void launcher_debug_init(void) {
  const char* script = std::getenv("LNG_SCRIPT");
  if (!script || !script[0]) return;
  size_t n = std::strlen(script);
  if (n > sizeof g_script - 1) n = sizeof g_script - 1;
  std::memcpy(g_script, script, n);
  g_script[n] = '\0';
  g_cmd_count = 0;
  g_cmd_count = launcher_debug_split(g_script, g_cmds, LAUNCHER_DEBUG_MAX_COMMANDS);
  g_active = g_cmd_count > 0;
  const char* idle = std::getenv("LNG_SCRIPT_IDLE");
  g_idle = g_active && idle != nullptr && std::strcmp(idle, "1") == 0;
  if (g_active) std::fprintf(stderr, "[dbg] script: %d commands\n", g_cmd_count);
  if (g_cmd_count == LAUNCHER_DEBUG_MAX_COMMANDS) {
    std::fprintf(stderr, "[dbg] script: only the first %d commands are run\n", g_cmd_count);
  }
  if (std::strlen(script) > n) std::fprintf(stderr, "[dbg] script cut to its first %zu bytes\n", n);
}

bool launcher_debug_active(void) { return g_active; }

bool launcher_debug_wants_frame(void) {
  if (!g_active) return false;
  if (!g_idle) return true;
  if (g_wait_frames > 0) {
    --g_wait_frames;
    return false;
  }
  return true;
}

void launcher_debug_step(LauncherPlatform* platform, LauncherModel* model) {
  if (!g_active || !model) return;
  if (model->requested_action != LAUNCHER_ACTION_NONE) return;
  if (g_wait_frames > 0) {
    if (!g_idle) --g_wait_frames;  // idle runs count the loop's turns instead
    return;
  }
  if (launcher_debug_run_next(platform, model)) model->requested_action = LAUNCHER_ACTION_QUIT;
}

bool launcher_debug_step_pending(LauncherPlatform* platform) {
  if (!g_active) return false;
  if (g_wait_frames > 0) {
    --g_wait_frames;
    return false;
  }
  return launcher_debug_run_next(platform, nullptr);
}

// ---- Test support ------------------------------------------------------------------------

void launcher_debug_reset(void) {
  g_active = false;
  g_idle = false;
  std::memset(g_script, 0, sizeof g_script);
  std::memset(g_cmds, 0, sizeof g_cmds);
  g_cmd_count = 0;
  g_cmd_index = 0;
  g_wait_frames = 0;
  s_control_waiting = false;
  s_control_since = 0;
  s_press_patience_ms = LAUNCHER_DEBUG_PRESS_PATIENCE_MS;
  s_waitfor_patience_ms = LAUNCHER_DEBUG_WAITFOR_PATIENCE_MS;
  std::memset(s_text, 0, sizeof s_text);
}

void launcher_debug_set_patience(int press_ms, int waitfor_ms) {
  s_press_patience_ms = press_ms < 0 ? 0 : press_ms;
  s_waitfor_patience_ms = waitfor_ms < 0 ? 0 : waitfor_ms;
}

int launcher_debug_command_count(void) { return g_cmd_count; }

const char* launcher_debug_command(int index) {
  return index >= 0 && index < g_cmd_count ? g_cmds[index] : nullptr;
}

int launcher_debug_command_index(void) { return g_cmd_index; }

int launcher_debug_wait_frames(void) { return g_wait_frames; }

const char* launcher_debug_typed_text(void) { return s_text; }
