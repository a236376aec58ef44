/*
 * Decodes a stored big-endian light matrix into one heap block, the native struct followed by a
 * copy of its cells, and answers colour lookups by cell coordinates. Decoding checks counts and
 * links against the length of the data, and the lookup leans on that: for a grid it tests the
 * coordinates and then reads. Loading goes from the package entry through the decoder to a matrix
 * that no longer needs the entry.
 */
#include "display/lightmatrix.h"

#include <cstring>

#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

namespace {

constexpr int kTag = BHEAPTAG_MALLOC_DISPLAY;
constexpr int32_t kDefaultLight = 127;
// A word with this bit set is a link: its other 31 bits are the index of the child node, in words
// from the start of the cells. Without it the word is a leaf with red, green and blue in its low
// three bytes.
constexpr uint32_t kInnerNode = 0x80000000u;

_TBLightMatrix* refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadLightMatrixByCRC: ERROR - light matrix 0x%08X %s\n", crc, why);
  return nullptr;
}

// Levels of an octree of the given side: how often it halves before reaching 1.
int octreeLevels(int32_t side) {
  int levels = 0;
  while (side > 1) {
    side /= 2;
    ++levels;
  }
  return levels;
}

bool inside(int v, int32_t count) { return v >= 0 && v < count; }

void giveDefault(const _TBLightMatrix* m, int* r, int* g, int* b) {
  if (r) *r = m->defaultLight[0];
  if (g) *g = m->defaultLight[1];
  if (b) *b = m->defaultLight[2];
}

}  // namespace

_TBLightMatrix* bDecodeLightMatrix(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc) {
  if (!data) return nullptr;
  // A negative size would turn into a huge size_t, so it is read as 0 and refused by the header
  // test.
  BEReader r(data, static_cast<size_t>(size > 0 ? size : 0));
  if (r.size() < ltmx::kHeadSize) return refuse(crc, "is shorter than its header");
  r.seek(ltmx::kFlags);
  const uint32_t flags = r.u32();
  const int32_t cx = r.s32(), cy = r.s32(), cz = r.s32();
  const size_t dataBytes = r.size() - ltmx::kHeadSize;
  if (flags & BLIGHTMATRIX_GRID) {
    if (cx < 1 || cy < 1 || cz < 1) return refuse(crc, "has a grid without cells");
    // Counted a factor at a time: the product of three counts can pass 64 bits and wrap.
    const uint64_t room = dataBytes / ((flags & BLIGHTMATRIX_RGB565) ? 2 : 3);
    uint64_t cellsCount = 1;
    for (const int32_t count : {cx, cy, cz}) {
      // Before each step the product is at most room, which is below 2^30 because size is an int,
      // and a count is below 2^31, so a step stays under 2^61.
      cellsCount *= uint64_t(count);
      if (cellsCount > room) return refuse(crc, "has grid cells outside its data");
    }
  } else if (flags & BLIGHTMATRIX_OCTREE) {
    if (cx < 1) return refuse(crc, "has an octree without cells");
    const size_t words = dataBytes / 4;
    if (words < 8) return refuse(crc, "has an octree without a root node");
    // Every inner node must name a whole node inside the data, so that no walk can leave it.
    for (size_t i = 0; i < words; ++i) {
      const uint32_t w = beGet32(data + ltmx::kHeadSize + 4 * i);
      // A link may be words - 8 at most, so that the node's eighth word is still inside: with 16
      // words the largest is 8.
      if ((w & kInnerNode) && (w & ~kInnerNode) > words - 8)
        return refuse(crc, "has an octree node outside its data");
    }
  }
  // The cells share the struct's block, so freeing the matrix frees them too.
  auto* m = static_cast<_TBLightMatrix*>(bkMalloc(sizeof(_TBLightMatrix) + dataBytes, kTag));
  if (!m) {
    bkPrintf("bLoadLightMatrixByCRC: ERROR - out of memory for light matrix 0x%08X\n", crc);
    return nullptr;
  }
  std::memset(m, 0, sizeof *m);
  m->info.package = packageWord;
  m->flags = flags;
  m->countX = cx;
  m->countY = cy;
  m->countZ = cz;
  m->cells = reinterpret_cast<uint8_t*>(m + 1);
  m->cellBytes = static_cast<uint32_t>(dataBytes);
  if (dataBytes) std::memcpy(m->cells, data + ltmx::kHeadSize, dataBytes);
  for (int32_t& c : m->defaultLight) c = kDefaultLight;
  return m;
}

_TBLightMatrix* bLoadLightMatrixByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) return nullptr;
  _TBLightMatrix* m = bDecodeLightMatrix(data, size, package->id, crc);
  // The matrix has its own copy by now, so the entry goes back whether decoding worked or not.
  bkReleaseEntry(package, data);
  return m;
}

void bDeleteLightMatrix(_TBLightMatrix* matrix) {
  if (matrix && !(matrix->info.package & BPACKAGE_IMAGE)) bkHeapFree(matrix);
}

_TBResourceInfo* bLoadLightMatrixResource(_TBPackageIndex* package, unsigned int crc) {
  _TBLightMatrix* m = bLoadLightMatrixByCRC(package, crc);
  // info is the struct's first member, so its address is also the block's address, which the
  // delete function hands to the heap.
  return m ? &m->info : nullptr;
}

void bDeleteLightMatrixResource(_TBResourceInfo* resource) {
  if (resource) bkHeapFree(resource);
}

int bdGetLightMatrixElement(_TBLightMatrix* m, int x, int y, int z, int* red, int* green, int* blue) {
  if (!m) return 0;
  if (m->flags & BLIGHTMATRIX_GRID) {
    if (!inside(x, m->countX) || !inside(y, m->countY) || !inside(z, m->countZ)) {
      giveDefault(m, red, green, blue);
      return 1;
    }
    // x runs fastest, then z, then y: with counts 4, 3, 2 the cell (1, 2, 1) has index 1 + 4 * (1
    // + 2 * 2) = 21.
    const uint64_t index = uint64_t(x) + uint64_t(m->countX) * (uint64_t(z) + uint64_t(m->countZ) * uint64_t(y));
    if (m->flags & BLIGHTMATRIX_RGB565) {
      const uint32_t e = beGet16(m->cells + 2 * index);
      if (red) *red = static_cast<int>((e >> 8) & 0xF8);
      if (green) *green = static_cast<int>((e >> 3) & 0xFC);
      if (blue) *blue = static_cast<int>((e << 3) & 0xF8);
    } else {
      const uint8_t* e = m->cells + 3 * index;
      if (red) *red = e[0];
      if (green) *green = e[1];
      if (blue) *blue = e[2];
    }
    return 1;
  }
  if (m->flags & BLIGHTMATRIX_OCTREE) {
    const int32_t side = m->countX;
    if (!inside(x, side) || !inside(y, side) || !inside(z, side)) {
      giveDefault(m, red, green, blue);
      return 1;
    }
    const size_t words = m->cellBytes / 4;
    size_t node = 0;
    // Each level takes one bit of every coordinate, the highest first: on a side of 4 the cell (3,
    // 0, 1) takes child 4, then child 5.
    for (int level = octreeLevels(side) - 1; level >= 0; --level) {
      const int bit = 1 << level;
      const size_t child = 4 * ((x & bit) ? 1 : 0) + 2 * ((y & bit) ? 1 : 0) + ((z & bit) ? 1 : 0);
      if (node + child >= words) break;  // checked on load; kept so that no walk reads outside
      const uint32_t w = beGet32(m->cells + 4 * (node + child));
      if (!(w & kInnerNode)) {
        if (red) *red = static_cast<int>((w >> 16) & 0xFF);
        if (green) *green = static_cast<int>((w >> 8) & 0xFF);
        if (blue) *blue = static_cast<int>(w & 0xFF);
        return 1;
      }
      node = w & ~kInnerNode;
    }
    // A walk whose last level still holds a link ends here, and the outputs keep the caller's
    // values.
    bkPrintf("bdGetLightMatrixElement: Couldn't find light value in octree for index %d %d %d\n", x, y, z);
    return 1;
  }
  bkPrintf("bdGetLightMatrixElement: Invalid light matrix type\n");
  return 0;
}
