/*
 * Decodes PNG files through libpng's simplified API into RGBA frames and packs those frames into
 * one texture. The single-picture function forwards to the list version, which reads the paths in
 * order and stops at the first failure, so the output texture is assigned only after every picture
 * has decoded.
 */
#include "tools/png_reader.h"

#include <png.h>

#include <cstdint>


namespace tools {

bool readPng(const std::string& path, TexrImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error) *error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  // The header alone gives the size, so this check runs before any pixel memory is allocated; the
  // read already begun must then be released by hand.
  if (png.width < 1 || png.height < 1 || png.width > 1024 || png.height > 1024) {
    png_image_free(&png);
    if (error) *error = path + ": a texture is 1 to 1024 pixels each way";
    return false;
  }
  image->width = int(png.width);
  image->height = int(png.height);
  // The size macro depends on the format set above: RGBA takes 4 bytes a pixel, so 16 by 8 pixels
  // need 512 bytes.
  image->rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool textureFromPngs(const std::vector<std::string>& paths, int format, int mipLevels,
                     const std::vector<int32_t>& durations, std::vector<uint8_t>* texture, std::string* error) {
  TexrSpec recipe;
  recipe.format = format;
  recipe.mipLevels = mipLevels;
  recipe.durations = durations;
  recipe.frames.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i)
    if (!readPng(paths[i], &recipe.frames[i], error)) return false;
  std::string why;
  *texture = writeTexture(recipe, &why);
  // An empty result is the writer's failure signal; the message names the first path whichever
  // frame was at fault.
  if (texture->empty()) {
    if (error) *error = (paths.empty() ? std::string("no pictures") : paths[0]) + ": " + why;
    return false;
  }
  return true;
}

bool textureFromPng(const std::string& path, int format, int mipLevels, std::vector<uint8_t>* texture,
                    std::string* error) {
  return textureFromPngs({path}, format, mipLevels, {}, texture, error);
}

}  // namespace tools
