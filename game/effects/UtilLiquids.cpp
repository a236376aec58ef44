/*
 * Gives the liquid effects checked casts from plain nodes, scaled random numbers and a downward
 * ray whose hit is left in a global record.
 */
#include "game/effects/UtilLiquids.h"

#include "game/effects/CDecalSystemAdvanced.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "game/props/CPropBase.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

namespace {
constexpr uint32_t kAltitudeRayFlags = 0x107;  // nearest hit only
constexpr uint32_t kAltitudeRayIgnoredGroups = 0xC0000;
}  // namespace

CDecalSystemAdvanced* gLiquidDecalSystemOf(CFWorldNode* node) {
  CDecalSystemAdvanced* decals = gDecalSystemAdvancedOf(node);
  const CFEntityClass* c = decals ? decals->entityClass : nullptr;
  // A decal system without an entity class skips this test and is accepted.
  if (c && c->classId != FENTCLASS_DECALSYSTEMADVANCED && !c->HasParentClass(FENTCLASS_DECALSYSTEMADVANCED))
    return nullptr;
  return decals;
}

CFWorldNodeParticleSystem* gSplashParticleSystemOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? dynamic_cast<CFWorldNodeParticleSystem*>(node) : nullptr;
}

float gLiquidRandomFraction() { return float(bkRandomDraw()) / 32767.0f; }

float gLiquidRandomSigned() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

int gLiquidAltitudeRay(CFMode_World* world, const float* p, float raise, float length) {
  // This exit leaves g_axAltitudeCollInfo untouched, so read it only after a result of 1.
  if (!world || !world->sectorTable || world->sectorCount < 1 || !world->sectorTable[0]) return 0;
  // Starting above the point lets the ray find a floor level with it or slightly higher. With p.y
  // 2, raise 1 and length 5 it runs from 3 to -2, so it reaches length - raise below the point.
  float start[4] = {p[0], p[1] + raise, p[2], p[3]};
  float ray[4] = {0.0f, -length, 0.0f, 1.0f};
  TFSectorRayTestParams params{kAltitudeRayFlags, kAltitudeRayIgnoredGroups, g_axAltitudeCollInfo};
  return world->sectorTable[0]->CheckRayCollisions(start, ray, &params, nullptr, nullptr, nullptr);
}
