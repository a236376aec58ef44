// Fuzz target for lip-sync data: the input is both a "LIPS" record and the package's
// "__lipsyncarray__" of short records, taken whole or patching ones our writer made
// (tests/support/fuzz_input.h). What loads is read at times across its length and deleted.
#include <cstdint>
#include <vector>

#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "sound/lipsync.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/sbnk_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  tools::LipSyncSpec recorded;
  recorded.name = "speech";
  for (int i = 0; i < 20; ++i) {
    recorded.amplitudes.push_back(uint8_t(i * 9));
    recorded.shapes.push_back(uint8_t(i % 5));
    recorded.weights.push_back({uint8_t(i), 1, 2, 3, 4, 5, 6, 7});
  }
  tools::LipSyncSpec plain = recorded;
  plain.shapes.clear();
  plain.weights.clear();
  std::vector<tools::LipSyncSpec> lines(3);
  for (int i = 0; i < 3; ++i) {
    lines[i].name = "line" + std::to_string(i);
    lines[i].synthetic = true;
    lines[i].frames = 30;
    lines[i].scale = uint8_t(40 * i);
  }
  return {tools::writeLipSync(recorded), tools::writeLipSync(plain), tools::writeLipSyncArray(lines)};
}

void readAcross(_TBLipSync* r) {
  int amplitude = 0, shape = 0, weights[8] = {};
  const float end = float(r->frameCount) * 1024.0f / 60.0f;
  for (int step = -1; step <= 9; ++step) bsGetLipSyncData(r, end * float(step) / 8.0f, &amplitude, &shape, weights);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bkInitCRCTable();
  bInitResourceTree();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  const fuzz::Bytes entry = fuzz::fileFrom(data, size, templates);
  tools::PackageSpec recipe;
  recipe.id = 3;
  recipe.entries = {{"speech", {}, {tools::fourCC("LIPS")}, entry},
                    {bLipSyncArrayName, {}, {tools::fourCC("LIPS")}, entry}};
  fuzz::Bytes image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("lips", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
  if (!package) return 0;
  if (_TBLipSync* r = bLoadLipSyncByCRC(package, tools::nameCrc("speech"))) {
    readAcross(r);
    bDeleteLipSync(r);
  }
  bLoadLipSyncArray(package);
  while (_TBResourceInfo* info = bkWalkResourceList(EBRESTYPE_LIPSYNC, nullptr)) {
    auto* r = reinterpret_cast<_TBLipSync*>(info);
    readAcross(r);
    bDeleteGlobalResource(info);
    bDeleteLipSync(r);
  }
  bClosePackage(package, 1);
  return 0;
}
