/*
 * Tests the player against living particles in two steps, a cheap box check and then a distance
 * check over part of the slots, and saves and restores the effect's state. The last fix-up pass
 * works out the box in world space; later frames only read it. The update tests before the parent
 * moves the particles, so hits use the positions left by the previous frame. The two save
 * functions share one record layout and must change together.
 */
#include "game/effects/CFxDangerousParticle.h"

#include <cstring>
#include <utility>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "world/fSaveStream.h"

const TECDangerousParticleSystemParameters* CFxDangerousParticle::DangerValues() const {
  return fDangerousParticleValues(entityClass);
}

void CFxDangerousParticle::PostLoadFixup(CFMode_World* world, int pass) {
  CQLDefaultParticleSystem::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECDangerousParticleSystemParameters* d = DangerValues();
  if (!d) return;
  for (int k = 0; k < 3; ++k) {
    // Half the size goes to each side: a centre of 10 and a size of 4 give 8 to 12, still in the
    // node's own space. The corners become world positions below.
    dangerMin[k] = d->dangerCentre[k] - 0.5f * d->dangerSize[k];
    dangerMax[k] = d->dangerCentre[k] + 0.5f * d->dangerSize[k];
  }
  dangerMin[3] = dangerMax[3] = 1.0f;
  if (currentTransform) {
    float m[4][4];
    currentTransform->GetMatrix(m);
    bmGCMatMultiplyVector(m, dangerMin);
    bmGCMatMultiplyVector(m, dangerMax);
  }
  // The box the two turned corners span: it stays where the node was loaded.
  for (int k = 0; k < 3; ++k)
    if (dangerMin[k] > dangerMax[k]) std::swap(dangerMin[k], dangerMax[k]);
  testCursor = 0;
}

void CFxDangerousParticle::testPlayer(const TECDangerousParticleSystemParameters& d) {
  CPropBase* player = gPropBaseOf(g_globalData.m_apxPlayers[0]);
  if (!player || !particles || particleCount <= 0) return;
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const _TBBody* body = player->body;
  const float* p = body ? body->position : player->currentTransform ? player->currentTransform->position : kOrigin;
  const float r = body && body->geometry ? body->geometry->radius : player->boundingRadius;
  // The player counts as a sphere's extent on each axis. The negated form also returns when a
  // value is NaN.
  for (int k = 0; k < 3; ++k)
    if (!(p[k] - r <= dangerMax[k] && p[k] + r >= dangerMin[k])) return;
  // A stride of 3 tests every fourth slot. With 9 particles the first frame tests 0, 4 and 8 and
  // stops at 12, so the cursor becomes 3; the next tests 3 and 7 and leaves 2.
  const int step = int(d.testStride) + 1;
  int i = testCursor;
  for (; i < particleCount; i += step) {
    const _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    if (!(bmVanillaVectorDistanceApprox(p, a.position) < r + 0.5f * a.size)) continue;
    // The hit lands on the node's axis, level with the player.
    const CFTransform* local = nextTransform ? nextTransform : currentTransform;
    float axis[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (local) {
      float m[4][4];
      local->GetMatrix(m);
      const float row[4] = {m[2][0], m[2][1], m[2][2], 1.0f};
      bmVanillaVectorNorm(axis, row);
    }
    const float* n = currentTransform ? currentTransform->position : kOrigin;
    const float* q = player->currentTransform ? player->currentTransform->position : p;
    // Projects the player onto the axis: with the node at the origin facing Z and the player at
    // (3, 1, 50), the hit point is (0, 0, 50).
    const float along = (q[0] - n[0]) * axis[0] + (q[1] - n[1]) * axis[1] + (q[2] - n[2]) * axis[2];
    float point[4] = {n[0] + axis[0] * along, n[1] + axis[1] * along, n[2] + axis[2] * along, 1.0f};
    float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (logging)
      bkPrintf("CFxDangerousParticle: 0x%08X: particle %d hits the player at (%.1f, %.1f, %.1f)\n", nameCrc, i,
               point[0], point[1], point[2]);
    // The loop goes on after a hit, so several particles can each call Hit in one frame.
    player->Hit(QMVHIT_DAMAGE, nullptr, zero, point, 1.0f);
  }
  testCursor = i - particleCount;
}

void CFxDangerousParticle::Update() {
  const TECDangerousParticleSystemParameters* d = DangerValues();
  if (d && d->harmless == 0) testPlayer(*d);
  CQLDefaultParticleSystem::Update();
}

int CFxDangerousParticle::UserFunction1(void*) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // This word is written only under the flag, and the reader decides by the same flag whether to
  // expect it. Writing it in other cases would shift each later field.
  if (nodeFlags & FNODE_SNAPSHOTTED) out->PutInt(loopingSound ? 1u : 0u);
  out->PutInt(nodeFlags);
  out->PutInt(effectFlags);
  out->PutFloat(lifetime);
  out->PutFloat(restartDelay);
  static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  UtilWriteShortVector(out, currentTransform ? currentTransform->position : kOrigin, false);
  return 0;
}

int CFxDangerousParticle::UserFunction2(void*) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  // Whether the loop's word is there is this node's own flag, as it was when saved.
  const bool withLoop = (nodeFlags & FNODE_SNAPSHOTTED) != 0;
  const uint32_t playing = withLoop ? in->GetInt() : 1u;
  const uint32_t flags = in->GetInt();
  const uint32_t effect = in->GetInt();
  const float life = in->GetFloat();
  const float delay = in->GetFloat();
  float position[4];
  UtilReadShortVector(in, position, false);
  // The whole record is read into locals first, so a short one leaves the node untouched.
  if (!in->ok()) {
    bkPrintf("CFxDangerousParticle: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n",
             nameCrc);
    return 0;
  }
  // A missing loop word reads as 1, so only a saved 0 stops the sound; nothing here starts it.
  if (playing == 0 && loopingSound) stopLoopingSound();
  nodeFlags = flags;
  effectFlags = effect;
  lifetime = life;
  restartDelay = delay;
  if (currentTransform) {
    for (int k = 0; k < 3; ++k) currentTransform->position[k] = position[k];
    currentTransform->flags |= FTRANSFORM_CHANGED;
  }
  return 0;
}

CFWorldNode* NodeFactory_CFxDangerousParticle() { return gNodeFactory<CFxDangerousParticle>(); }
