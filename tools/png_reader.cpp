#include "tools/png_reader.h"

#include <png.h>


namespace tools {

bool readPng(const std::string& path, TexrImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error) *error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  if (png.width < 1 || png.height < 1 || png.width > 1024 || png.height > 1024) {
    png_image_free(&png);
    if (error) *error = path + ": a texture is 1 to 1024 pixels each way";
    return false;
  }
  image->width = int(png.width);
  image->height = int(png.height);
  image->rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool textureFromPng(const std::string& path, int format, int mipLevels, std::vector<uint8_t>* texture,
                    std::string* error) {
  TexrSpec spec;
  spec.format = format;
  spec.mipLevels = mipLevels;
  spec.frames.resize(1);
  if (!readPng(path, &spec.frames[0], error)) return false;
  std::string why;
  *texture = writeTexture(spec, &why);
  if (texture->empty()) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace tools
