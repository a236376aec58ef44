/*
 * Builds instances of the simulation item and body classes. Each descriptor in the header names
 * one of the factories here; the factory hands its id to makeShared, which finds the descriptor
 * again, allocates the instance, marks it shared and runs InitEntityClass. ReplicateEntityClass
 * takes a shorter path through allocate alone. The object and its parameter block share one heap
 * allocation, sized from the descriptor.
 */
#include "simulation/nodes/CECSimBody.h"

#include <cstring>
#include <new>

#include "kernel/heap.h"

namespace {

constexpr unsigned short kObjectTag = 0x100D;

// Gives null for an id outside this family. allocate reads d->blockSize at once and so needs a
// real descriptor; the factories pass only ids listed here.
const TFEntityClassDescriptor* descriptorOf(EFEntityClassId id) {
  switch (id) {
    case FENTCLASS_SIMITEM: return &fSimItemDescriptor;
    case FENTCLASS_SIMBODY: return &fSimBodyDescriptor;
    case FENTCLASS_SIMBODYPLANE: return &fSimBodyPlaneDescriptor;
    case FENTCLASS_SIMBODYSPHERE: return &fSimBodySphereDescriptor;
    case FENTCLASS_SIMBODYBOX: return &fSimBodyBoxDescriptor;
    case FENTCLASS_SIMBODYCYLINDER: return &fSimBodyCylinderDescriptor;
    case FENTCLASS_SIMBODYCAPSULE: return &fSimBodyCapsuleDescriptor;
    case FENTCLASS_SIMBODYCONE: return &fSimBodyConeDescriptor;
    case FENTCLASS_SIMBODYMESH: return &fSimBodyMeshDescriptor;
    case FENTCLASS_SIMBODYANIMMESH: return &fSimBodyAnimMeshDescriptor;
    default: return nullptr;
  }
}

/// A bare instance of the class (parameters zeroed, neither defaults nor shared flag).
CECSimItem* allocate(const TFEntityClassDescriptor* d) {
  static_assert(sizeof(CECSimItem) == sizeof(CECDescribedEntityClass), "the parameter block follows the class");
  void* memory = bkMalloc(sizeof(CECSimItem) + d->blockSize, kObjectTag);
  if (!memory) return nullptr;
  CECSimItem* instance;
  // The id selects only the C++ type, since the size came from the descriptor. The last class is
  // built by the default case, so a new class needs its own case here as well as in descriptorOf.
  switch (d->id) {
    case FENTCLASS_SIMITEM: instance = new (memory) CECSimItem(d); break;
    case FENTCLASS_SIMBODY: instance = new (memory) CECSimBody(d); break;
    case FENTCLASS_SIMBODYPLANE: instance = new (memory) CECSimBodyPlane(d); break;
    case FENTCLASS_SIMBODYSPHERE: instance = new (memory) CECSimBodySphere(d); break;
    case FENTCLASS_SIMBODYBOX: instance = new (memory) CECSimBodyBox(d); break;
    case FENTCLASS_SIMBODYCYLINDER: instance = new (memory) CECSimBodyCylinder(d); break;
    case FENTCLASS_SIMBODYCAPSULE: instance = new (memory) CECSimBodyCapsule(d); break;
    case FENTCLASS_SIMBODYCONE: instance = new (memory) CECSimBodyCone(d); break;
    case FENTCLASS_SIMBODYMESH: instance = new (memory) CECSimBodyMesh(d); break;
    default: instance = new (memory) CECSimBodyAnimMesh(d); break;
  }
  // Has to follow the construction, because Parameters() is called on the finished object.
  std::memset(instance->Parameters(), 0, d->blockSize);
  return instance;
}

CFEntityClass* makeShared(EFEntityClassId id) {
  CECSimItem* instance = allocate(descriptorOf(id));
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}

}  // namespace

// Compares descriptor addresses, which works across source files because an inline variable has
// one address in the whole program. A sphere matches on the second step, at its parent; a plain
// SimItem runs out of parents and gives null.
TECSimBodyParameters* CECSimItem::Body() {
  // The system classes share the item's fields but hold no body fields.
  for (const TFEntityClassDescriptor* d = descriptor; d; d = d->parent)
    if (d == &fSimBodyDescriptor) return reinterpret_cast<TECSimBodyParameters*>(Parameters());
  return nullptr;
}

// Carries over the descriptor and nodeClassCrc but not the parameter values: the copy's block is
// all zeros. Returns null when the allocation fails.
CFEntityClass* CECSimItem::ReplicateEntityClass() const {
  CECSimItem* copy = allocate(descriptor);
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

CFEntityClass* EntityClassFactory_SimItem() { return makeShared(FENTCLASS_SIMITEM); }
CFEntityClass* EntityClassFactory_SimBody() { return makeShared(FENTCLASS_SIMBODY); }
CFEntityClass* EntityClassFactory_SimBodyPlane() { return makeShared(FENTCLASS_SIMBODYPLANE); }
CFEntityClass* EntityClassFactory_SimBodySphere() { return makeShared(FENTCLASS_SIMBODYSPHERE); }
CFEntityClass* EntityClassFactory_SimBodyBox() { return makeShared(FENTCLASS_SIMBODYBOX); }
CFEntityClass* EntityClassFactory_SimBodyCylinder() { return makeShared(FENTCLASS_SIMBODYCYLINDER); }
CFEntityClass* EntityClassFactory_SimBodyCapsule() { return makeShared(FENTCLASS_SIMBODYCAPSULE); }
CFEntityClass* EntityClassFactory_SimBodyCone() { return makeShared(FENTCLASS_SIMBODYCONE); }
CFEntityClass* EntityClassFactory_SimBodyMesh() { return makeShared(FENTCLASS_SIMBODYMESH); }
CFEntityClass* EntityClassFactory_SimBodyAnimMesh() { return makeShared(FENTCLASS_SIMBODYANIMMESH); }
