// Picture files to RGBA pixels and OpenGL textures.
#include "launcher/host/launcher_gl.h"
#include "launcher/host/launcher_image_decode.h"
#include "platform/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// The whole file, when it is a regular file of a size a picture may have
// (read in one piece into memory of the file's size).
bool read_picture_file(const char* path, std::vector<uint8_t>* bytes) {
  return platform_read_file(path, LAUNCHER_IMAGE_MAX_FILE, bytes).ok();
}

// Pictures the process made itself (the generated background and box art),
// kept so the window does not read back and decode what it has just written.
struct OfferedPicture {
  std::string path;
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};
constexpr size_t kMaxOffered = 4;  // the shell makes two; a few more cost little
std::vector<OfferedPicture> s_offered;

unsigned char* copy_offered(const char* path, int* out_w, int* out_h) {
  for (const OfferedPicture& p : s_offered) {
    if (p.path != path) continue;
    auto* pixels = static_cast<unsigned char*>(std::malloc(p.rgba.size()));
    if (!pixels) return nullptr;
    std::memcpy(pixels, p.rgba.data(), p.rgba.size());
    *out_w = p.w;
    *out_h = p.h;
    return pixels;
  }
  return nullptr;
}

// Drops errors left by earlier calls so that a check after our own calls sees ours.
void clear_gl_errors() {
  // Bounded, so a lost context that keeps reporting cannot hold us here.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

LauncherTexture upload(const char* path, int tolerance, bool keyed) {
  LauncherTexture texture = {0, 0, 0};
  int w = 0, h = 0;
  unsigned char* pixels = launcher_image_load_rgba(path, &w, &h);
  if (!pixels) return texture;
  if (keyed) launcher_image_apply_colorkey(pixels, w, h, tolerance);

  clear_gl_errors();
  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0 || glGetError() != GL_NO_ERROR) {
    if (id != 0) glDeleteTextures(1, &id);
    launcher_image_free(pixels);
    return texture;
  }
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // A picture larger than the driver allows leaves a texture without storage;
  // callers treat an empty record as "no picture", which is the honest answer.
  bool failed = glGetError() != GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, 0);
  launcher_image_free(pixels);
  if (failed) {
    glDeleteTextures(1, &id);
    return texture;
  }
  texture.id = id;
  texture.w = w;
  texture.h = h;
  return texture;
}

}  // namespace

unsigned char* launcher_image_load_rgba(const char* path, int* out_w, int* out_h) {
  if (!path || !path[0]) return nullptr;
  try {
    int w = 0, h = 0;
    if (unsigned char* offered = copy_offered(path, &w, &h)) {
      if (out_w) *out_w = w;
      if (out_h) *out_h = h;
      return offered;
    }
    std::vector<uint8_t> bytes;
    if (!read_picture_file(path, &bytes)) return nullptr;
    // Four channels whatever the file holds, so every caller sees RGBA.
    return launcher_image_decode(bytes.data(), bytes.size(), out_w, out_h);
  } catch (...) {
    return nullptr;  // out of memory: no picture, and nothing leaves this C interface
  }
}

void launcher_image_offer(const char* path, const unsigned char* rgba, int w, int h) {
  if (!path || !path[0]) return;
  try {
    auto same = [path](const OfferedPicture& p) { return p.path == path; };
    s_offered.erase(std::remove_if(s_offered.begin(), s_offered.end(), same), s_offered.end());
    if (!rgba || w <= 0 || h <= 0) return;
    if (s_offered.size() >= kMaxOffered) s_offered.erase(s_offered.begin());
    OfferedPicture p;
    p.path = path;
    p.w = w;
    p.h = h;
    p.rgba.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    s_offered.push_back(std::move(p));
  } catch (...) {
    // Out of memory: the picture is read from its file as before.
  }
}

void launcher_image_free(unsigned char* pixels) {
  std::free(pixels);
}

void launcher_image_apply_colorkey(unsigned char* pixels, int w, int h, int tolerance) {
  if (!pixels || w <= 0 || h <= 0) return;
  if (tolerance < 0) tolerance = 0;
  const int key_r = pixels[0], key_g = pixels[1], key_b = pixels[2];
  const size_t count = size_t(w) * size_t(h);
  for (size_t i = 0; i < count; ++i) {
    unsigned char* p = pixels + i * 4;
    int dr = std::abs(p[0] - key_r), dg = std::abs(p[1] - key_g), db = std::abs(p[2] - key_b);
    int d = dr > dg ? dr : dg;
    if (db > d) d = db;
    if (d <= tolerance) p[3] = 0;
  }
}

LauncherTexture launcher_texture_load(const char* path) { return upload(path, 0, false); }

LauncherTexture launcher_texture_load_colorkey(const char* path, int tolerance) {
  return upload(path, tolerance < 0 ? 0 : tolerance, true);
}

void launcher_texture_free(LauncherTexture* texture) {
  if (!texture || texture->id == 0) return;
  GLuint id = texture->id;
  glDeleteTextures(1, &id);
  texture->id = 0;
}
