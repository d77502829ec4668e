// The Mods page: what the game's mod provider offers, searched, grouped and
// edited through the provider's slots. Texts from the provider are drawn as
// text only: never a format and never part of an ImGui ID.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

struct LauncherModel;
struct LauncherTheme;

void draw_mod_features(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme);

// "Disable all": switches off every enabled, unconcealed feature; when one
// switch fails, the ones already switched off go back on. The outcome goes
// to the model's mods status.
void mod_disable_all(LauncherModel* model);

// The files the provider's mod features need, under "Files" (only with the
// resource slots), and the prompt for required ones still missing, from
// resource `start` on: each successful pick goes on to the next one.
void draw_mod_files(LauncherModel* model, const LauncherTheme& theme);
void prompt_missing_mod_resources(LauncherModel* model, int start);

// One option's widget; commits go to the provider's set-option slot.
void draw_mod_feature_option(LauncherModel* model, const RecompLauncherCModFeature& feature,
                             const RecompLauncherCModOption& option);
// Number and text fields: true when a new value was committed into `out` (128 bytes).
bool draw_mod_integer_option(const RecompLauncherCModOption& option, char* out);
bool draw_mod_text_option(const RecompLauncherCModOption& option, char* out);

// "by: " and the author text with its named links.
void draw_linkified_mod_author(const char* author, const RecompLauncherCModAuthorLink* links, int count,
                               const LauncherTheme& theme);

// The ROM-patch row (configurations with offer_rom_patch): at the head of the
// Mods page, or the whole page without a mod provider.
void draw_rom_patch_row(LauncherModel* model, const LauncherTheme& theme);
// Asks for a patch file (.ips, .bps); the built-in browser starts at
// `start_path`. The answer goes to `on_result` with the model as its user.
void pick_rom_patch(LauncherModel* model, const char* title, const char* start_path,
                    void (*on_result)(void* user, const char* path));
