// The vertices of every strip a piece of code draws from a world's shared 3D
// buffer, read back from the draws that reached the graphics host: one list a
// GXBegin, in draw order.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "display/primitive.h"
#include "platform/gx/gx_record.h"
#include "world/CFMode_World.h"

template <class F>
std::vector<std::vector<_TBPrimVertex>> sharedBufferDraws(CFMode_World* world, F&& f) {
  world->vertices3D.Flip();
  hostGxRecord(true);
  f();
  std::vector<std::vector<_TBPrimVertex>> out;
  int first = 0;
  const auto* all = static_cast<const _TBPrimVertex*>(world->vertices3D.buffer->data);
  for (const std::string& call : hostGxRecordedCalls()) {
    unsigned type = 0, count = 0;
    int format = 0;
    if (std::sscanf(call.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) != 3) continue;
    out.emplace_back(all + first, all + first + count);
    first += int(count);
    // Each draw's vertices start on a 64-byte boundary of the buffer.
    while ((first * int(sizeof(_TBPrimVertex))) % 64 != 0) ++first;
  }
  hostGxRecord(false);
  return out;
}
