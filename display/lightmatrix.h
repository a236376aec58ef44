// Light matrices ("LTMX", resource type 14): a baked colour for every cell of
// a box-shaped region, stored as a dense grid (8-bit RGB or RGB565 entries)
// or as an octree of eight-word nodes. The stored record is decoded into a
// native one that owns a copy of the cell data; a lookup outside the data
// gives the matrix's default light.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

struct _TBPackageIndex;

// Flags of the stored record.
enum {
  BLIGHTMATRIX_GRID = 0x1,
  BLIGHTMATRIX_OCTREE = 0x2,  // used only when the grid bit is clear
  BLIGHTMATRIX_RGB565 = 0x4,  // grid entries are 16-bit
};

struct _TBLightMatrix {
  _TBResourceInfo info;  // info.package bit 0: registered from a package image
  uint32_t flags;
  int32_t countX, countY, countZ;  // an octree: countX is the side of the cube
  uint8_t* cells;                  // the cell data (grid entries or big-endian octree words)
  uint32_t cellBytes;
  int32_t defaultLight[3];  // red, green, blue given for cells outside the data (127 each)
};

/// Offsets of the stored record.
namespace ltmx {
constexpr uint32_t kFlags = 0x20, kCountX = 0x24, kCountY = 0x28, kCountZ = 0x2c, kDataPointer = 0x30,
                   kHeadSize = 0x40;
}  // namespace ltmx

/// The "LTMX" load function; null when the entry cannot be loaded (quietly) or is bad (with a log line).
_TBLightMatrix* bLoadLightMatrixByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes a stored record of size bytes; null (with a log line) when its counts or links leave the data.
_TBLightMatrix* bDecodeLightMatrix(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc);
/// Frees the matrix unless it is registered from a package image.
void bDeleteLightMatrix(_TBLightMatrix* matrix);
/// The registry's load function of type 14 (bLoadLightMatrixByCRC).
_TBResourceInfo* bLoadLightMatrixResource(_TBPackageIndex* package, unsigned int crc);
/// The registry's delete function of type 14: frees the record it decoded, image or not.
void bDeleteLightMatrixResource(_TBResourceInfo* resource);
/// The colour (0-255 each) of cell (x, y, z); 1 when the matrix type is valid, else 0 with the outputs unchanged.
int bdGetLightMatrixElement(_TBLightMatrix* matrix, int x, int y, int z, int* red, int* green, int* blue);
