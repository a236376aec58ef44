// PNG pictures for the asset tools (libpng): any PNG read as RGBA bytes, and
// a PNG turned into a "TEXR" texture of a chosen format.
#pragma once
#include <string>
#include <vector>

#include "tools/texr_writer.h"

namespace tools {

/// Reads a PNG of any colour type and depth as RGBA bytes; false with error.
bool readPng(const std::string& path, TexrImage* image, std::string* error);

/// Reads a PNG and writes it as one texture frame of format (texrFormatByName) with mipLevels levels; false with
/// error.
bool textureFromPng(const std::string& path, int format, int mipLevels, std::vector<uint8_t>* texture,
                    std::string* error);

/// An animated texture: one frame per PNG (all of one size), with one duration per frame or none.
bool textureFromPngs(const std::vector<std::string>& paths, int format, int mipLevels,
                     const std::vector<int32_t>& durations, std::vector<uint8_t>* texture, std::string* error);

}  // namespace tools
