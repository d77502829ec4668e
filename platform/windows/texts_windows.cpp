// How Windows spells file names, paths and errors.
#include "platform/platform.h"

#include <windows.h>

const char* platform_exe_suffix() { return ".exe"; }
char platform_path_separator() { return '\\'; }
char platform_path_list_separator() { return ';'; }
const char* platform_dev_root() { return "C:"; }
const char* platform_example_folder() { return "C:\\Games"; }

std::string platform_error_label(int error) { return "Windows error " + std::to_string(error); }

bool platform_error_out_of_handles(int error) {
  return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NO_SYSTEM_RESOURCES ||
         error == ERROR_NOT_ENOUGH_MEMORY;
}

// The common item dialogs are part of every desktop Windows.
bool platform_desktop_dialog_available() { return true; }
