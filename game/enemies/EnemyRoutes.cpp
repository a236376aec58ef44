/*
 * Plans routes with the mesh's shared route finder and picks steering points along them.
 * EnemyPlanRandomRoute draws a zone and hands its centre to EnemyPlanRoute, which replaces the
 * caller's route. The finder is kept on the mesh and reused, so its states are reset before each
 * new search.
 */
#include "game/enemies/EnemyRoutes.h"

#include "game/enemies/EnemyNavZones.h"
#include "simulation/nodes/navmesh_route.h"

namespace {

_CFNavMeshRouteFinder* finderOf(CFWorldNodeNavMesh* mesh) {
  if (mesh->routeFinder) {
    mesh->routeFinder->ResetStates();
    return mesh->routeFinder;
  }
  _CFNavMeshRouteFinder* finder = mesh->CreateRouteFinder(ENEMY_ROUTE_POINTS, 1);
  if (!finder) return nullptr;
  finder->meshes[0] = mesh;  // the mesh frees it when it goes
  mesh->routeFinder = finder;
  return finder;
}

}  // namespace

int EnemyPlanRoute(CFWorldNodeNavMesh* mesh, _TFNavMeshRoute** route, const float* start, const float* destination,
                   _TFNavMeshZone* destinationZone) {
  // The caller's pointer must be null or a live route on entry, as the old one is freed here.
  if (*route) (*route)->Free();
  *route = nullptr;
  if (!mesh) return 0;
  _CFNavMeshRouteFinder* finder = finderOf(mesh);
  if (!finder) return 0;
  *route = finder->InitRoute(ENEMY_ROUTE_POINTS);
  if (!*route) return 0;
  // The names follow the search, which runs backwards: from is the destination and to is the
  // enemy's start.
  float from[4] = {destination[0], 0.0f, destination[2], 1.0f};
  float to[4] = {start[0], 0.0f, start[2], 1.0f};
  float local[3];
  mesh->ToLocal(to, local);
  // Zones are looked up in the mesh's own frame, hence the ToLocal step before.
  _TFNavMeshZone* startZone = mesh->FindZoneFromLocalPosition(local[0], 0.0f, local[2], nullptr, 1);
  // Searched from the destination back, so that the route's first point is the enemy's.
  finder->Reset(from, to, destinationZone, startZone, nullptr, nullptr, mesh, mesh, nullptr);
  if (mesh->SearchRoute(finder, -1) != 1) return 0;
  return finder->GetRoute(*route);
}

int EnemyPlanRandomRoute(CFWorldNodeNavMesh* mesh, _TFNavMeshRoute** route, const float* position, int draw,
                         float* destination) {
  _TFNavMeshZone* zone = EnemyZoneByDraw(mesh, draw);
  if (!zone) {
    // Emptied, not freed, so the caller keeps its route for the next plan.
    if (*route) (*route)->pointCount = 0;
    return 0;
  }
  float centre[4];
  EnemyZoneCentre(centre, zone, mesh, 0.0f);
  if (destination)
    for (int k = 0; k < 3; ++k) destination[k] = centre[k];
  // The destination is already written by now, even if no route is found.
  return EnemyPlanRoute(mesh, route, position, centre, zone);
}

// Five points give indices 1 to 3; a route of two points has none.
bool EnemyWaypointSteerable(const _TFNavMeshRoute* route, int index) {
  return route && index >= 1 && index <= route->pointCount - 2;
}

void EnemyWaypointSteeringPoint(float* point, CFWorldNodeNavMesh* mesh, const _TFNavMeshRoute* route, int index) {
  const float* stored = route->points[index];
  point[0] = stored[0];
  point[1] = stored[1];
  point[2] = stored[2];
  point[3] = 1.0f;
  float local[3];
  mesh->ToLocal(point, local);
  _TFNavMeshZone* zone = mesh->FindZoneFromLocalPosition(local[0], 0.0f, local[2], nullptr, 1);
  if (!zone || !zone->IsTriangle()) return;
  const float centroid[4] = {(zone->corners[0]->x + zone->corners[1]->x + zone->corners[2]->x) / 3.0f, 0.0f,
                             (zone->corners[0]->z + zone->corners[1]->z + zone->corners[2]->z) / 3.0f, 1.0f};
  float world[4];
  // The centroid is in the frame of the zone's own mesh, which is used when it is set. Only x and
  // z move; y stays the waypoint's.
  zone->mesh ? zone->mesh->ToWorld(centroid, world) : mesh->ToWorld(centroid, world);
  point[0] = world[0];
  point[2] = world[2];
}
