/*
 * Works out one horizontal gust a frame from the wind settings in force and empties the list of
 * local sources, so those added later in the frame last until the next update. Direction and
 * strength are read from one noise at two places along a running phase. The hooks at the end let
 * the world code create, update and delete the manager through a plain pointer.
 */
#include "game/effects/CWindManager.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/GameNew.h"
#include "game/core/SectorSettings.h"
#include "game/effects/CNoiseGenerator.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kStrengthPhase = 1000.0f;

// A block with its wind switched off counts as no block here, so a room without wind of its own
// falls through to its sector.
const TECNormalSectorParameters* overriding(CFEntityClass* c) {
  const TECNormalSectorParameters* s = fNormalSectorSettings(c);
  return s && s->windEnabled ? s : nullptr;
}

}  // namespace

const TECNormalSectorParameters* CWindManager::Settings(CFMode_World* world) {
  if (!world) return nullptr;
  if (world->currentRoom)
    if (const TECNormalSectorParameters* s = overriding(world->currentRoom->entityClass)) return s;
  if (world->currentSector)
    if (const TECNormalSectorParameters* s = overriding(world->currentSector->entityClass)) return s;
  // A global sector without a block counts as none: the wind keeps its value.
  return world->globalSector ? fNormalSectorSettings(world->globalSector->entityClass) : nullptr;
}

void CWindManager::Update(CFMode_World* world) {
  const TECNormalSectorParameters* s = Settings(world);
  if (!s) return;
  phase += CFSystem::deltaTSeconds * s->windChangeRate;
  float angle = s->windDirection * kDegrees;
  if (s->windDirectionRange > 0.0f)
    angle += 0.5f * (s->windDirectionRange * kDegrees) * CNoiseGenerator::Noise1(phase);
  // Reading the noise 1000 further along keeps the strength from simply following the direction.
  // With strengths 0.2 to 0.6, a noise value of -0.5 gives 0.2 + 0.4 * 0.5 = 0.4, a gust of 40
  // units.
  const float strength =
      s->windMinStrength +
      (s->windMaxStrength - s->windMinStrength) * std::fabs(CNoiseGenerator::Noise1(phase + kStrengthPhase));
  windX = static_cast<float>(WIND_MULTIPLIER * strength * std::cos(double(angle)));
  windZ = static_cast<float>(WIND_MULTIPLIER * strength * std::sin(double(angle)));
  sourceCount = 0;
  // The counter moves only while a probe is set. The sources were just cleared, so the logged wind
  // is the gust alone.
  if (probing && updates++ % WIND_PROBE_EVERY == 0) {
    float w[4];
    GetWindForPosition(w, probe);
    bkPrintf("CWindManager: wind at (%.1f, %.1f, %.1f): (%.2f, %.2f, %.2f)\n", double(probe[0]), double(probe[1]),
             double(probe[2]), double(w[0]), double(w[1]), double(w[2]));
  }
}

// Parses into a local array first, so bad text turns the probe off but leaves the old point as it
// was.
bool CWindManager::SetProbe(const char* text) {
  probing = false;
  if (!text) return false;
  float point[3];
  const char* at = text;
  for (int k = 0; k < 3; ++k) {
    if (k && *at++ != ',') return false;
    char* end = nullptr;
    errno = 0;
    point[k] = std::strtof(at, &end);
    // strtof skips spaces before a number but not after it: "1, 2,3" passes, "1 ,2,3" fails at the
    // comma test.
    if (end == at || errno == ERANGE || !std::isfinite(point[k])) return false;
    at = end;
  }
  if (*at) return false;
  for (int k = 0; k < 3; ++k) probe[k] = point[k];
  probing = true;
  return true;
}

void CWindManager::GetWindForPosition(float* out, const float* position, float) const {
  bmgc::Store(out, WindAt(position));
}

namespace {

void* createWind() {
  auto* wind = GAME_NEW CWindManager();
  const char* probe = feEnvGetText("windprobe", nullptr, nullptr);
  if (wind && probe && !wind->SetProbe(probe))
    bkPrintf("CWindManager: WARNING - windprobe=%.64s is not X,Y,Z; no probe\n", probe);
  return wind;
}

void destroyWind(void* manager) { delete static_cast<CWindManager*>(manager); }

void updateWind(void* manager, CFMode_World* world) { static_cast<CWindManager*>(manager)->Update(world); }

}  // namespace

void gInstallWindManagerHooks() { g_windManagerHooks = TWindManagerHooks{createWind, destroyWind, updateWind}; }
