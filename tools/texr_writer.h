// Writer of "TEXR" textures: a 0xA0-byte big-endian head (resource record
// space, size, format, mip-level and frame counts, durations, offsets from
// the start of the texture), then the pixels of every frame with its mip
// levels in the console's tiled layouts, the palette and the frame
// durations. Pictures are given as RGBA bytes and converted to the format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/texture_format.h"

namespace tools {

/// A picture: width × height RGBA bytes, row after row from the top.
struct TexrImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct TexrSpec {
  int format = BTEXFMT_RGBA8;       // EBTextureFormat: RGBA8, RGB5A3, C8/C4 with RGB565/RGB5A3 palettes,
                                    // CMPR, I4, RGB565, I8, I8 with alpha
  int mipLevels = 1;                // levels per frame, each half the size of the one before (box filtered)
  std::vector<TexrImage> frames;    // all of one size
  std::vector<int32_t> durations;   // one per frame, or none
  int32_t totalDuration = -1;       // -1: the sum of the durations
  float scrollU = 0, scrollV = 0;   // texture scroll offsets
  std::vector<uint32_t> palette;    // palette formats: RGBA words 0xRRGGBBAA; empty: built from the pictures
};

/// Field offsets of the stored texture, for tests that patch written ones.
namespace texr = ::texr;

/// Builds the texture; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeTexture(const TexrSpec& recipe, std::string* error = nullptr);

/// The format's value for a name ("RGBA8", "RGB5A3", "C8_RGB565", "C8_RGB5A3", "C4_RGB565", "C4_RGB5A3",
/// "CMPR", "I4", "RGB565", "I8", "I8A"); -1 for an unknown name.
int texrFormatByName(const std::string& name);

/// Bytes of one level of a format in the tiled layout (0 for a format the writer does not know).
uint32_t texrLevelBytes(int format, int width, int height);

/// Tiles one picture into a format's layout (palette formats: indices into palette, RGBA words).
std::vector<uint8_t> texrEncodeLevel(int format, const TexrImage& image, const std::vector<uint32_t>& palette);

}  // namespace tools
