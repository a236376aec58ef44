// A simulation object's life in the running world: its resources and
// deferred body, joining and leaving simulations, exclusion and pauses, and
// the per-frame synchronisation of node and body around the step.
#include <cstring>

#include "actor/actorinstance.h"
#include "collision/mesh_hierarchy.h"
#include "display/gcDisplay.h"
#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_space.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr float kPer60th = 0.016666668f;

bool isMeshClass(int shapeClass) {
  return shapeClass == FENTCLASS_SIMBODYANIMMESH || shapeClass == FENTCLASS_SIMBODYMESH;
}

// Null until the resource has loaded, which makes LoadBody leave the present geometry alone.
_TBCollisionMesh* meshOf(CFResource* resource) {
  return resource && resource->IsLoaded() && resource->resource
             ? reinterpret_cast<_TBCollisionMesh*>(resource->resource)
             : nullptr;
}

/// The node's local bounds about its system: the root body's sphere in root-body mode, else the system node's;
/// in the node's frame (the next pose) and unscaled. Without either the bounds stay.
void systemLocalBounds(CFWorldNode* node, const _TBSimulationSystem* s, const CFTransform* next,
                       const CFTransform* current) {
  const float* centre;
  float r;
  if ((s->flags & BSYSFLAG_ROOTMODE) && s->rootBody) {
    centre = s->rootBody->position;
    r = s->rootBody->geometry ? s->rootBody->geometry->radius : 0.0f;
  } else if (s->systemNode) {
    centre = s->systemNode->centre;
    r = s->systemNode->radius;
  } else {
    return;
  }
  // The centre is in world space: subtracting the node's position and turning by the conjugate
  // rotation brings it into the node's frame.
  float d[4] = {centre[0] - next->position[0], centre[1] - next->position[1], centre[2] - next->position[2], 1.0f};
  const float* q = next->rotation;
  const float conjugate[4] = {-q[0], -q[1], -q[2], q[3]};
  bmVanillaQuatRotateVector(conjugate, d);
  const bool scaled = (current->flags & FTRANSFORM_HAS_SCALE) != 0;
  for (int k = 0; k < 3; ++k) {
    node->boundsMin[k] = d[k] - r;
    node->boundsMax[k] = d[k] + r;
    // Dividing takes the node's scale out again: with the centre at the node, a radius of 3 and a
    // scale of 2, the bounds run from -1.5 to 1.5.
    if (scaled) {
      node->boundsMin[k] /= current->scale[k];
      node->boundsMax[k] /= current->scale[k];
    }
  }
}

}  // namespace

// A lone body registers this node for its collision resource. A system object registers its
// simulation data first and then itself, both at the same deploy location.
// UnregisterResourceClients undoes this.
void CFWorldNodeSimulationObject::RegisterResourceClients(CFMode_World* world, unsigned int a, unsigned int b) {
  CFWorldNodeProp::RegisterResourceClients(world, a, b);
  if (kind == 0 && collisionResource) {
    SetClientCRC(nameCrc);
    fRegisterResourceClientEx(this, world, a, b, static_cast<EFDeployLocation>(collisionDeploy), 0);
  } else if (kind == 1 && simulationData) {
    fRegisterResourceClientEx(simulationData, world, a, b, static_cast<EFDeployLocation>(deployLocation), 0);
    SetClientCRC(nameCrc);
    fRegisterResourceClientEx(this, world, a, b, static_cast<EFDeployLocation>(deployLocation), 0);
  }
}

void CFWorldNodeSimulationObject::UnregisterResourceClients() {
  CFWorldNodeProp::UnregisterResourceClients();
  // Registration depends on the kind and its resource, so each client is asked whether it is
  // registered before it is taken out.
  if (kind == 0 && collisionResource && CFResourceClient::IsRegistered() && feResourceHandler)
    feResourceHandler->UnregisterClient(this);
  if (kind == 1 && simulationData && feResourceHandler) {
    if (simulationData->IsRegistered()) feResourceHandler->UnregisterClient(simulationData);
    if (CFResourceClient::IsRegistered()) feResourceHandler->UnregisterClient(this);
  }
}

// For kind 0 this either makes the body from scratch or, if one exists with BBODYTYPE_NEVER
// geometry, fills in the collision mesh. That geometry is the placeholder Unload leaves behind.
int CFWorldNodeSimulationObject::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  if (kind == 0) {
    if (!body) {
      // The order matters: the geometry needs the body, and the joint nodes come last because they
      // hold the finished body.
      CreateBody();
      if (body) {
        LoadBody(index);
        FixupBody();
        UpdateJointNodes(1);
      }
      return 1;
    }
    if (body->geometry && body->geometry->type == BBODYTYPE_NEVER) return LoadBody(index);
    return 1;
  }
  if (kind == 1) {
    const int loaded = LoadSystem(index);
    if (system) UpdateJointNodes(1);
    return loaded;
  }
  if (body && character) rearmCharacter(1);
  return 0;
}

// Exchanges the body's geometry for one made from the loaded mesh, keeping mass and position.
// Without a body, a loaded mesh or a geometry to replace, it only marks the transform as changed.
int CFWorldNodeSimulationObject::LoadBody(_TBPackageIndex*) {
  _TBCollisionMesh* mesh = isMeshClass(shapeClass) ? meshOf(collisionResource) : nullptr;
  if (body && mesh && body->geometry) {
    // Mass and origin are read first, since the geometry that carries the mass is removed below.
    const float m = body->geometry->mass;
    float p[4];
    bcBodyGetPosition(body, p, BBODYPOS_ORIGIN);
    bBodyRemoveCollisionGeometry(body, nullptr);
    geometry = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh, m, nullptr, 0x25);
    if (geometry) {
      // An animated mesh is tied to its actor twice: here through the geometry, and after the
      // geometry is added through the mesh instance in the body's world shape, which is checked
      // for separately.
      if (shapeClass == FENTCLASS_SIMBODYANIMMESH && actorResource && actorResource->instance) {
        bcCollisionGeometrySetControllingActorInstance(geometry, actorResource->instance);
        actorResource->PreparePosition();
      }
      bBodyAddCollisionGeometry(body, geometry, p);
      if (shapeClass == FENTCLASS_SIMBODYANIMMESH && body->worldShape.meshInstance && actorResource &&
          actorResource->instance)
        bcCollisionMeshSetControllingActorInstance(body->worldShape.meshInstance, actorResource->instance);
      if (collisionParent && collisionParent->space && body->collisionNode && body->collisionNode->space)
        bcCollisionNodeMove(body->collisionNode, collisionParent);
    }
  }
  if (currentTransform) currentTransform->flags |= FTRANSFORM_CHANGED;
  return 1;
}

// A deferred body is deleted entirely. Any other mesh body stays alive with its mass and position
// but trades the mesh for a placeholder, so that it no longer refers to the resource, and Load can
// put the mesh back later.
void CFWorldNodeSimulationObject::Unload() {
  if (kind == 1 && system) {
    // The joints hold the members: out of the simulation before the members are deleted.
    UpdateJointNodes(0);
    deleteSystem();
  }
  if (kind == 0 && body) {
    if (simFlags & FSIMOBJ_DEFERREDBODY) {
      UpdateJointNodes(0);
      DeleteBody();
    } else if (collisionResource && !(body->runtimeState & BBODYSTATE_DELETED) && isMeshClass(shapeClass) &&
               body->geometry) {
      const float m = body->geometry->mass;
      float p[4];
      bcBodyGetPosition(body, p, BBODYPOS_ORIGIN);
      bBodyRemoveCollisionGeometry(body, nullptr);
      geometry = bcCollisionGeometryCreate(nullptr, BBODYTYPE_NEVER, nullptr, m, nullptr, 5);
      if (geometry) bBodyAddCollisionGeometry(body, geometry, p);
    }
  }
  CFResourceClient::Unload();
}

// Applies only to deferred bodies of kind 0. The body may already exist, since Load can make it
// first; then only a placeholder geometry is filled in. The character is rearmed at the end
// because a new body lacks its contact callback.
void CFWorldNodeSimulationObject::SectorLoaded() {
  if (kind != 0 || !(simFlags & FSIMOBJ_DEFERREDBODY)) return;
  if (!body) CreateBody();
  if (!body) return;
  if (collisionResource && body->geometry && body->geometry->type == BBODYTYPE_NEVER) LoadBody(nullptr);
  FixupBody();
  // Joint nodes naming the node hold the body made now.
  UpdateJointNodes(1);
  if (character) rearmCharacter(1);
}

void CFWorldNodeSimulationObject::SectorUnloaded() {
  if (kind != 0 || !(simFlags & FSIMOBJ_DEFERREDBODY) || !body) return;
  // The joints on the body leave their simulation before the body goes.
  UpdateJointNodes(0);
  DeleteBody();
}

void CFWorldNodeSimulationObject::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeProp::PostLoadFixup(world, pass);
  // The body class kept for a deferred body resolves its node names (its collision-tree node) here.
  if (entityClass) entityClass->PostLoadFixup(world, pass);
  // The body is fixed up in the first pass only; a deferred body that does not exist yet gets this
  // in Load or SectorLoaded.
  if (pass == 0 && kind == 0 && body) FixupBody();
}

void CFWorldNodeSimulationObject::PreShutdown(int pass) {
  if (pass != 0) return;
  // The node's own attachment goes first, then those that others hold on it. The loop below relies
  // on BreakAttachment unlinking the entry from this node's list; otherwise it would not end.
  if (attachment) BreakAttachment();
  while (incomingAttachments && incomingAttachments->owner) incomingAttachments->owner->BreakAttachment();
}

void CFWorldNodeSimulationObject::setDrivenFlag(bool on) {
  for (CFTransform* t : {currentTransform, nextTransform})
    if (t) t->SetFlags(on ? FTRANSFORM_DRIVEN : 0u, FTRANSFORM_DRIVEN);
}

// Finds the simulation the object belongs to and moves it there, leaving the old one first.
// Returns 1 when a simulation is set afterwards, 0 when there is none.
int CFWorldNodeSimulationObject::fSwitchSimulation(CFWorldNode* start, CFWorldSector* givenSector) {
  // The remembered node is refreshed from where the body or system really is, because the
  // comparison with the target below decides whether anything is moved.
  if (body) simulationNode = body->simulation ? static_cast<CFWorldNodeSimulation*>(body->simulation->owner) : nullptr;
  if (system)
    simulationNode = system->simulation ? static_cast<CFWorldNodeSimulation*>(system->simulation->owner) : nullptr;
  CFWorldNodeSimulation* target = nullptr;
  // An excluded object looks for no target, so the code below takes it out of its present
  // simulation.
  const bool excluded = (simFlags & FSIMOBJ_EXCLUDED) ||
                        ((simFlags & FSIMOBJ_PAUSED) && pauseType == FSIMPAUSE_EXCLUDE);
  if (!excluded) {
    // The nearest simulation among start and its ancestors wins. Failing that, the first one in
    // the world's global sector is taken, with the world found through start's sector, then the
    // given one, then the node's own.
    for (CFWorldNode* n = start; n && !target; n = n->parent)
      if (n->type == FNODETYPE_SIMULATION) target = static_cast<CFWorldNodeSimulation*>(n);
    if (!target) {
      CFWorldSector* s = start && start->sector ? start->sector : givenSector ? givenSector : sector;
      CFWorldSector* global = s && s->world ? s->world->globalSector : nullptr;
      CFWorldNode* first = global ? global->typeRings[FNODETYPE_SIMULATION] : nullptr;
      if (first) target = static_cast<CFWorldNodeSimulation*>(first);
    }
    // A simulation node whose simulation does not exist counts as no target.
    if (target && !target->Simulation()) target = nullptr;
  }
  if (target == simulationNode) {
    setDrivenFlag(simulationNode != nullptr);
    return simulationNode ? 1 : 0;
  }
  if (simulationNode && system && system->simulation) bcSimulationRemoveSystem(system->simulation, system);
  if (simulationNode && body && body->simulation) {
    // The pin joint leaves before the body it holds; on joining, the body is added first and the
    // joint after it.
    if (pinJoint) bcSimulationRemoveJoint(body->simulation, pinJoint);
    bcSimulationRemoveBody(body->simulation, body);
  }
  if (!target) {
    simulationNode = nullptr;
    setDrivenFlag(false);
    return 0;
  }
  simulationNode = target;
  setDrivenFlag(true);
  _TBSimulation* s = target;
  // A collision parent from another simulation's space cannot hold this object's collision nodes,
  // so it is dropped.
  if (collisionParent && collisionParent->space != s->space) collisionParent = nullptr;
  if (system) {
    bcSimulationAddSystem(s, system, nullptr, collisionParent);
    return 1;
  }
  // Without a body or system the simulation is still noted and the result is 1, although nothing
  // has been added.
  if (!body) return 1;
  bcSimulationAddBody(s, body, nullptr, collisionParent);
  if (pinJoint) bcSimulationAddJoint(s, pinJoint, 0);
  // A set next means the record is already in a ring; linking it twice would corrupt the ring.
  if (character && !character->removalRecord.next) bcSimulationAddBodyRemovalCallback(s, &character->removalRecord);
  return 1;
}

// Sets or clears the exclusion and lets fSwitchSimulation act on it, searching from the parent
// node.
void CFWorldNodeSimulationObject::ExcludeFromSimulation(int exclude) {
  simFlags = (exclude & 1) ? simFlags | FSIMOBJ_EXCLUDED : simFlags & ~FSIMOBJ_EXCLUDED;
  fSwitchSimulation(parent, nullptr);
  if (exclude) return;
  // The node may have moved while it was out, so position and rotation are both written to the
  // body. The distance of -1 keeps the character from taking this for a long jump.
  UpdatePositionInSimulation(1, 1, -1.0f);
  // Leaving took the joint nodes' joints on the system's members out with it.
  if (system && system->simulation) UpdateJointNodes(1);
}

void CFWorldNodeSimulationObject::Pause(int pause, EFSimObjectPauseType type) {
  if (!body && !system) return;
  // A repeated pause is ignored along with its type. Handling it would record the sleep caused by
  // the first pause as the object's own, and ending the pause would then leave it asleep.
  if ((pause != 0) == ((simFlags & FSIMOBJ_PAUSED) != 0)) return;
  simFlags = pause ? simFlags | FSIMOBJ_PAUSED : simFlags & ~FSIMOBJ_PAUSED;
  // A system object sleeps, wakes and leaves the collision space with all its bodies at once.
  auto sleep = [&](int explicitly) {
    if (system) bcSystemDisable(system, explicitly, 1);
    else bcBodyDisable(body, 0, explicitly, 1);
  };
  auto wake = [&](int force) {
    if (system) bcSystemEnable(system, force);
    else bcBodyEnable(body, force);
  };
  // The root body is visited separately after the members, and empty member slots are skipped.
  auto eachBody = [&](auto&& f) {
    if (!system) {
      f(body);
      return;
    }
    for (int i = 0; i < system->bodyCount; ++i)
      if (system->bodies[i]) f(system->bodies[i]);
    if (system->rootBody) f(system->rootBody);
  };
  if (pause) {
    pauseType = type;
    _TBBody* lead = system ? system->leadBody : body;
    // Remembers whether the object was asleep before the pause, so that ending the pause wakes
    // only what the pause put to sleep.
    const bool asleep = lead && (lead->runtimeState & BBODYSTATE_ASLEEP);
    simFlags = asleep ? simFlags | FSIMOBJ_WASASLEEP : simFlags & ~FSIMOBJ_WASASLEEP;
    switch (type) {
      case FSIMPAUSE_SLEEP:
        if (!asleep) sleep(0);
        break;
      case FSIMPAUSE_SLEEPEXPLICITLY:
        // A body that is already asleep needs only the mark for explicit sleep; the end of the
        // pause takes just that mark off again.
        if (!asleep) sleep(1);
        else eachBody([](_TBBody* b) { b->runtimeState |= BBODYSTATE_EXPLICITSLEEP; });
        break;
      case FSIMPAUSE_NOCOLLISION:
        eachBody([](_TBBody* b) { bcBodySetFlags(b, BBODYFLAG_NOCOLLISIONSPACE, BBODYFLAG_NOCOLLISIONSPACE); });
        sleep(0);
        break;
      case FSIMPAUSE_EXCLUDE:
        // If the object was excluded before, the exclusion does not belong to the pause, and
        // clearing the mark makes the end of the pause leave it excluded.
        if (simFlags & FSIMOBJ_EXCLUDED) {
          simFlags &= ~FSIMOBJ_PAUSEEXCLUDED;
        } else {
          simFlags |= FSIMOBJ_PAUSEEXCLUDED;
          ExcludeFromSimulation(1);
        }
        break;
      default: break;
    }
    return;
  }
  const bool wasAsleep = (simFlags & FSIMOBJ_WASASLEEP) != 0;
  switch (pauseType) {
    case FSIMPAUSE_SLEEP:
      if (!wasAsleep) wake(0);
      break;
    case FSIMPAUSE_SLEEPEXPLICITLY:
      if (wasAsleep) eachBody([](_TBBody* b) { b->runtimeState &= ~BBODYSTATE_EXPLICITSLEEP; });
      else wake(1);
      break;
    case FSIMPAUSE_NOCOLLISION: {
      // A system that keeps its members out of the collision space keeps them out after the pause too.
      const uint32_t kept = system && (system->flags & BSYSFLAG_NOCOLLISIONSPACE) ? BBODYFLAG_NOCOLLISIONSPACE : 0u;
      eachBody([kept](_TBBody* b) { bcBodySetFlags(b, BBODYFLAG_NOCOLLISIONSPACE, kept); });
      if (!wasAsleep) wake(0);
      break;
    }
    case FSIMPAUSE_EXCLUDE:
      // The paused flag was cleared at the top, which is essential here: fSwitchSimulation would
      // otherwise still see a pause of this type and keep the object out.
      if ((simFlags & FSIMOBJ_EXCLUDED) && (simFlags & FSIMOBJ_PAUSEEXCLUDED)) ExcludeFromSimulation(0);
      break;
    default: break;
  }
}

void CFWorldNodeSimulationObject::PostUpdate() {
  // The body and system are asked after the transform's step: their line comes in meanwhile.
  __builtin_prefetch(&body);
  CFWorldNodeAdvanced::PostUpdate();
  const bool inSimulation = (body && body->simulation) || (system && system->simulation);
  if (!inSimulation || !currentTransform) return;
  CFTransform* current = currentTransform;
  // Without a next transform the current one is compared with itself, so no change is found and
  // the body is not moved.
  CFTransform* next = nextTransform ? nextTransform : current;
  // The comparison is exact, byte by byte: the smallest difference counts as a move and there is
  // no tolerance.
  const bool positionChanged = std::memcmp(next->position, current->position, sizeof current->position) != 0;
  const bool rotationChanged = std::memcmp(next->rotation, current->rotation, sizeof current->rotation) != 0;
  if (positionChanged || rotationChanged) {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const float e = next->position[k] - current->position[k];
      d += e * e;
    }
    UpdatePositionInSimulation(positionChanged, rotationChanged, d);
  }
  // Runs after the body has been placed, so that a teleport has already ended the ride before the
  // character is steered or carried.
  if (character) characterPostUpdate();
}

// Writes the node's next pose to the system or body. Callers say which part changed, and an
// unchanged part is not written.
void CFWorldNodeSimulationObject::UpdatePositionInSimulation(int positionChanged, int rotationChanged,
                                                             float squaredDistance) {
  if (system && currentTransform) {
    CFTransform* next = nextTransform ? nextTransform : currentTransform;
    if (positionChanged) bcSystemSetPosition(system, next->position, BSYSPOS_ORIGIN, 1, 1);
    if (rotationChanged) bcSystemSetOrientation(system, next->rotation, BSYSPOS_ORIGIN, 1);
    return;
  }
  if (!body || !currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  // The centre-of-mass reference holds for a single call; the flag is cleared below and later
  // moves go by the origin again.
  const EBBodyPositionRefType ref = (simFlags & FSIMOBJ_PLACEBYCENTREOFMASS) ? BBODYPOS_CENTREOFMASS : BBODYPOS_ORIGIN;
  _TBSimulation* s = body->simulation;
  if (positionChanged) {
    bcBodyEnable(body, 0);
    bBodySetPosition(body, next->position, ref, 0);
    if (s) bSimUpdateBodyContacts(s, body);
  }
  if (rotationChanged) bcBodySetOrientation(body, next->rotation, ref);
  simFlags &= ~FSIMOBJ_PLACEBYCENTREOFMASS;
  if (s) {
    // This also wakes a dynamic body that was only turned, since the branch for position did not
    // run. A body that is not dynamic gets its collision node updated directly instead.
    if (body->flags & BBODYFLAG_DYNAMIC) {
      bcBodyEnable(body, 0);
    } else if (body->collisionNode && body->collisionNode->space && body->collisionNode->parent) {
      bCollisionNodeAutoUpdate(body->collisionNode->space, body->collisionNode, 5);
    }
  }
  if (character) characterUpdatePosition(positionChanged, rotationChanged, squaredDistance);
}

void CFWorldNodeSimulationObject::PostSimulation() {
  // Every object's end of update asks; most are in no simulation, and leave before any register is saved.
  const bool inSimulation = (body && body->simulation) || (system && system->simulation);
  if (inSimulation) followSimulation();
}

// Kept apart, so that PostSimulation saves no registers on its way out.
[[gnu::noinline]] void CFWorldNodeSimulationObject::followSimulation() {
  // Limits the work to once per frame, however often PostSimulation is called.
  if (bFlipCount == lastPostSimulationFrame) return;
  lastPostSimulationFrame = bFlipCount;
  CFTransform* current = currentTransform;
  // Here the data flows the other way from UpdatePositionInSimulation: the body's pose goes into
  // the node's next transform. Static nodes are left out.
  if (kind == 0 && current && !(nodeFlags & FNODE_STATIC)) {
    CFTransform* next = nextTransform ? nextTransform : current;
    bcBodyGetPosition(body, next->position, BBODYPOS_ORIGIN);
    std::memcpy(next->rotation, body->orientation, sizeof next->rotation);
    // The flag marks a transform that is really a CFMovingTransform; without this test the cast
    // below would not be valid.
    if (current->flags & FTRANSFORM_MOVING) {
      float v[4];
      bcBodyGetVelocity(body, v, BBODYAXES_WORLD);
      float* velocity = static_cast<CFMovingTransform*>(current)->motion[0];
      // The body's velocity is per second, the node's motion per 60th of a second: 30 units a
      // second become 0.5.
      for (int k = 0; k < 3; ++k) velocity[k] = v[k] * kPer60th;
    }
    // After a teleport the current pose is set as well, so that no movement from the old place to
    // the new one remains between the two transforms.
    if ((current->flags & FTRANSFORM_TELEPORTED) && next != current) {
      std::memcpy(current->position, next->position, sizeof current->position);
      std::memcpy(current->rotation, next->rotation, sizeof current->rotation);
    }
  }
  _TBActorInstance* actor = actorResource ? actorResource->instance : nullptr;
  // An animated system is left out, so its node keeps the pose it already has.
  if (system && current && actor && system->animType != BSYSANIM_ANIMATED) {
    // The actor follows the system: the node follows the actor.
    CFTransform* next = nextTransform ? nextTransform : current;
    std::memcpy(next->position, actor->position, sizeof next->position);
    std::memcpy(next->rotation, actor->orientation, sizeof next->rotation);
    if ((current->flags & FTRANSFORM_MOVING) && system->leadBody) {
      float v[4];
      bcBodyGetVelocity(system->leadBody, v, BBODYAXES_WORLD);
      float* velocity = static_cast<CFMovingTransform*>(current)->motion[0];
      for (int k = 0; k < 3; ++k) velocity[k] = v[k] * kPer60th;
    }
    if ((current->flags & FTRANSFORM_TELEPORTED) && next != current) {
      std::memcpy(current->position, next->position, sizeof current->position);
      std::memcpy(current->rotation, next->rotation, sizeof current->rotation);
    }
  }
  // The bodies of a system move on their own, so the node's bounds are worked out again each
  // frame, after the new pose has been written.
  if (system && current) systemLocalBounds(this, system, nextTransform ? nextTransform : current, current);
  if (character) characterPostSimulation();
  // Set even if no branch above wrote a pose, as for a static node.
  if (current) current->flags |= FTRANSFORM_CHANGED;
}
