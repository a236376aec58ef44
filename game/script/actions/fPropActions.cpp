// Pickups from a destructable object's class, hazards switched, and
// projectiles fired at a node or one of its bones.
#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/props/CPickupManager.h"
#include "game/props/CProjectileManager.h"
#include "game/props/CPropHazard.h"
#include "game/script/actions/fPropActionVerbs.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeProp.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {
// The node must not be null. A plain prop has no body to offer and gives null, which
// SpawnPSDSetPickups hands on as it is.
_TBBody* bodyOf(CFWorldNode* node) {
  return node->type == FNODETYPE_SIMULATIONOBJECT ? static_cast<CFWorldNodeSimulationObject*>(node)->body : nullptr;
}

// The running animation event's bone in the animated actor's world; false outside an event or without a bone.
bool eventBonePosition(float* out) {
  const _TBActorInstance* instance = fAnimEventParms.instance;
  const _TBActorNodeInstance* bone = fAnimEventParms.nodeInstance;
  if (!instance || !bone) return false;
  // Row 3 of the bone's object matrix is its translation, which the actor's world matrix carries
  // into the world. A bone at (0, 2, 0) in an unrotated actor standing at (10, 0, 5) gives (10, 2,
  // 5).
  bmVanillaMatMultiplyVector2(out, instance->worldMatrix, bone->objectMatrix[3]);
  out[3] = 1.0f;
  return true;
}

// The target's aim point: its own position, or its actor's bone of that name; false when the bone cannot be had.
bool targetPosition(CFWorldNode* target, uint32_t boneCrc, float* out) {
  // Bone 0 asks for the node itself, so a target of any node type works as long as it has a
  // transform. A named bone needs a prop or simulation object with a live actor instance.
  if (!boneCrc) {
    if (!target->currentTransform) return false;
    for (int k = 0; k < 4; ++k) out[k] = target->currentTransform->position[k];
    return true;
  }
  CFWorldNodeProp* prop = fPropNodeOf(target);
  CFActorResource* actor = prop ? prop->actorResource : nullptr;
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  if (!instance || !instance->nodes) return false;
  const _TBActorNodeInstance* bone = baFindNodeByCRC(instance->nodes, boneCrc);
  // A bone name the actor lacks fails the whole aim instead of falling back to the node's
  // position, so FireProjectile fires nothing.
  if (!bone) return false;
  bmVanillaMatMultiplyVector2(out, instance->worldMatrix, bone->objectMatrix[3]);
  out[3] = 1.0f;
  return true;
}
}  // namespace

CFWorldNodeProp* fPropNodeOf(CFWorldNode* node) {
  if (!node || (node->type != FNODETYPE_SIMULATIONOBJECT && node->type != FNODETYPE_PROP)) return nullptr;
  return static_cast<CFWorldNodeProp*>(node);
}

int SpawnPSDSetPickups(CFFunctionActionParms* parms) {
  TFVerbNode& p = static_cast<CFSpawnPSDSetPickups*>(parms)->parameters;
  // Without a node in the action, the node whose list is running is used.
  CFWorldNode* node = p.node.node ? p.node.node : fCurrentActionNode;
  if (!node || !node->currentTransform) return 1;
  const TECPropDestructableObjectParameters* s = fPropDestructableObjectSettings(node->entityClass);
  CPickupManager* pickups = gPickupManager();
  // The settings are null when the node's class is not a destructable object's, so this line also
  // turns away nodes of the wrong kind.
  if (!s || !s->spawnPickups || !pickups) return 1;
  const float* from = node->currentTransform->position;
  // The offset is added along the world axes, without the node's rotation: a node at (10, 0, 5)
  // with offset (0, 1, 0) spawns from (10, 1, 5) whichever way it faces.
  const float at[4] = {from[0] + s->pickupOffset[0], from[1] + s->pickupOffset[1], from[2] + s->pickupOffset[2],
                       from[3]};
  pickups->ActivateSpawnablePickup(s->pickupType, at, bodyOf(node), s->pickupHorizontalSpeed, s->pickupVerticalSpeed,
                                   s->pickupCount, 1);
  return 1;
}
FVERB_FACTORY(SpawnPSDSetPickups)

// Only hazards take the call: another prop behind the reference is left alone.
int MakeHazardous(CFFunctionActionParms* parms) {
  const TFVerbNodeTwoBytes& p = static_cast<CFMakeHazardous*>(parms)->parameters;
  if (CPropHazard* hazard = gHazardOf(p.node.node)) hazard->MakeHazardous(p.first, p.second);
  return 1;
}
FVERB_FACTORY(MakeHazardous)

int FireProjectile(CFFunctionActionParms* parms) {
  const TFVerbFireProjectile& p = static_cast<CFFireProjectile*>(parms)->parameters;
  CFWorldNode* target = p.target.node;
  CProjectileManager* projectiles = gProjectileManager();
  if (!target || !projectiles) return 1;
  float from[4];
  CFWorldNode* owner = p.source.node;
  if (owner) {
    if (!owner->currentTransform) return 1;
    for (int k = 0; k < 4; ++k) from[k] = owner->currentTransform->position[k];
  } else {
    // The event's bone, when one fires this list.
    owner = fCurrentActionNode;
    // The bone only supplies the starting point. The acting node still becomes the owner and, in
    // the Create call, supplies the room.
    if (!owner || !eventBonePosition(from)) return 1;
  }
  float to[4];
  if (!targetPosition(target, p.targetBone, to)) return 1;
  // The vector runs from the target back to the source and is not normalised: a source at (0, 0,
  // 0) and a target at (0, 0, 10) give (0, 0, -10). Swapping the operands would turn the
  // projectile round.
  const float direction[4] = {from[0] - to[0], from[1] - to[1], from[2] - to[2], 0.0f};
  float rotation[4];
  bmVanillaDirectionToQuat(rotation, direction, 0.0f);
  projectiles->Create(EQMVProjectileType(p.projectileType), owner->room, from, rotation, 0, 0,
                      PROJECTILE_TARGET_NONE, owner);
  return 1;
}
FVERB_FACTORY(FireProjectile)
