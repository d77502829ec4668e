/* Helpers shared by the launcher_model_*.cpp files, and the seams the tests
 * use. Not part of the framework's interface. */
#ifndef LAUNCHER_MODEL_INTERNAL_H
#define LAUNCHER_MODEL_INTERNAL_H

#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ROM files are hashed through one buffer of this size, whatever their size. */
#define LAUNCHER_MODEL_ROM_CHUNK (1u << 20)

/* Whole-text comparison ignoring ASCII letter case; null equals only null. */
bool launcher_model_text_equal_nocase(const char* a, const char* b);

/* A content result and the dashboard card it is shown in (LauncherContentCard). */
void launcher_model_set_content_message(LauncherModel* model, int card, const char* text);

/* The part of path after its last slash or backslash (the whole path when it
 * has neither); empty for null. */
const char* launcher_model_file_part(const char* path);

/* The running executable's folder without a trailing separator, or empty
 * when unknown. */
const char* launcher_model_exe_dir(void);

/* Makes launcher_model_exe_dir answer dir instead of asking SDL; null goes
 * back to SDL. Lets tests keep sidecars out of the build folder. */
void launcher_model_set_exe_dir_override(const char* dir);

/* The first line of the first readable sidecar named `name` (current folder
 * or as given, then the executable's folder) that names a readable file.
 * Returns false when there is none. */
bool launcher_model_read_cached_rom(const char* name, char* out, size_t out_size);

/* Whether path names a regular file that opens for reading. Never blocks: a
 * FIFO, a device or a folder is not one. */
bool launcher_model_regular_file(const char* path);

/* Whether a path or other outside text cannot be kept as it is: it holds a
   control character or is not valid UTF-8 (the outside-text check). Such a
   text would break the lines of the files that remember it. */
bool launcher_model_unusable_text(const char* text);

/* Writes the chosen ROM into the sidecar when the commit rules allow it. */
void launcher_model_persist_rom(const LauncherModel* model);
/* Writes the selected disc into the sidecar (disc games, when setup ends). */
void launcher_model_persist_disc(const LauncherModel* model);

/* Content of other consoles at init: the configuration's tables and hooks,
 * the disc paths the settings lack, the selected disc's verdict. */
void launcher_model_take_content(LauncherModel* model, const RecompLauncherCConfig* config);
void launcher_model_seed_discs(LauncherModel* model, const RecompLauncherCConfig* config);
void launcher_model_refresh_disc_verdict(LauncherModel* model);

/* Starts a preparation job of `kind` (LAUNCHER_PREP_*) with the model's own
 * hook instead of the host's; 0 when one runs or the thread cannot start. */
int launcher_model_start_job(LauncherModel* model, int kind, RecompLauncherCPrepareFn hook, void* user);
/* No job runs for this model, nor one left behind by a closed window: what a
 * job would use may be filled in now. */
int launcher_model_job_slot_free(const LauncherModel* model);
/* The patch job has ended: its outcome goes to the model (window thread). */
void launcher_model_finish_rom_patch(LauncherModel* model, int ok);

#ifdef __cplusplus
}
#endif

#endif
