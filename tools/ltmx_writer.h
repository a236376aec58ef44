// Writer of "LTMX" light matrices: a 0x40-byte big-endian head (resource
// record space, flags, cell counts, data-pointer space) and the cell data,
// either a dense grid (x fastest, then z, then y; 8-bit RGB or RGB565
// entries) or an octree of eight-word nodes built from a cube of colours,
// equal sub-cubes folded into one leaf.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct LtmxGrid {
  int countX = 0, countY = 0, countZ = 0;
  bool rgb565 = false;          // 16-bit entries instead of three bytes
  std::vector<uint32_t> cells;  // 0x00RRGGBB, index x + X * (z + Z * y)
};

/// A cube of side cells (a power of two); cells indexed as the grid's.
struct LtmxCube {
  int side = 0;
  std::vector<uint32_t> cells;  // 0x00RRGGBB
};

/// Index of cell (x, y, z) in a grid of x count X and z count Z.
inline size_t ltmxIndex(int x, int y, int z, int countX, int countZ) {
  return static_cast<size_t>(x) + static_cast<size_t>(countX) * (static_cast<size_t>(z) +
                                                                 static_cast<size_t>(countZ) * static_cast<size_t>(y));
}

/// The colour 0x00RRGGBB as RGB565.
uint16_t ltmxRgb565(uint32_t rgb);

/// Builds a grid matrix; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeLightMatrixGrid(const LtmxGrid& grid, std::string* error = nullptr);
/// Builds an octree matrix; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeLightMatrixOctree(const LtmxCube& cube, std::string* error = nullptr);
/// Builds an octree matrix from node words as given (bit 31: inner node, else a leaf colour), for tests.
std::vector<uint8_t> writeLightMatrixOctreeWords(int side, const std::vector<uint32_t>& words);

}  // namespace tools
