/*
 * Takes a sector's root collision node out of play while the sector is not loaded, and sets the
 * priority of the sector's own package. The first fix-up pass builds the package name, and the
 * last finds the root node and parks it. Load returns the node before the framework loads, and
 * Unload parks it before the framework unloads. A sector without such a node goes through the same
 * calls with its collision untouched.
 */
#include "game/props/CSectorBase.h"

#include <cstdio>

#include "framework/CFPackageHandler.h"
#include "game/core/GameNew.h"
#include "kernel/debug.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"

namespace {
constexpr int kPackageNeeded = 4;
constexpr int kPackageNotWanted = 0;

_TBCollisionNode* collisionNodeOf(CFWorldNode* node) {
  return node ? static_cast<CFWorldNodeCollisionNode*>(node)->collisionNode : nullptr;
}
}  // namespace

void CollNodePauseBody(_TBCollisionSpace*, _TBCollisionNode* node, void*) {
  auto* body = static_cast<_TBBody*>(node->owner);
  auto* owner = body ? static_cast<CFWorldNode*>(body->owner) : nullptr;
  // The type is checked before the cast, since a body's owner may be another kind of node.
  if (!owner || owner->type != FNODETYPE_SIMULATIONOBJECT) return;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(owner);
  object->Pause(1, object->pauseType);
}

void CSectorBase::park() {
  _TBCollisionNode* node = collisionNodeOf(rootCollisionNode);
  if (!node) return;
  bcCollisionNodeMoveToNoCollisionArea(node);
  // The traversal starts at the children, so the root itself is not passed to the callback.
  if (node->children) bCollSpaceTraverseTreeTopDown(node->space, node->children, CollNodePauseBody, nullptr, 0, 0, 0);
}

void CSectorBase::PostLoadFixup(int pass) {
  CFWorldSector::PostLoadFixup(pass);
  if (pass == fFirstFixupPassNumber) {
    // A cut name could be another sector's package: a name that does not fit gets none.
    const int length = std::snprintf(ownPackageName, sizeof ownPackageName, "s_%s", name);
    // snprintf returns the length it wanted, so 76 or more means the name was cut. With "s_" and
    // the terminator, a sector name of up to 73 characters fits.
    if (length < 0 || length >= int(sizeof ownPackageName)) {
      ownPackageName[0] = 0;
      bkPrintf("CSectorBase: ERROR - sector name \"%s\" too long for a package name\n", name);
    }
  }
  // The global sector leaves here with rootCollisionNode unset, so its Load and Unload park and
  // return nothing.
  if (pass != fLastFixupPassNumber || (world && world->globalSector == this)) return;
  CFWorldNode* root = topLevelRing;
  if (root && root->type == FNODETYPE_COLLISIONNODE && root->entityClass &&
      root->entityClass->classId == SECTOR_ROOT_COLLISION_CLASS)
    rootCollisionNode = root;
  park();
}

int CSectorBase::Load(_TBPackageIndex* index) {
  // Only what is parked comes back: a second load leaves the node where it is.
  _TBCollisionNode* node = collisionNodeOf(rootCollisionNode);
  if (node && node->space && node->parent == &node->space->noCollisionArea) bcCollisionNodeReturnFromNoCollisionArea(node);
  return CFWorldSector::Load(index);
}

void CSectorBase::Unload() {
  park();
  CFWorldSector::Unload();
}

void CSectorBase::SetPackageNeeded(int needed) {
  // A sector with an empty package name skips the priority but still reaches the framework's call.
  if (world && (world->worldFlags & FWORLD_SECTORPACKAGES) && fePackageHandler && ownPackageName[0])
    fePackageHandler->SetPackagePriority(ownPackageName,
                                         EFPackagePriority(needed ? kPackageNeeded : kPackageNotWanted), world, 0);
  CFWorldSector::SetPackageNeeded(needed);
}

CFWorldSector* gMakeSectorBase(const char* name, CFEntityClass* entityClass, CFMode_World* world) {
  return GAME_NEW CSectorBase(name, entityClass, world);
}
