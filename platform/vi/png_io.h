// PNG files of 8-bit RGB or RGBA pictures (frame captures, golden images).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Writes width × height pixels of channels (3 or 4) bytes each; false on failure.
/// fast: the quickest deflate and one cheap filter, a tenth of the default's time for files about a third
/// larger, for captures written every frame or two of a run.
bool hostPngWrite(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
                  bool fast = false);
/// Reads a PNG as RGBA bytes; false when the file is missing or unreadable.
bool hostPngRead(const std::string& path, int* width, int* height, std::vector<uint8_t>& rgba);
