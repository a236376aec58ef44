// Display lists: recorded vertex data in the console's command format (a
// primitive opcode with its vertex format, a big-endian vertex count, then
// the vertex data as the descriptor orders it), and their replay, which also
// reads lists that come from disc. Replay is bounds-checked against the
// list's size; register loads in a list are skipped, an unknown command ends it.
#include <cstring>

#include "platform/gx/gx_internal.h"

namespace gxh {
bool dlRecording = false;
namespace {
uint8_t* dlBase = nullptr;
uint32_t dlSize = 0, dlUsed = 0;
bool dlOverflow = false;
}  // namespace

void dlPut(uint8_t byte) {
  if (dlUsed < dlSize) dlBase[dlUsed++] = byte;
  else dlOverflow = true;
}
}  // namespace gxh

void GXBeginDisplayList(void* list, uint32_t size) {
  GX_RECORD("GXBeginDisplayList(%u)", size);
  gxh::dlBase = static_cast<uint8_t*>(list);
  gxh::dlSize = list ? size : 0;
  gxh::dlUsed = 0;
  gxh::dlOverflow = false;
  gxh::dlRecording = true;
}

uint32_t GXEndDisplayList() {
  GX_RECORD("GXEndDisplayList()");
  gxh::dlRecording = false;
  // Lists are padded to 32 bytes with no-operations.
  while ((gxh::dlUsed & 31) && gxh::dlUsed < gxh::dlSize) gxh::dlBase[gxh::dlUsed++] = 0;
  if (gxh::dlOverflow || (gxh::dlUsed & 31)) return 0;
  return gxh::dlUsed;
}

void GXCallDisplayList(const void* list, uint32_t nbytes) {
  GX_RECORD("GXCallDisplayList(%u)", nbytes);
  if (!list || gxh::dlRecording) return;
  const uint8_t* p = static_cast<const uint8_t*>(list);
  size_t i = 0;
  while (i < nbytes) {
    const uint8_t op = p[i];
    const size_t left = nbytes - i;
    size_t len;
    if (op == 0x00 || op == 0x48) {
      len = 1;  // no-operation, vertex cache invalidation
    } else if (op == 0x08) {
      len = 6;  // command-processor register
    } else if (op == 0x10) {
      if (left < 5) break;
      const uint32_t words = ((static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2]) & 0xF) + 1;
      len = 5 + 4 * static_cast<size_t>(words);  // transform-unit registers
    } else if (op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38 || op == 0x61) {
      len = 5;  // indexed transform-unit load, pixel-engine register
    } else if (op >= 0x80 && op < 0xC0) {
      if (left < 3) break;
      const uint16_t count = static_cast<uint16_t>(p[i + 1] << 8 | p[i + 2]);
      const size_t used = gxh::replayPrimitive(op, count, p + i + 3, left - 3);
      if (used == 0 && count != 0) break;
      len = 3 + used;
    } else {
      break;
    }
    if (len > left) break;
    i += len;
  }
}
