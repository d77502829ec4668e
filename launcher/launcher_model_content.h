/* Content operations of other consoles on the launcher model: background
 * preparation jobs run by host hooks, ROM patches, memory cards, cartridge
 * saves and the MSU-1 patch. Each is switched on by the system profile or a
 * capability switch; without them every operation does nothing or reports
 * the feature unavailable (the DS configuration switches none on).
 *
 * One preparation job runs at a time, on one worker thread that is joined
 * before the window ends (launcher_model_prepare_finish). Its progress is
 * shared under one lock; the model's `prep_busy` flag guards the job. */
#ifndef LAUNCHER_MODEL_CONTENT_H
#define LAUNCHER_MODEL_CONTENT_H

#include "launcher/launcher_model.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  LAUNCHER_PREP_DISC = 0,
  LAUNCHER_PREP_REBUILD = 1,
  LAUNCHER_PREP_TOOLCHAIN = 2,
  LAUNCHER_PREP_PGO = 3,
  LAUNCHER_PREP_FMV_TIMING = 4,
  LAUNCHER_PREP_BIOS = 5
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
/* Every frame: advances the animation, takes progress and, when the job is
 * done, joins its worker and applies its result. */
void launcher_model_poll_prepare_disc(LauncherModel* model);
/* Waits for the model's job, if any, and applies its result. Called when the
 * window ends, so no worker outlives the model it reports to. */
void launcher_model_prepare_finish(LauncherModel* model);

/* ---- ROM patches (offer_rom_patch) ---------------------------------------- */

void launcher_model_set_rom_patch(LauncherModel* model, const char* path);
void launcher_model_clear_rom_patch(LauncherModel* model);
void launcher_model_toggle_rom_patch(LauncherModel* model);
/* Before Play: 1 when Play may go on (with the patched ROM when a patch is
 * on), 0 with the reason in the patch message. Never changes the ROM or the patch. */
int launcher_model_prepare_rom_patch(LauncherModel* model);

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

/* The switch and the folder are display settings (launcher_model_display.h). */
/* Writes a patched copy of the ROM beside it, ".msu1" before the extension. */
int launcher_model_apply_msu1_patch(LauncherModel* model, const char* patch_path);

#ifdef __cplusplus
}
#endif

#endif
