// The launcher's desktop window: SDL3 start-up, first size and place, per-frame
// metrics, presenting, icon and shutdown.
#include "launcher/host/launcher_platform_sdl3.h"

#include "launcher/host/launcher_boot_timing.h"
#include "launcher/host/launcher_gl.h"
#include "launcher/host/launcher_text.h"
#include "platform/platform.h"

#include <climits>
#include <cmath>
// Only for SDL_SetMainReady: the host keeps its own main() and entry point.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Closing the window also shuts SDL down unless the host keeps using SDL afterwards.
bool s_quit_sdl = true;

// Smallest creation size worth fitting down to; below it the pages do not lay out.
constexpr int kMinFitWidth = 820;
constexpr int kMinFitHeight = 600;
constexpr int kDesktopReserve = 64;  // room left for panels and docks around the window

bool env_exists(const char* name) { return std::getenv(name) != nullptr; }

// The usable area forced by LNG_FORCE_USABLE_BOUNDS, else the primary display's.
bool creation_area(int* w, int* h) {
  if (launcher_platform_forced_bounds(std::getenv("LNG_FORCE_USABLE_BOUNDS"), w, h)) return true;
  SDL_DisplayID display = SDL_GetPrimaryDisplay();
  SDL_Rect r;
  if (display == 0 || !SDL_GetDisplayUsableBounds(display, &r)) return false;
  *w = r.w;
  *h = r.h;
  return true;
}

// The area the opened window should fit: forced bounds at the origin, else the
// usable bounds of the display that holds the window.
bool placement_area(SDL_Window* window, SDL_Rect* area) {
  int w = 0, h = 0;
  if (launcher_platform_forced_bounds(std::getenv("LNG_FORCE_USABLE_BOUNDS"), &w, &h)) {
    *area = SDL_Rect{0, 0, w, h};
    return true;
  }
  SDL_DisplayID display = SDL_GetDisplayForWindow(window);
  return display != 0 && SDL_GetDisplayUsableBounds(display, area);
}

void quit_sdl_if_owned() {
  if (s_quit_sdl) SDL_Quit();
}

// Centres a window of w x h in the area, never past the area's top-left inner corner,
// so the title bar stays reachable.
void centre_in(SDL_Window* window, const SDL_Rect& area, int w, int h, int left, int top) {
  int x = area.x + (area.w - w) / 2;
  int y = area.y + (area.h - h) / 2;
  if (x < area.x + left) x = area.x + left;
  if (y < area.y + top) y = area.y + top;
  SDL_SetWindowPosition(window, x, y);
}

// Final size and place once the display's scale is known: the requested logical size
// in window coordinates, shrunk and maximised when it does not fit the usable area.
// Window coordinates are pixels on some drivers (X11, Windows) and points on others
// (Wayland, macOS); what the window reports right now tells which.
void place_window(LauncherPlatform* p, int w, int h) {
  int window_w = 0, window_h = 0;
  if (!SDL_GetWindowSize(p->window, &window_w, &window_h)) window_w = 0;
  float units = launcher_platform_window_units(window_w, p->pixel_w, p->ui_scale);
  int want_w = launcher_platform_to_window_units(w, units);
  int want_h = launcher_platform_to_window_units(h, units);

  SDL_Rect area;
  if (!placement_area(p->window, &area)) {
    if (units != 1.0f) {
      SDL_SetWindowSize(p->window, want_w, want_h);
      SDL_SetWindowPosition(p->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return;
  }

  // Decorations may not be known yet (some window managers report them late): 0 then.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!SDL_GetWindowBordersSize(p->window, &top, &left, &bottom, &right)) top = left = bottom = right = 0;
  int margin = 2 * int(16.0f * units);
  int room_w = area.w - left - right - margin;
  int room_h = area.h - top - bottom - margin;

  if (room_w > 0 && room_h > 0 && (want_w > room_w || want_h > room_h)) {
    int size_w = want_w < room_w ? want_w : room_w;
    int size_h = want_h < room_h ? want_h : room_h;
    SDL_SetWindowSize(p->window, size_w, size_h);
    centre_in(p->window, area, size_w, size_h, left, top);
    SDL_MaximizeWindow(p->window);
  } else {
    SDL_SetWindowSize(p->window, want_w, want_h);
    centre_in(p->window, area, want_w, want_h, left, top);
  }
}

}  // namespace

void launcher_platform_creation_size(int w, int h, int area_w, int area_h, int* out_w, int* out_h) {
  int result_w = w, result_h = h;
  int room_w = area_w - kDesktopReserve;
  int room_h = area_h - kDesktopReserve;
  bool has_area = area_w > 0 && area_h > 0;
  if (has_area && room_w > 0 && room_h > 0 && w > 0 && h > 0 && (w > room_w || h > room_h)) {
    // Exact integer arithmetic: one side lands on the room exactly and the other is
    // truncated, with no floating-point rounding to knock either down by one.
    int64_t scaled_w, scaled_h;
    if (int64_t(room_w) * h <= int64_t(room_h) * w) {
      scaled_w = room_w;
      scaled_h = int64_t(h) * room_w / w;
    } else {
      scaled_w = int64_t(w) * room_h / h;
      scaled_h = room_h;
    }
    // Too small a window crams the pages; keep a workable minimum where the room allows.
    bool raise_h = scaled_h <= kMinFitHeight - 1 && room_h > kMinFitHeight - 1;
    int64_t fit_w, fit_h;
    if (scaled_w <= kMinFitWidth - 1 && room_w > kMinFitWidth - 1)
      fit_w = kMinFitWidth;
    else
      fit_w = scaled_w < room_w ? scaled_w : room_w;
    fit_h = raise_h ? kMinFitHeight : (scaled_h < room_h ? scaled_h : room_h);
    result_w = fit_w != 0 ? int(fit_w) : w;
    result_h = fit_h != 0 ? int(fit_h) : h;
  }
  if (out_w) *out_w = result_w;
  if (out_h) *out_h = result_h;
}

bool launcher_platform_forced_bounds(const char* text, int* out_w, int* out_h) {
  return launcher_platform_parse_size(text, out_w, out_h);
}

bool launcher_platform_parse_size(const char* text, int* out_w, int* out_h) {
  if (!text) return false;
  const char* p = text;
  int w = 0, h = 0;
  if (!launcher_scan_int(p, &w) || *p != 'x') return false;
  ++p;
  if (!launcher_scan_int(p, &h) || w <= 0 || h <= 0) return false;
  if (out_w) *out_w = w;
  if (out_h) *out_h = h;
  return true;
}

float launcher_platform_scale(float display_scale, const char* forced) {
  float scale = display_scale > 0.0f ? display_scale : 1.0f;
  if (forced && forced[0]) {
    char* end = nullptr;
    double v = std::strtod(forced, &end);
    if (end != forced && v > 1.0 && v <= 4.0) scale = float(v);
  }
  return scale;
}

float launcher_platform_window_units(int window_w, int pixel_w, float scale) {
  // The same test as the metrics below, so that a window opened at a logical size
  // reads back as that size (and is remembered as it).
  if (scale > 1.0f && (window_w <= 0 || window_w == pixel_w)) return scale;
  return 1.0f;
}

int launcher_platform_to_window_units(int logical, float units) {
  if (units <= 1.0f) return logical < 1 ? 1 : logical;
  // Rounded up: truncating the size back to logical units must give `logical` again.
  double v = std::ceil(double(logical) * double(units));
  if (v < 1.0) return 1;
  return v > double(INT_MAX) ? INT_MAX : int(v);
}

void launcher_platform_metrics(int window_w, int window_h, int pixel_w, int pixel_h, float scale,
                               int* logical_w, int* logical_h, float* coord_ratio) {
  int lw = window_w, lh = window_h;
  float ratio = 1.0f;
  // Where the system does not scale window coordinates (window size == pixel size),
  // the UI works in logical units of scale pixels, and input coordinates must be
  // mapped back by coord_ratio.
  if (window_w > 0 && scale > 1.0f && window_w == pixel_w) {
    lw = int(float(pixel_w) / scale);
    lh = int(float(pixel_h) / scale);
    int units = int(float(window_w) / scale);
    if (units > 0) ratio = float(window_w) / float(units);
  }
  if (logical_w) *logical_w = lw;
  if (logical_h) *logical_h = lh;
  if (coord_ratio) *coord_ratio = ratio;
}

// A library SDL's X11 video cannot start without: the window opens on
// Wayland instead where there is one, else the user is told what to install.
static bool display_libraries_ready() {
  const std::string missing = platform_missing_display_library();
  if (missing.empty()) return true;
  if (!platform_env_get("WAYLAND_DISPLAY").empty()) {
    std::fprintf(stderr, "[launcher] %s is missing: the window opens on Wayland\n", missing.c_str());
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "wayland");
    return true;
  }
  platform_message_box("The launcher's window can't open: the system library " + missing +
                       " is missing. Install it (on Debian or Ubuntu: sudo apt install libxi6) and start again.");
  return false;
}

bool launcher_platform_open(LauncherPlatform* platform, const char* title, int w, int h) {
  if (!platform) return false;
  std::memset(platform, 0, sizeof *platform);
  launcher_boot_timing_mark("vk:platform_open:begin");
  if (w <= 0 || h <= 0) {
    std::fprintf(stderr, "[launcher] invalid window size %dx%d\n", w, h);
    return false;
  }

  if (!display_libraries_ready()) return false;
  // The host has its own main(); SDL must not expect SDL_main to have run.
  SDL_SetMainReady();
  // PS5 pads only report motion and full input through HIDAPI.
  SDL_SetHint("SDL_JOYSTICK_HIDAPI_PS5", "1");
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) {
    std::fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
    return false;
  }
  int version = SDL_GetVersion();
  const char* revision = SDL_GetRevision();
  std::fprintf(stderr, "[launcher] SDL runtime %d.%d.%d (%s)\n", version / 1000000,
               version / 1000 % 1000, version % 1000, revision ? revision : "");

  // Attribute failures surface at context creation, which reports them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  SDL_WindowFlags flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
  // Scripted test runs need no visible window.
  if (env_exists("LNG_SCRIPT") && env_exists("LNG_TEST_HIDDEN")) flags |= SDL_WINDOW_HIDDEN;

  int area_w = 0, area_h = 0;
  if (!creation_area(&area_w, &area_h)) area_w = area_h = 0;
  int create_w = w, create_h = h;
  launcher_platform_creation_size(w, h, area_w, area_h, &create_w, &create_h);

  SDL_Window* window = SDL_CreateWindow(title ? title : "Launcher", create_w, create_h, flags);
  if (!window) {
    std::fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
    quit_sdl_if_owned();
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    quit_sdl_if_owned();
    return false;
  }
  if (!SDL_GL_MakeCurrent(window, context)) {
    std::fprintf(stderr, "[launcher] SDL_GL_MakeCurrent failed: %s\n", SDL_GetError());
    SDL_GL_DestroyContext(context);
    SDL_DestroyWindow(window);
    quit_sdl_if_owned();
    return false;
  }
  // Some drivers (and off-screen targets) cannot sync; the window works without it.
  SDL_GL_SetSwapInterval(1);

  platform->window = window;
  platform->gl_context = context;
  launcher_platform_refresh_metrics(platform);
  place_window(platform, w, h);
  launcher_platform_refresh_metrics(platform);
  launcher_boot_timing_mark("vk:platform_open:window+gl_ready");
  return true;
}

void launcher_platform_refresh_metrics(LauncherPlatform* platform) {
  if (!platform || !platform->window) return;
  int window_w = 0, window_h = 0, pixel_w = 0, pixel_h = 0;
  if (!SDL_GetWindowSize(platform->window, &window_w, &window_h)) window_w = window_h = 0;
  if (!SDL_GetWindowSizeInPixels(platform->window, &pixel_w, &pixel_h)) pixel_w = pixel_h = 0;
  // 0.0 on failure, which the scale rule turns into 1.0.
  float display_scale = SDL_GetWindowDisplayScale(platform->window);
  float scale = launcher_platform_scale(display_scale, std::getenv("LNG_FORCE_SCALE"));
  platform->pixel_w = pixel_w;
  platform->pixel_h = pixel_h;
  platform->ui_scale = scale;
  launcher_platform_metrics(window_w, window_h, pixel_w, pixel_h, scale, &platform->logical_w,
                            &platform->logical_h, &platform->coord_ratio);
}

void launcher_platform_present(LauncherPlatform* platform) {
  if (!platform || !platform->window) return;
  // A failed swap drops one frame; the next frame tries again.
  SDL_GL_SwapWindow(platform->window);
}

void launcher_platform_set_icon(LauncherPlatform* platform, const char* path) {
  if (!platform || !platform->window || !path || !path[0]) return;
  int w = 0, h = 0;
  unsigned char* pixels = launcher_image_load_rgba(path, &w, &h);
  if (!pixels) return;
  // The icon is cosmetic and some systems refuse one (Wayland without the protocol):
  // a failure keeps the default icon.
  SDL_Surface* surface = SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_RGBA32, pixels, w * 4);
  if (surface) {
    SDL_SetWindowIcon(platform->window, surface);
    SDL_DestroySurface(surface);
  }
  launcher_image_free(pixels);
}

void launcher_platform_close(LauncherPlatform* platform) {
  if (platform) {
    if (platform->gl_context) {
      SDL_GL_DestroyContext(platform->gl_context);
      platform->gl_context = nullptr;
    }
    if (platform->window) {
      SDL_DestroyWindow(platform->window);
      platform->window = nullptr;
    }
  }
  quit_sdl_if_owned();
}

void launcher_platform_set_min_size(LauncherPlatform* platform, int w, int h) {
  if (!platform || !platform->window || w <= 0 || h <= 0) return;
  // Window coordinates: logical units times the coordinate ratio.
  float ratio = platform->coord_ratio > 0.0f ? platform->coord_ratio : 1.0f;
  int min_w = int(float(w) * ratio), min_h = int(float(h) * ratio);
  SDL_Rect area;
  if (placement_area(platform->window, &area)) {
    if (area.w > 0 && min_w > area.w) min_w = area.w;
    if (area.h > 0 && min_h > area.h) min_h = area.h;
  }
  if (!SDL_SetWindowMinimumSize(platform->window, min_w, min_h)) {
    std::fprintf(stderr, "[launcher] SDL_SetWindowMinimumSize failed: %s\n", SDL_GetError());
  }
  launcher_platform_refresh_metrics(platform);
}

void launcher_platform_set_quit_sdl(int quit) { s_quit_sdl = quit != 0; }
