// What the ground enemies ask of a navigation mesh: the point an enemy walks to
// in a zone, a random zone to wander to, and the push back into the zone it is
// confined to.
#pragma once

class CFWorldNodeNavMesh;
struct _TFNavMeshZone;

/// Multiplies the zone's correction when the next step leaves it.
constexpr float ENEMY_ZONE_CORRECTION_SCALE = 5.0f;

/// The centre of the zone's bounding box in world x and z (through the mesh's frame), y as given.
void EnemyZoneCentre(float* point, const _TFNavMeshZone* zone, const CFWorldNodeNavMesh* mesh, float y);
/// The zone at (draw mod zone count) along the mesh's zone list; null for a mesh without zones.
_TFNavMeshZone* EnemyZoneByDraw(CFWorldNodeNavMesh* mesh, int draw);
/// A step leaving the zone: each non-zero component of the correction (x, z), times five, replaces the
/// velocity's x or z.
void EnemyApplyZoneCorrection(float* velocity, const float* correction);
