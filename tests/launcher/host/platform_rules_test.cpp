// The pure sizing and scaling rules behind opening the window and its per-frame metrics.
#include "launcher/host/launcher_platform_sdl3.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CreationCase {
  const char* name;
  int w, h, area_w, area_h;
  int want_w, want_h;
};

std::ostream& operator<<(std::ostream& os, const CreationCase& c) { return os << c.name; }

class CreationSize : public ::testing::TestWithParam<CreationCase> {};

TEST_P(CreationSize, FitsTheRequestedSizeToTheUsableArea) {
  const CreationCase& c = GetParam();
  int w = -1, h = -1;
  launcher_platform_creation_size(c.w, c.h, c.area_w, c.area_h, &w, &h);
  EXPECT_EQ(w, c.want_w);
  EXPECT_EQ(h, c.want_h);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationSize,
    ::testing::Values(
        // Scaled by the tighter side: 1100x880 into 960x704 gives 880x704.
        CreationCase{"laptop", 1100, 880, 1024, 768, 880, 704},
        // Scaled width 795 is raised to the 820 minimum; the exact factor must not
        // round it to 794 first (the height lands exactly on the room).
        CreationCase{"width_raised", 1100, 880, 900, 700, 820, 636},
        // Portrait: scaled 636x508, height raised to 600, width stays at the room.
        CreationCase{"height_raised", 1100, 880, 700, 900, 636, 600},
        CreationCase{"fits", 1100, 880, 1920, 1080, 1100, 880},
        // Exactly the room (area minus 64) still fits.
        CreationCase{"fits_exactly", 1100, 880, 1164, 944, 1100, 880},
        CreationCase{"no_area", 1100, 880, 0, 0, 1100, 880},
        CreationCase{"area_too_small", 1100, 880, 64, 900, 1100, 880},
        CreationCase{"area_negative", 1100, 880, -10, -10, 1100, 880},
        // The minimums only apply when the room is larger than them.
        CreationCase{"small_room", 1100, 880, 700, 500, 545, 436},
        // A scaled side that truncates to 0 keeps the requested value.
        CreationCase{"zero_side", 4000, 1, 564, 564, 500, 1}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST(CreationSize, ToleratesNullOutputs) {
  launcher_platform_creation_size(1100, 880, 1024, 768, nullptr, nullptr);
}

struct BoundsCase {
  const char* text;
  bool ok;
  int w, h;
};

TEST(ForcedBounds, AcceptsOnlyTwoPositiveIntegers) {
  const BoundsCase cases[] = {
      {"1024x768", true, 1024, 768},
      {" 1280x 720", true, 1280, 720},  // as "%dx%d" reads it: blanks before each number
      {"800x600junk", true, 800, 600},  // text after the height is not looked at
      {"+640x+480", true, 640, 480},
      {"1920x0", false, 0, 0},
      {"1920x-1080", false, 0, 0},
      {"0x1080", false, 0, 0},
      {"1920", false, 0, 0},
      {"1920 x1080", false, 0, 0},  // the "x" must follow the width directly
      {"1920X1080", false, 0, 0},
      {"x1080", false, 0, 0},
      {"", false, 0, 0},
      {nullptr, false, 0, 0},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    int w = -7, h = -7;
    bool ok = launcher_platform_forced_bounds(c.text, &w, &h);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    } else {
      // A rejected value leaves the caller's numbers alone.
      EXPECT_EQ(w, -7);
      EXPECT_EQ(h, -7);
    }
  }
}

struct ScaleCase {
  float display;
  const char* forced;
  float want;
};

TEST(Scale, ForcedValueReplacesTheDisplayScaleOnlyWithinRange) {
  const ScaleCase cases[] = {
      {1.0f, nullptr, 1.0f},  {2.0f, nullptr, 2.0f},  {0.0f, nullptr, 1.0f},
      {-1.0f, nullptr, 1.0f}, {1.25f, "", 1.25f},     {1.0f, "1.5", 1.5f},
      {2.0f, "1.5", 1.5f},    {1.0f, "4", 4.0f},      {1.0f, "4.01", 1.0f},
      {1.0f, "5", 1.0f},      {2.0f, "0.5", 2.0f},    {1.0f, "1.0", 1.0f},
      {1.0f, "1", 1.0f},      {1.25f, "garbage", 1.25f}, {1.0f, "-2", 1.0f},
      {0.0f, "0.5", 1.0f},    {1.0f, "nan", 1.0f},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "display " << c.display << " forced "
                                      << (c.forced ? c.forced : "(null)"));
    EXPECT_FLOAT_EQ(launcher_platform_scale(c.display, c.forced), c.want);
  }
}

struct MetricsCase {
  const char* name;
  int window_w, window_h, pixel_w, pixel_h;
  float scale;
  int logical_w, logical_h;
  float ratio;
};

TEST(Metrics, LogicalSizeFollowsWhetherTheSystemScalesWindowCoordinates) {
  const MetricsCase cases[] = {
      {"unscaled", 1100, 880, 1100, 880, 1.0f, 1100, 880, 1.0f},
      // The system already scales (window units differ from pixels): keep window units.
      {"system_scaled", 1100, 880, 2200, 1760, 2.0f, 1100, 880, 1.0f},
      // Window units are pixels: the UI works in units of `scale` pixels.
      {"pixels", 1650, 1320, 1650, 1320, 1.5f, 1100, 880, 1.5f},
      {"pixels_truncated", 1001, 701, 1001, 701, 2.0f, 500, 350, 1001.0f / 500.0f},
      {"scale_below_one", 800, 600, 800, 600, 0.75f, 800, 600, 1.0f},
      {"no_window", 0, 0, 0, 0, 2.0f, 0, 0, 1.0f},
  };
  for (const MetricsCase& c : cases) {
    SCOPED_TRACE(c.name);
    int lw = -1, lh = -1;
    float ratio = -1.0f;
    launcher_platform_metrics(c.window_w, c.window_h, c.pixel_w, c.pixel_h, c.scale, &lw, &lh, &ratio);
    EXPECT_EQ(lw, c.logical_w);
    EXPECT_EQ(lh, c.logical_h);
    EXPECT_FLOAT_EQ(ratio, c.ratio);
  }
}

TEST(Metrics, TinyWindowAtLargeScaleKeepsAFiniteRatio) {
  int lw = -1, lh = -1;
  float ratio = 0.0f;
  launcher_platform_metrics(3, 3, 3, 3, 4.0f, &lw, &lh, &ratio);
  EXPECT_EQ(lw, 0);
  EXPECT_EQ(lh, 0);
  EXPECT_TRUE(ratio > 0.0f && ratio < 100.0f) << ratio;
}

struct UnitsCase {
  const char* name;
  int window_w, pixel_w;
  float scale, units;
};

TEST(WindowUnits, ScaleOnlyWhereWindowCoordinatesArePixels) {
  const UnitsCase cases[] = {
      {"x11_scaled", 1100, 1100, 2.0f, 2.0f},
      {"x11_fractional", 1100, 1100, 1.25f, 1.25f},
      // Wayland and macOS size windows in points: the scale is already applied.
      {"wayland_scaled", 1100, 2200, 2.0f, 1.0f},
      {"wayland_fractional", 1100, 1650, 1.5f, 1.0f},
      {"unscaled", 1100, 1100, 1.0f, 1.0f},
      {"scale_below_one", 1100, 1100, 0.75f, 1.0f},
      {"size_unknown", 0, 0, 2.0f, 2.0f},
  };
  for (const UnitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(launcher_platform_window_units(c.window_w, c.pixel_w, c.scale), c.units);
  }
}

// A window opened at a logical size must read back as that size, or the remembered
// size creeps (up on scaled desktops where it was multiplied twice, down by truncation).
TEST(WindowUnits, OpenedSizeReadsBackAsTheRequestedLogicalSize) {
  const float scales[] = {1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 3.0f, 4.0f};
  for (float scale : scales) {
    for (int logical = 200; logical <= 4000; ++logical) {
      // Pixel-coordinate drivers: the window is sized in pixels, read back in units.
      int window = launcher_platform_to_window_units(logical, launcher_platform_window_units(1, 1, scale));
      int lw = -1, lh = -1;
      launcher_platform_metrics(window, window, window, window, scale, &lw, &lh, nullptr);
      ASSERT_EQ(lw, logical) << "scale " << scale;
      // Point-coordinate drivers: the window is sized in points, drawn at scale pixels each.
      int pixels = int(float(logical) * scale);
      int points = launcher_platform_to_window_units(logical, launcher_platform_window_units(1, 2, scale));
      ASSERT_EQ(points, logical) << "scale " << scale;
      launcher_platform_metrics(points, points, pixels, pixels, scale, &lw, &lh, nullptr);
      ASSERT_EQ(lw, logical) << "scale " << scale;
    }
  }
}

TEST(WindowUnits, ConversionStaysPositiveAndBounded) {
  EXPECT_EQ(launcher_platform_to_window_units(0, 2.0f), 1);
  EXPECT_EQ(launcher_platform_to_window_units(-5, 1.0f), 1);
  EXPECT_EQ(launcher_platform_to_window_units(2000000000, 4.0f), 2147483647);
}

}  // namespace
