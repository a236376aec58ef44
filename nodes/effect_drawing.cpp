/*
 * Gives effect nodes the camera's direction, vertex room and render states. A lock that returned
 * vertices has to be followed by fDrawEffectVertices, with a count of 0 if nothing is drawn, since
 * that call also unlocks. Both find the buffer through the node's world, so the node must stay in
 * that world between them.
 */
#include "nodes/effect_drawing.h"

#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFCamera.h"
#include "kernel/maths/quaternion.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/values.h"

namespace {
constexpr uint32_t kKeepRenderStates = 0x00000020u;
}  // namespace

_TBTexture* fEffectTexture(const TFResourceValue& texture) {
  // A texture value's client is a kernel resource of the texture type, whose record begins the texture's.
  auto* client = static_cast<CFResource*>(texture.client);
  return client && client->IsLoaded() && client->resource ? reinterpret_cast<_TBTexture*>(client->resource)
                                                            : nullptr;
}

bool fEffectViewDirection(float* v) {
  if (!fCurrentCamera || !fCurrentCamera->transform) {
    // A usable direction is stored even on failure, so a caller may ignore the result.
    v[0] = 0.0f, v[1] = 0.0f, v[2] = 1.0f;
    return false;
  }
  const CFTransform* placement = fCurrentCamera->blendState != FCHANGE_NONE && fCurrentCamera->blendSource
                                     ? &CFCamera::tempTransform
                                     : fCurrentCamera->transform;
  // The conversion writes to a local of four floats, so the caller's v needs room for only three.
  float direction[4];
  bmVanillaQuatToDirection(direction, placement->rotation, nullptr);
  v[0] = direction[0], v[1] = direction[1], v[2] = direction[2];
  return true;
}

void* fLockEffectVertices(CFWorldNode* node, int* available) {
  *available = 0;
  // The count is already 0 here, so a node without a world reports no room as well as null.
  CFMode_World* world = node->World();
  return world ? world->Lock3DVertexBuffer(available, 0) : nullptr;
}

void fDrawEffectVertices(CFWorldNode* node, int count, int primitive) {
  if (CFMode_World* world = node->World()) world->UnlockAndDraw3DVertexBuffer(count, primitive, nullptr);
}

bool fEffectOwnRenderStates(CFWorldNode* node) {
  // A block takes precedence: the keep flag is looked at only when there is none.
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(node->secondEntityClass)) {
    frSetRenderStateBlock(block);
    return true;
  }
  return (node->nodeFlags & kKeepRenderStates) != 0;
}

void fSetEffectBlendStates(int blendMode) {
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, blendMode != 4 ? 1 : 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, static_cast<unsigned>(blendMode), 0);
}
