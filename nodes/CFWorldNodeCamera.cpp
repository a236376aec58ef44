/*
 * Owns a framework camera on behalf of a world node, from its creation at parse, copy or run-time
 * set-up to its deletion on pass 0 of PreShutdown. All three creation paths go through
 * replaceCamera, which deletes the old camera first, and the other methods cope with a null one.
 */
#include "nodes/CFWorldNodeCamera.h"

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
}

CFWorldNodeCamera::~CFWorldNodeCamera() = default;

CFCamera* CFWorldNodeCamera::CreateCamera() {
  return bkNew(BHEAPTAG_NEW_FECORE) CFCamera("CFCamera", FCAMERA_DEFAULT_FLAGS);
}

void CFWorldNodeCamera::replaceCamera() {
  delete camera;
  camera = CreateCamera();
}

void CFWorldNodeCamera::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  replaceCamera();
  CFWorldFileParser* p = world;
  const float fov = p->fGetNextFloat();
  const float nearClip = p->fGetNextFloat();
  const float farClip = p->fGetNextFloat();
  // The three numbers are read before this test, so that the parser stands at the next record even
  // when no camera could be made.
  if (!camera) return;
  camera->SetFov(fov * kRadiansToDegrees, -1.0f, FCHANGE_IMMEDIATE, 1.0f);
  camera->SetClipPlanes(nearClip, farClip);
  if (world->cameraContext) world->cameraContext->AddCamera(camera);
}

void CFWorldNodeCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeAdvanced::PostLoadFixup(world, pass);
  if (pass == 0 && camera) camera->SetTransform(currentTransform);
}

void CFWorldNodeCamera::PreShutdown(int pass) {
  if (pass == 0) {
    // A viewport still naming this node would reach its camera after the node is gone.
    if (CFMode_World* world = World()) world->fForgetViewportCamera(this);
    delete camera;
    camera = nullptr;
  }
  CFWorldNodeAdvanced::PreShutdown(pass);
}

void CFWorldNodeCamera::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeAdvanced::fReplicateNodeData(copy);
  // Each node deletes its own camera in PreShutdown; a pointer shared with the copy would be
  // deleted twice.
  static_cast<CFWorldNodeCamera*>(copy)->replaceCamera();
}

void CFWorldNodeCamera::InitialiseFromStructure(void*) { replaceCamera(); }

CFWorldNode* NodeFactory_CFWorldNodeCamera() { return bkNew(0x100D) CFWorldNodeCamera(); }
