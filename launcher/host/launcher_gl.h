/* Pictures: files to RGBA pixels and to OpenGL textures. */
#ifndef LAUNCHER_GL_H
#define LAUNCHER_GL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LauncherTexture {
  uint32_t id; /* 0: no texture */
  int w, h;
} LauncherTexture;

/* RGBA pixels, rows top to bottom; null on any failure (then w/h untouched). */
unsigned char* launcher_image_load_rgba(const char* path, int* out_w, int* out_h);
void launcher_image_free(unsigned char* pixels);

/* Pictures this process has just written: `path` (as it will be loaded)
 * holds exactly these RGBA pixels, so loading it takes a copy of them instead
 * of reading and decoding the file back. A later offer for the same path
 * replaces the pixels; null pixels withdraw it. Window thread only. */
void launcher_image_offer(const char* path, const unsigned char* rgba, int w, int h);

/* Makes every pixel within `tolerance` of the top-left pixel's colour transparent. */
void launcher_image_apply_colorkey(unsigned char* pixels, int w, int h, int tolerance);

LauncherTexture launcher_texture_load(const char* path);
LauncherTexture launcher_texture_load_colorkey(const char* path, int tolerance);
void launcher_texture_free(LauncherTexture* texture);

#ifdef __cplusplus
}
#endif

#endif
