/* Content operations of other consoles on the launcher model: background
 * preparation jobs run by host hooks, ROM patches, memory cards, cartridge
 * saves and the MSU-1 patch. Each is switched on by the system profile or a
 * capability switch; without them every operation does nothing or reports
 * the feature unavailable (the DS configuration switches none on).
 *
 * One preparation job runs at a time, on one worker thread. Its progress is
 * shared under one lock; the model's `prep_busy` flag guards the job. A
 * window that closes asks the job to stop; one that does not stop in time is
 * left to end by itself, its result dropped (launcher_model_prepare_finish). */
#ifndef LAUNCHER_MODEL_CONTENT_H
#define LAUNCHER_MODEL_CONTENT_H

#include "launcher/model/launcher_model.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  LAUNCHER_PREP_DISC = 0,
  LAUNCHER_PREP_REBUILD = 1,
  LAUNCHER_PREP_TOOLCHAIN = 2,
  LAUNCHER_PREP_PGO = 3,
  LAUNCHER_PREP_FMV_TIMING = 4,
  LAUNCHER_PREP_BIOS = 5,
  LAUNCHER_PREP_ROM_PATCH = 6 /* the model's own: a ROM patch applied off the window's thread */
};

/* ---- Preparation jobs ---------------------------------------------------- */

/* Start a job; 0 when one is running or the thread cannot start. `arg`
 * nonzero on rebuild and the optimisations: restart the game afterwards; on
 * the toolchain: an update (with an empty `input`) or a zip to install. */
int launcher_model_start_prepare_disc(LauncherModel* model, const char* disc_path);
int launcher_model_start_rebuild(LauncherModel* model, int restart);
int launcher_model_start_ensure_toolchain(LauncherModel* model, const char* zip_path, int update);
int launcher_model_begin_bios_prepare(LauncherModel* model, const char* bios_path);
int launcher_model_start_pgo_optimize(LauncherModel* model, int restart);
int launcher_model_start_fmv_timing_optimize(LauncherModel* model, int restart);
/* Confirmed jobs: a request asks first; accept starts the job (restarting
 * the game afterwards), cancel drops the question. Refused while busy. */
void launcher_model_request_pgo_optimize(LauncherModel* model);
int launcher_model_pgo_confirm_accept(LauncherModel* model);
void launcher_model_pgo_confirm_cancel(LauncherModel* model);
void launcher_model_request_fmv_timing_optimize(LauncherModel* model);
int launcher_model_fmv_timing_confirm_accept(LauncherModel* model);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* model);
/* Whether the host supplies the job of `kind` (LAUNCHER_PREP_*). */
int launcher_model_prepare_offered(const LauncherModel* model, int kind);
/* The host's toolchain: 0 missing, 1 ready, 2 an update is offered; 1 when
 * the host does not say. */
int launcher_model_toolchain_state(const LauncherModel* model);
/* The toolchain step may go on: it is ready, or its offered update was skipped. */
int launcher_model_can_advance_toolchain(const LauncherModel* model);
void launcher_model_skip_toolchain_update(LauncherModel* model);
/* Every frame: advances the animation, takes progress and, when the job is
 * done, joins its worker and applies its result. */
void launcher_model_poll_prepare_disc(LauncherModel* model);
/* The status line holds the last job's success message (not a warning). */
int launcher_model_status_is_good_news(const LauncherModel* model);
/* Asks the running job to stop (the host's hook reads it through
 * recomp_launcher_prepare_cancelled) and shows "Stopping…". */
void launcher_model_prepare_cancel(LauncherModel* model);
/* A job of this model is running and was asked to stop. */
int launcher_model_prepare_stopping(const LauncherModel* model);
/* The window ends: a finished job's result is applied; a job still running
 * is left to end by itself, its result dropped, and never reports to the
 * model again. No new job starts until it has ended. */
void launcher_model_prepare_finish(LauncherModel* model);

/* ---- ROM patches (offer_rom_patch) ---------------------------------------- */

void launcher_model_set_rom_patch(LauncherModel* model, const char* path);
void launcher_model_clear_rom_patch(LauncherModel* model);
void launcher_model_toggle_rom_patch(LauncherModel* model);
/* Before Play: 1 when Play may go on (with the patched ROM when a patch is
 * on), 0 with the reason in the patch message. Never changes the ROM or the patch. */
int launcher_model_prepare_rom_patch(LauncherModel* model);
/* The patch is on and was prepared for the chosen ROM (from the model alone:
 * cheap enough for every frame). */
int launcher_model_rom_patch_ready(const LauncherModel* model);
/* The patch is on and still has to be applied: not prepared, or its cache
 * file is gone (looked at on disk). */
int launcher_model_rom_patch_waiting(const LauncherModel* model);
/* Applies the chosen patch on the preparation worker, with progress; 0 when
 * it cannot start (the reason in the patch message). With `play_after`, a
 * success lets PLAY go on and a failure shows the page of the patch row. */
int launcher_model_start_rom_patch(LauncherModel* model, int play_after);
/* Once: a patch started by PLAY has succeeded, so PLAY goes on. */
int launcher_model_take_patch_play(LauncherModel* model);

/* ---- Memory cards (profiles with save_kind 2) ------------------------------ */

int launcher_model_memcard_available(const LauncherModel* model);
/* Save blocks used on card `slot` (0 or 1); -1 when unavailable, unset or unreadable. */
int launcher_model_memcard_blocks_used(const LauncherModel* model, int slot);
void launcher_model_set_memcard_path(LauncherModel* model, int slot, const char* path);
void launcher_model_toggle_memcard(LauncherModel* model, int slot);
/* Writes an empty card at `path` and uses it for `slot`; 1 on success. */
int launcher_model_new_memcard(LauncherModel* model, int slot, const char* path);

/* ---- Cartridge saves (profiles with save_kind 1) ---------------------------- */

/* Copies `from` over `save_path`, keeping the old save as "<save>.bak". */
int launcher_model_import_sram(LauncherModel* model, const char* save_path, const char* from);
/* Keeps "<save>.bak" and removes the save. */
int launcher_model_clear_sram(LauncherModel* model, const char* save_path);

/* ---- MSU-1 audio (offer_msu1) --------------------------------------------- */

/* The switch and the folder are display settings (launcher_model_display.h).
 * The answer to the offer (settings.msu1_patch_choice) is kept with them. */
enum { LAUNCHER_MSU1_NOT_ASKED = 0, LAUNCHER_MSU1_PATCHED = 1, LAUNCHER_MSU1_UNPATCHED = 2 };
/* Writes a patched copy of the ROM beside it, ".msu1" before the extension;
 * the outcome goes to the content message. */
int launcher_model_apply_msu1_patch(LauncherModel* model, const char* patch_path);
/* Where that copy goes: the ROM's path with ".msu1" before its extension;
 * "" without a ROM. One buffer, overwritten by the next call. */
const char* launcher_model_msu1_patched_path(const LauncherModel* model);
/* The dashboard offers the patch: MSU-1 music is on, a ROM is chosen that is
 * not itself an MSU-1 copy, its copy does not exist yet, and the offer was
 * not skipped. */
int launcher_model_msu1_patch_offered(const LauncherModel* model);

/* Play starts the copy when it exists, MSU-1 music is on and the offer was
 * not answered with Skip; "" otherwise. One buffer, as above. */
const char* launcher_model_msu1_play_path(const LauncherModel* model);
/* Play goes on unpatched; remembered until MSU-1 music is switched on again. */
void launcher_model_skip_msu1_patch(LauncherModel* model);

/* ---- Discs (profiles with uses_discs) ---------------------------------------- */

int launcher_model_disc_count(const LauncherModel* model);
int launcher_model_disc_selected(const LauncherModel* model);
int launcher_model_disc_number(const LauncherModel* model, int disc);
/* The configuration's label, else "Disc %d"; one buffer per call site reuse. */
const char* launcher_model_disc_label(const LauncherModel* model, int disc);
const char* launcher_model_disc_path(const LauncherModel* model, int disc);
const char* launcher_model_disc_suggested_name(const LauncherModel* model, int disc);
int launcher_model_disc_ready(const LauncherModel* model, int disc);
int launcher_model_discs_ready_count(const LauncherModel* model);
/* Makes `disc` the game file. */
void launcher_model_select_disc(LauncherModel* model, int disc);
/* 1 when taken; refused (0, reason in the status text) for a path with
 * control characters or one too long to keep whole. */
int launcher_model_set_disc_path(LauncherModel* model, int disc, const char* path);
/* Fills discs not yet found from the folder of a found one: the suggested
 * name, or the found file's name with its disc number changed. Returns how
 * many it filled. */
int launcher_model_autofill_sibling_discs(LauncherModel* model);
/* An online match may start: no disc set, or every disc found. */
int launcher_model_netplay_disc_ok(const LauncherModel* model);

/* ---- BIOS and first setup (requires_bios) ------------------------------------- */

enum { LAUNCHER_BIOS_NA = 0, LAUNCHER_BIOS_MISSING = 1, LAUNCHER_BIOS_OK = 2, LAUNCHER_BIOS_UNUSABLE = 3 };

void launcher_model_refresh_bios_status(LauncherModel* model);
int launcher_model_bios_applies(const LauncherModel* model);
int launcher_model_bios_missing(const LauncherModel* model);
/* Takes `path` as the BIOS without asking (an empty path clears it). */
void launcher_model_set_bios_path(LauncherModel* model, const char* path);
/* A BIOS the user picked: a usable one waits for the confirmation, another
 * one is refused with "That file is not a usable BIOS.". */
void launcher_model_request_bios_path(LauncherModel* model, const char* path);
void launcher_model_bios_confirm_accept(LauncherModel* model);
void launcher_model_bios_confirm_cancel(LauncherModel* model);
int launcher_model_bios_blocks_play(const LauncherModel* model);
/* PLAY pressed while the BIOS blocks it: the prompt and its three answers. */
void launcher_model_bios_play_prompt(LauncherModel* model);
void launcher_model_bios_play_use_openbios(LauncherModel* model);
void launcher_model_bios_play_cancel(LauncherModel* model);
int launcher_model_bios_play_generate(LauncherModel* model);
int launcher_model_setup_media_confirm_only(const LauncherModel* model);
int launcher_model_setup_needs_bios_regen(const LauncherModel* model);
/* Why the BIOS cannot be generated now; null when it can. */
const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* model);
int launcher_model_can_start_bios_regen(const LauncherModel* model);
int launcher_model_setup_start_bios_regen(LauncherModel* model);
int launcher_model_bios_prepare_available(const LauncherModel* model);
const char* launcher_model_bios_prepare_title(const LauncherModel* model);
const char* launcher_model_bios_prepare_note(const LauncherModel* model);
const char* launcher_model_bios_prepare_button(const LauncherModel* model);
int launcher_model_can_finish_setup(const LauncherModel* model);
/* Writes the disc sidecar and opens the dashboard; 0 while setup cannot finish. */
int launcher_model_finish_setup(LauncherModel* model);

/* ---- Players and accessories ---------------------------------------------------- */

int launcher_model_multitap_enabled(const LauncherModel* model);
void launcher_model_toggle_multitap(LauncherModel* model);
int launcher_model_multitap_analog_available(const LauncherModel* model);
int launcher_model_multitap_analog_enabled(const LauncherModel* model);
void launcher_model_toggle_multitap_analog(LauncherModel* model);
int launcher_model_netplay_room_max_players(const LauncherModel* model);
/* Transfer Pak per controller port (0..3), Nintendo 64 only. */
int launcher_model_tpak_enabled(const LauncherModel* model, int port);
void launcher_model_toggle_tpak(LauncherModel* model, int port);
void launcher_model_set_tpak_rom(LauncherModel* model, int port, const char* path);
void launcher_model_set_tpak_save(LauncherModel* model, int port, const char* path);
void launcher_model_clear_tpak(LauncherModel* model, int port);
/* Solar sensor (offer_solar). */
int launcher_model_solar_available(const LauncherModel* model);
void launcher_model_set_solar_zip(LauncherModel* model, const char* zip);
void launcher_model_set_solar_country(LauncherModel* model, const char* country);
void launcher_model_set_solar_source(LauncherModel* model, int source);
void launcher_model_set_solar_manual_step(LauncherModel* model, int step);
void launcher_model_set_solar_full_sun(LauncherModel* model, int level);
/* NES HD packs (offer_hdpack) and the zapper (NES profile). */
void launcher_model_toggle_hdpack(LauncherModel* model);
void launcher_model_set_hdpack_dir(LauncherModel* model, const char* dir);
void launcher_model_toggle_zapper_mouse(LauncherModel* model);
void launcher_model_toggle_zapper_crosshair(LauncherModel* model);
/* Touch-screen stylus on a stick (offer_virtual_stylus). */
void launcher_model_toggle_virtual_stylus(LauncherModel* model);
int launcher_model_virtual_stylus_enabled(const LauncherModel* model);

/* ---- Game password ------------------------------------------------------------ */

/* Reads the password from the game's save: twelve digits after the
 * configured tag, shown as "dddd-dddd-dddd"; empty when there is none. */
void launcher_model_password_reload(LauncherModel* model);
/* Writes `text` (twelve digits; dashes and spaces ignored) into the save in
 * one atomic replace. 1 on success; 0 with the reason in the content message,
 * the save untouched. */
int launcher_model_password_commit(LauncherModel* model, const char* text);

#ifdef __cplusplus
}
#endif

#endif
