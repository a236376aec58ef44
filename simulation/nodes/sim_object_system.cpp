// System objects: the flags and buoyancy volume their class gives.
#include "simulation/nodes/sim_object_system.h"

#include <cstring>

#include "framework/CFActorResource.h"
#include "framework/CFResourceClient.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/mass_properties.h"
#include "simulation/simulation.h"
#include "simulation/systems/buoyancy.h"
#include "simulation/systems/simulation_data.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFWorldSector.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr uint32_t kRootBodyMode = 0x100;
constexpr unsigned short kClientTag = 0x100D;
constexpr EFResourceClientType kSimulationData = static_cast<EFResourceClientType>(15);
constexpr uint32_t kMemberMode = 0x200;

// The fourth component is 1 here and in identity, so buoyancy shapes start at their node's own
// origin and unturned; LoadSystem then moves the whole system to the node's place.
void centreAt(float* position) {
  position[0] = position[1] = position[2] = 0.0f;
  position[3] = 1.0f;
}

void identity(float* q) {
  q[0] = q[1] = q[2] = 0.0f;
  q[3] = 1.0f;
}

}  // namespace

// The flags are built from a fixed base plus what the class asks for. Collision mode 3 with the
// joint flag set gives 0x6080 | 0x8 | 0x800 | 0x10000 = 0x16888.
uint32_t fSimSystemCreationFlags(const TECSimSystemParameters* s) {
  uint32_t flags = 0x6080;
  // Mode numbers do not follow bit order: mode 1 is 0x4 and mode 4 is 0x2. A value outside 1 to 4,
  // 0 included, adds no collision bit.
  switch (s->collisionMode) {
    case 1: flags |= 0x4; break;
    case 2: flags |= 0x1; break;
    case 3: flags |= 0x8; break;
    case 4: flags |= 0x2; break;
    default: break;
  }
  if (s->systemFlags & FSIMSYS_JOINTFLAG200) flags |= 0x800;
  return flags | 0x10000;
}

// A class that sets both mode bits and one that sets neither come out alike, as 0x300, so the
// result is never 0.
uint32_t fSimSystemModeFlags(uint32_t classFlags) {
  const bool root = classFlags & FSIMSYS_ROOTBODYMODE;
  const bool member = classFlags & FSIMSYS_MEMBERMODE;
  if (root && !member) return kRootBodyMode;
  if (member && !root) return kMemberMode;
  return kRootBodyMode | kMemberMode;
}

// Only flags the class asks for enter the mask, so a member keeps its own setting of the others.
// Frozen alone gives value = frozen and mask = frozen | dynamic, which sets the first and clears
// the second. Dynamic alone gives 0 and 0. The dynamic bit is never in the value: a class can take
// it away but not grant it.
void fSimSystemMemberBodyFlags(uint32_t f, uint32_t* mask, uint32_t* value) {
  uint32_t v = 0;
  if (f & FSIMSYSBODY_NEVERSLEEPS) v |= BBODYFLAG_NEVERSLEEP;
  if (f & FSIMSYSBODY_FLAG100) v |= 0x100;  // the game's own flag
  if (f & FSIMSYSBODY_FROZEN) v |= BBODYFLAG_FROZEN;
  if (f & FSIMSYSBODY_NOROTATION) v |= BBODYFLAG_NOROTATION;
  if (f & FSIMSYSBODY_SIMPLERESPONSE) v |= BBODYFLAG_SWEPT;
  *value = v;
  // Without the dynamic flag the members lose their dynamic bit.
  *mask = v | ((f & FSIMSYSBODY_DYNAMIC) ? 0u : BBODYFLAG_DYNAMIC);
}

// Without a buoyancy block the function returns before it touches out; after that out is zeroed,
// so a later return of 0 leaves it cleared. The scale w is a divisor and must not be 0, which
// LoadSystem sees to by passing 1 when the world holds no positive value.
int fSimSystemBuoyancyVolume(CECSimSystem* cls, float w, _TBCollisionMesh* mesh, TFSimBuoyancyVolume* out) {
  TECSimSystemBuoyancyParameters* b = cls->Buoyancy();
  if (!b) return 0;
  std::memset(out, 0, sizeof *out);
  switch (cls->classId) {
    case FENTCLASS_SIMSYSTEMBUOYANCYBOX: {
      auto* p = reinterpret_cast<TECSimSystemBuoyancyBoxParameters*>(b);
      out->type = BBODYTYPE_BOX;
      centreAt(out->shape.box.centre);
      identity(out->shape.box.orientation);
      // The class gives full edge lengths and the box wants half of them: a size of 4 becomes an
      // extent of 2.
      for (int k = 0; k < 3; ++k) out->shape.box.halfExtents[k] = 0.5f * p->size[k];
      out->shape.box.halfExtents[3] = 1.0f;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYSPHERE:
      out->type = BBODYTYPE_SPHERE;
      centreAt(out->shape.sphere.centre);
      out->shape.sphere.radius = reinterpret_cast<TECSimSystemBuoyancySphereParameters*>(b)->radius;
      break;
    case FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER:
    case FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE:
    case FENTCLASS_SIMSYSTEMBUOYANCYCONE: {
      auto* p = reinterpret_cast<TECSimSystemBuoyancyRoundParameters*>(b);
      // The three records share one layout: position, orientation, radius, length.
      out->type = cls->classId == FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER ? BBODYTYPE_CYLINDER
                  : cls->classId == FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE ? BBODYTYPE_CAPSULE
                                                                        : BBODYTYPE_CONE;
      // All three round kinds are written through the cylinder member of the union, and out->type
      // tells them apart. This holds only while capsule and cone keep the cylinder's layout.
      _TBCollisionCylinder& c = out->shape.cylinder;
      centreAt(c.position);
      identity(c.orientation);
      c.radius = p->radius;
      c.height = p->height;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYPLANE: {
      auto* p = reinterpret_cast<TECSimSystemBuoyancyPlaneParameters*>(b);
      out->type = BBODYTYPE_PLANE;
      std::memcpy(out->shape.plane.normal, p->normal, sizeof p->normal);  // as given, not normalised
      out->shape.plane.d = 0.0f;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYMESH:
      // With no mesh there is no volume, so LoadSystem creates no system and the node stays
      // without one.
      if (!mesh) return 0;
      out->type = BBODYTYPE_MESH;
      out->mesh = mesh;
      break;
    default: return 0;  // the buoyancy class itself names no shape
  }
  // Density falls with the cube of the scale and viscosity with the scale itself. At w = 2 a
  // density of 8 becomes 1, and a viscosity factor of 2 becomes 0.001005.
  out->density = b->density / (w * w * w);
  out->viscosity = 0.001005f * b->viscosity / w;
  return 1;
}

// Reads the class, the data name and the deploy location, in that order, and only requests the
// data. The system itself is built later by LoadSystem, which DataArrived calls once the resource
// is in.
void CFWorldNodeSimulationObject::parseSystem(CFMode_World* world) {
  CFWorldFileParser* p = world;
  simFlags |= FSIMOBJ_DEFERREDBODY;
  CFEntityClass* cls = p->fGetNextEntityClass(1);
  const TFEntityClassDescriptor* d = cls ? static_cast<CECDescribedEntityClass*>(cls)->descriptor : nullptr;
  bool family = false;
  // Walking the parent chain accepts a class derived from the system class at any depth. The casts
  // to CECSimSystem here and in LoadSystem rely on this test.
  for (const TFEntityClassDescriptor* a = d; a; a = a->parent)
    if (a == &fSimSystemDescriptor) family = true;
  if (cls && !family) {
    bkPrintf("CFWorldNodeSimulationObject::ParseNode: WARNING - class %s is no system class\n",
             cls->displayName ? cls->displayName : "?");
    // The rejected class is released and the pointer cleared, so nothing below uses it. LoadSystem
    // then finds no class and returns without creating anything.
    frReleaseEntityClass(cls);
    cls = nullptr;
  }
  entityClass = cls;  // kept: every load of the system reads it
  if (cls) {
    TECSimItemParameters* item = static_cast<CECSimSystem*>(cls)->Item();
    if (item->excludeFromSimulation & 1) simFlags |= FSIMOBJ_EXCLUDED;
    collisionGroups = item->collisionGroups;
    ignoredGroups = item->ignoredCollisionGroups;
  }
  char name[64];
  // These tokens are consumed even when the class was rejected, which keeps the parser moving
  // through the node's fields. A parse failure leaves the node with its class and flags but no
  // simulation data.
  p->fGetNextToken(name, sizeof name);
  deployLocation = p->fGetNextInt();
  if (p->fFailed()) return;
  simulationData = bkNew(kClientTag) CFResource(0, name, kSimulationData);
  if (!simulationData) return;
  simulationData->ownerNode = this;
  simulationData->AddCallback(&dataArrival, DataArrived, this);
}

// Acts on the loaded notice alone, and only when the node itself is loaded and has no system yet,
// so a repeated notice does not build a second one.
void CFWorldNodeSimulationObject::DataArrived(EFResourceClientReason reason, CFResourceClient*, CFResourceClient*,
                                              void* node) {
  auto* o = static_cast<CFWorldNodeSimulationObject*>(node);
  if (reason != FRESCLIENTREASON_LOADED || !o->CFResourceClient::IsLoaded() || o->system) return;
  o->LoadSystem(nullptr);
  // Joints come after the system because they bind to its member bodies, which do not exist before
  // LoadSystem has succeeded.
  if (o->system) o->UpdateJointNodes(1);
}

namespace {

constexpr uint32_t kMemberNodeFlag = 0x200;

bool isDataClass(EFEntityClassId id) { return id == FENTCLASS_SIMSYSTEM || id == FENTCLASS_SIMSYSTEMRAGDOLL; }

void memberNodeFlag(_TBCollisionNode* node, bool on) {
  bcCollisionNodeSetFlags(node, int(kMemberNodeFlag), on ? int(kMemberNodeFlag) : 0);
}

void groupsOf(_TBBody* b, uint32_t groups, uint32_t ignored) {
  if (b->collisionNode)
    bcCollisionNodeSetCollisionGroups(b->collisionNode, int(0xFFFF0000u), int(groups),
                                      int(0xFFFF0000u | (ignored & 0xFFFF)), int(ignored), 1, 1);
}

}  // namespace

// Applies the class's settings to a system made from simulation data; LoadSystem does not call it
// for buoyancy volumes. The root body, if there is one, is handled apart from the bodies array: it
// gets the flags, gravity, inertia scale and groups, but not the solver method clearing or the
// spherical inertia.
void CFWorldNodeSimulationObject::setUpSystemMembers(const TECSimSystemParameters* p) {
  uint32_t mask = 0, value = 0;
  fSimSystemMemberBodyFlags(p->bodyFlags, &mask, &value);
  float inertia[4] = {p->inertiaScale, p->inertiaScale, p->inertiaScale, 1.0f};
  auto common = [&](_TBBody* b) {
    if (mask) bcBodySetFlags(b, mask, value);
  };
  auto shaped = [&](_TBBody* b) {
    // The factor is assigned, not multiplied: 0.5 replaces whatever the body had. A scale of 1
    // means "leave alone", so a class cannot use it to bring a body back to 1.
    if (p->gravityScale != 1.0f) b->gravityFactor = p->gravityScale;
    if (p->inertiaScale != 1.0f) bcBodyScaleMomentOfInertia(b, inertia);
  };
  for (int i = 0; i < system->bodyCount; ++i) {
    _TBBody* b = system->bodies[i];
    common(b);
    if (p->bodyFlags & FSIMSYSBODY_CLEARSOLVERMETHODS) bcBodySetMethodFlags(b, 7, 0);
    shaped(b);
    if (p->bodyFlags & FSIMSYSBODY_SPHERICALINERTIA) fSimBodyIsotropicInertia(b);
    groupsOf(b, collisionGroups, ignoredGroups);
  }
  if (_TBBody* root = system->rootBody) {
    common(root);
    shaped(root);
    groupsOf(root, collisionGroups, ignoredGroups);
    const float* o = p->collisionOffset;
    if (o[0] != 0.0f || o[1] != 0.0f || o[2] != 0.0f) {
      float offset[4] = {o[0], o[1], o[2], 1.0f};
      bcBodyOffsetCollision(root, offset, 0, BBODYAXES_LOCAL);
    }
  }
  if (p->animBodyMassMultiplier != 1.0f) bcSystemSetAnimBodyMassMultiplier(system, p->animBodyMassMultiplier);
}

namespace {

// The type is tested before the cast, since kind exists only on simulation objects.
bool isSystemObject(const CFWorldNode* n) {
  return n->type == FNODETYPE_SIMULATIONOBJECT && static_cast<const CFWorldNodeSimulationObject*>(n)->kind == 1;
}

/// The nearest ancestor that owns a place in the collision tree: a collision-tree node, a simulation node or a
/// system object.
CFWorldNode* treeOwnerAbove(const CFWorldNode* n) {
  // The search stops at the first owner, so a node inside a nested system belongs to that inner
  // system and not to the outer one.
  for (CFWorldNode* a = n->parent; a; a = a->parent)
    if (a->type == FNODETYPE_COLLISIONNODE || a->type == FNODETYPE_SIMULATION || isSystemObject(a)) return a;
  return nullptr;
}

// Yields null until the system's node stands in a collision space, so callers need a single test
// before they move or update it.
_TBCollisionNode* systemNodeOf(const CFWorldNodeSimulationObject* o) {
  return o->system && o->system->systemNode && o->system->systemNode->space ? o->system->systemNode : nullptr;
}

/// Every node of the sector's ring of the given type.
template <typename Visit>
void eachOfType(CFWorldSector* sector, EFWorldNodeType type, Visit visit) {
  CFWorldNode* first = sector ? sector->typeRings[type] : nullptr;
  if (!first) return;
  // The next node is read before the visit, so the walk does not depend on n's link afterwards. A
  // ring of one is visited once, whether its link leads back to itself or to null.
  CFWorldNode* n = first;
  do {
    CFWorldNode* next = n->nextOfType;
    visit(n);
    n = next;
  } while (n && n != first);
}

/// Moves node under parent when both are in one space; a move never crosses spaces, nor takes a node under its
/// own subtree (a class can name a collision-tree node that lies below its system object).
void moveUnder(_TBCollisionNode* node, _TBCollisionNode* parent) {
  if (!node || !parent || !node->space || node->space != parent->space) return;
  // The walk starts at parent itself, so a node is also refused as its own parent. Without this
  // check a move could close a loop in the tree, and walks up the parents would not end.
  for (const _TBCollisionNode* a = parent; a; a = a->parent)
    if (a == node) return;
  bcCollisionNodeMove(node, parent);
}

}  // namespace

// Works in both directions: first it takes in the collision nodes and systems that belong below
// this one, then it places this system under its own parent. It needs an existing system, and
// nodes outside a space are passed over, which is why LoadSystem calls it after the switch into
// the simulation.
void CFWorldNodeSimulationObject::nestSystemCollision() {
  _TBCollisionNode* own = systemNodeOf(this);
  if (own) {
    // What was placed before this system existed and belongs below it.
    eachOfType(sector, FNODETYPE_COLLISIONNODE, [&](CFWorldNode* n) {
      // Only nodes whose nearest owner is this object are moved. Anything deeper hangs below its
      // own owner and comes along with it.
      if (treeOwnerAbove(n) == this) moveUnder(static_cast<CFWorldNodeCollisionNode*>(n)->collisionNode, own);
    });
    eachOfType(sector, FNODETYPE_SIMULATIONOBJECT, [&](CFWorldNode* n) {
      if (n == this || !isSystemObject(n) || treeOwnerAbove(n) != this) return;
      moveUnder(systemNodeOf(static_cast<CFWorldNodeSimulationObject*>(n)), own);
    });
  }
  // A system without a node of its own in a space is represented by its root body's node. If that
  // is not in a space either, nothing is moved or updated.
  _TBCollisionNode* rootNode = system->rootBody ? system->rootBody->collisionNode : nullptr;
  _TBCollisionNode* place = own ? own : rootNode && rootNode->space ? rootNode : nullptr;
  if (place) {
    // A parent named by the class wins over the node tree. Otherwise the nearest ancestor with a
    // usable node is taken; one that has none yet leaves under null and the climb goes on, up to
    // the simulation node at most. If none is found, moveUnder does nothing and the system stays
    // where it was.
    _TBCollisionNode* under = collisionParent;
    for (CFWorldNode* a = parent; a && !under && a->type != FNODETYPE_SIMULATION; a = a->parent) {
      if (a->type == FNODETYPE_COLLISIONNODE)
        under = static_cast<CFWorldNodeCollisionNode*>(a)->collisionNode;
      else if (isSystemObject(a))
        under = systemNodeOf(static_cast<CFWorldNodeSimulationObject*>(a));
    }
    moveUnder(place, under);
  }
  if (own) {
    for (_TBCollisionNode* member : {system->animatedNode, system->physicalNode})
      if (member && member->space) bCollisionNodeAutoUpdate(own->space, member, 3);
    bCollisionNodeAutoUpdate(own->space, own, 7);
  } else if (place) {
    bCollisionNodeAutoUpdate(place->space, place, 7);
  }
}

// Returns 0 only when the node has no transform. A return of 1 does not mean that a system exists,
// so callers must look at system, as DataArrived does. A second call with a system in place
// changes nothing.
int CFWorldNodeSimulationObject::LoadSystem(_TBPackageIndex*) {
  CFTransform* t = currentTransform;
  if (!t) return 0;
  auto* cls = static_cast<CECSimSystem*>(entityClass);
  if (!cls || system) return 1;
  CFWorldNode* simulationAbove = parent;
  while (simulationAbove && simulationAbove->type != FNODETYPE_SIMULATION) simulationAbove = simulationAbove->parent;
  const TECSimSystemParameters* p = cls->System();
  // bJointSize is shared by all systems, so the class's value is only lent to it while this one is
  // built. Every way out below this line has to put the kept value back.
  const float keptJointSize = bJointSize;
  if (p->jointSize != 0.0f) bJointSize = p->jointSize;
  CFWorldNode* tree = p->collisionParent.node;
  // A named node of another type counts as no parent, and nestSystemCollision then searches the
  // ancestors instead.
  collisionParent = tree && tree->type == FNODETYPE_COLLISIONNODE
                        ? static_cast<CFWorldNodeCollisionNode*>(tree)->collisionNode
                        : nullptr;

  // The two data classes build from the loaded resource; other classes are tried as buoyancy
  // volumes. If the data is not there yet, system stays null and DataArrived makes the next
  // attempt.
  if (isDataClass(cls->classId)) {
    auto* data = simulationData && simulationData->IsLoaded()
                     ? reinterpret_cast<_TBSimulationData*>(simulationData->resource)
                     : nullptr;
    if (data) {
      const uint32_t flags = fSimSystemCreationFlags(p) | fSimSystemModeFlags(p->systemFlags);
      const EBSimulationSystemAnimType keptAnimType = bSimSystemDefaultAnimType;
      bSimSystemDefaultAnimType = static_cast<EBSimulationSystemAnimType>(p->animType);
      // Scaling needs both the class flag and a transform that carries a scale, and it reads the
      // first component alone: a node scaled (2, 3, 3) builds its system at 2.
      const float s = (p->systemFlags & FSIMSYS_SCALEWITHNODE) && (t->flags & FTRANSFORM_HAS_SCALE) ? t->scale[0]
                                                                                                    : 1.0f;
      _TBActorInstance* actor = actorResource ? actorResource->instance : nullptr;
      system = bcSystemCreate(nullptr, data, int(flags), p->massScale, actor, p->material, nullptr, s);
      if (system) {
        bcSystemSetPosition(system, t->position, BSYSPOS_ORIGIN, 0, 0);
        bcSystemSetOrientation(system, t->rotation, BSYSPOS_ORIGIN, 0);
        // The class gives the torso's measures unscaled, so they take the same factor as the
        // system: a radius of 0.2 at scale 1.5 becomes 0.3.
        if (cls->classId == FENTCLASS_SIMSYSTEMRAGDOLL) {
          auto* r = reinterpret_cast<const TECSimSystemRagDollParameters*>(p);
          const float base[4] = {s * r->torsoOffset[0], s * r->torsoOffset[1], s * r->torsoOffset[2], 1.0f};
          bcSystemReplaceTorso(system, s * r->torsoRadius, s * r->torsoLength, base);
        }
      }
      bSimSystemDefaultAnimType = keptAnimType;
      // The value is read as two bits: bit 0 for the physical node, bit 1 for the animated one.
      // With 2 the animated node gets the flag and the physical node loses it. A value outside 0
      // to 3, such as -1, leaves both nodes as they were created.
      if (system && system->animatedNode && system->physicalNode && p->groupNodeFlags >= 0 &&
          p->groupNodeFlags <= 3) {
        memberNodeFlag(system->physicalNode, p->groupNodeFlags & 1);
        memberNodeFlag(system->animatedNode, p->groupNodeFlags & 2);
      }
      if (system) setUpSystemMembers(p);
    }
  } else {
    const float w = sector && sector->world && sector->world->storedValue > 0.0f ? sector->world->storedValue : 1.0f;
    _TBCollisionMesh* mesh = collisionResource && collisionResource->IsLoaded()
                                 ? reinterpret_cast<_TBCollisionMesh*>(collisionResource->resource)
                                 : nullptr;
    TFSimBuoyancyVolume v;
    if (fSimSystemBuoyancyVolume(cls, w, mesh, &v)) {
      const TECSimSystemBuoyancyParameters* b = cls->Buoyancy();
      // A mesh is passed by its own pointer because it is not part of the union; for the other
      // kinds the union's address is the shape's address.
      void* shape = v.type == BBODYTYPE_MESH ? static_cast<void*>(v.mesh) : static_cast<void*>(&v.shape);
      system = bcBuoyancyCreate(nullptr, v.type, shape, b->surfaceHeight, b->surfaceArea, v.density, v.viscosity,
                                b->dragFactor, BBUOYANCY_FIXEDLEVEL, nullptr);
      // The volume stands where its node does.
      bcSystemSetPosition(system, t->position, BSYSPOS_ORIGIN, 0, 0);
      bcSystemSetOrientation(system, t->rotation, BSYSPOS_ORIGIN, 0);
    }
  }
  if (!system) {
    // An unknown class, unloaded data or data that makes no system: nothing to finish.
    bJointSize = keptJointSize;
    return 1;
  }

  bcSystemSetJointSpringFactors(system, p->jointSpringB, p->jointSpringA, p->jointSpringC, p->jointSpringA,
                                p->jointSpringC, p->jointSpringA);
  // SystemDeleted finds the node through owner, so owner is set before the callback is hooked in.
  // The callback that was there is kept and called at the end of SystemDeleted.
  system->owner = this;
  systemDeleteCallback = system->deleteCallback;
  system->deleteCallback = SystemDeleted;
  fSwitchSimulation(simulationAbove, nullptr);
  if (p->attachNode.node && p->attachNode.node->type == FNODETYPE_SIMULATIONOBJECT) {
    auto* other = static_cast<CFWorldNodeSimulationObject*>(p->attachNode.node);
    // The attachment is made only if the other node's handle yields a body at this moment;
    // otherwise it is passed over and not tried again here.
    if (other->bodyHandle && *other->bodyHandle) bcSystemAttachToBody(system, *other->bodyHandle, nullptr, nullptr);
  }
  // The class's joint size was in force through creation, the switch into the simulation and the
  // attachment; later steps run with the shared value again.
  bJointSize = keptJointSize;
  if (p->systemFlags & FSIMSYS_FASTCONSTRAINTSOLVER)
    bcSystemSetupFastConstraintSolver(system, 1);
  else if (system->solver)
    bFastConstraintInitConstraintMatrix(system->solver);
  if (p->systemFlags & FSIMSYS_STARTDISABLED) bcSystemDisable(system, 0, 0);
  if (p->jointFriction != 0.0f) bcSystemSetJointFriction(system, p->jointFriction);
  // The handle points into the system, so whoever reads through it follows a change of lead body.
  // SystemDeleted must turn it back to the node's own field before the system goes.
  bodyHandle = &system->leadBody;
  nestSystemCollision();
  t->flags |= FTRANSFORM_CHANGED;
  return 1;
}

// With add 0, joints on this object leave their simulation but stay with their joint nodes. With
// add set, a missing joint is created, and one that was taken out is bound to the present bodies
// and put back. Deleting and reloading a system thus reuses the joints, and a joint still in a
// simulation is left alone.
void CFWorldNodeSimulationObject::UpdateJointNodes(int add) {
  eachOfType(sector, FNODETYPE_JOINT, [&](CFWorldNode* n) {
    auto* j = static_cast<CFWorldNodeJoint*>(n);
    if (j->nodeA != this && j->nodeB != this) return;
    if (!add) {
      if (j->joint && j->joint->simulation) bcSimulationRemoveJoint(j->joint->simulation, j->joint);
    } else if (!j->joint) {
      j->CreateJoint(sector->world);
    } else if (!j->joint->simulation && j->RebindBodies()) {
      _TBBody* a = j->joint->bodyA;
      _TBBody* b = j->joint->bodyB;
      // Body A decides the simulation, and B does so only when the joint has no A. If the chosen
      // body is in no simulation, the joint stays out too.
      _TBSimulation* s = a ? a->simulation : b ? b->simulation : nullptr;
      if (s) bcSimulationAddJoint(s, j->joint, 0);
    }
  });
}

// Unlike UpdateJointNodes this does not filter: each joint node in the sector is told which node
// is going.
void CFWorldNodeSimulationObject::releaseJointNodes() {
  eachOfType(sector, FNODETYPE_JOINT,
             [&](CFWorldNode* n) { static_cast<CFWorldNodeJoint*>(n)->NamedNodeDeleted(this); });
}

// The system leaves its simulation before it is deleted. The member pointer is not cleared here
// because SystemDeleted does that during the delete.
void CFWorldNodeSimulationObject::deleteSystem() {
  if (!system) return;
  if (simulationNode) fSwitchSimulation(nullptr, nullptr);
  bcSystemDelete(system);  // its delete callback lets the node go
}

void CFWorldNodeSimulationObject::SystemDeleted(_TBSimulationSystem* system) {
  auto* node = static_cast<CFWorldNodeSimulationObject*>(system->owner);
  // The members go next: joints of joint nodes on them leave every simulation first.
  node->UpdateJointNodes(0);
  // The earlier callback is copied before its field is cleared and called last, when the node no
  // longer holds a pointer into the system.
  const TBSystemDeleteCallback own = node->systemDeleteCallback;
  node->system = nullptr;
  node->bodyHandle = &node->body;
  node->systemDeleteCallback = nullptr;
  if (own) own(system);
}

// Changes the geometry's tensors in place. Principal moments 2, 5 and 3 all become 5, with an
// inverse of 0.2, and off-diagonal terms are wiped. A body without geometry is left as it is.
void fSimBodyIsotropicInertia(_TBBody* body) {
  if (!body->geometry) return;
  float(&I)[4][4] = body->geometry->inertia;
  float m = I[0][0];
  if (I[1][1] > m) m = I[1][1];
  if (I[2][2] > m) m = I[2][2];
  std::memset(I, 0, sizeof I);
  I[0][0] = I[1][1] = I[2][2] = m;
  I[3][3] = 1.0f;
  float(&J)[4][4] = body->geometry->inverseInertia;
  std::memset(J, 0, sizeof J);
  // A largest moment of 0 or less gives an inverse of 0 instead of a division by zero.
  const float inv = m > 0.0f ? 1.0f / m : 0.0f;
  J[0][0] = J[1][1] = J[2][2] = inv;
  J[3][3] = 1.0f;
  // The world-space inverse is derived from the matrix just rewritten and would otherwise keep the
  // old values.
  bBodyUpdateWorldInverseInertia(body);
}
