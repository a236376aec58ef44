// The sprite pickups: "Sprite Pickup" (id 81: the sprite's ten values, then
// the eleven pickup values of the prop pickups), "Objective Sprite Pickup"
// (341: two more, whether it counts for a level objective and which of the
// 17), and the 25 variants that differ from the sprite pickup only in their
// defaults: Zs of each size and value, health, full health and the giant
// form's Zs, health, roars and speed boost. A pickup type outside the twelve
// types, or an objective outside the 17, keeps the class's default and fails
// its parse.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "game/entityclasses/props/CECPickupValues.h"
#include "world/CFEntityClass.h"

// The root of the family: the descriptors below reach this id through their parent pointers,
// directly or through another variant.
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUP = 81;
constexpr EFEntityClassId FENTCLASS_OBJECTIVESPRITEPICKUP = 341;
// From here on each id is used twice, by its descriptor below and by its row in the variant table.
// Without the row, the init would leave the class with the plain sprite pickup's defaults.
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ = 293;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZSPAWNABLE = 142;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZGIANTSPAWNABLE = 133;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZGIANT = 289;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZLARGE = 322;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUM = 92;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUMREGEN = 189;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZRED = 350;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10 = 167;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE = 233;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10GIANT = 328;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUM = 278;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUMREGEN = 146;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ2 = 298;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE2 = 312;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPHEALTH1 = 193;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPHEALTH1SPAWNABLE = 68;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPHEALTHLARGE = 274;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPHEALTHMAX = 185;
constexpr EFEntityClassId FENTCLASS_SPRITEPICKUPHEALTHMAXSPAWNABLE = 363;
constexpr EFEntityClassId FENTCLASS_GIANTHEALTHPICKUP = 87;
constexpr EFEntityClassId FENTCLASS_GIANTHEALTHPICKUPSPAWNABLE = 281;
constexpr EFEntityClassId FENTCLASS_GIANTROARPICKUP = 170;
constexpr EFEntityClassId FENTCLASS_GIANTROARPICKUPSPAWNABLE = 121;
constexpr EFEntityClassId FENTCLASS_GIANTSPEEDPICKUP = 325;

// Shared by the sprite pickup and all of its variants, so the signature alone does not tell them
// apart; the class id does. The objective class has its own.
constexpr uint32_t SPRITEPICKUP_SIGNATURE = 0xE02B3AA6u;
// An exclusive bound: valid types are 0 to 11.
constexpr int SPRITEPICKUP_TYPES = 12;      // EQMVPickupType: the per-level counts and flag blocks
// Exclusive as well, so the last valid index is 16.
constexpr int SPRITEPICKUP_OBJECTIVES = 17;  // the progress record's objective slots

// The sprite part has to stay first, since the parent class's values are laid out from the start
// of the block.
struct TECSpritePickupParameters {
  TECRefPointSpriteParameters sprite;
  // The rows below find these values by offsetof, so moving this member moves them with it.
  TECPickupValues pickup;
};

struct TECObjectiveSpritePickupParameters {
  // First for the same reason: code that knows only the sprite pickup reads this block through
  // that type.
  TECSpritePickupParameters sprite;
  // One byte, matching the width given in its row below.
  uint8_t countsForObjective;
  int32_t objectiveIndex;  // 0 to 16
};
// Both parse hooks rebuild defaults in a local buffer of REFPOINTSPRITE_MAX_BLOCK bytes, so a
// larger struct would overrun it. A bigger member of the family must be checked here in its turn.
static_assert(sizeof(TECObjectiveSpritePickupParameters) <= REFPOINTSPRITE_MAX_BLOCK, "the largest of the family");

namespace sprite_rows {
// A function can return a std::array but not a plain array, so the rows are made in this form
// first. The CRC is the one the ordinary Z and health variants name as their collect effect.
inline constexpr std::array<TFValueDescriptor, pickup_rows::kPickupValues> kPickupRows =
    pickup_rows::pickupRows(offsetof(TECSpritePickupParameters, pickup), 0xAFCA4246u);
// As a plain array, which the compiled reader takes.
inline constexpr TFValueDescriptor kPickup[pickup_rows::kPickupValues] = {
    kPickupRows[0], kPickupRows[1], kPickupRows[2], kPickupRows[3], kPickupRows[4], kPickupRows[5],
    kPickupRows[6], kPickupRows[7], kPickupRows[8], kPickupRows[9], kPickupRows[10],
};
// The widths, 1 and 4 bytes, must agree with the struct members. Both defaults are 0, so by
// default a pickup does not count and its index is the valid 0.
inline constexpr TFValueDescriptor kObjective[] = {
    fValueUInt(offsetof(TECObjectiveSpritePickupParameters, countsForObjective), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(TECObjectiveSpritePickupParameters, objectiveIndex), 4, 0, FBLEND_KEEP),
};
}  // namespace sprite_rows

/// After the pickup values: a type outside 0 to 11 goes back to the class's default, with a log line; 1 then.
int fParseSpritePickupClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser* parser);
/// After the objective's two values: an objective outside 0 to 16 likewise.
int fParseObjectiveSpritePickupClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser* parser);
// Gives the objective pickup the collect effect that the health max variants use. It has to run
// after the row defaults are in the block, or they would overwrite it.
void fInitObjectiveSpritePickupClass(CFEntityClass* instance, uint8_t* parameters);
/// A variant's own defaults after the sprite pickup's, from its row (the instance's class id picks it).
void fInitSpritePickupVariant(CFEntityClass* instance, uint8_t* parameters);
// The parse hook is the first slot and the init hook the fourth. No init is needed here, because
// the rows hold all of this class's defaults.
inline constexpr TFEntityClassHooks fSpritePickupHooks{fParseSpritePickupClass, nullptr, nullptr, nullptr};
// Fills both slots: the parse hook checks the index, the init changes the collect effect.
inline constexpr TFEntityClassHooks fObjectiveSpritePickupHooks{fParseObjectiveSpritePickupClass, nullptr, nullptr,
                                                                fInitObjectiveSpritePickupClass};
// One hooks object serves all 25 variants, because the init picks the row from the instance's
// class id.
inline constexpr TFEntityClassHooks fSpritePickupVariantHooks = pickup_rows::initOnly(fInitSpritePickupVariant);

// Only the eleven pickup values are listed here; the sprite's come from the parent descriptor. The
// size is that of the whole block, parent part included.
inline constexpr TFEntityClassDescriptor fSpritePickupDescriptor = fDescribeEntityClass(
    "Sprite Pickup", FENTCLASS_SPRITEPICKUP, &fRefPointSpriteDescriptor, "CRefPointSpritePickup",
    SPRITEPICKUP_SIGNATURE,
    fCompiledValueLayout<sprite_rows::kPickup, TECSpritePickupParameters>(),
    sizeof(TECSpritePickupParameters), &fSpritePickupHooks);
// Its parent is the sprite pickup, so the block holds the sprite's values, then the pickup's, then
// the two objective values.
inline constexpr TFEntityClassDescriptor fObjectiveSpritePickupDescriptor = fDescribeEntityClass(
    "Objective Sprite Pickup", FENTCLASS_OBJECTIVESPRITEPICKUP, &fSpritePickupDescriptor,
    "CRefPointObjectiveSpritePickup", 0xC83B526Au,
    fCompiledValueLayout<sprite_rows::kObjective, TECObjectiveSpritePickupParameters>(),
    sizeof(TECObjectiveSpritePickupParameters), &fObjectiveSpritePickupHooks);

namespace sprite_rows {
/// A variant: the sprite pickup's values under its signature, its defaults from its row.
constexpr TFEntityClassDescriptor variant(const char* name, EFEntityClassId id, const TFEntityClassDescriptor* parent,
                                          const char* nodeClassName = "CRefPointSpritePickup") {
  // The empty layout says that a variant adds no values, and the size stays the sprite pickup's,
  // so the variant init and the accessor can treat its block as that struct.
  return fDescribeEntityClass(name, id, parent, nodeClassName, SPRITEPICKUP_SIGNATURE,
                              TFValueLayout{nullptr, 0, sizeof(TECSpritePickupParameters)},
                              sizeof(TECSpritePickupParameters), &fSpritePickupVariantHooks);
}
}  // namespace sprite_rows

// Parent of the spawnable and the two giant Zs below, and so defined before them. Size 32, pickup
// type 1, value 1.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ", FENTCLASS_SPRITEPICKUPSNOOZEZ, &fSpritePickupDescriptor);
// Its row differs from the parent's only in spawnable, 1 instead of 0.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZSpawnableDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Spawnable", FENTCLASS_SPRITEPICKUPSNOOZEZSPAWNABLE, &fSpritePickupSnoozeZDescriptor);
// Pickup type 5 where the parent has 1, size 256 where it has 32, and another collect effect.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZGiantSpawnableDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Giant Spawnable", FENTCLASS_SPRITEPICKUPSNOOZEZGIANTSPAWNABLE, &fSpritePickupSnoozeZDescriptor);
// A sibling of the giant spawnable, not its parent; the two rows differ only in the spawnable
// flag.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZGiantDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Giant", FENTCLASS_SPRITEPICKUPSNOOZEZGIANT, &fSpritePickupSnoozeZDescriptor);
// Derives straight from the sprite pickup, as Medium and Red do, so a test for the SnoozeZ class
// as an ancestor does not find it.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZLargeDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Large", FENTCLASS_SPRITEPICKUPSNOOZEZLARGE, &fSpritePickupDescriptor);
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZMediumDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Medium", FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUM, &fSpritePickupDescriptor);
// Medium with an appear delay of 10.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZMediumRegenDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Medium Regen", FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUMREGEN, &fSpritePickupSnoozeZMediumDescriptor);
// SnoozeZ's row with another texture and another collect sound.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZRedDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ Red", FENTCLASS_SPRITEPICKUPSNOOZEZRED, &fSpritePickupDescriptor);
// Worth 10 at size 48, with a texture of its own; parent of the next two.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10Descriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10", FENTCLASS_SPRITEPICKUPSNOOZEZ10, &fSpritePickupDescriptor);
// Drawn at size 32, not at the parent's 48.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10SpawnableDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10 Spawnable", FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE, &fSpritePickupSnoozeZ10Descriptor);
// Keeps pickup type 1 and value 10, unlike the SnoozeZ giant, which has type 5 and value 1.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10GiantDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10 Giant", FENTCLASS_SPRITEPICKUPSNOOZEZ10GIANT, &fSpritePickupSnoozeZ10Descriptor);
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10MediumDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10 Medium", FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUM, &fSpritePickupDescriptor);
// Its appear delay is 30, against 10 for the SnoozeZ Medium Regen.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10MediumRegenDescriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10 Medium Regen", FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUMREGEN, &fSpritePickupSnoozeZ10MediumDescriptor);
// Apart from the id, its row equals that of SnoozeZ 10. The two are separate rows, so a change to
// one does not reach the other.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ2Descriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 2", FENTCLASS_SPRITEPICKUPSNOOZEZ2, &fSpritePickupDescriptor);
// Likewise equal to SnoozeZ 10 Spawnable's row, but derived from SnoozeZ 2.
inline constexpr TFEntityClassDescriptor fSpritePickupSnoozeZ10Spawnable2Descriptor =
    sprite_rows::variant("Sprite Pickup SnoozeZ 10 Spawnable 2", FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE2, &fSpritePickupSnoozeZ2Descriptor);
// The first variant without the Z animation, so its init leaves the frame, cell and depth fields
// alone. Pickup type 2, blend mode 1.
inline constexpr TFEntityClassDescriptor fSpritePickupHealth1Descriptor =
    sprite_rows::variant("Sprite Pickup Health 1", FENTCLASS_SPRITEPICKUPHEALTH1, &fSpritePickupDescriptor);
inline constexpr TFEntityClassDescriptor fSpritePickupHealth1SpawnableDescriptor =
    sprite_rows::variant("Sprite Pickup Health 1 Spawnable", FENTCLASS_SPRITEPICKUPHEALTH1SPAWNABLE, &fSpritePickupHealth1Descriptor);
// Data only: a record that uses it names the node class itself.
inline constexpr TFEntityClassDescriptor fSpritePickupHealthLargeDescriptor =
    sprite_rows::variant("Sprite Pickup Health Large", FENTCLASS_SPRITEPICKUPHEALTHLARGE, &fSpritePickupDescriptor, nullptr);
// Pickup type 3, with its own texture and collect effect; the size is 64, as for Health 1.
inline constexpr TFEntityClassDescriptor fSpritePickupHealthMaxDescriptor =
    sprite_rows::variant("Sprite Pickup Health Max", FENTCLASS_SPRITEPICKUPHEALTHMAX, &fSpritePickupDescriptor);
inline constexpr TFEntityClassDescriptor fSpritePickupHealthMaxSpawnableDescriptor =
    sprite_rows::variant("Sprite Pickup Health Max Spawnable", FENTCLASS_SPRITEPICKUPHEALTHMAXSPAWNABLE, &fSpritePickupHealthMaxDescriptor);
// The same pickup type 2 as the small health, at size 256, with blend mode 0 and a collect sound
// from a package other than the generic one.
inline constexpr TFEntityClassDescriptor fGiantHealthPickupDescriptor =
    sprite_rows::variant("Giant Health Pickup", FENTCLASS_GIANTHEALTHPICKUP, &fSpritePickupDescriptor);
inline constexpr TFEntityClassDescriptor fGiantHealthPickupSpawnableDescriptor =
    sprite_rows::variant("Giant Health Pickup Spawnable", FENTCLASS_GIANTHEALTHPICKUPSPAWNABLE, &fGiantHealthPickupDescriptor);
// Pickup type 9. It shares the giant health's sound package but names another sound in it.
inline constexpr TFEntityClassDescriptor fGiantRoarPickupDescriptor =
    sprite_rows::variant("Giant Roar Pickup", FENTCLASS_GIANTROARPICKUP, &fSpritePickupDescriptor);
inline constexpr TFEntityClassDescriptor fGiantRoarPickupSpawnableDescriptor =
    sprite_rows::variant("Giant Roar Pickup Spawnable", FENTCLASS_GIANTROARPICKUPSPAWNABLE, &fGiantRoarPickupDescriptor);
// Pickup type 4. It has no spawnable counterpart in the table, and its collect sound and package
// are both 0.
inline constexpr TFEntityClassDescriptor fGiantSpeedPickupDescriptor =
    sprite_rows::variant("Giant Speed Pickup", FENTCLASS_GIANTSPEEDPICKUP, &fSpritePickupDescriptor);

/// The sprite-pickup values of a class of id 81 or one deriving from it, or null.
TECSpritePickupParameters* fSpritePickupSettings(CFEntityClass* c);
/// The objective values of a class of id 341, or null.
TECObjectiveSpritePickupParameters* fObjectiveSpritePickupSettings(CFEntityClass* c);
