/*
 * Keeps two tables of pointers it does not own: a packed array of spheres, each storing its own
 * index, and a few pile effects per type that are lent out and taken back. AgeSpheres shrinks the
 * first table as timed spheres run out; CreateLeafPilePool fills the second, and AssignLeafPile
 * lends from it. Nodes that go away must be reported through ForgetNode or ForgetOwner, or the
 * slots would keep dangling pointers. The game reaches the manager through the hooks installed at
 * the end.
 */
#include "game/effects/CLeafManager.h"

#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CFallingLeaves.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

void CLeafManager::GlobalShutdownAtLevelEnd() {
  sphereCount = 0;
  for (CLeafCheckSphere*& s : spheres) s = nullptr;
  for (auto& type : pileSlots)
    for (CFallingLeaves*& slot : type) slot = nullptr;
}

int CLeafManager::AddSphere(CLeafCheckSphere* sphere) {
  if (!sphere || sphere->listIndex != -1 || sphereCount >= LEAF_MANAGER_MAX_SPHERES) return 0;
  sphere->listIndex = sphereCount;
  spheres[sphereCount++] = sphere;
  return 1;
}

void CLeafManager::RemoveSphere(CLeafCheckSphere* sphere) {
  // The last test makes sure that a stale index cannot take another sphere off the list.
  if (!sphere || sphere->listIndex < 0 || sphere->listIndex >= sphereCount || spheres[sphere->listIndex] != sphere)
    return;
  --sphereCount;
  // Removing index 1 of 4 moves sphere 3 into place 1. When the sphere is itself the last, these
  // lines only rewrite its own entry, so its index must be set to -1 after them.
  spheres[sphere->listIndex] = spheres[sphereCount];
  spheres[sphere->listIndex]->listIndex = sphere->listIndex;
  spheres[sphereCount] = nullptr;
  sphere->listIndex = -1;
}

void CLeafManager::AgeSpheres(float deltaT60ths) {
  for (int i = 0; i < sphereCount;) {
    CLeafCheckSphere* s = spheres[i];
    if (s->lifetime != 0.0f) {
      s->lifetime -= deltaT60ths;
      // Zero must count as run out here: a timed sphere left at exactly 0 would be taken for an
      // untimed one and stay listed.
      if (s->lifetime <= 0.0f) {
        s->radius = 0.0f;
        RemoveSphere(s);
        continue;  // the sphere moved into this place
      }
      s->radius += deltaT60ths * s->speed;
    }
    ++i;
  }
}

void CLeafManager::CreateLeafPilePool(CFallingLeaves* leaves) {
  const TECFallingLeavesEffectParameters* v = leaves ? leaves->Values() : nullptr;
  if (!v) return;
  const int type = v->pileType;
  if (type < LEAFPILETYPE_FIRST || type > LEAFPILETYPE_LAST) {
    bkPrintf("CLeafManager::CreateLeafPilePool: ERROR - leaf-pile type %d is not 1 to 3, no pool\n", type);
    return;
  }
  CFallingLeaves** slots = pileSlots[type - 1];
  auto* world = static_cast<CGameMode_World*>(leaves->sector ? leaves->World() : nullptr);
  for (int k = 0; k < LEAF_MANAGER_PILE_SLOTS; ++k) {
    // A second call for the same type replaces the old clones but spares the template. The slot is
    // emptied before Delete, so the table never points at a node being deleted.
    if (slots[k] && slots[k] != leaves) {
      CFallingLeaves* held = slots[k];
      slots[k] = nullptr;
      held->Delete();
    }
    if (k == 0) {
      slots[k] = leaves;
    } else {
      CFWorldNode* copy = world ? world->CloneNode(leaves, 0, nullptr, 0, nullptr, 0) : nullptr;
      slots[k] = copy ? static_cast<CFallingLeaves*>(copy) : nullptr;
    }
  }
  for (CFallingLeaves* slot : pileSlots[type - 1]) {
    if (!slot) continue;
    slot->EnableNode(0);
    slot->ShowNode(0);
  }
}

CFallingLeaves* CLeafManager::AssignLeafPile(int32_t type, CFWorldNode* node, CFWorldNode** ownerSlot, float radius) {
  if (type < LEAFPILETYPE_FIRST || type > LEAFPILETYPE_LAST) return nullptr;
  CFallingLeaves** slots = pileSlots[type - 1];
  int best = 1000000;
  CFallingLeaves* chosen = nullptr;
  // Round 0 looks at free effects only, and best carries over. Round 1 therefore takes an owned
  // effect only if it has strictly fewer leaves: free with 5 against owned with 2 picks the owned
  // one, while a tie stays with the free one.
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < LEAF_MANAGER_PILE_SLOTS; ++k) {
      CFallingLeaves* s = slots[k];
      if (!s || s->activeCount >= best || (round == 0 && s->owner)) continue;
      best = s->activeCount;
      chosen = s;
    }
  }
  if (!chosen) return nullptr;
  // The previous owner's pointer is cleared while its address is still known, before the new one
  // replaces it.
  if (chosen->owner && chosen->ownerSlot) *chosen->ownerSlot = nullptr;
  chosen->AssignToNode(node, radius);
  chosen->ownerSlot = ownerSlot;
  return chosen;
}

void CLeafManager::ForgetNode(const CFWorldNode* node) {
  for (auto& type : pileSlots)
    for (CFallingLeaves*& slot : type)
      if (slot == node) slot = nullptr;
}

void CLeafManager::ForgetOwner(const CFWorldNode* pile) {
  for (auto& type : pileSlots)
    for (CFallingLeaves* slot : type)
      if (slot && slot->owner == pile) {
        // The effect now counts as free in AssignLeafPile, and the address kept from the departing
        // pile is not written through later.
        slot->owner = nullptr;
        slot->ownerSlot = nullptr;
      }
}

CLeafManager* gLeafManager() { return static_cast<CLeafManager*>(g_globalData.m_pxLeafManager); }

namespace {
void* createLeaves() { return GAME_NEW CLeafManager(); }
void destroyLeaves(void* manager) { delete static_cast<CLeafManager*>(manager); }
void ageLeaves(void* manager) { static_cast<CLeafManager*>(manager)->AgeSpheres(CFSystem::deltaT60ths); }
void levelEnd(void* manager) { static_cast<CLeafManager*>(manager)->GlobalShutdownAtLevelEnd(); }
}  // namespace

void gInstallLeafManagerHooks() {
  // Filled by position, so the order must match the fields of TLeafManagerHooks.
  g_leafManagerHooks = TLeafManagerHooks{createLeaves, destroyLeaves, ageLeaves, levelEnd};
}
