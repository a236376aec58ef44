// The world queries of the global data that other subsystems ask: which room a
// point near a node lies in, and the first texture an actor's materials use.
#include "actor/actor.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {
// The first texture of the batches, the first reference before the second, batch by batch.
_TBTexture* firstTexture(const _TBMeshBatch* batches, int32_t count) {
  if (!batches) return nullptr;
  for (int32_t b = 0; b < count; ++b)
    for (_TBTexture* texture : batches[b].texture)
      if (texture) return texture;
  return nullptr;
}

constexpr int kMaxActorDepth = 256;  // a node count is a byte: no tree is deeper
constexpr uint8_t kMeshNode = 2;
}  // namespace

void CGlobalData::FindRoomAndSectorFromNodeAndOffset(CFWorldNode* node, const float* offset,
                                                     CFWorldNodeRoom** outRoom, CFWorldSector** outSector) {
  if (!node) return;
  CFWorldSector* sector = node->sector;
  CFWorldNodeRoom* room = node->room;
  *outSector = sector;
  if (outRoom) *outRoom = room;
  const bool roomsInUse = sector && sector->world && (sector->world->worldFlags & FWORLD_ROOMSINUSE);
  if (!roomsInUse || !room || room->portalCount <= 0 || !node->currentTransform) return;
  float start[4], end[4];
  for (int k = 0; k < 3; ++k) {
    start[k] = node->currentTransform->position[k];
    end[k] = start[k] + offset[k];
  }
  start[3] = end[3] = 1.0f;
  CFWorldNodeRoom* result = room;
  const int count = room->portalCount < FROOM_MAXPORTALS ? room->portalCount : FROOM_MAXPORTALS;
  for (int i = 0; i < count; ++i) {
    CFWorldNodePortal* portal = room->portals[i];
    if (!portal) continue;
    // Open from this room's side: leaving its back room, or any other room by the front flag.
    const uint32_t open = portal->backRoom == room ? FPORTAL_PASSABLEBACK : FPORTAL_PASSABLEFRONT;
    if (!(portal->portalFlags & open)) continue;
    if (CFWorldNodeRoom* beyond = portal->TestLine(start, end, room)) {
      result = beyond;
      break;
    }
  }
  if (outRoom) *outRoom = result;
}

_TBTexture* CGlobalData::GetFirstActorTexture(_TBActor* actor) {
  if (!actor) return nullptr;
  // Pre-order over the circular sibling rings, each frame a ring's first node and the node being visited.
  // A damaged tree cannot loop: no more nodes are visited than the actor has.
  struct TRing {
    _TBActorNode* first;
    _TBActorNode* node;
  } rings[kMaxActorDepth];
  int depth = 0;
  rings[0] = {actor->root, actor->root};
  for (int visited = 0; actor->root && depth >= 0 && visited < actor->nodeCount; ++visited) {
    _TBActorNode* node = rings[depth].node;
    if (node->kind == kMeshNode)
      if (_TBTexture* texture = firstTexture(node->mesh.batches, node->mesh.batchCount)) return texture;
    if (node->children && depth + 1 < kMaxActorDepth) {
      ++depth;
      rings[depth] = {node->children, node->children};
      continue;
    }
    // On to the next sibling; at a ring's end, the parent's next sibling.
    for (; depth >= 0; --depth) {
      TRing& ring = rings[depth];
      ring.node = ring.node->next;
      if (ring.node && ring.node != ring.first) break;
    }
  }
  if (actor->flags & BACTORFLAG_SOFTSKIN) return firstTexture(actor->skin.batches, actor->skin.batchCount);
  return nullptr;
}
