// The item hooks Dear ImGui calls when built with IMGUI_ENABLE_TEST_ENGINE, and
// the table of the last frame's labelled controls they fill.
//
// Compiled into the ImGui library itself: ImGui's own objects reference the
// hooks, so they must resolve wherever ImGui is linked, launcher or not.
#include "launcher/ui/debug/launcher_item_hooks.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Record {
  ImGuiID id = 0;
  ImRect rect;                // where it is, whole
  ImRect shown;               // the part inside its window's clip rectangle
  bool in_view = false;
  bool disabled = false;
  ImGuiWindow* window = nullptr;
  int age = 0;                // earlier frames in a row that drew the same control
  std::string label;          // empty until the widget names it
  std::string id_text;        // the widget's whole label, "##" suffix included
};

// One frame of one context. Pointers into ImGui (the windows) are only used
// while that context's same frame is current, when they are still alive.
struct Table {
  const ImGuiContext* ctx = nullptr;
  int frame = -1;
  std::vector<Record> items;
  ImGuiStorage previous_ages;  // the frame before: control ID -> age + 1
};

Table s_table;
const ImGuiID kHookOwner = ImHashStr("launcher_item_hooks");

void start_frame_if_new(const ImGuiContext* ctx) {
  if (s_table.ctx == ctx && s_table.frame == ctx->FrameCount) return;
  bool follows = s_table.ctx == ctx && s_table.frame == ctx->FrameCount - 1;
  s_table.previous_ages.Clear();
  if (follows) {
    for (const Record& r : s_table.items) s_table.previous_ages.SetInt(r.id, r.age + 1);
  }
  s_table.ctx = ctx;
  s_table.frame = ctx->FrameCount;
  s_table.items.clear();
}

Record* find_record(ImGuiID id) {
  for (auto it = s_table.items.rbegin(); it != s_table.items.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}

bool current_frame(const ImGuiContext* ctx) {
  return ctx && s_table.ctx == ctx && s_table.frame == ctx->FrameCount;
}

void set_label(const ImGuiContext* ctx, ImGuiID id, const char* label, bool id_syntax) {
  if (!current_frame(ctx) || !label) return;
  Record* r = find_record(id);
  if (r) r->label.assign(label, id_syntax ? ImGui::FindRenderedTextEnd(label) : label + std::strlen(label));
}

bool has_shutdown_hook(const ImGuiContext* ctx) {
  for (const ImGuiContextHook& h : ctx->Hooks) {
    if (h.Owner == kHookOwner && h.Type == ImGuiContextHookType_Shutdown) return true;
  }
  return false;
}

int front_index(ImGuiWindow* window) {
  return window ? ImGui::FindWindowDisplayIndex(window->RootWindow) : -1;
}

// Whether `query` names the control: the text it shows; its whole label; or,
// for a query that starts with "##", the ID suffix of its label. The last two
// reach controls that show no text of their own (combos, sliders, bindings)
// or whose text changes (a button that shows its current value).
bool names(const Record& r, const char* query) {
  if (r.label == query) return true;
  const char* hashes = std::strstr(query, "##");
  if (!hashes) return false;
  if (hashes != query) return r.id_text == query;
  size_t suffix = r.id_text.find("##");
  return suffix != std::string::npos && r.id_text.compare(suffix, std::string::npos, query) == 0;
}

}  // namespace

// ---- Hooks ImGui calls ------------------------------------------------------------

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item_data) {
  if (!ctx || id == 0) return;
  ImGuiWindow* window = ctx->CurrentWindow;
  // Begin() registers the window itself; a window is not a control to press.
  if (!window || ImGui::FindWindowByID(id) != nullptr) return;
  start_frame_if_new(ctx);
  Record* r = !s_table.items.empty() && s_table.items.back().id == id ? &s_table.items.back() : nullptr;
  if (!r) {
    s_table.items.emplace_back();
    r = &s_table.items.back();
    r->id = id;
    // Up to a day of frames: enough to tell new controls from settled ones.
    r->age = ImMin(s_table.previous_ages.GetInt(id, 0), 1 << 22);
  }
  ImRect rect = item_data ? item_data->Rect : bb;
  ImGuiItemFlags flags = item_data ? item_data->ItemFlags : ctx->CurrentItemFlags;
  r->rect = rect;
  r->shown = rect;
  r->shown.ClipWith(window->ClipRect);
  r->in_view = r->shown.GetWidth() > 0.0f && r->shown.GetHeight() > 0.0f;
  r->disabled = (flags & ImGuiItemFlags_Disabled) != 0;
  r->window = window;
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags) {
  set_label(ctx, id, label, true);
  if (!current_frame(ctx) || !label) return;
  if (Record* r = find_record(id)) r->id_text = label;
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char* fmt, ...) {
  // Only reached when ImGui's debug log is routed here; the format is ImGui's own.
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  std::fprintf(stderr, "[dbg] imgui: %s\n", text);
}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext* ctx, ImGuiID id) {
  if (!current_frame(ctx)) return nullptr;
  const Record* r = find_record(id);
  return r && !r->label.empty() ? r->label.c_str() : nullptr;
}

// ---- The launcher's side ------------------------------------------------------------

void launcher_item_hooks_enable(bool on) {
  launcher_item_hooks_reset();
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (!ctx) return;
  ctx->TestEngineHookItems = on;
  // The table points into this context; it must not outlive it.
  if (on && !has_shutdown_hook(ctx)) {
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Owner = kHookOwner;
    hook.Callback = [](ImGuiContext* dying, ImGuiContextHook*) {
      if (s_table.ctx == dying) launcher_item_hooks_reset();
    };
    ImGui::AddContextHook(ctx, &hook);
  }
}

void launcher_item_hooks_reset() {
  s_table.ctx = nullptr;
  s_table.frame = -1;
  s_table.items.clear();
  s_table.previous_ages.Clear();
}

bool launcher_begin_combo(const char* label, const char* preview, ImGuiComboFlags flags) {
  const ImGuiID id = ImGui::GetID(label);
  // Where ImGui puts the preview: the frame starts at the cursor, is the item
  // width wide, and the arrow button takes a frame height at its right end.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  const ImVec2 end(std::max(at.x, at.x + ImGui::CalcItemWidth() - height), at.y + height);
  const bool shows_preview = preview && *preview && !ImGui::GetCurrentWindow()->SkipItems &&
                             !(flags & (ImGuiComboFlags_NoPreview | ImGuiComboFlags_WidthFitPreview));
  const ImVec2 text_at(at.x + padding.x, at.y + padding.y);
  const char* preview_end = shows_preview ? preview + std::strlen(preview) : nullptr;
  // Logged as ImGui logs its own preview: in the combo's window, before its
  // label, and clipped or not (logging shows every item).
  if (shows_preview && GImGui->LogEnabled) ImGui::LogRenderedText(&text_at, preview, preview_end);
  const bool visible = shows_preview && ImGui::IsRectVisible(at, end);
  const bool open = ImGui::BeginCombo(label, shows_preview ? nullptr : preview, flags);
  if (visible) ImGui::RenderTextClippedEx(draw, text_at, end, preview, preview_end, nullptr, ImVec2(0, 0), nullptr);
  launcher_item_label(id, label);
  return open;
}

void launcher_item_label(ImGuiID id, const char* label, bool id_syntax) {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (!ctx || !ctx->TestEngineHookItems) return;
  set_label(ctx, id, label, id_syntax);
  if (!id_syntax || !current_frame(ctx) || !label) return;
  if (Record* r = find_record(id)) r->id_text = label;
}

bool launcher_item_focus(const char* query, LauncherItemFocus* out) {
  LauncherItemFocus focus;
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  const Record* r = current_frame(ctx) && ctx->NavId != 0 ? find_record(ctx->NavId) : nullptr;
  if (r) {
    focus.label = r->label.empty() ? r->id_text : r->label;  // a control without text by its "##" ID
    focus.matches = query != nullptr && *query != '\0' && names(*r, query);
    focus.cursor_shown = ctx->NavCursorVisible;
    // Half a unit of slack: ImGui rounds clip rectangles to whole pixels.
    ImRect room = r->shown;
    room.Expand(0.5f);
    focus.whole_in_view = r->in_view && room.Contains(r->rect);
  }
  if (out) *out = focus;
  return r != nullptr;
}

bool launcher_item_find(const char* label, LauncherItemFound* out) {
  LauncherItemFound found;
  const Record* best = nullptr;
  int best_front = -1;
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (label && *label && current_frame(ctx)) {
    for (const Record& r : s_table.items) {
      if (!names(r, label)) continue;
      ++found.matches;
      if (!r.in_view) continue;
      int front = front_index(r.window);
      if (front > best_front) best = &r, best_front = front;
    }
  }
  if (best) {
    found.centre = best->shown.GetCenter();
    found.size = best->shown.GetSize();
    found.disabled = best->disabled;
    found.settled = best->age >= 1;
  }
  if (out) *out = found;
  return best != nullptr;
}
