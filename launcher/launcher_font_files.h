// Font files viewed once per window run. Dear ImGui reads only the tables and
// glyphs it needs from a font, so a view costs the pages used instead of a
// copy of every file; rebuilding the fonts at a new scale reads nothing again.
#pragma once

#include <cstddef>

// The bytes of the font file at `path` (UTF-8), kept until
// launcher_font_files_release; null when it cannot be viewed.
const unsigned char* launcher_font_file(const char* path, size_t* size);

// Ends every view. Call once nothing (the font atlas) uses the bytes any more.
void launcher_font_files_release();
