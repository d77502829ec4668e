// Shared between the Mods page's files.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

#include <string>

struct LauncherModel;
struct LauncherTheme;

namespace mods_ui {

const char* tr(const char* text);
// The page's status line (the model's mods status).
void set_status(LauncherModel* model, const char* text);
// The provider's last error, or the common failure text, into the status.
void report_failure(LauncherModel* model);
// The provider offers features (slots 14, 15, 16, 18 and 19).
bool features_mode(const RecompLauncherCModCallbacks* cb);
// A provider's text as drawn: each emoji sequence in it one coloured glyph.
std::string shown(const char* text);
// Texts drawn through shown().
void muted(const char* text, const LauncherTheme& theme);
void wrapped(const char* text, const float colour[4]);
// A piece of text that opens `url` when clicked.
void link(const char* label, const char* url, const LauncherTheme& theme);
// "Source: " and the link, when there is a URL.
void source_line(const char* label, const char* url, const LauncherTheme& theme);
// The provider's package extension, ".pyritepak" when it names none.
std::string package_extension(const RecompLauncherCModCallbacks* cb);
// The button that picks a package file and hands it to the install slot.
void install_button(LauncherModel* model, const char* label);

}  // namespace mods_ui

// Where an option's choices come from: a feature's option (slot 17) or a
// package's (slot 4); `feature_id` is null for a package option.
struct ModChoiceSource {
  const RecompLauncherCModCallbacks* mods;
  const char* package_id;
  const char* feature_id;
  const char* option_id;
  int32_t (*get)(const ModChoiceSource& source, int index, RecompLauncherCModChoice* out);
};

// One option's widget by its kind: switch, choice, number or text. True
// with the new value in `out` (128 bytes) when the user committed one. The
// caller pushes the option's index as its ID: the provider's ids are never IDs.
bool draw_mod_option_widget(const RecompLauncherCModOption& option, const ModChoiceSource& source, char* out);
