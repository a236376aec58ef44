// The world traces: each loaded sector's simulations asked in turn, the hits
// kept nearest first in the caller's array.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/CGameMode_WorldBase.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/simulation_query.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kQueryFlags = 0x47;  // time, point, normal, triangle words
constexpr float kInPlaceSquared = 0.1f;

TBSimRayTestParams queryParams(int maxResults, int ignoreGroup8) {
  TBSimRayTestParams p;
  bcSimRayTestParamsReset(&p);
  p.flags = kQueryFlags;
  p.maxResults = maxResults;
  p.ignoredGroups = ignoreGroup8 ? 8u : 0u;
  return p;
}

CSweptVolumeCollisionContext traceContext(CFMode_World* world, CSweptVolumeCollisioninfo* results, unsigned n,
                                          _TBBody* ignore, int ignoreGroup8, unsigned included, unsigned excluded) {
  return CSweptVolumeCollisionContext{results, world, ignore, n, 0, excluded, included, ignoreGroup8};
}

// Calls visit(simulation) for the simulation nodes (shownOnly: those shown) of every loaded sector that is
// enabled and visible, in the world's sector order and each sector's ring order.
template <typename Visit>
void eachSimulation(CFMode_World* world, bool shownOnly, Visit visit) {
  constexpr uint32_t kLive = FSECTOR_ENABLED | FSECTOR_VISIBLE;
  for (int s = 0; s < world->sectorCount; ++s) {
    CFWorldSector* sector = world->sectorTable[s];
    if (!sector || !sector->IsLoaded() || (sector->sectorFlags & kLive) != kLive) continue;
    CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATION];
    if (!head) continue;
    CFWorldNode* node = head;
    do {
      CFWorldNode* next = node->nextOfType;
      if (!shownOnly || (node->nodeFlags & FNODE_SHOWN))
        if (_TBSimulation* simulation = static_cast<CFWorldNodeSimulation*>(node)->Simulation()) visit(simulation);
      node = next;
    } while (node != head);
  }
}

// What every filled record gets from the trace itself.
void finishRecords(const CSweptVolumeCollisionContext& c, const float* sweep, EBBodyType type, const void* shape,
                   size_t shapeBytes) {
  float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (sweep) std::memcpy(vector, sweep, sizeof vector);
  const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  for (unsigned i = 0; i < c.m_unCount; ++i) {
    CSweptVolumeCollisioninfo& r = c.m_pxResults[i];
    r.m_fDistance = r.m_xCollision.time * length;
    std::memcpy(r.m_afSweep, vector, sizeof vector);
    r.m_eBodyType = type;
    std::memcpy(r.m_aucShape, shape, shapeBytes);
  }
}

// A record whose collision is in place: the rest of what the hit's body and simulation give it.
void fillRecord(CSweptVolumeCollisioninfo& r, _TBSimulation* simulation, _TBBody* body) {
  r.m_xCollision.point[3] = 1.0f;
  r.m_xCollision.normal[3] = 1.0f;
  r.m_pxBody = body;
  const _TBRenderGeometry* render = body->renderGeometry;
  r.m_pRenderOwner = render && !render->word ? render->data : nullptr;
  const bool mesh = body->geometry && body->geometry->type == BBODYTYPE_MESH;
  r.m_unSurface = mesh ? r.m_xCollision.b.userWord : uint32_t(body->material);
  r.m_pxSimulationNode = simulation ? static_cast<CFWorldNodeSimulation*>(simulation->owner) : nullptr;
}

bool acceptedVolume(EBBodyType type) {
  switch (type) {
    case BBODYTYPE_POINT: case BBODYTYPE_LINE: case BBODYTYPE_TRIANGLE: case BBODYTYPE_PLANE:
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_CYLINDER: case BBODYTYPE_AABOX: case BBODYTYPE_BOX:
    case BBODYTYPE_SPHERE: case BBODYTYPE_AACAPSULE: case BBODYTYPE_CAPSULE: case BBODYTYPE_AACONE:
    case BBODYTYPE_CONE:
      return true;
    default:
      return false;
  }
}
}  // namespace

int CGameMode_WorldBase::TraceAcceptsBody(const _TBBody* body, void* context) {
  const auto* c = static_cast<const CSweptVolumeCollisionContext*>(context);
  if (body == c->m_pxIgnore) return 0;
  auto* owner = static_cast<CFWorldNode*>(body->owner);
  if (owner && c->m_unExcludedGroups && owner->type == FNODETYPE_SIMULATIONOBJECT &&
      (static_cast<CFWorldNodeSimulationObject*>(owner)->collisionGroups & c->m_unExcludedGroups))
    return 0;
  const uint32_t met = (body->collisionNode ? body->collisionNode->memberGroups : 0u) & c->m_unIncludedGroups;
  return !met || (met & ~c->m_unExcludedGroups) != 0;
}

int CGameMode_WorldBase::TraceCollisionCallback(CSweptVolumeCollisionContext* c, _TBSimulation* simulation,
                                                _TBBody* body, _TBCollision* hits, int count) {
  if (!TraceAcceptsBody(body, c)) return 0;

  CSweptVolumeCollisioninfo* records = c->m_pxResults;
  const unsigned n = c->m_unCapacity;
  for (int h = 0; h < count; ++h) {
    _TBCollision& hit = hits[h];
    // After every record of the same time: equal times keep their order of arrival.
    unsigned j = 0;
    while (j < c->m_unCount && records[j].m_xCollision.time <= hit.time) ++j;
    // Not among the n nearest. A body's hits need not come in order of time, so the next may still be.
    if (j == n) continue;
    const unsigned last = std::min(c->m_unCount, n - 1);
    for (unsigned k = last; k > j; --k) records[k] = records[k - 1];
    if (c->m_unCount < n) ++c->m_unCount;
    records[j].m_xCollision = hit;
    fillRecord(records[j], simulation, body);
  }
  return 0;
}

int CGameMode_WorldBase::RayCollisionCallback(_TBSimulation* simulation, _TBBody* body, const float*, const float*,
                                              _TBCollision* hits, int count, void* context) {
  return TraceCollisionCallback(static_cast<CSweptVolumeCollisionContext*>(context), simulation, body, hits, count);
}

int CGameMode_WorldBase::SweptVolumeCollisionCallback(_TBSimulation* simulation, _TBBody* body, EBBodyType,
                                                      _UBGeometryType, const float*, _TBCollision* hits, int count,
                                                      void* context) {
  return TraceCollisionCallback(static_cast<CSweptVolumeCollisionContext*>(context), simulation, body, hits, count);
}

unsigned int CGameMode_WorldBase::TraceRayIntoWorld(const float* start, const float* sweep,
                                                    CSweptVolumeCollisioninfo* results, unsigned int n,
                                                    _TBBody* ignore, int ignoreGroup8, unsigned int includedGroups,
                                                    unsigned int excludedGroups) {
  if (!results || n == 0 || !start || !sweep) return 0;
  if (state != FWORLDSTATE_RUNNING && state != FWORLDSTATE_RUNNINGWITHERRORS) return 0;
  TBSimRayTestParams params = queryParams(BSIMRAY_MAXRESULTS, ignoreGroup8);
  CSweptVolumeCollisionContext c =
      traceContext(this, results, n, ignore, ignoreGroup8, includedGroups, excludedGroups);
  float from[4], along[4];
  std::memcpy(from, start, sizeof from);
  std::memcpy(along, sweep, sizeof along);
  eachSimulation(this, true, [&](_TBSimulation* simulation) {
    // One record: each simulation's nearest, its bodies filtered inside the query, instead of all its hits.
    if (n == 1) {
      // While the record is empty the query writes its hit into it (it writes nothing without one), so the
      // record is not filled from a copy on the stack.
      _TBCollision hit;
      _TBCollision* into = c.m_unCount == 0 ? &results[0].m_xCollision : &hit;
      if (!bcSimulationNearestFilteredRayHit(simulation, from, along, &params, TraceAcceptsBody, &c, into)) return;
      if (into == &hit) {
        TraceCollisionCallback(&c, simulation, params.hitBody, &hit, 1);
      } else {
        c.m_unCount = 1;
        fillRecord(results[0], simulation, params.hitBody);
      }
      return;
    }
    bcSimulationCheckRayCollisions(simulation, from, along, &params, RayCollisionCallback, &c);
  });
  finishRecords(c, sweep, BBODYTYPE_POINT, from, sizeof from);
  return c.m_unCount;
}

unsigned int CGameMode_WorldBase::TraceVolumeIntoWorld(EBBodyType type, _UBGeometryType shape, const float* sweep,
                                                       CSweptVolumeCollisioninfo* results, unsigned int n,
                                                       unsigned int maxPerQuery, _TBBody* ignore, int ignoreGroup8,
                                                       unsigned int includedGroups, unsigned int excludedGroups) {
  if (!results || n == 0 || !acceptedVolume(type) || !shape.any) return 0;
  TBSimRayTestParams params = queryParams(int(std::min(maxPerQuery, unsigned(BSIMRAY_MAXRESULTS))), ignoreGroup8);
  CSweptVolumeCollisionContext c =
      traceContext(this, results, n, ignore, ignoreGroup8, includedGroups, excludedGroups);
  float along[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const bool moving =
      sweep && sweep[0] * sweep[0] + sweep[1] * sweep[1] + sweep[2] * sweep[2] >= kInPlaceSquared;
  if (moving) std::memcpy(along, sweep, sizeof along);
  eachSimulation(this, false, [&](_TBSimulation* simulation) {
    bcSimulationCheckSweptVolumeCollisions(simulation, type, shape, moving ? along : nullptr, &params,
                                           SweptVolumeCollisionCallback, &c);
  });
  // Without a sweep there is nothing to measure: the records get the zero vector and distance 0.
  const size_t bytes = std::min<size_t>(size_t(std::max(0, bColSizeList[bUniqueCollisionTypes[type]])),
                                        sizeof results->m_aucShape);
  finishRecords(c, sweep, type, shape.any, bytes);
  return c.m_unCount;
}
