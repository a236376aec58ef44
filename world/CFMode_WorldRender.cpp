// The world's drawing: the render-callback table merged into the pass over
// the sorted visible list.
#include <cstring>

#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"

unsigned int CFMode_World::AddRenderCallback(char layer, TFRenderCallbackFunction function, void* data, char flags,
                                             unsigned int id) {
  if (!renderCallbackTable || renderCallbackCount >= renderCallbacks) return 0;
  const int8_t at = static_cast<int8_t>(layer);
  // Before rows of a layer stay ahead of its after rows; rows of one kind keep the order they came in.
  int slot = 0;
  while (slot < renderCallbackCount) {
    const TFRenderCallback& row = renderCallbackTable[slot];
    if (row.layer > at || (row.layer == at && (row.flags & FRENDERCALLBACK_AFTER))) break;
    ++slot;
  }
  std::memmove(&renderCallbackTable[slot + 1], &renderCallbackTable[slot],
               sizeof(TFRenderCallback) * size_t(renderCallbackCount - slot));
  const uint32_t next = static_cast<uint32_t>(static_cast<int32_t>(nextRenderCallbackId));
  uint32_t given = id;
  if (given == 0) {
    given = next;
    nextRenderCallbackId = static_cast<int16_t>(next + 1);
  } else {
    nextRenderCallbackId = static_cast<int16_t>((given > next ? given : next) + 1);
  }
  renderCallbackTable[slot] = TFRenderCallback{function, data, given, at, static_cast<uint8_t>(flags)};
  ++renderCallbackCount;
  return given;
}

int CFMode_World::RemoveRenderCallback(unsigned int id) {
  for (int i = 0; i < renderCallbackCount; ++i) {
    if (renderCallbackTable[i].id != id) continue;
    std::memmove(&renderCallbackTable[i], &renderCallbackTable[i + 1],
                 sizeof(TFRenderCallback) * size_t(renderCallbackCount - i - 1));
    --renderCallbackCount;
    return 1;
  }
  return 0;
}

void ActionListRenderCallback(CFMode_World*, void* list) {
  frExecCompleteActionList(static_cast<CFActionListEntry*>(list));
}
