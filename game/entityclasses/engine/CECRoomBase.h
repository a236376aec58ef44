// "Room Base" (id 286): a room's environment, the same 62 values as the
// normal sector's class under the same signature. It configures the room
// node; the level's world mode takes a room's block before its sector's.
#pragma once
#include "game/entityclasses/sectors/CECNormalSector.h"

CFEntityClass* EntityClassFactory_RoomBase();

inline constexpr TFEntityClassDescriptor fRoomBaseDescriptor = fDescribeEntityClass(
    "Room Base", FENTCLASS_ROOMBASE, nullptr, "CFWorldNodeRoom", 0x5811A249u,
    fCompiledValueLayout<fNormalSectorValues, TECNormalSectorParameters>(), sizeof(TECNormalSectorParameters),
    nullptr, EntityClassFactory_RoomBase);

/// The room base's own type: its texture is a texture client, registered where the record's location says.
class CECRoomBase : public CIECDescribedEntityClass {
 public:
  CECRoomBase() : CIECDescribedEntityClass(&fRoomBaseDescriptor) {}
  CFEntityClass* ReplicateEntityClass() const override;
  CFEntityClass* ReplicateInitialisedEntityClass() const override;
  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override;

  TECNormalSectorParameters* Settings() { return reinterpret_cast<TECNormalSectorParameters*>(Parameters()); }
};
