#include "game/presentation/CPropCharacterAnimSystem.h"

void CPropCharacterAnimSystem::OverlaySingleAnim(EQMVOverlayAnimID id, float blendIn, float blendOut,
                                                 unsigned flags) {
  if (!inRange(id)) return;
  active[id] = 1;
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
  lastFlags = flags;
}

void CPropCharacterAnimSystem::OverlaySingleAnimFinalise(EQMVOverlayAnimID id, float blendIn, float blendOut) {
  if (!inRange(id)) return;
  active[id] = 0;
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
}
