// Fix-up of a decoded actor: textures found by CRC, clamp words and summary
// flags, vertex buffers around the decoded vertices, patch memory, the
// texture patches of async display lists and the framework's event hooks;
// and the release of all of it when the actor goes.
#include "actor/actor.h"
#include "display/patch.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "kernel/debug.h"
#include "kernel/resource.h"
#include "platform/gx/gd.h"

// Null means no hook is installed. The node walks below test for that before each call and pass
// only animation events, not engine events.
TBAnimEventHook fixupAnimationEventCallback = nullptr;
TBAnimEventHook freeAnimationEventCallback = nullptr;

// Indexed by bit number, so the order must follow the BACTORFLAG values. Slot 1 is empty because
// no flag uses bit 1.
const char* const bActorFlagNames[16] = {
    "soft skin",   "",           "segmented", "trilinear",       "single stage tex", "solid prims",
    "ckey prims",  "alpha prims", "effects mode", "no texture",   "tiling",           "fixed texture 1",
    "fixed texture 2", "vertex data", "light mapped", "motion bone",
};

namespace {

// A CRC of 0 stands for "no texture" and skips the search. Otherwise the lookup is made with the
// actor's own package and group.
_TBTexture* findTexture(const _TBActor* actor, uint32_t crc) {
  if (!crc) return nullptr;
  return reinterpret_cast<_TBTexture*>(
      bkFindResourceByCRC(EBRESTYPE_TEXTURE, crc, actor->info.package, actor->info.group, 0));
}

// Floor division, so that negative times fall into the frame below.
int32_t frameOf(int32_t time) { return time >= 0 ? time / 1024 : -((-static_cast<int64_t>(time) + 1023) / 1024); }

bool hasMesh(uint8_t kind) {
  return kind == BACTORNODE_MESH || kind == BACTORNODE_ASYNCMESH || kind == BACTORNODE_PATCHES ||
         kind == BACTORNODE_PATCHESANDMESH;
}

// Only ever adds bits, so the actor ends up with a class as soon as one of its meshes or its skin
// has primitives of it.
void markClassFlags(_TBActor* actor, int32_t solid, int32_t ckey, int32_t alpha) {
  if (solid) actor->flags |= BACTORFLAG_SOLIDPRIMS;
  if (ckey) actor->flags |= BACTORFLAG_CKEYPRIMS;
  if (alpha) actor->flags |= BACTORFLAG_ALPHAPRIMS;
}

void deletePatches(_TBPatchHeader* header) {
  if (!header) return;
  for (uint32_t i = 0; i < header->patchCount; ++i) bdDeletePatch(&header->patches[i]);
}

}  // namespace

// The CRC array runs parallel to the patches: entry i names the texture of patch i. The base
// pointer is not used.
void bFixupPatchMesh(unsigned char*, _TBPatchHeader* header, _TBActor* actor) {
  if (!header) return;
  for (uint32_t i = 0; i < header->patchCount; ++i) {
    _TBPatch* p = &header->patches[i];
    bAllocatePatchMemory(p);
    p->texture = findTexture(actor, header->textureCRCs[i]);
  }
  actor->flags |= BACTORFLAG_SOLIDPRIMS;
}

// Batches own consecutive runs of the primitive array, and prim is the start of the current run:
// batches of 3 and 2 primitives cover 0 to 2 and 3 to 4.
void bFixupMeshData(unsigned char*, _TBMesh* mesh, _TBActor* actor) {
  bool tiling = false;
  int found[2] = {0, 0};
  int prim = 0;
  for (int32_t b = 0; mesh->batches && b < mesh->batchCount; ++b) {
    _TBMeshBatch& batch = mesh->batches[b];
    for (int s = 0; s < 2; ++s) {
      batch.texture[s] = findTexture(actor, batch.textureCRC[s]);
      if (batch.texture[s]) ++found[s];
    }
    batch.clamp = 1;
    for (int32_t p = 0; p < batch.primCount; ++p)
      if (mesh->prims[prim + p].wrap) {
        // One wrapping primitive settles the clamp word for its batch and the tiling flag for the
        // mesh, so the rest need no look. The break does not disturb the run start, which advances
        // by the full primCount.
        batch.clamp = 0;
        tiling = true;
        break;
      }
    prim += batch.primCount;
  }
  if (tiling) mesh->flags |= BMESHFLAG_TILING;
  // The counts span all batches, so one texture found in any batch keeps its stage alive. Textures
  // in stage 0 alone give NOSTAGE1; a texture in stage 1 alone sets neither flag.
  if (!found[0] && !found[1]) mesh->flags |= BMESHFLAG_NOTEXTURE;
  else if (!found[1]) mesh->flags |= BMESHFLAG_NOSTAGE1;
  if (!(mesh->flags & BMESHFLAG_DISPLAYLIST) && mesh->vertexData &&
      !bVertexBufferCreateCopy(&mesh->vertexBuffer, mesh->vertexCount, actor->vertexType, 16, mesh->vertexData, 1))
    return;  // without its vertex buffer the mesh adds no primitive classes
  markClassFlags(actor, mesh->solidCount, mesh->ckeyCount, mesh->alphaCount);
}

void bFixupAsyncMesh(_TBMesh* mesh, unsigned char* base, _TBActor* actor) {
  // Must come first: it resolves the batch textures that the loop below writes into the display
  // list.
  bFixupMeshData(base, mesh, actor);
  GDLObj list;
  GDInitGDLObj(&list, mesh->displayList, static_cast<uint32_t>(mesh->displayListSize));
  GDSetCurrent(&list);
  bkPrintf("Fixup %d textures\n", mesh->batchCount);
  for (int32_t b = 0; mesh->dlSegments && b < mesh->batchCount; ++b)
    for (int s = 0; s < 2; ++s) {
      const uint32_t offset = mesh->dlSegments[b].textureOffset[s];
      if (!offset) continue;
      GDSetCurrOffset(offset);
      GDPatchTexImgPtr(mesh->batches ? mesh->batches[b].texture[s] : nullptr);
      // The graphics processor reads the list from main memory, so the patched bytes have to be
      // written back from the data cache before the list is drawn.
      DCStoreRange(mesh->displayList + offset, 3);
    }
  // The list object is a local, so the current-list pointer must not outlive this function.
  GDSetCurrent(nullptr);
}

void bFixupSoftSkin(_TBActor* actor) {
  _TBSoftSkin& skin = actor->skin;
  // The root node shares the skin's morph header by pointer, replacing whatever header it had.
  if (skin.morph && (skin.morph->flags & BMORPHFLAG_WEIGHTTRACK) && actor->root) actor->root->morph = skin.morph;
  bFixupPatchMesh(actor->image, skin.patches, actor);
  if (skin.batches) {
    // Clamped and both fixed-texture flags start out set, and the batches can only take them away;
    // nothing in the loop sets them again.
    skin.flags |= BSOFTSKINFLAG_CLAMPED;
    actor->flags |= BACTORFLAG_FIXEDTEXTURE1 | BACTORFLAG_FIXEDTEXTURE2;
    int found[2] = {0, 0};
    _TBTexture* first[2] = {nullptr, nullptr};
    int prim = 0;
    for (int32_t b = 0; b < skin.batchCount; ++b) {
      _TBMeshBatch& batch = skin.batches[b];
      for (int s = 0; s < 2; ++s) {
        batch.texture[s] = findTexture(actor, batch.textureCRC[s]);
        if (batch.texture[s]) ++found[s];
        if (!first[s]) first[s] = batch.texture[s];
        // A stage counts as fixed only while every batch resolves to the same texture. Batches
        // with textures A, A, B lose the flag at the third, and a batch without a texture clears
        // it too, even if it is the first.
        if (!batch.texture[s] || batch.texture[s] != first[s])
          actor->flags &= ~(s == 0 ? BACTORFLAG_FIXEDTEXTURE1 : BACTORFLAG_FIXEDTEXTURE2);
      }
      // The flag doubles as the loop condition: the first wrapping primitive clears it, which ends
      // this scan and skips those of all later batches.
      for (int32_t p = 0; (skin.flags & BSOFTSKINFLAG_CLAMPED) && p < batch.primCount; ++p)
        if (skin.prims[prim + p].wrap) {
          actor->flags |= BACTORFLAG_TILING;
          skin.flags &= static_cast<uint16_t>(~BSOFTSKINFLAG_CLAMPED);
        }
      prim += batch.primCount;
    }
    if (!found[0] && !found[1]) actor->flags |= BACTORFLAG_NOTEXTURE;
    else if (!found[1]) actor->flags |= BACTORFLAG_SINGLESTAGETEX;
  }
  // Display-list skins draw from their arrays and need no buffer. When creation fails for another
  // skin, the class flags are not added and the two draw fields are not reset.
  if (!(skin.flags & BSOFTSKINFLAG_DISPLAYLIST) && skin.vertexData &&
      !bVertexBufferCreateCopy(&skin.vertexBuffer, skin.vertexCount, actor->vertexType, 0, skin.vertexData, 1))
    return;
  markClassFlags(actor, skin.solidCount, skin.ckeyCount, skin.alphaCount);
  actor->skinDrawWord = 0;
  actor->skinDrawCount = 0;
}

// Siblings form a closed ring, hence the do-while that stops on returning to the first node. Each
// node is finished before its children, and its children before its next sibling.
void FixupActorNodeList(unsigned char* base, _TBActorNode* first, int depth, _TBActor* actor) {
  _TBActorNode* node = first;
  if (!node) return;
  do {
    for (int32_t e = 0; e < node->eventCount; ++e) {
      _TBActorAnimEvent* event = &node->events[e];
      // Runs before the clips are marked, so the frame compared below is the one the event has
      // after the hook returns.
      if (event->kind == BANIMEVENT_ANIMATION && fixupAnimationEventCallback)
        fixupAnimationEventCallback(actor, node, event);
      for (uint32_t s = 0; s < actor->segmentCount; ++s) {
        _TBActorAnimSegment* seg = actor->segments[s];
        // Both ends are floored to whole frames and count as inside. A clip from time 1536 to 3072
        // covers frames 1 to 3, so an event on frame 1 marks it although the clip starts halfway
        // through that frame.
        if (!(seg->flags & BSEGMENTFLAG_EVENTS) && frameOf(seg->startTime) <= event->frame &&
            event->frame <= frameOf(seg->endTime))
          seg->flags |= BSEGMENTFLAG_EVENTS;
      }
    }
    bFixupPatchMesh(base, node->patches, actor);
    // The async kind has to be tested first: hasMesh accepts it too, and the plain path would
    // leave its display list unpatched.
    if (node->kind == BACTORNODE_ASYNCMESH) bFixupAsyncMesh(&node->mesh, base, actor);
    else if (hasMesh(node->kind)) bFixupMeshData(base, &node->mesh, actor);
    if (node->children) FixupActorNodeList(base, node->children, depth + 1, actor);
    node = node->next;
  } while (node != first);
}

void DeleteActorNodeList(_TBActor* actor, _TBActorNode* first) {
  _TBActorNode* node = first;
  if (!node) return;
  do {
    if (freeAnimationEventCallback)
      for (int32_t e = 0; e < node->eventCount; ++e)
        if (node->events[e].kind == BANIMEVENT_ANIMATION) freeAnimationEventCallback(actor, node, &node->events[e]);
    // Patches and vertex buffers go whatever the node's kind: every kind may have had them made at load.
    deletePatches(node->patches);
    if (node->mesh.vertexBuffer) bdVertexBufferDestroy(node->mesh.vertexBuffer);
    // Cleared so that the mesh does not keep a pointer to a destroyed buffer.
    node->mesh.vertexBuffer = nullptr;
    if (node->mesh.displayList) hostGDForgetPatches(node->mesh.displayList, uint32_t(node->mesh.displayListSize));
    if (node->children) DeleteActorNodeList(actor, node->children);
    // Reading next here is valid because the walk releases only what hangs off a node; the node
    // records themselves stay until the actor's blocks go.
    node = node->next;
  } while (node != first);
}
