/*
 * Steers a camera by a tracking transform built from a source and a target that the node's class
 * names. PostLoadFixup builds it once and gives it to both the node and the camera; Update then
 * advances the time, evaluates the splines and bones that feed it, and recomputes the tracking.
 * The node keeps a reference on each transform it creates until its destructor.
 */
#include "nodes/CFWorldNodeTrackingCamera.h"

#include <cstring>

#include "framework/CFActorNodeTransform.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/crc.h"
#include "nodes/CECDefaultOrlixCameraClasses.h"
#include "nodes/fClassParameters.h"
#include "world/CFSplineTransform.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeStandard.h"

namespace {
const TECDefaultOrlixTrackingCameraParameters& parametersOf(CFEntityClass* c) {
  return fClassParameters<TECDefaultOrlixTrackingCameraParameters>(c, fDefaultOrlixTrackingCameraDescriptor);
}

void release(CFTransform* t) {
  if (t) t->Release(FREF_STRONG);
}
}  // namespace

// Polling for Update is asked for here, because the splines, bones and tracking advance only
// there.
CFWorldNodeTrackingCamera::CFWorldNodeTrackingCamera() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

CFWorldNodeTrackingCamera::~CFWorldNodeTrackingCamera() {
  release(sourceSpline);
  release(sourceActorNode);
  release(targetSpline);
  release(targetActorNode);
  release(tracking);
}

// Turns a class's node into a transform. A new spline or bone transform is also stored through its
// out pointer, and that member owns the reference; a node's own transform is returned with none
// added. Null comes back for no node or a failed allocation.
CFTransform* CFWorldNodeTrackingCamera::end(CFWorldNode* node, const char* boneName, CFSplineTransform** spline,
                                            CFActorNodeTransform** bone) {
  if (!node) return nullptr;
  const TECDefaultOrlixTrackingCameraParameters& p = parametersOf(entityClass);
  if (node->type == FNODETYPE_SPLINE) {
    auto* on = bkNew(BHEAPTAG_NEW_FECORE) CFSplineTransform(FTRANSFORM_HAS_ROTATION,
                                                              static_cast<CFWorldNodeSplineBase*>(node));
    if (!on) return nullptr;
    on->loopMode = static_cast<EQMVEvalSplineLoopMode>(p.splineLoopMode);
    on->positionMode = static_cast<EQMVEvalSplinePosition>(p.splinePositionMode);
    on->splineScale = p.splineScale;
    // Evaluated at the start of the spline, so that the transform has values before the first
    // Update.
    on->Evaluate(0.0f);
    *spline = on;
    return on;
  }
  // The class's field holds at most 31 characters and its terminator; a bone name is never read past it.
  const size_t length = strnlen(boneName, FTRACKINGCAMERA_BONE_SIZE - 1);
  CFActorResource* actor =
      node->type == FNODETYPE_PROP ? static_cast<CFWorldNodeAdvanced*>(node)->ActorResource() : nullptr;
  if (actor && length > 0) {
    char name[FTRACKINGCAMERA_BONE_SIZE] = {};
    std::memcpy(name, boneName, length);
    auto* on = bkNew(BHEAPTAG_NEW_FECORE)
        CFActorNodeTransform(actor, bkStringLwrCRC(name, 0), 0xC0000000u);
    if (!on) return nullptr;
    *bone = on;
    return on;
  }
  // Reached also by a prop that has no actor resource or whose bone name is empty.
  return node->currentTransform;
}

void CFWorldNodeTrackingCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeCamera::PostLoadFixup(world, pass);
  // An existing tracking transform marks the work as done; a second run would overwrite pointers
  // that own references.
  if (pass != 0 || tracking) return;
  // The camera stays on the node's transform if the allocation below fails.
  if (camera) camera->SetTransform(currentTransform);
  auto* t = bkNew(BHEAPTAG_NEW_FECORE) CFTrackingTransform(nullptr, nullptr, FTRANSFORM_HAS_ROTATION);
  if (!t) return;
  tracking = t;
  if (camera) camera->SetTransform(t);
  const TECDefaultOrlixTrackingCameraParameters& p = parametersOf(entityClass);
  CFTransform* source = end(p.sourceNode.node, p.sourceBone, &sourceSpline, &sourceActorNode);
  if (!source) {
    // No source: the camera keeps the place it was put.
    source = currentTransform;
    if (currentTransform) t->CopyValuesFrom(currentTransform);
  }
  if (source) t->SetSource(source);
  CFTransform* target = end(p.targetNode.node, p.targetBone, &targetSpline, &targetActorNode);
  t->SetTarget(target ? target : t->source);
  // The tracking takes the node's place: current and next are the same transform, as a placed node's are.
  if (currentTransform) currentTransform->Release(FREF_STRONG);
  currentTransform = t;
  // The creation reference belongs to tracking; currentTransform needs one of its own.
  t->AddRef(FREF_STRONG);
  t->flags |= FTRANSFORM_CHANGED;
  SetNextTransform(t);
}

void CFWorldNodeTrackingCamera::Update() {
  CFWorldNodeCamera::Update();
  time += CFSystem::deltaTSeconds;
  if (sourceSpline) sourceSpline->Evaluate(time);
  if (targetSpline) targetSpline->Evaluate(time);
  if (sourceActorNode) sourceActorNode->Evaluate();
  if (targetActorNode) targetActorNode->Evaluate();
  // The inputs are evaluated above first, so the tracking works from this update's values. A
  // source spline also supplies the roll, from its twist.
  if (tracking && tracking->target) {
    if (sourceSpline) tracking->roll = sourceSpline->twist;
    tracking->UpdateTracking();
  }
}

void CFWorldNodeTrackingCamera::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeCamera::fReplicateNodeData(copy);
  // Travel along the splines starts over in the copy instead of at this node's time.
  static_cast<CFWorldNodeTrackingCamera*>(copy)->time = 0.0f;
}

CFWorldNode* NodeFactory_CFWorldNodeTrackingCamera() { return bkNew(0x100D) CFWorldNodeTrackingCamera(); }
