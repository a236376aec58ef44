#include "game/effects/CWindManager.h"

int CWindManager::AddMover(const float* position, const float* velocity, float radiusSquared) {
  if (moverCount >= WIND_MAX_MOVERS) return 0;
  TWindMover& m = movers[moverCount++];
  for (int k = 0; k < 4; ++k) m.position[k] = position[k];
  for (int k = 0; k < 3; ++k) m.velocity[k] = velocity[k];
  m.radiusSquared = radiusSquared;
  m.active = 1;
  return 1;
}
