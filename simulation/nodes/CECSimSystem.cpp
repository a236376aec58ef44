#include "simulation/nodes/CECSimSystem.h"

#include <cstring>
#include <new>

#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr unsigned short kObjectTag = 0x100D;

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
  void* memory = bkMalloc(sizeof(CECSimSystem) + d->blockSize, kObjectTag);
  if (!memory) return nullptr;
  CECSimSystem* instance;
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

CFEntityClass* makeShared(EFEntityClassId id) {
  CECSimSystem* instance = allocate(descriptorOf(id));
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}

void readBit(CFWorldFileParser* p, uint32_t* word, uint32_t bit) {
  if (p->fGetNextInt() & 1) *word |= bit;
}

bool isRound(EFEntityClassId id) {
  return id == FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER || id == FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE ||
         id == FENTCLASS_SIMSYSTEMBUOYANCYCONE;
}

bool isBuoyancy(EFEntityClassId id) {
  return id == FENTCLASS_SIMSYSTEMBUOYANCY || id == FENTCLASS_SIMSYSTEMBUOYANCYBOX ||
         id == FENTCLASS_SIMSYSTEMBUOYANCYSPHERE || id == FENTCLASS_SIMSYSTEMBUOYANCYPLANE ||
         id == FENTCLASS_SIMSYSTEMBUOYANCYMESH || isRound(id);
}

}  // namespace

int fSimSystemClassValueCount(EFEntityClassId id) {
  switch (id) {
    case FENTCLASS_SIMSYSTEM: return 100;
    case FENTCLASS_SIMSYSTEMRAGDOLL:
    case FENTCLASS_SIMSYSTEMBUOYANCY:
    case FENTCLASS_SIMSYSTEMBUOYANCYMESH: return 105;
    case FENTCLASS_SIMSYSTEMBUOYANCYBOX: return 110;
    case FENTCLASS_SIMSYSTEMBUOYANCYSPHERE: return 106;
    case FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER:
    case FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE:
    case FENTCLASS_SIMSYSTEMBUOYANCYCONE: return 109;
    case FENTCLASS_SIMSYSTEMBUOYANCYPLANE: return 111;
    default: return 0;
  }
}

TECSimSystemBuoyancyParameters* CECSimSystem::Buoyancy() {
  return isBuoyancy(classId) ? reinterpret_cast<TECSimSystemBuoyancyParameters*>(Parameters()) : nullptr;
}

int CECSimSystem::Parse(CFWorldFileParser* p) {
  // The item's fields first: exclusion and the two group words.
  TECSimItemParameters* item = Item();
  item->excludeFromSimulation = static_cast<uint8_t>(p->fGetNextInt());
  for (uint32_t* word : {&item->collisionGroups, &item->ignoredCollisionGroups}) {
    *word = 0;
    for (int k = 0; k < 32; ++k)
      if (p->fGetNextInt() & 1) *word |= 1u << (31 - k);
  }
  TECSimSystemParameters* s = System();
  s->defaultMaterial = p->fGetNextInt();
  s->massMultiplier = p->fGetNextFloat();
  for (int k = 0; k < 3; ++k) s->rootCollisionOffset[k] = p->fGetNextFloat();
  s->rootCollisionOffset[3] = 1.0f;
  for (float& f : s->unused) f = p->fGetNextFloat();
  uint32_t bits = 0;
  readBit(p, &bits, FSIMSYS_STARTASLEEP);
  readBit(p, &bits, FSIMSYS_FASTSOLVER);
  s->animationType = p->fGetNextInt();
  s->collisionTreeCrc = p->fGetNextHex8(0);
  s->collisionTree = nullptr;
  s->attachCrc = p->fGetNextHex8(0);
  s->attachNode = nullptr;
  readBit(p, &bits, FSIMSYS_JOINTSSETACTORNODES);
  s->memberCollisionFilter = p->fGetNextInt();
  s->memberNodeOption = p->fGetNextInt();
  readBit(p, &bits, FSIMSYS_ROOTBODYMODEONLY);
  readBit(p, &bits, FSIMSYS_MEMBERMODEONLY);
  readBit(p, &bits, FSIMSYS_SCALEWITHNODE);
  s->systemFlags = bits;
  uint32_t member = 0;
  for (uint32_t bit = FSIMSYSMEMBER_DYNAMIC; bit >= FSIMSYSMEMBER_SWEPT; bit >>= 1) readBit(p, &member, bit);
  s->inertiaScale = p->fGetNextFloat();
  readBit(p, &member, FSIMSYSMEMBER_ISOTROPICINERTIA);
  s->gravityFactor = p->fGetNextFloat();
  readBit(p, &member, FSIMSYSMEMBER_NOCONTACTSOLVING);
  s->memberFlags = member;
  s->animBodyMassMultiplier = p->fGetNextFloat();
  s->jointFriction = p->fGetNextFloat();
  s->jointSize = p->fGetNextFloat();
  s->jointDamping = p->fGetNextFloat();
  s->jointSpring = p->fGetNextFloat();
  s->jointLimitSpring = p->fGetNextFloat();

  if (classId == FENTCLASS_SIMSYSTEMRAGDOLL) {
    auto* r = static_cast<TECSimSystemRagDollParameters*>(s);
    r->torsoRadius = p->fGetNextFloat();
    r->torsoLength = p->fGetNextFloat();
    for (int k = 0; k < 3; ++k) r->torsoBase[k] = p->fGetNextFloat();
    r->torsoBase[3] = 1.0f;
  }
  if (TECSimSystemBuoyancyParameters* b = Buoyancy()) {
    b->baseLevel = p->fGetNextFloat();
    b->surfaceArea = p->fGetNextFloat();
    b->density = p->fGetNextFloat();
    b->viscosityFactor = p->fGetNextFloat();
    b->quadraticDrag = p->fGetNextFloat();
    if (classId == FENTCLASS_SIMSYSTEMBUOYANCYBOX) {
      auto* x = static_cast<TECSimSystemBuoyancyBoxParameters*>(b);
      for (float& f : x->size) f = p->fGetNextFloat();
      for (int32_t& i : x->unusedInts) i = p->fGetNextInt();
    } else if (classId == FENTCLASS_SIMSYSTEMBUOYANCYSPHERE) {
      static_cast<TECSimSystemBuoyancySphereParameters*>(b)->radius = p->fGetNextFloat();
    } else if (isRound(classId)) {
      auto* x = static_cast<TECSimSystemBuoyancyRoundParameters*>(b);
      x->radius = p->fGetNextFloat();
      x->length = p->fGetNextFloat();
      for (int32_t& i : x->unusedInts) i = p->fGetNextInt();
    } else if (classId == FENTCLASS_SIMSYSTEMBUOYANCYPLANE) {
      auto* x = static_cast<TECSimSystemBuoyancyPlaneParameters*>(b);
      for (float& f : x->normal) f = p->fGetNextFloat();
      x->unusedByte = static_cast<uint8_t>(p->fGetNextInt());
      for (float& f : x->unusedFloats) f = p->fGetNextFloat();
    }
  }
  return p->fFailed() ? 1 : 0;
}

CFEntityClass* CECSimSystem::ReplicateEntityClass() const {
  CECSimSystem* copy = allocate(descriptor);
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

void CECSimSystem::PostLoadFixup(CFMode_World* world, int pass) {
  if (pass != 0) return;
  TECSimSystemParameters* s = System();
  s->collisionTree =
      world && s->collisionTreeCrc ? world->FindNodeByCrc(s->collisionTreeCrc, nullptr, 0) : nullptr;
  s->attachNode = world && s->attachCrc ? world->FindNodeByCrc(s->attachCrc, nullptr, 0) : nullptr;
}

void CECSimSystem::InitEntityClass() {
  std::memset(Parameters(), 0, descriptor->blockSize);
  TECSimSystemParameters* s = System();
  s->massMultiplier = 1.0f;
  s->rootCollisionOffset[3] = 1.0f;
  s->inertiaScale = 1.0f;
  s->gravityFactor = 1.0f;
  s->animBodyMassMultiplier = 1.0f;
  if (classId == FENTCLASS_SIMSYSTEMRAGDOLL) static_cast<TECSimSystemRagDollParameters*>(s)->torsoBase[3] = 1.0f;
}

void CECSimSystem::CopyEntityClass(CFEntityClass* source) {
  auto* from = static_cast<CECDescribedEntityClass*>(source);
  if (!source || from->descriptor != descriptor) return;
  std::memcpy(Parameters(), from->Parameters(), descriptor->blockSize);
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
