// System objects: the flags and buoyancy volume their class gives.
#include "simulation/nodes/sim_object_system.h"

#include <cstring>

#include "framework/CFResourceClient.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr uint32_t kRootBodyMode = 0x100;
constexpr unsigned short kClientTag = 0x100D;
constexpr EFResourceClientType kSimulationData = static_cast<EFResourceClientType>(15);
constexpr uint32_t kMemberMode = 0x200;

void centreAt(float* position) {
  position[0] = position[1] = position[2] = 0.0f;
  position[3] = 1.0f;
}

void identity(float* q) {
  q[0] = q[1] = q[2] = 0.0f;
  q[3] = 1.0f;
}

}  // namespace

uint32_t fSimSystemCreationFlags(const TECSimSystemParameters* s) {
  uint32_t flags = 0x6080;
  switch (s->memberCollisionFilter) {
    case 1: flags |= 0x4; break;
    case 2: flags |= 0x1; break;
    case 3: flags |= 0x8; break;
    case 4: flags |= 0x2; break;
    default: break;
  }
  if (s->systemFlags & FSIMSYS_JOINTSSETACTORNODES) flags |= 0x800;
  return flags | 0x10000;
}

uint32_t fSimSystemModeFlags(uint32_t classFlags) {
  const bool root = classFlags & FSIMSYS_ROOTBODYMODEONLY;
  const bool member = classFlags & FSIMSYS_MEMBERMODEONLY;
  if (root && !member) return kRootBodyMode;
  if (member && !root) return kMemberMode;
  return kRootBodyMode | kMemberMode;
}

void fSimSystemMemberBodyFlags(uint32_t f, uint32_t* mask, uint32_t* value) {
  uint32_t v = 0;
  if (f & FSIMSYSMEMBER_NEVERSLEEP) v |= BBODYFLAG_NEVERSLEEP;
  if (f & FSIMSYSMEMBER_GAMEFLAG) v |= 0x100;  // the game's own flag
  if (f & FSIMSYSMEMBER_FROZEN) v |= BBODYFLAG_FROZEN;
  if (f & FSIMSYSMEMBER_NOROTATION) v |= BBODYFLAG_NOROTATION;
  if (f & FSIMSYSMEMBER_SWEPT) v |= BBODYFLAG_SWEPT;
  *value = v;
  // Without the dynamic flag the members lose their dynamic bit.
  *mask = v | ((f & FSIMSYSMEMBER_DYNAMIC) ? 0u : BBODYFLAG_DYNAMIC);
}

int fSimSystemBuoyancyVolume(CECSimSystem* cls, float w, _TBCollisionMesh* mesh, TFSimBuoyancyVolume* out) {
  TECSimSystemBuoyancyParameters* b = cls->Buoyancy();
  if (!b) return 0;
  std::memset(out, 0, sizeof *out);
  switch (cls->classId) {
    case FENTCLASS_SIMSYSTEMBUOYANCYBOX: {
      auto* p = static_cast<TECSimSystemBuoyancyBoxParameters*>(b);
      out->type = BBODYTYPE_BOX;
      centreAt(out->shape.box.centre);
      identity(out->shape.box.orientation);
      for (int k = 0; k < 3; ++k) out->shape.box.halfExtents[k] = 0.5f * p->size[k];
      out->shape.box.halfExtents[3] = 1.0f;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYSPHERE:
      out->type = BBODYTYPE_SPHERE;
      centreAt(out->shape.sphere.centre);
      out->shape.sphere.radius = static_cast<TECSimSystemBuoyancySphereParameters*>(b)->radius;
      break;
    case FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER:
    case FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE:
    case FENTCLASS_SIMSYSTEMBUOYANCYCONE: {
      auto* p = static_cast<TECSimSystemBuoyancyRoundParameters*>(b);
      // The three records share one layout: position, orientation, radius, length.
      out->type = cls->classId == FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER ? BBODYTYPE_CYLINDER
                  : cls->classId == FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE ? BBODYTYPE_CAPSULE
                                                                        : BBODYTYPE_CONE;
      _TBCollisionCylinder& c = out->shape.cylinder;
      centreAt(c.position);
      identity(c.orientation);
      c.radius = p->radius;
      c.height = p->length;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYPLANE: {
      auto* p = static_cast<TECSimSystemBuoyancyPlaneParameters*>(b);
      out->type = BBODYTYPE_PLANE;
      std::memcpy(out->shape.plane.normal, p->normal, sizeof p->normal);  // as given, not normalised
      out->shape.plane.d = 0.0f;
      break;
    }
    case FENTCLASS_SIMSYSTEMBUOYANCYMESH:
      if (!mesh) return 0;
      out->type = BBODYTYPE_MESH;
      out->mesh = mesh;
      break;
    default: return 0;  // the buoyancy class itself names no shape
  }
  out->density = b->density / (w * w * w);
  out->viscosity = 0.001005f * b->viscosityFactor / w;
  return 1;
}

void CFWorldNodeSimulationObject::parseSystem(CFMode_World* world) {
  CFWorldFileParser* p = world;
  simFlags |= FSIMOBJ_DEFERREDBODY;
  CFEntityClass* cls = p->fGetNextEntityClass(1);
  const TFEntityClassDescriptor* d = cls ? static_cast<CECDescribedEntityClass*>(cls)->descriptor : nullptr;
  bool family = false;
  for (const TFEntityClassDescriptor* a = d; a; a = a->parent)
    if (a == &fSimSystemDescriptor) family = true;
  if (cls && !family) {
    bkPrintf("CFWorldNodeSimulationObject::ParseNode: WARNING - class %s is no system class\n",
             cls->displayName ? cls->displayName : "?");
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
  p->fGetNextToken(name, sizeof name);
  deployLocation = p->fGetNextInt();
  if (p->fFailed()) return;
  simulationData = bkNew(kClientTag) CFResource(0, name, kSimulationData);
  if (simulationData) simulationData->ownerNode = this;
}
