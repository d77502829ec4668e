// Which page the window shows, and the end of what a page left armed once the
// window stops showing it. The frame loop asks after every frame and as it
// ends; no page has to remember to clean up after itself.
#include "launcher/ui/launcher_file_browser.h"
#include "launcher/ui/launcher_imgui.h"
#include "launcher/ui/launcher_imgui_internal.h"
#include "launcher/model/launcher_model.h"

#include "imgui.h"
#include "imgui_internal.h"

namespace {

// A page's combos and questions are popups; none may outlive it. The window's
// own dialogs (PLAY's BIOS prompt, a running job's progress) open again on the
// next frame from the model flags that keep them.
void close_popups() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context != nullptr && context->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, false);
}

}  // namespace

int launcher_shown_page(LauncherModel* m) {
  if (m->view != LAUNCHER_PAGE_HOME) return m->view;
  g_velm_model = m;
  return velm_setup_needed && velm_setup_page && velm_setup_needed() ? LAUNCHER_PAGE_SETUP : LAUNCHER_PAGE_HOME;
}

void launcher_page_end(LauncherModel* m, int page) {
  launcher_model_leave_page(m);
  launcher_auto_map_stop();
  // Every request is answered once: the page's ends as cancelled.
  if (launcher_builtin_picker_is_open()) builtin_picker_finish(nullptr);
  close_popups();
  if (velm_page_left) velm_page_left(page);
}

bool launcher_page_watch(LauncherPageWatch* watch, LauncherModel* m, int page) {
  const int player = page == LAUNCHER_PAGE_CONTROLLER ? m->config_tab : -1;
  if (page == watch->page && player == watch->player) return false;
  const int left = watch->page;
  watch->page = page;
  watch->player = player;
  if (left == LAUNCHER_PAGE_NONE) return false;  // nothing was shown, so nothing was armed
  launcher_page_end(m, left);
  return true;
}
