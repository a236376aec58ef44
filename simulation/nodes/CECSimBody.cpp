#include "simulation/nodes/CECSimBody.h"

#include <cstring>
#include <new>

#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr unsigned short kObjectTag = 0x100D;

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
  void* memory = bkMalloc(sizeof(CECSimItem) + d->blockSize, kObjectTag);
  if (!memory) return nullptr;
  CECSimItem* instance;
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

/// 32 ints, the first giving bit 31; only each value's lowest bit counts.
uint32_t readGroups(CFWorldFileParser* p) {
  uint32_t word = 0;
  for (int k = 0; k < 32; ++k)
    if (p->fGetNextInt() & 1) word |= 1u << (31 - k);
  return word;
}

void readBit(CFWorldFileParser* p, uint32_t* word, uint32_t bit) {
  if (p->fGetNextInt() & 1) *word |= bit;
}

bool isRound(EFEntityClassId id) {
  return id == FENTCLASS_SIMBODYCYLINDER || id == FENTCLASS_SIMBODYCAPSULE || id == FENTCLASS_SIMBODYCONE;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

int fSimClassValueCount(EFEntityClassId id) {
  switch (id) {
    case FENTCLASS_SIMITEM: return 65;
    case FENTCLASS_SIMBODY:
    case FENTCLASS_SIMBODYMESH:
    case FENTCLASS_SIMBODYANIMMESH: return 94;
    case FENTCLASS_SIMBODYPLANE: return 100;
    case FENTCLASS_SIMBODYSPHERE: return 95;
    case FENTCLASS_SIMBODYBOX: return 99;
    case FENTCLASS_SIMBODYCYLINDER:
    case FENTCLASS_SIMBODYCAPSULE:
    case FENTCLASS_SIMBODYCONE: return 98;
    default: return 0;
  }
}

TECSimBodyParameters* CECSimItem::Body() {
  // The system classes share the item's fields but hold no body fields.
  for (const TFEntityClassDescriptor* d = descriptor; d; d = d->parent)
    if (d == &fSimBodyDescriptor) return reinterpret_cast<TECSimBodyParameters*>(Parameters());
  return nullptr;
}

int CECSimItem::Parse(CFWorldFileParser* p) {
  TECSimItemParameters* item = Item();
  item->excludeFromSimulation = static_cast<uint8_t>(p->fGetNextInt());
  item->collisionGroups = readGroups(p);
  item->ignoredCollisionGroups = readGroups(p);
  TECSimBodyParameters* b = Body();
  if (!b) return p->fFailed() ? 1 : 0;
  b->material = p->fGetNextInt();
  b->mass = p->fGetNextFloat();
  b->dynamic = static_cast<uint8_t>(p->fGetNextInt());
  b->reservedValue = p->fGetNextInt();
  b->reservedFlag = static_cast<uint8_t>(p->fGetNextInt());
  for (int k = 0; k < 3; ++k) b->offset[k] = p->fGetNextFloat();
  b->offset[3] = 1.0f;
  for (int k = 0; k < 3; ++k) b->rotation[k] = p->fGetNextFloat();
  b->rotation[3] = 1.0f;
  uint32_t bits = 0;
  readBit(p, &bits, FSIMBODY_STARTASLEEP);
  readBit(p, &bits, FSIMBODY_NEVERSLEEPS);
  readBit(p, &bits, FSIMBODY_EXACTRESTTEST);
  b->collisionMode = p->fGetNextInt();
  b->collisionParentCrc = p->fGetNextHex8(0);
  b->collisionParent = nullptr;
  readBit(p, &bits, FSIMBODY_FLAG100);
  readBit(p, &bits, FSIMBODY_FROZEN);
  readBit(p, &bits, FSIMBODY_NOROTATION);
  b->rotationAxis = p->fGetNextInt();
  readBit(p, &bits, FSIMBODY_PINTOWORLD);
  readBit(p, &bits, FSIMBODY_SIMPLERESPONSE);
  b->inertiaScale = p->fGetNextFloat();
  readBit(p, &bits, FSIMBODY_SPHERICALINERTIA);
  b->gravityScale = p->fGetNextFloat();
  readBit(p, &bits, FSIMBODY_CLEARSOLVERMETHODS);
  b->verticalNormalSnap = p->fGetNextFloat();
  readBit(p, &bits, FSIMBODY_ACTORCOUPLING);
  readBit(p, &bits, FSIMBODY_ONLYWHILESECTORLOADED);
  b->bodyFlags = bits;
  switch (classId) {
    case FENTCLASS_SIMBODYPLANE: {
      auto* s = static_cast<TECSimBodyPlaneParameters*>(b);
      for (float& f : s->normal) f = p->fGetNextFloat();
      s->bounded = static_cast<uint8_t>(p->fGetNextInt());
      s->width = p->fGetNextFloat();
      s->depth = p->fGetNextFloat();
      break;
    }
    case FENTCLASS_SIMBODYSPHERE: static_cast<TECSimBodySphereParameters*>(b)->radius = p->fGetNextFloat(); break;
    case FENTCLASS_SIMBODYBOX: {
      auto* s = static_cast<TECSimBodyBoxParameters*>(b);
      for (int k = 0; k < 3; ++k) s->size[k] = p->fGetNextFloat();
      s->size[3] = 1.0f;
      s->anchored = p->fGetNextInt();
      s->anchorAxis = p->fGetNextInt();
      break;
    }
    default:
      if (isRound(classId)) {
        auto* s = static_cast<TECSimBodyRoundParameters*>(b);
        s->radius = p->fGetNextFloat();
        s->height = p->fGetNextFloat();
        s->anchored = p->fGetNextInt();
        s->anchorAxis = p->fGetNextInt();
      }
      break;
  }
  return p->fFailed() ? 1 : 0;
}

CFEntityClass* CECSimItem::ReplicateEntityClass() const {
  CECSimItem* copy = allocate(descriptor);
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

void CECSimItem::PostLoadFixup(CFMode_World* world, int pass) {
  TECSimBodyParameters* b = Body();
  if (!b || pass != 0) return;
  b->collisionParent = world && b->collisionParentCrc ? world->FindNodeByCrc(b->collisionParentCrc, nullptr, 0)
                                                      : nullptr;
}

void CECSimItem::InitEntityClass() {
  std::memset(Parameters(), 0, descriptor->blockSize);
  TECSimBodyParameters* b = Body();
  if (!b) return;
  b->mass = 1.0f;
  b->dynamic = 1;
  b->offset[3] = 1.0f;
  b->rotation[3] = 1.0f;
  b->inertiaScale = 1.0f;
  b->gravityScale = 1.0f;
  switch (classId) {
    case FENTCLASS_SIMBODYPLANE: {
      auto* s = static_cast<TECSimBodyPlaneParameters*>(b);
      s->normal[1] = 1.0f;
      s->width = 500.0f;
      s->depth = 500.0f;
      break;
    }
    case FENTCLASS_SIMBODYSPHERE: static_cast<TECSimBodySphereParameters*>(b)->radius = 50.0f; break;
    case FENTCLASS_SIMBODYBOX: {
      auto* s = static_cast<TECSimBodyBoxParameters*>(b);
      s->size[0] = s->size[1] = s->size[2] = 100.0f;
      s->size[3] = 1.0f;
      break;
    }
    default:
      if (isRound(classId)) {
        auto* s = static_cast<TECSimBodyRoundParameters*>(b);
        s->radius = 50.0f;
        s->height = 100.0f;
        s->anchored = 1;
      }
      break;
  }
}

void CECSimItem::CopyEntityClass(CFEntityClass* source) {
  auto* from = static_cast<CECDescribedEntityClass*>(source);
  if (!source || from->descriptor != descriptor) return;
  // Plain fields only (the resolved collision parent is a node pointer, copied as it is).
  std::memcpy(Parameters(), from->Parameters(), descriptor->blockSize);
}

void CECSimItem::BlendValues(CFEntityClass* a, CFEntityClass* c, float t) {
  auto* x = static_cast<CECSimItem*>(a);
  auto* y = static_cast<CECSimItem*>(c);
  TECSimBodyParameters* b = Body();
  if (!a || !c || !b || x->descriptor != descriptor || y->descriptor != descriptor) return;
  TECSimBodyParameters* p = x->Body();
  TECSimBodyParameters* q = y->Body();
  b->mass = lerp(p->mass, q->mass, t);
  for (int k = 0; k < 4; ++k) {
    b->offset[k] = lerp(p->offset[k], q->offset[k], t);
    b->rotation[k] = lerp(p->rotation[k], q->rotation[k], t);
  }
  b->inertiaScale = lerp(p->inertiaScale, q->inertiaScale, t);
  b->gravityScale = lerp(p->gravityScale, q->gravityScale, t);
  b->verticalNormalSnap = lerp(p->verticalNormalSnap, q->verticalNormalSnap, t);
  switch (classId) {
    case FENTCLASS_SIMBODYPLANE: {
      auto* s = static_cast<TECSimBodyPlaneParameters*>(b);
      auto* sp = static_cast<TECSimBodyPlaneParameters*>(p);
      auto* sq = static_cast<TECSimBodyPlaneParameters*>(q);
      for (int k = 0; k < 3; ++k) s->normal[k] = lerp(sp->normal[k], sq->normal[k], t);
      s->width = lerp(sp->width, sq->width, t);
      s->depth = lerp(sp->depth, sq->depth, t);
      break;
    }
    case FENTCLASS_SIMBODYSPHERE:
      static_cast<TECSimBodySphereParameters*>(b)->radius = lerp(
          static_cast<TECSimBodySphereParameters*>(p)->radius, static_cast<TECSimBodySphereParameters*>(q)->radius, t);
      break;
    case FENTCLASS_SIMBODYBOX:
      for (int k = 0; k < 4; ++k)
        static_cast<TECSimBodyBoxParameters*>(b)->size[k] = lerp(static_cast<TECSimBodyBoxParameters*>(p)->size[k],
                                                                 static_cast<TECSimBodyBoxParameters*>(q)->size[k], t);
      break;
    default:
      if (isRound(classId)) {
        auto* s = static_cast<TECSimBodyRoundParameters*>(b);
        s->radius = lerp(static_cast<TECSimBodyRoundParameters*>(p)->radius,
                         static_cast<TECSimBodyRoundParameters*>(q)->radius, t);
        s->height = lerp(static_cast<TECSimBodyRoundParameters*>(p)->height,
                         static_cast<TECSimBodyRoundParameters*>(q)->height, t);
      }
      break;
  }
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
