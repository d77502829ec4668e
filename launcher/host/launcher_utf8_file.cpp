/*
 * Opens a file through the platform layer; a null path gives null.
 */
#include "launcher/host/launcher_utf8_file.h"

#include "platform/platform.h"

FILE* launcher_fopen_utf8(const char* path, const char* mode) {
  return path ? platform_fopen(path, mode) : nullptr;
}
