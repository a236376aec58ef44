// Lighting rigs: the lights that reach one point of view ranked by distance
// and brightness, faded in and out over several updates so that they never
// pop, and loaded into the world's light sources; and the ambient colour at a
// node or the camera from light matrices, rooms and sectors.
#include <cstdlib>
#include <cstring>

#include "framework/CFCamera.h"
#include "framework/CFLightingContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeLight.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
// Stands in for a node's bounding radius when a rig is chosen for the camera. Its square is so
// large that the distance test in GetMostInfluentialLights then turns away almost nothing.
constexpr float kCameraRadius = 9999999.0f;

// One light under consideration. A lower score is better, and zero is the best a light can get.
struct Candidate {
  CFWorldNodeLightBase* light;
  float score;
};

// Where a rig or an ambient lookup stands: the node's room, sector and transform, or the camera's.
struct Viewpoint {
  // room, sector and point may each be null, so callers test what they use. point refers to the
  // live transform and is not a snapshot of it.
  CFWorldNodeRoom* room;
  CFWorldSector* sector;
  CFTransform* point;
};
Viewpoint viewpointOf(const CFMode_World* world, CFWorldNode* node) {
  if (node) return {node->room, node->sector, node->currentTransform};
  return {world->currentRoom, world->currentSector, fCurrentCamera ? fCurrentCamera->transform : nullptr};
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A light outside the target room reaches it only through a portal that joins the two, and only when it
// names the target among the rooms it affects.
bool reachesRoom(const CFWorldNodeLightBase* light, const CFWorldNodeRoom* room, const CFWorldSector* sector) {
  // The room test is passed at once when the light's sector is seen from any room, when light or
  // target has no room, or when both share one.
  if ((sector->sectorFlags & FSECTOR_OUTSIDESEENFROMANYROOM) || !light->room || light->room == room || !room)
    return true;
  for (int i = 0; i < room->portalCount && i < FROOM_MAXPORTALS; ++i) {
    const CFWorldNodePortal* p = room->portals[i];
    if (!p || (p->frontRoom != light->room && p->backRoom != light->room)) continue;
    for (int k = 0; k < light->affectedRoomCount && k < FLIGHT_MAXAFFECTEDROOMS; ++k)
      if (light->affectedRooms[k] == room) return true;
    // The first joining portal settles it: the affected rooms belong to the light, not to the
    // portal, so a second portal to the same room would give the same answer.
    return false;
  }
  return false;
}

// The candidate list is fixed: past it, a better light takes the place of the worst one.
void offer(Candidate* list, int& count, CFWorldNodeLightBase* light, float score) {
  // The list stays unsorted here, and the caller sorts it once it is complete. On a full list an
  // equal score does not displace the worst entry, so the earlier light stays.
  if (count < FLIGHTINGRIG_MAXSLOTS) {
    list[count++] = Candidate{light, score};
    return;
  }
  int worst = 0;
  for (int i = 1; i < count; ++i)
    if (list[i].score > list[worst].score) worst = i;
  if (score < list[worst].score) list[worst] = Candidate{light, score};
}

// A light matrix's component, 0 to 255, as an ambient component.
uint8_t halved(int v) { return static_cast<uint8_t>((v < 0 ? 0 : v > 255 ? 255 : v) / 2); }

void copyColour(TFColour* colour, const uint8_t* rgb) {
  colour->r = rgb[0];
  colour->g = rgb[1];
  colour->b = rgb[2];
}
}  // namespace

// Sorts ascending, best light first. The scores are compared and not subtracted, because a
// difference such as 0.3 would become 0 as an int and read as a tie.
int fSortLightCallback(const void* a, const void* b) {
  const float x = static_cast<const Candidate*>(a)->score;
  const float y = static_cast<const Candidate*>(b)->score;
  return x > y ? 1 : (x < y ? -1 : 0);
}

// Returns null for a capacity out of range or a failed allocation. step is the weight a slot loses
// at each selection, on a scale where 256 is full. snap starts set, so the first lights chosen
// appear at full weight and do not fade in.
TFLightingRig* CFMode_World::CreateLightingRig(int capacity, unsigned char step) {
  if (capacity < 1 || capacity > FLIGHTINGRIG_MAXSLOTS) {
    bkPrintf("CFMode_World: ERROR - a lighting rig of %d lights refused: 1 to %d\n", capacity, FLIGHTINGRIG_MAXSLOTS);
    return nullptr;
  }
  auto* rig = static_cast<TFLightingRig*>(bkHeapCalloc(sizeof(TFLightingRig), 0, "CFMode_World", __LINE__, kObjectTag));
  if (!rig) return nullptr;
  rig->capacity = static_cast<uint8_t>(capacity);
  rig->step = step;
  rig->snap = 1;
  return rig;
}

// The slot contents are left in place: with used at zero they are no longer read. Setting snap
// makes the next selection enter its lights at full weight.
void CFMode_World::ClearLightingRig(TFLightingRig* rig) {
  if (!rig) return;
  rig->used = 0;
  rig->snap = 1;
}

// Chooses lights in two stages: candidates are gathered and ranked, then blended with the slots
// left by the previous call. Each old slot loses one step, and a light still wanted gains two, so
// it rises by one step net while an unwanted one sinks. Returns the number of slots in use, which
// can include lights that are fading out.
int CFMode_World::GetMostInfluentialLights(CFWorldNode* node, TFLightingRig* rig, unsigned int groupMask, char*) {
  if (!rig) return 0;
  const Viewpoint at = viewpointOf(this, node);
  rig->point = at.point;
  rig->radius = node ? node->boundingRadius : kCameraRadius;
  if (!at.sector || !at.point) {
    rig->used = 0;
    return 0;
  }
  const float* p = at.point->position;
  const bool worldRig = rig == lightingRig;
  Candidate candidates[FLIGHTINGRIG_MAXSLOTS];
  int count = 0;
  for (int i = 0; i < sectorCount; ++i) {
    CFWorldSector* s = sectorTable[i];
    // An empty ring is refused here because the do-while below visits its head before it tests
    // anything.
    if (!s || !(s->sectorFlags & (FSECTOR_VISIBLE | FSECTOR_OUTSIDESEENFROMANYROOM)) || !s->typeRings[FNODETYPE_LIGHT])
      continue;
    CFWorldNode* head = s->typeRings[FNODETYPE_LIGHT];
    CFWorldNode* n = head;
    do {
      auto* light = static_cast<CFWorldNodeLightBase*>(n);
      n = n->nextOfType;
      if (!(light->nodeFlags & FNODE_ENABLED) || !(light->lightingMask & groupMask) || !light->currentTransform) continue;
      if (!reachesRoom(light, at.room, s) || !light->TestAreaOfEffect(const_cast<float*>(p))) continue;
      const float* q = light->currentTransform->position;
      // These lights shine to one side of a plane through their position. With direction (0, 0, 1)
      // and the light at z 5, a point at z 8 gives 8 > 5 and is skipped, while a point at z 2 is
      // kept.
      if ((light->lightType == 3 || (light->lightType == 1 && light->outerDistance > 0.0f)) &&
          dot3(light->direction, p) > dot3(light->direction, q))
        continue;
      float d2 = 0.0f;
      for (int k = 0; k < 3; ++k) d2 += (p[k] - q[k]) * (p[k] - q[k]);
      if (!worldRig && d2 >= light->boundingRadius * light->boundingRadius + rig->radius * rig->radius) continue;
      // A type 1 light without an outer distance scores zero wherever it stands, and scaling
      // leaves it zero, so it ranks ahead of lights that have a distance.
      float score = (light->lightType == 1 && light->outerDistance == 0.0f) ? 0.0f : d2;
      score *= light->intensityScale * light->intensityScale;
      offer(candidates, count, light, score);
    } while (n != head);
  }
  std::qsort(candidates, size_t(count), sizeof(Candidate), fSortLightCallback);

  const int capacity = rig->capacity < FLIGHTINGRIG_MAXSLOTS ? rig->capacity : FLIGHTINGRIG_MAXSLOTS;
  const int used = rig->used < capacity ? rig->used : capacity;
  // rigSlot lives on the light and is shared by all rigs, so a value left by another rig must be
  // wiped first. 255 means not yet held by this rig.
  for (int i = 0; i < count; ++i) {
    candidates[i].light->rigSlot = 255;
    candidates[i].light->rigRank = static_cast<uint8_t>(i);
  }
  TFLightingRigSlot slots[FLIGHTINGRIG_MAXSLOTS];
  int kept = 0;
  for (int i = 0; i < used; ++i) {
    // With a step of 16, a slot at 100 drops to 84 here and, if its light is still wanted, rises
    // to 116 below. A slot that reaches zero or has lost its light is left out, which closes the
    // gap and frees room for a newcomer.
    const int32_t weight = rig->slots[i].weight - rig->step;
    if (weight <= 0 || !rig->slots[i].light) continue;
    slots[kept] = TFLightingRigSlot{rig->slots[i].light, weight};
    rig->slots[i].light->rigSlot = static_cast<uint8_t>(kept);
    ++kept;
  }
  const int32_t gain = 2 * rig->step;
  // Just the best candidates up to the rig's capacity gain weight; those ranked lower fade like
  // lights that are gone.
  for (int i = 0; i < count && i < capacity; ++i) {
    CFWorldNodeLightBase* light = candidates[i].light;
    if (light->rigSlot != 255) {
      int32_t& weight = slots[light->rigSlot].weight;
      weight = weight > 256 - gain ? 256 : weight + gain;
    } else if (kept < capacity) {
      // A newcomer starts one above the step so that it survives the next decay: with a step of 16
      // it enters at 17, falls to 1, then climbs to 33. When fading lights still fill the rig it
      // has to wait for a slot.
      slots[kept] = TFLightingRigSlot{light, rig->snap ? 256 : rig->step + 1};
      light->rigSlot = static_cast<uint8_t>(kept);
      ++kept;
    }
  }
  std::memcpy(rig->slots, slots, sizeof(TFLightingRigSlot) * size_t(kept));
  rig->used = static_cast<uint8_t>(kept);
  rig->snap = 0;
  return kept;
}

// Lights are switched off first, so passing null leaves the world unlit by any rig. Slot i goes to
// light source i, and a source is enabled only when SetLightParms accepts it. The loaded flag is
// cleared here and set again by the caller.
void CFMode_World::SetLightingRig(TFLightingRig* rig) {
  worldFlags &= ~FWORLD_RIGLOADED;
  if (lightingContext) lightingContext->DisableAllLights();
  if (!rig || !lightingContext) return;
  // The world has eight light sources: a rig loads no more slots than that.
  const int used = rig->used < FWORLD_LIGHTSOURCES ? rig->used : FWORLD_LIGHTSOURCES;
  for (int i = 0; i < used; ++i) {
    CFWorldNodeLightBase* light = rig->slots[i].light;
    CFLightsource* source = lightSources[i];
    if (light && source && light->SetLightParms(source, rig->point, 2.0f * rig->radius, rig->slots[i].weight))
      lightingContext->Enable(source, 1);
  }
}

// Tries the room, then the sector, then the global sector, and stops at the first that has a
// colour. If none has, the caller's colour is left untouched, so it should hold a sensible value
// beforehand.
void CFMode_World::GetAmbientLight(CFWorldNode* node, TFColour* colour, char*) {
  if (!colour) return;
  const Viewpoint at = viewpointOf(this, node);
  float* position = at.point ? at.point->position : nullptr;
  // Returns false to pass the question on to the next level. A light matrix that yields a value
  // wins over the flat colour, and its components are halved, so 200 becomes 100, whereas the flat
  // colour is copied as it is.
  auto from = [&](CFWorldNodeLightMatrixBase* matrix, const uint8_t* ambient, bool ambientSet) {
    int r = 0, g = 0, b = 0;
    if (matrix && position && matrix->GetLightValue(position, r, g, b)) {
      colour->r = halved(r);
      colour->g = halved(g);
      colour->b = halved(b);
      return true;
    }
    if (!ambientSet) return false;
    copyColour(colour, ambient);
    return true;
  };
  if (at.room && from(at.room->lightMatrix, at.room->ambientColour, (at.room->roomFlags & FROOM_AMBIENTSET) != 0))
    return;
  if (at.sector &&
      from(at.sector->lightMatrix, at.sector->ambientColour, (at.sector->sectorFlags & FSECTOR_AMBIENTSET) != 0))
    return;
  // The last resort is used without checking that its ambient colour was set.
  if (globalSector) copyColour(colour, globalSector->ambientColour);
}
