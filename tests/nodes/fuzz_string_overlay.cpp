// Fuzz target for string overlays: the input's first 16 bytes choose the
// class (plain, circular or scrolling), the flags, alignments, capacity, box,
// scale and spacing, the class values and the frame time; the next byte
// counts links (of eight bytes each: kind, then p0-p3 in bytes 4-7) and the
// rest is the entry's UTF-16 text, where U+E000 + n places link n. The entry
// is fetched, laid out, post-processed and drawn over two frames, the second
// after a table reload.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "nodes/CECStringOverlayClasses.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/text_stage.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

struct Stage : TextStageWorld {
  Stage() : TextStageWorld(4u << 20, 2048) {
    texture = TextStageWorld::texture(8, 4);
    font.build(texture, 6, 4, 8, 12);
    circular = static_cast<CFEntityClass*>(EntityClassFactory_CircularStringOverlay());
    scrolling = static_cast<CFEntityClass*>(EntityClassFactory_ScrollingStringOverlay());
  }
  _TBTexture* texture = nullptr;
  TextStageFont font;
  TextStageTable strings;
  CFEntityClass* circular = nullptr;
  CFEntityClass* scrolling = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

float signedByte(uint8_t b, float unit) { return float(int8_t(b)) * unit; }

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes plain = {0, 0x40, 1, 0, 20, 0, 100, 40, 16, 16, 0, 0, 64, 10, 5, 30, 2};
  const uint8_t links[16] = {2, 0, 0, 0, 4, 2, 30, 3, 4, 0, 0, 0, 64, 128, 128, 0};
  plain.insert(plain.end(), links, links + 16);
  for (char16_t c : u"\uE000AB CD\nEF\uE001 GH\u200B") {
    plain.push_back(uint8_t(c));
    plain.push_back(uint8_t(c >> 8));
  }
  fuzz::Bytes circular = plain, scrolling = plain;
  circular[0] = 1, scrolling[0] = 2;
  return {plain, circular, scrolling};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  stage();
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stage& s = stage();
  fuzz::dropLog();
  const FuzzDrawingEnd drawn;
  const fuzz::Bytes in = fuzz::fileFrom(data, size, seeds());
  if (in.size() < 17) return 0;
  const uint8_t* h = in.data();
  CFWorldNode* made = h[0] % 3 == 0   ? NodeFactory_CFWorldNodeStringOverlay()
                      : h[0] % 3 == 1 ? NodeFactory_CFWorldNodeCircularStringOverlay()
                                      : NodeFactory_CFWorldNodeScrollingStringOverlay();
  auto* o = static_cast<CFWorldNodeStringOverlay*>(made);
  s.sector->AttachSiblingNode(o, nullptr);
  o->stringFlags |= uint32_t(h[1]) << 24 & (FSTRING_WORDWRAP | FSTRING_DROPSHADOW);
  o->horizontalAlign = h[2] % 4, o->verticalAlign = h[3] % 4;
  o->capacity = int16_t(h[4] | (h[5] & 0x7F) << 8);
  o->width = float(h[6]) * 4.0f, o->height = float(h[7]) * 2.0f;
  o->anchorX = float(h[8]) / 32.0f, o->anchorY = float(h[9]) / 32.0f;
  o->scaleX = signedByte(h[10], 0.1f) + 1.0f, o->scaleY = signedByte(h[11], 0.1f) + 1.0f;
  o->characterSpacing = signedByte(h[12], 0.25f), o->lineSpacing = signedByte(h[13], 0.5f);
  o->shadowOffset = signedByte(h[14], 0.5f);
  o->colour[0] = o->colour[1] = o->colour[2] = o->colour[3] = 127;
  auto* classValues = reinterpret_cast<float*>(static_cast<CECDescribedEntityClass*>(
                                                   h[0] % 3 == 1 ? s.circular : s.scrolling)
                                                   ->Parameters());
  classValues[0] = signedByte(h[15], 0.5f), classValues[1] = signedByte(h[15], 3.0f);
  if (h[0] % 3 == 2) classValues[2] = float(h[15] & 0x3F);
  o->entityClass = h[0] % 3 == 1 ? s.circular : h[0] % 3 == 2 ? s.scrolling : nullptr;
  s.world->timeInMode = float(h[1]) * 97.0f;

  const size_t linkCount = std::min<size_t>(h[16], (in.size() - 17) / 8);
  std::vector<TextStageLink> links(linkCount);
  for (size_t i = 0; i < linkCount; ++i) {
    const uint8_t* l = h + 17 + 8 * i;
    links[i] = {l[0], {l[4], l[5], l[6], l[7]}};
  }
  std::u16string text;
  for (size_t i = 17 + 8 * linkCount; i + 1 < in.size(); i += 2) text += char16_t(in[i] | in[i + 1] << 8);
  // A NUL ends the text as it would a table's.
  s.strings.set(text.substr(0, text.find(u'\0')), links, 5u, (h[15] & 1) ? &s.texture->info : nullptr);
  o->font = s.font.client;
  o->SetString(s.strings.client, 5u, 0);
  for (int frame = 0; frame < 2; ++frame) {
    s.world->vertices3D.Flip();
    CFSystem::timeRunning60ths = float(frame * 31 + h[14]);
    o->RecalculateObjectMatrix();
    o->Render();
    s.strings.client->validation.Renew();
  }
  o->SetString(static_cast<const unsigned short*>(nullptr));
  o->font = nullptr;
  o->SetString(static_cast<CFStringTableResource*>(nullptr), 0, 0);
  o->entityClass = nullptr;
  o->Delete();
  return 0;
}
