/*
 * Writes and reads whole PNG pictures through libpng, the writer row by row, the reader with the
 * simplified interface. Both report failure as false, and a failed write removes its partial file.
 */
#include "platform/vi/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool hostPngWrite(const std::string& path, int width, int height, int channels, const uint8_t* pixels, bool fast) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // A libpng error jumps back here with a non-zero value, skipping the body, so written stays
  // false and the clean-up below still runs.
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    if (fast) {
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Rows are packed without padding: at 640 RGB pixels, row 2 starts at byte 3840.
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * size_t(width) * size_t(channels));
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that it runs even after an error; its final flush can also fail.
  written = std::fclose(file) == 0 && written;
  if (!written) std::remove(path.c_str());
  return written;
}

bool hostPngRead(const std::string& path, int* width, int* height, std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  // The size depends on the format set above: 2 × 2 pixels take 16 bytes.
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}
