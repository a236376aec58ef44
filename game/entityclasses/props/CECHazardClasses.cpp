/*
 * Writes the net copter's default animation names and gives typed access to the values of four
 * hazard classes. Each accessor first checks the class's id or ancestry, then casts its block, and
 * returns null when the check fails.
 */
#include "game/entityclasses/props/CECHazardClasses.h"

#include "kernel/crc.h"

namespace {
// False for null, which is what lets the accessors be called with no class.
bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
// Unchecked cast: call it only after isKind has accepted the class.
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
// Names the level data gives: the first member of each animation pair and the contact animation.
constexpr uint32_t kNetCopterPairName = 0x8F42E6FFu;
constexpr uint32_t kNetCopterContactAnim = 0x1B0C36D1u;
}  // namespace

void fInitNetCoptersAnimHazardClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECAnimHazardParameters*>(parameters);
  p->crcValue99 = p->crcValue103 = p->crcValue105 = kNetCopterPairName;
  p->armedAnim = bkConstStringCRC("breathe");
  p->contactAnim = kNetCopterContactAnim;
  p->destroyAnim = bkConstStringCRC("death");
  // The harmless pair stays at 0 in both halves, while the other three pairs get a name and an
  // animation.
  p->crcValue101 = p->harmlessAnim = 0;
}

TECHazardParameters* fHazardSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_HAZARD) ? reinterpret_cast<TECHazardParameters*>(parametersOf(c)) : nullptr;
}

TECAnimHazardParameters* fAnimHazardSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_ANIMHAZARD) ? reinterpret_cast<TECAnimHazardParameters*>(parametersOf(c)) : nullptr;
}

TECNetCoptersAnimHazardParameters* fNetCoptersAnimHazardSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_NETCOPTERSANIMHAZARD) ? reinterpret_cast<TECNetCoptersAnimHazardParameters*>(parametersOf(c))
                                                   : nullptr;
}

TECPylonHazardParameters* fPylonHazardSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_PYLONHAZARD) ? reinterpret_cast<TECPylonHazardParameters*>(parametersOf(c)) : nullptr;
}
