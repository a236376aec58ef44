// Fuzz target for "SUBT" decoding and a run of its items over a headless display. The input is the
// entry's bytes, or patches one written by our writer (tests/support/fuzz_input.h).
#include <cstdint>
#include <vector>

#include "display/subtitle.h"
#include "platform/gx/gx.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/subt_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  tools::SubtitleItemSpec first, second, bare;
  first.durationMs = 40;
  first.text = u"Hello";
  second.startMs = 30;
  second.durationMs = 100;
  second.colour[0] = 200;
  second.colour[3] = 255;
  second.text = u"Goodbye";
  bare.startMs = 50;
  bare.durationMs = 10;
  return {tools::writeSubtitles({first, second}), tools::writeSubtitles({first, bare, second})};
}

// As a game reads an item's text: a big-endian string, read no further than the entry.
int readText(int, _TBSubtitleParams* params, void* context) {
  static unsigned short text[256];
  const auto* s = static_cast<const _TBSubtitle*>(context);
  size_t n = 0;
  for (const uint8_t* p = params->data[0]; p && p + 1 < s->bytes + s->size && (p[0] || p[1]) && n + 1 < 256; p += 2)
    text[n++] = uint16_t(p[0] << 8 | p[1]);
  text[n] = 0;
  params->text = text;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  // A small box: the shading of its pixels is not what is tried here.
  bSubtitleRectW = 16;
  bSubtitleRectH = 8;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  fuzzStartDisplayOnce();
  const fuzz::Bytes entry = fuzz::fileFrom(data, size, templates);
  _TBSubtitle* s = bDecodeSubtitle(entry.data(), uint32_t(entry.size()));
  if (!s) return 0;
  bStartSubtitles(s, nullptr, readText, s);
  for (int frame = 0; frame < 8; ++frame) bVideoUpdateSubtitles(frame * 9.5f, nullptr);
  bStopSubtitles();
  bDeleteSubtitle(s);
  GXDrawDone();  // the boxes are drawn now, not piled up over many inputs
  return 0;
}
