/*
 * Makes instances whose own resource values each get a newly created client. The creating function
 * allocates through Make, marks the instance shared and initialises it. Registration later walks
 * the ancestors' rows, then the class's own; for a resource row it creates a client by type and
 * writes the pointer back into the parameter block.
 */
#include "game/entityclasses/engine/CECOwnResourceClients.h"

#include <cstring>
#include <new>

#include "framework/CFAnimationResource.h"
#include "framework/CFStringTableResource.h"
#include "game/core/CameraActorResource.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

CFResourceClient* newOwnClient(EFResourceClientType type, uint32_t nameCrc) {
  // Any type but these three gives null, and the registration loop then leaves the value without a
  // client.
  switch (type) {
    case FRESCLIENT_ACTOR: return gNewCameraActorResource(nameCrc);
    case FRESCLIENT_ANIMDATA: return bkNew(kObjectTag) CFAnimationResource(0, nameCrc);
    case FRESCLIENT_STRINGTABLE: return bkNew(kObjectTag) CFStringTableResource(0, nameCrc);
    default: return nullptr;
  }
}

class CIECOwnClientEntityClass : public CIECDescribedEntityClass {
 public:
  using CIECDescribedEntityClass::CIECDescribedEntityClass;

  static CIECOwnClientEntityClass* Make(const TFEntityClassDescriptor* d) {
    // One allocation holds the object and, right behind it, the parameter block. A data member
    // added to this class would shift the block, which the assertion below rules out.
    void* memory = bkMalloc(sizeof(CIECOwnClientEntityClass) + d->blockSize, kObjectTag);
    if (!memory) return nullptr;
    auto* instance = new (memory) CIECOwnClientEntityClass(d);
    std::memset(instance->Parameters(), 0, d->blockSize);
    return instance;
  }

  // A blank copy: nodeClassCrc is carried over, while the parameters stay zero. The initialised
  // variant starts from the class defaults instead, not from this instance's values.
  CFEntityClass* ReplicateEntityClass() const override {
    CFEntityClass* copy = Make(descriptor);
    if (copy) copy->nodeClassCrc = nodeClassCrc;
    return copy;
  }
  CFEntityClass* ReplicateInitialisedEntityClass() const override { return fCreateOwnClientEntityClass(descriptor); }

  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override {
    registerAncestors(descriptor->parent, world, globalPackageCrc, sectorPackageCrc);
    const TFValueLayout& own = descriptor->values;
    for (int i = 0; i < own.count; ++i) {
      const TFValueDescriptor& v = own.values[i];
      // Wrapping the one row in a layout of count 1 lets the ordinary registration handle it in
      // its turn.
      if (v.kind != FVALUE_RESOURCE) {
        fRegisterValueResources(Parameters(), TFValueLayout{&v, 1, own.size}, world, globalPackageCrc,
                                sectorPackageCrc);
        continue;
      }
      TFResourceValue r;
      std::memcpy(&r, Parameters() + v.offset, sizeof r);
      // An existing client is kept, so a second registration neither makes another nor overwrites
      // the pointer to the first.
      if (r.nameCrc == 0 || r.client) continue;
      CFResourceClient* client = newOwnClient(v.resourceType, r.nameCrc);
      if (!client) continue;
      // Location 1 is the owner sector's package, 2 the global sector's, as the value rows register theirs. The
      // instance keeps the client it made, whatever the registration hands back.
      fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc,
                                static_cast<EFDeployLocation>(r.location), 0);
      r.client = client;
      std::memcpy(Parameters() + v.offset, &r, sizeof r);
    }
    CFEntityClass::RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc);
  }

 private:
  // Recurses before registering, so the rows of the root ancestor come first and those of the
  // direct parent last; a null descriptor ends it.
  void registerAncestors(const TFEntityClassDescriptor* d, CFMode_World* world, unsigned globalPackageCrc,
                         unsigned sectorPackageCrc) {
    if (!d) return;
    registerAncestors(d->parent, world, globalPackageCrc, sectorPackageCrc);
    fRegisterValueResources(Parameters(), d->values, world, globalPackageCrc, sectorPackageCrc);
  }
};
static_assert(sizeof(CIECOwnClientEntityClass) == sizeof(CECDescribedEntityClass),
              "the parameter block follows the class");
}  // namespace

CFEntityClass* fCreateOwnClientEntityClass(const TFEntityClassDescriptor* descriptor) {
  CFEntityClass* instance = CIECOwnClientEntityClass::Make(descriptor);
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}
