// Fuzz target for "LTMX" decoding and lookups: grids of both entry sizes and octrees, as written by
// our writer or patched (tests/support/fuzz_input.h). Every cell of the matrix's box is looked up,
// and a border of cells outside it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/lightmatrix.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/ltmx_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  tools::LtmxGrid grid;
  grid.countX = 3;
  grid.countY = 2;
  grid.countZ = 2;
  for (int i = 0; i < 12; ++i) grid.cells.push_back(0x102030u * uint32_t(i + 1));
  tools::LtmxGrid packed = grid;
  packed.rgb565 = true;
  tools::LtmxCube cube;
  cube.side = 4;
  for (int i = 0; i < 64; ++i) cube.cells.push_back(i < 32 ? 0x808080u : 0x001000u * uint32_t(i));
  return {tools::writeLightMatrixGrid(grid), tools::writeLightMatrixGrid(packed),
          tools::writeLightMatrixOctree(cube)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  fuzzStartDisplayOnce();
  const fuzz::Bytes entry = fuzz::fileFrom(data, size, templates);
  _TBLightMatrix* m = bDecodeLightMatrix(entry.data(), int(entry.size()), 0, 0x1234);
  if (!m) return 0;
  // Bounded so that a large box still ends quickly (every lookup descends to a leaf, whatever the cell);
  // its far corner is looked up too.
  const int nx = std::min(m->countX, 8), ny = std::min(m->countY, 8), nz = std::min(m->countZ, 8);
  int r = 0, g = 0, b = 0;
  for (int y = -1; y <= ny; ++y)
    for (int z = -1; z <= nz; ++z)
      for (int x = -1; x <= nx; ++x) bdGetLightMatrixElement(m, x, y, z, &r, &g, &b);
  auto last = [](int32_t count) { return count > 0 ? count - 1 : 0; };
  bdGetLightMatrixElement(m, last(m->countX), last(m->countY), last(m->countZ), &r, &g, &b);
  bDeleteLightMatrix(m);
  return 0;
}
