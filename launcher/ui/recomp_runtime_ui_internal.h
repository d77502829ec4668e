// The overlay's record, shared by its logic and its two renderers (internal).
#pragma once

#include <string>
#include <vector>

#include "launcher/ui/recomp_runtime_ui.h"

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
};

const char* runtime_ui_section_of(const RecompRuntimeItem& item);
std::string runtime_ui_value_text(const RecompRuntimeItem& item);
