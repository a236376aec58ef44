/*
 * Builds physics bodies from the simulation classes named in world records and ties them to nodes.
 * Parsing picks the kind of object; for a single body it checks the class, fills a shape record,
 * and makes a geometry and then a body from it. Objects marked for merging stop at the geometry,
 * which a compound root above them collects in FixupBody, so their creation has to come before
 * that call. FixupBody also joins the simulation and the collision tree. The class is usually
 * released once the body exists, so copies are rebuilt from the live body.
 */
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_space.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_contacts.h"
#include "simulation/systems/simulation_system.h"
#include "simulation/mass_properties.h"
#include "simulation/nodes/CECSimBody.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/sim_object_system.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

// Radians per degree: 90 degrees become about 1.5708.
constexpr float kDegrees = 0.017453292f;

/// A size the body can be built from: finite and not negative.
bool usable(float v) { return std::isfinite(v) && v >= 0.0f; }

/// The shape record of a class, in the largest layout any shape class needs.
union ShapeRecord {
  _TBCollisionBox box;
  _TBCollisionCylinder cylinder;
  _TBCollisionCapsule capsule;
  _TBCollisionCone cone;
  _TBCollisionSphere sphere;
  _TBCollisionPlane plane;
};

/// The body type of a shape class, or -1 for a class that makes no body.
int bodyTypeOf(int classId) {
  switch (classId) {
    case FENTCLASS_SIMBODYBOX: return BBODYTYPE_BOX;
    case FENTCLASS_SIMBODYCYLINDER: return BBODYTYPE_CYLINDER;
    case FENTCLASS_SIMBODYPLANE: return BBODYTYPE_PLANE;
    case FENTCLASS_SIMBODYCONE: return BBODYTYPE_CONE;
    // CreateBody recognises meshes by this type and makes their geometry without a shape record.
    case FENTCLASS_SIMBODYANIMMESH:
    case FENTCLASS_SIMBODYMESH: return BBODYTYPE_NEVER;
    case FENTCLASS_SIMBODYSPHERE: return BBODYTYPE_SPHERE;
    case FENTCLASS_SIMBODYCAPSULE: return BBODYTYPE_CAPSULE;
    default: return -1;
  }
}

/// Fills the shape record from the class; false when a size is not finite or negative.
bool fillShape(CECSimItem* cls, const float* q, const float* o, ShapeRecord* s) {
  // The box case adds to its centre instead of setting it, so it relies on starting from zero.
  std::memset(s, 0, sizeof *s);
  switch (cls->classId) {
    case FENTCLASS_SIMBODYBOX: {
      auto* p = cls->ShapeOf<TECSimBodyBoxParameters>();
      for (int k = 0; k < 3; ++k)
        if (!usable(p->size[k])) return false;
      _TBCollisionBox& box = s->box;
      box.centre[3] = 1.0f;
      std::memcpy(box.orientation, q, sizeof box.orientation);
      for (int k = 0; k < 3; ++k) box.halfExtents[k] = 0.5f * p->size[k];
      box.halfExtents[3] = 1.0f;
      // Moves the centre by half the box's size along the next axis in the order 0, 1, 2, 0, so
      // that the box starts at the offset instead of being centred on it. With size 2, 4, 6 and
      // anchorAxis 0, axis 1 is moved by 2 and the box spans 0 to 4 there. Other axis values leave
      // it centred.
      if (p->anchored) {
        const int axis = p->anchorAxis == 0 ? 1 : p->anchorAxis == 1 ? 2 : p->anchorAxis == 2 ? 0 : -1;
        if (axis >= 0) box.centre[axis] += box.halfExtents[axis];
      }
      for (int k = 0; k < 3; ++k) box.centre[k] += o[k];
      return true;
    }
    case FENTCLASS_SIMBODYCYLINDER:
    case FENTCLASS_SIMBODYCAPSULE:
    case FENTCLASS_SIMBODYCONE: {
      auto* p = cls->ShapeOf<TECSimBodyRoundParameters>();
      if (!usable(p->radius) || !usable(p->height)) return false;
      // The three records share one layout.
      _TBCollisionCylinder& c = s->cylinder;
      std::memcpy(c.position, o, 3 * sizeof(float));
      c.position[3] = 1.0f;
      std::memcpy(c.orientation, q, sizeof c.orientation);
      c.radius = p->radius;
      c.height = p->height;
      return true;
    }
    case FENTCLASS_SIMBODYPLANE: {
      auto* p = cls->ShapeOf<TECSimBodyPlaneParameters>();
      // The class may hold a normal of any length: 0, 2, 0 is stored as 0, 1, 0.
      const float n = std::sqrt(p->normal[0] * p->normal[0] + p->normal[1] * p->normal[1] + p->normal[2] * p->normal[2]);
      // The length must be finite, which rules out NaN as well, and at least the smallest normal
      // float, so that the division below is well defined.
      if (!std::isfinite(n) || n < 1.1754944e-38f || !usable(p->width) || !usable(p->depth)) return false;
      for (int k = 0; k < 3; ++k) s->plane.normal[k] = p->normal[k] / n;
      // The plane goes through its own origin; the class's offset and rotation play no part here.
      s->plane.d = 0.0f;
      return true;
    }
    case FENTCLASS_SIMBODYSPHERE: {
      auto* p = cls->ShapeOf<TECSimBodySphereParameters>();
      if (!usable(p->radius)) return false;
      std::memcpy(s->sphere.centre, o, 3 * sizeof(float));
      s->sphere.centre[3] = 1.0f;
      s->sphere.radius = p->radius;
      return true;
    }
    default: return true;  // the meshes: no record until the mesh loads
  }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Nodes start on the heap's 32-byte boundaries: the walks' fields then lie in one line.
static_assert(offsetof(CFWorldNodeSimulationObject, body) % 32 == 0 &&
                  offsetof(CFWorldNodeSimulationObject, lastPostSimulationFrame) + sizeof(uint32_t) -
                          offsetof(CFWorldNodeSimulationObject, body) <= 32,
              "the walks' fields of a simulation object fit one 32-byte block");
#pragma GCC diagnostic pop

// The node is a world node and a resource client in one object, which is why the client's
// reference count needs care here.
CFWorldNodeSimulationObject::CFWorldNodeSimulationObject() : CFWorldNodeProp(FNODETYPE_SIMULATIONOBJECT) {
  CFResourceClient::type = static_cast<EFResourceClientType>(7);
  // The node's own reference: a mode that releases its clients must not delete the node through its client.
  CFResourceClient::AddRef();
}

CFWorldNodeSimulationObject::~CFWorldNodeSimulationObject() {
  // While the bodies live: the joints of joint nodes on them leave their simulations and go.
  releaseJointNodes();
  // The handler is a global that may already be gone, so it is tested before use.
  if (CFResourceClient::IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  // Only kind 0 owns the body and geometry it points to; for the other kinds the body pointer is
  // merely cleared at the end.
  if (kind == 0) DeleteBody();
  if (system) bcSystemDelete(system);
  releaseBodyClass();
  if (simulationData) {
    // The callback goes before the reference, so that data arriving later cannot call into a
    // destroyed node.
    simulationData->RemoveCallback(&dataArrival, false);
    simulationData->Release();
  }
  simulationData = nullptr;
  if (character) {
    bkHeapFree(character);
    character = nullptr;
  }
  body = nullptr;
}

// Clearing the pointer makes a repeated call harmless. That happens for merged objects, where
// CreateBody releases the class and ParseBody then does so again.
void CFWorldNodeSimulationObject::releaseBodyClass() {
  if (entityClass) frReleaseEntityClass(entityClass);
  entityClass = nullptr;
}

void CFWorldNodeSimulationObject::ParseNode(CFMode_World* world) {
  CFWorldNodeProp::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t k = p->fGetNextInt();
  // A value outside 0 to 2 leaves kind as it was. Kind 2 is accepted, but nothing is built for it
  // here.
  if (k >= 0 && k <= 2) kind = k;
  if (kind == 0) {
    ParseBody(world);
    if ((simFlags & FSIMOBJ_CHARACTER) && body) body->contactCallback = Character_ContactCallback;
  } else if (kind == 1) {
    parseSystem(world);
  }
  SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
}

void CFWorldNodeSimulationObject::ParseBody(CFMode_World* world) {
  CFWorldFileParser* p = world;
  CFEntityClass* cls = p->fGetNextEntityClass(1);
  // Only the simulation item family describes a body; any other class is let go.
  const TFEntityClassDescriptor* d = cls ? static_cast<CECDescribedEntityClass*>(cls)->descriptor : nullptr;
  bool family = false;
  // Walks up the descriptor's parents so that classes derived from the simulation item are
  // accepted too. The casts to CECSimItem below depend on this check.
  for (const TFEntityClassDescriptor* a = d; a; a = a->parent)
    if (a == &fSimItemDescriptor) family = true;
  if (cls && !family) {
    bkPrintf("CFWorldNodeSimulationObject::ParseBody: WARNING - class %s is no simulation class\n",
             cls->displayName ? cls->displayName : "?");
    frReleaseEntityClass(cls);
    cls = nullptr;
  }
  entityClass = cls;
  if (cls) {
    TECSimItemParameters* item = static_cast<CECSimItem*>(cls)->Item();
    if (item->excludeFromSimulation & 1) simFlags |= FSIMOBJ_EXCLUDED;
    // Kept on the node because the class may be released before the groups are needed again for a
    // copy.
    collisionGroups = item->collisionGroups;
    ignoredGroups = item->ignoredCollisionGroups;
    TECSimBodyParameters* b = static_cast<CECSimItem*>(cls)->Body();
    if (b && (b->bodyFlags & FSIMBODY_ONLYWHILESECTORLOADED)) simFlags |= FSIMOBJ_DEFERREDBODY;
  }
  // Read before the deferred return, so the reader stands at the same place whether or not the
  // body is built now.
  if (p->fGetNextInt()) simFlags |= FSIMOBJ_COMPOUNDROOT;
  // The class stays referenced in this case, since CreateBody still has to read it.
  if (simFlags & FSIMOBJ_DEFERREDBODY) {
    SetPollingFlags(FPOLL_SECTORLOADING, FPOLL_SECTORLOADING);
    return;
  }
  CreateBody();
  releaseBodyClass();
}

// Makes the geometry and, unless the object is to be merged, the body. It needs a transform and a
// class; each check that fails returns and leaves the node without a body. Joining a simulation is
// left to FixupBody.
void CFWorldNodeSimulationObject::CreateBody() {
  if (!currentTransform || !entityClass) return;
  auto* cls = static_cast<CECSimItem*>(entityClass);
  TECSimBodyParameters* b = cls->Body();
  if (!b) return;
  const uint32_t cf = b->bodyFlags;
  uint32_t flags = 0, method = 0, methodMask = 0;
  if (cf & FSIMBODY_NEVERSLEEPS) flags |= BBODYFLAG_NEVERSLEEP;
  if (cf & FSIMBODY_EXACTRESTTEST) flags |= 0x1000000;
  if (cf & FSIMBODY_FLAG100) flags |= BBODYFLAG_NOGRAVITY;
  if (cf & FSIMBODY_FROZEN) flags |= BBODYFLAG_FROZEN;
  if (cf & FSIMBODY_NOROTATION) flags |= BBODYFLAG_NOROTATION;
  if (cf & FSIMBODY_SIMPLERESPONSE) flags |= BBODYFLAG_SWEPT;
  if (b->collisionMode == 3) flags |= BBODYFLAG_NOCOLLISIONSPACE;
  // Modes 1 and 2 each choose one method bit; mode 3 set a body flag above, and other modes add
  // nothing.
  if (b->collisionMode == 1) method = 0x20000000;
  if (b->collisionMode == 2) method = 0x40000000;
  methodMask = method;
  // These three bits enter the mask but not the value, so they are to be cleared, not set.
  if (cf & FSIMBODY_CLEARSOLVERMETHODS) methodMask |= 0x7;

  // A node of another type counts as no choice; FixupBody then looks for a collision node among
  // the ancestors.
  CFWorldNode* tree = b->collisionParent.node;
  collisionParent = tree && tree->type == FNODETYPE_COLLISIONNODE
                        ? static_cast<CFWorldNodeCollisionNode*>(tree)->collisionNode
                        : nullptr;

  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The identity set above stands when all three angles are zero. Otherwise each angle is negated
  // and converted, so 90 degrees is passed as about -1.5708.
  if (b->rotation[0] != 0.0f || b->rotation[1] != 0.0f || b->rotation[2] != 0.0f)
    bmVanillaEulerToQuatYXZ(q, -b->rotation[0] * kDegrees, -b->rotation[1] * kDegrees, -b->rotation[2] * kDegrees);
  const float o[4] = {b->offset[0], b->offset[1], b->offset[2], 1.0f};

  // Remembered on the node because the class itself may be released after creation.
  shapeClass = cls->classId;
  const int bodyType = bodyTypeOf(shapeClass);
  if (bodyType < 0) return;
  if (!usable(b->mass)) {
    bkPrintf("CFWorldNodeSimulationObject::CreateBody: WARNING - mass %g makes no body\n", double(b->mass));
    return;
  }
  ShapeRecord shape;
  // All sizes are checked before anything is allocated, so this return has nothing to free.
  if (!fillShape(cls, q, o, &shape)) {
    bkPrintf("CFWorldNodeSimulationObject::CreateBody: WARNING - class %s has a size that makes no body\n",
             cls->displayName ? cls->displayName : "?");
    return;
  }
  const bool plane = shapeClass == FENTCLASS_SIMBODYPLANE;
  const bool mesh = bodyType == BBODYTYPE_NEVER;
  // The zero is written into the class's parameters, from which the geometry creation below takes
  // the mass.
  if (plane) b->mass = 0.0f;
  bool merged = (propFlags & FPROP_MERGEDCOLLISION) != 0;
  // Only dynamic bodies with a primitive, bounded shape take part in merging. Static objects,
  // planes and meshes drop both roles and keep a body of their own.
  if (!b->dynamic || plane || mesh) {
    simFlags &= ~FSIMOBJ_COMPOUNDROOT;
    merged = false;
  }
  const EBBodyType type = static_cast<EBBodyType>(bodyType);
  // Body, geometry and shape may share one allocation only if they live and die together. A merged
  // object's geometry moves to another body, and a compound root's is taken off and wrapped in
  // FixupBody, so both are allocated separately.
  const bool single = !mesh && !merged && !(simFlags & FSIMOBJ_COMPOUNDROOT);
  _TBBody* storage = nullptr;
  if (single) {
    void* area = nullptr;
    int size = 0;
    if (!bcBodyGetSingleMallocArea(type, &storage, &geometry, &area, &size, (cf & FSIMBODY_ACTORCOUPLING) ? 1 : 0))
      return;
    // The copy is limited by both sizes, so it neither overruns the area nor reads past the
    // record.
    std::memcpy(area, &shape, size_t(size) < sizeof shape ? size_t(size) : sizeof shape);
    bcCollisionGeometryCreate(geometry, type, area, b->mass, nullptr, 0x20);
  } else {
    geometry = bcCollisionGeometryCreate(nullptr, type, mesh ? nullptr : &shape, b->mass, nullptr, 0x25);
    if (!geometry) return;
  }
  // The geometry alone waits on the node until a compound root takes it. A deferred object keeps
  // its class.
  if (merged) {
    if (!(simFlags & FSIMOBJ_DEFERREDBODY)) releaseBodyClass();
    body = nullptr;
    simFlags |= FSIMOBJ_MERGED;
    return;
  }
  if (b->dynamic && !plane && !mesh) flags |= BBODYFLAG_DYNAMIC;
  // The body starts at the node's present position and rotation. The combined block is passed as
  // storage in the single case, null otherwise.
  CFTransform* t = currentTransform;
  if (single)
    body = bcBodyCreate(storage, geometry, nullptr, t->position, t->rotation, int(flags | 0x40020000), b->material,
                        nullptr);
  else
    body = bcBodyCreate(nullptr, geometry, nullptr, t->position, t->rotation, int(flags | 0x38000), b->material,
                        nullptr);
  if (!body) return;
  bcBodySetMethodFlags(body, methodMask | method, method);
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(collisionGroups),
                                      int(0xFFFF0000u | (ignoredGroups & 0xFFFF)), int(ignoredGroups), 1, 1);
  if (plane) {
    auto* pp = cls->ShapeOf<TECSimBodyPlaneParameters>();
    // A bounded plane gets a finite box built from eight corners. Width 10 and depth 6 give 5 to
    // each side and 3 to front and back, from 0.01 above the surface to 100 below it.
    if (pp->bounded && body->collisionNode) {
      body->flags |= BBODYFLAG_EXACTBOUNDS;
      const float w = 0.5f * pp->width, d = 0.5f * pp->depth;
      const float corners[8][3] = {{-w, 0.01f, -d},  {-w, 0.01f, d},  {w, 0.01f, d},  {w, 0.01f, -d},
                                   {-w, -100.0f, -d}, {-w, -100.0f, d}, {w, -100.0f, d}, {w, -100.0f, -d}};
      float m[4][4];
      t->GetMatrix(m);
      _TBCollisionAABox& box = body->bounds;
      for (int i = 0; i < 8; ++i) {
        float pt[3];
        // Rows 0 to 2 of the matrix are the axes and row 3 is the position, so this takes a corner
        // from the node's frame to the world.
        for (int k = 0; k < 3; ++k)
          pt[k] = corners[i][0] * m[0][k] + corners[i][1] * m[1][k] + corners[i][2] * m[2][k] + m[3][k];
        for (int k = 0; k < 3; ++k) {
          // The first corner sets both limits, whatever the box held before; the other seven only
          // widen it.
          if (i == 0 || pt[k] < box.min[k]) box.min[k] = pt[k];
          if (i == 0 || pt[k] > box.max[k]) box.max[k] = pt[k];
        }
      }
      box.min[3] = box.max[3] = 1.0f;
      bcCollisionNodeSetBounds(body->collisionNode, BGEOM_UNBOUNDED, &body->bounds, body->worldShape.plane);
    }
  }
  // The handle points to the node's pointer, not to the body. Once DeleteBody clears the pointer,
  // the callback setters see null and do nothing.
  bodyHandle = &body;
  body->verticalTolerance = b->verticalNormalSnap;
  if (cf & FSIMBODY_STARTASLEEP) simFlags |= FSIMOBJ_STARTASLEEP;
  body->owner = this;
  if (b->gravityScale != 1.0f) body->gravityFactor = b->gravityScale;
  if (b->inertiaScale != 1.0f) {
    float s[4] = {b->inertiaScale, b->inertiaScale, b->inertiaScale, 1.0f};
    bcBodyScaleMomentOfInertia(body, s);
  }
  if (cf & FSIMBODY_SPHERICALINERTIA) fSimBodyIsotropicInertia(body);
  // Limits turning to one axis, numbered 1 to 3 in the class. An inverse inertia of zero means
  // that no torque can turn the body that way. With rotationAxis 2, rows 0 and 2 are cleared and
  // row 1 keeps only its middle element.
  if (b->rotationAxis >= 1 && b->rotationAxis <= 3 && body->geometry) {
    const int axis = b->rotationAxis - 1;
    float(&J)[4][4] = body->geometry->inverseInertia;
    for (int r = 0; r < 3; ++r) {
      if (r == axis) {
        for (int c = 0; c < 3; ++c)
          if (c != r) J[r][c] = 0.0f;
      } else {
        J[r][0] = J[r][1] = J[r][2] = 0.0f;
        J[r][3] = 1.0f;
      }
    }
    // The world-space matrix is derived from the one just edited and would otherwise be out of
    // date.
    bBodyUpdateWorldInverseInertia(body);
  }
  // Ties the body's own origin to the position it has now.
  if (cf & FSIMBODY_PINTOWORLD) {
    static const float anchor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The node deletes its pin: were the joint also deleted with the simulation, a simulation node that goes
    // first would leave the node a freed joint.
    pinJoint = bcJointCreate(nullptr, nullptr, body, anchor, body->position, BJOINTFLAG_ENABLED,
                             static_cast<EBJointType>(0), nullptr, nullptr);
  }
}

// Collects the geometries a compound root may take, depth first. The count is shared through all
// levels of the recursion, so max limits the whole search. A nested compound root is passed over
// with everything below it, since it gathers its own children. A merged object is taken and the
// search does not go below it; other nodes are only searched through.
void CFWorldNodeSimulationObject::FindChildrenToMerge(CFWorldNode* first, CFWorldNodeSimulationObject** out,
                                                      int* count, int max) {
  if (!first) return;
  CFWorldNode* node = first;
  do {
    if (*count >= max) return;
    if (node->type == FNODETYPE_SIMULATIONOBJECT && static_cast<CFWorldNodeSimulationObject*>(node)->kind == 0) {
      auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
      if (!(object->simFlags & FSIMOBJ_COMPOUNDROOT)) {
        if (object->simFlags & FSIMOBJ_MERGED) out[(*count)++] = object;
        else FindChildrenToMerge(node->firstChild, out, count, max);
      }
    } else {
      FindChildrenToMerge(node->firstChild, out, count, max);
    }
    // The loop ends at a null sibling or on returning to the first one, so it handles open and
    // circular lists.
    node = node->nextSibling;
  } while (node && node != first);
}

// Completes what CreateBody could not do alone, because it needs the children and ancestors: first
// the compound, then the simulation, then the collision tree. The last step needs a body that is
// already in a simulation.
void CFWorldNodeSimulationObject::FixupBody() {
  if ((simFlags & FSIMOBJ_COMPOUNDROOT) && body && firstChild) {
    // At most 32 children are merged into one root.
    CFWorldNodeSimulationObject* list[32];
    int count = 0;
    FindChildrenToMerge(firstChild, list, &count, 32);
    if (count > 0 && currentTransform) {
      _TBCollisionGeometry* own = nullptr;
      bBodyRemoveCollisionGeometry(body, &own);
      // The root's own geometry becomes the first part, so three children make a compound of four.
      _TBCollisionGeometry* compound = bcCollisionGeometryAttach(nullptr, own, nullptr, nullptr, count + 1);
      float inverse[4][4];
      currentTransform->GetInverseMatrixNoScale(inverse);
      for (int i = 0; i < count && compound; ++i) {
        CFWorldNodeSimulationObject* child = list[i];
        // An object whose geometry has already been handed over is skipped here.
        if (!child->geometry || !child->currentTransform) continue;
        float m[4][4], relative[4][4], q[4];
        child->currentTransform->GetMatrixNoScale(m);
        // Expresses the child's placement in the root's frame. Without rotation, a root at x 10
        // and a child at x 13 give an offset of 3, found in row 3 of the result.
        bmGCMatMultiply44(relative, inverse, m);
        bmVanillaMatrixToQuat(q, relative);
        // The returned pointer replaces the old one each time, and null ends the loop.
        compound = bcCollisionGeometryAttach(compound, child->geometry, relative[3], q, count + 1);
        // The compound has the geometry now; left here, it would be deleted a second time by the
        // child's DeleteBody.
        child->geometry = nullptr;
      }
      if (compound) {
        compound->flags |= BGEOMFLAG_OWNSCHILDREN;
        bBodyAddCollisionGeometry(body, compound, body->position);
        geometry = compound;
      }
    }
  }
  // Without a simulation node above, null is passed on.
  CFWorldNode* start = parent;
  while (start && start->type != FNODETYPE_SIMULATION) start = start->parent;
  fSwitchSimulation(start, nullptr);
  // Done after the body has joined its simulation.
  if ((simFlags & FSIMOBJ_STARTASLEEP) && body) bcBodyDisable(body, 0, 0, 0);
  if (!body || !body->simulation) return;
  // The nearest collision-tree node above, unless a simulation node or a system object comes first.
  for (CFWorldNode* n = parent; n && !collisionParent; n = n->parent) {
    if (n->type == FNODETYPE_SIMULATION) break;
    if (n->type == FNODETYPE_SIMULATIONOBJECT && static_cast<CFWorldNodeSimulationObject*>(n)->kind == 1) break;
    if (n->type == FNODETYPE_COLLISIONNODE) collisionParent = static_cast<CFWorldNodeCollisionNode*>(n)->collisionNode;
  }
  // The move is made only within one collision space, and not for geometry of the type
  // BBODYTYPE_ALWAYS.
  if (collisionParent && body->collisionNode && body->collisionNode->space &&
      collisionParent->space == body->collisionNode->space && body->geometry &&
      body->geometry->type != BBODYTYPE_ALWAYS)
    bcCollisionNodeMove(body->collisionNode, collisionParent);
}

// Takes things apart in reverse order of dependence: the pin, which refers to the body, then the
// body's place in the simulation, then the body. It may be called when nothing was built.
void CFWorldNodeSimulationObject::DeleteBody() {
  if (pinJoint) {
    if (body && body->simulation) bcSimulationRemoveJoint(body->simulation, pinJoint);
    bcJointDelete(pinJoint);
    pinJoint = nullptr;
  }
  if (body) {
    if (body->simulation) bcSimulationRemoveBody(body->simulation, body);
    // Read before the deletion, after which the record can no longer be relied on.
    const bool block = (body->flags & BBODYFLAG_CALLERSTORAGE) != 0;
    _TBBody* b = body;
    // Cleared first, so that code reaching this node during the deletion finds no body.
    body = nullptr;
    bcBodyDelete(b, 1);
    // A body in caller storage was placed in a block obtained by this node, so the node has to
    // free it.
    if (block) bkHeapFree(b);
    // The geometry went with the body, so only the pointer is left to clear.
    geometry = nullptr;
  } else if (geometry) {
    // Reached when there is a geometry without a body, such as a merged object that no root has
    // collected.
    bcCollisionGeometryDelete(geometry, 1);
    geometry = nullptr;
  }
}

void CFWorldNodeSimulationObject::Stop() {
  if (!body || !body->simulation) return;
  if (kind == 0) bBodyStop(body);
  // A character also holds velocities of its own, which would set it moving again if they were
  // kept.
  if (character) {
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Character_SetInputVelocity(zero, 0);
    Character_SetExtraVelocity(zero, 0, 0.0f);
  }
}

void CFWorldNodeSimulationObject::SetCollisionCallback(TBBodyCollisionCallback callback) {
  if (*bodyHandle) (*bodyHandle)->collisionCallback = callback;
}

void CFWorldNodeSimulationObject::SetContactCallback(TBBodyContactCallback callback) {
  // A character's body keeps its own contact callback, so the caller's is stored beside it.
  // Passing Character_ContactCallback itself stores null, so that it is not entered as its own
  // follower.
  if (character) {
    character->userContactCallback = callback == Character_ContactCallback ? nullptr : callback;
    return;
  }
  if (*bodyHandle) (*bodyHandle)->contactCallback = callback;
}

// Gives null, the same as for no contact, when this is no single body or it is in no simulation.
_TBSimulationContact* CFWorldNodeSimulationObject::IsInContactWithBody(_TBBody* other) {
  if (kind != 0 || !body || !body->simulation) return nullptr;
  return bSimIsBodyInContactWithBody(body->simulation, body, other);
}

_TBSimulationContact* CFWorldNodeSimulationObject::IsInContactWithSystem(_TBSimulationSystem* other) {
  if (kind == 1) {
    if (!system || !system->simulation) return nullptr;
    // A root body in the simulation stands for the whole system; otherwise each member asks in turn.
    _TBBody* root = system->rootBody;
    if (root && root->simulation) return bSimIsBodyInContactWithSystem(root->simulation, root, other);
    // The first member with a contact decides the result; the others are not asked.
    for (int i = 0; i < system->bodyCount; ++i) {
      _TBBody* member = system->bodies[i];
      if (!member || !member->simulation) continue;
      if (_TBSimulationContact* c = bSimIsBodyInContactWithSystem(member->simulation, member, other)) return c;
    }
    return nullptr;
  }
  if (kind != 0 || !body || !body->simulation) return nullptr;
  return bSimIsBodyInContactWithSystem(body->simulation, body, other);
}

// Gives the copy the same settings and, for a single primitive body, a new body in the same
// simulation. The shape is read back from the live body, since the class is normally released by
// then.
void CFWorldNodeSimulationObject::fReplicateNodeData(CFWorldNode* node) {
  CFWorldNodeProp::fReplicateNodeData(node);
  auto* copy = static_cast<CFWorldNodeSimulationObject*>(node);
  copy->kind = kind;
  copy->collisionGroups = collisionGroups;
  copy->ignoredGroups = ignoredGroups;
  // Only these two flags are passed on, and flags the copy already has are kept. The merging roles
  // are not inherited.
  copy->simFlags |= simFlags & (FSIMOBJ_EXCLUDED | FSIMOBJ_DEFERREDBODY);
  copy->collisionParent = collisionParent;
  copy->pauseType = pauseType;
  if (entityClass) {
    // Both nodes release their class in the end, so a shared one needs a further reference; any
    // other is duplicated.
    if (entityClass->flags & FENTCLASS_SHARED) {
      ++entityClass->referenceCount;
      copy->entityClass = entityClass;
    } else if ((copy->entityClass = entityClass->ReplicateEntityClass())) {
      copy->entityClass->CopyEntityClass(entityClass);
    }
  }
  if (kind == 0 && body && body->geometry && copy->currentTransform) {
    copy->shapeClass = shapeClass;
    void* shape = nullptr;
    EBBodyType type{};
    _TBCollisionGeometry* g = bcBodyGetCollisionGeometry(body, &shape, &type, BBODYAXES_LOCAL);
    const bool single = (body->flags & BBODYFLAG_SINGLEALLOCATION) != 0;
    ShapeRecord record;
    std::memset(&record, 0, sizeof record);
    // Compounds and meshes are not among these types, so their copies get no body here.
    const bool primitive = type == BBODYTYPE_BOX || type == BBODYTYPE_SPHERE || type == BBODYTYPE_CYLINDER ||
                           type == BBODYTYPE_CAPSULE || type == BBODYTYPE_CONE || type == BBODYTYPE_PLANE;
    if (g && shape && primitive) {
      // Cylinder, capsule and cone use the same record, so one size serves all three.
      const size_t size = type == BBODYTYPE_BOX       ? sizeof(_TBCollisionBox)
                          : type == BBODYTYPE_SPHERE  ? sizeof(_TBCollisionSphere)
                          : type == BBODYTYPE_PLANE   ? sizeof(_TBCollisionPlane)
                                                      : sizeof(_TBCollisionCylinder);
      std::memcpy(&record, shape, size);
      // Back from the geometry's centre to the node's frame.
      float* first = reinterpret_cast<float*>(&record);
      if (type == BBODYTYPE_BOX || type == BBODYTYPE_SPHERE) {
        std::memcpy(first, g->shapeOrigin, 3 * sizeof(float));
      } else if (type != BBODYTYPE_PLANE) {
        std::memcpy(first, g->shapeOrigin, 3 * sizeof(float));
        // These shapes are placed by their lower end, while the geometry stores the middle: height
        // 4 with its centre at y 2 gives a position at y 0.
        first[1] -= 0.5f * record.cylinder.height;
      }
      _TBCollisionGeometry* cg = nullptr;
      _TBBody* storage = nullptr;
      // The copy uses the same kind of allocation as the source, so DeleteBody treats both alike.
      if (single) {
        void* area = nullptr;
        int areaSize = 0;
        if (bcBodyGetSingleMallocArea(type, &storage, &cg, &area, &areaSize, body->actorCoupling ? 1 : 0)) {
          std::memcpy(area, &record, size);
          bcCollisionGeometryCreate(cg, type, area, g->mass, nullptr, int(g->flags & ~BGEOMFLAG_CALLERSTORAGE));
        } else {
          cg = nullptr;
        }
      } else {
        cg = bcCollisionGeometryCreate(nullptr, type, &record, g->mass, nullptr, int(g->flags | 0x5));
      }
      if (cg) {
        CFTransform* t = currentTransform;
        copy->geometry = cg;
        copy->body = bcBodyCreate(storage, cg, nullptr, t->position, t->rotation, int(body->flags), body->material,
                                  nullptr);
        if (copy->body) {
          // The full mask replaces every method flag instead of merging with those set at
          // creation.
          bcBodySetMethodFlags(copy->body, 0xFFFFFFFFu, body->methodFlags);
          // The handle must lead to the copy's own pointer, or its callback setters would change
          // the source's body.
          copy->bodyHandle = &copy->body;
          copy->body->owner = copy;
          copy->fSwitchSimulation(simulationNode, nullptr);
          if (copy->body->collisionNode)
            bcCollisionNodeSetCollisionGroups(copy->body->collisionNode, int(0xFFFF0000u), int(collisionGroups),
                                              int(0xFFFF0000u | (ignoredGroups & 0xFFFF)), int(ignoredGroups), 1, 1);
        }
      }
    }
  }
  // Marked even when no body was made.
  if (copy->currentTransform) copy->currentTransform->flags |= FTRANSFORM_CHANGED;
}

// The returned node already holds the reference to itself that its constructor took.
CFWorldNode* NodeFactory_CFWorldNodeSimulationObject() { return bkNew(0x100D) CFWorldNodeSimulationObject(); }
