// Picture files to RGBA pixels and OpenGL textures.
#include "launcher/launcher_gl.h"
#include "launcher/launcher_utf8_file.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

// stb_image is compiled here with internal linkage, so a test or another module can
// carry its own copy without clashing symbols. Its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

FILE* open_for_reading(const char* path) { return launcher_fopen_utf8(path, "rb"); }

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
  FILE* f = open_for_reading(path);
  if (!f) return nullptr;
  int w = 0, h = 0, channels = 0;
  // Four channels whatever the file holds, so every caller sees RGBA.
  unsigned char* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
  std::fclose(f);
  if (!pixels) return nullptr;
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    return nullptr;
  }
  if (out_w) *out_w = w;
  if (out_h) *out_h = h;
  return pixels;
}

void launcher_image_free(unsigned char* pixels) {
  if (pixels) stbi_image_free(pixels);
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
