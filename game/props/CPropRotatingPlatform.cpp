/*
 * Spins a platform at the fixed rates of its class and tells whoever rides it how far it has
 * turned and how fast it moves beneath them. The first fixup pass stores the rates and the
 * starting orientation, Update turns these rates into an angular velocity for the body, and Reset
 * puts the start back. The rider side works from a reference orientation, which InContactInit
 * takes and GetOrientation then moves forward with each reading.
 */
#include "game/props/CPropRotatingPlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

// The class must be the rotating platform class or derive from it before its parameters are cast;
// otherwise the result is null and the rates stay as they were.
TECRotatingPlatformParameters* rotatingSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_ROTATINGPLATFORM && !c->HasParentClass(FENTCLASS_ROTATINGPLATFORM)))
    return nullptr;
  return reinterpret_cast<TECRotatingPlatformParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

float yawOf(const float* q) {
  float y = 0.0f;
  bmVanillaQuatToEulerZXY(q, nullptr, &y, nullptr);
  return y;
}
}  // namespace

CFWorldNode* NodeFactory_CPropRotatingPlatform() { return GAME_NEW CPropRotatingPlatform(); }

// Splits w into a unit axis and an angle: w = (0, 2, 0) over 0.5 seconds is 1 radian about y. Zero
// speed leaves early because the axis is divided by it, and the product is normalised so that
// rounding does not build up over many frames.
void gTurnByAngularVelocity(float* q, const float* w, float seconds) {
  const float speed = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  if (speed <= 0.0f || seconds == 0.0f) return;
  const float r[4] = {w[0] / speed, w[1] / speed, w[2] / speed, speed * seconds};
  float turn[4];
  bmVanillaRotationToQuat(turn, r);
  float out[4];
  bmVanillaQuatMultiply(out, turn, q);
  bmVanillaQuatNorm(q, out);
}

void CPropRotatingPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber) return;
  m_pRotatingClass = rotatingSettings(CFWorldNode::entityClass);
  if (m_pRotatingClass) {
    m_fSpinRateX = m_pRotatingClass->spinRateX;
    m_fSpinRateY = m_pRotatingClass->spinRateY;
    m_fSpinRateZ = m_pRotatingClass->spinRateZ;
  }
  if (currentTransform) {
    std::memcpy(m_qStartOrientation, currentTransform->rotation, sizeof m_qStartOrientation);
    std::memcpy(m_qRiderReference, currentTransform->rotation, sizeof m_qRiderReference);
  }
}

void CPropRotatingPlatform::Update() {
  CPropPlatform::Update();
  if (!(m_uPlatformFlags & PLATFORM_ACTIVE)) return;
  if (m_fSpinRateX == 0.0f && m_fSpinRateY == 0.0f && m_fSpinRateZ == 0.0f) return;
  float w[4] = {m_fSpinRateX * kDegrees, m_fSpinRateY * kDegrees, m_fSpinRateZ * kDegrees, 1.0f};
  // The rates are about the axes of the rest orientation, so the spin axis does not tumble with
  // the platform.
  bmVanillaQuatRotateVector(m_qRestOrientation, w);
  if (!body) return;
  bcBodySetAngularVelocity(body, w, BBODYAXES_WORLD);
  // A fixed body is not turned by the simulation: it goes where its node is put, so the node turns.
  if (!(body->flags & BBODYFLAG_DYNAMIC) && currentTransform) {
    CFTransform* next = nextTransform ? nextTransform : currentTransform;
    // Start from the current rotation, so that this frame's turn is added to it and not to
    // whatever the next transform held.
    if (next != currentTransform) std::memcpy(next->rotation, currentTransform->rotation, sizeof next->rotation);
    gTurnByAngularVelocity(next->rotation, w, CFSystem::deltaTSeconds);
    next->flags |= FTRANSFORM_CHANGED;
  }
}

void CPropRotatingPlatform::Reset() {
  CPropPlatform::Reset();
  if (body) bcBodySetOrientation(body, m_qStartOrientation, BBODYPOS_ORIGIN);
  if (CFTransform* next = nextTransform ? nextTransform : currentTransform) {
    std::memcpy(next->rotation, m_qStartOrientation, sizeof next->rotation);
    next->flags |= FTRANSFORM_CHANGED;
  }
}

void CPropRotatingPlatform::InContactInit() {
  if (currentTransform) std::memcpy(m_qRiderReference, currentTransform->rotation, sizeof m_qRiderReference);
}

// Gives only the yaw gained since the last reading, so a second call before the platform turns
// again yields none. Crossing the wrap is handled: from 6.2 to 0.1 gives -6.1, then about 0.18.
void CPropRotatingPlatform::GetOrientation(float* out) {
  if (currentTransform) {
    float yaw = yawOf(currentTransform->rotation) - yawOf(m_qRiderReference);
    if (yaw < 0.0f) yaw += kTwoPi;
    if (yaw > kTwoPi) yaw -= kTwoPi;
    bmVanillaQuatYRotation(m_qRiderOrientation, yaw);
    std::memcpy(m_qRiderReference, currentTransform->rotation, sizeof m_qRiderReference);
  }
  std::memcpy(out, m_qRiderOrientation, sizeof m_qRiderOrientation);
}

void CPropRotatingPlatform::GetVelocity(float* out, CFTransform* rider) {
  m_vVelocity[0] = m_vVelocity[1] = m_vVelocity[2] = 0.0f;
  m_vVelocity[3] = 1.0f;
  if (rider && body && currentTransform) {
    // Height is left out, so only the horizontal distance from the platform's origin counts.
    const float r[4] = {rider->position[0] - currentTransform->position[0], 0.0f,
                        rider->position[2] - currentTransform->position[2], 1.0f};
    float v[4];
    bmVanillaVectorCross(v, r, body->angularVelocity);
    for (int k = 0; k < 3; ++k) m_vVelocity[k] = v[k] / 60.0f;
  }
  std::memcpy(out, m_vVelocity, sizeof m_vVelocity);
}
