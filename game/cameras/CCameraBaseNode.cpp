/*
 * Ties a placed camera node to the game camera it owns. Parsing finds the camera and leaves the
 * node disabled; the first fix-up pass then copies the class's values, room, placement and target
 * into the camera, and later passes are only forwarded. Settings reads m_pxEntityClass, so it
 * gives the class's values only once that pass has stored the class.
 */
#include "game/cameras/CCameraBaseNode.h"

#include "game/cameras/CCameraBase.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraBase.h"

void CCameraBaseNode::ParseNode(CFMode_World* world) {
  CFWorldNodeCamera::ParseNode(world);
  m_pxCamera = CCameraBase::OfNode(this);
  // Cleared after the base class has parsed, so that an enabled flag set there does not survive.
  nodeFlags &= ~FNODE_ENABLED;
}

// The shared array itself must be passed, since OfNode compares its address.
CFCamera* CCameraBaseNode::CreateCamera() { return GAME_NEW CCameraBase(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

TECCameraBaseParameters* CCameraBaseNode::Settings() const { return fCameraBaseSettings(m_pxEntityClass); }

void CCameraBaseNode::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeCamera::PostLoadFixup(world, pass);
  m_pxCamera = CCameraBase::OfNode(this);
  if (!m_pxCamera) return;
  if (pass == fFirstFixupPassNumber) {
    // Has to come before the first call of Settings, which reads this member.
    m_pxEntityClass = entityClass;
    CCameraBase& c = *m_pxCamera;
    c.m_pxOwnerNode = this;
    // The 0 keeps the world's current room unchanged while the camera records its own.
    c.SetRoom(room, sector, 0);
    if (const TECCameraBaseParameters* s = Settings()) {
      const struct {
        uint8_t value;
        uint32_t flag;
      } cameraFlags[] = {{s->trackTarget, CAMERABASE_TRACKING},
                         {s->trackReversed, CAMERABASE_REVERSED},
                         {s->externalTransform, CAMERABASE_TRANSFORMLOCKED},
                         {s->moveNodeWithCamera, CAMERABASE_DRIVENODE},
                         {s->keepRoomSettings, CAMERABASE_KEEPROOMSECTORS}},
        holdFlags[] = {{s->holdWorld, CAMERAHOLD_APPLY},
                       {s->holdObjects, CAMERAHOLD_SIMULATION},
                       {s->holdPlayer, CAMERAHOLD_PLAYER},
                       {s->holdEnemies, CAMERAHOLD_CHARACTERS},
                       {s->holdSplineMovers, CAMERAHOLD_SPLINES}};
      // Only bit 0 of each byte counts, and flags are added, so those already set on the camera
      // stay.
      for (const auto& f : cameraFlags)
        if (f.value & 1) c.m_unCameraFlags |= f.flag;
      for (const auto& f : holdFlags)
        if (f.value & 1) c.m_unHoldFlags |= f.flag;
    }
    c.m_fWorkingFov = c.hFov;
    c.ApplyFov(c.m_fWorkingFov);
    if (c.transform) {
      for (int k = 0; k < 4; ++k) {
        c.m_afWorkingPosition[k] = c.transform->position[k];
        c.m_afWorkingRotation[k] = c.transform->rotation[k];
      }
      c.transform->position[3] = 1.0f;
    }
    if (const TECCameraBaseParameters* s = Settings()) {
      if (s->controllerNode.node) c.m_pxSecondaryNode = s->controllerNode.node;
      // A null target node changes nothing, so such a camera starts without a target.
      c.SetTarget(s->targetNode.node);
    }
  }
  m_pxCamera->PostLoadFixup(world, pass);
}

void CCameraBaseNode::PreShutdown(int pass) {
  // The camera gets its call first, while it still exists.
  if (m_pxCamera) m_pxCamera->PreShutdown(pass);
  // The camera node deletes the camera on its first pass.
  if (pass == 0) m_pxCamera = nullptr;
  CFWorldNodeCamera::PreShutdown(pass);
}

CFWorldNode* NodeFactory_CCameraBaseNode() { return gNodeFactory<CCameraBaseNode>(); }
