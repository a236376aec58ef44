// PNG files of 8-bit RGB or RGBA pictures (frame captures, golden images).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Writes width × height pixels of channels (3 or 4) bytes each; false on failure.
bool hostPngWrite(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
/// Reads a PNG as RGBA bytes; false when the file is missing or unreadable.
bool hostPngRead(const std::string& path, int* width, int* height, std::vector<uint8_t>& rgba);
