/*
 * Slides a block between neighbouring spline knots in answer to sprint hits. PostLoadFixup takes
 * the class settings and snaps the block to a knot. Hit then proposes a knot, and
 * CalculateKnotAngle accepts or refuses it, setting the velocity and m_bMoving. Update drives the
 * motion until arrival, or until CollisionCallback clears m_bMoving. m_nRestKnot changes only on
 * arrival while m_nDestinationKnot changes when a push starts, so the two can differ after a slide
 * that was cut short.
 */
#include "game/props/CPropSprintBlock.h"

#include <cmath>
#include <cstring>

#include "framework/CFSoundContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/props/PropSplines.h"
#include "game/props/PropTypes.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeSpline.h"
#include "simulation/body.h"
#include "simulation/systems/simulation_system.h"
#include "world/fSaveStream.h"

namespace {
const float kRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kSoundInner = 300.0f, kSoundOuter = 3000.0f;

// The class id or its ancestry is checked first because Parameters() is reinterpreted as this
// struct with no further test.
TECSprintBlockParameters* sprintSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_SPRINTBLOCK && !c->HasParentClass(FENTCLASS_SPRINTBLOCK))) return nullptr;
  return reinterpret_cast<TECSprintBlockParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

float horizontalSq(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}
}  // namespace

CFWorldNode* NodeFactory_CPropSprintBlock() { return GAME_NEW CPropSprintBlock(); }

CPropSprintBlock* gSprintBlockOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  return prop && sprintSettings(node->entityClass) ? static_cast<CPropSprintBlock*>(prop) : nullptr;
}

// The cast holds only while FTRANSFORM_MOVING is set, so every caller has to cope with null.
float* CPropSprintBlock::motion() const {
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return nullptr;
  return static_cast<CFMovingTransform*>(currentTransform)->motion[0];
}

// Needs room for four floats in out and a knot already checked against knotCount. Without a spline
// it yields the origin. Taking the block's own height keeps a knot above or below it from tilting
// the push.
void CPropSprintBlock::knotAtHeight(int knot, float* out) const {
  std::memcpy(out, kRest, sizeof kRest);
  if (!m_pKnotSpline) return;
  m_pKnotSpline->GetTransformedKnotPosition(unsigned(knot), out);
  out[1] = currentTransform ? currentTransform->position[1] : out[1];
  out[3] = 1.0f;
}

// A single body takes precedence; the system's root and member bodies are stopped only when there
// is none. The character's three velocities are cleared as well, so none of them carries over.
void CPropSprintBlock::stopBodies() {
  if (body) {
    bBodyStop(body);
    if (character) {
      float* vs[] = {character->baseVelocity, character->inputVelocity, character->extraVelocity};
      for (float* v : vs) std::memcpy(v, kRest, sizeof kRest);
    }
  } else if (system) {
    if (system->rootBody) bBodyStop(system->rootBody);
    for (int32_t i = 0; i < system->bodyCount; ++i)
      if (system->bodies[i]) bBodyStop(system->bodies[i]);
  }
}

void CPropSprintBlock::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  const TECSprintBlockParameters* s = sprintSettings(CFWorldNode::entityClass);
  if (pass == fFirstFixupPassNumber) {
    if (s) {
      m_fPushSpeed = s->pushSpeed;
      m_bOneWay = s->oneWay;
      m_pKnotSpline = gSplineNodeOf(s->knotSpline.node);
      m_uPushSound = s->pushSound;
    }
    return;
  }
  // The snap waits for the last pass and needs the spline that the first pass stored.
  if (pass != fLastFixupPassNumber || !currentTransform) return;
  if (m_pKnotSpline && m_pKnotSpline->knotCount > 0) {
    int best = 0;
    float at[4];
    knotAtHeight(0, at);
    float bestSq = horizontalSq(at, currentTransform->position);
    for (int k = 1; k < m_pKnotSpline->knotCount; ++k) {
      knotAtHeight(k, at);
      const float d = horizontalSq(at, currentTransform->position);
      // The strict comparison keeps the lower-numbered knot when two are equally near.
      if (d < bestSq) bestSq = d, best = k;
    }
    // Equal destination and rest knots are what Hit reads as a block standing at a knot.
    m_nDestinationKnot = m_nRestKnot = best;
    knotAtHeight(best, m_vDestination);
    CFTransform* next = nextTransform ? nextTransform : currentTransform;
    // The rotation is carried over because only the position is meant to change; otherwise the
    // next transform would bring in its own.
    if (next != currentTransform) std::memcpy(next->rotation, currentTransform->rotation, sizeof next->rotation);
    std::memcpy(next->position, m_vDestination, sizeof m_vDestination);
    next->flags |= FTRANSFORM_CHANGED;
    Teleport();
  }
  // The simulation gets the snapped position first, then every velocity is cleared so that the
  // block starts at rest.
  if (body || system) {
    UpdatePositionInSimulation(1, 1, -1.0f);
    stopBodies();
    if (!(nodeFlags & FNODE_STATIC))
      if (float* m = motion()) std::memcpy(m, kRest, sizeof kRest);
  }
  std::memcpy(m_vLastMotion, kRest, sizeof kRest);
  if (body) {
    body->collisionCallback = CollisionCallback;
    bcBodySetPushingGroups(body, 1, 1, 0, 0);
  }
}

// Returns 0 without touching the destination or m_bMoving when the push is refused, though
// m_vPushVelocity already holds the unit direction by then. That is harmless to Update, which
// reads it only while moving, and Hit may go on to try another knot.
int CPropSprintBlock::CalculateKnotAngle(int knot, float* direction) {
  if (!m_pKnotSpline || !currentTransform || knot < 0 || knot >= m_pKnotSpline->knotCount || !direction) return 0;
  float at[4];
  knotAtHeight(knot, at);
  float d[4] = {at[0] - currentTransform->position[0], 0.0f, at[2] - currentTransform->position[2], 1.0f};
  const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // A block exactly over the knot keeps a zero direction, so the dot product is 0 and the push is
  // refused.
  if (length > 0.0f) d[0] /= length, d[2] /= length;
  std::memcpy(m_vPushVelocity, d, sizeof d);
  // The knot direction is flat and of unit length, so `direction` should be of unit length too for
  // the cosine to mean an angle. A unit push pitched down by 45° scores at most 0.71 and fails.
  if (!(direction[0] * d[0] + direction[1] * d[1] + direction[2] * d[2] > SPRINTBLOCK_PUSH_COSINE)) return 0;
  m_nDestinationKnot = knot;
  m_bMoving = 1;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->soundContext && m_uPushSound) {
    if (currentTransform)
      w->soundContext->PlaySoundPositional(m_uPushSound, 255, currentTransform->position, kSoundInner, kSoundOuter,
                                           FSOUNDCTX_TRACK);
    else
      w->soundContext->PlaySound(m_uPushSound, 255, 0);
  }
  // Turns units per 60th of a second into units per second: a speed of 5 gives 300 along the knot
  // direction. Only x and z are scaled; y stays 0 and w stays 1.
  for (int k : {0, 2}) m_vPushVelocity[k] = d[k] * 60.0f * m_fPushSpeed;
  std::memcpy(m_vDestination, at, sizeof at);
  return 1;
}

int CPropSprintBlock::Hit(EQMVHitType kind, CPropBase*, float* direction, float*, float) {
  // Hits during a slide are ignored, so a push can't be redirected halfway.
  if (m_bMoving || !(nodeFlags & FNODE_ENABLED) || kind != QMVHIT_SPRINT) return 0;
  // At a knot the next one is tried first, and the previous one only if that push was refused and
  // the block isn't one-way. At knot 2 that means 3, then 1; an index off the spline is refused by
  // CalculateKnotAngle.
  if (m_nDestinationKnot == m_nRestKnot) {
    if (!CalculateKnotAngle(m_nDestinationKnot + 1, direction) && !m_bOneWay)
      CalculateKnotAngle(m_nDestinationKnot - 1, direction);
  } else if (!CalculateKnotAngle(m_nDestinationKnot, direction) && !m_bOneWay) {
    // A block halted between knots can be sent back to the knot it left, once the push towards its
    // old destination has been refused.
    CalculateKnotAngle(m_nRestKnot, direction);
  }
  return 0;
}

void CPropSprintBlock::Update() {
  CPropGameObject::Update();
  float* m = motion();
  // Arrival means being within one 60th of a second's travel, compared as squares: at speed 5 the
  // slide ends once the knot is 5 units away or less.
  if (m_bMoving && currentTransform &&
      horizontalSq(currentTransform->position, m_vDestination) > m_fPushSpeed * m_fPushSpeed) {
    if (m) {
      // Each update closes 30% of the gap to the push velocity, so from rest towards 300 the speed
      // runs 90, 153, 197.
      bmVectorXZLerp(m, m, m_vPushVelocity, 0.3f);
      std::memcpy(m_vLastMotion, m, sizeof m_vLastMotion);
    }
  } else if (m_bMoving) {
    std::memcpy(m_vLastMotion, kRest, sizeof kRest);
    if (m) m[0] = m[2] = 0.0f;
    m_bMoving = 0;
    // Only arrival moves the rest knot; a slide cut short leaves it at the knot the block came
    // from.
    m_nRestKnot = m_nDestinationKnot;
  } else if (m) {
    m[0] = m[2] = 0.0f;
  }
  // The body gets the velocity on every update, zero included, so it stops together with the
  // transform.
  if (body && m) {
    float v[4] = {m[0], m[1], m[2], 1.0f};
    bcBodySetVelocity(body, v, BBODYAXES_WORLD);
  }
}

// The owner pointer is downcast unchecked, so this callback may be installed only on a sprint
// block's own body. A contact with no owner also stops the slide.
int CPropSprintBlock::CollisionCallback(_TBSimulation*, _TBBody* own, _TBBody* other, _TBSimulationCollision*, int) {
  auto* self = own ? static_cast<CPropSprintBlock*>(static_cast<CFWorldNodeSimulationObject*>(own->owner)) : nullptr;
  if (!self || !self->m_bMoving) return 1;
  const auto* by = other ? static_cast<const CFWorldNodeSimulationObject*>(other->owner) : nullptr;
  if (by && by == g_globalData.m_apxPlayers[0]) return 1;
  if (by && (by->collisionGroups & SPRINTBLOCK_PASSING_MEMBER)) return 1;
  self->m_bMoving = 0;
  // The destination knot is left alone so that the next hit can resume the push.
  self->m_vLastMotion[0] = self->m_vLastMotion[2] = 0.0f;
  if (float* m = self->motion()) m[0] = m[2] = 0.0f;
  return 1;
}

// False during a slide and after one halted short of the last knot, because the rest knot is then
// still the earlier one. With 5 knots the rest knot must be 4.
int CPropSprintBlock::IsAtEndOfSpline() const {
  return !m_bMoving && m_pKnotSpline && m_nRestKnot >= m_pKnotSpline->knotCount - 1 ? 1 : 0;
}

// Writes 18 aligned words: five scalars, three four-float vectors and the reserved one. The spline
// and sound are left out, as the first fix-up pass takes them from the class.
int CPropSprintBlock::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  out->PutInt(static_cast<uint32_t>(m_bMoving));
  out->PutInt(static_cast<uint32_t>(m_bOneWay));
  out->PutFloat(m_fPushSpeed);
  out->PutInt(static_cast<uint32_t>(m_nDestinationKnot));
  out->PutInt(static_cast<uint32_t>(m_nRestKnot));
  for (const float* v : {m_vDestination, m_vPushVelocity, m_vLastMotion})
    for (int k = 0; k < 4; ++k) out->PutFloat(v[k]);
  out->PutFloat(0.0f);  // reserved
  return 0;
}

// Everything is read into locals and stored only if the whole record was there, so a short one
// leaves these fields as they were.
int CPropSprintBlock::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const int32_t moving = static_cast<int32_t>(in->GetInt());
  const int32_t oneWay = static_cast<int32_t>(in->GetInt());
  const float speed = in->GetFloat();
  const int32_t destination = static_cast<int32_t>(in->GetInt());
  const int32_t rest = static_cast<int32_t>(in->GetInt());
  float v[3][4];
  for (auto& row : v)
    for (float& x : row) x = in->GetFloat();
  // The reserved word is read to keep the stream in step with the writer.
  in->GetFloat();
  if (!in->ok()) return 0;
  m_bMoving = moving;
  m_bOneWay = oneWay;
  m_fPushSpeed = speed;
  m_nDestinationKnot = destination;
  m_nRestKnot = rest;
  std::memcpy(m_vDestination, v[0], sizeof m_vDestination);
  std::memcpy(m_vPushVelocity, v[1], sizeof m_vPushVelocity);
  std::memcpy(m_vLastMotion, v[2], sizeof m_vLastMotion);
  return 0;
}
