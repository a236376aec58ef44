/*
 * Writes a set in one pass over a buffer sized beforehand. Cells, batches and vertices lie one
 * after another, and two running offsets place them while the cells are walked.
 */
#include "tools/set_writer.h"

#include <cstring>

#include "kernel/bereader.h"

namespace tools {

std::vector<uint8_t> writeSet(const SetRecipe& set, std::string* error) {
  int64_t product = 1;
  for (int32_t c : set.counts) product *= c < 0 ? 0 : c;
  // A negative count skips this check and is stored as given.
  if (set.counts[0] >= 0 && set.counts[1] >= 0 && set.counts[2] >= 0 && int64_t(set.cells.size()) != product) {
    if (error) *error = "the cells do not match the cell counts";
    return {};
  }
  size_t batches = 0;
  for (const SetCell& c : set.cells) batches += c.batches.size();
  // The full size is fixed here, so p stays valid throughout.
  std::vector<uint8_t> out(0xB0 + 64 * set.cells.size() + 24 * batches + 36 * set.vertices.size(), 0);
  uint8_t* p = out.data();
  const auto f32 = [](uint8_t* at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    bePut32(at, v);
  };
  bePut16(p + 4, set.group);
  bePut32(p + 0x20, static_cast<uint32_t>(set.kind));
  for (int a = 0; a < 3; ++a) bePut32(p + 0x50 + 4 * a, static_cast<uint32_t>(set.counts[a]));
  bePut32(p + 0x74, 0xB0);
  const int32_t vertexCount =
      set.vertexCountOverride >= 0 ? set.vertexCountOverride : static_cast<int32_t>(set.vertices.size());
  bePut32(p + 0x88, static_cast<uint32_t>(vertexCount));
  // With two cells the batches start at 0xB0 + 2 * 64 = 0x130.
  size_t at = 0xB0, batchAt = 0xB0 + 64 * set.cells.size();
  // The offset just past the last batch, where the vertices begin.
  if (set.displayList) bePut32(p + 0x94, static_cast<uint32_t>(batchAt + 24 * batches));
  for (const SetCell& c : set.cells) {
    bePut32(p + at, static_cast<uint32_t>(c.batches.size()));
    // An empty cell stores offset 0.
    bePut32(p + at + 8, c.batches.empty() ? 0 : static_cast<uint32_t>(batchAt));
    at += 64;
    for (const SetBatch& b : c.batches) {
      bePut32(p + batchAt + 4, b.texture[0]);
      bePut32(p + batchAt + 16, b.texture[1]);
      batchAt += 24;
    }
  }
  // The cell loop has left batchAt at the end of the batches, so the vertices must be written
  // after it.
  for (const SetVertex& v : set.vertices) {
    for (int c = 0; c < 3; ++c) {
      f32(p + batchAt + 4 * c, v.position[c]);
      f32(p + batchAt + 12 + 4 * c, v.normal[c]);
    }
    std::memcpy(p + batchAt + 24, v.colour, 4);
    f32(p + batchAt + 28, v.uv[0]);
    f32(p + batchAt + 32, v.uv[1]);
    batchAt += 36;
  }
  return out;
}

}  // namespace tools
