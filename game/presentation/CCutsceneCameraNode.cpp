/*
 * Copies the position and rotation of one node of an animated actor into a camera's working
 * values. Update and Reset both go through TakeActorView, which finds the actor through the owner
 * node's class. When it yields no view, the working values are left as they were.
 */
#include "game/presentation/CCutsceneCameraNode.h"

#include "game/core/CameraActorResource.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "kernel/crc.h"

CCameraActorResource* CActorCamera::Actor() const {
  // Read through the class each time: the class registers its client after the node is made.
  const TECCutsceneCameraParameters* k = m_pxOwnerNode ? fCutsceneCameraSettings(m_pxOwnerNode->entityClass) : nullptr;
  return k ? dynamic_cast<CCameraActorResource*>(k->cameraActor.client) : nullptr;
}

int CActorCamera::TakeActorView() {
  static const uint32_t kViewNode = bkStringCRC("cameranode", 0);
  CCameraActorResource* actor = Actor();
  if (!actor || actor->cutTime > 0.0f) return 0;
  // Read into locals, so a failed lookup cannot leave the working values half written.
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!actor->GetNodeInfo(kViewNode, position, nullptr, rotation)) return 0;
  for (int i = 0; i < 4; ++i) {
    m_afWorkingPosition[i] = position[i];
    m_afWorkingRotation[i] = rotation[i];
  }
  return 1;
}

void CActorCamera::Update(float weight) {
  TakeActorView();
  CCameraBase::Update(weight);
}

void CActorCamera::Reset(EChaseCam_ResetState state, float value) {
  CCameraBase::Reset(state, value);
  // Done after the base's reset so the actor's view has the last word; without a view the base's
  // result stands.
  if (TakeActorView()) ApplyToTransform();
}

void CActorCamera::UnsetAsCurrentCamera() {
  CCameraBase::UnsetAsCurrentCamera();
  if (CCameraActorResource* actor = Actor()) actor->playbackTime = 0.0f;
}

CFCamera* CCutsceneCameraNode::CreateCamera() { return GAME_NEW CActorCamera(); }

CFWorldNode* NodeFactory_CCutsceneCameraNode() { return gNodeFactory<CCutsceneCameraNode>(); }
