// The option widgets of the Mods page: switch, choice, number and text.
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_mods.h"
#include "launcher/ui/launcher_imgui_mods_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/ui/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/host/launcher_text.h"

#include "imgui.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Each field starts this far from the row's left edge, so the fields of one group line up in a
// column after their names; kFieldW is the width the field itself gets.
constexpr float kFieldX = 260.0f;
constexpr float kFieldW = 230.0f;
// Size of every value buffer handed out as `out`, the 128 bytes the header asks of callers; a text
// field's typing is held to this length, terminator included.
constexpr size_t kValueSize = 128;

// The working copy of one number field, made from the option's value text.
struct IntegerEdit {
  // When `made` is false the next draw rebuilds `value` from the option's text; `source` keeps
  // that text, so a change made by the provider also triggers a rebuild.
  bool made = false;
  std::string source;
  int64_t value = 0;
};
// Keyed by each number field's ImGui ID, so every field keeps its own working value from frame to
// frame.
std::unordered_map<ImGuiID, IntegerEdit> s_integer_edits;

// The one edit buffer of text fields, owned by the field being edited.
char s_text_edit[kValueSize];
// Zero means no text field owns s_text_edit; otherwise it is the ID of the field the user is
// typing in.
ImGuiID s_text_owner = 0;

// Accepts only a whole base-10 number with nothing after it: "42" gives 42, while "", "42x" and a
// number out of range (errno set) give false and leave *out untouched.
bool parse_int64(const char* text, int64_t* out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *out = v;
  return true;
}

int64_t add_saturated(int64_t a, int64_t b) {
  int64_t r = 0;
  // On overflow the sum is pinned to the end the step moved towards, so pressing + at INT64_MAX
  // stays at INT64_MAX instead of wrapping to a negative number.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

void set_status(LauncherModel* m, const char* text) { launcher_copy_text(m->mods_status, sizeof m->mods_status, text); }

// A row that can be picked, showing `text` without treating it as an ID.
bool choice_row(const char* text, bool selected) {
  // The selectable gets a fixed hidden ID and the provider's text is drawn over it by hand, so a
  // label holding "##" is shown as written; the caller's PushID keeps rows with equal labels
  // apart.
  ImVec2 at = ImGui::GetCursorScreenPos();
  bool pressed = ImGui::Selectable("##row", selected);
  launcher_item_label(ImGui::GetItemID(), text, false);
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text);
  return pressed;
}

// The choices of one option, wherever the provider keeps them.
struct Choices {
  const ModChoiceSource* source;
  // `out` is cleared first, so a failed or missing getter leaves no text from an earlier choice;
  // false when there is no source or no getter.
  bool get(int index, RecompLauncherCModChoice* out) const {
    *out = RecompLauncherCModChoice{};
    return source && source->get && source->get(*source, index, out);
  }
};

// Returns the label of the choice whose value equals the option's value, or that choice's value
// when its label is empty; with no match the raw value is the preview.
const char* choice_preview(const Choices& choices, const RecompLauncherCModOption& o, RecompLauncherCModChoice* found) {
  for (int i = 0; i < o.choice_count; ++i) {
    if (choices.get(i, found) && std::strcmp(found->value, o.value) == 0) {
      return found->label[0] ? found->label : found->value;
    }
  }
  return o.value;
}

bool draw_choice(const Choices& choices, const RecompLauncherCModOption& o, char* out) {
  RecompLauncherCModChoice current{};
  const char* preview = choice_preview(choices, o, &current);
  ImGui::SetNextItemWidth(kFieldW);
  // The ID is taken before the combo opens so the name can be attached whether or not the popup is
  // open.
  const ImGuiID combo = ImGui::GetID("##choice");
  bool open = launcher_begin_combo("##choice", preview);
  launcher_item_label(combo, o.name, false);  // scripts find a field by the name beside it
  // While the combo is closed nothing more is drawn and nothing can be committed.
  if (!open) return false;
  bool committed = false;
  for (int i = 0; i < o.choice_count; ++i) {
    RecompLauncherCModChoice c{};
    if (!choices.get(i, &c)) continue;
    // Rows are matched by value, not by index, so the current row is marked and gets focus when
    // the popup opens.
    bool is_current = std::strcmp(c.value, o.value) == 0;
    ImGui::PushID(i);
    if (choice_row(c.label[0] ? c.label : c.value, is_current)) {
      launcher_copy_text(out, kValueSize, c.value);
      committed = true;
    }
    if (is_current) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
  }
  ImGui::EndCombo();
  return committed;
}

void label_then_field(const char* name) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(name);
  ImGui::SameLine(kFieldX);
}

}  // namespace

bool draw_mod_integer_option(const RecompLauncherCModOption& o, char* out) {
  const ImGuiID id = ImGui::GetID("##integer");
  IntegerEdit& e = s_integer_edits[id];
  // A range given backwards collapses to min: min 5 with max 2 gives the range 5..5.
  const int64_t max = o.max < o.min ? o.min : o.max;
  // The working value is rebuilt on first draw and whenever the provider's text changes; otherwise
  // the user's unfinished typing survives between frames.
  if (!e.made || e.source != o.value) {
    e.made = true;
    e.source = o.value;
    // Unparsable text falls back to min, then the value is clamped: with min 0, max 10 and the
    // text "25" the field starts at 10.
    if (!parse_int64(o.value, &e.value)) e.value = o.min;
    e.value = e.value < o.min ? o.min : e.value > max ? max : e.value;
  }
  // A step below 1 counts as 1, so the buttons always move the value.
  const int64_t step = o.step < 1 ? 1 : o.step;
  const float button = ImGui::GetFrameHeight();
  const float gap = ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::SetNextItemWidth(kFieldW - 2.0f * (button + gap));
  ImGui::InputScalar("##integer", ImGuiDataType_S64, &e.value);
  launcher_item_label(ImGui::GetItemID(), o.name, false);
  // Typing commits only when the field loses focus after an edit, not on every keystroke.
  bool commit = ImGui::IsItemDeactivatedAfterEdit();
  ImGui::SameLine(0, gap);
  if (ImGui::Button("-", ImVec2(button, button))) {
    e.value = add_saturated(e.value, -step);
    commit = true;
  }
  ImGui::SameLine(0, gap);
  if (ImGui::Button("+", ImVec2(button, button))) {
    e.value = add_saturated(e.value, step);
    commit = true;
  }
  if (!commit) return false;
  // Typed values and button steps both pass through launcher_mod_snap_integer with the same range
  // and step before they are written as decimal text.
  e.value = launcher_mod_snap_integer(e.value, o.min, max, step);
  std::snprintf(out, kValueSize, "%" PRId64, e.value);
  e.made = false;  // read the option again next frame, whatever the provider made of it
  return true;
}

bool draw_mod_text_option(const RecompLauncherCModOption& o, char* out) {
  const ImGuiID id = ImGui::GetID("##text");
  // Fields that are not being edited show their own value; the one being
  // edited keeps its text in the shared buffer until it loses focus.
  char shown[kValueSize];
  // The local copy is refreshed from the option every frame, so a field not being edited follows
  // whatever the provider reports.
  char* buffer = s_text_owner == id ? s_text_edit : shown;
  if (buffer == shown) launcher_copy_text(shown, sizeof shown, o.value);
  ImGui::SetNextItemWidth(kFieldW);
  ImGui::InputText("##text", buffer, kValueSize);
  launcher_item_label(ImGui::GetItemID(), o.name, false);
  // On the frame the user clicks in, the current text moves into the shared buffer and this field
  // takes ownership; from the next frame InputText edits s_text_edit.
  if (ImGui::IsItemActivated() && buffer == shown) {
    std::memcpy(s_text_edit, shown, sizeof shown);
    s_text_owner = id;
  }
  if (!ImGui::IsItemDeactivated()) return false;
  // Leaving the field without a change commits nothing, but ownership is still given up below.
  bool edited = ImGui::IsItemDeactivatedAfterEdit();
  if (edited) launcher_copy_text(out, kValueSize, buffer);
  if (s_text_owner == id) s_text_owner = 0;
  return edited;
}

bool draw_mod_option_widget(const RecompLauncherCModOption& o, const ModChoiceSource& source, char* out) {
  const bool disabled = o.disabled != 0;
  if (disabled) ImGui::BeginDisabled();
  ImGui::BeginGroup();
  bool commit = false;
  switch (o.kind) {
    case 0: {
      // Only the exact text "true" counts as on; any other value shows the switch off.
      bool on = std::strcmp(o.value, "true") == 0;
      if (ImGui::Checkbox("##switch", &on)) {
        launcher_copy_text(out, kValueSize, on ? "true" : "false");
        commit = true;
      }
      ImGui::SameLine();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(o.name);
      if (ImGui::IsItemClicked() && !disabled) {  // the name is part of the switch
        launcher_copy_text(out, kValueSize, on ? "false" : "true");
        commit = true;
      }
      break;
    }
    case 1:
      label_then_field(o.name);
      commit = draw_choice(Choices{&source}, o, out);
      break;
    case 2:
      label_then_field(o.name);
      commit = draw_mod_integer_option(o, out);
      break;
    default:
      label_then_field(o.name);
      commit = draw_mod_text_option(o, out);
      break;
  }
  ImGui::EndGroup();
  if (disabled) ImGui::EndDisabled();
  // The tooltip belongs to the whole group, name and field together, and shows even when the
  // option is disabled.
  if (o.description[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) && ImGui::BeginTooltip()) {
    ImGui::PushTextWrapPos(420.0f);
    ImGui::TextUnformatted(o.description);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  // A disabled option never reports a commit.
  return commit && !disabled;
}

namespace {

int32_t feature_choice(const ModChoiceSource& s, int index, RecompLauncherCModChoice* out) {
  const RecompLauncherCModCallbacks* cb = s.mods;
  // A provider without choice_get offers no choices, and the combo then previews the raw value.
  return cb->choice_get ? cb->choice_get(cb->user, s.package_id, s.feature_id, s.option_id, index, out) : 0;
}

}  // namespace

void draw_mod_feature_option(LauncherModel* m, const RecompLauncherCModFeature& f, const RecompLauncherCModOption& o) {
  const RecompLauncherCModCallbacks* cb = m->mods;
  ModChoiceSource source{cb, f.package_id, f.id, o.id, feature_choice};
  char value[kValueSize] = {};
  // When the provider refuses the value, its last error goes to the status line, or the common
  // failure text when it gives none or an empty one.
  if (draw_mod_option_widget(o, source, value) && cb->set_option &&
      !cb->set_option(cb->user, f.package_id, f.id, o.id, value)) {
    const char* why = cb->last_error ? cb->last_error(cb->user) : nullptr;
    set_status(m, why && *why ? why : launcher_i18n_text("The mod operation failed."));
  }
}
