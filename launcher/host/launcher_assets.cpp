/*
 * Resolves a picture path: backslashes become slashes, absolute paths are returned unchanged, and
 * relative ones are prefixed with SDL's base path.
 */
#include "launcher/host/launcher_assets.h"

#include <SDL3/SDL.h>

#include <cctype>

std::string launcher_asset_path(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // Both "/a" and drive forms like "C:/a" count as absolute.
  bool absolute = (!p.empty() && p[0] == '/') ||
                  (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':');
  if (absolute) return p;
  const char* base = SDL_GetBasePath();  // ends with a separator; owned by SDL
  return base ? std::string(base) + p : p;
}
