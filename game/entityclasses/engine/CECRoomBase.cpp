/*
 * Creates room base instances and registers their texture. The object and its zeroed parameter
 * block come from one allocation; the factory then marks the instance shared and initialises it.
 * Registration makes a texture client before handing over to the inherited version.
 */
#include "game/entityclasses/engine/CECRoomBase.h"

#include <cstring>
#include <new>

#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

CECRoomBase* allocate() {
  static_assert(sizeof(CECRoomBase) == sizeof(CECDescribedEntityClass), "the parameter block follows the class");
  void* memory = bkMalloc(sizeof(CECRoomBase) + sizeof(TECNormalSectorParameters), kObjectTag);
  if (!memory) return nullptr;
  CECRoomBase* instance = new (memory) CECRoomBase();
  std::memset(instance->Parameters(), 0, sizeof(TECNormalSectorParameters));
  return instance;
}
}  // namespace

// The copy takes only nodeClassCrc and keeps a zeroed block; ReplicateInitialisedEntityClass goes
// through the factory to get defaults.
CFEntityClass* CECRoomBase::ReplicateEntityClass() const {
  CECRoomBase* copy = allocate();
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

CFEntityClass* CECRoomBase::ReplicateInitialisedEntityClass() const { return EntityClassFactory_RoomBase(); }

void CECRoomBase::RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) {
  TECNormalSectorParameters* s = Settings();
  // A zero name means no texture, and a client already present is kept. What the registration
  // returns is stored, not the pointer passed in.
  if (s->texture.nameCrc != 0 && !s->texture.client) {
    CFResourceClient* client = bkNew(kObjectTag) CFTextureResource(0, s->texture.nameCrc);
    if (client)
      s->texture.client = fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc,
                                                    static_cast<EFDeployLocation>(s->texture.location), 1);
  }
  // The rows hold no other resource: this marks the clients registered.
  CIECDescribedEntityClass::RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc);
}

CFEntityClass* EntityClassFactory_RoomBase() {
  CECRoomBase* instance = allocate();
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}
