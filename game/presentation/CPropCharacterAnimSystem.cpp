#include "game/presentation/CPropCharacterAnimSystem.h"

#include "actor/animtree.h"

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
  active[id] = overlayNodes[id] ? 1 : 0;
  playing[id] = active[id];
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
}

void CPropCharacterAnimSystem::StopOverlayAnim(EQMVOverlayAnimID id, float time) {
  if (!inRange(id) || !active[id] || !overlayNodes[id]) return;
  baAnimTreeSetNodeBlend(overlayNodes[id], 0.0f, time > 0.0f ? time : OVERLAY_MIN_STOP_TIME, -1.0f, 0x1000);
  playing[id] = 0;
}
