/*
 * Builds a pool of ready-made copies of a node for each row of a table and starts one on request
 * instead of creating a node then. PostLoadFixup fills the pools and enters the manager in a
 * global list, which gStartPooledEffect goes through. StartEffectByCRC finds the pool by the
 * template's name, picks an instance, places it and switches it on. Instances are never handed
 * back: one counts as free as soon as nothing in its tree is shown.
 */
#include "game/effects/CEffectPoolManager.h"

#include <cstdio>
#include <cstring>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/managers/CECEffectPoolClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/CFMode_World.h"

namespace {
// Calls visit on the node and everything below it.
template <class Visit>
void eachInTree(CFWorldNode* node, Visit visit) {
  // The node itself comes first, then each child's tree. The siblings must form a ring, as only
  // coming back to the first child ends the loop.
  visit(node);
  if (CFWorldNode* first = node->firstChild) {
    CFWorldNode* child = first;
    do {
      CFWorldNode* next = child->nextSibling;
      eachInTree(child, visit);
      child = next;
    } while (child != first);
  }
}

CFWorldNodeEffect* asEffect(CFWorldNode* node) {
  return node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

bool anythingVisible(CFWorldNode* instance) {
  bool visible = false;
  eachInTree(instance, [&](CFWorldNode* n) { visible = visible || (n->nodeFlags & FNODE_SHOWN); });
  return visible;
}

const float* positionOf(const CFWorldNode* node) {
  return node->currentTransform ? node->currentTransform->position : nullptr;
}

// Where position puts the node (from where it stands when relative), into out (three floats).
void placeAt(const CFWorldNode* node, const float* position, int relative, float* out) {
  // A node without a transform takes position as it is, even when relative. From (5, 0, 0) a
  // relative (1, 2, 0) gives (6, 2, 0).
  const float* from = positionOf(node);
  for (int k = 0; k < 3; ++k) out[k] = position[k] + (relative && from ? from[k] : 0.0f);
}

void leaveList(CEffectPoolManager* manager) {
  CGlobalData& g = g_globalData;
  for (int32_t i = 0; i < g.m_nEffectPoolManagers; ++i) {
    if (g.m_apxEffectPoolManagers[i] != manager) continue;
    // Closes the gap so that the others keep their order and the counted entries stay filled. A
    // manager that found the list full is not in it and changes nothing.
    for (int32_t j = i + 1; j < g.m_nEffectPoolManagers; ++j) g.m_apxEffectPoolManagers[j - 1] = g.m_apxEffectPoolManagers[j];
    g.m_apxEffectPoolManagers[--g.m_nEffectPoolManagers] = nullptr;
    return;
  }
}
}  // namespace

CEffectPoolManager::~CEffectPoolManager() {
  leaveList(this);
  // Frees the arrays only; the nodes they point to are left alone.
  for (int32_t i = 0; i < poolCount; ++i) bkHeapFree(pools[i].instances);
  bkHeapFree(pools);
  pools = nullptr;
  poolCount = 0;
}

void CEffectPoolManager::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeDataTable::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber || pools) return;
  CGlobalData& g = g_globalData;
  // Entered before the rows are looked at, so an empty manager is in the list too. One that finds
  // the list full still builds its pools but is not asked by gStartPooledEffect.
  if (g.m_nEffectPoolManagers < EFFECTPOOL_MAXMANAGERS) g.m_apxEffectPoolManagers[g.m_nEffectPoolManagers++] = this;
  if (rowCount <= 0 || !rows) return;
  pools = static_cast<CEffectPool*>(gameAlloc(unsigned(sizeof(CEffectPool) * size_t(rowCount))));
  if (!pools) return;
  poolCount = rowCount;
  for (int32_t r = 0; r < rowCount; ++r) {
    CEffectPool& pool = pools[r];
    // Set up before the tests below, so that a skipped row still leaves a defined pool; pools and
    // rows share their index.
    pool = CEffectPool{};
    const TECEffectPoolManagerHeaderParameters* row = fEffectPoolRowSettings(rows[r]);
    if (!row || row->poolSize == 0) continue;
    CFWorldNode* templateNode = row->templateNode.node;
    if (!templateNode) {
      bkPrintf("CEffectPoolManager: WARNING - row %d names no template node (0x%08X), skipped\n", int(r),
               unsigned(row->templateNode.crc));
      continue;
    }
    uint32_t size = row->poolSize;
    if (size > EFFECTPOOL_MAXSIZE) {
      bkPrintf("CEffectPoolManager: WARNING - pool of %u instances cut to %u\n", unsigned(size),
               unsigned(EFFECTPOOL_MAXSIZE));
      size = EFFECTPOOL_MAXSIZE;
    }
    pool.instances = static_cast<CFWorldNode**>(gameAlloc(unsigned(sizeof(CFWorldNode*) * size)));
    if (!pool.instances) continue;
    // The template is instance 0 and its name the pool's key; a size of 4 adds Copy1 to Copy3.
    pool.instances[0] = templateNode;
    pool.count = 1;
    CFWorldNodeEffect* templateEffect = asEffect(templateNode);
    // Must be read before the walk below, which clears FEFFECT_DELETEWHENFINISHED.
    if (templateEffect && (templateEffect->effectFlags & FEFFECT_DELETEWHENFINISHED) && row->keepDeleteFlag)
      templateNode->nodeFlags |= FNODE_SNAPSHOTTED;
    eachInTree(templateNode, [](CFWorldNode* n) {
      n->ShowNode(0);
      n->EnableNode(0);
      // An instance that deleted itself when finished would leave a dangling pointer in the pool.
      if (CFWorldNodeEffect* e = asEffect(n)) e->effectFlags &= ~FEFFECT_DELETEWHENFINISHED;
    });
    for (uint32_t i = 1; i < size; ++i) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "Copy%u", unsigned(i));
      CFWorldNode* copy =
          templateNode->ReplicateNode(templateNode, templateNode->sector, FWORLDNODEATTACH_SIBLING, suffix, 1, 0);
      // A failed copy ends the filling, and the pool works with those it has.
      if (!copy) break;
      eachInTree(copy, [](CFWorldNode* n) {
        if (CFWorldNodeEffect* e = asEffect(n)) e->effectFlags |= FEFFECT_FINISHED;
      });
      pool.instances[pool.count++] = copy;
    }
    if (pool.count > 1)
      bkPrintf("CEffectPoolManager: pool of 0x%08X: the template and Copy1 to Copy%d\n", unsigned(templateNode->nameCrc),
               int(pool.count - 1));
  }
}

CEffectPool* CEffectPoolManager::FindPool(uint32_t templateCrc) {
  // The count is tested first, as a pool whose row was skipped has no instance to read. Of two
  // pools with the same template name, the first is used.
  for (int32_t i = 0; i < poolCount; ++i)
    if (pools[i].count > 0 && pools[i].instances[0]->nameCrc == templateCrc) return &pools[i];
  return nullptr;
}

CFWorldNode* CEffectPoolManager::StartEffectByCRC(uint32_t templateCrc, const float* position, const float* rotation,
                                                  CFWorldNode* attachTo, int positionRelative, int rotationRelative,
                                                  int reuseFarthest, int onlyIfNearer) {
  CEffectPool* pool = FindPool(templateCrc);
  if (!pool) return nullptr;
  CFWorldNode* chosen = nullptr;
  for (int32_t i = 0; i < pool->count && !chosen; ++i)
    if (!anythingVisible(pool->instances[i])) chosen = pool->instances[i];
  CFMode_World* world = World();
  if (!chosen && reuseFarthest && world) {
    const float* camera = world->cameraPosition;
    // Below every squared distance, so an instance without a transform, counted as 0, can still be
    // chosen.
    float farthest = -1.0f;
    for (int32_t i = 0; i < pool->count; ++i) {
      const float* p = positionOf(pool->instances[i]);
      const float d = p ? bmVanillaVectorSquaredDistance(p, camera) : 0.0f;
      if (d > farthest) farthest = d, chosen = pool->instances[i];
    }
    if (chosen && onlyIfNearer && position) {
      float to[4];
      placeAt(chosen, position, positionRelative, to);
      // Both are squared distances to the camera: with the farthest instance at 30 (900), a new
      // place at 20 (400) takes it over, while one at 40 (1600) starts nothing.
      if (!(bmVanillaVectorSquaredDistance(to, camera) < farthest)) chosen = nullptr;
    }
    // Only an instance taken while still showing gets the reset.
    if (chosen) eachInTree(chosen, [](CFWorldNode* n) { n->Reset(); });
  }
  if (!chosen) return nullptr;
  // Without attachTo the instance stays under the parent of its last use.
  if (attachTo && chosen->parent != attachTo) chosen->ReattachNode(attachTo, nullptr);
  CFTransform* next = chosen->nextTransform ? chosen->nextTransform : chosen->currentTransform;
  if (next && (position || rotation)) {
    if (position) placeAt(chosen, position, positionRelative, next->position);
    if (rotation && rotationRelative) {
      float turned[4];
      bmVanillaQuatMultiply(turned, next->rotation, rotation);
      std::memcpy(next->rotation, turned, sizeof turned);
    } else if (rotation) {
      std::memcpy(next->rotation, rotation, 4 * sizeof(float));
    }
    next->flags |= FTRANSFORM_CHANGED;
    chosen->Teleport();
  }
  eachInTree(chosen, [](CFWorldNode* n) {
    if (CFWorldNodeEffect* e = asEffect(n)) e->SwitchOn();
  });
  return chosen;
}

CFWorldNode* NodeFactory_CEffectPoolManager() { return gNodeFactory<CEffectPoolManager>(); }

CFWorldNode* gStartPooledEffect(uint32_t templateCrc, const float* position, const float* rotation,
                                CFWorldNode* attachTo, int positionRelative, int rotationRelative, int reuseFarthest,
                                int onlyIfNearer) {
  // A manager that has the pool but no instance to give also returns null, so the next one is
  // asked.
  for (int k = 0; k < g_globalData.m_nEffectPoolManagers && k < 5; ++k)
    if (CEffectPoolManager* pools = g_globalData.m_apxEffectPoolManagers[k])
      if (CFWorldNode* started = pools->StartEffectByCRC(templateCrc, position, rotation, attachTo, positionRelative,
                                                         rotationRelative, reuseFarthest, onlyIfNearer))
        return started;
  return nullptr;
}
