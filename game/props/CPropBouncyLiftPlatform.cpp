#include "game/props/CPropBouncyLiftPlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"

CFWorldNode* NodeFactory_CPropBouncyLiftPlatform() { return GAME_NEW CPropBouncyLiftPlatform(); }

void CPropBouncyLiftPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropLiftPlatform::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (const TECBouncyLiftPlatformParameters* s = fBouncyLiftPlatformSettings(CFWorldNode::entityClass))
    m_fBounceFactor = s->bounceFactor;
}

bool CPropBouncyLiftPlatform::fall(float gravityScale, bool landFalling) {
  const float* at = position();
  if (!at) return false;
  const float frames = CFSystem::deltaT60ths;
  const float v0[3] = {m_vVelocity[0], m_vVelocity[1], m_vVelocity[2]};
  const float v1[3] = {v0[0], v0[1] + gravityScale * g_globalData.m_fGravity * frames, v0[2]};
  // The mean of the frame's velocities is exact under constant gravity: any split of the same time gives the
  // same displacement.
  const float moved[3] = {0.5f * (v0[0] + v1[0]) * frames, 0.5f * (v0[1] + v1[1]) * frames,
                          0.5f * (v0[2] + v1[2]) * frames};
  const float next[3] = {at[0] + moved[0], at[1] + moved[1], at[2] + moved[2]};
  const float to[3] = {m_vTarget[0] - next[0], m_vTarget[1] - next[1], m_vTarget[2] - next[2]};
  const float length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
  const bool above = length > 0.0f ? to[1] / length > 0.0f : false;
  if (above && (!landFalling || v0[1] < 0.0f)) {
    liftHalt();
    setPendingPosition(m_vTarget);
    return true;
  }
  std::memcpy(m_vFallVelocity, v1, sizeof v1);
  const float mean[3] = {0.5f * (v0[0] + v1[0]), 0.5f * (v0[1] + v1[1]), 0.5f * (v0[2] + v1[2])};
  setMotion(mean);
  std::memcpy(m_vVelocity, v1, sizeof v1);  // the rider takes the frame's mean from the motion vector
  return false;
}

void CPropBouncyLiftPlatform::MovingUpdate() {
  if (m_nDirection != LIFT_BACKWARD) {
    CPropLiftPlatform::MovingUpdate();
    return;
  }
  if (!fall(1.0f, false)) return;
  m_nLiftState = LIFT_SEGMENT_FINISHED;
  m_bBouncing = 0;
  m_bBounceDone = 0;
}

void CPropBouncyLiftPlatform::FinishSegmentUpdate() {
  if (m_nDirection != LIFT_BACKWARD || m_bBounceDone || m_fBounceFactor == 0.0f) {
    CPropLiftPlatform::FinishSegmentUpdate();
    return;
  }
  if (!m_bBouncing) {
    m_bBouncing = 1;
    m_bBounceDone = 0;
    m_vVelocity[0] = m_vFallVelocity[0];
    m_vVelocity[1] = -m_fBounceFactor * m_vFallVelocity[1];
    m_vVelocity[2] = m_vFallVelocity[2];
  }
  // The bounce's first frame goes up under gravity as every later one does, so its path keeps to the frame rate.
  if (!fall(BOUNCYLIFT_BOUNCE_GRAVITY, true)) return;
  m_bBouncing = 0;
  m_bBounceDone = 1;
}
