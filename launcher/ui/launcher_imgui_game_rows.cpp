// The game panel's rows for other consoles: disc verdict and selector, the
// missing-BIOS note, the MSU-1 offer and the game password. Paths and labels
// come from the configuration or the disk: they are drawn, never used as IDs.
#include "launcher/ui/launcher_imgui_game_rows.h"
#include "launcher/ui/launcher_imgui_mods.h"

#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_files.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/ui/debug/launcher_item_hooks.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_model_content.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Passes every label and format string through launcher_i18n_text, so a translated format must
// keep the same %s and %d slots in the same order for the snprintf calls below.
const char* tr(const char* text) { return launcher_i18n_text(text); }

// Falls back to "ROM" when media_noun is null or empty. The result is a std::string, so its
// c_str() stays valid through the snprintf that follows.
std::string kind_word(const LauncherModel* m) { return m->media_noun && *m->media_noun ? m->media_noun : "ROM"; }

// With one disc or none there is nothing to choose between, so this gates the selector, its height
// and the disc number in the Browse label and title.
bool several_discs(const LauncherModel* m) { return launcher_model_disc_count(m) > 1; }

// Both the save path and the tag must be non-null and non-empty. This one test decides whether the
// password row is drawn, whether its 96 units count in game_rows_height, and whether
// draw_content_message may show.
bool password_configured(const LauncherModel* m) {
  return m->content.password_save_path && *m->content.password_save_path && m->content.password_tag &&
         *m->content.password_tag;
}

// A wrap position of 0 wraps at the window's content edge. Each push here is matched by its pop
// before returning.
void coloured_wrapped(const float c[4], const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme_color(c));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// Shifts the cursor by half the spare width: with u = 300 and a text 100 wide it moves 100 right.
// A text wider than u gets no offset instead of a negative one.
void centred(const char* text, float u, const float colour[4]) {
  const float w = ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (u - w) * 0.5f));
  ImGui::TextColored(theme_color(colour), "%s", text);
}

// ---- disc verdict ----------------------------------------------------------------

struct Verdict {
  // Points at one of the global verdict textures; a texture whose id is 0 is drawn as empty space.
  const LauncherTexture* picture;
  // Points into the theme's colour arrays, so the theme must outlive the Verdict.
  const float* colour;
  // Held as a std::string so the text outlives the stack buffers it was formatted in.
  std::string headline;
  std::string detail;
};

// The cases are tried in order: no game, a size text of "--", a disc verdict of 1, a verdict of 0,
// then any other verdict value. Each branch overwrites the whole default set on the next line.
Verdict verdict_of(const LauncherModel* m, const LauncherTheme& theme) {
  const std::string kind = kind_word(m);
  char head[96], detail[128];
  Verdict v{&g_verdict_warn, theme.warn, "", ""};
  if (!m->has_rom) {
    // Formatted text is cut at 95 characters by the 96-byte buffer; the detail buffer allows 127.
    std::snprintf(head, sizeof head, tr("No %s loaded"), kind.c_str());
    v = {&g_verdict_none, theme.warn, head, tr("Select a disc image first")};
  } else if (std::strcmp(m->rom_size_text, "--") == 0) {
    std::snprintf(head, sizeof head, tr("%s not recognized"), kind.c_str());
    std::snprintf(detail, sizeof detail, tr("Select a valid %s first"), kind.c_str());
    v = {&g_verdict_bad, theme.warn, head, detail};
  } else if (m->content.disc_verdict == 1) {
    std::snprintf(head, sizeof head, tr("%s verified"), kind.c_str());
    v = {&g_verdict_ok, theme.good, head, ""};  // the file row under it names the file
  } else if (m->content.disc_verdict == 0) {
    std::snprintf(detail, sizeof detail, tr("Select a verified %s first"), kind.c_str());
    v = {&g_verdict_bad, theme.warn, tr("Disc image not accepted"), detail};
  } else {
    std::snprintf(head, sizeof head, tr("%s not recognized"), kind.c_str());
    std::snprintf(detail, sizeof detail, tr("Select a verified %s first"), kind.c_str());
    v = {&g_verdict_warn, theme.warn, head, detail};
  }
  return v;
}

// ---- disc selector -----------------------------------------------------------------

// The text a disc shows in the selector: its label and its file, or that it is missing.
std::string disc_entry(const LauncherModel* m, int disc) {
  // Builds the label, a separator and the path's last component. For a label "Disc 2" and a path
  // "/g/x/d2.cue" the file part is "d2.cue". Only '/' is treated as a separator.
  std::string text = launcher_model_disc_label(m, disc);
  if (launcher_model_disc_ready(m, disc)) {
    const char* path = launcher_model_disc_path(m, disc);
    const char* slash = std::strrchr(path, '/');
    text += "  \xc2\xb7  ";
    text += slash ? slash + 1 : path;
  } else {
    text += "  ";
    text += tr("(not found)");
  }
  return text;
}

// A selectable whose text comes from outside, drawn over an ID of its own.
bool disc_selectable(int disc, const std::string& text, bool selected) {
  // "##disc_item" takes 11 bytes and the longest int takes 11 more, so 23 bytes with the
  // terminator fit in 24.
  char id[24];
  std::snprintf(id, sizeof id, "##disc_item%d", disc);
  // The visible text comes from the configuration or the disk, so the ID is built apart from it; a
  // label containing "##" or repeating another cannot change or share the item's ID.
  const bool pressed = text_selectable(id, text.c_str(), selected);
  // Hands the item's ID and its visible text to the debug item hooks.
  launcher_item_label(ImGui::GetItemID(), text.c_str(), false);
  return pressed;
}

// ---- picking -------------------------------------------------------------------------

struct RomFilter {
  // Borrowed pointers. They stay null with a count of 0 when neither the configuration nor a
  // profile supplies patterns.
  const char* const* patterns = nullptr;
  int count = 0;
  const char* description = nullptr;
};

// The configuration's game-file patterns when it gave any, else the profile's.
RomFilter rom_filter(const LauncherModel* m) {
  // Configuration patterns are used only when the pointer is non-null and the count is above 0.
  // They carry no description; only the profile's patterns bring their filter label.
  RomFilter f;
  if (m->rom_patterns && m->rom_pattern_count > 0) {
    f.patterns = m->rom_patterns;
    f.count = m->rom_pattern_count;
  } else if (m->profile) {
    f.patterns = m->profile->rom_patterns;
    f.count = m->profile->rom_pattern_count;
    f.description = m->profile->rom_filter_label;
  }
  return f;
}

// Where a chosen disc goes: the disc that was selected when Browse was pressed.
struct DiscTarget {
  LauncherModel* model;
  int disc;
};
// Kept in static storage because the picker holds its address until it answers. A later Browse
// overwrites it.
DiscTarget s_disc_target;

// A null path means the pick was cancelled. The sibling search runs only after set_disc_path
// accepts the path.
void disc_chosen(void* user, const char* path) {
  const DiscTarget* t = static_cast<DiscTarget*>(user);
  if (path == nullptr || !launcher_model_set_disc_path(t->model, t->disc, path)) return;
  // The other discs of a set usually sit beside the one just found.
  launcher_model_autofill_sibling_discs(t->model);
}

// ---- MSU-1 -----------------------------------------------------------------------------

void msu1_patch_chosen(void* user, const char* path) {
  // The user pointer is the model itself, and a null path means nothing was chosen.
  if (path != nullptr) launcher_model_apply_msu1_patch(static_cast<LauncherModel*>(user), path);
}

// ---- password ----------------------------------------------------------------------------

char s_password_edit[32];
bool s_password_dirty = false;  // the user typed since the field last showed the save's password

// ImGui keeps a character when the filter returns 0 and drops it on 1, so only digits, '-' and
// space reach the buffer.
int password_char_filter(ImGuiInputTextCallbackData* data) {
  const ImWchar c = data->EventChar;
  return (c >= '0' && c <= '9') || c == '-' || c == ' ' ? 0 : 1;
}

}  // namespace

// Requires a profile; with no profile the verdict block is not used.
bool game_shows_disc_verdict(const LauncherModel* m) { return m->profile && m->profile->uses_discs; }

// The fixed heights must match what the draw functions produce. A disc profile with three discs
// and a password gives 318 + 62 + 96 = 476.
float game_rows_height(const LauncherModel* m) {
  float h = game_shows_disc_verdict(m) ? 318.0f : 198.0f;
  if (several_discs(m)) h += 62.0f;
  if (password_configured(m)) h += 96.0f;
  if (launcher_model_bios_blocks_play(m)) h += 110.0f;
  if (launcher_model_msu1_patch_offered(m)) h += 198.0f;
  return h;
}

// AddImage does not move the cursor, so the Dummy after it reserves the picture's 48 units even
// when the texture is empty, keeping the text under it in place.
void draw_disc_verdict(LauncherModel* m, float u, const LauncherTheme& theme) {
  const Verdict v = verdict_of(m, theme);
  constexpr float kPicture = 48.0f;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float x = at.x + std::max(0.0f, (u - kPicture) * 0.5f);
  if (v.picture->id) {
    ImGui::GetWindowDrawList()->AddImage(ImTextureRef(static_cast<ImTextureID>(v.picture->id)), ImVec2(x, at.y),
                                         ImVec2(x + kPicture, at.y + kPicture));
  }
  ImGui::Dummy(ImVec2(u, kPicture));
  ImGui::Dummy(ImVec2(0, 2));
  centred(v.headline.c_str(), u, v.colour);
  if (!v.detail.empty()) centred(v.detail.c_str(), u, theme.text_muted);
}

void draw_disc_selector(LauncherModel* m, float u, const LauncherTheme& theme) {
  // Returns before any widget is submitted, so a single-disc game adds nothing to the layout.
  if (!several_discs(m)) return;
  const int count = launcher_model_disc_count(m);
  const int selected = launcher_model_disc_selected(m);
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(theme_color(theme.text_muted), "%s", tr("Disc"));
  ImGui::SameLine(76);
  ImGui::SetNextItemWidth(std::max(80.0f, u - 76.0f));
  // The closed combo previews only the selected disc's label, without its file.
  if (launcher_begin_combo("##disc", launcher_model_disc_label(m, selected))) {
    for (int d = 0; d < count; ++d) {
      // Clicking the disc that is already selected does not call select_disc again.
      if (disc_selectable(d, disc_entry(m, d), d == selected) && d != selected) launcher_model_select_disc(m, d);
    }
    ImGui::EndCombo();
  }
  // What the choice means: PLAY starts the selected disc; the others are found beside it.
  char note[160];
  // The selection is read again for the note because the combo may have changed it in this same
  // frame.
  const int ready = launcher_model_discs_ready_count(m);
  std::snprintf(note, sizeof note, tr("PLAY starts %s \xc2\xb7 %d of %d discs found"),
                launcher_model_disc_label(m, launcher_model_disc_selected(m)), ready, count);
  ImGui::TextColored(theme_color(theme.text_muted), "%s", note);
  // "Find Others" is offered only when some discs, but not all, have been found. With none found
  // there is no file to look beside, and with all found there is nothing left to find.
  if (ready > 0 && ready < count) {
    ImGui::SameLine();
    if (ImGui::SmallButton(tr("Find Others##discs"))) launcher_model_autofill_sibling_discs(m);
  }
}

// With several discs the selected disc's number is appended, for example "Browse For ROM 2";
// otherwise only the kind follows "Browse For".
void game_browse_label(const LauncherModel* m, char* out, int size) {
  const std::string kind = kind_word(m);
  if (several_discs(m))
    std::snprintf(out, static_cast<size_t>(size), "%s %s %d", tr("Browse For"), kind.c_str(),
                  launcher_model_disc_number(m, launcher_model_disc_selected(m)));
  else std::snprintf(out, static_cast<size_t>(size), "%s %s", tr("Browse For"), kind.c_str());
}

void game_browse(LauncherModel* m, bool builtin) {
  char title[96];
  const std::string kind = kind_word(m);
  // Only the single-disc title shows " / SBI", and only when the profile id is "psx".
  const bool sbi = m->profile && std::strcmp(m->profile->id, "psx") == 0;
  if (several_discs(m))
    std::snprintf(title, sizeof title, tr("Select %s %d"), kind.c_str(),
                  launcher_model_disc_number(m, launcher_model_disc_selected(m)));
  else std::snprintf(title, sizeof title, tr("Select %s%s"), kind.c_str(), sbi ? " / SBI" : "");
  const RomFilter f = rom_filter(m);
  // Without discs the plain game picker is used and its result is handled by that picker's own
  // path.
  if (launcher_model_disc_count(m) == 0) {
    if (builtin) request_builtin_rom_picker(m, title, f.patterns, f.count, f.description);
    else request_rom_picker(m, title, f.patterns, f.count, f.description, false);
    return;
  }
  // The target is captured when Browse is pressed, so the chosen file goes to that disc even if
  // the selection changes before the answer.
  s_disc_target = {m, launcher_model_disc_selected(m)};
  PickRequest request = rom_pick_request(m, title, f.patterns, f.count, f.description, false);
  request.on_result = disc_chosen;
  request.user = &s_disc_target;
  if (builtin) open_builtin_picker(m, &request);
  else ui_pick(m, &request);
}

void draw_bios_note(const LauncherModel* m, const LauncherTheme& theme) {
  if (!launcher_model_bios_blocks_play(m)) return;
  // Falls back to "BIOS" when the configuration names none.
  const char* bios = m->content.bios_name && *m->content.bios_name ? m->content.bios_name : "BIOS";
  char head[128];
  std::snprintf(head, sizeof head, "%s %s", bios, tr("required"));
  ImGui::Dummy(ImVec2(0, 6));
  coloured_wrapped(theme.warn, head);
  // The extra line appears only when the chosen file was judged unusable; other blocking states
  // show just the heading and the pointer to Settings.
  if (m->content.bios_status == LAUNCHER_BIOS_UNUSABLE)
    coloured_wrapped(theme.text_muted, tr("The selected file is not a usable BIOS."));
  coloured_wrapped(theme.text_muted, tr("Select it in Settings > System."));
}

void draw_msu1_offer(LauncherModel* m, float u, const LauncherTheme& theme) {
  if (!launcher_model_msu1_patch_offered(m)) return;
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme_color(theme.panel_alt));
  ImGui::PushStyleColor(ImGuiCol_Border, theme_color(theme.accent));
  // The card auto-resizes in height, so its content, not the 198 units in game_rows_height, sets
  // how tall it is drawn.
  begin_nav_child("msu1_offer", ImVec2(u, 0),
                  ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY | ImGuiChildFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleColor(2);  // the card's own colours; its buttons keep the theme's
  ImGui::TextColored(theme_color(theme.accent), "%s", tr("MSU-1 patch available"));
  coloured_wrapped(theme.text_muted,
                   tr("Patch a copy of the ROM so the game plays its MSU-1 soundtrack. Your ROM is not changed."));
  ImGui::Dummy(ImVec2(0, 4));
  // The patch ships with the music: the built-in browser opens in its folder.
  if (ImGui::Button(tr("Patch ROM"), ImVec2(-1.0f, 30)))
    pick_rom_patch(m, tr("Select MSU-1 patch"), m->settings.msu1_dir, msu1_patch_chosen);
  if (ImGui::Button(tr("Skip (Play Unpatched)"), ImVec2(-1.0f, 30))) launcher_model_skip_msu1_patch(m);
  ImGui::EndChild();
}

void draw_password_row(LauncherModel* m, float u, const LauncherTheme& theme) {
  if (!password_configured(m)) return;
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 2));
  ImGui::TextColored(theme_color(theme.text_muted), "%s", tr("Password"));
  // Computed with the same label and ID stack as the input below, so the active-ID test matches
  // that field.
  const ImGuiID field = ImGui::GetID("##password");
  // The field is refreshed from the save every frame unless the user has typed or is editing it. A
  // commit, or a save loaded elsewhere, then shows up on its own.
  if (!s_password_dirty && ImGui::GetActiveID() != field)
    launcher_copy_text(s_password_edit, sizeof s_password_edit, m->content.password);
  constexpr float kSaveW = 80.0f;
  ImGui::SetNextItemWidth(std::max(80.0f, u - kSaveW - ImGui::GetStyle().ItemSpacing.x));
  // A capacity of 15 allows 14 characters, the length of the hint's pattern.
  if (ImGui::InputTextWithHint("##password", "dddd-dddd-dddd", s_password_edit, 15,
                               ImGuiInputTextFlags_CallbackCharFilter, password_char_filter))
    s_password_dirty = true;
  ImGui::SameLine();
  // The typed text stays dirty when the commit fails, so it is not replaced by the save's password
  // on the next frame.
  if (ImGui::Button(tr("Save##password"), ImVec2(kSaveW, 0)) && launcher_model_password_commit(m, s_password_edit))
    s_password_dirty = false;
  // Shown only while the save holds no password and nothing has been typed.
  if (!m->content.password_present && !s_password_dirty)
    coloured_wrapped(theme.text_muted, tr("The save holds no password yet."));
}

void draw_content_message(const LauncherModel* m, const LauncherTheme& theme) {
  // Only the password and MSU-1 rows produce these messages, so without either feature nothing is
  // drawn.
  if (!password_configured(m) && !m->offer_msu1) return;
  // The message must be non-empty and addressed to the game card; messages for other cards are
  // left for them.
  if (m->content.content_message[0] && m->content.content_message_card == LAUNCHER_CARD_GAME) {
    coloured_wrapped(theme.warn, m->content.content_message);
  }
}
