// Opening files by UTF-8 path, whatever the system takes at its file calls.
#pragma once

#include <cstdio>

FILE* launcher_fopen_utf8(const char* path, const char* mode);
