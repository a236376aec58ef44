// Fuzz target for the home-button menu's data blocks: the input's first byte
// picks the block (layout, messages, configuration, speaker sounds, menu
// sounds) that the rest stands for, taken whole or patching the demo disc's
// (tests/support/fuzz_input.h); the other four are the demo disc's. A set the
// library takes is opened, driven a few frames and drawn; every answer must be
// a known one.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/hbm/hbm.h"
#include "tests/support/fuzz_input.h"
#include "tools/hbm_writer.h"

namespace {

enum { kLayout, kMessages, kConfig, kSpeaker, kButtons, kKinds };

std::vector<fuzz::Bytes> blocks() {
  return {tools::writeHbmLayout(tools::demoHbmLayout()), tools::writeHbmMessages(tools::demoHbmMessages()),
          tools::writeHbmConfig(tools::HbmConfigSpec{}), tools::writeHbmSounds(tools::demoHbmSpeakerSounds()),
          tools::writeHbmSounds(tools::demoHbmButtonSounds())};
}

// Each seed: the block's kind, then the block.
std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> out;
  const std::vector<fuzz::Bytes> all = blocks();
  for (size_t k = 0; k < all.size(); ++k) {
    fuzz::Bytes seed = {uint8_t(k)};
    seed.insert(seed.end(), all[k].begin(), all[k].end());
    out.push_back(seed);
  }
  return out;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  GXInit(nullptr, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  static std::vector<fuzz::Bytes> good = blocks();
  static std::vector<uint8_t> work(0x80000);
  static std::vector<int16_t> soundBuffer(0x19000 / 2);
  fuzz::dropLog();
  const fuzz::Bytes bytes = fuzz::fileFrom(data, size, templates);
  if (bytes.empty()) return 0;
  const int kind = bytes[0] % kKinds;
  std::vector<fuzz::Bytes> set = good;
  set[size_t(kind)] = fuzz::Bytes(bytes.begin() + 1, bytes.end());
  // Each block alone in a buffer of its own size, so that a read past it is caught.
  std::vector<std::vector<uint8_t>> own;
  for (const fuzz::Bytes& b : set) own.emplace_back(b);
  const auto at = [&](int k) { return own[size_t(k)].empty() ? nullptr : own[size_t(k)].data(); };
  HBMDataInfo info = {};
  info.layoutBuf = at(kLayout);
  info.msgBuf = at(kMessages);
  info.configBuf = at(kConfig);
  info.spkSeBuf = at(kSpeaker);
  info.mem = work.data();
  info.memSize = uint32_t(work.size());
  info.region = bytes.size() > 1 ? bytes[1] % 8 : 1;
  info.frameDelta = 1.0f;
  info.layoutSize = uint32_t(own[kLayout].size());
  info.msgSize = uint32_t(own[kMessages].size());
  info.configSize = uint32_t(own[kConfig].size());
  info.spkSeSize = uint32_t(own[kSpeaker].size());
  if (!HBMCreate(&info)) {
    check(kind != kButtons);
    return 0;
  }
  const int sounds = HBMCreateMemorySound(at(kButtons), soundBuffer.data(), uint32_t(soundBuffer.size() * 2),
                                          uint32_t(own[kButtons].size()));
  check(sounds == 1 || kind == kButtons);
  HBMInit();
  check(hostHbmOpen());
  KPADStatus pad = {};
  HBMControllerData controllers = {};
  controllers.wiiCon[0].kpad = &pad;
  const uint32_t moves[] = {KPAD_BUTTON_RIGHT, KPAD_BUTTON_DOWN, KPAD_BUTTON_LEFT, 0};
  for (uint32_t move : moves) {
    pad.trigger = move;
    pad.dpdValid = 2;
    pad.pos = {float(int(bytes.size() % 200) - 100) / 100.0f, 0.5f};
    check(HBMCalc(&controllers) == HBM_SELECT_NULL);
    HBMUpdateSound();
    HBMDraw();
  }
  pad.trigger = KPAD_BUTTON_A;
  const int choice = HBMCalc(&controllers);
  check(choice >= HBM_SELECT_BTN1 && choice <= HBM_SELECT_BTN3);
  return 0;
}
