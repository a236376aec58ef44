// Writer of "SET " sets: a 0xB0-byte big-endian header (resource record
// space, kind, cell counts along x, y and z, vertex count, the display-list
// word), then the 64-byte cells (word 0 the batch count), the 24-byte batches
// of all cells cell by cell (words 1 and 4 the stage-0 and stage-1 texture
// CRCs), and the type-0 vertices (36 bytes, words big-endian, colour bytes as
// they are).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SetVertex {
  float position[3] = {0, 0, 0};
  float normal[3] = {0, 0, 1};
  uint8_t colour[4] = {255, 255, 255, 255};  // r, g, b, a
  float uv[2] = {0, 0};
};
struct SetBatch {
  uint32_t texture[2] = {0, 0};  // name CRCs, 0 none
};
struct SetCell {
  std::vector<SetBatch> batches;
};
struct SetRecipe {
  uint16_t group = 0;
  int32_t kind = 0;
  int32_t counts[3] = {0, 0, 0};  // cells along x, y and z; cells holds their product, x fastest
  std::vector<SetCell> cells;
  std::vector<SetVertex> vertices;
  bool displayList = false;        // the display-list form: no vertex buffer is made
  int32_t vertexCountOverride = -1;  // tests: a stored vertex count other than the vertices'
};

/// Writes the set; an empty vector with error set when the cells do not match the counts.
std::vector<uint8_t> writeSet(const SetRecipe& set, std::string* error = nullptr);

}  // namespace tools
