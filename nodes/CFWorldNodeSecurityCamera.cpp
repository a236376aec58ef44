/*
 * Swings a camera node by putting a time-driven transform in place of its own. The fix-up builds
 * that transform over a copy of the placement and hands it to the camera; each Update then adds
 * the frame time to the node's clock and has Evaluate write a new matrix. Until the fix-up has
 * run, Update moves only the clock.
 */
#include "nodes/CFWorldNodeSecurityCamera.h"

#include <cmath>
#include <cstring>

#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "nodes/CECDefaultOrlixSecurityCamera.h"
#include "nodes/fClassParameters.h"
#include "world/CFEntityClass.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

const TECDefaultOrlixSecurityCameraParameters& parametersOf(CFEntityClass* c) {
  return fClassParameters<TECDefaultOrlixSecurityCameraParameters>(c, fDefaultOrlixSecurityCameraDescriptor);
}
}  // namespace

CFSecurityTransform::~CFSecurityTransform() {
  if (baseTransform) baseTransform->Release(FREF_STRONG);
}

void CFSecurityTransform::Evaluate(float t) {
  time = t;
  float base[4][4];
  if (baseTransform) {
    baseTransform->GetMatrix(base);
  } else {
    std::memcpy(base, bIdentityMatrix, sizeof base);
  }
  const float period = 2.0f * (pauseTime + sweepTime);
  // Whole cycles are dropped first. With a pause and a sweep of 1 s the period is 4, so t = 11.5
  // folds to 3.5, which is in the sweep back, and u = 0.5.
  if (t != 0.0f && period != 0.0f) {
    const float q = std::trunc(std::fabs(t) / std::fabs(period));
    t = t > 0.0f ? t - q * period : t + q * period;
  }
  float u;
  if (t < pauseTime) {
    u = 0.0f;
  } else if (t < pauseTime + sweepTime) {
    u = (t - pauseTime) / sweepTime;
  } else if (t < 2.0f * pauseTime + sweepTime) {
    u = 1.0f;
  } else {
    u = (period - t) / sweepTime;
  }
  float pan[4][4], m[4][4];
  // u runs from 0 to 1, so the arc is centred on the placement: a sweepAngle of 90 turns from -45
  // to +45 degrees.
  bmVanillaMatYRotation(pan, (u - 0.5f) * sweepAngle * kDegreesToRadians);
  bmVanillaMatMultiplyUnaligned44(m, base, pan);  // the pan, then the base placement
  SetMatrix(m);
}

CFWorldNodeSecurityCamera::CFWorldNodeSecurityCamera() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

CFWorldNodeSecurityCamera::~CFWorldNodeSecurityCamera() {
  if (securityTransform) securityTransform->Release(FREF_STRONG);
}

void CFWorldNodeSecurityCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeCamera::PostLoadFixup(world, pass);
  // A second pan would take the first as its base and add its swing to it, so an existing one ends
  // the fix-up here.
  if (pass != 0 || securityTransform) return;
  auto* pan = bkNew(BHEAPTAG_NEW_FECORE) CFSecurityTransform();
  if (!pan) return;
  const TECDefaultOrlixSecurityCameraParameters& p = parametersOf(entityClass);
  pan->sweepTime = p.sweepTime;
  pan->pauseTime = p.pauseTime;
  pan->sweepAngle = p.sweepAngle;
  pan->Evaluate(pan->time);
  if (currentTransform) {
    // The copy must be taken while currentTransform is still the placement, as the pan replaces it
    // below. Evaluating again brings the base into the matrix.
    pan->baseTransform = currentTransform->ReplicateTransform(nullptr);
    pan->Evaluate(pan->time);
  }
  securityTransform = pan;
  if (camera) camera->SetTransform(pan);
  // The pan takes the node's place: current and next are the same transform, as a placed node's are.
  if (currentTransform) currentTransform->Release(FREF_STRONG);
  currentTransform = pan;
  // securityTransform and currentTransform each hold a reference of their own; the destructor
  // gives back the first.
  pan->AddRef(FREF_STRONG);
  SetNextTransform(pan);
}

void CFWorldNodeSecurityCamera::Update() {
  CFWorldNodeCamera::Update();
  time += CFSystem::deltaTSeconds;
  if (securityTransform) securityTransform->Evaluate(time);
}

void CFWorldNodeSecurityCamera::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeCamera::fReplicateNodeData(copy);
  // The copy starts its cycle from the beginning, whatever point the source has reached.
  static_cast<CFWorldNodeSecurityCamera*>(copy)->time = 0.0f;
}

CFWorldNode* NodeFactory_CFWorldNodeSecurityCamera() { return bkNew(0x100D) CFWorldNodeSecurityCamera(); }
