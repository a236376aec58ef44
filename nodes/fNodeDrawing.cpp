/*
 * Helpers for the nodes' render passes, which keep no state of their own.
 */
#include "nodes/fNodeDrawing.h"

#include <cstdint>
#include <cstring>

#include "framework/CFCamera.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFWorldNode.h"

const CFTransform* fCurrentCameraPlacement() {
  if (!fCurrentCamera) return nullptr;
  if (fCurrentCamera->blendSource && fCurrentCamera->blendState != FCHANGE_NONE) return &CFCamera::tempTransform;
  return fCurrentCamera->transform;
}

bool fApplyNodeRenderStates(CFWorldNode* node) {
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(node->secondEntityClass)) {
    frSetRenderStateBlock(block);
    return true;
  }
  return (node->nodeFlags & FNODE_KEEPRENDERSTATES) != 0;
}

float fApproxSqrt(float v) {
  int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // Shifting the distance from the bits of 1.0 halves the exponent. For 4 the guess is 2 and the
  // result exactly 2; for 2 the guess is 1.5 and the result (1.5 + 1.3333) / 2 = 1.4167. For 0 the
  // guess is tiny but not zero, so the division holds and the result is almost 0.
  bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
  float guess;
  std::memcpy(&guess, &bits, sizeof guess);
  return (guess + v / guess) * 0.5f;
}

_TBTexture* fFindNodeTexture(_TBPackageIndex* package, uint32_t crc) {
  // A CRC of 0 means no texture is named, so nothing is searched or loaded.
  if (!crc) return nullptr;
  _TBResourceInfo* r = package ? bkFindResourceByCRC(EBRESTYPE_TEXTURE, crc, package->id, BRESGROUP_KEEP, 1)
                               : bLoadResourceByCRC(nullptr, crc, EBRESTYPE_TEXTURE, BRESGROUP_KEEP);
  return reinterpret_cast<_TBTexture*>(r);
}
