// The prop-pickup classes: "Prop Pickup" (id 117, the pickup values after a
// game object's) and its variants, which differ only by their defaults: the
// costume (53), the sleepy seed (123, with a locator range of its own), the
// level objective (342), fuel (311), regenerating fuel (225), giant health
// (256) and its spawnable form (354); and the "Driving Speedup Pad" (287: a
// game object with the three values of the car's boost).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPickupValues.h"
#include "game/entityclasses/props/CECPropBase.h"

// Builds a family of pickup classes out of one block layout. Prop Pickup supplies the rows; most
// variants add none and differ by a small init hook that runs after the parent's defaults are in
// place. The parent links in the descriptors therefore decide which defaults a variant starts
// from. The sleepy seed extends the block by one value, and the speedup pad shares only the
// game-object part.
constexpr EFEntityClassId FENTCLASS_PROPPICKUP = 117;
constexpr EFEntityClassId FENTCLASS_PROPPICKUPVELDERCOSTUME = 53;
constexpr EFEntityClassId FENTCLASS_PROPSLEEPYSEED = 123;
constexpr EFEntityClassId FENTCLASS_PROPLEVELOBJECTIVEPICKUP = 342;
constexpr EFEntityClassId FENTCLASS_PROPFUELPICKUP = 311;
constexpr EFEntityClassId FENTCLASS_PROPREGENFUELPICKUP = 225;
constexpr EFEntityClassId FENTCLASS_PROPGIANTHEALTHPICKUP = 256;
constexpr EFEntityClassId FENTCLASS_PROPGIANTHEALTHPICKUPSPAWNABLE = 354;
constexpr EFEntityClassId FENTCLASS_DRIVINGSPEEDUPPAD = 287;

// Shared by the classes whose block is exactly TECPropPickupParameters, whatever their class name:
// the level objective uses it too. The sleepy seed adds a value and has a signature of its own.
constexpr uint32_t PROPPICKUP_SIGNATURE = 0xD082E210u;

// The order matters: fInitLevelObjectivePickup and fGameObjectSettings read the game object at the
// start of the block, while pickupOf reaches the pickup part behind it.
struct TECPropPickupParameters {
  TECGameObjectParameters object;
  TECPickupValues pickup;
};

// With the pickup block first, pickupOf and fPropPickupSettings work on a seed unchanged;
// locatorRange has to stay behind it.
struct TECSleepySeedParameters {
  TECPropPickupParameters base;
  float locatorRange;
};

// Has no pickup part, so fPropPickupSettings and fPropPickupValuesOf return null for this class.
struct TECDrivingSpeedupPadParameters {
  TECGameObjectParameters object;
  float boostScaleA;
  float boostScaleB;
  float boostTime;
};

// The pickup rows are generated from the offset at which the pickup part starts, so they follow
// along if the game-object block grows. The result is a std::array, which is why the descriptor
// below passes data() and a separate count.
inline constexpr std::array<TFValueDescriptor, pickup_rows::kPickupValues> fPropPickupValues =
    pickup_rows::pickupRows(offsetof(TECPropPickupParameters, pickup), 0x5AE8BA62u);
inline constexpr TFValueDescriptor fSleepySeedValues[] = {
    fValueFloat(offsetof(TECSleepySeedParameters, locatorRange), 3000.0f),
};
inline constexpr TFValueDescriptor fDrivingSpeedupPadValues[] = {
    fValueFloat(offsetof(TECDrivingSpeedupPadParameters, boostScaleA), 1.05f),
    fValueFloat(offsetof(TECDrivingSpeedupPadParameters, boostScaleB), 1.05f),
    fValueFloat(offsetof(TECDrivingSpeedupPadParameters, boostTime), 1.05f),
};

/// The variants' own defaults, each after its parent's.
void fInitVelderCostumePickup(CFEntityClass*, uint8_t* parameters);
// Sets the type and two sounds only; the locator range gets its 3000 from fSleepySeedValues.
void fInitSleepySeed(CFEntityClass*, uint8_t* parameters);
void fInitLevelObjectivePickup(CFEntityClass*, uint8_t* parameters);
void fInitFuelPickup(CFEntityClass*, uint8_t* parameters);
// Runs after fInitFuelPickup, since the fuel pickup is the parent.
void fInitRegenFuelPickup(CFEntityClass*, uint8_t* parameters);
void fInitGiantHealthPickup(CFEntityClass*, uint8_t* parameters);
void fInitGiantHealthPickupSpawnable(CFEntityClass*, uint8_t* parameters);

namespace pickup_rows {
// These hook objects need static storage, because the constexpr descriptors below hold their
// addresses. Being inline, each is one object shared by all the sources that include this header.
inline constexpr TFEntityClassHooks kVelderCostume = initOnly(fInitVelderCostumePickup);
inline constexpr TFEntityClassHooks kSleepySeed = initOnly(fInitSleepySeed);
inline constexpr TFEntityClassHooks kLevelObjective = initOnly(fInitLevelObjectivePickup);
inline constexpr TFEntityClassHooks kFuel = initOnly(fInitFuelPickup);
inline constexpr TFEntityClassHooks kRegenFuel = initOnly(fInitRegenFuelPickup);
inline constexpr TFEntityClassHooks kGiantHealth = initOnly(fInitGiantHealthPickup);
inline constexpr TFEntityClassHooks kGiantHealthSpawnable = initOnly(fInitGiantHealthPickupSpawnable);
// An empty table with the full block size: the variant adds no rows but still has the whole pickup
// block. It fits only variants without fields of their own; one that gains a field needs its own
// struct, table and size, as the sleepy seed has.
constexpr TFValueLayout kNoValues{nullptr, 0, sizeof(TECPropPickupParameters)};
}  // namespace pickup_rows

inline constexpr TFEntityClassDescriptor fPropPickupDescriptor = fDescribeEntityClass(
    "Prop Pickup", FENTCLASS_PROPPICKUP, &fGameObjectDescriptor, "CPropPickup", PROPPICKUP_SIGNATURE,
    TFValueLayout{fPropPickupValues.data(), pickup_rows::kPickupValues, sizeof(TECPropPickupParameters)},
    sizeof(TECPropPickupParameters));
// Shares class name, signature and layout with its parent, so only the id, the display name and
// the hook tell the two apart.
inline constexpr TFEntityClassDescriptor fPropPickupVelderCostumeDescriptor = fDescribeEntityClass(
    "Prop Pickup Velder Costume", FENTCLASS_PROPPICKUPVELDERCOSTUME, &fPropPickupDescriptor, "CPropPickup",
    PROPPICKUP_SIGNATURE, pickup_rows::kNoValues, sizeof(TECPropPickupParameters), &pickup_rows::kVelderCostume);
// The table has one row, yet the size covers the inherited pickup block plus locatorRange.
inline constexpr TFEntityClassDescriptor fPropSleepySeedDescriptor = fDescribeEntityClass(
    "Prop Sleepy Seed", FENTCLASS_PROPSLEEPYSEED, &fPropPickupDescriptor, "CPropSleepySeed", 0xBCE1C75Fu,
    TFValueLayout{fSleepySeedValues, 1, sizeof(TECSleepySeedParameters)}, sizeof(TECSleepySeedParameters),
    &pickup_rows::kSleepySeed);
inline constexpr TFEntityClassDescriptor fPropLevelObjectivePickupDescriptor = fDescribeEntityClass(
    "Prop Level Objective Pickup", FENTCLASS_PROPLEVELOBJECTIVEPICKUP, &fPropPickupDescriptor,
    "CPropLevelObjectivePickup", PROPPICKUP_SIGNATURE, pickup_rows::kNoValues, sizeof(TECPropPickupParameters),
    &pickup_rows::kLevelObjective);
inline constexpr TFEntityClassDescriptor fPropFuelPickupDescriptor = fDescribeEntityClass(
    "Prop Fuel Pickup", FENTCLASS_PROPFUELPICKUP, &fPropPickupDescriptor, "CPropPickup", PROPPICKUP_SIGNATURE,
    pickup_rows::kNoValues, sizeof(TECPropPickupParameters), &pickup_rows::kFuel);
// The parent is the fuel pickup and not Prop Pickup; linking it to the latter would lose the two
// fuel sounds.
inline constexpr TFEntityClassDescriptor fPropRegenFuelPickupDescriptor = fDescribeEntityClass(
    "Prop Regen Fuel Pickup", FENTCLASS_PROPREGENFUELPICKUP, &fPropFuelPickupDescriptor, "CPropPickup",
    PROPPICKUP_SIGNATURE, pickup_rows::kNoValues, sizeof(TECPropPickupParameters), &pickup_rows::kRegenFuel);
inline constexpr TFEntityClassDescriptor fPropGiantHealthPickupDescriptor = fDescribeEntityClass(
    "Prop Giant Health Pickup", FENTCLASS_PROPGIANTHEALTHPICKUP, &fPropPickupDescriptor, "CPropPickup",
    PROPPICKUP_SIGNATURE, pickup_rows::kNoValues, sizeof(TECPropPickupParameters), &pickup_rows::kGiantHealth);
// Derives from giant health to keep its pickup type of 2; its own hook only sets spawnable.
inline constexpr TFEntityClassDescriptor fPropGiantHealthPickupSpawnableDescriptor = fDescribeEntityClass(
    "Prop Giant Health Pickup Spawnable", FENTCLASS_PROPGIANTHEALTHPICKUPSPAWNABLE, &fPropGiantHealthPickupDescriptor,
    "CPropPickup", PROPPICKUP_SIGNATURE, pickup_rows::kNoValues, sizeof(TECPropPickupParameters),
    &pickup_rows::kGiantHealthSpawnable);
// Sits directly on the game object and passes no hooks, so its three values start at the table's
// 1.05, the time included.
inline constexpr TFEntityClassDescriptor fDrivingSpeedupPadDescriptor = fDescribeEntityClass(
    "Driving Speedup Pad", FENTCLASS_DRIVINGSPEEDUPPAD, &fGameObjectDescriptor, "CPropDrivingSpeedupPad",
    0x9A790829u, TFValueLayout{fDrivingSpeedupPadValues, 3, sizeof(TECDrivingSpeedupPadParameters)},
    sizeof(TECDrivingSpeedupPadParameters));

/// The pickup values of a prop pickup's class (117 or one deriving from it), or null.
TECPickupValues* fPropPickupValuesOf(CFEntityClass* c);
/// The game-object values of the same class, or null.
TECPropPickupParameters* fPropPickupSettings(CFEntityClass* c);
/// The seed values of a class of id 123, or null.
TECSleepySeedParameters* fSleepySeedSettings(CFEntityClass* c);
