// Opening files by UTF-8 path: only the Windows C library needs UTF-16.
#pragma once

#include <cstdio>

FILE* launcher_fopen_utf8(const char* path, const char* mode);
