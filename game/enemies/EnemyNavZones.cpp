/*
 * Turns mesh zones into what a walking enemy needs: a world point to aim at, a zone picked by
 * number, and a velocity bent back inside. Zone corners are in the mesh's frame, so points pass
 * through ToWorld.
 */
#include "game/enemies/EnemyNavZones.h"

#include "simulation/nodes/CFWorldNodeNavMesh.h"

void EnemyZoneCentre(float* point, const _TFNavMeshZone* zone, const CFWorldNodeNavMesh* mesh, float y) {
  const float local[4] = {0.5f * (zone->corners[0]->x + zone->corners[2]->x), 0.0f,
                         zone->IsTriangle() ? zone->MinZ() : 0.5f * (zone->corners[1]->z + zone->corners[0]->z),
                         1.0f};
  float world[4] = {local[0], 0.0f, local[2], 1.0f};
  if (mesh) mesh->ToWorld(local, world);  // the mesh's frame: its position for an unturned mesh
  point[0] = world[0];
  point[1] = y;
  point[2] = world[2];
  point[3] = 1.0f;
}

_TFNavMeshZone* EnemyZoneByDraw(CFWorldNodeNavMesh* mesh, int draw) {
  if (!mesh || mesh->zoneCount <= 0 || !mesh->FirstZone()) return nullptr;
  // Unsigned, so a negative draw cannot give a negative index; a draw of 7 over 3 zones gives 1.
  uint32_t index = static_cast<uint32_t>(draw) % static_cast<uint32_t>(mesh->zoneCount);
  _TFNavMeshZone* zone = mesh->FirstZone();
  for (; index > 0; --index) zone = zone->Next();
  return zone;
}

void EnemyApplyZoneCorrection(float* velocity, const float* correction) {
  const float x = correction[0] * ENEMY_ZONE_CORRECTION_SCALE;
  const float z = correction[1] * ENEMY_ZONE_CORRECTION_SCALE;
  // A correction of (2, 0) sets x to 10 and keeps z.
  if (x != 0.0f) velocity[0] = x;
  if (z != 0.0f) velocity[2] = z;
}
