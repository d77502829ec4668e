// The built-in file browser: its pure parts (filter, paths, listing,
// navigation, the action's checks) over a LauncherFileBrowser record, and the
// one browser of the window with its ImGui drawing.
#include "launcher/ui/launcher_file_browser.h"

#include "launcher/ui/launcher_i18n.h"
#include "launcher/host/launcher_text.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/model/launcher_model.h"
#include "platform/platform.h"
#include "util/outside_text.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The window's one browser; the frame layout draws it while it is open.
LauncherFileBrowser g_picker;
// The ImGui context (and its frame) the browser was opened in: a browser left
// open when its window closed must not answer into the next window's model.
ImGuiContext* s_opened_in = nullptr;
int s_opened_frame = 0;

const char* tr(const char* text) { return launcher_i18n_text(text); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

bool ends_with_nocase(const char* text, const char* suffix) {
  size_t n = std::strlen(text), m = std::strlen(suffix);
  return m <= n && equal_nocase(text + n - m, suffix);
}

// Negative for a before b: ASCII case ignored, then bytes so that the order is total.
int compare_names(const char* a, const char* b) {
  const char *x = a, *y = b;
  for (; *x && lower(*x) == lower(*y); ++x, ++y) {
  }
  int d = static_cast<unsigned char>(lower(*x)) - static_cast<unsigned char>(lower(*y));
  return d ? d : std::strcmp(a, b);
}

// The browser keeps UTF-8 texts; they cross to and from the system's own
// paths only here, and the path grammar (roots, drives, separators) is the
// system's, through std::filesystem. Both throw on text the other side cannot
// hold (UTF-8 that is not, a Windows name with a lone surrogate).
fs::path path_of(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }
fs::path path_of(const std::string& text) { return path_of(text.c_str()); }
std::string text_of(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool is_separator(char c) { return c == '/' || c == static_cast<char>(fs::path::preferred_separator); }

// `test` on the path of `text`; false for text that names no path.
template <typename Test>
bool path_is(const char* text, Test test) {
  if (!text || !*text) return false;
  try {
    std::error_code ec;
    return test(path_of(text), ec);
  } catch (...) {
    return false;
  }
}

// The file name part of `path`: "" when it ends in a separator or is a root.
std::string file_part(const char* path) {
  try {
    return text_of(path_of(path).filename());
  } catch (...) {
    return {};  // text that is no path has no name
  }
}

bool is_folder(const char* path) {
  return path_is(path, [](const fs::path& p, std::error_code& ec) { return fs::is_directory(p, ec); });
}

bool is_file(const char* path) {
  return path_is(path, [](const fs::path& p, std::error_code& ec) { return fs::is_regular_file(p, ec); });
}

bool exists(const char* path) {
  return path_is(path, [](const fs::path& p, std::error_code& ec) { return fs::exists(p, ec); });
}

std::string current_folder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? text_of(fs::path("/").make_preferred()) : text_of(cwd);
}

// Lexically normal, absolute, in the system's separators, without a trailing
// separator unless it is a root ("/", "C:\").
fs::path normal_path(const fs::path& path) {
  fs::path p = path;
  // On Windows "\games" and "C:games" are not absolute: they take the drive or
  // folder of the current one, as everywhere else there.
  if (!p.is_absolute()) p = path_of(current_folder()) / p;
  p = p.lexically_normal();
  if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
  return p;
}

std::string normal(const std::string& path) {
  if (path.empty()) return path;
  try {
    return text_of(normal_path(path_of(path)));
  } catch (...) {
    return {};  // not a path of this system: names nothing
  }
}

// The parent folder; a root is its own parent.
std::string parent_of(const std::string& path) {
  if (path.empty()) return path;
  try {
    return text_of(normal_path(path_of(path)).parent_path());
  } catch (...) {
    return {};
  }
}

// "HOME" as UTF-8, read when asked; null when unset or empty.
class Home {
 public:
  Home() : text_(platform_env_get("HOME")) {}
  const char* get() const { return text_.empty() ? nullptr : text_.c_str(); }

 private:
  std::string text_;
};

void set_text(char* out, size_t size, const std::string& text) { launcher_copy_text(out, size, text.c_str()); }

template <size_t N>
void set_text(char (&out)[N], const char* text) {
  launcher_copy_text(out, N, text);
}

struct Patterns {
  const char* list[LAUNCHER_PICK_MAX_PATTERNS];
  int count = 0;
};

Patterns patterns_of(const LauncherFileBrowser* b) {
  Patterns p;
  for (int i = 0; i < b->pattern_count && i < LAUNCHER_PICK_MAX_PATTERNS; ++i) p.list[p.count++] = b->patterns[i];
  return p;
}

// The folder the browser stands in: the folder field as typed, read against the listing.
// The buffers hold one byte more than a path may have, so a path that is too
// long stays too long for fits() instead of being cut to a usable length.
std::string folder_of(const LauncherFileBrowser* b) {
  char out[LAUNCHER_PICK_PATH_SIZE + 1];
  launcher_browser_resolve(b->listed[0] ? b->listed : current_folder().c_str(), b->folder, Home().get(), out,
                           sizeof out);
  return out;
}

std::string typed_path(const LauncherFileBrowser* b) {
  char out[LAUNCHER_PICK_PATH_SIZE + 1];
  launcher_browser_resolve(folder_of(b).c_str(), b->selection, Home().get(), out, sizeof out);
  return out;
}

bool fits(const std::string& path) { return path.size() < LAUNCHER_PICK_PATH_SIZE; }

const char kTooLong[] = "That path is too long to use. Please choose a shorter one.";

// Why a listed name cannot be shown and delivered whole; "" when it can. The
// entry holds the name, the delivered path the folder, a separator and the name.
std::string name_problem(const std::string& name, size_t folder_len) {
  outside_text::Check check = outside_text::check(name, outside_text::Use::kText, sizeof(PickerEntry::name) - 1);
  if (!check.ok()) return "its name " + check.why();
  const size_t path_len = folder_len + 1 + name.size();
  if (path_len >= LAUNCHER_PICK_PATH_SIZE) {
    check.fault = outside_text::Fault::kTooLong;
    check.length = path_len;
    check.cap = LAUNCHER_PICK_PATH_SIZE - 1;
    return "its path " + check.why();
  }
  return {};
}

// The names a listing left out: how many, and why the first one was.
class Unlisted {
 public:
  void add(const std::string& why) {
    if (count_++ == 0) first_ = why;
  }
  std::string text() const {
    if (count_ == 0) return {};
    char line[256];
    if (count_ == 1) {
      std::snprintf(line, sizeof line, tr("1 item here is not listed: %s."), first_.c_str());
    } else {
      std::snprintf(line, sizeof line, tr("%d items here are not listed; the first: %s."), count_, first_.c_str());
    }
    return line;
  }

 private:
  int count_ = 0;
  std::string first_;
};

}  // namespace

// ---- pure parts --------------------------------------------------------------------

bool launcher_builtin_filter_match(const char* path, const char* const* patterns, int pattern_count) {
  if (!patterns || pattern_count <= 0) return true;
  const std::string name = file_part(path ? path : "");
  for (int i = 0; i < pattern_count; ++i) {
    const char* p = patterns[i];
    if (!p || !*p) continue;
    if (std::strcmp(p, "*") == 0 || std::strcmp(p, "*.*") == 0) return true;
    if (equal_nocase(p, name.c_str())) return true;
    if (p[0] == '*' && ends_with_nocase(name.c_str(), p + 1)) return true;
  }
  return false;
}

void launcher_browser_normalize(const char* path, char* out, size_t out_size) {
  set_text(out, out_size, normal(path ? path : ""));
}

void launcher_browser_resolve(const char* folder, const char* text, const char* home, char* out, size_t out_size) {
  std::string t = text ? text : "";
  if (t.empty()) {
    set_text(out, out_size, t);
    return;
  }
  try {
    fs::path typed;
    // "~" alone or before a separator is HOME.
    if (home && *home && t[0] == '~' && (t.size() == 1 || is_separator(t[1]))) {
      size_t rest = 1;
      while (rest < t.size() && is_separator(t[rest])) ++rest;
      typed = path_of(home) / path_of(t.substr(rest));
    } else {
      typed = path_of(t);
    }
    if (!typed.is_absolute()) typed = path_of(folder && *folder ? folder : current_folder().c_str()) / typed;
    set_text(out, out_size, text_of(normal_path(typed)));
  } catch (...) {
    set_text(out, out_size, std::string());
  }
}

void launcher_browser_start(int kind, const char* start_path, const char* game_path, const char* appimage,
                            const char* home, char* folder, size_t folder_size, char* selection,
                            size_t selection_size) {
  launcher_copy_text(selection, selection_size, "");
  std::string point;
  if (exists(start_path) && (is_file(start_path) || is_folder(start_path))) {
    point = normal(start_path);
  } else if (is_file(game_path)) {
    point = normal(game_path);
  } else if (appimage && *appimage && is_folder(parent_of(appimage).c_str())) {
    point = parent_of(appimage);
  } else if (home && *home) {
    point = normal(home);
  }
  if (is_file(point.c_str())) {
    if (kind != LAUNCHER_PICK_FOLDER) set_text(selection, selection_size, point);
    point = parent_of(point);
  }
  if (point.empty() || !is_folder(point.c_str())) point = normal(current_folder());
  set_text(folder, folder_size, point);
}

void launcher_browser_sort(std::vector<PickerEntry>* entries) {
  if (!entries) return;
  std::sort(entries->begin(), entries->end(), [](const PickerEntry& a, const PickerEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return compare_names(a.name, b.name) < 0;
  });
}

bool launcher_browser_list(const char* folder, int kind, const char* const* patterns, int pattern_count,
                           std::vector<PickerEntry>* out, std::string* unlisted) {
  if (unlisted) unlisted->clear();
  if (!out) return false;
  out->clear();
  if (!folder || !*folder) return false;
  Unlisted left_out;
  try {
    std::error_code ec;
    fs::directory_iterator it(path_of(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    const size_t folder_len = std::strlen(folder);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      std::error_code type_ec;
      bool dir = it->is_directory(type_ec);  // follows links; a broken one has no type
      if (type_ec) continue;
      std::string name;
      try {
        name = text_of(it->path().filename());
      } catch (...) {
        left_out.add("its name is not valid Unicode");  // a name UTF-8 cannot hold
        continue;
      }
      if (name.empty()) continue;
      if (!dir) {
        if (kind == LAUNCHER_PICK_FOLDER) continue;
        bool regular = it->is_regular_file(type_ec);
        if (type_ec || !regular || !launcher_builtin_filter_match(name.c_str(), patterns, pattern_count)) continue;
      }
      // Shown and delivered whole, or not at all.
      std::string why = name_problem(name, folder_len);
      if (!why.empty()) {
        left_out.add(why);
        continue;
      }
      PickerEntry entry{};
      set_text(entry.name, sizeof entry.name, name);
      entry.folder = dir;
      out->push_back(entry);
    }
    launcher_browser_sort(out);
    if (unlisted) *unlisted = left_out.text();
    return true;
  } catch (...) {
    out->clear();
    return false;
  }
}

void launcher_browser_open(LauncherFileBrowser* b, const PickRequest* request, const char* game_path) {
  if (!b) return;
  *b = LauncherFileBrowser{};
  set_text(b->title, "Select file");
  if (!request) return;
  b->kind = request->kind >= LAUNCHER_PICK_OPEN && request->kind <= LAUNCHER_PICK_FOLDER ? request->kind
                                                                                           : LAUNCHER_PICK_OPEN;
  b->embedded = request->embedded;
  int count = std::clamp(request->pattern_count, 0, LAUNCHER_PICK_MAX_PATTERNS);
  for (int i = 0; i < count; ++i) set_text(b->patterns[i], request->patterns[i]);
  b->pattern_count = count;
  set_text(b->description, request->description);
  b->on_result = request->on_result;
  b->user = request->user;
  if (request->title[0]) set_text(b->title, request->title);
  else if (b->kind == LAUNCHER_PICK_SAVE) set_text(b->title, "Save file");
  else if (b->kind == LAUNCHER_PICK_FOLDER) set_text(b->title, "Select folder");
  const std::string appimage = platform_env_get("RECOMP_APPIMAGE_PATH");
  launcher_browser_start(b->kind, request->start_path, game_path, appimage.c_str(), Home().get(),
                         b->folder, sizeof b->folder, b->selection, sizeof b->selection);
  b->focus = b->kind == LAUNCHER_PICK_FOLDER ? LAUNCHER_BROWSER_FOCUS_FOLDER : LAUNCHER_BROWSER_FOCUS_NAME;
  b->open = true;
}

bool launcher_browser_refresh(LauncherFileBrowser* b) {
  if (!b) return false;
  if (b->list_valid && !b->relist && std::strcmp(b->folder, b->listed) == 0) return false;
  // The field takes the folder's plain form, so that it equals `listed` until edited again.
  std::string target = folder_of(b);
  set_text(b->folder, sizeof b->folder, target);
  set_text(b->listed, sizeof b->listed, target);
  Patterns p = patterns_of(b);
  std::string unlisted;
  b->list_failed = !launcher_browser_list(b->listed, b->kind, p.list, p.count, &b->entries, &unlisted);
  set_text(b->unlisted, sizeof b->unlisted, unlisted);
  if (b->list_failed && !b->message[0]) set_text(b->message, tr("Unable to open this folder."));
  b->list_valid = true;
  b->relist = false;
  b->scroll_top = true;
  return true;
}

void launcher_browser_go(LauncherFileBrowser* b, const char* folder) {
  if (!b) return;
  set_text(b->folder, folder ? folder : "");
  b->selection[0] = '\0';
  b->message[0] = '\0';
  b->confirm_overwrite = false;
}

void launcher_browser_up(LauncherFileBrowser* b) {
  if (!b) return;
  launcher_browser_go(b, parent_of(folder_of(b)).c_str());
}

void launcher_browser_home(LauncherFileBrowser* b, const char* home) {
  if (!b) return;
  if (home && *home) {
    launcher_browser_go(b, normal(home).c_str());
  } else {
    b->selection[0] = '\0';
    b->message[0] = '\0';
    b->confirm_overwrite = false;
  }
}

bool launcher_browser_entry_path(const LauncherFileBrowser* b, int index, char* out, size_t out_size) {
  if (!b || index < 0 || static_cast<size_t>(index) >= b->entries.size()) return false;
  if (!out) return false;
  std::string path;
  try {
    path = text_of(path_of(b->listed) / path_of(b->entries[static_cast<size_t>(index)].name));
  } catch (...) {
    return false;
  }
  if (path.size() >= out_size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

void launcher_browser_click(LauncherFileBrowser* b, int index) {
  char path[LAUNCHER_PICK_PATH_SIZE];
  if (!launcher_browser_entry_path(b, index, path, sizeof path)) return;
  if (b->entries[static_cast<size_t>(index)].folder) {
    launcher_browser_go(b, path);
    return;
  }
  set_text(b->selection, path);
  b->message[0] = '\0';
  b->confirm_overwrite = false;
}

void launcher_browser_submit_folder(LauncherFileBrowser* b) {
  if (!b) return;
  std::string target = folder_of(b);
  if (is_folder(target.c_str())) {
    set_text(b->folder, sizeof b->folder, target);
    b->message[0] = '\0';
    b->relist = true;  // Return also reads the folder again
    b->focus = b->kind == LAUNCHER_PICK_FOLDER ? LAUNCHER_BROWSER_FOCUS_ACTION : LAUNCHER_BROWSER_FOCUS_NAME;
  } else if (b->kind != LAUNCHER_PICK_FOLDER && is_file(target.c_str())) {
    // A file's path typed into the folder field selects that file.
    set_text(b->folder, sizeof b->folder, parent_of(target));
    set_text(b->selection, sizeof b->selection, target);
    b->message[0] = '\0';
    b->confirm_overwrite = false;
    b->focus = LAUNCHER_BROWSER_FOCUS_NAME;
  } else {
    set_text(b->folder, sizeof b->folder, target);
    set_text(b->message, tr("That folder does not exist or cannot be opened."));
  }
}

int launcher_browser_accept(LauncherFileBrowser* b, char* out, size_t out_size) {
  if (!b) return 0;
  if (b->kind == LAUNCHER_PICK_FOLDER) {
    std::string folder = folder_of(b);
    if (!fits(folder)) {
      set_text(b->message, tr(kTooLong));
      return 0;
    }
    if (!is_folder(folder.c_str())) {
      set_text(b->message, tr("Open an existing folder first."));
      return 0;
    }
    set_text(out, out_size, folder);
    return 1;
  }
  // Typed or pasted text becomes a file's name: the same check as a listed
  // name, on the texts as typed, before a path is made of them (bytes that
  // are not UTF-8 would not make the same path on every system).
  for (const std::string& text : {std::string(b->selection), folder_of(b)}) {
    const outside_text::Check typed = outside_text::check(text, outside_text::Use::kText);
    if (typed.ok()) continue;
    const std::string why = std::string(tr("That path can't be used: it ")) + typed.why() + ".";
    set_text(b->message, sizeof b->message, why);
    return 0;
  }
  std::string target = typed_path(b);
  if (!fits(target)) {
    set_text(b->message, tr(kTooLong));
    return 0;
  }
  if (b->kind == LAUNCHER_PICK_SAVE) {
    const std::string name = file_part(b->selection);
    bool no_name = name.empty() || name == "." || name == "..";
    // An existing folder is no file name to save as either.
    if (no_name || is_folder(target.c_str()) || !fits(target)) {
      set_text(b->message, tr("Type a file name to save as."));
      return 0;
    }
    if (!is_folder(parent_of(target).c_str())) {
      set_text(b->message, tr("That folder does not exist."));
      return 0;
    }
    if (exists(target.c_str()) && !b->confirm_overwrite) {
      set_text(b->message, tr("That file already exists. Press Overwrite to replace it."));
      b->confirm_overwrite = true;
      return 0;
    }
    set_text(out, out_size, target);
    return 1;
  }
  Patterns p = patterns_of(b);
  if (!fits(target) || !is_file(target.c_str()) || !launcher_builtin_filter_match(target.c_str(), p.list, p.count)) {
    if (b->description[0]) {
      std::snprintf(b->message, sizeof b->message, tr("Select an existing file matching: %s"), b->description);
    } else {
      set_text(b->message, tr("Select an existing file of the right type."));
    }
    return 0;
  }
  set_text(out, out_size, target);
  return 1;
}

int launcher_browser_submit_name(LauncherFileBrowser* b, char* out, size_t out_size) {
  if (!b) return 0;
  if (b->kind != LAUNCHER_PICK_FOLDER && b->selection[0]) {
    std::string target = typed_path(b);
    if (is_folder(target.c_str())) {
      launcher_browser_go(b, target.c_str());
      return 0;
    }
  }
  return launcher_browser_accept(b, out, out_size);
}

// ---- the window's browser ----------------------------------------------------------

void open_builtin_picker(LauncherModel* model, const PickRequest* request) {
  const char* game = model && model->has_rom ? model->rom_path : nullptr;
  launcher_browser_open(&g_picker, request, game);
  s_opened_in = ImGui::GetCurrentContext();
  s_opened_frame = s_opened_in ? ImGui::GetFrameCount() : 0;
}

void launcher_builtin_pick_open(LauncherModel* model, const PickRequest* request, LauncherPickResultFn on_done,
                                void* user) {
  if (!request) return;
  PickRequest copy = *request;
  copy.on_result = on_done;
  copy.user = user;
  open_builtin_picker(model, &copy);
}

bool launcher_builtin_picker_is_open() { return g_picker.open; }

bool launcher_builtin_picker_embedded() { return g_picker.open && g_picker.embedded; }

void builtin_picker_finish(const char* path) {
  // The call may open a new browser, so the state is closed before it runs;
  // the path may point into that state.
  LauncherPickResultFn on_result = g_picker.on_result;
  void* user = g_picker.user;
  std::string chosen = path ? path : "";
  g_picker = LauncherFileBrowser{};
  if (on_result) on_result(user, path ? chosen.c_str() : nullptr);
}

void launcher_builtin_picker_reset() {
  g_picker = LauncherFileBrowser{};
  s_opened_in = nullptr;
}

bool builtin_picker_matches(const char* path) {
  Patterns p = patterns_of(&g_picker);
  return launcher_builtin_filter_match(path, p.list, p.count);
}

const LauncherFileBrowser* launcher_builtin_picker_state() { return &g_picker; }

// ---- drawing --------------------------------------------------------------------------

namespace {

constexpr int kFocusTries = 4;  // frames a focus request may take before it is dropped

// Asks for the keyboard focus on the next item while `which` is pending.
bool focus_here(LauncherFileBrowser& b, int which) {
  if (b.focus != which) return false;
  ImGui::SetKeyboardFocusHere();
  return true;
}

// The item just drawn took the focus it was asked for, or the request ran out.
void focus_settled(LauncherFileBrowser& b, int which, bool taken) {
  if (b.focus != which) return;
  if (taken || ++b.focus_tries > kFocusTries) {
    b.focus = LAUNCHER_BROWSER_FOCUS_NONE;
    b.focus_tries = 0;
  }
}

void request_focus(LauncherFileBrowser& b, int which) {
  b.focus = which;
  b.focus_tries = 0;
}

enum Outcome { kStay, kDeliver, kCancel };

// The list of the shown folder; returns what it asks the browser to do.
Outcome draw_entries(LauncherFileBrowser& b, const LauncherTheme& theme, char* chosen, size_t chosen_size) {
  Outcome outcome = kStay;
  ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), ImGuiChildFlags_Borders | ImGuiChildFlags_NavFlattened);
  if (b.scroll_top) {
    ImGui::SetScrollY(0);
    b.scroll_top = false;
  }
  if (b.list_failed) {
    ImGui::TextColored(theme_color(theme.warn), "%s", tr("Unable to open this folder."));
  } else {
    int clicked = -1;
    bool by_keys = false, double_click = false, was_selected = false;
    char path[LAUNCHER_PICK_PATH_SIZE];
    char label[sizeof(PickerEntry::name) + 16];
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(b.entries.size()));
    if (b.focus == LAUNCHER_BROWSER_FOCUS_LIST && !b.entries.empty()) clipper.IncludeItemByIndex(0);
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const PickerEntry& e = b.entries[static_cast<size_t>(i)];
        bool selected = !e.folder && launcher_browser_entry_path(&b, i, path, sizeof path) &&
                        std::strcmp(path, b.selection) == 0;
        if (e.folder) std::snprintf(label, sizeof label, "%s%s", tr("[Folder] "), e.name);
        else std::snprintf(label, sizeof label, "%s", e.name);
        bool want_focus = i == 0 && focus_here(b, LAUNCHER_BROWSER_FOCUS_LIST);
        // A name is never an ID ("##" would cut it short, "###" would make
        // two entries one): each row is its index, the name drawn by hand
        // where ImGui draws a label.
        ImGui::PushID(i);
        ImVec2 text_pos = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable("##entry", selected, ImGuiSelectableFlags_AllowDoubleClick)) {
          clicked = i;
          // No mouse click this frame: Return (or a pad) pressed it.
          by_keys = !ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsMouseReleased(ImGuiMouseButton_Left);
          double_click = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
          was_selected = selected;
        }
        ImGui::GetWindowDrawList()->AddText(text_pos, ImGui::GetColorU32(ImGuiCol_Text), label);
        launcher_item_label(ImGui::GetItemID(), label, false);
        if (want_focus) focus_settled(b, LAUNCHER_BROWSER_FOCUS_LIST, ImGui::IsItemFocused());
        ImGui::PopID();
      }
    }
    clipper.End();
    if (b.focus == LAUNCHER_BROWSER_FOCUS_LIST && b.entries.empty()) request_focus(b, LAUNCHER_BROWSER_FOCUS_NONE);
    if (clicked >= 0) {
      bool folder = b.entries[static_cast<size_t>(clicked)].folder;
      // A second press on the selected file uses it. The second click of a
      // double click that entered a folder lands in the new listing: ignored.
      if (!folder && was_selected && (double_click || by_keys)) {
        if (launcher_browser_accept(&b, chosen, chosen_size)) outcome = kDeliver;
      } else if (!(folder && double_click)) {
        launcher_browser_click(&b, clicked);
        if (folder && by_keys) request_focus(b, LAUNCHER_BROWSER_FOCUS_LIST);
      }
    }
  }
  ImGui::EndChild();
  if (b.unlisted[0]) ImGui::TextColored(theme_color(theme.text_muted), "%s", b.unlisted);
  return outcome;
}

// A browser opened in another ImGui context belongs to a window that is gone.
void drop_if_stale() {
  if (!g_picker.open || !s_opened_in) return;
  if (s_opened_in != ImGui::GetCurrentContext() || ImGui::GetFrameCount() < s_opened_frame) {
    launcher_builtin_picker_reset();
  }
}

const char* action_label(const LauncherFileBrowser& b) {
  if (b.kind == LAUNCHER_PICK_FOLDER) return tr("Use this folder");
  if (b.kind == LAUNCHER_PICK_SAVE) return b.confirm_overwrite ? tr("Overwrite") : tr("Save here");
  return tr("Use selected file");
}

}  // namespace

void draw_builtin_rom_picker_contents(const LauncherTheme& theme, bool in_modal) {
  drop_if_stale();
  LauncherFileBrowser& b = g_picker;
  if (!b.open) {
    if (in_modal) ImGui::CloseCurrentPopup();
    return;
  }
  char chosen[LAUNCHER_PICK_PATH_SIZE] = {};
  Outcome outcome = kStay;

  // Keys of the whole browser, read before a field can take them this frame.
  // Escape (or the pad's back button) closes at once, also while a field is
  // being edited (its first Escape would otherwise only end the editing);
  // Backspace belongs to a field.
  if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) {
    if (dialog_cancel_pressed()) {
      outcome = kCancel;
    } else if (!ImGui::IsAnyItemActive() && ImGui::IsKeyPressed(ImGuiKey_Backspace)) {
      launcher_browser_up(&b);
    }
  }

  ImGui::TextColored(theme_color(theme.accent), "%s", b.title);
  ImGui::TextColored(theme_color(theme.text_muted), "%s",
                     tr("Built-in browser (no desktop file-picker service required)"));
  if (b.description[0]) ImGui::Text(tr("Showing: %s"), b.description);
  ImGui::Dummy(ImVec2(0, 6));

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Folder"));
  ImGui::SameLine();
  ImGuiInputTextFlags select = focus_here(b, LAUNCHER_BROWSER_FOCUS_FOLDER) ? ImGuiInputTextFlags_AutoSelectAll : 0;
  ImGui::SetNextItemWidth(500);
  bool folder_enter = ImGui::InputText("##builtin_picker_directory", b.folder, sizeof b.folder,
                                       ImGuiInputTextFlags_EnterReturnsTrue | select);
  bool folder_editing = ImGui::IsItemActive();
  focus_settled(b, LAUNCHER_BROWSER_FOCUS_FOLDER, folder_editing);
  if (folder_enter) {
    launcher_browser_submit_folder(&b);
    folder_editing = false;
  }
  if (ImGui::Button(tr("Up"), ImVec2(82, 30))) launcher_browser_up(&b);
  ImGui::SameLine();
  if (ImGui::Button(tr("Home"), ImVec2(82, 30))) launcher_browser_home(&b, Home().get());

  // A folder being typed is read once the typing ends.
  if (!folder_editing) launcher_browser_refresh(&b);
  if (outcome == kStay) outcome = draw_entries(b, theme, chosen, sizeof chosen);

  if (b.kind != LAUNCHER_PICK_FOLDER) {
    ImGui::TextUnformatted(b.kind == LAUNCHER_PICK_SAVE ? tr("Save as") : tr("File"));
    select = focus_here(b, LAUNCHER_BROWSER_FOCUS_NAME) ? ImGuiInputTextFlags_AutoSelectAll : 0;
    ImGui::SetNextItemWidth(-FLT_MIN);
    bool name_enter = ImGui::InputText("##builtin_picker_selected", b.selection, sizeof b.selection,
                                       ImGuiInputTextFlags_EnterReturnsTrue | select);
    if (ImGui::IsItemEdited()) b.confirm_overwrite = false;
    focus_settled(b, LAUNCHER_BROWSER_FOCUS_NAME, ImGui::IsItemActive());
    if (name_enter && outcome == kStay) {
      if (launcher_browser_submit_name(&b, chosen, sizeof chosen)) outcome = kDeliver;
      else request_focus(b, LAUNCHER_BROWSER_FOCUS_NAME);  // Return leaves the field: stay in it
    }
  }

  if (b.message[0]) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.warn));
    ImGui::TextWrapped("%s", b.message);
    ImGui::PopStyleColor();
  }
  ImGui::Dummy(ImVec2(0, 6));

  bool want_action_focus = focus_here(b, LAUNCHER_BROWSER_FOCUS_ACTION);
  if (ImGui::Button(action_label(b), ImVec2(180, 34)) && outcome == kStay) {
    if (launcher_browser_accept(&b, chosen, sizeof chosen)) outcome = kDeliver;
  }
  if (want_action_focus) {
    ImGui::SetNavCursorVisible(true);
    focus_settled(b, LAUNCHER_BROWSER_FOCUS_ACTION, ImGui::IsItemFocused());
  }
  ImGui::SameLine();
  if (ImGui::Button(tr("Cancel"), ImVec2(120, 34))) outcome = kCancel;

  if (outcome == kStay) return;
  if (in_modal) ImGui::CloseCurrentPopup();
  builtin_picker_finish(outcome == kDeliver ? chosen : nullptr);
}

void draw_builtin_picker_modal(const LauncherTheme& theme) {
  drop_if_stale();
  const char* id = "##builtin_picker_modal";
  bool wanted = g_picker.open && !g_picker.embedded;
  bool shown = ImGui::IsPopupOpen(id);
  if (!wanted && !shown) return;
  if (wanted && !shown) ImGui::OpenPopup(id);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(720, 0));  // 0: the height fits the contents
  if (ImGui::BeginPopupModal(id, nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoSavedSettings)) {
    if (wanted) draw_builtin_rom_picker_contents(theme, true);
    else ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}
