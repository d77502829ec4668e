// The overlay's record, shared by its logic and its two renderers (internal).
#pragma once

#include <string>
#include <vector>

#include "launcher/ui/recomp_runtime_ui.h"

// The frames the software renderer draws on: from a Game Boy's screen up to
// the largest backdrop it keeps. Its layout fits every size in between.
constexpr int kRuntimeUiMinFrameWidth = 160, kRuntimeUiMinFrameHeight = 144, kRuntimeUiMaxFrameSide = 8192;

enum class RuntimeUiTextRole { Title, Row, Value, Hint, Status, ToastTitle, ToastText };

struct RuntimeUiBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

// What the software renderer drew in its last call, so that its layout can be
// checked without reading pixels: the panel, and each text with the box of its
// ink before clipping to the frame (a text cut by the frame's edge shows here).
struct RuntimeUiDrawnText {
  RuntimeUiTextRole role;
  std::string text;
  int x, y;  // where it was drawn from
  int scale;
  RuntimeUiBox box;
};
struct RuntimeUiSoftReport {
  RuntimeUiBox panel;  // empty while closed
  std::vector<RuntimeUiDrawnText> texts;
};

struct RecompRuntimeUi {
  RecompRuntimeItem* items = nullptr;
  int count = 0;
  std::vector<RecompRuntimeItem> owned;  // the standard items, when made here
  std::vector<std::string> sections;     // in order of first appearance
  int section = -1;                      // -1: the section list
  int selected_section = 0;
  int selected_item = 0;
  bool open = false;
  bool editing_text = false;
  std::string edit;
  std::vector<uint32_t> backdrop;
  int backdrop_w = 0, backdrop_h = 0;
  std::string status;
  std::string toast_title, toast_text;
  double toast_until = 0;
  std::string theme;
  std::string value_text;  // recomp_runtime_ui_current_text's buffer
  RuntimeUiSoftReport soft;
};

const char* runtime_ui_section_of(const RecompRuntimeItem& item);
std::string runtime_ui_value_text(const RecompRuntimeItem& item);
