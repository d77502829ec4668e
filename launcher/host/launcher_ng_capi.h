/* The launcher window's plain-function interface: records that cross it.
 *
 * Plain C so that any game shell can drive the window. Callers zero-fill
 * every record; each field has a meaning at zero. The framework keeps no
 * pointer to a record after a call returns.
 */
#ifndef LAUNCHER_NG_CAPI_H
#define LAUNCHER_NG_CAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RECOMP_LAUNCHER_MAX_PLAYERS 8
#define RECOMP_LAUNCHER_MAX_BUTTONS 24
#define RECOMP_LAUNCHER_MAX_SHORTCUTS 8

/* The user's settings: goes in with the starting values, comes back with the
 * final ones. Copied whole, so it must stay plain data. */
typedef struct RecompLauncherCSettings {
  /* Display and audio. */
  int32_t fullscreen; /* 0 windowed, 1 borderless, 2 exclusive */
  int32_t enable_audio;
  int32_t volume; /* 0..100 */
  int32_t resolution; /* internal scale */
  int32_t screen_layout; /* index into the configuration's layout labels */
  int32_t output_method;
  int32_t window_scale;
  int32_t window_width;
  int32_t ignore_aspect_ratio;
  int32_t linear_filtering;
  int32_t audio_freq;
  int32_t display_aspect;
  int32_t vsync;
  int32_t frame_blend;
  int32_t run_ahead;
  int32_t rewind_enabled;
  int32_t rewind_depth;
  int32_t rewind_interval;
  int32_t msu1_enabled;
  char msu1_dir[512];
  char shader[512];
  char renderer[64];
  char audio_device[128];

  /* Content of other consoles (disc, memory cards, patches); zero here means
   * none chosen. */
  char memcard_path[2][512];
  int32_t memcard_enabled[2];
  int32_t rom_patch_enabled;
  char rom_patch_path[512];
  int32_t renderer_index;
  int32_t supersampling;
  int32_t antialiasing;
  int32_t texture_filter;
  int32_t screen_kind;
  int32_t frame_interp;
  int32_t interp_fps;
  int32_t spu_hq;
  int32_t skip_fmv;
  int32_t language;
  int32_t ws_cells;
  int32_t sharp_scaling;
  int32_t affine_filter;
  int32_t perspective_texturing;
  int32_t integer_scale;
  int32_t fmv_filter;
  int32_t scanlines;
  int32_t scanline_strength;
  int32_t pipeline_children;

  /* Players and bindings. source[0] and source[1] are player 1 and 2's input
   * source: 0 none, 1 keyboard, 2 gamepad. */
  int32_t source[RECOMP_LAUNCHER_MAX_PLAYERS];
  int32_t deadzone[RECOMP_LAUNCHER_MAX_PLAYERS]; /* percent 0..100 */
  int32_t key_binds[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS];
  int32_t pad_binds[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS];
  int32_t pad_id[RECOMP_LAUNCHER_MAX_PLAYERS];
  char guid[RECOMP_LAUNCHER_MAX_PLAYERS][40];
  int32_t shortcut_keys[RECOMP_LAUNCHER_MAX_SHORTCUTS];
  int32_t shortcut_pads[RECOMP_LAUNCHER_MAX_SHORTCUTS];
  int32_t skip_launcher;

  /* An online match handed over by another process; unused by single-player
   * games but kept so the record layout is the same for every shell. */
  int32_t match[64];

  /* Assist Tools / cheats switched on by the user (configurations that offer them). */
  int32_t assist_enabled;

  /* Discs, BIOS and accessories of other consoles; zero means none chosen. */
  char disc_paths[8][512]; /* the set's discs, in the configuration's order */
  int32_t disc_selected;
  char bios_path[512];
  int32_t bios_use_openbios; /* play with the open replacement BIOS */
  int32_t multitap_enabled;
  int32_t multitap_analog;
  int32_t tpak_enabled[4];
  char tpak_rom[4][512];
  char tpak_save[4][512];
  int32_t solar_source; /* 0 manual level, 1 daylight at the postal code */
  char solar_zip[16];
  char solar_country[8];
  int32_t solar_manual_step; /* 0..10 */
  int32_t solar_full_sun;    /* 1..100, the level taken as full sun */
  int32_t hdpack_enabled;
  char hdpack_dir[512];
  int32_t zapper_mouse;
  int32_t zapper_crosshair;
  int32_t virtual_stylus;
  /* The name of the pad in guid[]: the chosen one, or with source 1 the pad
   * the shell remembers from an earlier run, chosen again when it is plugged in. */
  char pad_name[RECOMP_LAUNCHER_MAX_PLAYERS][64];
  /* The answer to the MSU-1 patch offer: 0 not given, 1 play the patched
   * copy beside the ROM, 2 play the ROM unpatched. */
  int32_t msu1_patch_choice;

  /* View mode where the configuration offers more than the native view:
   * 0 native, 1 fixed 16:9 (offer_widescreen), 2 adaptive, following the
   * window's shape (offer_adaptive_view). */
  int32_t view_mode;
  /* Dynamic resolution of the second renderer's pipeline: on or off, and the
   * lowest internal resolution it may drop to (1 native, else a height:
   * 720, 1080 or 1440). */
  int32_t dynamic_resolution;
  int32_t dynamic_resolution_floor;
} RecompLauncherCSettings;

/* ---- Mod provider records: the provider fills them, truncating texts. ---- */

typedef struct RecompLauncherCModAuthorLink {
  char name[64];
  char url[256];
} RecompLauncherCModAuthorLink;

typedef struct RecompLauncherCModPackage {
  char id[96];
  char version[32];
  char name[128];
  char author[96];
  RecompLauncherCModAuthorLink author_links[8];
  int32_t author_link_count;
  char description[512];
  char license[64];
  char source_label[128];
  char source_url[256];
  char error[256];
  int32_t enabled;
  int32_t option_count;
  int32_t removable;
  int32_t has_error;
} RecompLauncherCModPackage;

typedef struct RecompLauncherCModFeature {
  char id[96];
  char package_id[96];
  char version[32];
  char package_name[128];
  char name[128];
  char author[96];
  RecompLauncherCModAuthorLink author_links[8];
  int32_t author_link_count;
  char description[512];
  char source_label[128];
  char source_url[256];
  char category[96];
  char notice[256];
  int32_t enabled;
  int32_t option_count;
  int32_t has_warning;
  int32_t camera;
  int32_t concealed;
  int32_t stability; /* 0 stable, 1 experimental, 2 developer */
} RecompLauncherCModFeature;

typedef struct RecompLauncherCModOption {
  char id[96];
  char name[128];
  char description[512];
  char group[96];
  char value[128];
  char default_value[128];
  int32_t kind; /* 0 switch, 1 choice, 2 integer, 3 text */
  int64_t min;
  int64_t max;
  int64_t step;
  int32_t choice_count;
  int32_t disabled;
} RecompLauncherCModOption;

typedef struct RecompLauncherCModChoice {
  char value[128];
  char label[128];
} RecompLauncherCModChoice;

typedef struct RecompLauncherCModResource {
  char id[96];
  char label[128];
  char description[512];
  char path[1024];
  char status[256];
  char patterns[128];
  char filter_description[128];
  int32_t required;
  int32_t satisfied;
  char kind[64];
} RecompLauncherCModResource;

typedef struct RecompLauncherCModValidation {
  int32_t severity; /* 2 = error */
  char resource[192];
  char message[512];
  char involved[96];
  char involved_other[96];
} RecompLauncherCModValidation;

typedef struct RecompLauncherCModVersion {
  char text[32];
  int32_t current;
} RecompLauncherCModVersion;

typedef struct RecompLauncherCModFailure {
  char name[128];
  char reason[512];
} RecompLauncherCModFailure;

/* The mod provider. Every slot gets the user pointer first; any slot may be
 * null and callers check before calling. */
typedef struct RecompLauncherCModCallbacks {
  void* user;
  int32_t (*package_count)(void* user);                                                 /* 1 */
  int32_t (*package_get)(void* user, int32_t index, RecompLauncherCModPackage* out);    /* 2 */
  int32_t (*package_option_get)(void* user, const char* package_id, int32_t index,
                                RecompLauncherCModOption* out);                         /* 3 */
  int32_t (*package_choice_get)(void* user, const char* package_id, const char* option_id,
                                int32_t index, RecompLauncherCModChoice* out);          /* 4 */
  int32_t (*version_count)(void* user, const char* package_id);                         /* 5 */
  int32_t (*version_get)(void* user, const char* package_id, int32_t index,
                         RecompLauncherCModVersion* out);                               /* 6 */
  int32_t (*install_package)(void* user, const char* file_path);                        /* 7 */
  int32_t (*remove_package)(void* user, const char* package_id, const char* version);   /* 8 */
  int32_t (*set_package_enabled)(void* user, const char* package_id, int32_t enabled);  /* 9 */
  int32_t (*select_version)(void* user, const char* package_id, const char* version);   /* 10 */
  int32_t (*set_package_option)(void* user, const char* package_id, const char* option_id,
                                const char* value);                                     /* 11 */
  int32_t (*prepare_for_launch)(void* user, const char* game_file);                     /* 12 */
  const char* (*last_error)(void* user);                                                /* 13 */
  int32_t (*feature_count)(void* user);                                                 /* 14 */
  int32_t (*feature_get)(void* user, int32_t index, RecompLauncherCModFeature* out);    /* 15 */
  int32_t (*option_get)(void* user, const char* package_id, const char* feature_id, int32_t index,
                        RecompLauncherCModOption* out);                                 /* 16 */
  int32_t (*choice_get)(void* user, const char* package_id, const char* feature_id,
                        const char* option_id, int32_t index, RecompLauncherCModChoice* out); /* 17 */
  int32_t (*set_feature_enabled)(void* user, const char* package_id, const char* feature_id,
                                 int32_t enabled);                                      /* 18 */
  int32_t (*set_option)(void* user, const char* package_id, const char* feature_id,
                        const char* option_id, const char* value);                      /* 19 */
  int32_t (*validation_count)(void* user);                                              /* 20 */
  int32_t (*validation_get)(void* user, int32_t index, RecompLauncherCModValidation* out); /* 21 */
  const char* (*package_extension)(void* user);                                         /* 22 */
  const char* (*package_filter_description)(void* user);                                /* 23 */
  int32_t (*clear_for_match)(void* user, const char* game_file);                        /* 24 */
  int32_t (*resource_count)(void* user);                                                /* 25 */
  int32_t (*resource_get)(void* user, int32_t index, RecompLauncherCModResource* out);  /* 26 */
  int32_t (*set_resource_path)(void* user, const char* resource_id, const char* path);  /* 27 */
  int32_t (*failed_package_count)(void* user);                                          /* 28 */
  int32_t (*failed_package_get)(void* user, int32_t index, RecompLauncherCModFailure* out); /* 29 */
  int32_t conceal_features;       /* nonzero hides features marked concealed */
  int32_t background_preparation; /* the frame loop may prepare mods ahead of Play */
  int32_t (*prepared_check)(void* user, const char* game_file); /* 31: 1 prepared, 0 needed */
  uint64_t (*state_stamp)(void* user);                          /* 32 */
  /* The line under the "could not be loaded" heading; null keeps the
   * framework's own, which names the package tool of other games. */
  const char* failed_hint;
  /* The heading itself, followed by the count in brackets; null keeps "N mod
   * packages could not be loaded". */
  const char* failed_heading;
} RecompLauncherCModCallbacks;

/* Online play served by the game. Only the hand-over of a negotiated match
 * is used by the window itself. */
typedef struct RecompLauncherCNetplayCallbacks {
  void* user;
  int32_t (*ingest_launch_record)(void* user, const char* text, char* error, int32_t error_size);
  int32_t (*settle_match)(void* user, int32_t* match_block);
  void (*match_settled)(void* user);
  const char* (*last_error)(void* user);
  void (*activity)(void* user, int32_t active);
} RecompLauncherCNetplayCallbacks;

/* Progress of a preparation job, callable from the job's thread: fraction
 * 0..1 and an optional message (null or empty keeps the last one). */
typedef void (*RecompLauncherCProgress)(void* job, float fraction, const char* message);

/* Nonzero once the window asked the job `job` (the pointer its hook got) to
 * stop: the hook should end soon, its result is not used. Callable from any
 * thread, also after the window has closed. */
int32_t recomp_launcher_prepare_cancelled(void* job);

/* A background preparation the host performs: the input path, an integer
 * argument, the output path buffer (512 bytes), the error buffer (256 bytes)
 * and the progress callback with its job pointer. Nonzero on success. Runs
 * on the preparation worker, never on the window's thread. */
typedef int32_t (*RecompLauncherCPrepareFn)(void* user, const char* input, int32_t arg, char* output,
                                           char* error, RecompLauncherCProgress progress, void* job);

/* The host's preparation hooks; any slot may be null. */
typedef struct RecompLauncherCPrepareHooks {
  void* user;
  RecompLauncherCPrepareFn prepare_disc;     /* 0 */
  RecompLauncherCPrepareFn rebuild;          /* 1 */
  RecompLauncherCPrepareFn ensure_toolchain; /* 2 */
  RecompLauncherCPrepareFn pgo_optimize;     /* 3 */
  RecompLauncherCPrepareFn fmv_timing;       /* 4 */
  RecompLauncherCPrepareFn bios_prepare;     /* 5 */
} RecompLauncherCPrepareHooks;

/* One disc of a multi-disc set. */
typedef struct RecompLauncherCDisc {
  const char* path;           /* where the disc is expected; null or empty ends the list */
  int32_t number;             /* shown number; 0 means its place in the list + 1 */
  const char* label;          /* null: "Disc %d" */
  const char* suggested_name; /* the file name the set's dumps usually carry; may be null */
} RecompLauncherCDisc;

/* Checks of other consoles' content the host answers; any slot may be null.
 * Called on the window's thread. */
typedef struct RecompLauncherCContentHooks {
  void* user;
  int32_t (*bios_usable)(void* user, const char* path);   /* 1 usable */
  int32_t (*disc_accepted)(void* user, const char* path); /* 1 accepted, 0 rejected, other unknown */
  int32_t (*toolchain_state)(void* user);   /* 0 missing, 1 ready, 2 an update is offered */
  int32_t (*project_available)(void* user); /* 1 when sources and SDK to compile a BIOS exist */
} RecompLauncherCContentHooks;

/* What the game offers and how it is presented. */
typedef struct RecompLauncherCConfig {
  const char* title;
  const char* subtitle;
  const char* const* rom_sha1_list; /* 40 lower-case hex digits each */
  uint64_t rom_sha1_count;
  int32_t players; /* 0 means 2 */
  const char* system_name;
  const char* game_id;
  const char* settings_path;
  const char* second_settings_path;
  int32_t offer_render_scale;
  const char* media_noun;
  const char* box_art_path;
  int32_t netplay_enabled;
  const RecompLauncherCNetplayCallbacks* netplay;
  const char* sidecar_name;
  const RecompLauncherCModCallbacks* mods;
  const char* const* layout_labels;
  int32_t layout_count;
  const RecompLauncherCSettings* defaults;
  const char* about_text;
  int32_t record_bindings;
  const char* const* host_shortcut_labels;
  int32_t host_shortcut_count;
  const int32_t* host_shortcut_key_defaults;
  const int32_t* host_shortcut_pad_defaults;
  const char* window_icon;
  int32_t settings_preloaded;
  const char* const* rom_patterns;
  int32_t rom_pattern_count;
  const char* const* resolution_labels;
  const int32_t* resolution_values;
  int32_t resolution_count;
  const char* resolution_note;

  /* Content features of other consoles (null: not offered). */
  const RecompLauncherCPrepareHooks* prepare_hooks;
  const char* patch_cache_dir;   /* where patched ROMs are kept */
  const char* patched_rom_sha1;  /* the SHA-1 text the patched ROM must have, when given */

  /* Other systems' features: zero here means "not offered". */
  int32_t offer_widescreen, offer_adaptive_view, offer_window_size, offer_renderer;
  int32_t offer_render_pipeline, offer_texture_filter, offer_fmv_filter, offer_scaling_filter;
  int32_t offer_affine_filter, offer_screen_kind, offer_scanlines, offer_frame_interp;
  int32_t offer_frame_blend, offer_run_ahead, offer_vsync_modes, offer_shader;
  int32_t offer_integer_scale, offer_rewind, offer_msu1, offer_hdpack, offer_rom_patch;
  int32_t offer_virtual_stylus, offer_gyro, offer_mouse, offer_pad_modes, offer_multitap;
  int32_t offer_identity, offer_assist_tools;
  const char* assist_tools_note;
  int32_t assist_speed_min, assist_speed_max;
  int32_t check_rom_crc32;
  uint32_t rom_crc32;
  const uint8_t (*rom_sha256)[32];
  int32_t rom_sha256_count;
  int32_t requires_bios;
  int32_t deadzone_steps;
  int32_t aspect_mask; /* 2 offers 16:9, 4 offers 21:9 */
  const char* const* aspect_labels;
  int32_t aspect_count;
  const char* const* renderer_labels;
  const char* const* renderer_ids;
  int32_t renderer_count;
  const char* const* language_labels;
  int32_t language_count;
  const char* renderer_note; /* shown under the renderer choice */

  /* Discs, BIOS, solar sensor and game password of other consoles. */
  const RecompLauncherCDisc* discs; /* the leading entries with a path count, at most 8 */
  int32_t disc_count;
  const RecompLauncherCContentHooks* content_hooks;
  const char* bios_name;   /* shown in "Select the %s first"; null: "BIOS" */
  int32_t offer_openbios;  /* the open replacement BIOS may stand in */
  int32_t offer_solar;     /* the cartridge has a solar sensor */
  const char* password_save_path; /* the game's save holding its password */
  const char* password_tag;       /* the tag the twelve password digits follow */

  /* More of the settings page for other consoles (zero or null: default or
   * not offered). */
  const char* aspect_row_label; /* the aspect row's label; null: "Aspect ratio" */
  const char* aspect_tooltip;   /* shown over the aspect choice */
  int32_t aspect_experimental;  /* bit (1 << index): that aspect choice is still experimental */
  int32_t offer_spu_hq;         /* the high-quality SPU switch */
  const char* const* audio_devices; /* output devices the user may pick; null or empty names are skipped */
  int32_t audio_device_count;
} RecompLauncherCConfig;

/* Result codes of recomp_launcher_run_window. */
enum {
  RECOMP_LAUNCHER_PLAY = 0,
  RECOMP_LAUNCHER_QUIT = 1,
  RECOMP_LAUNCHER_NO_WINDOW = 2,
  RECOMP_LAUNCHER_RELAUNCH = 3
};

/* Shows the launcher window and blocks until it closes. */
int recomp_launcher_run_window(const char* window_title, RecompLauncherCSettings* settings,
                               const RecompLauncherCConfig* config, const char* assets_dir,
                               const char* rom_path, char* out_rom_path, int32_t out_size);

/* Nonzero keeps SDL initialised when the window closes. */
void recomp_launcher_set_preserve_sdl(int32_t preserve);

/* The executable recorded by the last relaunch result; 0 when none. */
int recomp_launcher_relaunch_exe(char* buffer, int32_t size);

/* One stored window dimension; 0 when invalid. */
int launcher_window_dimension(const char* text);

#ifdef __cplusplus
}
#endif

#endif /* LAUNCHER_NG_CAPI_H */
