/*
 * Copies a caller's pick arguments into a PickRequest's fixed buffers, leaving the start path, the
 * embedding and the result callback zeroed for the caller to set.
 */
#include "launcher/ui/launcher_files_request.h"

#include "launcher/host/launcher_text.h"

void pick_request_init(PickRequest* request, int kind, const char* title, const char* const* patterns,
                       int pattern_count, const char* description) {
  if (!request) return;
  *request = PickRequest{};
  request->kind = kind;
  launcher_copy_text(request->title, sizeof request->title, title);
  launcher_copy_text(request->description, sizeof request->description, description);
  // Nulls take no slot: patterns {"*.nds", null, "*.bin"} with count 3 give pattern_count 2.
  for (int i = 0; patterns && i < pattern_count && request->pattern_count < LAUNCHER_PICK_MAX_PATTERNS; ++i) {
    if (!patterns[i]) continue;
    launcher_copy_text(request->patterns[request->pattern_count], LAUNCHER_PICK_PATTERN_SIZE, patterns[i]);
    ++request->pattern_count;
  }
}
