// Which mod features and packages the Mods page lists, how it searches and
// orders them, and how it brings an integer option into its range. Plain
// functions over the provider's records, so they can be tested alone.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

#include <cstdint>

// Concealment is the provider's switch; a concealed feature is one that is
// marked so while the switch is on.
bool launcher_mod_feature_concealed(const RecompLauncherCModCallbacks* cb, const RecompLauncherCModFeature* feature);
// Listed: not concealable, or (concealment off) concealable but enabled.
bool launcher_mod_feature_listed(const RecompLauncherCModCallbacks* cb, const RecompLauncherCModFeature* feature);
// A package is hidden only when concealment is on and every feature of it is concealed.
bool launcher_mod_package_listed(const RecompLauncherCModCallbacks* cb, const char* package_id);
int launcher_mod_listed_feature_count(const RecompLauncherCModCallbacks* cb);

// ASCII case-insensitive substring search; an empty or null query matches.
bool mod_feature_text_matches(const char* query, const RecompLauncherCModFeature& feature);
bool mod_text_matches(const char* query, const RecompLauncherCModPackage& package);

// Category, then name, then package id, then feature id, byte by byte.
bool mod_feature_less(const RecompLauncherCModFeature& a, const RecompLauncherCModFeature& b);

// `value` clamped to min..max and snapped down to min + a multiple of step
// (a step below 1 counts as 1). Never overflows.
int64_t launcher_mod_snap_integer(int64_t value, int64_t min, int64_t max, int64_t step);
