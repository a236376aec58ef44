// Links camera instances and extra systems into the actor module's rings, as
// whoever creates them must: nothing in the engine makes either.
#pragma once
#include <cstring>

#include "actor/camerainstance.h"
#include "kernel/heap.h"

/// Puts the camera at the end of cameraList.
inline void linkCameraInstance(_TBCameraInstance* camera) {
  camera->prev = cameraList.prev;
  camera->next = &cameraList;
  cameraList.prev->next = camera;
  cameraList.prev = camera;
}

/// An extra system of capacity slots on the engine heap (freed by baDeleteExtraSystem), linked at the ring's end.
inline _TBExtraSystem* linkExtraSystem(int capacity, TBExtraItemRelease release, TBExtraSystemDelete onDelete) {
  const size_t bytes = sizeof(_TBExtraSystem) + size_t(capacity) * (sizeof(uint32_t) + sizeof(void*));
  auto* s = static_cast<_TBExtraSystem*>(bkMalloc(bytes, 0x2002));
  if (!s) return nullptr;
  std::memset(s, 0, bytes);
  s->capacity = capacity;
  s->items = reinterpret_cast<void**>(s + 1);
  s->slots = reinterpret_cast<uint32_t*>(s->items + capacity);
  s->releaseItem = release;
  s->deleteCallback = onDelete;
  s->prev = bExtraSystemList.prev;
  s->next = &bExtraSystemList;
  bExtraSystemList.prev->next = s;
  bExtraSystemList.prev = s;
  return s;
}
