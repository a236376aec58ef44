#include "game/player/CMainCharacterStateStretchArms.h"

#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPickup.h"
#include "game/props/CPickupManager.h"
#include "kernel/crc.h"

namespace {
constexpr EQMVOverlayAnimID kReachAnim = 30;
constexpr float kBlend = 0.2f;
constexpr float kTurnDivisor = 4.0f;
constexpr unsigned kMaxHits = 16;
constexpr uint32_t kHitGroups = 0x80000u;
constexpr const char* kOutSound = "s_ql_grapple_out.wav";
constexpr const char* kInSound = "s_grapple_in.wav";

CPickupManager* pickups() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? static_cast<CPickupManager*>(w->m_pxPickupManager) : nullptr;
}

void play(const char* name) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_pxSFXManager)
    w->m_pxSFXManager->PlayAdvancedSound(bkStringCRC(name, 0), 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}

/// The pickup's position, when it has a node with a transform.
float* placeOf(CPickup* pickup) {
  CFTransform* t = pickup && pickup->node ? pickup->node->currentTransform : nullptr;
  return t ? t->position : nullptr;
}

void putAt(CPickup* pickup, const float* at) {
  float* place = placeOf(pickup);
  if (!place) return;
  std::memcpy(place, at, 3 * sizeof(float));
  pickup->node->currentTransform->flags |= FTRANSFORM_CHANGED;
}
}  // namespace

void CMainCharacterStateStretchArms::GainFocus() {
  CPropMainCharacter* p = Player();
  const float length = p->tuning.spare[0];
  pickup = nullptr;
  CPickupManager* manager = pickups();
  CPickup* nearest = nullptr;
  // A pickup without a transform is passed over.
  if (manager && p->currentTransform && manager->GetNearestPickupTarget(&nearest, p->currentTransform, STRETCHARMS_RANGE) >= 0.0f &&
      placeOf(nearest)) {
    pickup = nearest;
    std::memcpy(pickupStart, placeOf(nearest), 3 * sizeof(float));
    pickupStart[3] = 1.0f;
    p->stretchArmsTarget = nearest;
    for (CStretchArm& arm : p->arms) arm.StartArm(length, nullptr, nearest);
    mode = STRETCHARMS_FETCH;
  } else {
    for (CStretchArm& arm : p->arms) arm.StartArm(length, nullptr, nullptr);
    mode = STRETCHARMS_REACH;
  }
  play(kOutSound);
  p->movementFlags |= MOVEFLAG_SLOW_TURN;
  p->turnDivisor = kTurnDivisor;
  if (p->animSystem) p->animSystem->OverlaySingleAnim(kReachAnim, 0.0f, kBlend, 0);
}

void CMainCharacterStateStretchArms::Input() { Player()->CommonMovement(); }

void CMainCharacterStateStretchArms::Update() {
  CPropMainCharacter* p = Player();
  if (mode == STRETCHARMS_FETCH) UpdateCollection();
  CheckCollisions();
  if (p->arms[0].phase != STRETCHARM_IDLE || p->arms[1].phase != STRETCHARM_IDLE) return;
  States()->ChangeToState(&p->states.Move);
  FallAfter(p->tuning.fallDelay);
}

bool CMainCharacterStateStretchArms::handsMidpoint(float* out) const {
  const CPropMainCharacter* p = Player();
  const CFTransform* a = p->arms[0].hand ? p->arms[0].hand->currentTransform : nullptr;
  const CFTransform* b = p->arms[1].hand ? p->arms[1].hand->currentTransform : nullptr;
  if (!a || !b) return false;
  for (int k = 0; k < 3; ++k) out[k] = 0.5f * (a->position[k] + b->position[k]);
  out[3] = 1.0f;
  return true;
}

void CMainCharacterStateStretchArms::forgetPickup() {
  CPropMainCharacter* p = Player();
  for (CStretchArm& arm : p->arms) arm.pickup = nullptr;
  if (p->stretchArmsTarget == pickup) p->stretchArmsTarget = nullptr;
  pickup = nullptr;
}

void CMainCharacterStateStretchArms::UpdateCollection() {
  CPropMainCharacter* p = Player();
  if (!pickup || p->arms[0].phase != STRETCHARM_RETRACTING) return;
  CPickupManager* manager = pickups();
  if (manager && pickup->list == &manager->m_xActive) {
    float mid[4];
    if (handsMidpoint(mid)) putAt(pickup, mid);
    return;
  }
  putAt(pickup, pickupStart);
  forgetPickup();
}

void CMainCharacterStateStretchArms::StopArms() {
  CPropMainCharacter* p = Player();
  forgetPickup();
  for (CStretchArm& arm : p->arms) {
    const bool late = arm.time > STRETCHARM_SOUND_AFTER;
    arm.phase = arm.hasTarget ? STRETCHARM_HOLDING : STRETCHARM_RETRACTING;
    if (&arm == &p->arms[0] && arm.phase == STRETCHARM_RETRACTING && late) play(kInSound);
    arm.time = 0.0f;
  }
}

void CMainCharacterStateStretchArms::CheckCollisions() {
  CPropMainCharacter* p = Player();
  const CStretchArm& right = p->arms[0];
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  float mid[4];
  if (!w || right.phase != STRETCHARM_EXTENDING || !right.hand || !(right.hand->nodeFlags & FNODE_ENABLED) ||
      !handsMidpoint(mid))
    return;
  _TBCollisionSphere sphere = {{mid[0], mid[1], mid[2], 1.0f}, STRETCHARMS_HIT_RADIUS};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo hits[kMaxHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, nullptr, hits, kMaxHits, kMaxHits,
                                             *p->bodyHandle, 0, kHitGroups, kHitGroups);
  bool stop = false;
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    float push[4] = {point[0] - mid[0], point[1] - mid[1], point[2] - mid[2], 1.0f};
    const float d = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A hit at the hands' midpoint has no direction to push in.
    for (int k = 0; k < 3; ++k) push[k] = d > 0.0f ? push[k] * STRETCHARMS_PUSH / d : 0.0f;
    prop->Hit(QMVHIT_ATTACK, p, push, point, 1.0f);
    if (prop->GetType() != QMVPROPTYPE_PROPBASE)
      stop = true;
    else if (prop->currentTransform && std::fabs(prop->currentTransform->position[1] - mid[1]) < STRETCHARMS_LEVEL_STOP)
      stop = true;
  }
  if (stop) StopArms();
}

void CMainCharacterStateStretchArms::LoseFocus() {
  CPropMainCharacter* p = Player();
  p->movementFlags |= MOVEFLAG_ENABLED | MOVEFLAG_KEEP_VERTICAL;
  if (pickup) {
    pickup->CollectPickup();
    putAt(pickup, pickupStart);
    forgetPickup();
  }
  for (CStretchArm& arm : p->arms) arm.Retract();
}
