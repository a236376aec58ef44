/*
 * Supplies the defaults that set the pickup variants apart and checks the two ranged values a
 * record can set. A variant's init looks up its row by class id and writes it over the defaults
 * already in the block. The parse hooks look at the block once the values are in: a bad pickup
 * type or objective is replaced by the class's own default, which is rebuilt in a scratch block,
 * and the hook returns 1 instead of 0. The accessors at the end give other code typed views of the
 * same blocks.
 */
#include "game/entityclasses/props/CECSpritePickup.h"

#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
constexpr uint32_t kGeneric = pickup_rows::kGenericSoundPackage;
// Hashed from the file name by a constexpr call, so no string work is left for run time.
constexpr uint32_t kZSound = bkConstStringLwrCRC("s_ge_z_pickup.wav");

// A variant's defaults where they differ from the sprite pickup's; the rest (deploy location 4, the spare
// byte 0, pool 32, lifetime 15 s, the appearance sound and its package) are the sprite pickup's.
struct TVariantRow {
  // The key that variantRow matches exactly; parent ids are not tried, so each variant needs a row
  // of its own.
  EFEntityClassId id;
  uint32_t texture;
  int32_t blendMode;
  float size;
  // False writes none of the animation fields, leaving what the block already holds.
  bool zAnimation;  // 16 frames of a 4 x 4 grid once a second, cells a quarter of the texture, depth written
  int32_t pickupType;
  int8_t pickupValue;
  float appearDelay;
  int8_t spawnable;
  uint32_t collectEffect;
  // Zero here goes with a zero collectSound in the rows that have no collect sound.
  uint32_t collectSoundPackage;
  uint32_t collectSound;
};
// Rows are complete, not differences from a parent variant: Medium Regen repeats all of Medium's
// values and changes only the appear delay, from 0 to 10. Their order has no effect, as the ids
// are unique.
constexpr TVariantRow kVariants[] = {
    {FENTCLASS_SPRITEPICKUPSNOOZEZ, 0xE3C3FDA5u, 0, 32.0f, true, 1, 1, 0.0f, 0, 0xAFCA4246u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZSPAWNABLE, 0xE3C3FDA5u, 0, 32.0f, true, 1, 1, 0.0f, 1, 0xAFCA4246u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZGIANTSPAWNABLE, 0xE3C3FDA5u, 0, 256.0f, true, 5, 1, 0.0f, 1, 0xAB13E125u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZGIANT, 0xE3C3FDA5u, 0, 256.0f, true, 5, 1, 0.0f, 0, 0xAB13E125u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZLARGE, 0xE3C3FDA5u, 0, 128.0f, true, 1, 1, 0.0f, 0, 0xAFCA4246u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUM, 0xE3C3FDA5u, 0, 96.0f, true, 1, 1, 0.0f, 0, 0xAFCA4246u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZMEDIUMREGEN, 0xE3C3FDA5u, 0, 96.0f, true, 1, 1, 10.0f, 0, 0xAFCA4246u, kGeneric, kZSound},
    {FENTCLASS_SPRITEPICKUPSNOOZEZRED, 0xB4CBB820u, 0, 32.0f, true, 1, 1, 0.0f, 0, 0xAFCA4246u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10, 0x6ADB721Du, 0, 48.0f, true, 1, 10, 0.0f, 0, 0xAFCA4246u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE, 0x6ADB721Du, 0, 32.0f, true, 1, 10, 0.0f, 1, 0xAFCA4246u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10GIANT, 0x6ADB721Du, 0, 256.0f, true, 1, 10, 0.0f, 0, 0xAB13E125u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUM, 0x6ADB721Du, 0, 128.0f, true, 1, 1, 0.0f, 0, 0xAFCA4246u, 0, 0},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10MEDIUMREGEN, 0x6ADB721Du, 0, 128.0f, true, 1, 10, 30.0f, 0, 0xAFCA4246u, 0, 0},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ2, 0x6ADB721Du, 0, 48.0f, true, 1, 10, 0.0f, 0, 0xAFCA4246u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPSNOOZEZ10SPAWNABLE2, 0x6ADB721Du, 0, 32.0f, true, 1, 10, 0.0f, 1, 0xAFCA4246u, kGeneric, 0x4281EA79u},
    {FENTCLASS_SPRITEPICKUPHEALTH1, 0x29022179u, 1, 64.0f, false, 2, 1, 0.0f, 0, 0xAFCA4246u, 0, 0},
    {FENTCLASS_SPRITEPICKUPHEALTH1SPAWNABLE, 0x29022179u, 1, 64.0f, false, 2, 1, 0.0f, 1, 0xAFCA4246u, 0, 0},
    {FENTCLASS_SPRITEPICKUPHEALTHLARGE, 0x29022179u, 1, 128.0f, false, 2, 1, 0.0f, 0, 0xAFCA4246u, 0, 0},
    {FENTCLASS_SPRITEPICKUPHEALTHMAX, 0x916194FEu, 1, 64.0f, false, 3, 1, 0.0f, 0, 0x5AE8BA62u, 0, 0},
    {FENTCLASS_SPRITEPICKUPHEALTHMAXSPAWNABLE, 0x916194FEu, 1, 64.0f, false, 3, 1, 0.0f, 1, 0x5AE8BA62u, 0, 0},
    {FENTCLASS_GIANTHEALTHPICKUP, 0xBD482C04u, 0, 256.0f, false, 2, 1, 0.0f, 0, 0xAB13E125u, 0x0A01D77Bu, 0x71DA24F5u},
    {FENTCLASS_GIANTHEALTHPICKUPSPAWNABLE, 0xBD482C04u, 0, 256.0f, false, 2, 1, 0.0f, 1, 0xAB13E125u, 0x0A01D77Bu, 0x71DA24F5u},
    {FENTCLASS_GIANTROARPICKUP, 0xA820990Du, 0, 256.0f, false, 9, 1, 0.0f, 0, 0xAB13E125u, 0x0A01D77Bu, 0x5AC69658u},
    {FENTCLASS_GIANTROARPICKUPSPAWNABLE, 0xA820990Du, 0, 256.0f, false, 9, 1, 0.0f, 1, 0xAB13E125u, 0x0A01D77Bu, 0x5AC69658u},
    {FENTCLASS_GIANTSPEEDPICKUP, 0x34EDF970u, 0, 256.0f, false, 4, 1, 0.0f, 0, 0xAB13E125u, 0, 0},
};

// Returns a pointer into the constant table, which callers must not free, or null for an id
// without a row.
const TVariantRow* variantRow(EFEntityClassId id) {
  for (const TVariantRow& row : kVariants)
    if (row.id == id) return &row;
  return nullptr;
}

// The class's default of a whole block, for a value that a record gets wrong.
template <typename T>
const T* defaultsOf(CFEntityClass* instance, uint8_t (&block)[REFPOINTSPRITE_MAX_BLOCK]) {
  // Taken from the instance's own descriptor, so a derived class falls back to its own default and
  // not to the sprite pickup's. The result points into the caller's block and is valid only as
  // long as that is.
  const TFEntityClassDescriptor* d = static_cast<CECDescribedEntityClass*>(instance)->descriptor;
  fEntityClassDefaults(d, instance, block);
  return reinterpret_cast<const T*>(block);
}
}  // namespace

void fInitSpritePickupVariant(CFEntityClass* instance, uint8_t* parameters) {
  const TVariantRow* row = variantRow(instance->classId);
  // Without a row the block keeps the defaults it came with.
  if (!row) return;
  auto* p = reinterpret_cast<TECSpritePickupParameters*>(parameters);
  p->sprite.texture.nameCrc = row->texture;
  p->sprite.blendMode = row->blendMode;
  p->sprite.size = row->size;
  if (row->zAnimation) {
    // 16 frames in 4 columns make the 4 x 4 grid.
    p->sprite.frameCount = 16;
    p->sprite.columns = 4;
    p->sprite.animationRate = 60;
    p->sprite.cellSize = 0;
    p->sprite.depthWrite = 1;
  }
  p->pickup.pickupType = row->pickupType;
  p->pickup.pickupValue = row->pickupValue;
  p->pickup.appearDelay = row->appearDelay;
  p->pickup.spawnable = row->spawnable;
  p->pickup.collectEffect.crc = row->collectEffect;
  // The package goes into the field called spareSoundA; collectSound takes the sound itself.
  p->pickup.spareSoundA = row->collectSoundPackage;
  p->pickup.collectSound = row->collectSound;
}

int fParseSpritePickupClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser*) {
  TECPickupValues& p = reinterpret_cast<TECSpritePickupParameters*>(parameters)->pickup;
  // With 12 types, 11 passes while 12 and -1 go on to the fallback.
  if (p.pickupType >= 0 && p.pickupType < SPRITEPICKUP_TYPES) return 0;
  // Raw bytes read through a struct pointer, hence the explicit alignment; the zero fill covers
  // whatever the defaults do not write.
  alignas(8) uint8_t block[REFPOINTSPRITE_MAX_BLOCK] = {};
  const int32_t fallback = defaultsOf<TECSpritePickupParameters>(instance, block)->pickup.pickupType;
  bkPrintf("CECSpritePickup: ERROR - \"%s\": pickup type %d is outside 0 to %d, the class's %d kept\n",
           instance->displayName, int(p.pickupType), SPRITEPICKUP_TYPES - 1, int(fallback));
  // Only the type is replaced; the record's other values stay, even though the 1 below reports a
  // failure.
  p.pickupType = fallback;
  return 1;
}

int fParseObjectiveSpritePickupClass(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser*) {
  auto* p = reinterpret_cast<TECObjectiveSpritePickupParameters*>(parameters);
  // The index is checked whether or not countsForObjective is set, so a pickup that counts for
  // nothing still needs one from 0 to 16.
  if (p->objectiveIndex >= 0 && p->objectiveIndex < SPRITEPICKUP_OBJECTIVES) return 0;
  alignas(8) uint8_t block[REFPOINTSPRITE_MAX_BLOCK] = {};
  const int32_t fallback = defaultsOf<TECObjectiveSpritePickupParameters>(instance, block)->objectiveIndex;
  bkPrintf("CECObjectiveSpritePickup: ERROR - \"%s\": objective %d is outside 0 to %d, the class's %d kept\n",
           instance->displayName, int(p->objectiveIndex), SPRITEPICKUP_OBJECTIVES - 1, int(fallback));
  p->objectiveIndex = fallback;
  return 1;
}

void fInitObjectiveSpritePickupClass(CFEntityClass*, uint8_t* parameters) {
  // The objective block begins with a sprite pickup block, which is what makes this cast fit.
  reinterpret_cast<TECSpritePickupParameters*>(parameters)->pickup.collectEffect.crc = 0x5AE8BA62u;
}

TECSpritePickupParameters* fSpritePickupSettings(CFEntityClass* c) {
  // Variants add no fields and the objective class adds its own after these, so one type serves
  // the whole family.
  return pickup_rows::settingsOf<TECSpritePickupParameters>(c, FENTCLASS_SPRITEPICKUP);
}
TECObjectiveSpritePickupParameters* fObjectiveSpritePickupSettings(CFEntityClass* c) {
  // Asks for 341 and not 81, because a plain pickup's block ends before the two objective fields.
  return pickup_rows::settingsOf<TECObjectiveSpritePickupParameters>(c, FENTCLASS_OBJECTIVESPRITEPICKUP);
}
