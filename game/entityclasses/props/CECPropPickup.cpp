/*
 * Writes the defaults in which the pickup variants differ and gives typed access to their blocks.
 * Each init function touches only its own fields and relies on the parent's defaults being there
 * already; run earlier, its values would be overwritten.
 */
#include "game/entityclasses/props/CECPropPickup.h"

#include "kernel/crc.h"

namespace {
// Valid only for blocks that start with TECPropPickupParameters; the sleepy seed's does, through
// its first member.
TECPickupValues& pickupOf(uint8_t* parameters) {
  return reinterpret_cast<TECPropPickupParameters*>(parameters)->pickup;
}
constexpr uint32_t kSleepySeedCollectSound = 0x7427CB92u;
constexpr uint32_t kFuelSpareSound = 0x0EC0CACCu;
constexpr uint32_t kFuelCollectSound = bkConstStringLwrCRC("s_fuel_pickup.wav");
}  // namespace

void fInitVelderCostumePickup(CFEntityClass*, uint8_t* parameters) { pickupOf(parameters).pickupType = 6; }

void fInitSleepySeed(CFEntityClass*, uint8_t* parameters) {
  TECPickupValues& p = pickupOf(parameters);
  p.pickupType = 7;
  p.spareSoundA = pickup_rows::kGenericSoundPackage;
  p.collectSound = kSleepySeedCollectSound;
}

void fInitLevelObjectivePickup(CFEntityClass*, uint8_t* parameters) {
  TECGameObjectParameters& o = reinterpret_cast<TECPropPickupParameters*>(parameters)->object;
  o.tracksProgress = 1;
  o.progressType = 0;
}

void fInitFuelPickup(CFEntityClass*, uint8_t* parameters) {
  TECPickupValues& p = pickupOf(parameters);
  p.spareSoundA = kFuelSpareSound;
  p.collectSound = kFuelCollectSound;
}

// Fuel is this class's parent, so the sounds set by fInitFuelPickup stay and only the delay
// changes.
void fInitRegenFuelPickup(CFEntityClass*, uint8_t* parameters) { pickupOf(parameters).appearDelay = 10.0f; }

void fInitGiantHealthPickup(CFEntityClass*, uint8_t* parameters) { pickupOf(parameters).pickupType = 2; }

// The pickup type stays at the 2 set by fInitGiantHealthPickup.
void fInitGiantHealthPickupSpawnable(CFEntityClass*, uint8_t* parameters) { pickupOf(parameters).spawnable = 1; }

TECPropPickupParameters* fPropPickupSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECPropPickupParameters>(c, FENTCLASS_PROPPICKUP);
}
TECPickupValues* fPropPickupValuesOf(CFEntityClass* c) {
  TECPropPickupParameters* p = fPropPickupSettings(c);
  return p ? &p->pickup : nullptr;
}
TECSleepySeedParameters* fSleepySeedSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECSleepySeedParameters>(c, FENTCLASS_PROPSLEEPYSEED);
}
