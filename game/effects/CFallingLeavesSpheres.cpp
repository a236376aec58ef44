// How falling leaves meet the leaf check spheres: pushes, kick-ups, pile
// bursts, and placing a pile effect on a node.
#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CLeafManager.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "world/CFEntityClass.h"

namespace {
// A draw of 32767 gives exactly 1, so the result can reach its upper end; signedFraction maps the
// same draw to 1 and a draw of 0 to -1.
float fraction() { return float(bkRandomDraw()) / 32767.0f; }
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

// Row 3, the translation, is left out because d is a direction: it is turned but not moved.
void turn(const float (*m)[4], const float* d, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = d[0] * m[0][c] + d[1] * m[1][c] + d[2] * m[2][c];
  out[3] = 0.0f;
}

float distanceSquared(const float* a, const float* b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

bool isLeafPile(const CFWorldNode* node) {
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  return c && (c->classId == FENTCLASS_LEAFPILE || c->HasParentClass(FENTCLASS_LEAFPILE));
}

constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

// Takes extra leaves from the slots at mainCount and above, so main leaves are never used up by
// kicks. With a pile as owner and a strong enough power, the caller's numbers give way to the
// pile's own and the whole pile bursts. When the free slots run out, the remaining count is
// dropped without a word.
void CFallingLeaves::KickupLeaves(const float* direction, float scale, const float* position, int count, float spread,
                                  float upBase, float upRandom, float sideRandom, int flatten, int32_t power) {
  if (!leaves) return;
  if (owner) {
    const TECLeafPileParameters* pile = fLeafPileSettings(owner->entityClass);
    // The power must exceed the threshold; an equal one gives an ordinary kick.
    if (pile && power > pile->blowPowerToScatter) {
      position = FP_FALLING_LEAVES_LEAF_PILE_VECTOR;
      count = pile->scatterLeafCount;
      spread = pile->pileRadius;
      upBase = FP_FALLING_LEAVES_LEAF_PILE_VEL_Y_BASE;
      upRandom = FP_FALLING_LEAVES_LEAF_PILE_VEL_Y_RAND;
      sideRandom = FP_FALLING_LEAVES_LEAF_PILE_VEL_XZ_RAND;
      scale = 1.0f;
      flatten = 0;
      // This flag also stops CheckSpheres from kicking again, so a pile bursts once, and the owner
      // is then disabled and hidden.
      effectFlags |= FEFFECT_SWITCHINGOFF;
      owner->EnableNode(0);
      owner->ShowNode(0);
    }
  }
  float push[4];
  turn(inverse, direction ? direction : kZero, push);
  // Only the horizontal part of the direction counts; the upward speed comes from upBase and
  // upRandom alone.
  push[1] = 0.0f;
  push[0] *= scale, push[2] *= scale;
  const int extras = total - mainCount;
  for (int k = 0; k < count; ++k) {
    int found = -1;
    // The search goes round the extras once, starting at nextExtra. With mainCount 8, total 10 and
    // nextExtra 1 it tries slot 9, then 8; taking 9 sets nextExtra to (9 - 8 + 1) % 2 = 0.
    for (int step = 0; step < extras && found < 0; ++step) {
      const int i = mainCount + (nextExtra + step) % extras;
      if (usedFlags[i] == 0) found = i;
    }
    // This also covers extras being 0, where the remainder on the next line would divide by zero.
    if (found < 0) break;
    nextExtra = (found - mainCount + 1) % extras;
    Leaf* leaf = &leaves[found];
    ResetLeaf(leaf);
    // Keeping only the y and w parts of the quaternion leaves a pure heading, so the leaf starts
    // level. If both are almost 0 there is nothing to normalise and the identity is used.
    if (flatten) {
      leaf->orientation[0] = leaf->orientation[2] = 0.0f;
      const float l = leaf->orientation[1] * leaf->orientation[1] + leaf->orientation[3] * leaf->orientation[3];
      if (l <= 0.000001f) {
        leaf->orientation[1] = 0.0f, leaf->orientation[3] = 1.0f;
      } else {
        leaf->orientation[1] /= std::sqrt(l), leaf->orientation[3] /= std::sqrt(l);
      }
      bmVanillaQuatToMatrix33(leaf->matrix, leaf->orientation);
    }
    // usedFlags and activeCount must change together: the count decides whether CheckSpheres tests
    // for collisions at all.
    usedFlags[found] = 1;
    ++activeCount;
    ShowNode(1);
    std::memcpy(leaf->matrix[3], position, 4 * sizeof(float));
    if (spread != 0.0f) {
      leaf->matrix[3][0] += spread * signedFraction();
      leaf->matrix[3][2] += spread * signedFraction();
    }
    // These assignments replace any velocity the leaf had; the push is added only afterwards.
    leaf->velocity[1] = upBase + upRandom * fraction();
    leaf->velocity[0] = sideRandom * signedFraction();
    leaf->velocity[2] = sideRandom * signedFraction();
    for (int c = 0; c < 3; ++c) leaf->velocity[c] += push[c];
    // During an update the new leaf joins the list at once, so later spheres of the same pass can
    // push it in CheckCollisionsSingle.
    if (activeList && activeListCount < total) activeList[activeListCount++] = leaf;
  }
}

// Each sphere first pushes the leaves already in play and then may kick up one more, so a leaf is
// not pushed by the sphere that raised it.
void CFallingLeaves::CheckSpheres() {
  CLeafManager* manager = gLeafManager();
  const TECFallingLeavesEffectParameters* v = Values();
  if (!manager || !v) return;
  for (int i = 0; i < manager->sphereCount; ++i) {
    const CLeafCheckSphere* sphere = manager->spheres[i];
    // The chance grows with the speed above the threshold. With kickChance 0.1, speed 8, threshold
    // 3 and kickChanceScale 1, the kick happens when the random fraction is below 0.5.
    const bool kick = !(effectFlags & FEFFECT_SWITCHINGOFF) && v->extraLeaves != 0 &&
                      sphere->speed > sphere->kickSpeedThreshold &&
                      sphere->kickChanceScale * fraction() < v->kickChance * (sphere->speed - sphere->kickSpeedThreshold);
    if (!kick && activeCount == 0) continue;
    float c[4];
    for (int k = 0; k < 3; ++k)
      c[k] = sphere->position[0] * inverse[0][k] + sphere->position[1] * inverse[1][k] +
             sphere->position[2] * inverse[2][k] + inverse[3][k];
    c[3] = 1.0f;
    const float r = sphere->radius;
    if (activeCount != 0) {
      // The reach must match the radius used in the collision methods: a moving sphere's is
      // widened by its speed, a blast's is not.
      const float half = sphere->blast ? r : r + sphere->speed;
      bool overlap = true;
      // A cheap test of the sphere's enclosing cube against the bounds; the distance to each leaf
      // decides later.
      for (int k = 0; k < 3; ++k) overlap = overlap && c[k] - half <= boundsMax[k] && c[k] + half >= boundsMin[k];
      if (overlap) {
        if (sphere->blast)
          CheckCollisionsBlast(sphere, c);
        else if (groupSize == 1)
          CheckCollisionsSingle(sphere, c);
        else
          CheckCollisions(sphere, c);
      }
    }
    // The sphere has to touch the area's floor to raise leaves. A centre at height 5 with radius 4
    // over a floor at 0 stays 1 clear and kicks nothing.
    if (!kick || c[1] - r > areaMin[1]) continue;
    float point[4] = {0.0f, areaMin[1], 0.0f, 1.0f};
    const bool inHeight = areaMin[1] <= c[1] && c[1] <= areaMax[1];
    const float d2 = c[0] * c[0] + c[2] * c[2];
    if (sphere->blast) {
      if (cylinder) {
        const float reach = cylinderRadius + r;
        if (!(inHeight && d2 < reach * reach)) continue;
        const float d = std::sqrt(d2);
        // The blast covers the whole cylinder. With r 30, cylinderRadius 10 and d under 20, the
        // point is drawn up to 8 from the axis in x and z.
        if (d < r - cylinderRadius) {
          point[0] = 0.8f * cylinderRadius * signedFraction();
          point[2] = 0.8f * cylinderRadius * signedFraction();
        } else if (cylinderRadius > r && d < cylinderRadius) {
          point[0] = c[0] + r * signedFraction();
          point[2] = c[2] + r * signedFraction();
        } else {
          return;  // a blast reaching the cylinder from outside ends the pass
        }
      } else {
        bool overlap = true;
        for (int k = 0; k < 3; ++k) overlap = overlap && c[k] - r <= areaMax[k] && c[k] + r >= areaMin[k];
        if (!overlap) continue;
        point[0] = c[0] + r * signedFraction();
        point[2] = c[2] + r * signedFraction();
      }
      float direction[4] = {point[0] - c[0], point[1] - c[1], point[2] - c[2], 0.0f};
      const float l = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
      // A point exactly at the blast's centre keeps a zero direction and so gets no sideways push.
      if (l > 0.0f)
        for (int k = 0; k < 3; ++k) direction[k] /= l;
      KickupLeaves(direction, sphere->kickScale, point, 1, 5.0f, sphere->kickUpSpeedBase, sphere->kickUpSpeedRandom,
                   sphere->kickSideSpeedRandom, 0, sphere->power);
    } else {
      const bool inside = cylinder ? inHeight && d2 < cylinderRadiusSquared
                                   : c[0] >= areaMin[0] && c[0] <= areaMax[0] && inHeight && c[2] >= areaMin[2] &&
                                         c[2] <= areaMax[2];
      if (!inside) continue;
      // The sphere reaches the floor and its centre is not below it, so h is at most the radius
      // and the scatter on each axis stays within it. KickupLeaves then adds up to 5 more.
      const float h = std::fabs(c[1] - areaMin[1]);
      point[0] = c[0] + h * signedFraction();
      point[2] = c[2] + h * signedFraction();
      KickupLeaves(sphere->velocity, sphere->kickScale, point, 1, 5.0f, sphere->kickUpSpeedBase,
                   sphere->kickUpSpeedRandom, sphere->kickSideSpeedRandom, 1, sphere->power);
    }
  }
}

// A resting leaf is woken first, flag and count together, so that restingCount stays true. A leaf
// on the ground also gets lift in proportion to the sphere's speed; one in the air does not.
void CFallingLeaves::Push(Leaf* leaf, const float* delta, float f, const CLeafCheckSphere* sphere) {
  if (leaf->flags & LEAF_RESTING) {
    leaf->flags &= uint16_t(~LEAF_RESTING);
    --restingCount;
  }
  for (int c = 0; c < 3; ++c) leaf->velocity[c] += delta[c] * f;
  if (leaf->flags & LEAF_ONGROUND) leaf->velocity[1] += sphere->liftFactor * sphere->speed * f;
}

// Companions are tried in order and the first inside wins, not the nearest. On false, d2 holds
// merely the last distance tested.
bool CFallingLeaves::Hit(const Leaf* leaf, const float* c, float radiusSquared, float* hit, float* d2) const {
  const float* p = leaf->matrix[3];
  *d2 = distanceSquared(p, c);
  if (*d2 < radiusSquared) {
    std::memcpy(hit, p, 3 * sizeof(float));
    return true;
  }
  // groups is indexed by main leaf, so an extra leaf must not reach the lookup.
  if (!(leaf->flags & LEAF_GROUPED) || !groups || Index(leaf) >= mainCount) return false;
  const Group& g = groups[Index(leaf)];
  for (int k = 0; k < groupSize - 1; ++k) {
    const float q[3] = {p[0] + g.offsets[k][0], p[1] + g.offsets[k][1], p[2] + g.offsets[k][2]};
    *d2 = distanceSquared(q, c);
    if (*d2 < radiusSquared) {
      std::memcpy(hit, q, sizeof q);
      return true;
    }
  }
  return false;
}

// For leaves without companions, walking the active list is enough. activeListCount must be 0
// whenever activeList is null.
void CFallingLeaves::CheckCollisionsSingle(const CLeafCheckSphere* sphere, const float* c) {
  const float R = sphere->radius + sphere->speed, R2 = R * R;
  // Guards the division by R2 below.
  if (R2 <= 0.0f) return;
  float push[4];
  turn(inverse, sphere->velocity ? sphere->velocity : kZero, push);
  push[1] = 0.0f;
  push[0] *= sphere->pushFactor, push[2] *= sphere->pushFactor;
  for (int e = 0; e < activeListCount; ++e) {
    Leaf* leaf = activeList[e];
    const float d2 = distanceSquared(leaf->matrix[3], c);
    // The push fades with the squared distance: at half of R it is still 1 - 0.25 = 0.75 of full.
    if (d2 < R2) Push(leaf, push, 1.0f - d2 / R2, sphere);
  }
}

void CFallingLeaves::CheckCollisions(const CLeafCheckSphere* sphere, const float* c) {
  const float R = sphere->radius + sphere->speed, R2 = R * R;
  if (R2 <= 0.0f) return;
  float push[4];
  turn(inverse, sphere->velocity ? sphere->velocity : kZero, push);
  push[1] = 0.0f;
  push[0] *= sphere->pushFactor, push[2] *= sphere->pushFactor;
  // Hit needs the leaf's index for its companions, and a hit on a companion pushes the main leaf
  // that carries the group.
  for (int i = 0; i < total; ++i) {
    if (usedFlags[i] != 1) continue;
    float hit[3], d2;
    if (Hit(&leaves[i], c, R2, hit, &d2)) Push(&leaves[i], push, 1.0f - d2 / R2, sphere);
  }
}

void CFallingLeaves::CheckCollisionsBlast(const CLeafCheckSphere* sphere, const float* c) {
  const float R2 = sphere->radius * sphere->radius;
  if (R2 <= 0.0f) return;
  for (int i = 0; i < total; ++i) {
    if (usedFlags[i] != 1) continue;
    float hit[3], d2;
    if (!Hit(&leaves[i], c, R2, hit, &d2)) continue;
    const float f = 1.0f - d2 / R2;
    // At the very centre there is no direction to push along.
    float away[3] = {};
    if (d2 > 0.0f) {
      // Dividing by the distance gives away the length pushFactor. A hit at (3, 4, 0) from the
      // centre with pushFactor 10 gives (6, 8, 0); in a radius of 10 Push then adds 0.75 of that.
      const float k = sphere->pushFactor / std::sqrt(d2);
      for (int a = 0; a < 3; ++a) away[a] = (hit[a] - c[a]) * k;
    }
    Push(&leaves[i], away, f, sphere);
  }
}

void CFallingLeaves::AssignToNode(CFWorldNode* node, float radius) {
  if (!node) return;
  if (currentTransform && node->currentTransform) {
    std::memcpy(currentTransform->position, node->currentTransform->position, 4 * sizeof(float));
    std::memcpy(currentTransform->rotation, node->currentTransform->rotation, 4 * sizeof(float));
    Teleport();
  }
  std::memcpy(boundsMin, node->boundsMin, sizeof boundsMin);
  std::memcpy(boundsMax, node->boundsMax, sizeof boundsMax);
  boundingRadius = node->boundingRadius;
  // Must follow the copy of the node's position and rotation, since the inverse is taken from
  // currentTransform.
  if (currentTransform) currentTransform->GetInverseMatrix(inverse);
  std::memcpy(areaMin, boundsMin, sizeof areaMin);
  std::memcpy(areaMax, boundsMax, sizeof areaMax);
  // The area starts at the node's own height and is at least 100 tall, however flat the node is.
  areaMax[1] = std::fmax(boundsMax[1], 100.0f);
  areaMin[1] = 0.0f;
  cylinder = 1;
  cylinderRadius = radius;
  cylinderRadiusSquared = radius * radius;
  const TECFallingLeavesEffectParameters* v = Values();
  lostHeight = 0.0f - halfSize;
  landingHeight = 1.0f + (0.0f + (v ? v->foldDepth : 0.0f));
  if (activeCount != 0) {
    for (int i = 0; i < total; ++i) usedFlags[i] = 0;
    activeCount = 0;
  }
  // The flags are cleared along with the count; a stale one would make a later Push take
  // restingCount below 0.
  for (int i = 0; i < total; ++i) leaves[i].flags &= uint16_t(~LEAF_RESTING);
  restingCount = 0;
  EnableNode(1);
  ShowNode(1);
  Reset();
  // Any other node clears the owner, so KickupLeaves cannot burst a pile from an earlier
  // assignment.
  owner = isLeafPile(node) ? node : nullptr;
  SetPollingFlags(0, FPOLL_ALWAYSVISIBLE);
}
