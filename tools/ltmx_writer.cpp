/*
 * Turns colour cells into a light matrix: a zero-filled 0x40-byte head carrying flags and counts,
 * then the cell data. A grid is checked and copied cell by cell in the order given. A cube is
 * checked, folded recursively into eight-word nodes, and serialised by the same routine that takes
 * ready-made words. The checking writers signal failure with an empty vector, which cannot be
 * confused with a result because a result holds at least the head.
 */
#include "tools/ltmx_writer.h"

#include "kernel/bereader.h"

namespace tools {

namespace {

constexpr uint32_t kHeadSize = 0x40;
constexpr uint32_t kGrid = 0x1, kOctree = 0x2, kRgb565 = 0x4;
constexpr uint32_t kInner = 0x80000000u;

std::vector<uint8_t> head(uint32_t flags, int x, int y, int z, size_t dataBytes) {
  std::vector<uint8_t> out(kHeadSize + dataBytes, 0);
  bePut32(&out[0x20], flags);
  bePut32(&out[0x24], static_cast<uint32_t>(x));
  bePut32(&out[0x28], static_cast<uint32_t>(y));
  bePut32(&out[0x2c], static_cast<uint32_t>(z));
  return out;
}

std::vector<uint8_t> fail(std::string* error, const char* why) {
  if (error) *error = why;
  return {};
}

// Appends the node for the sub-cube at (x0, y0, z0) of the given size; returns its word index.
// A uniform child becomes a leaf; others become inner nodes built after this one.
uint32_t buildNode(const LtmxCube& c, int x0, int y0, int z0, int size, std::vector<uint32_t>& words) {
  // Kept as an index, not a pointer, because the recursive calls grow `words` and may move its
  // storage.
  const uint32_t at = static_cast<uint32_t>(words.size());
  words.resize(words.size() + 8, 0);
  const int half = size / 2;
  for (int child = 0; child < 8; ++child) {
    // Bit 2 of the child number picks the upper half in x, bit 1 in y and bit 0 in z; child 5 is
    // upper x, lower y, upper z.
    const int cx = x0 + ((child & 4) ? half : 0), cy = y0 + ((child & 2) ? half : 0),
              cz = z0 + ((child & 1) ? half : 0);
    // Masking to 24 bits keeps bit 31 clear, so a leaf colour cannot read as an inner node.
    const uint32_t first = c.cells[ltmxIndex(cx, cy, cz, c.side, c.side)] & 0xFFFFFF;
    bool uniform = true;
    for (int y = cy; uniform && y < cy + half; ++y)
      for (int z = cz; uniform && z < cz + half; ++z)
        for (int x = cx; uniform && x < cx + half; ++x)
          if ((c.cells[ltmxIndex(x, y, z, c.side, c.side)] & 0xFFFFFF) != first) uniform = false;
    if (uniform || half == 1) {
      words[at + child] = first;
    } else {
      const uint32_t sub = buildNode(c, cx, cy, cz, half, words);
      // In a cube of side 4 with one odd cell, the root fills words 0 to 7, the one mixed child
      // starts at word 8, and its entry is 0x80000008.
      words[at + child] = kInner | sub;
    }
  }
  return at;
}

}  // namespace

uint16_t ltmxRgb565(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Drops the low bits without rounding: 0xFF8040 becomes 31, 32 and 8, packed as 0xFC08.
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

std::vector<uint8_t> writeLightMatrixGrid(const LtmxGrid& grid, std::string* error) {
  if (grid.countX < 1 || grid.countY < 1 || grid.countZ < 1)
    return fail(error, "a grid needs at least one cell along each axis");
  const size_t n = static_cast<size_t>(grid.countX) * grid.countY * grid.countZ;
  if (grid.cells.size() != n) return fail(error, "the grid's cell count does not match its counts");
  const size_t entry = grid.rgb565 ? 2 : 3;
  std::vector<uint8_t> out =
      head(kGrid | (grid.rgb565 ? kRgb565 : 0), grid.countX, grid.countY, grid.countZ, n * entry);
  uint8_t* p = out.data() + kHeadSize;
  for (uint32_t c : grid.cells) {
    if (grid.rgb565) {
      bePut16(p, ltmxRgb565(c));
    } else {
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
    }
    p += entry;
  }
  return out;
}

std::vector<uint8_t> writeLightMatrixOctree(const LtmxCube& cube, std::string* error) {
  // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4 and is
  // refused.
  if (cube.side < 2 || (cube.side & (cube.side - 1)) != 0)
    return fail(error, "an octree's side must be a power of two, at least 2");
  // buildNode indexes the cells without checks, so the count has to match before it runs.
  if (cube.cells.size() != static_cast<size_t>(cube.side) * cube.side * cube.side)
    return fail(error, "the cube's cell count does not match its side");
  std::vector<uint32_t> words;
  buildNode(cube, 0, 0, 0, cube.side, words);
  return writeLightMatrixOctreeWords(cube.side, words);
}

std::vector<uint8_t> writeLightMatrixOctreeWords(int side, const std::vector<uint32_t>& words) {
  std::vector<uint8_t> out = head(kOctree, side, side, side, words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) bePut32(out.data() + kHeadSize + 4 * i, words[i]);
  return out;
}

}  // namespace tools
