// Display, video and audio operations: cycles, clamps, gates and labels.
#include "launcher/model/launcher_model_content.h"
#include "launcher/model/launcher_model_display.h"
#include "model_test_support.h"

#include <cstring>
#include <string>

namespace {

using modeltest::ModelTest;

// Every test starts from the DS configuration and edits `config` before calling init, so each edit
// is in force for the model that init builds; a test that changes `config` after init calls init
// again to see the change.
class Display : public ModelTest {
 protected:
  // The base SetUp runs before the configuration is reset, so each test starts from a fresh copy
  // of the DS configuration whatever an earlier test changed.
  void SetUp() override {
    ModelTest::SetUp();
    config = ds_config();
  }
  // Builds a new model with no stored settings, so init starts from its defaults. Assigning to
  // `model` destroys the previous model, so a raw pointer returned by an earlier call must not be
  // used after the next one; the tests reassign `m` each time.
  LauncherModel* init() {
    model = new_model();
    launcher_model_init(model.get(), nullptr, &config, nullptr);
    return model.get();
  }
  // Value-initialised here and overwritten in SetUp.
  RecompLauncherCConfig config{};
  std::unique_ptr<LauncherModel> model;
};

// One cycling operation walked from a set of start values.
struct CycleCase {
  const char* name;
  // Member pointer naming the settings field the cycle changes, so one loop can drive every
  // cycling operation and read back its field.
  int32_t RecompLauncherCSettings::*field;
  void (*cycle)(LauncherModel*);
  // The value written straight into the field before the cycle, and the value expected after one
  // step.
  int from, to;
};

// Each row starts from one value and checks the next. Traced from the rows: window size 1920 wraps
// to 960 and the unlisted 1000 goes to 1280; supersampling 4 wraps to 1 and 7 also lands on 1;
// antialiasing 8 wraps to 0 and 3 goes to 0; interpolation 240 wraps to 0; rewind interval 30
// wraps to 1 and the unlisted 2 goes to 30; audio frequency 48000 goes to 32040, 32040 to 32000,
// and the unlisted 11025 to 32000.
TEST_F(Display, CyclesFollowTheirOrderAndRecoverFromStrangeValues) {
  // The DS configuration offers neither the FMV filter nor rewind, and switched-off cycles change
  // nothing, so both are switched on before init for their rows to move.
  config.offer_fmv_filter = 1;
  config.offer_rewind = 1;
  const CycleCase cases[] = {
      {"window size", &RecompLauncherCSettings::window_width, launcher_model_cycle_window_size, 960, 1280},
      {"window size", &RecompLauncherCSettings::window_width, launcher_model_cycle_window_size, 1920, 960},
      {"window size", &RecompLauncherCSettings::window_width, launcher_model_cycle_window_size, 1000, 1280},
      {"supersampling", &RecompLauncherCSettings::supersampling, launcher_model_cycle_supersampling, 0, 2},
      {"supersampling", &RecompLauncherCSettings::supersampling, launcher_model_cycle_supersampling, 4, 1},
      {"supersampling", &RecompLauncherCSettings::supersampling, launcher_model_cycle_supersampling, 7, 1},
      {"aa", &RecompLauncherCSettings::antialiasing, launcher_model_cycle_aa, 4, 8},
      {"aa", &RecompLauncherCSettings::antialiasing, launcher_model_cycle_aa, 8, 0},
      {"aa", &RecompLauncherCSettings::antialiasing, launcher_model_cycle_aa, 3, 0},
      {"fmv", &RecompLauncherCSettings::fmv_filter, launcher_model_cycle_fmv_filter, 4, 1},
      {"fmv", &RecompLauncherCSettings::fmv_filter, launcher_model_cycle_fmv_filter, 9, 1},
      {"interp", &RecompLauncherCSettings::interp_fps, launcher_model_cycle_interp_fps, 165, 240},
      {"interp", &RecompLauncherCSettings::interp_fps, launcher_model_cycle_interp_fps, 240, 0},
      {"interp", &RecompLauncherCSettings::interp_fps, launcher_model_cycle_interp_fps, 60, 90},
      {"rewind depth", &RecompLauncherCSettings::rewind_depth, launcher_model_cycle_rewind_depth, 200, 50},
      {"rewind depth", &RecompLauncherCSettings::rewind_depth, launcher_model_cycle_rewind_depth, 75, 100},
      {"rewind interval", &RecompLauncherCSettings::rewind_interval, launcher_model_cycle_rewind_interval, 15, 30},
      {"rewind interval", &RecompLauncherCSettings::rewind_interval, launcher_model_cycle_rewind_interval, 30, 1},
      {"rewind interval", &RecompLauncherCSettings::rewind_interval, launcher_model_cycle_rewind_interval, 2, 30},
      {"freq", &RecompLauncherCSettings::audio_freq, launcher_model_cycle_freq, 48000, 32040},
      {"freq", &RecompLauncherCSettings::audio_freq, launcher_model_cycle_freq, 32040, 32000},
      {"freq", &RecompLauncherCSettings::audio_freq, launcher_model_cycle_freq, 11025, 32000},
  };
  // One model serves every row; each row rewrites only its own field, so no row depends on what an
  // earlier row left behind.
  LauncherModel* m = init();
  for (const CycleCase& c : cases) {
    // Writing through the member pointer skips every setter and its checks, which is how the
    // out-of-set start values reach the cycle.
    m->settings.*c.field = c.from;
    c.cycle(m);
    // The name and start value identify which row failed.
    EXPECT_EQ(m->settings.*c.field, c.to) << c.name << " from " << c.from;
  }
}

// With the DS configuration none of these operations is offered, so each must return without
// touching the settings record.
TEST_F(Display, SwitchedOffOperationsChangeNothing) {
  LauncherModel* m = init();  // the DS offers none of these
  // Copy of the whole record taken before the calls and compared byte for byte at the end, so a
  // change to any field by any one call fails the test.
  const RecompLauncherCSettings before = m->settings;
  launcher_model_cycle_fmv_filter(m);
  launcher_model_cycle_rewind_depth(m);
  launcher_model_cycle_rewind_interval(m);
  launcher_model_toggle_rewind_enabled(m);
  launcher_model_toggle_scanlines(m);
  launcher_model_set_scanline_strength_pct(m, 30);
  launcher_model_set_vsync(m, 3);
  launcher_model_toggle_vsync(m);
  launcher_model_set_shader_path(m, "a.glsl");
  launcher_model_set_run_ahead(m, 2);
  launcher_model_toggle_frame_blend(m);
  launcher_model_toggle_affine_filter(m);
  launcher_model_toggle_integer_scale(m);
  launcher_model_cycle_scaling_filter(m);
  launcher_model_set_renderer(m, 1);
  launcher_model_cycle_language(m);
  launcher_model_cycle_aspect(m);
  launcher_model_toggle_msu1(m);
  launcher_model_set_msu1_dir(m, "/music");
  launcher_model_toggle_dynamic_resolution(m);
  launcher_model_set_dynamic_resolution_floor(m, 2);
  // Both calls must leave the view mode as it was: the DS configuration offers neither widescreen
  // nor the adaptive view, and without either even mode 0 is not taken.
  launcher_model_set_view_mode(m, 2);
  launcher_model_set_view_mode(m, 0);
  EXPECT_EQ(0, std::memcmp(&before, &m->settings, sizeof before));
}

// Scale and fullscreen get the same input in each row. Traced: scale clamps into 1..6 and
// fullscreen into 0..2, so 0 and -4 give scale 1 and fullscreen 0, 2 passes through both, 6 gives
// 6 and 2, and 9 gives 6 and 2.
TEST_F(Display, ClampedSetters) {
  LauncherModel* m = init();
  const struct {
    int in, scale, fullscreen;
  } cases[] = {{0, 1, 0}, {-4, 1, 0}, {1, 1, 1}, {2, 2, 2}, {6, 6, 2}, {9, 6, 2}};
  for (const auto& c : cases) {
    launcher_model_set_scale(m, c.in);
    launcher_model_set_fullscreen(m, c.in);
    EXPECT_EQ(m->settings.window_scale, c.scale) << c.in;
    EXPECT_EQ(m->settings.fullscreen, c.fullscreen) << c.in;
  }
  m->settings.volume = 3;
  // Volume stays in 0..100: 3 minus 5 ends at 0, and adding 5 and then two billion ends at 100
  // rather than wrapping.
  launcher_model_volume_delta(m, -5);
  EXPECT_EQ(m->settings.volume, 0);
  launcher_model_volume_delta(m, 5);
  launcher_model_volume_delta(m, 2000000000);
  EXPECT_EQ(m->settings.volume, 100);
  launcher_model_set_scale(nullptr, 3);  // tolerated
  launcher_model_set_fullscreen(nullptr, 1);
  launcher_model_volume_delta(nullptr, 5);
}

TEST_F(Display, InternalResolutionOfTheDs) {
  // The note is taken from the configuration and returned unchanged.
  config.resolution_note = "3x is recommended. Lower it if the game stutters.";
  LauncherModel* m = init();
  // The DS list has four internal resolutions.
  EXPECT_EQ(launcher_model_internal_resolution_count(m), 4);
  EXPECT_STREQ(launcher_model_internal_resolution_label(m), "Native (256x192)");  // no record: the first value
  // The index chooses a list entry: index 2 stores 3, labelled 3x with 768x576, three times the
  // native 256x192.
  launcher_model_set_internal_resolution(m, 2);
  EXPECT_EQ(m->settings.resolution, 3);
  EXPECT_STREQ(launcher_model_internal_resolution_label(m), "3x (768x576)");
  EXPECT_STREQ(launcher_model_internal_resolution_note(m), "3x is recommended. Lower it if the game stutters.");
  // A stored value outside the list has index -1 and an empty label, and setter indices 4 and -1,
  // both past the list, leave it at 5.
  m->settings.resolution = 5;
  EXPECT_EQ(launcher_model_internal_resolution_index(m), -1);
  EXPECT_STREQ(launcher_model_internal_resolution_label(m), "");
  launcher_model_set_internal_resolution(m, 4);
  launcher_model_set_internal_resolution(m, -1);
  EXPECT_EQ(m->settings.resolution, 5);
  EXPECT_STREQ(launcher_model_internal_resolution_label_at(m, 4), "");

  // Without the render-scale offer the list is empty and the note is null rather than the
  // configured text.
  config.offer_render_scale = 0;
  m = init();
  EXPECT_EQ(launcher_model_internal_resolution_count(m), 0);
  EXPECT_EQ(launcher_model_internal_resolution_note(m), nullptr);
}

TEST_F(Display, DisplayLayoutCyclesThroughTheConfigurationsLabels) {
  const char* const layouts[] = {"Stacked (one window)", "Separate windows"};
  LauncherModel* m = init();
  // Without layout labels the row reads "Default" and cycling leaves the layout at 0.
  EXPECT_STREQ(launcher_model_display_layout_label(m), "Default");
  launcher_model_cycle_display_layout(m);
  EXPECT_EQ(m->settings.screen_layout, 0);

  config.layout_labels = layouts;
  config.layout_count = 2;
  m = init();
  // Traced with two labels: 0 and 1 swap, the out-of-range 5 goes to 0 and -2 goes to 1.
  const struct {
    int from, to;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-2, 1}};
  for (const auto& c : cases) {
    m->settings.screen_layout = c.from;
    launcher_model_cycle_display_layout(m);
    EXPECT_EQ(m->settings.screen_layout, c.to) << c.from;
  }
  // For the label an out-of-range value counts as the last entry, while the cycle above sends 5 to
  // 0.
  m->settings.screen_layout = 7;
  EXPECT_STREQ(launcher_model_display_layout_label(m), "Separate windows");
}

TEST_F(Display, LabelsOfStoredValues) {
  // Bits 2 and 4 offer aspects 1 and 2 beside aspect 0.
  config.aspect_mask = 2 | 4;
  LauncherModel* m = init();
  // The window label derives its height from the width and the stored aspect: 1280 at aspect 2
  // gives 548, which is 1280 × 9 / 21 rounded down. The separator is the UTF-8 encoded
  // multiplication sign.
  m->settings.window_width = 1280;
  m->settings.display_aspect = 2;
  EXPECT_STREQ(launcher_model_window_size_label(m), "1280 \xC3\x97 548");
  // A zero width and a negative aspect fall back to 960 × 720.
  m->settings.window_width = 0;
  m->settings.display_aspect = -1;
  EXPECT_STREQ(launcher_model_window_size_label(m), "960 \xC3\x97 720");
  // Labels of values the cycles never produce: supersampling 9 reads as the largest choice, 4x,
  // and antialiasing 3 reads as On.
  m->settings.supersampling = 9;
  EXPECT_STREQ(launcher_model_supersampling_label(m), "4x");
  m->settings.antialiasing = 3;
  EXPECT_STREQ(launcher_model_aa_label(m), "On");
  // A zero FMV filter, which init turns into 4 when the filter is offered, is labelled Bicubic,
  // the same answer as with no model.
  m->settings.fmv_filter = 0;
  EXPECT_STREQ(launcher_model_fmv_filter_label(m), "Bicubic");
  EXPECT_STREQ(launcher_model_fmv_filter_label(nullptr), "Bicubic");
  // vsync 3 is labelled Adaptive; with no model the label is On.
  m->settings.vsync = 3;
  EXPECT_STREQ(launcher_model_vsync_label(m), "Adaptive");
  EXPECT_STREQ(launcher_model_vsync_label(nullptr), "On");
  m->settings.interp_fps = 144;
  EXPECT_STREQ(launcher_model_interp_fps_label(m), "144 fps");
  // Rewind depth 75 is labelled as 50, while interval 30 keeps its own label although init
  // replaces a stored 30 with 15.
  m->settings.rewind_depth = 75;
  EXPECT_STREQ(launcher_model_rewind_depth_label(m), "50");
  m->settings.rewind_interval = 30;
  EXPECT_STREQ(launcher_model_rewind_interval_label(m), "30");
  // The frequency label prints any stored number with its unit.
  m->settings.audio_freq = 44100;
  EXPECT_STREQ(launcher_model_freq_label(m), "44100 Hz");
  // An empty device name reads as the system default.
  EXPECT_STREQ(launcher_model_audio_device_label(m), "(system default)");
  // A 300-character name is cut to 127 characters.
  launcher_model_set_audio_device(m, std::string(300, 'x').c_str());
  EXPECT_EQ(std::strlen(m->settings.audio_device), 127u);
  // The DS configuration does not offer scanlines, yet the strength reads 50.
  EXPECT_EQ(launcher_model_scanline_strength_pct(m), 50);
  EXPECT_STREQ(launcher_model_screen_kind_label(m), "Raw");

  // Aspect cycles over what the mask offers.
  m->settings.display_aspect = 0;
  // Traced with bits 2 and 4: 0 goes to 1, labelled 16:9, then to 2, then back to 0.
  launcher_model_cycle_aspect(m);
  EXPECT_STREQ(launcher_model_aspect_label(m), "16:9 (Widescreen)");
  launcher_model_cycle_aspect(m);
  launcher_model_cycle_aspect(m);
  EXPECT_EQ(m->settings.display_aspect, 0);
  // With only bit 4 set, aspect 1 is not offered, so a cycle from 0 skips straight to 2.
  config.aspect_mask = 4;
  m = init();
  launcher_model_cycle_aspect(m);
  EXPECT_EQ(m->settings.display_aspect, 2);
}

TEST_F(Display, FilteringScanlinesAndShader) {
  // Two renderers are configured so the shader path can move the choice to the second one.
  const char* const ids[] = {"soft", "gl"};
  config.offer_scaling_filter = 1;
  config.offer_scanlines = 1;
  config.offer_shader = 1;
  config.offer_renderer = 1;
  config.renderer_ids = ids;
  config.renderer_count = 2;
  LauncherModel* m = init();
  // Starting from the default, the first cycle chooses Linear and the second Sharp fractional.
  launcher_model_cycle_scaling_filter(m);
  EXPECT_STREQ(launcher_model_scaling_filter_label(m), "Linear");
  launcher_model_cycle_scaling_filter(m);
  EXPECT_STREQ(launcher_model_scaling_filter_label(m), "Sharp fractional");
  launcher_model_toggle_filter(m);  // linear on clears the sharp choice when it is offered
  EXPECT_EQ(m->settings.linear_filtering, 1);
  EXPECT_EQ(m->settings.sharp_scaling, 0);

  // Turning scanlines on sets the strength to 50; the percentage setter then clamps into 1..100,
  // so 0 stores 1 and 400 stores 100.
  launcher_model_toggle_scanlines(m);
  EXPECT_EQ(m->settings.scanline_strength, 50);
  launcher_model_set_scanline_strength_pct(m, 0);
  EXPECT_EQ(m->settings.scanline_strength, 1);
  launcher_model_set_scanline_strength_pct(m, 400);
  EXPECT_EQ(m->settings.scanline_strength, 100);

  // Setting a shader path also sets output method 2 and switches to renderer index 1, whose id
  // "gl" is copied into the renderer name.
  launcher_model_set_shader_path(m, "crt.glslp");
  EXPECT_EQ(m->settings.output_method, 2);
  EXPECT_EQ(m->settings.renderer_index, 1);
  EXPECT_STREQ(m->settings.renderer, "gl");
  launcher_model_clear_shader_path(m);
  EXPECT_STREQ(m->settings.shader, "");
  EXPECT_EQ(m->settings.renderer_index, 1);  // clearing does not switch back

  // Without the scaling filter, linear on leaves the sharp field alone.
  config.offer_scaling_filter = 0;
  // Rebuilt so the switched-off scaling filter is in force.
  m = init();
  m->settings.sharp_scaling = 1;
  launcher_model_toggle_filter(m);
  EXPECT_EQ(m->settings.sharp_scaling, 1);
}

TEST_F(Display, RendererChoiceWithIdsLabelsOrNeither) {
  LauncherModel* m = init();
  // With the DS configuration and no renderer list, two built-in labels are reported.
  EXPECT_STREQ(launcher_model_renderer_label_at(m, 0), "Software");
  EXPECT_STREQ(launcher_model_renderer_label_at(m, 1), "OpenGL");
  EXPECT_EQ(launcher_model_renderer_count(m), 2);

  const char* const ids[] = {"sw", "vk", "gl"};
  // The middle renderer has an empty label, so its id is shown in its place.
  const char* const labels[] = {"Software", "", "OpenGL"};
  // The stored settings name the renderer by id only; renderer_index is left at 0 here.
  RecompLauncherCSettings s{};
  std::strcpy(s.renderer, "gl");
  config.offer_renderer = 1;
  config.renderer_ids = ids;
  config.renderer_labels = labels;
  config.renderer_count = 3;
  // Init runs again on the existing model with the new settings, and the stored id "gl" is looked
  // up among the ids, giving index 2.
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.renderer_index, 2);  // found by its id at init
  EXPECT_STREQ(launcher_model_renderer_label_at(m, 1), "vk");  // empty label: the id
  // Indices past either end land on the nearest one: 9 keeps the last index 2, and -3 gives the
  // first, whose id "sw" is copied into the name.
  launcher_model_set_renderer(m, 9);
  EXPECT_EQ(m->settings.renderer_index, 2);
  launcher_model_set_renderer(m, -3);
  EXPECT_STREQ(m->settings.renderer, "sw");

  const char* const only_labels[] = {"Vulkan", "OpenGL 3.3"};
  // Labels without ids: the stored index 7 is past the two labels, so init picks an entry by its
  // label instead.
  config.renderer_ids = nullptr;
  config.renderer_labels = only_labels;
  config.renderer_count = 2;
  s.renderer_index = 7;
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.renderer_index, 1);  // out of range: the first label naming OpenGL
}

// Dynamic resolution is offered on the second renderer above the native
// resolution, and only with the render pipeline.
TEST_F(Display, DynamicResolutionIsOfferedOnTheSecondRendererAboveNative) {
  // Offered only when all three hold: the pipeline is offered, renderer index 1 is chosen, and the
  // resolution is above native, stored as 1; a resolution of 2 counts just as 720 does.
  const struct {
    int pipeline, renderer, resolution;
    bool offered;
  } cases[] = {{1, 1, 720, true}, {1, 1, 2, true}, {1, 0, 720, false}, {1, 1, 1, false}, {0, 1, 720, false}};
  for (const auto& c : cases) {
    config.offer_render_pipeline = c.pipeline;
    config.offer_render_scale = 0;  // no resolution list to validate the value against
    // The settings are written after init, so none of init's repairs touch them.
    LauncherModel* m = init();
    m->settings.renderer_index = c.renderer;
    m->settings.resolution = c.resolution;
    EXPECT_EQ(launcher_model_dynamic_resolution_offered(m), c.offered)
        << c.pipeline << " " << c.renderer << " " << c.resolution;
  }
  EXPECT_FALSE(launcher_model_dynamic_resolution_offered(nullptr));
}

TEST_F(Display, LowestDynamicResolutionIsOneOfFourFloors) {
  // Four floors: Native is stored as 1, then 720, 1080 and 1440; indices below 0 store Native and
  // above 3 store 1440.
  config.offer_render_pipeline = 1;
  LauncherModel* m = init();
  EXPECT_EQ(m->settings.dynamic_resolution_floor, 1);  // a zero-filled record starts at Native
  ASSERT_EQ(launcher_model_dynamic_resolution_floor_count(m), 4);
  const struct {
    int index, value;
    const char* label;
  } cases[] = {{0, 1, "Native"}, {1, 720, "720p"}, {2, 1080, "1080p"}, {3, 1440, "1440p"},
               {-3, 1, "Native"}, {9, 1440, "1440p"}};
  for (const auto& c : cases) {
    launcher_model_set_dynamic_resolution_floor(m, c.index);
    EXPECT_EQ(m->settings.dynamic_resolution_floor, c.value) << c.index;
    EXPECT_STREQ(launcher_model_dynamic_resolution_floor_label(m), c.label) << c.index;
  }
  // Labels by index answer empty past either end.
  EXPECT_STREQ(launcher_model_dynamic_resolution_floor_label_at(m, 4), "");
  EXPECT_STREQ(launcher_model_dynamic_resolution_floor_label_at(m, -1), "");
  // A stored floor not in the set has index -1 and an empty label.
  m->settings.dynamic_resolution_floor = 900;
  EXPECT_EQ(launcher_model_dynamic_resolution_floor_index(m), -1);
  EXPECT_STREQ(launcher_model_dynamic_resolution_floor_label(m), "");
  // The toggle flips between 0 and 1.
  launcher_model_toggle_dynamic_resolution(m);
  EXPECT_EQ(m->settings.dynamic_resolution, 1);
  launcher_model_toggle_dynamic_resolution(m);
  EXPECT_EQ(m->settings.dynamic_resolution, 0);

  // A hand-edited record: init brings both back into their sets, but only
  // when the pipeline is offered.
  RecompLauncherCSettings s{};
  s.dynamic_resolution = 5;
  s.dynamic_resolution_floor = 900;
  launcher_model_init(m, &s, &config, nullptr);
  // Traced: a stored 5 becomes 1 and the unknown floor 900 becomes Native, 1, while a floor in the
  // set, 1080, is kept.
  EXPECT_EQ(m->settings.dynamic_resolution, 1);
  EXPECT_EQ(m->settings.dynamic_resolution_floor, 1);
  s.dynamic_resolution_floor = 1080;
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.dynamic_resolution_floor, 1080);
  // With the pipeline switched off, init leaves the unknown 900 alone.
  config.offer_render_pipeline = 0;
  s.dynamic_resolution_floor = 900;
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.dynamic_resolution_floor, 900);
}

// The adaptive view in full screen follows the display, so the aspect choice
// holds still; any one of the three conditions missing lets it cycle.
TEST_F(Display, AspectHoldsStillInAdaptiveFullScreen) {
  // Locked only when the adaptive view is offered, view mode 2 is stored and fullscreen is
  // nonzero, 1 and 2 both counting.
  const struct {
    int offer_adaptive, view_mode, fullscreen;
    bool locked;
  } cases[] = {{1, 2, 1, true}, {1, 2, 2, true}, {0, 2, 1, false}, {1, 1, 1, false}, {1, 0, 2, false},
               {1, 2, 0, false}};
  // With 16:9 and 21:9 offered, an unlocked cycle takes aspect 1 to 2, so each row shows the lock
  // by whether the value stayed at 1.
  config.aspect_mask = 2 | 4;
  config.offer_widescreen = 1;
  for (const auto& c : cases) {
    config.offer_adaptive_view = c.offer_adaptive;
    LauncherModel* m = init();
    m->settings.view_mode = c.view_mode;
    m->settings.fullscreen = c.fullscreen;
    m->settings.display_aspect = 1;
    EXPECT_EQ(launcher_model_aspect_locked(m), c.locked) << c.offer_adaptive << c.view_mode << c.fullscreen;
    launcher_model_cycle_aspect(m);
    EXPECT_EQ(m->settings.display_aspect, c.locked ? 1 : 2) << c.offer_adaptive << c.view_mode << c.fullscreen;
  }
  EXPECT_FALSE(launcher_model_aspect_locked(nullptr));
}

TEST_F(Display, ViewModeTakesOnlyOfferedModes) {
  // Traced from the rows: mode 1 is taken only with widescreen offered, mode 2 only with the
  // adaptive view offered, mode 0 with widescreen offered but not when neither is, and 3 or -1
  // never.
  const struct {
    int widescreen, adaptive, mode, stored;
  } cases[] = {{1, 1, 2, 2}, {1, 1, 1, 1}, {1, 0, 2, 7}, {0, 1, 1, 7}, {0, 1, 2, 2}, {1, 1, 3, 7}, {1, 1, -1, 7},
               {1, 0, 0, 0}, {0, 0, 0, 7}};
  for (const auto& c : cases) {
    config.offer_widescreen = c.widescreen;
    config.offer_adaptive_view = c.adaptive;
    LauncherModel* m = init();
    m->settings.view_mode = 7;  // a mark: unchanged unless the mode is taken
    launcher_model_set_view_mode(m, c.mode);
    EXPECT_EQ(m->settings.view_mode, c.stored) << c.widescreen << c.adaptive << " mode " << c.mode;
  }
  // A stored mode the configuration no longer offers starts as the native view.
  RecompLauncherCSettings s{};
  // Init turns a stored view mode 2 into 0 while the adaptive view is off, and keeps 2 once it is
  // offered.
  s.view_mode = 2;
  config.offer_widescreen = 1;
  config.offer_adaptive_view = 0;
  // init() builds the model from config; the following init call then replaces its settings with
  // `s`.
  LauncherModel* m = init();
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.view_mode, 0);
  config.offer_adaptive_view = 1;
  launcher_model_init(m, &s, &config, nullptr);
  EXPECT_EQ(m->settings.view_mode, 2);
}

TEST_F(Display, AspectRowTextsComeFromTheConfiguration) {
  // With no texts configured, the row label is "Aspect ratio" and the tooltip is null.
  LauncherModel* m = init();
  EXPECT_STREQ(launcher_model_aspect_row_label(m), "Aspect ratio");
  EXPECT_EQ(launcher_model_aspect_tooltip(m), nullptr);
  EXPECT_STREQ(launcher_model_aspect_row_label(nullptr), "Aspect ratio");
  // Empty strings count as absent: the label falls back to the default and the tooltip stays null.
  config.aspect_row_label = "";
  config.aspect_tooltip = "";
  m = init();
  EXPECT_STREQ(launcher_model_aspect_row_label(m), "Aspect ratio");
  EXPECT_EQ(launcher_model_aspect_tooltip(m), nullptr);

  const char* const labels[] = {"Original", "Widescreen hack", "Stretched"};
  config.aspect_row_label = "Screen shape";
  config.aspect_tooltip = "How the picture fills the window.";
  config.aspect_labels = labels;
  config.aspect_count = 3;
  // Bit 1 marks the second label, "Widescreen hack", as experimental.
  config.aspect_experimental = 1 << 1;
  m = init();
  EXPECT_STREQ(launcher_model_aspect_row_label(m), "Screen shape");
  EXPECT_STREQ(launcher_model_aspect_tooltip(m), "How the picture fills the window.");
  // The marker follows the shown choice, an index out of the list counting as its nearest end.
  const struct {
    int mask, aspect;
    bool experimental;
  } cases[] = {{2, 0, false}, {2, 1, true}, {2, 2, false}, {4, 9, true}, {1, -5, true}, {0, 1, false}};
  for (const auto& c : cases) {
    // Writing the mask directly replaces what init copied from the configuration, so each row
    // tests its own mask against the same label list.
    m->aspect_experimental = c.mask;
    m->settings.display_aspect = c.aspect;
    EXPECT_EQ(launcher_model_aspect_experimental(m), c.experimental) << c.mask << " at " << c.aspect;
  }
  // Without labels, the three modes of the mask.
  config.aspect_labels = nullptr;
  // With no labels the mask of 2 and 4 gives aspects 0, 1 and 2, and bit 2 marks aspect 2 alone.
  config.aspect_count = 0;
  config.aspect_mask = 2 | 4;
  config.aspect_experimental = 1 << 2;
  m = init();
  m->settings.display_aspect = 2;
  EXPECT_TRUE(launcher_model_aspect_experimental(m));
  m->settings.display_aspect = 1;
  EXPECT_FALSE(launcher_model_aspect_experimental(m));
  EXPECT_FALSE(launcher_model_aspect_experimental(nullptr));
}

TEST_F(Display, AudioDevicesOfTheConfiguration) {
  LauncherModel* m = init();
  // No device list configured means a count of 0.
  EXPECT_EQ(launcher_model_audio_device_count(m), 0);
  // The null entry still counts toward the three devices but reads as an empty name.
  const char* const devices[] = {"Speakers", nullptr, "USB Headset"};
  config.audio_devices = devices;
  config.audio_device_count = 3;
  m = init();
  ASSERT_EQ(launcher_model_audio_device_count(m), 3);
  EXPECT_STREQ(launcher_model_audio_device_at(m, 0), "Speakers");
  EXPECT_STREQ(launcher_model_audio_device_at(m, 1), "");  // a missing name is empty
  // Indices past either end give an empty name.
  EXPECT_STREQ(launcher_model_audio_device_at(m, 3), "");
  EXPECT_STREQ(launcher_model_audio_device_at(m, -1), "");
  // The name returned by the model is passed back to the setter, and the label then shows it.
  launcher_model_set_audio_device(m, launcher_model_audio_device_at(m, 2));
  EXPECT_STREQ(launcher_model_audio_device_label(m), "USB Headset");
  // A null name clears the choice, and the label returns to the system default.
  launcher_model_set_audio_device(m, nullptr);
  EXPECT_STREQ(launcher_model_audio_device_label(m), "(system default)");
  config.audio_devices = nullptr;  // a count without a list is no list
  m = init();
  EXPECT_EQ(launcher_model_audio_device_count(m), 0);
  EXPECT_EQ(launcher_model_audio_device_count(nullptr), 0);
}

}  // namespace
