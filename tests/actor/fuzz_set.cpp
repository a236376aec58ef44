// Fuzz target for "SET " loading: sets written by our writer (cells with batches and textures, the
// display-list form, no cells along an axis) or patched (tests/support/fuzz_input.h), each put in a
// package by the package writer and loaded from its image as the registry does; every cell and batch
// of a set that loads is walked, and it is deleted.
#include <cstdint>
#include <vector>

#include "actor/set.h"
#include "kernel/package.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/set_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  tools::SetRecipe grid;
  grid.counts[0] = 2;
  grid.counts[1] = 2;
  grid.counts[2] = 1;
  grid.cells.resize(4);
  grid.cells[0].batches = {{{tools::nameCrc("a"), 0}}, {{0, tools::nameCrc("b")}}};
  grid.cells[3].batches = {{{tools::nameCrc("b"), tools::nameCrc("a")}}};
  for (int v = 0; v < 4; ++v) {
    tools::SetVertex x;
    x.position[0] = float(v);
    grid.vertices.push_back(x);
  }
  tools::SetRecipe list = grid;
  list.displayList = true;
  tools::SetRecipe flat;
  flat.counts[1] = 3;
  flat.counts[2] = 2;
  return {tools::writeSet(grid), tools::writeSet(list), tools::writeSet(flat)};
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
  tools::PackageSpec recipe;
  recipe.id = 5;
  recipe.entries = {{"set", {}, {tools::fourCC("SET")}, entry}};
  std::vector<uint8_t> image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("s", BFIXUP_NOTOWNED, image.data(), static_cast<unsigned>(image.size()));
  if (!package) return 0;
  if (_TBSet* s = bLoadSetByCRC(package, tools::nameCrc("set"))) {
    uint32_t sum = 0;
    for (int32_t c = 0; c < s->cells; ++c)
      for (int32_t b = 0; b < s->cellArray[c].batchCount; ++b) sum += s->cellArray[c].batches[b].words[1];
    if (s->cornerCount) sum += s->corners[s->cornerCount - 1];
    (void)sum;
    bDeleteSet(s);
  }
  bClosePackage(package, 1);
  return 0;
}
