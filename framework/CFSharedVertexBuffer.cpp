/*
 * Hands out one display vertex buffer piece by piece from the front: Lock returns the address of
 * the first free vertex, and UnlockAndDraw draws from there and advances the used count. A
 * successful Lock must be followed by UnlockAndDraw, even with a count of 0, since that is where
 * the buffer is unlocked.
 */
#include "framework/CFSharedVertexBuffer.h"

#include <cstddef>

#include "display/primitive.h"

CFSharedVertexBuffer::CFSharedVertexBuffer()
    : capacity(0), used(0), vertexType(0), vertexSize(0), buffer(nullptr), spare(0) {}

CFSharedVertexBuffer::~CFSharedVertexBuffer() { Destroy(); }

void CFSharedVertexBuffer::Create(int type, int count) {
  vertexType = type;
  capacity = count > 0 ? count : 0;
  used = 0;
  vertexSize = bGetVertexSize(type);
  buffer = nullptr;
  if (capacity != 0 && !bdVertexBufferCreate(&buffer, capacity, static_cast<unsigned int>(type), 0, 1)) {
    // Without a display buffer the store hands out nothing.
    capacity = 0;
    buffer = nullptr;
  }
}

void CFSharedVertexBuffer::Destroy() {
  // Capacity 0 means no buffer exists, so the destructor may follow an explicit Destroy.
  if (capacity == 0) return;
  capacity = 0;
  bdVertexBufferDestroy(buffer);
  buffer = nullptr;
}

void* CFSharedVertexBuffer::Lock(int* available, int wanted) {
  const int left = capacity - used > 0 ? capacity - used : 0;
  if (wanted != 0 && left < wanted) {
    if (available) *available = 0;
    return nullptr;
  }
  if (available) *available = left;
  if (capacity == 0 || left == 0) {
    if (available) *available = 0;
    return nullptr;
  }
  auto* base = static_cast<uint8_t*>(bdVertexBufferLock(buffer, 0));
  if (!base) {
    if (available) *available = 0;
    return nullptr;
  }
  return base + static_cast<size_t>(used) * vertexSize;
}

void CFSharedVertexBuffer::UnlockAndDraw(int count, int primitiveType, char*) {
  if (buffer) bdVertexBufferUnlock(buffer);
  if (count <= 0 || !buffer) return;
  // A draw past the locked room is refused by the buffer's range check and hands nothing out.
  if (count > capacity - used) return;
  bdDrawPrimitiveVB(static_cast<unsigned int>(primitiveType), buffer, used, count);
  used += count;
  // With 24-byte vertices and 5 used, 120 bytes is no multiple of 64, so the count moves on to 8
  // (192 bytes).
  if (vertexSize > 0)
    while (used < capacity && (static_cast<int64_t>(used) * vertexSize) % 64 != 0) ++used;
}
