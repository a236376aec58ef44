/*
 * Builds instances of the simulation system classes, from the plain system through the rag doll to
 * the buoyancy shapes. A factory passes its id to makeShared, which finds the descriptor,
 * allocates the object together with its parameter block, sets the shared flag and then runs
 * InitEntityClass. ReplicateEntityClass uses allocate alone and so returns a bare instance.
 * Buoyancy() decides by the descriptor's parent chain whether the fluid fields exist in the block.
 */
#include "simulation/nodes/CECSimSystem.h"

#include <cstring>
#include <new>

#include "kernel/heap.h"

namespace {

constexpr unsigned short kObjectTag = 0x100D;

// Covers the system family only: a body id, or the plain item's, gives null here. allocate needs a
// non-null descriptor, and each factory below passes an id from this list.
const TFEntityClassDescriptor* descriptorOf(EFEntityClassId id) {
  switch (id) {
    case FENTCLASS_SIMSYSTEM: return &fSimSystemDescriptor;
    case FENTCLASS_SIMSYSTEMRAGDOLL: return &fSimSystemRagDollDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCY: return &fSimSystemBuoyancyDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYBOX: return &fSimSystemBuoyancyBoxDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYCONE: return &fSimSystemBuoyancyConeDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYMESH: return &fSimSystemBuoyancyMeshDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER: return &fSimSystemBuoyancyCylinderDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYSPHERE: return &fSimSystemBuoyancySphereDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE: return &fSimSystemBuoyancyCapsuleDescriptor;
    case FENTCLASS_SIMSYSTEMBUOYANCYPLANE: return &fSimSystemBuoyancyPlaneDescriptor;
    default: return nullptr;
  }
}

/// A bare instance of the class (parameters zeroed, neither defaults nor shared flag).
CECSimSystem* allocate(const TFEntityClassDescriptor* d) {
  // One allocation holds the object and, behind it, the parameters. The size uses CECSimSystem for
  // all the types built below, which holds because none of them adds a data member.
  void* memory = bkMalloc(sizeof(CECSimSystem) + d->blockSize, kObjectTag);
  if (!memory) return nullptr;
  CECSimSystem* instance;
  // The buoyancy plane is built by the default case, so a new system class needs its own case here
  // besides its entry in descriptorOf.
  switch (d->id) {
    case FENTCLASS_SIMSYSTEM: instance = new (memory) CECSimSystem(d); break;
    case FENTCLASS_SIMSYSTEMRAGDOLL: instance = new (memory) CECSimSystemRagDoll(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCY: instance = new (memory) CECSimSystemBuoyancy(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYBOX: instance = new (memory) CECSimSystemBuoyancyBox(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYCONE: instance = new (memory) CECSimSystemBuoyancyCone(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYMESH: instance = new (memory) CECSimSystemBuoyancyMesh(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER: instance = new (memory) CECSimSystemBuoyancyCylinder(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYSPHERE: instance = new (memory) CECSimSystemBuoyancySphere(d); break;
    case FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE: instance = new (memory) CECSimSystemBuoyancyCapsule(d); break;
    default: instance = new (memory) CECSimSystemBuoyancyPlane(d); break;
  }
  std::memset(instance->Parameters(), 0, d->blockSize);
  return instance;
}

// Supplies what allocate leaves out, the shared flag and the defaults. A failed allocation gives
// null before either step.
CFEntityClass* makeShared(EFEntityClassId id) {
  CECSimSystem* instance = allocate(descriptorOf(id));
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}

// Follows the parents upwards from d itself. A buoyancy box matches on the second step; a rag doll
// passes SimSystem and SimItem, reaches null and gives false.
bool isBuoyancy(const TFEntityClassDescriptor* d) {
  for (; d; d = d->parent)
    if (d == &fSimSystemBuoyancyDescriptor) return true;
  return false;
}

}  // namespace

TECSimSystemBuoyancyParameters* CECSimSystem::Buoyancy() {
  return isBuoyancy(descriptor) ? reinterpret_cast<TECSimSystemBuoyancyParameters*>(Parameters()) : nullptr;
}

// Replaces the item's version, whose allocate has cases for body ids only and would build any
// system as its default type, CECSimBodyAnimMesh. As there, only the descriptor and nodeClassCrc
// carry over and the parameters stay zero.
CFEntityClass* CECSimSystem::ReplicateEntityClass() const {
  CECSimSystem* copy = allocate(descriptor);
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

CFEntityClass* EntityClassFactory_SimSystem() { return makeShared(FENTCLASS_SIMSYSTEM); }
CFEntityClass* EntityClassFactory_SimSystemRagDoll() { return makeShared(FENTCLASS_SIMSYSTEMRAGDOLL); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancy() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCY); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancyBox() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYBOX); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCone() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYCONE); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancyMesh() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYMESH); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCylinder() {
  return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER);
}
CFEntityClass* EntityClassFactory_SimSystemBuoyancySphere() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYSPHERE); }
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCapsule() {
  return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE);
}
CFEntityClass* EntityClassFactory_SimSystemBuoyancyPlane() { return makeShared(FENTCLASS_SIMSYSTEMBUOYANCYPLANE); }
