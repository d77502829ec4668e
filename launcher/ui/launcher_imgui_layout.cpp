// One complete frame of the launcher window: background, header, divider,
// the body of the current view, footer and confirmation dialogs.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_i18n.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/ui/launcher_imgui_panels.h"
#include "launcher/ui/launcher_imgui_theme.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool (*velm_setup_needed)() = nullptr;
void (*velm_setup_page)() = nullptr;
void (*velm_saves_page)() = nullptr;
void (*velm_header_extra)(float right_edge, float top, float height) = nullptr;
void (*velm_page_left)(int page) = nullptr;
bool (*velm_hold_close)(int reason) = nullptr;
LauncherModel* g_velm_model = nullptr;

namespace {

constexpr float kPageButtonW = 110.0f;
constexpr float kPageButtonH = 34.0f;
constexpr float kPageButtonGap = 6.0f;
constexpr float kFooterReserve = 92.0f;

const char* tr(const char* text) { return launcher_i18n_text(text); }

ImVec2 fit(const LauncherTexture& t, float box_w, float box_h) {
  float s = std::min(box_w / static_cast<float>(t.w), box_h / static_cast<float>(t.h));
  return ImVec2(static_cast<float>(t.w) * s, static_cast<float>(t.h) * s);
}

// ---- header ------------------------------------------------------------------

void draw_brand(const LauncherModel* m) {
  if (!g_brand.id || g_brand.w <= 0 || g_brand.h <= 0) return;
  ImVec2 size;
  if (m->profile && m->profile->brand_image) {
    float w = std::min(32.0f * static_cast<float>(g_brand.w) / static_cast<float>(g_brand.h), 130.0f);
    size = fit(g_brand, w, 32.0f);
  } else {
    size = fit(g_brand, 44.0f, 33.0f);
  }
  float line = ImGui::GetTextLineHeight();
  float block = 1.55f * line + ImGui::GetStyle().ItemSpacing.y + line;
  ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + (block - size.y) * 0.5f));
  ImGui::Image(ImTextureRef(static_cast<ImTextureID>(g_brand.id)), size);
  ImGui::SetCursorScreenPos(ImVec2(top.x + size.x, top.y));
  ImGui::SameLine();
}

void draw_title_group(const LauncherModel* m, const LauncherTheme& theme) {
  ImGui::BeginGroup();
  ImGui::PushFont(nullptr, ImGui::GetFontSize() * 1.55f);
  ImGui::TextUnformatted(m->title ? m->title : "(null)");
  ImGui::PopFont();
  if (g_wordmark.id) {
    ImGui::Dummy(ImVec2(0, 2));
    ImGui::Image(ImTextureRef(static_cast<ImTextureID>(g_wordmark.id)), fit(g_wordmark, 240, 20));
  } else if (m->system_name && *m->system_name) {
    const char* subtitle = std::getenv("VELM_LAUNCHER_SUBTITLE");
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text_muted));
    ImGui::TextUnformatted(subtitle && *subtitle ? subtitle : m->system_name);
    ImGui::PopStyleColor();
  }
  ImGui::EndGroup();
}

struct PageButton {
  const char* label;
  int view;
};

int home_buttons(const LauncherModel* m, PageButton* out) {
  int n = 0;
  out[n++] = {"Settings", 1};
  if (velm_saves_page) out[n++] = {"Saves", 5};
  if (m->mods) out[n++] = {"Mods", 4};
  else if (m->offer_rom_patch) out[n++] = {"ROM Patch", 4};  // the Mods view holds the patch row
  if (m->offer_assist_tools) out[n++] = {"Assist Tools", 5};
  if (m->about_text && *m->about_text) out[n++] = {"Credits", 6};
  return n;
}

// The view shown before, when keys or a pad have just changed it (else -1):
// the control that did it went with the old page, so the focus moves to the
// header, to "< Back" on a page and to the button of the page left on the
// dashboard. A view changed with the mouse moves no focus.
int view_left_by_keys(int view) {
  static int s_view_before = -1;
  const int before = s_view_before;
  s_view_before = view;
  return before >= 0 && before != view && GImGui->NavCursorVisible ? before : -1;
}

void draw_header_buttons(LauncherModel* m, float row_top, float content_right) {
  float y = row_top + 6.0f;
  const int left = view_left_by_keys(m->view);
  if (m->view == 0) {
    PageButton buttons[5];
    int n = home_buttons(m, buttons);
    float total = n * kPageButtonW + (n - 1) * kPageButtonGap;
    float x = content_right - total;
    if (velm_header_extra) velm_header_extra(x - 6.0f, y, kPageButtonH);
    for (int i = 0; i < n; ++i) {
      ImGui::SetCursorScreenPos(ImVec2(x + i * (kPageButtonW + kPageButtonGap), y));
      if (left >= 0 && buttons[i].view == left) ImGui::SetKeyboardFocusHere();
      if (ImGui::Button(tr(buttons[i].label), ImVec2(kPageButtonW, kPageButtonH))) {
        launcher_model_set_view(m, buttons[i].view);
      }
    }
  } else {
    // The shell's header control (the update button) works from every view.
    if (velm_header_extra) velm_header_extra(content_right - kPageButtonW - 6.0f, y, kPageButtonH);
    ImGui::SetCursorScreenPos(ImVec2(content_right - kPageButtonW, y));
    if (left >= 0) ImGui::SetKeyboardFocusHere();
    if (ImGui::Button(tr("< Back"), ImVec2(kPageButtonW, kPageButtonH))) {
      launcher_model_set_view(m, (m->view == 3 || m->view == 9) ? 8 : 0);
    }
  }
}

void draw_header(LauncherModel* m, const LauncherTheme& theme) {
  float left = ImGui::GetCursorScreenPos().x;
  float row_top = ImGui::GetCursorScreenPos().y;
  float right = left + ImGui::GetContentRegionAvail().x;
  draw_brand(m);
  draw_title_group(m, theme);
  float bottom = ImGui::GetCursorScreenPos().y;
  draw_header_buttons(m, row_top, right);
  float buttons_bottom = row_top + 6.0f + kPageButtonH + ImGui::GetStyle().ItemSpacing.y;
  ImGui::SetCursorScreenPos(ImVec2(left, std::max(bottom, buttons_bottom)));
}

// A 2-unit line fading from left to right, with a soft glow on its left half.
void draw_divider(const LauncherTheme& theme) {
  ImGui::Dummy(ImVec2(0, 8));
  ImVec2 p = ImGui::GetCursorScreenPos();
  float w = ImGui::GetContentRegionAvail().x;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float* h = theme.highlight;
  ImU32 left = ImGui::GetColorU32(ImVec4(h[0], h[1], h[2], 0.9f * h[3]));
  ImU32 right = ImGui::GetColorU32(ImVec4(h[0], h[1], h[2], 0.15f * h[3]));
  for (int i = 3; i >= 1; --i) {
    float grow = 2.0f * i;
    ImU32 glow = ImGui::GetColorU32(ImVec4(h[0], h[1], h[2], 0.05f * (4 - i) / 3.0f));
    dl->AddRectFilled(ImVec2(p.x - grow, p.y - grow), ImVec2(p.x + w * 0.5f + grow, p.y + 2 + grow), glow, grow);
  }
  dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + 2), left, right, right, left);
  ImGui::Dummy(ImVec2(w, 2));
  ImGui::Dummy(ImVec2(0, 12));
}

// ---- body ----------------------------------------------------------------------

void draw_credits(const LauncherModel* m, const LauncherTheme& theme) {
  if (velm_ui_begin_card("credits_page", 0, false)) {
    eyebrow_tracked(tr("CREDITS"));
    ImGui::PushStyleColor(ImGuiCol_Text, theme_color(theme.text));
    bool has = m->about_text && *m->about_text;
    ImGui::TextWrapped("%s", has ? m->about_text : tr("Credits have not been supplied for this title."));
    ImGui::PopStyleColor();
  }
  velm_ui_end_card();
}

void draw_body(LauncherModel* m, const LauncherTheme& theme, float width) {
  switch (launcher_shown_page(m)) {
    case LAUNCHER_PAGE_SETUP:
      velm_setup_page();
      break;
    case LAUNCHER_PAGE_HOME:
      draw_dashboard(m, theme, width);
      break;
    case 1:
      draw_settings_page(m, theme);
      break;
    case 2:
      draw_controller_page(m, theme);
      break;
    case 4:
      draw_mods_page(m, theme);
      break;
    case 5:
      if (velm_saves_page) velm_saves_page();
      else draw_assist_tools_page(m, theme);
      break;
    case 6:
      draw_credits(m, theme);
      break;
    default:
      break;  // online-play pages are not offered by this build
  }
}

// ---- dialogs -----------------------------------------------------------------------

bool begin_confirm(const char* title, bool open_flag) {
  if (open_flag && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

// A dialog's text, wrapped to a width that fits the window however small it is.
void dialog_text(const char* text) {
  constexpr float kDialogTextW = 460.0f;
  constexpr float kWindowMargin = 80.0f;  // the dialog's padding and some of the page around it
  float room = ImGui::GetMainViewport()->Size.x - kWindowMargin;
  float width = std::max(std::min(kDialogTextW, room), 160.0f);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
}

void draw_dialogs(LauncherModel* m, const LauncherTheme& theme) {
  draw_builtin_picker_modal(theme);
  draw_prepare_dialogs(m, theme);
  const char* skip_title = tr("Skip the launcher on boot?");
  if (begin_confirm(skip_title, m->skip_confirm_pending)) {
    // This program keeps the switch in settings.toml, not in the config.ini of other games.
    dialog_text(tr("The launcher will no longer appear - the game boots straight in. Run with \"--launcher\" or set \"skip = false\" under [launcher] in settings.toml to bring it back."));
    bool cancel = ImGui::Button(tr("Cancel"), ImVec2(120, 0)) || dialog_cancel_pressed();
    if (cancel || !m->skip_confirm_pending) {
      launcher_model_skip_cancel(m);
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr("Skip on Boot"), ImVec2(140, 0))) {
      launcher_model_skip_confirm(m);
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  const char* restore_title = tr("Restore default settings?");
  if (begin_confirm(restore_title, m->restore_pending)) {
    dialog_text(tr("This resets display, audio, controller, and launcher choices. Your selected ROM, SRAM, and save states are not changed."));
    bool cancel = ImGui::Button(tr("Cancel"), ImVec2(120, 0)) || dialog_cancel_pressed();
    if (cancel || !m->restore_pending) {
      launcher_model_cancel_restore_defaults(m);
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(tr("Restore Defaults"), ImVec2(150, 0))) {
      launcher_model_restore_defaults(m);
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
}

// The header's and the footer's rows each sit in a child of their own, as
// the page does: ImGui's arrows prefer a control of the focused window itself
// to one in a card nested deeper, so controls in the outer window would keep
// the focus from ever going down into a card of the page. The rows' glow and
// focus rings still reach into the window's margin, as before.
void begin_row(const char* id, ImGuiChildFlags flags) {
  begin_nav_child(id, ImVec2(0, 0), flags,
                  ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::PushClipRect(vp->Pos, ImVec2(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y), false);
}

void end_row() {
  ImGui::PopClipRect();
  ImGui::EndChild();
}

}  // namespace

void draw_ui(LauncherModel* m, const LauncherTheme& theme, float width) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  draw_crt_background(vp->Pos, vp->Size);
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::Begin("##launcher", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
  const float left = ImGui::GetCursorScreenPos().x;
  begin_row("header", ImGuiChildFlags_AutoResizeY);
  draw_header(m, theme);
  ImGui::Dummy(ImVec2(0, 0));  // the row's height reaches the header's bottom
  end_row();
  ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetItemRectMax().y));  // no spacing added under it
  draw_divider(theme);
  float body_h = std::max(ImGui::GetContentRegionAvail().y - kFooterReserve, 80.0f);
  begin_nav_child("body", ImVec2(0, body_h), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  draw_body(m, theme, ImGui::GetContentRegionAvail().x);
  ImGui::EndChild();
  begin_row("footer", ImGuiChildFlags_None);
  draw_footer(m, width);
  end_row();
  if (!(s_launch_commit && s_launch_commit->active)) draw_dialogs(m, theme);
  ImGui::End();
}
