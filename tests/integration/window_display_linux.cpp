/*
 * Points launched windows at the program's shared Xvfb and clears WAYLAND_DISPLAY; false when no
 * Xvfb could start.
 */
#include "window_display.h"

#include "platform/platform.h"
#include "xvfb_display.h"

bool lngtest_window_display_ready() {
  if (lngtest::shared_display().empty()) return false;
  platform_env_set("DISPLAY", lngtest::shared_display().c_str());
  platform_env_set("WAYLAND_DISPLAY", "");
  return true;
}
