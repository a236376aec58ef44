/*
 * Holds a viewpoint, its field of view and its clip planes, and turns them into the display's view
 * settings. Update advances the two timed changes, a blend from another camera and a field of view
 * change, and SetupView then reads the result and sends it to the display. fBlendFrom starts both
 * changes together and keeps a reference to the source camera while it is needed. Placement is
 * read through a transform pointer that may be the camera's own member or a shared, counted one.
 * Fields of view are kept in degrees and converted to radians at the display calls.
 */
#include "framework/CFCamera.h"

#include <cstdio>
#include <cstring>

#include "display/view.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

CFCamera* fCurrentCamera = nullptr;
// One scratch transform serves all cameras, so a blended placement is good only until the next
// camera blends into it.
CFTransform CFCamera::tempTransform(0u);

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

void releaseCamera(CFCamera*& camera) {
  if (camera) camera->Release();
  camera = nullptr;
}
}  // namespace

CFCamera::CFCamera(const char* name, unsigned int flags)
    : CFFactoryClass(name),
      next(this),
      previous(this),
      cameraFlags(flags),
      ownTransform(FTRANSFORM_HAS_ROTATION),
      transform(&ownTransform),
      heldTransform(&ownTransform) {
  // The embedded transform starts with one count for heldTransform and one spare. Releasing the
  // held one, in SetTransform or the destructor, takes it from 2 to 1, so the count never reaches
  // zero on a member that was not allocated by itself.
  ownTransform.strongRefs = 2;
  ownTransform.refs = 2;
}

CFCamera::~CFCamera() {
  Deactivate();
  releaseCamera(blendSource);
  if (fCurrentCamera == this) fCurrentCamera = nullptr;
  if (heldTransform) heldTransform->Release(FREF_STRONG);
  heldTransform = nullptr;
  transform = nullptr;
  if (context && context->activeCamera == this) context->SetActiveCamera(nullptr, FCHANGE_NONE, 1.0f);
  // A node deletes its camera whoever holds it: a camera blending from this one must not reach it later.
  if (context) context->ForgetBlendSource(this);
  // A camera starts as a ring of one, linked to itself, so unlinking needs no null checks and also
  // works when it is alone.
  previous->next = next;
  next->previous = previous;
  next = previous = this;
  context = nullptr;
}

void CFCamera::Activate() { ++activeCount; }
void CFCamera::Deactivate() { --activeCount; }
void CFCamera::SetAsCurrentCamera() {}
void CFCamera::UnsetAsCurrentCamera() {}
void CFCamera::Input(float) {}
void CFCamera::ResetCamera() {}

void CFCamera::GetName(char* out, int size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", "Default Camera");
}

void CFCamera::SetFov(float horizontal, float vertical, EFChangeType type, float duration) {
  if (type == FCHANGE_NONE) return;
  // A negative vertical angle asks for one derived from the horizontal angle.
  if (vertical < 0.0f) vertical = bdCalcVerticalFOV(horizontal * kDegToRad, 0.0f, 0.0f) * kRadToDeg;
  // Without a positive duration a change would never progress, so it applies at once,
  // as the display context's setters do.
  if (type == FCHANGE_IMMEDIATE || !(duration > 0.0f)) {
    hFov = targetHFov = horizontal;
    vFov = targetVFov = vertical;
    fovState = FCHANGE_NONE;
    return;
  }
  // The change starts from the current values, so one requested while another runs carries on from
  // where the view is, without a jump.
  startHFov = hFov;
  startVFov = vFov;
  targetHFov = horizontal;
  targetVFov = vertical;
  fovDuration = duration;
  fovElapsed = 0.0f;
  fovState = type;
}

void CFCamera::SetClipPlanes(float nearDistance, float farDistance) {
  nearClip = nearDistance;
  farClip = farDistance;
}

void CFCamera::SetTransform(CFTransform* t) {
  if (heldTransform) heldTransform->Release(FREF_STRONG);
  // Both pointers move together, since heldTransform records which reference to give back later. A
  // null transform is accepted and leaves SetupView with nothing to set up.
  transform = heldTransform = t;
  if (t) t->AddRef(FREF_STRONG);
}

void CFCamera::Update(float dt) {
  if (blendState != FCHANGE_NONE) {
    // The blend runs on the system's frame time and the field of view on the dt passed in, so
    // scaling dt affects only the latter.
    blendElapsed += CFSystem::deltaTSeconds;
    if (blendElapsed > blendDuration) {
      blendState = FCHANGE_NONE;
      releaseCamera(blendSource);
    }
  }
  if ((cameraFlags & FCAMERA_MANAGES_FOV) && fovState != FCHANGE_NONE) {
    fovElapsed += dt;
    const float w = fChangeWeight(fovState, fovElapsed, fovDuration);
    // At full weight the targets are stored directly, so the end values carry no rounding. Before
    // that the two are mixed: from 60 to 90 degrees at weight 0.25 gives 90 * 0.25 + 60 * 0.75 =
    // 67.5.
    if (w >= 1.0f) {
      hFov = targetHFov;
      vFov = targetVFov;
      fovState = FCHANGE_NONE;
    } else {
      hFov = targetHFov * w + startHFov * (1.0f - w);
      vFov = targetVFov * w + startVFov * (1.0f - w);
    }
  }
}

// The weight is this camera's share: 0 gives the source's placement, 1 its own. With x at 10 here
// and 2 in the source, 0.25 gives 10 * 0.25 + 2 * 0.75 = 4. The slerp starts from this camera's
// rotation, hence its 1 - weight.
void CFCamera::Blend(CFTransform* out, float weight) {
  if (!blendSource || !blendSource->transform || !transform) return;
  const CFTransform& from = *blendSource->transform;
  out->flags |= FTRANSFORM_HAS_SCALE | FTRANSFORM_HAS_ROTATION;
  bmVanillaVectorCombine(out->position, transform->position, weight, from.position, 1.0f - weight);
  bmVanillaQuatSlerp(out->rotation, transform->rotation, from.rotation, 1.0f - weight);
}

void CFCamera::SetupView(CFCameraContext* ctx) {
  CFTransform* placement = transform;
  if (blendState != FCHANGE_NONE && blendSource) {
    Blend(&tempTransform, fChangeWeight(blendState, blendElapsed, blendDuration));
    placement = &tempTransform;
  }
  if (!placement) return;  // nothing to look from

  float view[4][4];
  const float* p = placement->position;
  if (ctx && ctx->wobbleType != 0) {
    float m[4][4], offset[4];
    bmVanillaQuatToMatrix(m, placement->rotation);
    bmVanillaQuatInvToMatrix(view, placement->rotation);  // the transpose of m
    // The wobble offset is given along the camera's own axes, so it is rotated into world space
    // before it is added to the position. The view direction is not affected.
    bmGCMatMultiplyVector2(offset, m, ctx->wobbleOffset);
    bdSetViewPosition(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]);
  } else {
    bmVanillaQuatInvToMatrix(view, placement->rotation);
    bdSetViewPosition(p[0], p[1], p[2]);
  }
  bdSetViewMatrix(view);
  if (cameraFlags & FCAMERA_SETS_CLIP_PLANES) bdSetViewClipPlanes(nearClip, farClip);
  if (cameraFlags & FCAMERA_MANAGES_FOV) bdSetFOV(hFov * kDegToRad, vFov * kDegToRad);
  bdSetupView();
}

void CFCamera::fBlendFrom(CFCamera* source, EFChangeType type, float duration) {
  // Stopping a blend this way leaves blendSource referenced until the next timed blend or the
  // destructor releases it.
  if (type == FCHANGE_NONE || !source) {
    blendState = FCHANGE_NONE;
    return;
  }
  if (type == FCHANGE_IMMEDIATE) {
    blendState = FCHANGE_NONE;
    // An immediate change copies the source's placement into the transform in use, so if that one
    // is shared, its other users move too. The field of view is left alone.
    if (transform && source->transform) {
      std::memcpy(transform->position, source->transform->position, sizeof transform->position);
      std::memcpy(transform->rotation, source->transform->rotation, sizeof transform->rotation);
      std::memcpy(transform->scale, source->transform->scale, sizeof transform->scale);
      transform->flags |= FTRANSFORM_CHANGED;
    }
    return;
  }
  // The new reference is taken before the old one is released, because source may be the camera
  // already being blended from and that could be its last reference.
  source->AddRef();
  releaseCamera(blendSource);  // a blend already running gives its source back
  blendSource = source;
  blendDuration = duration;
  blendElapsed = 0.0f;
  blendState = type;
  // The view turns from the source's field of view back to this camera's own.
  const float h = hFov, v = vFov;
  // SetFov takes its start from the current values, so the source's are put there first and this
  // camera's own become the target. With 90 here and 60 in the source, the view opens from 60 to
  // 90.
  hFov = source->hFov;
  vFov = source->vFov;
  SetFov(h, v, type, duration);
}

CFCamera* CFCamera::ReplicateCamera(CFCamera* dst) {
  if (!dst) dst = bkNew(BHEAPTAG_NEW_FECORE) CFCamera("CFCamera", FCAMERA_DEFAULT_FLAGS);
  if (!dst) return nullptr;
  dst->cameraFlags = cameraFlags;
  dst->userWord = userWord;
  dst->hFov = hFov;
  dst->vFov = vFov;
  dst->targetHFov = targetHFov;
  dst->targetVFov = targetVFov;
  dst->fovDuration = fovDuration;
  dst->fovElapsed = fovElapsed;
  dst->fovState = fovState;
  dst->nearClip = nearClip;
  dst->farClip = farClip;
  // A camera on its own transform hands over a copy of the values, so the two then move apart
  // freely. One on an outside transform shares it with the copy, which takes its own reference.
  if (transform == &ownTransform) {
    if (dst->transform) {
      std::memcpy(dst->transform->position, ownTransform.position, sizeof ownTransform.position);
      std::memcpy(dst->transform->rotation, ownTransform.rotation, sizeof ownTransform.rotation);
      std::memcpy(dst->transform->scale, ownTransform.scale, sizeof ownTransform.scale);
      dst->transform->flags |= FTRANSFORM_CHANGED;
    }
  } else {
    dst->SetTransform(transform);
  }
  return dst;
}

CFFactoryClass* ClassFactory_CFCamera() { return bkNew(BHEAPTAG_NEW_FECORE) CFCamera("CFCamera", FCAMERA_DEFAULT_FLAGS); }
