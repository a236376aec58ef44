// The pickup classes: the value counts and signatures world scripts rely on,
// the families' ancestors, the variants' own defaults over a shared record
// without values, and a seed written under the plain pickup's signature.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Written behind a record to show where reading stopped. The top bit is clear, so the value fits a
// positive int32_t.
constexpr int32_t kSentinel = 0x7EADBEEF;

struct PickupClassesTest : GameClassTableTest {
  /// The record at `bytes`, then whether the sentinel follows it and the parser's error count.
  CFEntityClass* parse(const std::vector<uint8_t>& bytes, bool* sentinelNext, int* errors) {
    // The parser lives only for this call, while the instance outlives it: the caller holds a
    // reference and has to release it. The error count is copied after the sentinel is read, so an
    // error at that step is counted too.
    ScriptParser s(bytes);
    CFEntityClass* instance = nullptr;
    LogOf([&] { instance = s.parser.fGetNextEntityClass(1); });
    *sentinelNext = s.parser.fGetNextInt() == kSentinel && !s.parser.fFailed();
    *errors = s.parser.errors;
    return instance;
  }
};
}  // namespace

TEST_F(PickupClassesTest, ValueCountsSignaturesAndAncestors) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    int values;
    uint32_t signature;
    // The whole chain above the class, nearest first and without the class itself: 225 lists 311,
    // then 117, 334 and 64.
    std::vector<EFEntityClassId> ancestors;
  };
  // Variants that add no values share their family's count and signature. The seed, 123, has one
  // value more than 117 and so a signature of its own, while 287 hangs directly under 334 and is
  // not a variant of 117.
  const Case cases[] = {
      {117, "Prop Pickup", 57, 0xD082E210u, {334, 64}},
      {53, "Prop Pickup Velder Costume", 57, 0xD082E210u, {117, 334, 64}},
      {123, "Prop Sleepy Seed", 58, 0xBCE1C75Fu, {117, 334, 64}},
      {342, "Prop Level Objective Pickup", 57, 0xD082E210u, {117, 334, 64}},
      {311, "Prop Fuel Pickup", 57, 0xD082E210u, {117, 334, 64}},
      {225, "Prop Regen Fuel Pickup", 57, 0xD082E210u, {311, 117, 334, 64}},
      {256, "Prop Giant Health Pickup", 57, 0xD082E210u, {117, 334, 64}},
      {354, "Prop Giant Health Pickup Spawnable", 57, 0xD082E210u, {256, 117, 334, 64}},
      {287, "Driving Speedup Pad", 49, 0x9A790829u, {334, 64}},
      {60, "Ref Point Sprite", 10, 0x352944FFu, {}},
      {81, "Sprite Pickup", 21, 0xE02B3AA6u, {60}},
      {293, "Sprite Pickup SnoozeZ", 21, 0xE02B3AA6u, {81, 60}},
      {142, "Sprite Pickup SnoozeZ Spawnable", 21, 0xE02B3AA6u, {293, 81, 60}},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    // The layout below only points into this vector, so the rows need a name and must stay alive
    // until the tokens are counted.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    const CFEntityClass* instance = fGlobalEntityClasses[c.id];
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->HasParentClass(c.id));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(instance->HasParentClass(a)) << a;
    int known = 0;
    // Asking about every id in the table makes the list exact: the loop above proves that each
    // listed ancestor is there, and an equal count proves there are no others. For 142 the total
    // must be 3, for 60 it must be 0.
    for (int id = 0; id < table.count; ++id) known += instance->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
  }
}

TEST_F(PickupClassesTest, SharedRecordsWithoutValuesKeepEachVariantsDefaults) {
  struct Case {
    EFEntityClassId id;
    int32_t type;
    int8_t value;
    float delay;
    int8_t spawnable;
    uint32_t collectSound;
    uint32_t collectEffect;
  };
  // The expected sounds are hashed from their file names, the way the other sound and effect CRCs
  // in the table are given as numbers.
  const uint32_t fuel = bkStringLwrCRC("s_fuel_pickup.wav", 0);
  const uint32_t z = bkStringLwrCRC("s_ge_z_pickup.wav", 0);
  // Some pairs differ in a single field, which is the variant's own default: 225 is 311 with a
  // delay of 10 seconds, 354 is 256 made spawnable, and 142 is 293 made spawnable.
  const Case cases[] = {
      {117, 0, 1, 0.0f, 0, 0, 0x5AE8BA62u},        {53, 6, 1, 0.0f, 0, 0, 0x5AE8BA62u},
      {123, 7, 1, 0.0f, 0, 0x7427CB92u, 0x5AE8BA62u}, {342, 0, 1, 0.0f, 0, 0, 0x5AE8BA62u},
      {311, 0, 1, 0.0f, 0, fuel, 0x5AE8BA62u},     {225, 0, 1, 10.0f, 0, fuel, 0x5AE8BA62u},
      {256, 2, 1, 0.0f, 0, 0, 0x5AE8BA62u},        {354, 2, 1, 0.0f, 1, 0, 0x5AE8BA62u},
      {81, 0, 1, 0.0f, 0, 0, 0xAFCA4246u},         {293, 1, 1, 0.0f, 0, z, 0xAFCA4246u},
      {142, 1, 1, 0.0f, 1, z, 0xAFCA4246u},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    const TFEntityClassDescriptor* d = table.factories[c.id];
    SCOPED_TRACE(d->name);
    tools::WorldScriptWriter w;
    // The sentinel follows the record's header at once. A reader that expected values here would
    // swallow it and parse would report it missing.
    w.entityClass(d->name, 0, 0, d->signature, 0).integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = parse(bytes, &sentinel, &errors);
      ASSERT_NE(instance, nullptr);
      // A shared record without values yields the global instance itself, not a copy, so what is
      // checked below are that class's defaults.
      EXPECT_EQ(instance, fGlobalEntityClasses[c.id]);
      EXPECT_TRUE(sentinel);
      EXPECT_EQ(errors, 0);
      // The two families keep the pickup values in different records: the sprite pickups hold them
      // beside their sprite settings, the prop pickups are reached through their own accessor.
      // From here on both are checked alike.
      TECPickupValues* p = c.id == 81 || c.id == 293 || c.id == 142 ? &fSpritePickupSettings(instance)->pickup
                                                                     : fPropPickupValuesOf(instance);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->pickupType, c.type);
      EXPECT_EQ(p->pickupValue, c.value);
      EXPECT_EQ(p->appearDelay, c.delay);
      EXPECT_EQ(p->spawnable, c.spawnable);
      // From here the expected values are the same for every case, apart from the collect sound
      // and effect.
      EXPECT_EQ(p->spawnPoolSize, 32);
      EXPECT_EQ(p->spawnLifetime, 15.0f);
      EXPECT_EQ(p->collectSound, c.collectSound);
      EXPECT_EQ(p->collectEffect.crc, c.collectEffect);
      EXPECT_EQ(p->spareSoundB, 0xC7108801u);
      EXPECT_EQ(p->appearSound, 0xEBC860BBu);
      // Gives back the reference that parse handed over. The global instance itself has to survive
      // this, since later rounds and the checks after the loop still read it.
      frReleaseEntityClass(instance);
    }
  }
  // The objective pickup shares 117's layout but turns progress tracking on, while 117 keeps it
  // off.
  TECPropPickupParameters* objective = fPropPickupSettings(fGlobalEntityClasses[342]);
  EXPECT_EQ(objective->object.tracksProgress, 1);
  EXPECT_EQ(objective->object.progressType, 0);
  EXPECT_EQ(fPropPickupSettings(fGlobalEntityClasses[117])->object.tracksProgress, 0);
  EXPECT_EQ(fSleepySeedSettings(fGlobalEntityClasses[123])->locatorRange, 3000.0f);
  // An accessor answers only for classes that hold its record: 117 is the seed's parent and has no
  // seed settings, and 287 shares the ancestor 334 but is no prop pickup.
  EXPECT_EQ(fSleepySeedSettings(fGlobalEntityClasses[117]), nullptr);
  EXPECT_EQ(fPropPickupSettings(fGlobalEntityClasses[287]), nullptr);
  const TECRefPointSpriteParameters* zs = &fSpritePickupSettings(fGlobalEntityClasses[142])->sprite;
  EXPECT_EQ(zs->texture.nameCrc, 0xE3C3FDA5u);
  EXPECT_EQ(zs->size, 32.0f);
  EXPECT_EQ(zs->frameCount, 16);
  EXPECT_EQ(zs->columns, 4);
  EXPECT_EQ(zs->animationRate, 60);
  EXPECT_EQ(zs->cellSize, 0);
  EXPECT_EQ(zs->depthWrite, 1);
  const TECRefPointSpriteParameters* plain = fRefPointSpriteSettings(fGlobalEntityClasses[60]);
  EXPECT_EQ(plain->size, 64.0f);
  EXPECT_EQ(plain->cellSize, 64);
  EXPECT_EQ(plain->blendMode, 1);
  // The sprite accessor also accepts a derived sprite pickup and returns the sprite part inside
  // its larger record, so both ways lead to the same address.
  EXPECT_EQ(fRefPointSpriteSettings(fGlobalEntityClasses[81]),
            &fSpritePickupSettings(fGlobalEntityClasses[81])->sprite);
}

// The seed has one value more than the plain pickup: the plain pickup's record (57 values, its signature) under
// the seed's name is a mismatch, read as the seed's 58 values, which takes the value after it as well.
TEST_F(PickupClassesTest, ASeedUnderThePlainPickupsSignatureIsAMismatch) {
  // Only the name is changed in the copy. The reader picks the class by name, so it finds the seed
  // while the signature and the 57 values are still the plain pickup's.
  TFEntityClassDescriptor plainAsSeed = fPropPickupDescriptor;
  plainAsSeed.name = fPropSleepySeedDescriptor.name;
  const TFEntityClassDescriptor* records[] = {&fPropSleepySeedDescriptor, &plainAsSeed};
  for (const TFEntityClassDescriptor* d : records) {
    const bool own = d == &fPropSleepySeedDescriptor;
    SCOPED_TRACE(own ? "own record" : "the plain pickup's record");
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecord(w, *d, 1, 3);
    // Two sentinels are needed: in the mismatch the first is taken as the 58th value (57 + 1), and
    // the second is what parse then finds. For the seed's own record parse finds the first and
    // leaves the second unread.
    w.integer(kSentinel).integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = parse(bytes, &sentinel, &errors);
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->classId, FENTCLASS_PROPSLEEPYSEED);
      // A mismatch adds exactly one error but still yields an instance, and the class is the
      // seed's in both cases.
      EXPECT_EQ(errors, own ? 0 : 1);
      EXPECT_TRUE(sentinel);  // the second sentinel still follows a mismatch
      frReleaseEntityClass(instance);
    }
  }
}
