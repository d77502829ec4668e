// The Mods page's plain rules (visibility, search, order, number snapping),
// "Disable all" against a provider that fails, and the page drawn headless
// with hostile provider texts.
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include "headless_imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// snprintf cuts each text to its field, so over-long names are shortened, not overflowed.
RecompLauncherCModFeature feature(const char* package, const char* id, const char* name, const char* category,
                                  bool enabled = true) {
  RecompLauncherCModFeature f{};
  std::snprintf(f.package_id, sizeof f.package_id, "%s", package);
  std::snprintf(f.id, sizeof f.id, "%s", id);
  std::snprintf(f.name, sizeof f.name, "%s", name);
  std::snprintf(f.category, sizeof f.category, "%s", category);
  f.enabled = enabled;
  return f;
}

// A provider over a list of features; switching `refuse` fails.
struct FakeProvider {
  std::vector<RecompLauncherCModFeature> features;
  std::string refuse;
  // The index whose fetch fails; -1 fails none.
  int fail_fetch_at = -1;
  std::string error;
  RecompLauncherCModCallbacks table{};

  // The table's lambdas capture nothing and find this provider through table.user. A copy would
  // keep pointing at the original, so the provider must stay where it was built.
  FakeProvider() {
    table.user = this;
    table.feature_count = [](void* u) { return static_cast<int32_t>(of(u).features.size()); };
    table.feature_get = [](void* u, int32_t i, RecompLauncherCModFeature* out) -> int32_t {
      FakeProvider& p = of(u);
      // An out-of-range index or the chosen failure index records an error and returns 0.
      if (i < 0 || i >= static_cast<int>(p.features.size()) || i == p.fail_fetch_at) {
        p.error = "fetch failed";
        return 0;
      }
      *out = p.features[static_cast<size_t>(i)];
      return 1;
    };
    table.option_get = [](void*, const char*, const char*, int32_t, RecompLauncherCModOption*) -> int32_t { return 0; };
    table.set_feature_enabled = [](void* u, const char* pkg, const char* id, int32_t on) -> int32_t {
      FakeProvider& p = of(u);
      // refuse is compared with the feature id only, whatever the package.
      if (p.refuse == id) {
        p.error = std::string("cannot switch ") + id;
        return 0;
      }
      // Every feature with this package and id is switched. The call returns 1 even when none
      // match.
      for (RecompLauncherCModFeature& f : p.features) {
        if (std::strcmp(f.package_id, pkg) == 0 && std::strcmp(f.id, id) == 0) f.enabled = on;
      }
      return 1;
    };
    table.set_option = [](void*, const char*, const char*, const char*, const char*) -> int32_t { return 0; };
    table.last_error = [](void* u) { return of(u).error.c_str(); };
  }
  static FakeProvider& of(void* u) { return *static_cast<FakeProvider*>(u); }
  std::vector<int> enabled() const {
    std::vector<int> out;
    for (const auto& f : features) out.push_back(f.enabled);
    return out;
  }
};

TEST(ModRules, VisibilityFollowsConcealment) {
  RecompLauncherCModCallbacks cb{};
  RecompLauncherCModFeature plain = feature("p", "a", "A", ""), hidden = plain;
  hidden.concealed = 1;
  EXPECT_TRUE(launcher_mod_feature_listed(&cb, &plain));
  EXPECT_TRUE(launcher_mod_feature_listed(&cb, &hidden));  // concealment off: listed while enabled
  hidden.enabled = 0;
  EXPECT_FALSE(launcher_mod_feature_listed(&cb, &hidden));
  EXPECT_FALSE(launcher_mod_feature_concealed(&cb, &hidden));
  // With conceal_features off, a concealed feature is listed only while enabled. With it on, a
  // concealed feature is hidden even while enabled.
  cb.conceal_features = 1;
  hidden.enabled = 1;
  EXPECT_TRUE(launcher_mod_feature_concealed(&cb, &hidden));
  EXPECT_FALSE(launcher_mod_feature_listed(&cb, &hidden));
  EXPECT_FALSE(launcher_mod_feature_listed(&cb, nullptr));

  FakeProvider p;
  p.features = {feature("p", "a", "A", ""), feature("q", "b", "B", "")};
  p.features[1].concealed = 1;
  p.table.conceal_features = 1;
  // A package is listed while any of its features is listed. Here "q" owns only the concealed one.
  EXPECT_TRUE(launcher_mod_package_listed(&p.table, "p"));
  EXPECT_FALSE(launcher_mod_package_listed(&p.table, "q"));
  EXPECT_EQ(launcher_mod_listed_feature_count(&p.table), 1);
  p.table.conceal_features = 0;
  EXPECT_TRUE(launcher_mod_package_listed(&p.table, "q"));
  EXPECT_EQ(launcher_mod_listed_feature_count(&p.table), 2);
}

TEST(ModRules, SearchIgnoresCaseAndCoversEveryField) {
  RecompLauncherCModFeature f = feature("velm", "smoothing_2d", "Sharp 2D smoothing", "Graphics");
  std::snprintf(f.package_name, sizeof f.package_name, "%s", "Larkmoor Native");
  // An empty query matches anything. Matching is a case-insensitive substring test over name, id,
  // category, package id and package name.
  for (const char* q : {"", "sharp", "SHARP 2d", "graphics", "larkmoor", "velm", "smoothing_2"}) {
    EXPECT_TRUE(mod_feature_text_matches(q, f)) << q;
  }
  EXPECT_TRUE(mod_feature_text_matches(nullptr, f));
  EXPECT_FALSE(mod_feature_text_matches("experimental", f));
  // Stability 1 adds "experimental" as searchable text.
  f.stability = 1;
  EXPECT_TRUE(mod_feature_text_matches("experimental", f));
  EXPECT_FALSE(mod_feature_text_matches("blur", f));

  RecompLauncherCModPackage p{};
  std::snprintf(p.name, sizeof p.name, "%s", "Fast River");
  std::snprintf(p.author, sizeof p.author, "%s", "Tamsin");
  // Package search covers the name and the author.
  EXPECT_TRUE(mod_text_matches("river", p));
  EXPECT_TRUE(mod_text_matches("TAMSIN", p));
  EXPECT_FALSE(mod_text_matches("bells", p));
}

TEST(ModRules, OrderIsCategoryNameThenIds) {
  std::vector<RecompLauncherCModFeature> v = {feature("b", "x", "Beta", "Graphics"), feature("a", "y", "Alpha", "Saves"),
                                              feature("a", "x", "Beta", "Graphics"), feature("a", "w", "Alpha", "Graphics"),
                                              feature("z", "z", "Zed", "")};
  // An empty category sorts first, then by category, name, package id and feature id. Alpha (a/w)
  // precedes the two Betas in Graphics, which split by package: a/x, then b/x.
  std::stable_sort(v.begin(), v.end(), mod_feature_less);
  std::vector<std::string> got;
  for (const auto& f : v) got.push_back(std::string(f.package_id) + "/" + f.id);
  EXPECT_EQ(got, (std::vector<std::string>{"z/z", "a/w", "a/x", "b/x", "a/y"}));
}

TEST(ModRules, NumbersSnapDownIntoTheirRange) {
  struct Case {
    int64_t value, min, max, step, expected;
  };
  // The value is clamped to [min, max], then snapped down to min plus a multiple of step. For
  // example 99 with min 1 and step 5 gives (99-1)/5 = 19, so 1 + 95 = 96; 250 clamps to 100 and
  // also lands on 96. A step of zero or less does no snapping, and the INT64 extremes must not
  // overflow.
  const Case cases[] = {
      {0, 1, 100, 5, 1},     {99, 1, 100, 5, 96},       {250, 1, 100, 5, 96},
      {50, 1, 100, 1, 50},   {7, 0, 10, 0, 7},          {7, 0, 10, -3, 7},
      {INT64_MAX, INT64_MIN, INT64_MAX, 1, INT64_MAX},  {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, INT64_MIN},
      {5, 10, 3, 1, 10},  // a range the wrong way round is its minimum
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launcher_mod_snap_integer(c.value, c.min, c.max, c.step), c.expected) << c.value << " " << c.step;
  }
}

class ModsPage : public HeadlessImGui {
 protected:
  std::unique_ptr<LauncherModel> model = std::make_unique<LauncherModel>();
  FakeProvider provider;
  void SetUp() override {
    HeadlessImGui::SetUp();
    *model = LauncherModel{};
    model->mods = &provider.table;
    // Two enabled features and one off, all in package "p", group "G".
    provider.features = {feature("p", "one", "One", "G"), feature("p", "two", "Two", "G"),
                         feature("p", "off", "Off", "G", false)};
  }
  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##launcher");
    draw_mods_page(model.get(), theme_);
    ImGui::End();
    ImGui::Render();
  }
};

TEST_F(ModsPage, DisableAllSwitchesOffEveryFeature) {
  mod_disable_all(model.get());
  EXPECT_EQ(provider.enabled(), (std::vector<int>{0, 0, 0}));
  EXPECT_STREQ(model->mods_status, "All mod features disabled. Changes apply on PLAY.");
}

TEST_F(ModsPage, DisableAllPutsBackWhatItSwitchedWhenOneFails) {
  provider.refuse = "two";
  mod_disable_all(model.get());
  // "one" is switched off and "two" refuses. "one" is switched back on and "off" is untouched, and
  // the status carries the provider's error.
  EXPECT_EQ(provider.enabled(), (std::vector<int>{1, 1, 0}));
  EXPECT_STREQ(model->mods_status, "cannot switch two");
}

TEST_F(ModsPage, DisableAllStopsAtAFetchThatFails) {
  provider.fail_fetch_at = 1;
  mod_disable_all(model.get());
  // The fetch of index 1 fails after feature 0 was switched off. That switch stays, nothing later
  // is switched, and the status shows the fetch error.
  EXPECT_EQ(provider.enabled(), (std::vector<int>{0, 1, 0}));
  EXPECT_STREQ(model->mods_status, "fetch failed");
}

TEST_F(ModsPage, SelectionFallsBackAndHostileTextsAreOnlyText) {
  // Texts with format specifiers and ImGui ID markers must draw as plain text without being read
  // as formats or IDs.
  provider.features.push_back(feature("%s%n", "%n%n##id", "%s%s%s%n ##x ###y", "%d%n"));
  std::snprintf(provider.features.back().notice, sizeof provider.features.back().notice, "%s", "%n%n%n");
  provider.features.back().has_warning = 1;
  provider.features.back().stability = 2;
  std::snprintf(model->status_message, sizeof model->status_message, "%s", "%s%n why");
  model->mods_selected_feature = 99;  // features removed since it was chosen
  // Three frames let the selection settle. An out-of-range index falls to the last index, 3.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(model->mods_selected_feature, 3);  // the last index, which is listed
  provider.features[3].concealed = 1;
  provider.features[3].enabled = 0;  // no longer listed: the first item of the sorted list
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(model->mods_selected_feature, 2);  // "Off" sorts before "One" and "Two" in group G
  std::snprintf(model->mods_search, sizeof model->mods_search, "%s", "nothing matches");
  for (int i = 0; i < 3; ++i) frame();
  // A search that matches nothing still keeps a listed selection.
  EXPECT_EQ(model->mods_selected_feature, 2);  // still listed, so still selected
  model->mods_page = 1;  // the packages page without package slots draws nothing and does not crash
  frame();
}

// The provider's texts are never IDs: ImGui hashes "###" as a fresh start, so
// ids and categories that differ only before it were once one control.
TEST_F(ModsPage, ControlsOfTextsThatHashAlikeStayApart) {
  // The ids and categories differ only before "###". ImGui's hashing restarts there, so hashing
  // these texts directly would give equal IDs.
  provider.features = {feature("p###k", "a###same", "Alpha", "G###x"), feature("p###k", "b###same", "Beta", "H###x")};
  // With this on, ImGui stores a hovered item's conflicting ID in DebugDrawIdConflictsId.
  ImGui::GetIO().ConfigDebugHighlightIdConflicts = true;
  frame();
  frame();
  // Every control of the list and of the details, hovered in turn.
  int conflicts = 0;
  // The mouse sweeps a grid over the list and details. Two frames per point let hover register
  // before the check.
  for (float y = 0; y < 600; y += 6) {
    for (float x : {20.0f, 60.0f, 200.0f, 420.0f}) {
      ImGui::GetIO().AddMousePosEvent(x, y);
      frame();
      frame();
      conflicts += ImGui::GetCurrentContext()->DebugDrawIdConflictsId != 0;
    }
  }
  EXPECT_EQ(conflicts, 0);
}

// A choice's name is shown whole in the closed combo: ImGui would hide a "##"
// in the preview and what follows it.
TEST_F(ModsPage, AChoicePreviewShowsItsWholeName) {
  // Static so the captureless lambdas, which must convert to function pointers, can read it.
  static std::string s_value;
  provider.features = {feature("p", "one", "One", "G")};
  provider.features[0].option_count = 1;
  provider.table.option_get = [](void*, const char*, const char*, int32_t i, RecompLauncherCModOption* out) -> int32_t {
    if (i != 0) return 0;
    *out = RecompLauncherCModOption{};
    std::snprintf(out->id, sizeof out->id, "%s", "setting");
    std::snprintf(out->name, sizeof out->name, "%s", "Setting");
    std::snprintf(out->value, sizeof out->value, "%s", s_value.c_str());
    out->kind = 1;
    out->choice_count = 1;
    return 1;
  };
  provider.table.choice_get = [](void*, const char*, const char*, const char*, int32_t i,
                                 RecompLauncherCModChoice* out) -> int32_t {
    if (i != 0) return 0;
    std::snprintf(out->value, sizeof out->value, "%s", s_value.c_str());
    return 1;
  };
  // The same number of letters either way: as many drawn.
  auto vertices = [&](const char* value) {
    s_value = value;
    frame();
    frame();
    return ImGui::GetDrawData()->TotalVtxCount;
  };
  EXPECT_EQ(vertices("ab##cd"), vertices("abXXcd"));
}

// Required files asked for one after another; a cancel stops with a note.
struct FakeResources {
  struct Entry {
    const char* id;
    bool required;
    std::string path;
  };
  std::vector<Entry> entries = {{"bios", true, ""}, {"extra", false, ""}, {"voice", true, ""}};
  std::vector<std::string> answers;  // what the desktop dialog answers, in turn; "" cancels
  std::vector<std::string> asked;    // the titles it was shown
  // Static because the hook and table lambdas cannot capture. It is set only while the test runs.
  static FakeResources* s;
};
FakeResources* FakeResources::s = nullptr;

TEST_F(ModsPage, EnablingPromptsForEachMissingRequiredFile) {
  FakeResources res;
  FakeResources::s = &res;
  res.answers = {"/tmp/bios.bin", ""};
  provider.table.resource_count = [](void*) { return static_cast<int32_t>(FakeResources::s->entries.size()); };
  provider.table.resource_get = [](void*, int32_t i, RecompLauncherCModResource* out) -> int32_t {
    const auto& e = FakeResources::s->entries.at(static_cast<size_t>(i));
    *out = RecompLauncherCModResource{};
    std::snprintf(out->id, sizeof out->id, "%s", e.id);
    std::snprintf(out->label, sizeof out->label, "%s file", e.id);
    std::snprintf(out->path, sizeof out->path, "%s", e.path.c_str());
    // One comma-separated string. The dialog received it as two patterns, recorded joined without
    // a separator.
    std::snprintf(out->patterns, sizeof out->patterns, "%s", "*.bin, *.rom");
    out->required = e.required;
    return 1;
  };
  provider.table.set_resource_path = [](void*, const char* id, const char* path) -> int32_t {
    for (auto& e : FakeResources::s->entries) {
      if (std::strcmp(e.id, id) == 0) e.path = path;
    }
    return 1;
  };
  LauncherDesktopDialogHooks hooks{};
  hooks.run = [](void*, int, const char* title, const char* const* patterns, int count, const char*, char* out,
                 int size) -> int {
    FakeResources& r = *FakeResources::s;
    // The title is recorded with both patterns when two are passed.
    r.asked.push_back(std::string(title) + (count == 2 ? std::string(" ") + patterns[0] + patterns[1] : ""));
    std::string answer = r.answers.empty() ? "" : r.answers.front();
    if (!r.answers.empty()) r.answers.erase(r.answers.begin());
    std::snprintf(out, static_cast<size_t>(size), "%s", answer.c_str());
    // An empty answer returns 0, a cancel.
    return answer.empty() ? 0 : 1;
  };
  hooks.warn = [](void*, const char*, const char*) {};
  launcher_desktop_dialog_set_hooks(&hooks);
  // Prompts run in order: bios is answered, extra is skipped as optional, and voice is cancelled.
  prompt_missing_mod_resources(model.get(), 0);
  // Hooks and the static pointer are cleared before checking, so nothing later reaches this test's
  // locals.
  launcher_desktop_dialog_set_hooks(nullptr);
  FakeResources::s = nullptr;

  EXPECT_EQ(res.asked, (std::vector<std::string>{"bios file *.bin*.rom", "voice file *.bin*.rom"}));
  EXPECT_EQ(res.entries[0].path, "/tmp/bios.bin");
  EXPECT_EQ(res.entries[1].path, "");  // optional files are not asked for
  // The cancel ends the prompting with a note naming the file's label.
  EXPECT_STREQ(model->mods_status, "voice file not selected. Select it under Files before PLAY.");
}

}  // namespace
