/* The launcher window's single state record and the operations on it.
 *
 * Index:
 *   SystemProfile        constant per-console record
 *   LauncherModel        identity, lists, switches, settings, navigation, ROM, captures
 *   model operations     init/commit/views/defaults, ROM choice, captures and sources
 */
#ifndef LAUNCHER_MODEL_H
#define LAUNCHER_MODEL_H

#include "launcher/host/launcher_ng_capi.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- SystemProfile ---------------------------------------------------------- */

typedef struct SystemButton {
  const char* label;
  int button; /* generic button index 0..23 */
} SystemButton;

typedef struct SystemPadMode {
  int mode;
  const char* label;
  int buttons;
} SystemPadMode;

typedef struct SystemProfile {
  const char* id;
  const char* display_name;
  const char* media_noun;
  const SystemButton* pad_buttons;
  int button_count;
  const char* pad_image;
  const char* pad_image_analog;  /* null when absent */
  const char* pad_image_digital; /* null when absent */
  int max_players;
  int key_slots;
  const SystemPadMode* pad_modes;
  int pad_mode_count;
  const int* bind_order; /* null when absent */
  int has_transfer_pak;
  int save_kind;
  int widescreen_cells;
  int uses_discs;
  uint32_t hotkey_mask;
  const char* const* dashboard_panels; /* each list ends with a null entry */
  const char* const* settings_panels;
  const char* const* controller_panels;
  const char* const* screen_kinds;
  int screen_kind_count;
  const char* const* rom_patterns;
  int rom_pattern_count;
  const char* rom_filter_label;
  const char* const* renderer_labels; /* two entries or null */
  int fixed_sample_rate;
  const char* brand_image;    /* null when absent */
  const char* wordmark_image; /* null when absent */
} SystemProfile;

extern const SystemProfile kSystemProfileNds, kSystemProfilePsx, kSystemProfileSnes,
    kSystemProfileN64, kSystemProfileGenesis, kSystemProfileNes, kSystemProfileGba,
    kSystemProfileGbc, kSystemProfileGb, kSystemProfile_smsgg, kSystemProfile_vb;

/* The profile a configuration selects (null configuration: the default one). */
const SystemProfile* launcher_profile_choose(const RecompLauncherCConfig* config);

/* ---- LauncherModel -------------------------------------------------------------- */

// The dashboard card a content result (content_message) is shown in.
enum LauncherContentCard {
  LAUNCHER_CARD_NONE = 0,
  LAUNCHER_CARD_SAVES = 1,        // memory cards and cartridge saves
  LAUNCHER_CARD_ACCESSORIES = 2,  // Transfer Paks
  LAUNCHER_CARD_GAME = 3,         // password, MSU-1, HD textures
};

enum {
  LAUNCHER_ACTION_NONE = 0,
  LAUNCHER_ACTION_PLAY = 1,
  LAUNCHER_ACTION_QUIT = 2,
  LAUNCHER_ACTION_RELAUNCH = 3
};

#define LAUNCHER_VIEW_COUNT 10

typedef struct LauncherModel {
  /* Identity texts and lists borrowed from the configuration. */
  const RecompLauncherCConfig* config; /* null without one */
  const char* title;
  const char* subtitle;
  const char* system_name;
  const char* sidecar_name;
  const char* media_noun;
  const char* about_text;
  const char* box_art_path;
  const char* const* layout_labels;
  int layout_count;
  const char* const* resolution_labels;
  const int32_t* resolution_values;
  int resolution_count;
  const char* resolution_note;
  const char* const* rom_patterns;
  int rom_pattern_count;
  const RecompLauncherCModCallbacks* mods;

  /* Capability switches. */
  bool offer_render_scale;
  bool record_bindings;
  bool offer_assist_tools;
  bool offer_rom_patch;
  bool offer_pad_modes;
  bool offer_multitap;
  bool offer_mouse;
  bool offer_gyro;
  bool offer_virtual_stylus;
  bool requires_bios;
  bool deadzone_steps;
  bool netplay_enabled;
  bool settings_preloaded;
  bool is_snes_host; /* system_name is "SUPER NINTENDO" */

  /* System. */
  const SystemProfile* profile; /* never null after init */
  int player_count;

  /* Settings. */
  RecompLauncherCSettings settings;
  RecompLauncherCSettings defaults;
  bool has_defaults;
  bool restore_pending;
  bool skip_confirm_pending;

  /* Navigation and outcome. */
  int view;
  int config_tab;
  bool netplay_active;
  bool netplay_handoff; /* the window was opened for an online match hand-over */
  bool netplay_status;
  int requested_action; /* LAUNCHER_ACTION_* */
  char status_message[256];
  int files_reported; /* unreadable files already put on the status line */
  char relaunch_exe[512];

  /* ROM. */
  bool has_rom;
  char rom_path[512];
  char rom_sha1_hex[41];
  char rom_display_name[128];
  char rom_size_text[48];
  bool crc_match;
  bool sha256_match;
  bool sha1_match;
  char patched_rom_path[512];
  char status_text[256];
  bool prep_busy; /* a preparation job runs; Play waits */

  /* Binding display texts: [player][button] key slots and pad. */
  char key_text[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS][2][32];
  char pad_text[RECOMP_LAUNCHER_MAX_PLAYERS][RECOMP_LAUNCHER_MAX_BUTTONS][32];
  char hotkey_text[18][32];
  char camera_text[12][32]; /* NES camera keys, when the store has them */

  /* Player pads (model-only). */
  int32_t pad_instance[RECOMP_LAUNCHER_MAX_PLAYERS];
  int32_t shortcut_key_defaults[RECOMP_LAUNCHER_MAX_SHORTCUTS];
  int32_t shortcut_pad_defaults[RECOMP_LAUNCHER_MAX_SHORTCUTS];

  /* Captures. */
  bool capturing;
  int capture_index;
  int capture_slot;
  bool capture_pad;
  bool accept_mouse;
  bool map_all;
  int map_all_step;
  bool wait_release;
  bool assist_capture;
  bool hotkey_capture;
  int hotkey_index;
  bool camera_capture;
  int camera_index;

  /* Mods page. */
  char mods_search[96];
  char mods_status[256];
  int mods_selected_feature;
  int mods_selected_package;
  int mods_page; /* 0 features, 1 installed packages */

  /* The rest of the configuration the model reads: further switches, lists,
   * expected digests and hooks, borrowed like the fields above. */
  bool offer_widescreen;
  bool offer_adaptive_view;
  bool offer_window_size;
  bool offer_renderer;
  bool offer_render_pipeline;
  bool offer_texture_filter;
  bool offer_fmv_filter;
  bool offer_scaling_filter;
  bool offer_affine_filter;
  bool offer_screen_kind;
  bool offer_scanlines;
  bool offer_frame_interp;
  bool offer_frame_blend;
  bool offer_run_ahead;
  bool offer_vsync_modes;
  bool offer_shader;
  bool offer_integer_scale;
  bool offer_rewind;
  bool offer_msu1;
  bool offer_hdpack;
  bool offer_identity;
  const char* assist_tools_note;
  const char* const* language_labels;
  int language_count;
  const char* const* aspect_labels;
  int aspect_count;
  int aspect_mask; /* 2 offers 16:9, 4 offers 21:9 */
  const char* aspect_row_label; /* null: "Aspect ratio" */
  const char* aspect_tooltip;   /* null: none */
  int aspect_experimental;      /* bit (1 << index): an experimental aspect choice */
  bool offer_spu_hq;
  const char* const* audio_devices;
  int audio_device_count;
  const char* const* renderer_labels;
  const char* const* renderer_ids;
  int renderer_count;
  const char* const* rom_sha1_list; /* null when absent */
  uint64_t rom_sha1_count;
  bool check_rom_crc32;
  uint32_t rom_crc32;
  const uint8_t (*rom_sha256)[32]; /* null when absent */
  int rom_sha256_count;
  const char* const* host_shortcut_labels;
  int host_shortcut_count; /* at most RECOMP_LAUNCHER_MAX_SHORTCUTS */
  const RecompLauncherCNetplayCallbacks* netplay; /* null unless netplay_enabled */

  /* Model-only settings the settings record has no field for; they live for
   * one window and start from their defaults at each init. */
  int assist_speed;                              /* assist fast-forward speed */
  int32_t pad_mode[RECOMP_LAUNCHER_MAX_PLAYERS]; /* per player; ports 0..1 use it */
  bool multitap_enabled;
  bool mouse_enabled;
  float mouse_sensitivity;
  bool mouse_invert_x;
  bool mouse_invert_y;
  int32_t mouse_binds[3]; /* -1 unbound */
  float gyro_sensitivity;

  /* Content operations of other consoles (launcher_model_content.h). */
  struct LauncherContentState {
    const RecompLauncherCPrepareHooks* prepare_hooks;
    const char* patch_cache_dir;
    const char* patched_rom_sha1;
    float prep_phase;         /* 0..1, advanced while a job runs */
    float prep_fraction;      /* last progress the job reported */
    const char* prep_title;   /* the running job's title */
    char prep_message[256];
    char prep_done_text[256]; /* the last job's success message: the status line shows it as good news */
    char patch_prepared_for[512];
    char patched_sha1[41];
    char patched_crc32[9];
    char patch_message[256];
    bool patch_play_after;   /* the running patch job was started by PLAY */
    bool patch_play_pending; /* it succeeded: PLAY goes on (launcher_model_take_patch_play) */
    char content_message[256]; /* memory-card, save and MSU-1 results */
    int content_message_card;  /* the card it belongs to (LauncherContentCard); shown there only */

    /* Discs (paths and the selection live in the settings record). */
    int disc_count;
    int disc_number[8];
    const char* disc_label[8];
    const char* disc_suggested[8];
    int disc_verdict; /* the selected disc: 1 accepted, 0 rejected, -1 unknown */

    /* BIOS, setup and the confirmations of the longer jobs. */
    const RecompLauncherCContentHooks* hooks;
    const char* bios_name;
    bool offer_openbios;
    int bios_status; /* LAUNCHER_BIOS_* */
    char bios_pending[512];
    bool bios_confirm_pending;
    bool bios_play_prompt;
    bool pgo_confirm_pending;
    bool fmv_confirm_pending;
    bool toolchain_update_skipped;

    /* Solar sensor and the game password. */
    bool offer_solar;
    const char* password_save_path;
    const char* password_tag;
    bool password_present; /* the save holds a password */
    char password[16];     /* "dddd-dddd-dddd" */
  } content;
} LauncherModel;

/* ---- Tables ------------------------------------------------------------------ */

const char* launcher_view_name(int index);
const char* launcher_hotkey_name(int index);
const char* launcher_button_name(int index);

/* ---- Life cycle, views and defaults -------------------------------------------- */

void launcher_model_init(LauncherModel* model, const RecompLauncherCSettings* settings,
                         const RecompLauncherCConfig* config, const char* start_rom);
void launcher_model_commit(LauncherModel* model, RecompLauncherCSettings* settings_out);
void launcher_model_set_view(LauncherModel* model, int view);
void launcher_model_open_config(LauncherModel* model, int tab);
/* Ends what the page being left armed in the model: every capture (button,
 * pad, shortcut, hotkey, camera, map-all) and the questions its controls
 * raised (skip the launcher, restore defaults, use a BIOS, the FMV rebuilds).
 * PLAY's BIOS prompt stays: PLAY belongs to every page. */
void launcher_model_leave_page(LauncherModel* model);
bool launcher_model_can_restore_defaults(const LauncherModel* model);
void launcher_model_request_restore_defaults(LauncherModel* model);
void launcher_model_cancel_restore_defaults(LauncherModel* model);
void launcher_model_restore_defaults(LauncherModel* model);
/* Puts the files the stores found but could not read (launcher_user_file.h)
 * on the status line, once each: when one more has been reported since the
 * last call, the line names them all. Called every frame. */
void launcher_model_show_unreadable_files(LauncherModel* model);

/* Profile predicates. */
bool launcher_model_aspect_offered(const LauncherModel* model, int kind);
bool launcher_model_internal_resolution_offered(const LauncherModel* model);
bool launcher_model_multitap_available(const LauncherModel* model);
int launcher_model_visible_player_count(const LauncherModel* model);
bool launcher_model_virtual_stylus_available(const LauncherModel* model);
int launcher_model_pak_ports(const LauncherModel* model);

/* ---- ROM ---------------------------------------------------------------------- */

void launcher_model_set_rom(LauncherModel* model, const char* path);
const char* launcher_model_rom_path(const LauncherModel* model);
const char* launcher_model_effective_rom_path(const LauncherModel* model);
bool launcher_model_rom_verified(const LauncherModel* model);
bool launcher_model_can_launch(const LauncherModel* model);

/* ---- Captures, sources, skip ----------------------------------------------------- */

int launcher_model_begin_capture(LauncherModel* model, int index);
int launcher_model_begin_capture_slot(LauncherModel* model, int index, int slot);
int launcher_model_begin_pad_capture(LauncherModel* model, int index);
void launcher_model_begin_assist_capture(LauncherModel* model, int shortcut, int pad);
void launcher_model_begin_hk_capture(LauncherModel* model, int hotkey);
void launcher_model_cancel_hk_capture(LauncherModel* model);
void launcher_model_begin_camera_capture(LauncherModel* model, int index);
void launcher_model_cancel_camera_capture(LauncherModel* model);
void launcher_model_cancel_capture(LauncherModel* model);
void launcher_model_set_captured_key(LauncherModel* model, int code);
void launcher_model_set_captured_pad(LauncherModel* model, int code);
int launcher_model_assist_pad_button_capture_binding(const LauncherModel* model, int shortcut,
                                                     int button);
void launcher_model_set_source(LauncherModel* model, int player, int source, int instance,
                               const char* name, const char* guid);
const char* launcher_model_player_src_label(const LauncherModel* model, int player);
void launcher_model_set_deadzone(LauncherModel* model, int player, int pct);
int launcher_model_active_button_count(const LauncherModel* model, int port);
void launcher_model_reset_player_bindings(LauncherModel* model, int player);
void launcher_model_reset_assist_bindings(LauncherModel* model);
void launcher_model_request_skip_toggle(LauncherModel* model);
void launcher_model_skip_confirm(LauncherModel* model);
void launcher_model_skip_cancel(LauncherModel* model);

/* PlayStation map-all: every button in turn (profile "psx" only). */
void launcher_model_begin_map_all(LauncherModel* model);
void launcher_model_map_all_advance(LauncherModel* model);

/* Pad modes, mouse and motion: each only with its capability switch. */
void launcher_model_set_pad_mode(LauncherModel* model, int port, int mode);
void launcher_model_set_mouse_source(LauncherModel* model, int on);
void launcher_model_set_mouse_sensitivity(LauncherModel* model, float sensitivity);
void launcher_model_toggle_mouse_invert_x(LauncherModel* model);
void launcher_model_toggle_mouse_invert_y(LauncherModel* model);
void launcher_model_set_mouse_bind(LauncherModel* model, int index, int code);
void launcher_model_set_gyro_sensitivity(LauncherModel* model, float sensitivity);

#ifdef __cplusplus
}
#endif

#endif
