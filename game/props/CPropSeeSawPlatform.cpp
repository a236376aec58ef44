/*
 * Moves a pair of platforms against each other by writing vertical motion into their moving
 * transforms. The contact test sets the state of both platforms on a press or a release, and
 * Update turns that state into a motion each frame. While one sinks it also writes its partner's
 * motion, so the rising partner does nothing for itself. Heights are measured from the rest
 * position taken at the last fixup pass.
 */
#include "game/props/CPropSeeSawPlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPlatformClasses.h"

namespace {
const float kRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Null unless the class is the see-saw class or derives from it, which is what lets the parameter
// block be read as see-saw parameters.
TECSeeSawPlatformParameters* seeSawSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_SEESAWPLATFORM && !c->HasParentClass(FENTCLASS_SEESAWPLATFORM)))
    return nullptr;
  return reinterpret_cast<TECSeeSawPlatformParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

/// The node as a see-saw, or null.
CPropSeeSawPlatform* seeSawOf(CFWorldNode* node) {
  return node && seeSawSettings(node->entityClass) && gPlatformOf(node) ? static_cast<CPropSeeSawPlatform*>(node)
                                                                          : nullptr;
}

/// Units per second as a motion per 60th.
float per60th(float perFrame) { return CFSystem::deltaT60ths > 0.0f ? perFrame / CFSystem::deltaT60ths : 0.0f; }
}  // namespace

CFWorldNode* NodeFactory_CPropSeeSawPlatform() { return GAME_NEW CPropSeeSawPlatform(); }

float* CPropSeeSawPlatform::motion() const {
  // Only a transform flagged as moving is cast to CFMovingTransform; without the flag callers get
  // null and write nothing.
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return nullptr;
  return static_cast<CFMovingTransform*>(currentTransform)->motion[0];
}

void CPropSeeSawPlatform::setMotionY(float y) {
  if (float* m = motion()) {
    // The whole vector is reset first, so the platform is left with vertical motion alone.
    std::memcpy(m, kRest, sizeof kRest);
    m[1] = y;
  }
}

void CPropSeeSawPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  const TECSeeSawPlatformParameters* s = seeSawSettings(CFWorldNode::entityClass);
  if (pass == fFirstFixupPassNumber) {
    if (s) {
      m_fTravel = s->seeSawTravel;
      m_fSinkSpeed = s->sinkSpeed;
      m_fReturnSpeed = s->returnSpeed;
    }
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  if (currentTransform) std::memcpy(m_vRestPosition, currentTransform->position, sizeof m_vRestPosition);
  m_bPressed = 0;
  m_nSeeSawState = SEESAW_AT_REST;
  setMotionY(0.0f);
  // A see-saw without a partner (or naming a node of another kind) moves alone.
  m_pPartner = s ? seeSawOf(s->partnerPlatform.node) : nullptr;
  // A platform paired with itself would have its sinking motion overwritten by the opposite one in
  // Update.
  if (m_pPartner == this) m_pPartner = nullptr;
}

int CPropSeeSawPlatform::CheckContactWithBody(_TBBody* b, CFTransform* transform) {
  const int c = CPropPlatform::CheckContactWithBody(b, transform);
  // Only the press itself changes the states; while a rider stays on, neither branch runs.
  if (c == 1 && !m_bPressed) {
    m_bPressed = 1;
    m_fReleaseTimer = 0.0f;
    if (m_pPartner) {
      // The rising state keeps the partner's own Update from replacing the motion this platform
      // gives it.
      m_pPartner->m_nSeeSawState = SEESAW_RISING;
      m_pPartner->setMotionY(0.0f);
    }
    m_nSeeSawState = SEESAW_SINKING;
    setMotionY(0.0f);
  } else if (m_bPressed && c == 0) {
    // Time adds up only in calls without contact: at 0.1 s each, the third makes 0.3, passes 0.25
    // and lets the pair go.
    m_fReleaseTimer += CFSystem::deltaTSeconds;
    if (m_fReleaseTimer > SEESAW_RELEASE_TIME) {
      m_bPressed = 0;
      m_nSeeSawState = SEESAW_RETURNING;
      setMotionY(0.0f);
      if (m_pPartner) {
        m_pPartner->m_nSeeSawState = SEESAW_RETURNING;
        m_pPartner->setMotionY(0.0f);
      }
    }
  }
  return m_bPressed;
}

void CPropSeeSawPlatform::Update() {
  CPropPlatform::Update();
  if (!currentTransform) return;
  const float y = currentTransform->position[1], r = m_vRestPosition[1], dt = CFSystem::deltaTSeconds;
  switch (m_nSeeSawState) {
    case SEESAW_SINKING: {
      // The last step stops on the depth, so neither sinks nor rises past half the travel.
      const float room = y - (r - m_fTravel * 0.5f);
      // With rest height 10 and travel 4 the lowest point is 8. At height 8.5 a step of 0.3 is
      // taken whole; at 8.1 it is cut to the 0.1 left.
      const float v = room > 0.0f ? -per60th(std::fmin(m_fSinkSpeed * dt, room)) : 0.0f;
      setMotionY(v);
      if (m_pPartner) m_pPartner->setMotionY(-v);
      break;
    }
    case SEESAW_RETURNING: {
      const float d = y - r;
      if (std::fabs(d) < SEESAW_REST_MARGIN) {
        m_nSeeSawState = SEESAW_AT_REST;
        setMotionY(0.0f);
        break;
      }
      const float step = m_fReturnSpeed * dt;
      // Moves towards rest by a full step, or by exactly what is left when that is shorter: with a
      // step of 2, an offset of 5 gives -2 and an offset of -1.5 gives +1.5.
      setMotionY(per60th(std::fabs(d) > step ? (d > 0.0f ? -step : step) : -d));
      break;
    }
    case SEESAW_AT_REST: {
      CFTransform* next = nextTransform ? nextTransform : currentTransform;
      // Puts the platform exactly on its rest position, which takes up the offset of less than
      // SEESAW_REST_MARGIN at which returning ended.
      std::memcpy(next->position, m_vRestPosition, sizeof m_vRestPosition);
      next->flags |= FTRANSFORM_CHANGED;
      setMotionY(0.0f);
      break;
    }
    default:  // rising: the partner moves it
      break;
  }
}

void CPropSeeSawPlatform::GetVelocity(float* out, CFTransform*) {
  const float* m = motion();
  std::memcpy(out, m ? m : kRest, 4 * sizeof(float));
  out[3] = 1.0f;
}

int CPropSeeSawPlatform::TempFlyingNodeReset(void*) {
  m_bPressed = 0;
  return 1;
}
