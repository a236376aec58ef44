/*
 * Stateless helpers around the enemy's transform, the random generator and its animations. Both
 * facing calls end in EnemyFaceQuat, which writes the orientation and flags the change.
 */
#include "game/enemies/EnemyFamilyHelpers.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/PowLookUpTables.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"

void EnemyFaceQuat(CPropPlatformEnemy* enemy, const float* q) {
  CFTransform* next = enemy->nextTransform ? enemy->nextTransform : enemy->currentTransform;
  // Without a transform there is nothing to turn.
  if (!next) return;
  // A changed transform puts the body back where the node is: only a real turn marks it.
  if (std::memcmp(next->rotation, q, sizeof next->rotation) == 0) return;
  std::memcpy(next->rotation, q, sizeof next->rotation);
  next->flags |= FTRANSFORM_CHANGED;
}

void EnemyFaceDirectionXZ(CPropPlatformEnemy* enemy, const float* dir) {
  const float flat[4] = {dir[0], 0.0f, dir[2], 1.0f};
  // A zero vector has no direction to convert, so the old orientation stays.
  if (flat[0] * flat[0] + flat[2] * flat[2] <= 0.0f) return;
  float q[4];
  bmVanillaDirectionToQuat(q, flat, 0.0f);
  EnemyFaceQuat(enemy, q);
}

float EnemyPowPerFrame(float base) { return PowLookUp(base, CFSystem::deltaT60ths); }

// Dividing by 32767 makes a draw of 32767 exactly 1, so the upper end is included.
float EnemyRand01() { return float(bkRandomDraw()) / 32767.0f; }

int EnemyAnimDone(CPropPlatformEnemy* enemy, uint32_t animId) {
  CFAnimatingActorResource* actor = enemy->AnimatingActor();
  if (!actor) return 1;
  return (animId ? actor->IsAnimPlaying(animId) : actor->IsAnimPlaying()) ? 0 : 1;
}

float EnemyRangeOrDefault(float value, float fallback, const char* className, const char* what, uint32_t nodeCrc) {
  // isfinite is needed beside the sign test, as positive infinity would pass that.
  if (std::isfinite(value) && value >= 0.0f) return value;
  bkPrintf("%s: 0x%08X %s is not a range; %.1f is used\n", className, nodeCrc, what, double(fallback));
  return fallback;
}
