// Where each labelled control of the last drawn frame sits, recorded through
// Dear ImGui's item hooks, so that scripted runs can press a control by its
// label instead of by a position that moves with every layout change.
//
// Recording costs nothing unless it is switched on: ImGui only calls the hooks
// while the context's TestEngineHookItems flag is set.
#pragma once

#include "imgui.h"

#include <string>

struct ImGuiContext;

// One control found by its label.
struct LauncherItemFound {
  ImVec2 centre;      // centre of its visible part, in ImGui coordinates
  ImVec2 size;        // size of its visible part
  bool disabled = false;
  // Drawn in the frame before too. ImGui gives a window's or dialog's first
  // control keyboard focus in the frame after it appears, and a click that
  // lands in that frame is dropped: only a settled control can be clicked.
  bool settled = false;
  int matches = 0;    // controls of the frame with this label (0: none drawn)
};

// The control that keyboard or gamepad navigation has focused in the frame drawn last.
struct LauncherItemFocus {
  bool matches = false;      // it is the control the query names (same rules as launcher_item_find)
  bool cursor_shown = false; // the focus frame is drawn around it
  bool whole_in_view = false; // all of it lies inside the visible part of its window
  std::string label;         // the text it shows, or its whole label when it shows none ("##scale")
};

// Switches recording on or off for the current ImGui context.
void launcher_item_hooks_enable(bool on);

// Looks for `label` among the controls of the frame drawn last (the text a
// control shows: an ID suffix after "##" is not part of it). A `label` with
// "##" may also name a control by its whole label ("Save##slot1"), and one
// that starts with "##" by the ID suffix of its label ("##scale" finds a combo
// that shows no label, "##layout" a button that shows its value). Among several,
// the one in the frontmost window wins, then the first drawn there. Returns
// false when no control of that frame that is in view shows this label.
bool launcher_item_find(const char* label, LauncherItemFound* out);

// Whether navigation has focused a control of the frame drawn last; `query`
// (may be null) names the control expected there.
bool launcher_item_focus(const char* query, LauncherItemFocus* out);

// For widgets that draw their text themselves under an ID without text: gives
// the item just added the label the user sees. `id_syntax`: the text may carry
// an ImGui ID suffix ("##...") that is not shown, and is then also the
// control's whole label; false for text drawn as it is (a file name with "##"
// in it).
void launcher_item_label(ImGuiID id, const char* label, bool id_syntax = true);

// ImGui::BeginCombo, whose label ImGui does not hand to the hooks: the combo
// is recorded under its label like every other control. The preview is drawn
// as it is (it may be a mod's choice or a file name): ImGui would hide a "##"
// in it and everything after.
bool launcher_begin_combo(const char* label, const char* preview, ImGuiComboFlags flags = 0);

// Forgets everything recorded (a new ImGui context starts clean).
void launcher_item_hooks_reset();
