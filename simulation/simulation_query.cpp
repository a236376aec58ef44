/*
 * Answers ray and swept-volume queries against the bodies in a simulation's collision space. An
 * entry point fills a query context and hands the space a ray or a temporary node; for each body
 * proposed, a candidate function tests the geometry, filters the hits and copies the kept ones
 * into the context. Nearest-only queries shorten the ray or motion after a hit, so a later hit
 * replaces the earlier one, and the user's callback waits until the end. Other queries call it
 * body by body. The filtered nearest-hit query instead keeps the whole segment and compares hit
 * times.
 */
#include "simulation/simulation_query.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/maths/vector.h"

namespace {

constexpr int kPlaneMode = 0x4;

bool inside(const _TBCollisionAABox& box, const float* p) {
  for (int k = 0; k < 3; ++k)
    if (p[k] < box.min[k] || p[k] > box.max[k]) return false;
  return true;
}

// One geometry (a compound child by child) against shape A; mesh records get the room left, others one
// unless whole is set. Returns the records written to out, at most max.
int collideGeometry(EBBodyType typeA, const void* a, const float* motionA, const _TBCollisionGeometry* g,
                    _UBGeometryType world, int flags, _TBCollision* out, int max, bool whole) {
  if (!g || !world.any || max <= 0) return 0;
  if (g->type == BBODYTYPE_USER) return 0;
  if (g->type == BBODYTYPE_COMPOUND) {
    int count = 0, i = 0;
    // g->next is the head of the child ring and is skipped. i must advance with c, since
    // world.children is indexed in ring order. With max 4, a first child that writes 1 record
    // leaves the next one room for 3, from out + 1.
    for (const _TBCollisionGeometry* c = g->next->next; c != g->next && count < max; c = c->next, ++i)
      count += collideGeometry(typeA, a, motionA, c, world.children[i], flags, out + count, max - count, false);
    return count;
  }
  const int room = (whole || g->type == BBODYTYPE_MESH) ? max : 1;
  return bcCollide(typeA, a, g->type, world.any, motionA, nullptr, nullptr, flags, out, room);
}

// Drops the hits on masked mesh triangles, and for a static body in plane mode those beyond its radius
// (useRadius) or outside its box when it has exact bounds. Returns the records kept.
int filterHits(const _TBBody* body, _TBCollision* hits, int n, int mode, uint32_t mask, bool useRadius) {
  const bool bounded = !(body->flags & BBODYFLAG_DYNAMIC) && (mode & kPlaneMode);
  const float r = body->geometry ? body->geometry->radius : 0.0f;
  // Kept hits close up towards the front in their old order: if the middle one of three is
  // dropped, the third moves to slot 1 and 2 is returned.
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const _TBCollision& h = hits[i];
    if (mask && h.b.mesh && (h.b.userWord & mask)) continue;
    if (bounded) {
      if (useRadius && bmVanillaVectorSquaredDistance(h.point, body->position) > r * r) continue;
      if ((body->flags & BBODYFLAG_EXACTBOUNDS) && !inside(body->bounds, h.point)) continue;
    }
    if (kept != i) hits[kept] = h;
    ++kept;
  }
  return kept;
}

// Without a callback or buffer only hit or miss is wanted; nearest-only needs times, a mask triangle words.
void prepare(_TBSimQueryContext* c, _TBSimulation* simulation, TBSimRayTestParams* params, bool callback,
             void* userData) {
  // Clears the callbacks, hitBody and hitCount too, so the entry points must set their callback,
  // start and delta after this call.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  uint32_t flags = params->flags;
  if (!callback && !params->results) flags &= ~0xFFu;
  // These flags are added after the low byte is cleared, so the clearing cannot remove them.
  if (flags & BSIMRAY_NEAREST) flags |= BCOLLFLAG_TIME;
  if (params->triangleMask) flags |= BCOLLFLAG_USERWORD;
  c->flags = flags;
  // The candidate functions collect hits in local arrays of BSIMRAY_MAXRESULTS records, so a
  // larger request must be cut down here. A caller's own buffer must hold the clamped count; a
  // request of 0 finds nothing.
  c->maxResults = std::clamp(params->maxResults, 0, BSIMRAY_MAXRESULTS);
  c->results = params->results ? params->results : c->own;
  for (int i = 0; i < c->maxResults; ++i) c->results[i].started = 0;
  c->simulation = simulation;
  c->userData = userData;
  c->params = params;
}

// Replaces the buffer's content by one body's hits.
void keep(_TBSimQueryContext* c, _TBBody* body, const _TBCollision* hits, int n) {
  // Hits of different bodies are not gathered: without BSIMRAY_NEAREST, the query returns the
  // count of the last body hit, not a total.
  std::copy(hits, hits + n, c->results);
  c->hitCount = n;
  c->hitBody = body;
}

int finish(_TBSimQueryContext* c, _UBGeometryType shape, EBBodyType type, const float* motion) {
  // A nearest-only query reports here because any earlier hit might still have been replaced by a
  // nearer one.
  if (c->hitCount > 0 && (c->flags & BSIMRAY_NEAREST)) {
    if (c->rayCallback)
      c->rayCallback(c->simulation, c->hitBody, c->start, c->delta, c->results, c->hitCount, c->userData);
    else if (c->sweptCallback)
      c->sweptCallback(c->simulation, c->hitBody, type, shape, motion, c->results, c->hitCount, c->userData);
  }
  // Null when nothing was hit, as prepare cleared it.
  c->params->hitBody = c->hitBody;
  return c->hitCount;
}

}  // namespace

void bcSimRayTestParamsReset(TBSimRayTestParams* params) {
  params->flags = 0;
  params->maxResults = 1;
  params->groups = 0;
  params->ignoredGroups = 0;
  params->results = nullptr;
  params->hitBody = nullptr;
  params->triangleMask = 0;
}

int bSimulationCollideRay(const _TBBody* body, const _TBCollRay* ray, int flags, _TBCollision* out, int max, int mode,
                          int triangleMask) {
  max = std::clamp(max, 0, BSIMRAY_MAXRESULTS);
  float delta[4];
  // The ray is tested as a point moving by its current length, so hit times are fractions of that
  // length, not of the segment first asked for.
  for (int k = 0; k < 3; ++k) delta[k] = ray->direction[k] * ray->length;
  delta[3] = 1.0f;
  _TBCollision local[BSIMRAY_MAXRESULTS];
  const int n = collideGeometry(BBODYTYPE_POINT, ray->start, delta, body->geometry, body->worldShape, flags, local,
                                max, false);
  const int kept = filterHits(body, local, n, mode, uint32_t(triangleMask), true);
  std::copy(local, local + kept, out);
  return kept;
}

int bCheckGeometryRayCollision(_TBCollisionSpace*, _TBCollisionNode* node, _TBCollRay* ray, void* context) {
  auto* c = static_cast<_TBSimQueryContext*>(context);
  auto* body = static_cast<_TBBody*>(node->owner);
  if (!body || !body->geometry) return 0;
  int flags = int(c->flags), mode = 0;
  // Plane hits are checked against the body's bounds in filterHits, which needs the contact point.
  if (body->geometry->type == BBODYTYPE_PLANE) {
    flags |= BCOLLFLAG_POINT;
    mode = kPlaneMode;
  }
  _TBCollision local[BSIMRAY_MAXRESULTS];
  const int n = bSimulationCollideRay(body, ray, flags, local, c->maxResults, mode, int(c->params->triangleMask));
  if (n == 0) return 0;
  keep(c, body, local, n);
  if (!(c->flags & BSIMRAY_NEAREST)) {
    if (c->rayCallback && c->rayCallback(c->simulation, body, c->start, c->delta, c->results, n, c->userData))
      return -1;
    return 1;
  }
  const float t = c->results[0].time;
  // A hit at the very start cannot be beaten, and going on would divide by zero below.
  if (t == 0.0f) return -1;
  // Turns a time on the shortened ray into one on the full segment. On a ray of 10, a hit at 0.5
  // leaves length 5 and fraction 0.5; a next hit at 0.4 is then recorded as 0.4 * 0.5 = 0.2, and
  // length 2 remains.
  c->results[0].time = t * ray->fraction;
  // Only nearer bodies are proposed from here on.
  ray->length *= t;
  ray->fraction *= t;
  // The reciprocals are one over the displacement, so they grow as it shrinks.
  for (float& r : ray->reciprocal) r /= t;
  return 1;
}

namespace {

// The segment as the collision space walks it.
_TBCollRay segmentRay(const float* start, const float* delta, const TBSimRayTestParams* params) {
  _TBCollRay ray{};
  bmVanillaVectorSet(ray.start, start[0], start[1], start[2], 1.0f);
  const float length = std::sqrt(bmVanillaVectorSquaredLen(delta));
  ray.length = length;
  for (int k = 0; k < 3; ++k) {
    // A segment of zero length gets a zero direction instead of a division by zero.
    ray.direction[k] = length > 0.0f ? delta[k] / length : 0.0f;
    // Zero marks an axis without movement; whoever reads the reciprocal must not take it for a
    // real slope.
    ray.reciprocal[k] = delta[k] != 0.0f ? 1.0f / delta[k] : 0.0f;
    const float end = start[k] + delta[k];
    ray.box.min[k] = std::min(start[k], end);
    ray.box.max[k] = std::max(start[k], end);
  }
  ray.box.min[3] = ray.box.max[3] = 1.0f;
  ray.groups = params->groups | BSIMRAY_QUERYGROUP;
  ray.ignoredGroups = params->ignoredGroups;
  ray.fraction = 1.0f;
  return ray;
}

// What the nearest filtered hit's candidates share.
struct NearestFilteredRay {
  TBSimBodyFilter filter;
  void* filterData;
  int flags, maxResults, triangleMask;
  // Points to the caller's record, which holds a hit only once bestBody is set.
  _TBCollision* best;
  _TBBody* bestBody;
};

// A body tested as bCheckGeometryRayCollision tests it for a query reporting every hit, on the whole segment:
// the hit is kept only when strictly nearer, so that ties go to the first body proposed.
int nearestFilteredCandidate(_TBCollisionSpace*, _TBCollisionNode* node, _TBCollRay* ray, void* context) {
  auto* c = static_cast<NearestFilteredRay*>(context);
  auto* body = static_cast<_TBBody*>(node->owner);
  // The filter runs before the geometry test, so a rejected body can neither be reported nor hide
  // one behind it. A null filter accepts every body.
  if (!body || !body->geometry || (c->filter && !c->filter(body, c->filterData))) return 0;
  int flags = c->flags, mode = 0;
  if (body->geometry->type == BBODYTYPE_PLANE) {
    flags |= BCOLLFLAG_POINT;
    mode = kPlaneMode;
  }
  _TBCollision local[BSIMRAY_MAXRESULTS];
  // The ray is not shortened in this query, so times from different bodies compare directly.
  const int n = bSimulationCollideRay(body, ray, flags, local, c->maxResults, mode, c->triangleMask);
  if (n == 0) return 0;
  // A body's records need not come in order of time.
  int first = 0;
  for (int i = 1; i < n; ++i)
    if (local[i].time < local[first].time) first = i;
  if (!c->bestBody || local[first].time < c->best->time) {
    *c->best = local[first];
    c->bestBody = body;
  }
  // Times are at least 0: nothing comes before a hit at the start.
  return c->best->time == 0.0f ? -1 : 1;
}

}  // namespace

int bcSimulationCheckRayCollisions(_TBSimulation* simulation, float* start, float* delta, TBSimRayTestParams* params,
                                   TBSimRayCallback callback, void* userData) {
  _TBSimQueryContext c;
  prepare(&c, simulation, params, callback != nullptr, userData);
  c.rayCallback = callback;
  c.start = start;
  c.delta = delta;
  _TBCollRay ray = segmentRay(start, delta, params);
  if (simulation && simulation->space) bCollisionSpaceCheckRay(simulation->space, &ray, bCheckGeometryRayCollision, &c);
  return finish(&c, _UBGeometryType{}, BBODYTYPE_POINT, nullptr);
}

int bcSimulationNearestFilteredRayHit(_TBSimulation* simulation, float* start, float* delta,
                                      TBSimRayTestParams* params, TBSimBodyFilter filter, void* filterData,
                                      _TBCollision* out) {
  // Cleared before the early return, so a call without out leaves no old body behind.
  params->hitBody = nullptr;
  if (!out) return 0;
  NearestFilteredRay c{filter,
                       filterData,
                       int(params->flags & ~BSIMRAY_NEAREST) | (params->triangleMask ? BCOLLFLAG_USERWORD : 0),
                       std::clamp(params->maxResults, 0, BSIMRAY_MAXRESULTS),
                       int(params->triangleMask),
                       out,
                       nullptr};
  _TBCollRay ray = segmentRay(start, delta, params);
  if (simulation && simulation->space)
    bCollisionSpaceCheckRay(simulation->space, &ray, nearestFilteredCandidate, &c);
  params->hitBody = c.bestBody;
  return c.bestBody ? 1 : 0;
}

int bCheckGeometrySweptVolumeCollision(_TBCollisionSpace*, _TBCollisionNode* query, _TBCollisionNode* candidate,
                                       void* context) {
  auto* c = static_cast<_TBSimQueryContext*>(context);
  auto* swept = static_cast<_TBSimSweptShape*>(query->owner);
  auto* body = static_cast<_TBBody*>(candidate->owner);
  if (!body || !body->geometry) return 0;
  int flags = int(c->flags), mode = 0;
  // Only planes with exact bounds are limited here, and by their box alone; the radius test is
  // switched off in the filterHits call.
  const bool bounded = body->geometry->type == BBODYTYPE_PLANE && (body->flags & BBODYFLAG_EXACTBOUNDS);
  if (bounded) {
    flags |= BCOLLFLAG_POINT;
    mode = kPlaneMode;
  }
  _TBCollision local[BSIMRAY_MAXRESULTS];
  int n = collideGeometry(swept->type, swept->shape.any, swept->moving ? swept->motion : nullptr, body->geometry,
                          body->worldShape, flags, local, c->maxResults, true);
  n = filterHits(body, local, n, mode, c->params->triangleMask, false);
  if (n == 0) return 0;
  keep(c, body, local, n);
  if (!(c->flags & BSIMRAY_NEAREST)) {
    if (c->sweptCallback && c->sweptCallback(c->simulation, body, swept->type, swept->shape,
                                             swept->moving ? swept->motion : nullptr, c->results, n, c->userData))
      return -1;
    return 1;
  }
  const float t = c->results[0].time;
  if (t == 0.0f) return -1;
  // Without motion there is nothing to shorten, and a later hit simply replaces this one. With a
  // motion of 8, a hit at 0.25 leaves 2 and fraction 0.25; a next hit at 0.5 is recorded as 0.125
  // of the full motion.
  if (swept->moving) {
    c->results[0].time = t * swept->fraction;
    for (int k = 0; k < 3; ++k) swept->motion[k] *= t;
    swept->fraction *= t;
  }
  return 1;
}

int bcSimulationCheckSweptVolumeCollisions(_TBSimulation* simulation, EBBodyType type, _UBGeometryType shape,
                                           float* motion, TBSimRayTestParams* params, TBSimSweptVolumeCallback callback,
                                           void* userData) {
  // The unsigned comparison also rejects negative types, before type is used as an index. On this
  // path params is left untouched, hitBody included.
  if (unsigned(type) >= unsigned(BBODYTYPE_COUNT) || !shape.any) return 0;
  _TBCollisionAABox bounds{};
  if (TBCollisionStaticBoundsFunction f = bColPrimStaticBoundsList[bUniqueCollisionTypes[type]]) f(shape.any, &bounds);
  float centre[4], radius;
  for (int k = 0; k < 3; ++k) centre[k] = 0.5f * (bounds.min[k] + bounds.max[k]);
  centre[3] = 1.0f;
  switch (type) {
    case BBODYTYPE_LINE:
    case BBODYTYPE_TRIANGLE:
    case BBODYTYPE_AABOX:
    case BBODYTYPE_AABOX_HOLLOW:
    case BBODYTYPE_BOX:
    case BBODYTYPE_BOX_HOLLOW: {
      float half[4];
      for (int k = 0; k < 3; ++k) half[k] = 0.5f * (bounds.max[k] - bounds.min[k]);
      // Half the box diagonal: a box of 2 by 4 by 4 has half sizes (1, 2, 2) and radius 3.
      radius = std::sqrt(bmVanillaVectorSquaredLen(half));
      break;
    }
    case BBODYTYPE_AACYLINDER:
    case BBODYTYPE_AACYLINDER_HOLLOW:
    case BBODYTYPE_AACAPSULE:
    case BBODYTYPE_AACAPSULE_HOLLOW:
      // An upper bound that needs no axis: radius 3 and height 8 give 7, while a cylinder's rim
      // lies 5 from the centre. Capsules are read through the cylinder member, so both records
      // must keep radius and height in the same place.
      radius = shape.aaCylinder->radius + 0.5f * shape.aaCylinder->height;
      break;
    case BBODYTYPE_CYLINDER:
    case BBODYTYPE_CYLINDER_HOLLOW:
    case BBODYTYPE_CAPSULE:
    case BBODYTYPE_CAPSULE_HOLLOW:
      radius = shape.cylinder->radius + 0.5f * shape.cylinder->height;
      break;
    case BBODYTYPE_SPHERE:
    case BBODYTYPE_SPHERE_HOLLOW:
      bmVanillaVectorCopy(centre, shape.sphere->centre);
      centre[3] = 1.0f;
      radius = shape.sphere->radius;
      break;
    default:
      // Shapes of any other type cannot be swept; they report no hit.
      return 0;
  }

  _TBSimQueryContext c;
  prepare(&c, simulation, params, callback != nullptr, userData);
  c.sweptCallback = callback;

  _TBSimSweptShape swept{type, shape, {0, 0, 0, 1}, 1.0f, motion != nullptr};
  if (motion) bmVanillaVectorSet(swept.motion, motion[0], motion[1], motion[2], 1.0f);

  // The node lives on the stack and points to swept and bounds, so it is valid only during this
  // call.
  _TBCollisionNode node;
  std::memset(static_cast<void*>(&node), 0, sizeof node);
  node.owner = &swept;
  node.box = &bounds;
  node.bodyCount = 1;
  node.flags = BCNODE_DYNAMIC | (motion ? BCNODE_SWEPT : 0u);
  node.memberGroups = params->groups | BSIMRAY_QUERYGROUP;
  node.ignoredGroups = params->ignoredGroups;
  bmVanillaVectorCopy(node.centre, centre);
  node.radius = radius;
  // The node keeps the full motion; later shortening changes swept.motion alone.
  bmVanillaVectorCopy(node.motion, swept.motion);
  bmVanillaVectorCopy(node.end, centre);
  if (motion) {
    for (int k = 0; k < 3; ++k) node.end[k] += motion[k];
    node.motionLength = std::sqrt(bmVanillaVectorSquaredLen(motion));
  }
  if (simulation && simulation->space)
    bCollisionSpaceCheckNode(simulation->space, &node, bCheckGeometrySweptVolumeCollision, &c);
  // After a nearest-only hit the callback gets the shortened motion, which ends at that hit, while
  // the record's time still refers to the full one.
  return finish(&c, shape, type, swept.moving ? swept.motion : nullptr);
}
