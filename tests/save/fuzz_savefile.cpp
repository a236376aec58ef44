// Fuzz target for save files read from flash memory: the input is a file of the title's, taken
// whole or patching one our writer made (tests/support/fuzz_input.h). The media check reads its
// header among the title's files, and a load reads it whole at the size the game asks for.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/crc.h"
#include "platform/nand/nand.h"
#include "save/gamesave.h"
#include "tests/support/fuzz_input.h"
#include "tools/savefile_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  return {tools::writeSaveFile(60750000ull * 3600, u"First slot", data), tools::writeSaveFile(0, u"", {}),
          tools::writeSaveFile(5, std::u16string(40, u'x'), fuzz::Bytes(600, 3))};
}

std::string root, dir;

template <typename Step>
int run(int status, Step step) {
  bCurrentGameSaveStatus = status;
  nandCurState = nandPendGameSaveStatus = nandNoofRetries = 0;
  for (int i = 0; i < 1000 && bCurrentGameSaveStatus == status; ++i) {
    step();
    hostNandPump();
  }
  if (bCurrentGameSaveStatus == status) std::abort();  // the operation never ended
  return bCurrentGameSaveStatus;
}

uint16_t prefix[] = {'T', 'e', 's', 's', 0};
uint16_t name[] = {'T', 'e', 's', 's', 'A', 0};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bkInitCRCTable();
  char pattern[] = "/tmp/tess-fuzz-nand-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  root = pattern;
  std::atexit([] { std::filesystem::remove_all(root); });
  hostNandSetRoot(root);
  hostNandSetManual(true);
  bGameSaveInit();
  dir = root + nandCurrentDir;
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  const fuzz::Bytes file = fuzz::fileFrom(data, size, templates);
  fuzz::putFile(dir + "/TessA", file);
  static _TBGameSaveDirEntry entries[8];
  static _TBGameSaveInfo info{};
  int found = 0;
  bRvlNandEnableCheckMediaLoad = 1;
  bCurrentGameSaveMode = BGAMESAVEMODE_LOAD;
  run(BGAMESAVE_CHECKINGMEDIA, [&] { bGameSaveCheckingMedia(prefix, 100, entries, 8, &found, &info); });
  const int stored = file.size() >= tools::kSaveHeaderSize ? int(file.size() - tools::kSaveHeaderSize) : 0;
  for (int want : {100, stored}) {
    std::vector<uint8_t> out(size_t(want) + 1);
    run(BGAMESAVE_LOADINPROGRESS, [&] { bGameSaveLoad(out.data(), name, want); });
  }
  return 0;
}
