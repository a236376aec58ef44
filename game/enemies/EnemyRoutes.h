// Planned walks over a navigation mesh for the wandering and chasing enemies:
// a route of at most 20 points from the mesh's route finder, and the point an
// enemy steers for at each of its waypoints.
#pragma once

class CFWorldNodeNavMesh;
struct _TFNavMeshRoute;
struct _TFNavMeshZone;

/// Points of an enemy's route, and search nodes of the finder it makes for a mesh without one.
constexpr int ENEMY_ROUTE_POINTS = 20;

/// Plans from start to destination (world x, z; destinationZone null: looked up): the mesh's finder is
/// made when it has none (else searched again), *route is freed and made anew, and the search runs
/// without a step limit. 1 when a route was found; else the new route is empty (or null without memory).
int EnemyPlanRoute(CFWorldNodeNavMesh* mesh, _TFNavMeshRoute** route, const float* start, const float* destination,
                   _TFNavMeshZone* destinationZone);
/// A wander: to the centre of the zone the draw picks (EnemyZoneByDraw). 0 without zones, with the route
/// left empty. With destination, the zone centre walked to is written there (x, y, z) when a zone was drawn.
int EnemyPlanRandomRoute(CFWorldNodeNavMesh* mesh, _TFNavMeshRoute** route, const float* position, int draw,
                         float* destination = nullptr);
/// The point to steer for at waypoint index: a triangle zone's centroid under it, else the waypoint itself.
void EnemyWaypointSteeringPoint(float* point, CFWorldNodeNavMesh* mesh, const _TFNavMeshRoute* route, int index);
/// Waypoints 1 to count − 2 are steered for; the first and last are the route's ends.
bool EnemyWaypointSteerable(const _TFNavMeshRoute* route, int index);
