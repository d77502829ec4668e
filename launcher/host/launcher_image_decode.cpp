// Picture bytes to RGBA: libpng for PNG, libjpeg-turbo for JPEG, our own
// checked reader for TGA.
#include "launcher/host/launcher_image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <jpeglib.h>
#include <png.h>

namespace {

bool size_allowed(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= LAUNCHER_IMAGE_MAX_SIDE && h <= LAUNCHER_IMAGE_MAX_SIDE &&
         w * h <= LAUNCHER_IMAGE_MAX_PIXELS;
}

// ---- PNG -----------------------------------------------------------------------

unsigned char* decode_png(const uint8_t* data, size_t size, int* w, int* h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  if (!size_allowed(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  auto* pixels = static_cast<unsigned char*>(std::malloc(PNG_IMAGE_SIZE(image)));
  if (!pixels) {
    png_image_free(&image);
    return nullptr;
  }
  // finish_read releases the decoder whether it succeeds or not.
  if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
    std::free(pixels);
    return nullptr;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return pixels;
}

// ---- JPEG ----------------------------------------------------------------------

// A progressive file can hold any number of scans, each a full pass over the
// picture; real pictures have a handful.
constexpr int kMaxJpegScans = 500;
constexpr long kJpegMemory = 256L * 1024 * 1024;

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
void jpeg_quiet(j_common_ptr) {}  // warnings about damaged data are not ours to print

void jpeg_scan_limit(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) jpeg_fail(cinfo);
}

// libjpeg reports errors by longjmp: nothing with a destructor lives in here.
unsigned char* decode_jpeg(const uint8_t* data, size_t size, int* w, int* h) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  unsigned char* volatile pixels = nullptr;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.output_message = jpeg_quiet;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(pixels);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kJpegMemory;
  progress.progress_monitor = jpeg_scan_limit;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !size_allowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const size_t stride = size_t(cinfo.output_width) * 4;
  pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  if (!pixels || cinfo.output_components != 4) jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + stride * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
  }
  jpeg_finish_decompress(&cinfo);
  *w = static_cast<int>(cinfo.output_width);
  *h = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

// ---- TGA -----------------------------------------------------------------------

struct TgaHeader {
  unsigned id_length, map_type, type, map_first, map_length, map_bits, width, height, bits, descriptor;
};

unsigned le16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// What a TGA header must say before anything else is believed. TGA has no
// signature, so this is also what tells it from other bytes.
bool tga_header(const uint8_t* data, size_t size, TgaHeader* t) {
  if (size < 18) return false;
  *t = {data[0], data[1], data[2], le16(data + 3), le16(data + 5), data[7],
        le16(data + 12), le16(data + 14), data[16], data[17]};
  const unsigned base = t->type & ~8u;
  if (t->map_type > 1 || (t->type != base && t->type != base + 8) || base < 1 || base > 3) return false;
  if (base == 1) {
    if (t->map_type != 1 || t->bits != 8 || t->map_length == 0) return false;
  } else if (base == 2) {
    if (t->bits != 15 && t->bits != 16 && t->bits != 24 && t->bits != 32) return false;
  } else if (t->bits != 8 && t->bits != 16) {
    return false;
  }
  if (t->map_type == 1 && t->map_bits != 15 && t->map_bits != 16 && t->map_bits != 24 && t->map_bits != 32)
    return false;
  return size_allowed(t->width, t->height);
}

// One stored colour to RGBA. Sixteen-bit colours ignore their attribute bit,
// which writers rarely set meaningfully.
void tga_colour(const uint8_t* p, unsigned bits, bool grey, uint8_t* out) {
  if (grey) {
    out[0] = out[1] = out[2] = p[0];
    out[3] = bits == 16 ? p[1] : 255;
  } else if (bits <= 16) {
    const unsigned v = le16(p);
    out[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
    out[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
    out[2] = uint8_t((v & 31) * 255 / 31);
    out[3] = 255;
  } else {
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = bits == 32 ? p[3] : 255;
  }
}

class TgaReader {
 public:
  TgaReader(const uint8_t* data, size_t size, const TgaHeader& t) : data_(data), size_(size), t_(t) {}

  // Pixels in file order (RLE expanded), RGBA; false when the bytes run out
  // or an index is outside the colour map.
  bool read(uint8_t* out, size_t count) {
    const unsigned base = t_.type & ~8u;
    const size_t map_entry = (t_.map_bits + 7) / 8;
    const size_t map_at = 18 + size_t(t_.id_length);
    pos_ = map_at + (t_.map_type == 1 ? map_entry * t_.map_length : 0);
    if (pos_ > size_) return false;
    map_ = data_ + map_at;
    map_entry_ = map_entry;
    pixel_bytes_ = (t_.bits + 7) / 8;
    grey_ = base == 3;
    const bool rle = t_.type & 8;
    if (!rle && base == 2 && pixel_bytes_ >= 3) return read_plain_truecolour(out, count);
    for (size_t i = 0; i < count;) {
      size_t run = 1;
      bool repeat = false;
      if (rle) {
        if (pos_ >= size_) return false;
        const uint8_t packet = data_[pos_++];
        run = (packet & 127u) + 1;
        repeat = packet & 128u;
      }
      if (run > count - i) run = count - i;  // a packet may not cross the end
      for (size_t k = 0; k < run; ++k, ++i) {
        if ((k == 0 || !repeat) && !next(out + i * 4)) return false;
        if (k > 0 && repeat) std::memcpy(out + i * 4, out + (i - 1) * 4, 4);
      }
    }
    return true;
  }

 private:
  // Uncompressed 24- or 32-bit colour, what our own pictures use: one loop
  // the compiler can vectorise instead of a call per pixel.
  bool read_plain_truecolour(uint8_t* out, size_t count) {
    const size_t bytes = pixel_bytes_;
    if (count > (size_ - pos_) / bytes) return false;
    const uint8_t* p = data_ + pos_;
    const bool alpha = bytes == 4;
    for (size_t i = 0; i < count; ++i, p += bytes, out += 4) {
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      out[3] = alpha ? p[3] : 255;
    }
    pos_ += count * bytes;
    return true;
  }

  bool next(uint8_t* out) {
    if (pixel_bytes_ > size_ - pos_) return false;
    const uint8_t* p = data_ + pos_;
    pos_ += pixel_bytes_;
    if ((t_.type & ~8u) != 1) {
      tga_colour(p, t_.bits, grey_, out);
      return true;
    }
    const unsigned index = p[0];
    if (index < t_.map_first || index - t_.map_first >= t_.map_length) return false;
    tga_colour(map_ + (index - t_.map_first) * map_entry_, t_.map_bits, false, out);
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  TgaHeader t_;
  size_t pos_ = 0;
  const uint8_t* map_ = nullptr;
  size_t map_entry_ = 0;
  size_t pixel_bytes_ = 0;
  bool grey_ = false;
};

// Stored rows run bottom to top unless the descriptor says otherwise, and
// right to left when it says so; the result runs top to bottom, left to right.
void tga_orient(uint8_t* pixels, unsigned w, unsigned h, unsigned descriptor) {
  const size_t stride = size_t(w) * 4;
  if (!(descriptor & 0x20)) {
    for (unsigned y = 0; y < h / 2; ++y) {
      uint8_t* a = pixels + stride * y;
      uint8_t* b = pixels + stride * (h - 1 - y);
      for (size_t i = 0; i < stride; ++i) std::swap(a[i], b[i]);
    }
  }
  if (descriptor & 0x10) {
    for (unsigned y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(pixels + stride * y);
      for (unsigned x = 0; x < w / 2; ++x) std::swap(row[x], row[w - 1 - x]);
    }
  }
}

unsigned char* decode_tga(const uint8_t* data, size_t size, int* w, int* h) {
  TgaHeader t;
  if (!tga_header(data, size, &t)) return nullptr;
  const size_t count = size_t(t.width) * t.height;
  auto* pixels = static_cast<unsigned char*>(std::malloc(count * 4));
  if (!pixels) return nullptr;
  TgaReader reader(data, size, t);
  if (!reader.read(pixels, count)) {
    std::free(pixels);
    return nullptr;
  }
  tga_orient(pixels, t.width, t.height, t.descriptor);
  *w = static_cast<int>(t.width);
  *h = static_cast<int>(t.height);
  return pixels;
}

}  // namespace

extern "C" unsigned char* launcher_image_decode(const uint8_t* data, size_t size, int* out_w, int* out_h) {
  if (!data || size == 0 || size > LAUNCHER_IMAGE_MAX_FILE) return nullptr;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  int w = 0, h = 0;
  unsigned char* pixels;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    pixels = decode_png(data, size, &w, &h);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    pixels = decode_jpeg(data, size, &w, &h);
  } else {
    pixels = decode_tga(data, size, &w, &h);
  }
  if (!pixels) return nullptr;
  if (out_w) *out_w = w;
  if (out_h) *out_h = h;
  return pixels;
}
