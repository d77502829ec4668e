// The overlay's items, sections and navigation.
#include <cstring>
#include <new>

#include "launcher/host/launcher_text.h"
#include "launcher/ui/recomp_runtime_ui_internal.h"

// Both index_sections and the section lookups below go through this, so items with a null or empty
// section all land in one shared "Settings" section.
const char* runtime_ui_section_of(const RecompRuntimeItem& item) {
  return item.section && *item.section ? item.section : "Settings";
}

// Builds the value column's text for each kind of item. ACTION and unknown kinds give an empty
// string, which the software renderer skips drawing.
std::string runtime_ui_value_text(const RecompRuntimeItem& item) {
  switch (item.kind) {
    case RECOMP_RUNTIME_ITEM_SWITCH: return item.value ? "On" : "Off";
    case RECOMP_RUNTIME_ITEM_RANGE: return std::to_string(item.value);
    case RECOMP_RUNTIME_ITEM_CHOICE:
      // The label is taken at index `value` itself, and only when value lies in [minimum, maximum]
      // and that label is non-null. Otherwise the bare number is shown.
      if (item.choices && item.value >= item.minimum && item.value <= item.maximum && item.choices[item.value]) {
        return item.choices[item.value];
      }
      return std::to_string(item.value);
    // strnlen is bounded by the 128-byte array, so text that fills the array with no terminator
    // still gives at most 128 characters.
    case RECOMP_RUNTIME_ITEM_TEXT: return std::string(item.text, strnlen(item.text, sizeof item.text));
    default: return "";
  }
}

namespace {

// Rebuilds the list of distinct section names, in order of first appearance. For example, items in
// Display, Graphics, Display give [Display, Graphics]. Section indices held elsewhere are
// positions in this list, so it must be rebuilt whenever items or count change.
void index_sections(RecompRuntimeUi* ui) {
  ui->sections.clear();
  for (int i = 0; i < ui->count; ++i) {
    std::string s = runtime_ui_section_of(ui->items[i]);
    bool known = false;
    for (const std::string& k : ui->sections) known = known || k == s;
    if (!known) ui->sections.push_back(s);
  }
}

// The highlighted item inside the open section. It is null when ui is null, while on the section
// list (section -1 fails the range check in section_item), or when selected_item is past the
// section's end.
RecompRuntimeItem* current(RecompRuntimeUi* ui) {
  return ui ? recomp_runtime_ui_section_item(ui, ui->section, ui->selected_item) : nullptr;
}

// Value-initialised, so text starts all zero. Every item made here is enabled.
RecompRuntimeItem item(const char* section, const char* id, const char* label, const char* description, int kind,
                       int min, int max, int value, const char* const* choices = nullptr) {
  RecompRuntimeItem it{};
  it.id = id;
  it.section = section;
  it.label = label;
  it.description = description;
  it.kind = kind;
  it.minimum = min;
  it.maximum = max;
  it.value = value;
  it.choices = choices;
  it.enabled = 1;
  return it;
}

// Choice labels for the standard items. Each table's length equals that item's maximum + 1, since
// their minimum is 0.
const char* const kViewModes[] = {"Native", "16:9 fixed", "Adaptive"};
const char* const kFullscreen[] = {"Windowed", "Fullscreen"};
const char* const kTextureFilter[] = {"Nearest", "Linear"};
const char* const kFmvFilter[] = {"Nearest", "Linear", "Sharp", "Smooth"};

// Adds one item per nonzero feature flag. The push order fixes the section order: Display,
// Graphics, Audio, System. Resume is pushed unconditionally, so the list is never empty.
std::vector<RecompRuntimeItem> standard_items(const RecompRuntimeFeatures& f) {
  using K = int;
  const K sw = RECOMP_RUNTIME_ITEM_SWITCH, range = RECOMP_RUNTIME_ITEM_RANGE, choice = RECOMP_RUNTIME_ITEM_CHOICE,
          action = RECOMP_RUNTIME_ITEM_ACTION;
  std::vector<RecompRuntimeItem> v;
  const int max_scale = f.max_window_scale > 0 ? f.max_window_scale : 8;
  if (f.window_scale) v.push_back(item("Display", "display.window_scale", "Window scale", "Resize the window in native-size steps.", range, 1, max_scale, 1));
  if (f.fullscreen) v.push_back(item("Display", "display.fullscreen", "Fullscreen", "Choose windowed or fullscreen output.", choice, 0, 1, 0, kFullscreen));
  if (f.view_mode) v.push_back(item("Display", "display.view_mode", "View mode", "Native, fixed widescreen, or live window aspect.", choice, 0, 2, 0, kViewModes));
  if (f.widescreen_hud) v.push_back(item("Display", "display.widescreen_hud", "Edge HUD", "Anchor status groups to widescreen edges.", sw, 0, 1, 0));
  if (f.integer_scale) v.push_back(item("Graphics", "graphics.integer_scale", "Integer scaling", "Snap output to whole native-pixel multiples.", sw, 0, 1, 0));
  if (f.linear_filter) v.push_back(item("Graphics", "graphics.linear_filter", "Linear filter", "Smooth the final game image.", sw, 0, 1, 0));
  if (f.texture_filter) v.push_back(item("Graphics", "graphics.texture_filter", "Texture filtering", "Choose nearest or linear sampling.", choice, 0, 1, 0, kTextureFilter));
  if (f.fmv_filter) v.push_back(item("Graphics", "graphics.fmv_filter", "FMV filtering", "Choose how full-motion video is scaled up.", choice, 0, 3, 0, kFmvFilter));
  if (f.resolution_scale) v.push_back(item("Graphics", "graphics.resolution_scale", "Resolution scale", "Set the internal rendering resolution.", range, 1, 4, 1));
  if (f.color_correction) v.push_back(item("Graphics", "graphics.color_correction", "Color correction", "Use display-aware handheld color correction.", sw, 0, 1, 0));
  if (f.lcd_ghosting) v.push_back(item("Graphics", "graphics.lcd_ghosting", "LCD ghosting", "Simulate the original LCD response.", sw, 0, 1, 0));
  if (f.audio) v.push_back(item("Audio", "audio.enabled", "Audio", "Enable or mute game audio output.", sw, 0, 1, 1));
  if (f.volume) v.push_back(item("Audio", "audio.volume", "Volume", "Set the in-game mixer volume.", range, 0, 100, 100));
  v.push_back(item("System", "system.resume", "Resume game", "Close settings and return to the game.", action, 0, 0, 0));
  if (f.save_state) v.push_back(item("System", "system.save_state", "Save state", "Save the current state.", action, 0, 0, 0));
  if (f.load_state) v.push_back(item("System", "system.load_state", "Load state", "Load the current state slot.", action, 0, 0, 0));
  if (f.reset) v.push_back(item("System", "system.reset", "Reset game", "Reset the emulated machine.", action, 0, 0, 0));
  return v;
}

}  // namespace

extern "C" {

// The items are borrowed, not copied, and must outlive the overlay. A null items or count <= 0
// gives an overlay with no sections. The try block keeps allocation failures from index_sections
// from escaping to C callers.
RecompRuntimeUi* recomp_runtime_ui_create(RecompRuntimeItem* items, int count, const char* theme_name) {
  RecompRuntimeUi* ui = new (std::nothrow) RecompRuntimeUi;
  if (!ui) return nullptr;
  try {
    ui->items = count > 0 ? items : nullptr;
    ui->count = items && count > 0 ? count : 0;
    ui->theme = theme_name ? theme_name : "";
    index_sections(ui);
  } catch (...) {
    delete ui;
    return nullptr;
  }
  return ui;
}

// Null features act as all-zero, which leaves only Resume. items points into owned's buffer, so
// owned must not be resized afterwards. Sections are indexed again because the inner create saw no
// items.
RecompRuntimeUi* recomp_runtime_ui_create_standard(const RecompRuntimeFeatures* features, const char* theme_name) {
  RecompRuntimeFeatures none{};
  RecompRuntimeUi* ui = recomp_runtime_ui_create(nullptr, 0, theme_name);
  if (!ui) return nullptr;
  try {
    ui->owned = standard_items(features ? *features : none);
    ui->items = ui->owned.data();
    ui->count = int(ui->owned.size());
    index_sections(ui);
  } catch (...) {
    delete ui;
    return nullptr;
  }
  return ui;
}

void recomp_runtime_ui_destroy(RecompRuntimeUi* ui) { delete ui; }

// Opening always starts on the section list. selected_section is kept, so the highlight returns to
// the last section entered.
void recomp_runtime_ui_open(RecompRuntimeUi* ui) {
  if (!ui) return;
  ui->open = true;
  ui->section = -1;
  ui->editing_text = false;
}

void recomp_runtime_ui_close(RecompRuntimeUi* ui) {
  if (ui) ui->open = false;
}

int recomp_runtime_ui_is_open(const RecompRuntimeUi* ui) { return ui && ui->open ? 1 : 0; }

int recomp_runtime_ui_section_count(const RecompRuntimeUi* ui) { return ui ? int(ui->sections.size()) : 0; }

const char* recomp_runtime_ui_section_name(const RecompRuntimeUi* ui, int section) {
  return ui && section >= 0 && section < int(ui->sections.size()) ? ui->sections[section].c_str() : "";
}

// A negative section means the highlighted one. An index out of range is ignored. Entering resets
// the item highlight to the first row.
void recomp_runtime_ui_enter_section(RecompRuntimeUi* ui, int section) {
  if (!ui) return;
  int s = section >= 0 ? section : ui->selected_section;
  if (s < 0 || s >= int(ui->sections.size())) return;
  ui->section = ui->selected_section = s;
  ui->selected_item = 0;
}

void recomp_runtime_ui_leave_section(RecompRuntimeUi* ui) {
  if (!ui) return;
  ui->section = -1;
  ui->editing_text = false;
}

int recomp_runtime_ui_current_section(const RecompRuntimeUi* ui) { return ui ? ui->section : -1; }

// A linear scan over all items, comparing section names.
int recomp_runtime_ui_section_item_count(const RecompRuntimeUi* ui, int section) {
  if (!ui || section < 0 || section >= int(ui->sections.size())) return 0;
  int n = 0;
  for (int i = 0; i < ui->count; ++i) n += ui->sections[section] == runtime_ui_section_of(ui->items[i]) ? 1 : 0;
  return n;
}

// Counts down through the matching items only. For items [Display A, Graphics B, Display C],
// section Display with index 1 yields C.
RecompRuntimeItem* recomp_runtime_ui_section_item(RecompRuntimeUi* ui, int section, int index) {
  if (!ui || section < 0 || section >= int(ui->sections.size()) || index < 0) return nullptr;
  for (int i = 0; i < ui->count; ++i) {
    if (ui->sections[section] != runtime_ui_section_of(ui->items[i])) continue;
    if (index-- == 0) return &ui->items[i];
  }
  return nullptr;
}

int recomp_runtime_ui_item_enabled(const RecompRuntimeItem* item) { return item && item->enabled ? 1 : 0; }

int recomp_runtime_ui_current_value(const RecompRuntimeUi* ui) {
  // current takes a non-const pointer; the item is only read here.
  RecompRuntimeItem* it = current(const_cast<RecompRuntimeUi*>(ui));
  return it ? it->value : 0;
}

// No item, a disabled item or a zero delta changes nothing. Switches flip whatever the delta's
// sign or size. Text and action items are untouched.
void recomp_runtime_ui_adjust_current(RecompRuntimeUi* ui, int delta) {
  RecompRuntimeItem* it = current(ui);
  if (!it || !it->enabled || delta == 0) return;
  switch (it->kind) {
    case RECOMP_RUNTIME_ITEM_SWITCH: it->value = !it->value; break;
    case RECOMP_RUNTIME_ITEM_RANGE: {
      // Summed in long, then clamped to [minimum, maximum]. For example, volume 98 with delta 5
      // becomes 100.
      long v = long(it->value) + delta;
      it->value = int(v < it->minimum ? it->minimum : v > it->maximum ? it->maximum : v);
      break;
    }
    case RECOMP_RUNTIME_ITEM_CHOICE: {
      const int n = it->maximum - it->minimum + 1;
      if (n <= 0) break;
      // The second modulo makes a negative remainder wrap. With minimum 0, maximum 2, value 0 and
      // delta -1: (-1 % 3 + 3) % 3 = 2.
      int offset = ((it->value - it->minimum + delta) % n + n) % n;
      it->value = it->minimum + offset;
      break;
    }
    default: break;
  }
}

// The result lives in ui->value_text, so the pointer stays valid only until the next call. While a
// text edit is pending, the edit buffer is shown instead of the stored text.
const char* recomp_runtime_ui_current_text(RecompRuntimeUi* ui) {
  RecompRuntimeItem* it = current(ui);
  if (!ui || !it) return "";
  try {
    ui->value_text = ui->editing_text ? ui->edit : runtime_ui_value_text(*it);
  } catch (...) {
    return "";
  }
  return ui->value_text.c_str();
}

// Only an enabled TEXT item takes the text. It is copied with the array's size as the bound, and
// then editing ends.
void recomp_runtime_ui_commit_text(RecompRuntimeUi* ui, const char* text) {
  RecompRuntimeItem* it = current(ui);
  if (!it || it->kind != RECOMP_RUNTIME_ITEM_TEXT || !it->enabled) return;
  launcher_copy_text(it->text, sizeof it->text, text);
  ui->editing_text = false;
}

int recomp_runtime_ui_wants_text_input(const RecompRuntimeUi* ui) { return ui && ui->open && ui->editing_text ? 1 : 0; }

// Copies width * height tightly packed pixels, with no pitch. A null, out-of-range or failed copy
// clears the backdrop. The software renderer uses it only when its size matches the frame exactly.
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi* ui, const uint32_t* argb, int width, int height) {
  if (!ui) return;
  try {
    if (!argb || width <= 0 || height <= 0 || width > kRuntimeUiMaxFrameSide || height > kRuntimeUiMaxFrameSide) {
      ui->backdrop.clear();
      ui->backdrop_w = ui->backdrop_h = 0;
      return;
    }
    ui->backdrop.assign(argb, argb + size_t(width) * height);
    ui->backdrop_w = width;
    ui->backdrop_h = height;
  } catch (...) {
    ui->backdrop.clear();
    ui->backdrop_w = ui->backdrop_h = 0;
  }
}

// Exceptions are swallowed so none reach C callers.
void recomp_runtime_ui_set_status(RecompRuntimeUi* ui, const char* text) {
  if (!ui) return;
  try {
    ui->status = text ? text : "";
  } catch (...) {
  }
}

// A non-positive duration sets the end time to now, so the toast is hidden at once.
void recomp_runtime_ui_set_toast(RecompRuntimeUi* ui, const char* title, const char* text, double now, double seconds) {
  if (!ui) return;
  try {
    ui->toast_title = title ? title : "";
    ui->toast_text = text ? text : "";
    ui->toast_until = now + (seconds > 0 ? seconds : 0);
  } catch (...) {
  }
}

float recomp_runtime_ui_toast_visible(const RecompRuntimeUi* ui, double now) {
  if (!ui || now >= ui->toast_until) return 0.0f;
  double left = ui->toast_until - now;
  // Full strength until the last half second, then a linear fade. For example, 0.25 s left gives
  // 0.5.
  return left >= 0.5 ? 1.0f : float(left / 0.5);
}

// Works in two modes. On the section list, Up and Down wrap over the sections, Enter or Right
// enters the highlighted one, Back closes the overlay, and Left does nothing. Inside a section,
// keys move, change or activate items. Only an enabled action returns non-null.
const char* recomp_runtime_ui_handle_input(RecompRuntimeUi* ui, int input) {
  if (!ui || !ui->open) return nullptr;
  if (ui->section < 0) {
    const int n = int(ui->sections.size());
    if (n == 0) return nullptr;
    // Adding n - 1 makes Up from the first section wrap to the last.
    if (input == RECOMP_RUNTIME_INPUT_UP) ui->selected_section = (ui->selected_section + n - 1) % n;
    if (input == RECOMP_RUNTIME_INPUT_DOWN) ui->selected_section = (ui->selected_section + 1) % n;
    if (input == RECOMP_RUNTIME_INPUT_ENTER || input == RECOMP_RUNTIME_INPUT_RIGHT) recomp_runtime_ui_enter_section(ui, -1);
    if (input == RECOMP_RUNTIME_INPUT_BACK) recomp_runtime_ui_close(ui);
    return nullptr;
  }
  const int n = recomp_runtime_ui_section_item_count(ui, ui->section);
  // Looked up before the switch so that Enter sees the item that was highlighted when the key
  // arrived.
  RecompRuntimeItem* it = current(ui);
  switch (input) {
    case RECOMP_RUNTIME_INPUT_UP: if (n) ui->selected_item = (ui->selected_item + n - 1) % n; break;
    case RECOMP_RUNTIME_INPUT_DOWN: if (n) ui->selected_item = (ui->selected_item + 1) % n; break;
    case RECOMP_RUNTIME_INPUT_LEFT: recomp_runtime_ui_adjust_current(ui, -1); break;
    case RECOMP_RUNTIME_INPUT_RIGHT: recomp_runtime_ui_adjust_current(ui, 1); break;
    case RECOMP_RUNTIME_INPUT_BACK: recomp_runtime_ui_leave_section(ui); break;
    case RECOMP_RUNTIME_INPUT_ENTER:
      if (!it || !it->enabled) break;
      if (it->kind == RECOMP_RUNTIME_ITEM_ACTION) {
        // Resume also closes the overlay, but its id is still returned like any other action's.
        if (it->id && std::strcmp(it->id, "system.resume") == 0) recomp_runtime_ui_close(ui);
        return it->id;
      }
      if (it->kind == RECOMP_RUNTIME_ITEM_TEXT) {
        try {
          // editing_text is set only after this copy succeeds, so a failed allocation leaves the
          // item out of edit mode.
          ui->edit = std::string(it->text, strnlen(it->text, sizeof it->text));
        } catch (...) {
          break;
        }
        ui->editing_text = true;
      } else {
        // Enter on a switch, range or choice steps it forward by one, just as Right does.
        recomp_runtime_ui_adjust_current(ui, 1);
      }
      break;
    default: break;
  }
  return nullptr;
}

}  // extern "C"
