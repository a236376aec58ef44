/*
 * Turns a shared placement into matrices and back, and counts who holds it. The scale and rotation
 * flags decide which stored parts matter: a matrix built while a flag is clear leaves that part
 * out, whatever the field holds. CopyValuesFrom, SetMatrix, SetLookAt and UpdateTracking raise
 * FTRANSFORM_CHANGED, while replication copies the flags as they are. Tracking transforms hold
 * strong references to their source and target and work out their placement when UpdateTracking is
 * called.
 */
#include "framework/CFTransform.h"

#include <cmath>
#include <cstring>

#include "framework/CFCamera.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {
constexpr unsigned short kTransformTag = BHEAPTAG_NEW_FECORE;

void setIdentity(CFTransform& t) {
  const float p[4] = {0, 0, 0, 1}, one[4] = {1, 1, 1, 1};
  std::memcpy(t.position, p, sizeof p);
  std::memcpy(t.rotation, p, sizeof p);
  std::memcpy(t.scale, one, sizeof one);
  t.cameraDistance = 0;
}

// A slot owns one strong reference to what it points at; passing null only lets go, which is how
// the destructor uses it. The slot must be null or hold a counted transform on entry, hence the
// nullptr initialisers in the tracking constructor.
void holdRef(CFTransform*& slot, CFTransform* t) {
  if (slot) slot->Release(FREF_STRONG);
  slot = t;
  if (t) t->AddRef(FREF_STRONG);
}
}  // namespace

// Both counts start at 1, so the creator already owns a strong reference and gives it up with
// Release(FREF_STRONG).
CFTransform::CFTransform(unsigned int f) : flags(f | FTRANSFORM_CHANGED), strongRefs(1), refs(1) {
  setIdentity(*this);
}

CFTransform::CFTransform(const float (*m)[4], unsigned int f) : CFTransform(f) {
  // The flags come from f alone: a scale found in m is stored, but GetMatrix applies it only if f
  // has FTRANSFORM_HAS_SCALE.
  bmVanillaMatDecompose(m, position, scale, rotation);
  position[3] = 1.0f;
}

CFTransform::CFTransform(const float* p, unsigned int f) : CFTransform(f) {
  position[0] = p[0];
  position[1] = p[1];
  position[2] = p[2];
}

void CFTransform::copyPlacement(const CFTransform& from) {
  std::memcpy(position, from.position, sizeof position);
  std::memcpy(rotation, from.rotation, sizeof rotation);
  std::memcpy(scale, from.scale, sizeof scale);
}

CFTransform* CFTransform::ReplicateTransform(CFTransform* dst) {
  if (!dst) dst = bkNew(kTransformTag) CFTransform(0u);
  if (!dst) return nullptr;  // heap full: the caller keeps what it had
  // Overwrites the flags the constructor set, so the copy is marked changed only if this transform
  // is. The reference counts of dst stay its own.
  dst->flags = flags;
  dst->copyPlacement(*this);
  return dst;
}

void CFTransform::CopyValuesFrom(const CFTransform* from) {
  std::memcpy(position, from->position, sizeof position);
  std::memcpy(rotation, from->rotation, sizeof rotation);
  std::memcpy(scale, from->scale, sizeof scale);
  flags |= FTRANSFORM_CHANGED;
}

void CFTransform::GetMatrix(float (*out)[4]) const {
  const bool scaled = flags & FTRANSFORM_HAS_SCALE;
  if ((flags & FTRANSFORM_HAS_ROTATION) && !scaled) {
    GetMatrixNoScale(out);
  } else if (flags & FTRANSFORM_HAS_ROTATION) {
    float r[4][4];
    bmVanillaQuatToMatrix(r, rotation);
    bmVanillaMatTransOrScale(out, position[0], position[1], position[2], r, scale[0], scale[1], scale[2]);
  } else if (scaled) {
    bmVanillaMatTransScale(out, position, scale);
  } else {
    bmVanillaMatTranslate(out, position[0], position[1], position[2]);
  }
}

void CFTransform::GetMatrixNoScale(float (*out)[4]) const {
  if (flags & FTRANSFORM_HAS_ROTATION) {
    // The orientation times a unit scale is the orientation itself: rows whole, then the position row.
    bmVanillaQuatToMatrix(out, rotation);
    bmgc::Store(out[3], bmgc::Row{position[0], position[1], position[2], 1.0f});
  } else {
    bmVanillaMatTranslate(out, position[0], position[1], position[2]);
  }
}

void CFTransform::GetInverseMatrix(float (*out)[4]) const {
  const float n[4] = {-position[0], -position[1], -position[2], 1.0f};
  const bool scaled = flags & FTRANSFORM_HAS_SCALE;
  const float s[4] = {scaled ? 1.0f / scale[0] : 1.0f, scaled ? 1.0f / scale[1] : 1.0f,
                      scaled ? 1.0f / scale[2] : 1.0f, 1.0f};
  if (flags & FTRANSFORM_HAS_ROTATION) {
    float q[4][4], t[4] = {0, 0, 0, 1};
    bmVanillaQuatInvToMatrix(q, rotation);
    // The inverse undoes the move before the turn, so its translation is the negated position
    // turned by the inverse rotation.
    bmVanillaMatMultiply33Vector2(t, q, n);
    bmVanillaMatTransOr(out, t[0], t[1], t[2], q);
    if (scaled) {
      float m[4][4];
      std::memcpy(m, out, sizeof m);
      bmVanillaMatPostApplyScale(out, m, s);
    }
  } else if (scaled) {
    // With x position 10 and scale 2, a point at 3 goes to 16; here t is -10 * 0.5 = -5, and 16 *
    // 0.5 - 5 gives 3 again.
    const float t[4] = {n[0] * s[0], n[1] * s[1], n[2] * s[2], 1.0f};
    bmVanillaMatTransScale(out, t, s);
  } else {
    bmVanillaMatTranslate(out, n[0], n[1], n[2]);
  }
}

void CFTransform::GetInverseMatrixNoScale(float (*out)[4]) const {
  const float n[4] = {-position[0], -position[1], -position[2], 1.0f};
  if (flags & FTRANSFORM_HAS_ROTATION) {
    float q[4][4], t[4] = {0, 0, 0, 1};
    bmVanillaQuatInvToMatrix(q, rotation);
    bmVanillaMatMultiply33Vector2(t, q, n);
    bmVanillaMatTransOr(out, t[0], t[1], t[2], q);
  } else {
    bmVanillaMatTranslate(out, n[0], n[1], n[2]);
  }
}

void CFTransform::GetBothMatrices(float (*m)[4], float (*inv)[4]) const {
  GetMatrix(m);
  if (flags & FTRANSFORM_HAS_SCALE) {
    bmVanillaMatInverseNonSingular(inv, m);
    return;
  }
  // Without scale the upper 3x3 is a pure rotation, whose inverse is its transpose. m and inv must
  // be different arrays, since m is still read while inv is written.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inv[r][c] = m[c][r];
    inv[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c)
    inv[3][c] = -(m[3][0] * inv[0][c] + m[3][1] * inv[1][c] + m[3][2] * inv[2][c]);
  inv[3][3] = 1.0f;
}

void CFTransform::AddRef(EFRefType type) {
  ++refs;
  if (type == FREF_STRONG) ++strongRefs;
}

void CFTransform::Release(EFRefType type) {
  // Tested before counting down, so no member is touched after the delete. The destructor is
  // virtual, so a tracking transform also lets go of its source and target here.
  if (refs == 1) {
    delete this;
    return;
  }
  --refs;
  if (type == FREF_STRONG) --strongRefs;
}

void CFTransform::SetMatrix(const float (*m)[4]) {
  flags |= FTRANSFORM_CHANGED;
  if (flags & FTRANSFORM_HAS_SCALE) {
    bmVanillaMatDecompose(m, position, scale, rotation);
    position[3] = 1.0f;
    return;
  }
  if (flags & FTRANSFORM_HAS_ROTATION) {
    // The first row's squared length tells a scaled matrix from a pure rotation: a length of 1.1
    // gives 1.21 and goes to the decomposition, a length of 1.0001 gives about 1.0002 and counts
    // as unscaled.
    const float len2 = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2];
    if (std::fabs(len2 - 1.0f) >= 0.001f) {
      // A scaled matrix: keep its scale from now on.
      flags |= FTRANSFORM_HAS_SCALE;
      bmVanillaMatDecompose(m, position, scale, rotation);
      position[3] = 1.0f;
      return;
    }
    bmVanillaMatrixToQuat(rotation, m);
  }
  // Reached without a decomposition; with neither flag set this row is all that is taken from m.
  std::memcpy(position, m[3], sizeof position);
}

void CFTransform::SetLookAt(const float* target, float roll) {
  float dir[4];
  bmVanillaVectorSub(dir, position, target);
  dir[3] = 1.0f;
  bmVanillaDirectionToQuat(rotation, dir, roll);
  flags |= FTRANSFORM_CHANGED;
}

void CFTransform::SetLookAt(const float* from, const float* target, float roll) {
  std::memcpy(position, from, sizeof position);
  SetLookAt(target, roll);
}

float CFTransform::GetCameraSquaredDist() {
  cameraDistance = (fCurrentCamera && fCurrentCamera->transform)
                       ? bmVanillaVectorSquaredDistance(fCurrentCamera->transform->position, position)
                       : 0.0f;
  return cameraDistance;
}

CFMovingTransform::CFMovingTransform(unsigned int f) : CFTransform(f | FTRANSFORM_MOVING) {
  for (auto& v : motion) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
  }
}

CFTransform* CFMovingTransform::ReplicateTransform(CFTransform* dst) {
  if (!dst) dst = bkNew(kTransformTag) CFMovingTransform(flags | FTRANSFORM_MOVING | FTRANSFORM_CHANGED);
  if (!dst) return nullptr;  // heap full: the caller keeps what it had
  // dst must really be a CFMovingTransform: the cast is unchecked and motion lies beyond the
  // base's fields.
  auto* moving = static_cast<CFMovingTransform*>(dst);
  moving->flags = flags;
  moving->copyPlacement(*this);
  std::memcpy(moving->motion, motion, sizeof motion);
  return dst;
}

CFTrackingTransform::CFTrackingTransform(CFTransform* s, CFTransform* t, unsigned int f)
    : CFTransform(f), source(nullptr), target(nullptr), roll(0.0f) {
  holdRef(source, s);
  holdRef(target, t);
}

CFTrackingTransform::~CFTrackingTransform() {
  holdRef(source, nullptr);
  holdRef(target, nullptr);
}

void CFTrackingTransform::SetSource(CFTransform* t) { holdRef(source, t); }
void CFTrackingTransform::SetTarget(CFTransform* t) { holdRef(target, t); }

CFTransform* CFTrackingTransform::ReplicateTransform(CFTransform* dst) {
  if (!dst) dst = bkNew(kTransformTag) CFTrackingTransform(nullptr, nullptr, 0x40100000u);
  if (!dst) return nullptr;  // heap full: the caller keeps what it had
  auto* tracking = static_cast<CFTrackingTransform*>(dst);
  tracking->flags = flags;
  tracking->copyPlacement(*this);
  // The copy follows the same two objects, not clones of them, and takes its own strong
  // references.
  tracking->SetSource(source);
  tracking->SetTarget(target);
  tracking->roll = roll;
  return dst;
}

void CFTrackingTransform::UpdateTracking() {
  flags |= FTRANSFORM_CHANGED;
  // One object as both would give a zero direction, so its whole placement, rotation included, is
  // taken instead.
  if (source == target) {
    copyPlacement(*source);
    return;
  }
  float dir[4];
  if (source) {
    bmVanillaVectorSub(dir, source->position, target->position);
    std::memcpy(position, source->position, sizeof position);
  } else {
    bmVanillaVectorSub(dir, position, target->position);
  }
  dir[3] = 1.0f;
  bmVanillaDirectionToQuat(rotation, dir, roll);
}
