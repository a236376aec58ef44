/*
 * Carries a movable, drawable node through a frame: PostUpdate integrates motion into the next
 * transform, fDoEndUpdate commits that over the current one, and TestVisibility tests the current
 * placement against a frustum. Motion is read from the current transform while the moved placement
 * goes to the next, falling back to the current one when there is no next. Portal checks run
 * inside the commit, because they need both the old and the new position.
 */
#include "world/CFWorldNodeAdvanced.h"

#include <cstring>

#include "framework/CFFrustum.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

CFWorldNodeAdvanced::CFWorldNodeAdvanced(EFWorldNodeType t, EFWorldNodeSubType s) : CFWorldNode(t, s) {
  nodeFlags |= FNODE_MOVABLE;
}

void CFWorldNodeAdvanced::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  // Both integers are read even when the layer is absent, which keeps the cursor on the next
  // field; the default layer then stays. Only the low byte counts, taken as signed: 192 gives -64.
  for (int8_t& layer : drawLayers) {
    const int32_t present = p->fGetNextInt();
    const int32_t value = p->fGetNextInt();
    if (present) layer = static_cast<int8_t>(value & 0xFF);
  }
  lightingMask = p->fGetNextHex8(0);
  viewportMask = p->fGetNextHex8(0);
  const int32_t limited = p->fGetNextInt();
  const float distance = p->fGetNextFloat();
  maxDistanceSquared = limited ? distance * distance : 0.0f;
  frReleaseEntityClass(secondEntityClass);
  secondEntityClass = p->fGetNextEntityClass(1);
  if (p->fGetNextInt() & 1) nodeFlags |= FNODE_ONLYINCURRENTROOM;
}

void CFWorldNodeAdvanced::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* to = static_cast<CFWorldNodeAdvanced*>(copy);
  std::memcpy(to->drawLayers, drawLayers, sizeof drawLayers);
  to->cameraDistanceSquared = cameraDistanceSquared;
  to->maxDistanceSquared = maxDistanceSquared;
  to->lightingMask = lightingMask;
}

void CFWorldNodeAdvanced::PostUpdate() {
  CFTransform* current = currentTransform;
  if ((nodeFlags & FNODE_STATIC) || !current || (current->flags & FTRANSFORM_DRIVEN)) return;
  CFTransform* target = nextTransform ? nextTransform : current;
  if (current->flags & FTRANSFORM_MOVING) {
    float(&motion)[4][4] = static_cast<CFMovingTransform*>(current)->motion;
    float* velocity = motion[0];
    const float* acceleration = motion[1];
    const float dt = CFSystem::deltaT60ths;
    for (int k = 0; k < 3; ++k) {
      // The step uses the velocity from before this frame's acceleration: velocity 2, acceleration
      // 0.5 and dt 2 move the node by 4 + 1 = 5 and leave velocity 3.
      target->position[k] += velocity[k] * dt + acceleration[k] * (0.5f * dt * dt);
      velocity[k] += acceleration[k] * dt;
    }
    if (current->flags & FTRANSFORM_PERFRAMEMOTION) {
      // The offset is added whole on each call, not scaled by dt.
      for (int k = 0; k < 3; ++k) target->position[k] += motion[2][k];
      // The spin turns the next placement: the commit copies it over the current one, which would lose it.
      bmVanillaQuatMultiply(target->rotation, target->rotation, motion[3]);
    }
  }
  current->flags |= FTRANSFORM_CHANGED;
}

void CFWorldNodeAdvanced::fDoEndUpdate() {
  CFTransform* current = currentTransform;
  if (!current) return;
  if (current->flags & FTRANSFORM_TELEPORTED) {
    current->flags &= ~FTRANSFORM_TELEPORTED;
    return;
  }
  if (fChecksPortals() && nextTransform && nextTransform != current) CheckPortals(1);
  // Read again, because a portal crossing runs the virtual Teleport and ReattachNode, which may
  // change the node's transforms.
  current = currentTransform;
  if (!current) return;
  if (const CFTransform* next = nextTransform; next && next != current) {
    std::memcpy(current->position, next->position, sizeof current->position);
    std::memcpy(current->rotation, next->rotation, sizeof current->rotation);
    std::memcpy(current->scale, next->scale, sizeof current->scale);
  }
  current->flags |= FTRANSFORM_CHANGED;
}

int CFWorldNodeAdvanced::TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) {
  const CFMode_World* world = World();
  const uint8_t bit = static_cast<uint8_t>(1u << ((world ? world->viewportIndex : 0) & 7));
  // Cleared first, so that every early return leaves the node unseen in this viewport while the
  // bits of the other seven stay.
  viewportVisible &= static_cast<uint8_t>(~bit);
  if (nodeFlags & FNODE_BOUNDSEVERYTEST) CalculateBounds();
  CFTransform* current = currentTransform;
  if (!current) return 0;
  frustumResult = static_cast<int8_t>(frustum->TestSphere(current->position, boundingRadius));
  if (frustumResult == 0) return 0;
  // Seen through one portal by one path: the opening's own frustum must hold the node too.
  if (view && view->portal && view->pathCount == 1 && !(pollingFlags & FPOLL_ALWAYSVISIBLE) &&
      view->portal->frustum.TestSphere(current->position, boundingRadius) == 0) {
    frustumResult = 0;
    return 0;
  }
  if (frustumResult == 1) {
    viewportVisible |= bit;
    return 1;
  }
  // Only a sphere that crosses the frustum gets this far. The box, placed by the current
  // transform, then decides, and can still turn the 2 into 0.
  _TFBoundingBox box;
  for (int k = 0; k < 3; ++k) {
    box.min[k] = boundsMin[k];
    box.max[k] = boundsMax[k];
  }
  frustumResult = static_cast<int8_t>(frustum->TestBoundingBox(&box, current));
  if (frustumResult) viewportVisible |= bit;
  return frustumResult ? 1 : 0;
}
