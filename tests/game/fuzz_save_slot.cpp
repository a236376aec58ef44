// Fuzz target for the save slot reader: the input becomes a slot's 93,056
// bytes (the rest zero) and ReadDataFromSave takes it apart into a new game's
// progress and options. Seeds are slots written from that progress, in story
// and free mode, and one built with the fixture writer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/support/fuzz_input.h"
#include "tools/progress_writer.h"

namespace {

CGameProgress* s_progress = nullptr;
CGameSaveSlot* s_slot = nullptr;

void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    bInitHeap(nullptr, 2u << 20);
    s_progress = new CGameProgress();
    s_progress->InitGameProgress();
    s_progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = s_progress;
    static TGameOptions options{};
    g_globalData.m_pxGameOptions = &options;
    s_slot = new CGameSaveSlot();
    return true;
  }();
  (void)started;
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::dropLog();
  std::vector<fuzz::Bytes> out;
  for (ELoadSaveMode mode : {static_cast<ELoadSaveMode>(1), static_cast<ELoadSaveMode>(7)}) {
    s_progress->WriteCommonDataToSave(s_slot, mode);
    out.emplace_back(s_slot->bytes, s_slot->bytes + sizeof s_slot->bytes);
  }
  tools::SaveSlotFields fields;
  fields.stream = tools::ProgressStreamWriter().progressPart().record(0x1234u, {1, 2, 3, 4}).bytes();
  out.push_back(tools::writeSaveSlot(fields));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  static const std::vector<fuzz::Bytes> s_seeds = seeds();
  fuzz::dropLog();
  const fuzz::Bytes input = fuzz::fileFrom(data, size, s_seeds);
  std::memset(s_slot->bytes, 0, sizeof s_slot->bytes);
  std::copy_n(input.begin(), std::min(input.size(), sizeof s_slot->bytes), s_slot->bytes);
  s_progress->ReadDataFromSave(s_slot);
  return 0;
}
