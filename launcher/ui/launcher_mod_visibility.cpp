/*
 * Decides which mod features and packages the pages show, and gives the search match, sort order
 * and integer snapping those lists use. Hiding depends on the callbacks' conceal_features flag:
 * with it on, every feature marked concealed drops out, and a package stays listed only while one
 * of its features remains. With it off, a concealed feature is listed only while enabled. The
 * package and count queries read features one by one through feature_count and feature_get on the
 * callbacks' user pointer.
 */
#include "launcher/ui/launcher_mod_visibility.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool concealment_on(const RecompLauncherCModCallbacks* cb) { return cb && cb->conceal_features != 0; }

// Folds only ASCII A–Z, so other bytes compare exactly.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// An empty or null query matches everything.
bool contains_folded(const std::string& haystack, const char* query) {
  if (!query || !*query) return true;
  return lower(haystack).find(lower(query)) != std::string::npos;
}

// Every part must be a non-null string; parts are separated by one space.
std::string joined(std::initializer_list<const char*> parts) {
  std::string out;
  bool first = true;
  for (const char* p : parts) {
    if (!first) out += ' ';
    out += p;
    first = false;
  }
  return out;
}

}  // namespace

bool launcher_mod_feature_concealed(const RecompLauncherCModCallbacks* cb, const RecompLauncherCModFeature* feature) {
  return feature && feature->concealed && concealment_on(cb);
}

bool launcher_mod_feature_listed(const RecompLauncherCModCallbacks* cb, const RecompLauncherCModFeature* feature) {
  if (!feature) return false;
  if (!feature->concealed) return true;
  // With concealment off, a concealed feature is shown only while it is enabled.
  return !concealment_on(cb) && feature->enabled;
}

bool launcher_mod_package_listed(const RecompLauncherCModCallbacks* cb, const char* package_id) {
  // Without the callbacks or without concealment, every package is listed. Otherwise a package
  // needs one feature that is not concealed; a null package_id never matches.
  if (!cb || !cb->feature_count || !cb->feature_get || !concealment_on(cb)) return true;
  int n = cb->feature_count(cb->user);
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModFeature f{};
    // A feature that cannot be read is skipped, not counted as hiding the package.
    if (!cb->feature_get(cb->user, i, &f)) continue;
    if (package_id && std::strcmp(f.package_id, package_id) == 0 && !launcher_mod_feature_concealed(cb, &f)) return true;
  }
  return false;
}

int launcher_mod_listed_feature_count(const RecompLauncherCModCallbacks* cb) {
  if (!cb || !cb->feature_count || !cb->feature_get) return 0;
  int n = cb->feature_count(cb->user);
  int listed = 0;
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModFeature f{};
    if (cb->feature_get(cb->user, i, &f) && launcher_mod_feature_listed(cb, &f)) ++listed;
  }
  return listed;
}

bool mod_feature_text_matches(const char* query, const RecompLauncherCModFeature& f) {
  if (!query || !*query) return true;
  std::string hay = joined({f.name, f.id, f.category, f.author, f.description, f.package_name, f.package_id, f.notice});
  // Stability words are appended, so a query like "experimental" finds such features once both
  // sides are folded.
  if (f.stability == 1) hay += " EXPERIMENTAL";
  if (f.stability == 2) hay += " DEVELOPER";
  return contains_folded(hay, query);
}

bool mod_text_matches(const char* query, const RecompLauncherCModPackage& p) {
  return contains_folded(joined({p.name, p.id, p.author, p.description}), query);
}

bool mod_feature_less(const RecompLauncherCModFeature& a, const RecompLauncherCModFeature& b) {
  // strcmp byte order, so upper-case names sort before lower-case ones.
  if (int c = std::strcmp(a.category, b.category)) return c < 0;
  if (int c = std::strcmp(a.name, b.name)) return c < 0;
  if (int c = std::strcmp(a.package_id, b.package_id)) return c < 0;
  return std::strcmp(a.id, b.id) < 0;
}

int64_t launcher_mod_snap_integer(int64_t value, int64_t min, int64_t max, int64_t step) {
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  // Clamps first, then rounds down to a whole step counted from min. With min -5, max 20, step 4
  // and value 8: offset 13, cut to 12, result 7. The result never exceeds the clamped value.
  uint64_t s = step < 1 ? 1 : static_cast<uint64_t>(step);
  // The distance from min fits in 64 unsigned bits whatever the range.
  uint64_t offset = static_cast<uint64_t>(value) - static_cast<uint64_t>(min);
  return static_cast<int64_t>(static_cast<uint64_t>(min) + offset / s * s);
}
