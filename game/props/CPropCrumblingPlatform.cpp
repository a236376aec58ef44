/*
 * Drives a platform that shakes, falls and, if its class gives a respawn time, rises back into
 * place. The state lives in m_bCrumbling, m_bCrumbled and m_nRespawnPhase: a rider or a hard
 * bounce calls startCrumbling, Update counts down to collapse, and the respawn phases then lift it
 * from below home at decreasing speed. homeReset is the common way back to the intact state, and
 * it depends on the home pose captured in the last fixup pass. Position changes go through pending
 * and velocity changes through motion, either of which can be null.
 */
#include "game/props/CPropCrumblingPlatform.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/PropTypes.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/fSaveStream.h"

namespace {
const float kRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};

/// A draw of the game's generator mapped to [-1, 1].
float signedDraw() { return 2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f; }
}  // namespace

CFWorldNode* NodeFactory_CPropCrumblingPlatform() { return GAME_NEW CPropCrumblingPlatform(); }

TECCrumblingPlatformParameters* CPropCrumblingPlatform::CrumblingSettings() const {
  return fCrumblingPlatformSettings(m_pPlatformClass);
}

int CPropCrumblingPlatform::GetType() { return QMVPROPTYPE_CRUMBLINGPLATFORM; }

template <class F>
void CPropCrumblingPlatform::forEachEffect(F f) const {
  const TECCrumblingPlatformParameters* s = CrumblingSettings();
  if (!s) return;
  // Either effect may be unset or another kind of node, so the type is checked before the cast.
  for (CFWorldNode* n : {s->crumbleEffectA.node, s->crumbleEffectB.node})
    if (n && n->type == FNODETYPE_EFFECT) f(static_cast<CFWorldNodeEffect*>(n));
}

// Returns a pointer into the live transform, so callers change the velocity by writing through it.
// Null means the transform carries no motion.
float* CPropCrumblingPlatform::motion() const {
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return nullptr;
  return static_cast<CFMovingTransform*>(currentTransform)->motion[0];
}

float* CPropCrumblingPlatform::pending() const {
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (!next) return nullptr;
  // Marked as changed on every call, even when the caller only reads the position.
  next->flags |= FTRANSFORM_CHANGED;
  return next->position;
}

void CPropCrumblingPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    // Taken in the first pass because homeReset, run in the last, copies it into the countdown.
    if (const TECCrumblingPlatformParameters* s = CrumblingSettings()) m_fCrumbleTime = s->crumbleTime;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  // The home pose must be captured before homeReset, which teleports the platform to it.
  if (currentTransform) {
    std::memcpy(m_vHomePosition, currentTransform->position, sizeof m_vHomePosition);
    std::memcpy(m_qHomeOrientation, currentTransform->rotation, sizeof m_qHomeOrientation);
  }
  homeReset();
  forEachEffect([](CFWorldNodeEffect* e) {
    e->SwitchOff();
    e->ShowNode(0);
    e->EnableNode(0);
  });
}

int CPropCrumblingPlatform::TempFlyingNodeReset(void*) {
  homeReset();
  return 1;
}

// Undoes collapse, including its exclusion from the simulation. The respawn phase is not touched;
// Update sets it after calling this.
void CPropCrumblingPlatform::homeReset() {
  TeleportToPoint(m_vHomePosition, m_qHomeOrientation, nullptr);
  nodeFlags |= FNODE_SHOWN;
  m_bCrumbling = 0;
  m_fCrumbleTimer = m_fCrumbleTime;
  m_bCrumbled = 0;
  ExcludeFromSimulation(0);
  releaseSounds();
}

void CPropCrumblingPlatform::startCrumbling() {
  m_bCrumbling = 1;
  m_fCrumbleTimer = m_fCrumbleTime;
  m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
  forEachEffect([](CFWorldNodeEffect* e) {
    e->Reset();
    e->SwitchOn();
  });
}

int CPropCrumblingPlatform::CheckContactWithBody(_TBBody* b, CFTransform* transform) {
  const int riding = CPropPlatform::CheckContactWithBody(b, transform);
  // A rider cannot restart a countdown already running, nor start one while the platform waits or
  // rises. After a collapse m_bCrumbling stays set, so a platform that does not return stays down.
  if (riding == 1 && !m_bCrumbling && m_nRespawnPhase == CRUMBLING_RESPAWN_NONE) startCrumbling();
  return riding;
}

int CPropCrumblingPlatform::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  if (kind == QMVHIT_BOUNCEHARD && !m_bCrumbling) startCrumbling();
  return 0;
}

void CPropCrumblingPlatform::collapse() {
  const TECCrumblingPlatformParameters* s = CrumblingSettings();
  const float respawn = s ? s->respawnTime : 0.0f;
  ExcludeFromSimulation(1);
  m_bCrumbled = 1;
  m_fRespawnTimer = respawn;
  // A respawn time of 0, or no settings, leaves the platform gone until something calls homeReset.
  m_nRespawnPhase = respawn > 0.0f ? CRUMBLING_RESPAWN_WAITING : CRUMBLING_RESPAWN_NONE;
  forEachEffect([](CFWorldNodeEffect* e) { e->SwitchOff(); });
  // Removes the last shake offset and any velocity, so the fall starts from rest at home.
  if (float* p = pending()) std::memcpy(p, m_vHomePosition, 3 * sizeof(float));
  if (float* m = motion()) std::memcpy(m, kRest, sizeof kRest);
  m_fFallTimer = CRUMBLING_FALL_TIME;
}

void CPropCrumblingPlatform::Update() {
  CPropPlatform::Update();
  const TECCrumblingPlatformParameters* s = CrumblingSettings();
  const float dt = CFSystem::deltaTSeconds;
  if (!m_bCrumbled && m_bCrumbling && m_fCrumbleTimer > 0.0f) {
    m_fCrumbleTimer -= dt;
    if (m_fCrumbleTimer <= 0.0f) {
      collapse();
    } else if (float* p = pending()) {
      // Each frame starts again from home, so the random offsets never add up to a drift.
      std::memcpy(p, m_vHomePosition, 3 * sizeof(float));
      const float time = s ? s->crumbleTime : 0.0f;
      const float amount = s ? s->shakeAmount : 0.0f;
      // The zero test on time also guards the division below.
      if (time != 0.0f && amount != 0.0f) {
        // The shake grows from 0 to its full amount. With a time of 2 and 0.5 left, growth is
        // 0.75, so an amount of 10 moves x and z by up to 7.5 either way.
        const float growth = (time - m_fCrumbleTimer) / time;
        p[0] += amount * signedDraw() * growth;
        p[2] += amount * signedDraw() * growth;
      }
    }
  }
  // Also entered in the very frame collapse ran, since that has just set both the flag and the
  // timer.
  if (m_bCrumbled && m_fFallTimer > 0.0f) {
    if (float* m = motion()) m[1] += g_globalData.m_fGravity * CFSystem::deltaT60ths;
    m_fFallTimer -= dt;
    if (m_fFallTimer <= 0.0f) {
      nodeFlags &= ~FNODE_SHOWN;
      releaseSounds();
    }
  }
  if (m_nRespawnPhase == CRUMBLING_RESPAWN_WAITING) {
    m_fRespawnTimer -= dt;
    if (m_fRespawnTimer > 0.0f) return;
    m_fRespawnTimer = 0.0f;
    // Clearing m_bCrumbled here also ends a fall that is still running, should the respawn time be
    // the shorter. The teleport below home has to follow, because homeReset itself places the
    // platform at home.
    homeReset();
    const float below[4] = {m_vHomePosition[0], m_vHomePosition[1] - CRUMBLING_RISE_DEPTH, m_vHomePosition[2], 1.0f};
    TeleportToPoint(below, m_qHomeOrientation, nullptr);
    if (float* m = motion()) {
      const float rise[4] = {0.0f, 3.0f, 0.0f, 1.0f};
      std::memcpy(m, rise, sizeof rise);
    }
    m_nRespawnPhase = CRUMBLING_RESPAWN_RISING;
    return;
  }
  if (m_nRespawnPhase < CRUMBLING_RESPAWN_RISING) return;
  float* m = motion();
  const float* p = pending();
  if (!m || !p) return;
  const int32_t phase = m_nRespawnPhase;
  // Each phase is slower than the one before: a phase value of 2 gives 2.4 and 3 gives 1.8.
  m[1] = 0.3f * (12.0f - 2.0f * float(phase));
  const bool last = phase >= CRUMBLING_RESPAWN_SETTLING;
  // Phase 2 ends 60 below home and phase 3 ends 40 below; the last one ends at home height.
  const float stop = last ? m_vHomePosition[1] : m_vHomePosition[1] - 100.0f + 20.0f * float(phase);
  if (!(p[1] > stop)) return;
  // The platform rests for the remainder of this frame; the next Update sets the following phase's
  // speed, or leaves it at rest after the last.
  std::memcpy(m, kRest, sizeof kRest);
  m_nRespawnPhase = last ? CRUMBLING_RESPAWN_NONE : phase + 1;
}

int CPropCrumblingPlatform::UserFunction1(void* cursor) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  // A placeholder that UserFunction2 reads and discards; both must keep it or the later fields
  // shift.
  out->PutInt(0u);
  out->PutFloat(m_fCrumbleTimer);
  out->PutInt(static_cast<uint32_t>(m_bCrumbling));
  out->PutInt(static_cast<uint32_t>(m_bCrumbled));
  out->PutFloat(m_fRespawnTimer);
  out->PutInt(static_cast<uint32_t>(m_nRespawnPhase));
  // From here up to the motion vector the record is read back by CPropPlatform::UserFunction2, so
  // order and sizes must match what that expects.
  SaveGraphicStatus(cursor);
  const TECCrumblingPlatformParameters* s = CrumblingSettings();
  // One that comes back is restored active; the live platform's own state is not touched.
  const uint32_t flags = s && s->respawnTime != 0.0f ? m_uPlatformFlags | PLATFORM_ACTIVE : m_uPlatformFlags;
  out->Align();
  out->PutInt(flags);
  out->PutInt(static_cast<uint32_t>(m_bStopSoundArmed));
  out->PutInt(m_pMoveSound ? 1u : 0u);
  const float* m = motion();
  // Rest is written when there is no motion, so the vector is always present for the load side to
  // read.
  UtilWriteShortVector(out, m ? m : kRest, false);
  return 0;
}

int CPropCrumblingPlatform::UserFunction2(void* cursor) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  in->GetInt();
  const float crumbleTimer = in->GetFloat();
  const int32_t crumbling = static_cast<int32_t>(in->GetInt());
  const int32_t crumbled = static_cast<int32_t>(in->GetInt());
  const float respawnTimer = in->GetFloat();
  const int32_t phase = static_cast<int32_t>(in->GetInt());
  // The values are read into locals first, so a record that ends early leaves the platform's state
  // as it was.
  if (!in->ok()) return 0;
  m_fCrumbleTimer = crumbleTimer;
  m_bCrumbling = crumbling;
  m_bCrumbled = crumbled;
  m_fRespawnTimer = respawnTimer;
  m_nRespawnPhase = phase;
  CPropPlatform::UserFunction2(cursor);
  float v[4];
  // Read even when there is no motion to receive it, which keeps the cursor at the end of the
  // record.
  UtilReadShortVector(in, v, false);
  if (!in->ok()) return 0;
  if (float* m = motion()) std::memcpy(m, v, sizeof v);
  return 0;
}
