// The level items' classes: trigger boxes and the spline manager, the sprite
// reference points, the sprite pickups and their variants, and the spawn,
// spline-trigger, grapple and cutscene places. Their names, node classes,
// signatures, value counts and ancestors; each variant's defaults; in-range
// values read back in both encodings; refused values; blends; and the
// resource clients the sprite and cutscene classes hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CFAnimationResource.h"
#include "game/core/CameraActorResource.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/entityclasses/levelitems/CECRefPointSpriteClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// This is written after every record. Reading it back proves the parser consumed exactly that
// record's tokens, no more and no fewer.
constexpr int32_t kSentinel = 0x7EADBEEF;
// Hashed at compile time, so the table of defaults below compares against the file name itself and
// not against a copied number.
constexpr uint32_t kZSound = bkConstStringLwrCRC("s_ge_z_pickup.wav");

struct LevelItemClassesTest : GameResourceClassTest {
  // The table is indexed directly by id. The names test asserts that entry i carries id i, and
  // every other lookup in these tests relies on that.
  const TFEntityClassDescriptor* descriptor(EFEntityClassId id) { return fGameEntityClassTable().factories[id]; }
  // A row's offset counts from the start of the parameter block, so the tests can add it to any
  // block of blockSize bytes.
  std::vector<TFValueDescriptor> rows(EFEntityClassId id) { return tools::worldEntityClassRows(*descriptor(id)); }
  // The downcast is unchecked, so pass only classes derived from CECDescribedEntityClass. The
  // returned bytes belong to the class and end with it.
  uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }

  /// A private instance read from a record of the block's values in one encoding (1 binary), the log of the
  /// read in `log`; the sentinel must follow, whatever Parse returned (the header's flag).
  CFEntityClass* parseBlock(EFEntityClassId id, const uint8_t* values, size_t encoding, std::string* log) {
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, *descriptor(id), 1, values);
    w.integer(kSentinel);
    // The parser reads one of the two encodings made from the same writer, so a difference between
    // text and binary shows up as a failure in only one of them.
    ScriptParser s(bothEncodings(w)[encoding]);
    CFEntityClass* instance = nullptr;
    *log = LogOf([&] { instance = s.parser.fGetNextEntityClass(1); });
    // This is checked even when values were refused. A class that stopped reading at a bad value
    // would leave its remaining tokens to be taken for the next record.
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    // A refused value is reported through the instance's flag and the log. The parser's own error
    // count must stay at 0 in both outcomes.
    EXPECT_EQ(s.parser.errors, 0);
    // The caller owns the reference and gives it back with frReleaseEntityClass.
    return instance;
  }
};

// The ids of the classes here, in the order of the table test below.
constexpr EFEntityClassId kOurs[] = {336, 169, 305, 250, 288, 195, 60,  192, 273, 202, 81,  341, 293, 142,
                                     133, 289, 322, 92,  189, 350, 167, 233, 328, 278, 146, 298, 312, 193,
                                     68,  274, 185, 363, 87,  281, 170, 121, 325, 320, 180, 296, 161, 137};
// The names test walks this list by index next to its own table, so both must hold the same 42
// entries in the same order.
static_assert(sizeof kOurs / sizeof kOurs[0] == 42);
}  // namespace

// Checks each descriptor's fixed data first, then the live shared instance built from it, because
// ancestry can only be asked of an instance.
TEST_F(LevelItemClassesTest, NamesNodeClassesSignaturesValueCountsAndAncestors) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    const char* nodeClass;  // null: data only
    // The classes without values have signature 0. The sprite pickup variants repeat the signature
    // of class 81, since they change defaults and not the layout.
    uint32_t signature;
    // Compared with the number of tokens a record carries, as worldVerbTokenCount works it out
    // from the rows, and not with the number of rows.
    int values;
    // The whole chain, not just the direct parent: class 142 lists 293, 81 and 60.
    std::vector<EFEntityClassId> ancestors;
  };
  // The chain shared by the variants that derive straight from the sprite pickup.
  const std::vector<EFEntityClassId> pickup = {81, 60};
  const Case cases[] = {
      {336, "Trigger Box", "CTriggerBoxBase", 0xB743B994u, 2, {}},
      {169, "Trigger Box Checkpoint", "CTriggerBoxCheckpoint", 0x16EE2F30u, 5, {336}},
      {305, "Trigger Box Deathbox", "CTriggerBoxDeathbox", 0xD3805CBBu, 3, {336}},
      {250, "Trigger Box Operator", "CTriggerBoxOperator", 0xE3765FA7u, 4, {336}},
      {288, "Trigger Box Camera Hint", "CTriggerBoxCameraHint", 0x9C135485u, 8, {336}},
      {195, "Spline Manager", "CSplineManager", 0xC2F11845u, 3, {}},
      {60, "Ref Point Sprite", "CRefPointSprite", 0x352944FFu, 10, {}},
      {192, "Ref Point Sprite Test", "CRefPointSprite", 0x352944FFu, 10, {60}},
      {273, "Ref Point Sprite Asteroid", "CRefPointSprite", 0x352944FFu, 10, {60}},
      {202, "Ref Point Sprite Manager", "CSpriteManager", 0, 0, {}},
      {81, "Sprite Pickup", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {60}},
      {341, "Objective Sprite Pickup", "CRefPointObjectiveSpritePickup", 0xC83B526Au, 23, pickup},
      {293, "Sprite Pickup SnoozeZ", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {142, "Sprite Pickup SnoozeZ Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {293, 81, 60}},
      {133, "Sprite Pickup SnoozeZ Giant Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {293, 81, 60}},
      {289, "Sprite Pickup SnoozeZ Giant", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {293, 81, 60}},
      {322, "Sprite Pickup SnoozeZ Large", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {92, "Sprite Pickup SnoozeZ Medium", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {189, "Sprite Pickup SnoozeZ Medium Regen", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {92, 81, 60}},
      {350, "Sprite Pickup SnoozeZ Red", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {167, "Sprite Pickup SnoozeZ 10", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {233, "Sprite Pickup SnoozeZ 10 Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {167, 81, 60}},
      {328, "Sprite Pickup SnoozeZ 10 Giant", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {167, 81, 60}},
      {278, "Sprite Pickup SnoozeZ 10 Medium", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {146, "Sprite Pickup SnoozeZ 10 Medium Regen", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {278, 81, 60}},
      {298, "Sprite Pickup SnoozeZ 2", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {312, "Sprite Pickup SnoozeZ 10 Spawnable 2", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {298, 81, 60}},
      {193, "Sprite Pickup Health 1", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {68, "Sprite Pickup Health 1 Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {193, 81, 60}},
      {274, "Sprite Pickup Health Large", nullptr, 0xE02B3AA6u, 21, pickup},
      {185, "Sprite Pickup Health Max", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {363, "Sprite Pickup Health Max Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {185, 81, 60}},
      {87, "Giant Health Pickup", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {281, "Giant Health Pickup Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {87, 81, 60}},
      {170, "Giant Roar Pickup", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {121, "Giant Roar Pickup Spawnable", "CRefPointSpritePickup", 0xE02B3AA6u, 21, {170, 81, 60}},
      {325, "Giant Speed Pickup", "CRefPointSpritePickup", 0xE02B3AA6u, 21, pickup},
      {320, "Spawn Point", "CRefPointSpawn", 0, 0, {}},
      {180, "Ref Point Spline Trigger", "CRefPointSplineTrigger", 0, 0, {}},
      {296, "Ref Point Grapple Target", "CRefPointGrappleTarget", 0, 0, {}},
      {161, "Ref Point Cutscene Actor", "CRefPointCutsceneActor", 0x7F83BABBu, 7, {}},
      {137, "Ref Point Cutscene Camera", "CRefPointCutsceneCamera", 0x916DA505u, 12, {}},
  };
  // Keeps the table as long as the literal bound of the loop below and as long as kOurs.
  static_assert(sizeof cases / sizeof cases[0] == 42);
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (size_t i = 0; i < 42; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Ties the two lists together, so a class added to one and not to the other, or put in another
    // place, is caught here.
    EXPECT_EQ(c.id, kOurs[i]);
    const TFEntityClassDescriptor* d = descriptor(c.id);
    // Fatal, because the remaining checks would otherwise compare a different class's descriptor.
    ASSERT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    // Two different hash functions are in play: class names go through bkStringLwrCRC and node
    // class names through bkStringCRC. Swapping them would break the lookup by name.
    EXPECT_EQ(d->nameCrc, bkStringLwrCRC(c.name, 0));
    // A class without a node class, such as 274, must store 0 and not the hash of some text.
    EXPECT_EQ(d->nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    EXPECT_EQ(d->signature, c.signature);
    const std::vector<TFValueDescriptor> r = rows(c.id);
    // The layout only points at the rows in r, so r has to stay alive until the count is done.
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{r.data(), int(r.size()), d->blockSize}), c.values);
    // With 0 as second argument the lookup yields the shared instance, the same object the global
    // array holds, and not a new one. The reference is returned at the end of the pass.
    CFEntityClass* shared = frGetEntityClass(d->nameCrc, 0);
    ASSERT_EQ(shared, fGlobalEntityClasses[c.id]);
    int known = 0;
    // Asks about every id in the table, so an ancestor too many fails as surely as one too few.
    // For class 142 the count is 3, and the loop below then confirms which three. A class is not
    // its own parent: 336 expects 0.
    for (int id = 0; id < table.count; ++id) known += shared->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(known, int(c.ancestors.size()));
    for (EFEntityClassId a : c.ancestors) EXPECT_TRUE(shared->HasParentClass(a)) << a;
    frReleaseEntityClass(shared);
  }
  // The node class no factory is registered under.
  EXPECT_EQ(descriptor(137)->nodeClassCrc, 0x0037F51Cu);
}

// Reads a record that carries no values for each pickup class, so what remains in the parameters
// is what the class set up itself. The plain sprite, cutscene and objective classes are then
// looked at directly in the global array.
TEST_F(LevelItemClassesTest, EachVariantsDefaults) {
  struct Case {
    EFEntityClassId id;
    uint32_t texture;
    int32_t blend;
    float size;
    // One flag stands for five sprite fields that change together; see the checks on frame count,
    // columns, rate, cell size and depth write.
    bool z;  // the Z animation, else still
    int32_t type;
    int8_t value;
    // Compared with appearDelay. Only the two Regen variants have one: 10 for class 189 and 30 for
    // class 146.
    float regen;
    int8_t spawnable;
    uint32_t effect;
    // Compared with the field spareSoundA, while the next member is compared with collectSound.
    uint32_t soundPackage;
    uint32_t sound;
  };
  // Names for hashes that recur in the table. The first also serves as the expected spareSoundB of
  // every variant, even of those without a sound package of their own.
  constexpr uint32_t g = 0xC7108801u, big = 0xAB13E125u, small = 0xAFCA4246u, ten = 0x4281EA79u;
  const Case cases[] = {
      {81, 0, 1, 64, false, 0, 1, 0, 0, small, 0, 0},
      {341, 0, 1, 64, false, 0, 1, 0, 0, 0x5AE8BA62u, 0, 0},
      {293, 0xE3C3FDA5u, 0, 32, true, 1, 1, 0, 0, small, g, kZSound},
      {142, 0xE3C3FDA5u, 0, 32, true, 1, 1, 0, 1, small, g, kZSound},
      {133, 0xE3C3FDA5u, 0, 256, true, 5, 1, 0, 1, big, g, kZSound},
      {289, 0xE3C3FDA5u, 0, 256, true, 5, 1, 0, 0, big, g, kZSound},
      {322, 0xE3C3FDA5u, 0, 128, true, 1, 1, 0, 0, small, g, kZSound},
      {92, 0xE3C3FDA5u, 0, 96, true, 1, 1, 0, 0, small, g, kZSound},
      {189, 0xE3C3FDA5u, 0, 96, true, 1, 1, 10, 0, small, g, kZSound},
      {350, 0xB4CBB820u, 0, 32, true, 1, 1, 0, 0, small, g, ten},
      {167, 0x6ADB721Du, 0, 48, true, 1, 10, 0, 0, small, g, ten},
      {233, 0x6ADB721Du, 0, 32, true, 1, 10, 0, 1, small, g, ten},
      {328, 0x6ADB721Du, 0, 256, true, 1, 10, 0, 0, big, g, ten},
      {278, 0x6ADB721Du, 0, 128, true, 1, 1, 0, 0, small, 0, 0},
      {146, 0x6ADB721Du, 0, 128, true, 1, 10, 30, 0, small, 0, 0},
      {298, 0x6ADB721Du, 0, 48, true, 1, 10, 0, 0, small, g, ten},
      {312, 0x6ADB721Du, 0, 32, true, 1, 10, 0, 1, small, g, ten},
      {193, 0x29022179u, 1, 64, false, 2, 1, 0, 0, small, 0, 0},
      {68, 0x29022179u, 1, 64, false, 2, 1, 0, 1, small, 0, 0},
      {274, 0x29022179u, 1, 128, false, 2, 1, 0, 0, small, 0, 0},
      {185, 0x916194FEu, 1, 64, false, 3, 1, 0, 0, 0x5AE8BA62u, 0, 0},
      {363, 0x916194FEu, 1, 64, false, 3, 1, 0, 1, 0x5AE8BA62u, 0, 0},
      {87, 0xBD482C04u, 0, 256, false, 2, 1, 0, 0, big, 0x0A01D77Bu, 0x71DA24F5u},
      {281, 0xBD482C04u, 0, 256, false, 2, 1, 0, 1, big, 0x0A01D77Bu, 0x71DA24F5u},
      {170, 0xA820990Du, 0, 256, false, 9, 1, 0, 0, big, 0x0A01D77Bu, 0x5AC69658u},
      {121, 0xA820990Du, 0, 256, false, 9, 1, 0, 1, big, 0x0A01D77Bu, 0x5AC69658u},
      {325, 0x34EDF970u, 0, 256, false, 4, 1, 0, 0, big, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(descriptor(c.id)->name);
    // A shared record without values leaves the defaults.
    tools::WorldScriptWriter w;
    // The record carries the descriptor's own signature, so the test does not depend on what
    // happens to a record whose signature differs.
    w.entityClass(descriptor(c.id)->name, 0, 0, descriptor(c.id)->signature, 0).integer(kSentinel);
    ScriptParser s(bothEncodings(w)[1]);
    CFEntityClass* instance = nullptr;
    LogOf([&] { instance = s.parser.fGetNextEntityClass(1); });
    // A shared record resolves to the global instance itself. Reading it creates no copy, so the
    // values checked below are the ones every user of the shared class sees.
    ASSERT_EQ(instance, fGlobalEntityClasses[c.id]);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    const TECSpritePickupParameters* p = fSpritePickupSettings(instance);
    // The accessor yields null for a class of another kind, so this also shows that each variant
    // counts as a sprite pickup.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sprite.texture.nameCrc, c.texture);
    EXPECT_EQ(p->sprite.textureDeploy, 4);
    EXPECT_EQ(p->sprite.blendMode, c.blend);
    EXPECT_EQ(p->sprite.size, c.size);
    // With the Z animation the sprite has 16 frames in 4 columns, rate 60, cell size 0 and depth
    // writing. Without it the values are 0 frames, 1 column, rate 30, cell size 64 and no depth
    // writing. The column count stays at 1 even without frames, because 0 columns is refused on
    // reading.
    EXPECT_EQ(p->sprite.frameCount, c.z ? 16 : 0);
    EXPECT_EQ(p->sprite.columns, c.z ? 4 : 1);
    EXPECT_EQ(p->sprite.spareByte, 0);
    EXPECT_EQ(p->sprite.animationRate, c.z ? 60 : 30);
    EXPECT_EQ(p->sprite.cellSize, c.z ? 0 : 64);
    EXPECT_EQ(p->sprite.depthWrite, c.z ? 1 : 0);
    EXPECT_EQ(p->pickup.pickupType, c.type);
    EXPECT_EQ(p->pickup.pickupValue, c.value);
    EXPECT_EQ(p->pickup.appearDelay, c.regen);
    EXPECT_EQ(p->pickup.spawnable, c.spawnable);
    EXPECT_EQ(p->pickup.spawnPoolSize, 32);
    EXPECT_EQ(p->pickup.spawnLifetime, 15.0f);
    EXPECT_EQ(p->pickup.collectEffect.crc, c.effect);
    EXPECT_EQ(p->pickup.spareSoundA, c.soundPackage);
    EXPECT_EQ(p->pickup.collectSound, c.sound);
    EXPECT_EQ(p->pickup.spareSoundB, g);
    EXPECT_EQ(p->pickup.appearSound, 0xEBC860BBu);
    // Returns the reference that reading the record handed out. The shared instance itself stays
    // in the global array.
    frReleaseEntityClass(instance);
  }
  struct SpriteCase {
    EFEntityClassId id;
    uint32_t texture;
    // Unsigned bytes: class 273 has a rate of 171, which a signed byte could not hold.
    uint8_t frames, columns, rate, cell;
  };
  for (const SpriteCase& c : {SpriteCase{60, 0, 0, 1, 30, 64}, SpriteCase{192, 0xB9B1B412u, 25, 5, 30, 50},
                              SpriteCase{273, 0xE7A60E2Eu, 7, 4, 171, 0}}) {
    SCOPED_TRACE(c.id);
    // Taken straight from the global array, with no record read and no reference added, so nothing
    // is released afterwards.
    const TECRefPointSpriteParameters* s = fRefPointSpriteSettings(fGlobalEntityClasses[c.id]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture.nameCrc, c.texture);
    EXPECT_EQ(s->textureDeploy, 4);
    EXPECT_EQ(s->blendMode, 1);
    EXPECT_EQ(s->size, 64.0f);
    EXPECT_EQ(s->frameCount, c.frames);
    EXPECT_EQ(s->columns, c.columns);
    EXPECT_EQ(s->animationRate, c.rate);
    EXPECT_EQ(s->cellSize, c.cell);
    EXPECT_EQ(s->depthWrite, 0);
  }
  const TECRefPointCutsceneCameraParameters* camera = fRefPointCutsceneCameraSettings(fGlobalEntityClasses[137]);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->cameraActor.location, 4);
  EXPECT_EQ(camera->actorAnimation, 0x5B39BB10u);
  EXPECT_EQ(camera->pauseSounds, 1);
  EXPECT_EQ(camera->pauseMusic, 1);
  EXPECT_EQ(camera->startBlack, 0);
  const TECRefPointCutsceneActorParameters* actor = fRefPointCutsceneActorSettings(fGlobalEntityClasses[161]);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->animation.location, 4);
  EXPECT_EQ(actor->hideProp, 0);
  EXPECT_EQ(actor->startPlacement, 1);
  EXPECT_EQ(actor->endPlacement, 1);
  EXPECT_EQ(actor->detach, 1);
  const TECObjectiveSpritePickupParameters* objective = fObjectiveSpritePickupSettings(fGlobalEntityClasses[341]);
  ASSERT_NE(objective, nullptr);
  EXPECT_EQ(objective->countsForObjective, 0);
  EXPECT_EQ(objective->objectiveIndex, 0);
  // A plain pickup is an ancestor of the objective pickup, not one itself, so the accessor must
  // refuse it and not return a pointer past the end of its shorter block.
  EXPECT_EQ(fObjectiveSpritePickupSettings(fGlobalEntityClasses[81]), nullptr);
  EXPECT_EQ(fTriggerBoxCameraHintSettings(fGlobalEntityClasses[288])->turnSpeed, 1);
}

// Every value a distinct one within its range, read back field by field in both encodings, and nothing more.
TEST_F(LevelItemClassesTest, InRangeValuesReadBackInBothEncodings) {
  // For each class, fills a block with one distinct value per row, sends it through both encodings
  // and compares row by row.
  for (EFEntityClassId id : kOurs) {
    const TFEntityClassDescriptor* d = descriptor(id);
    const std::vector<TFValueDescriptor> r = rows(id);
    // The classes without values, such as the spawn point, have nothing to read back.
    if (r.empty()) continue;
    SCOPED_TRACE(d->name);
    // Zeroed first, so bytes that belong to no row have a known content when the block is handed
    // to the writer.
    std::vector<uint8_t> values(d->blockSize, 0);
    for (size_t i = 0; i < r.size(); ++i) {
      uint8_t* p = values.data() + r[i].offset;
      const uint32_t n = uint32_t(i) + 1;  // 11 for the pickup type, 5 frames in a grid of 6 columns
      switch (r[i].kind) {
        case FVALUE_INT:
        // Copies the first bytes of n, which are the low ones on a little-endian host, so a
        // one-byte field receives n itself.
        case FVALUE_UINT: std::memcpy(p, &n, r[i].width); break;
        case FVALUE_FLOAT: {
          // A half is exact in binary, so the text encoding can bring it back bit for bit, and a
          // reader that dropped the fraction would be noticed.
          const float f = float(n) + 0.5f;
          std::memcpy(p, &f, 4);
          break;
        }
        case FVALUE_HEX8:
        case FVALUE_NODE:
        case FVALUE_TEXTURECLIENT: {
          // Gives every row its own non-zero hash: row 0 gets 0x1077, row 1 gets 0x2077.
          const uint32_t crc = 0x1000u * n + 0x77u;
          std::memcpy(p, &crc, 4);
          break;
        }
        case FVALUE_RESOURCE: {
          // The location runs through 1 to 4: n = 3 gives 4 and n = 4 gives 1. The client starts
          // out null, since clients are made by registration and not by reading.
          const TFResourceValue v{0x1000u * n + 0x77u, nullptr, int32_t(n % 4) + 1};
          std::memcpy(p, &v, sizeof v);
          break;
        }
        // Fails loudly, so a class that gains a new kind of row cannot pass with that row left at
        // zero.
        default: ADD_FAILURE() << "a row kind these classes do not have";
      }
    }
    // 16 is accepted here and 17 is refused in the next test. The value goes into the same bytes
    // the comparison uses, so the read-back still matches.
    if (id == 341) reinterpret_cast<TECObjectiveSpritePickupParameters*>(values.data())->objectiveIndex = 16;
    for (size_t encoding = 0; encoding < 2; ++encoding) {
      SCOPED_TRACE(encoding ? "binary" : "text");
      std::string log;
      CFEntityClass* instance = parseBlock(id, values.data(), encoding, &log);
      ASSERT_NE(instance, nullptr);
      // Every value lies within its range, so the class has no reason to mark the parse as failed.
      EXPECT_EQ(instance->flags & FENTCLASS_PARSEFAILED, 0u) << log;
      const uint8_t* got = block(instance);
      for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE("value row " + std::to_string(i));
        // For these two kinds only the four hash bytes were filled in, so only they are compared,
        // whatever else the row's storage holds.
        const size_t width = r[i].kind == FVALUE_NODE || r[i].kind == FVALUE_TEXTURECLIENT ? 4 : r[i].width;
        // Hash and location are compared one by one, which leaves the client pointer out of it.
        if (r[i].kind == FVALUE_RESOURCE) {
          TFResourceValue a, b;
          std::memcpy(&a, got + r[i].offset, sizeof a);
          std::memcpy(&b, values.data() + r[i].offset, sizeof b);
          EXPECT_EQ(a.nameCrc, b.nameCrc);
          EXPECT_EQ(a.location, b.location);
        } else {
          EXPECT_EQ(std::memcmp(got + r[i].offset, values.data() + r[i].offset, width), 0);
        }
      }
      frReleaseEntityClass(instance);
    }
  }
}

// Each case spoils a single field of an otherwise default block. The class must keep its own
// default for that field, name the bad value in the log, mark the instance as failed and still
// read the fields around it.
TEST_F(LevelItemClassesTest, OutOfRangeValuesKeepTheClassesDefaultAndFailTheParse) {
  struct Case {
    EFEntityClassId id;
    size_t offset;
    size_t width;
    int32_t bad;
    // The default of the class in question, not a common fallback: an out-of-range pickup type
    // leaves 1 in class 293 and 3 in class 185.
    int32_t kept;
    const char* logged;
  };
  using S = TECRefPointSpriteParameters;
  using P = TECSpritePickupParameters;
  using O = TECObjectiveSpritePickupParameters;
  // pickupType sits in a nested structure, so its place in the block is the sum of both offsets.
  const size_t type = offsetof(P, pickup) + offsetof(TECPickupValues, pickupType);
  // Type 12 and objective 17 lie one past the values 11 and 16 that the previous test has
  // accepted, which pins the upper ends. The negative cases pin the lower ones.
  const Case cases[] = {
      {81, type, 4, 12, 0, "pickup type 12"},
      {293, type, 4, -1, 1, "pickup type -1"},
      {185, type, 4, 1000, 3, "pickup type 1000"},
      {341, offsetof(O, objectiveIndex), 4, 17, 0, "objective 17"},
      {341, offsetof(O, objectiveIndex), 4, -1, 0, "objective -1"},
      {60, offsetof(S, frameCount), 1, 65, 0, "frame count 65"},
      {192, offsetof(S, frameCount), 1, 200, 25, "frame count 200"},
      {60, offsetof(S, columns), 1, 0, 1, "0 columns"},
      {293, offsetof(S, columns), 1, 0, 4, "0 columns"},
      {273, offsetof(S, columns), 1, 0, 4, "0 columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(descriptor(c.id)->name) + ": " + c.logged);
    std::vector<uint8_t> values(descriptor(c.id)->blockSize);
    // Starting from the shared class's own values leaves the spoiled field as the only possible
    // cause of a failure.
    std::memcpy(values.data(), block(fGlobalEntityClasses[c.id]), values.size());
    // Only the field's width is copied, so for the one-byte fields the neighbouring bytes keep
    // their defaults.
    std::memcpy(values.data() + c.offset, &c.bad, c.width);
    const float size = 77.0f;  // a neighbour that must still be read
    // The sprite's values stand at the start of the block in the pickup classes too, so one offset
    // serves every class in the table.
    std::memcpy(values.data() + offsetof(S, size), &size, 4);
    for (size_t encoding = 0; encoding < 2; ++encoding) {
      std::string log;
      CFEntityClass* instance = parseBlock(c.id, values.data(), encoding, &log);
      // A failed parse still returns an instance. The failure shows only in its flag and in the
      // log.
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->flags & FENTCLASS_PARSEFAILED, uint32_t(FENTCLASS_PARSEFAILED));
      EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      // Starts at 0, so a one-byte copy leaves the upper bytes clear. The cast then extends the
      // byte as a signed value; 25 stays 25.
      int32_t kept = 0;
      std::memcpy(&kept, block(instance) + c.offset, c.width);
      if (c.width == 1) kept = int8_t(kept);
      EXPECT_EQ(kept, c.kept);
      EXPECT_EQ(fRefPointSpriteSettings(instance)->size, 77.0f);
      frReleaseEntityClass(instance);
    }
  }
}

// First compares which rows are marked for blending, then runs one real blend to see the
// arithmetic.
TEST_F(LevelItemClassesTest, BlendsMixTheirNumbersOnly) {
  struct Case {
    EFEntityClassId id;
    std::vector<size_t> blended;  // value rows that blend; every other row keeps the instance's own
  };
  // A subclass may add rows that blend: the pickup keeps the sprite's rows 3 to 8 and adds 11, 12,
  // 14 and 15. The objective pickup adds none beyond those.
  const Case cases[] = {
      {60, {3, 4, 5, 6, 7, 8}},
      {81, {3, 4, 5, 6, 7, 8, 11, 12, 14, 15}},
      {341, {3, 4, 5, 6, 7, 8, 11, 12, 14, 15}},
      {167, {3, 4, 5, 6, 7, 8, 11, 12, 14, 15}},
      {305, {2}},
      {288, {6}},
      {336, {}},
      {195, {}},
      {161, {}},
      {137, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(descriptor(c.id)->name);
    const std::vector<TFValueDescriptor> r = rows(c.id);
    std::vector<size_t> blended;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].blend == FBLEND_LERP) blended.push_back(i);
    EXPECT_EQ(blended, c.blended);
  }
  // Bytes truncate toward zero; the depth write stays the instance's.
  CFEntityClass* a = fCreateEntityClass(descriptor(81));
  CFEntityClass* b = fCreateEntityClass(descriptor(81));
  CFEntityClass* mix = fCreateEntityClass(descriptor(81));
  // Halfway between 10 and 13 is 11.5, which is stored as 11. Halfway between the pickup values 1
  // and 10 is 5.5, stored as 5.
  fSpritePickupSettings(a)->sprite.frameCount = 10;
  fSpritePickupSettings(b)->sprite.frameCount = 13;
  fSpritePickupSettings(b)->sprite.depthWrite = 1;
  fSpritePickupSettings(a)->sprite.size = 10.0f;
  fSpritePickupSettings(b)->sprite.size = 20.0f;
  fSpritePickupSettings(a)->pickup.pickupValue = 1;
  fSpritePickupSettings(b)->pickup.pickupValue = 10;
  // Set in one source only. The result must keep its own 0, which shows that a type is neither
  // mixed nor taken over from a source.
  fSpritePickupSettings(b)->pickup.pickupType = 5;
  // The object called receives the result, and the other two are only read. The factor 0.5 makes
  // the order of the sources irrelevant to the numbers expected here.
  mix->BlendValues(a, b, 0.5f);
  EXPECT_EQ(fSpritePickupSettings(mix)->sprite.frameCount, 11);
  EXPECT_EQ(fSpritePickupSettings(mix)->sprite.size, 15.0f);
  EXPECT_EQ(fSpritePickupSettings(mix)->sprite.depthWrite, 0);
  EXPECT_EQ(fSpritePickupSettings(mix)->pickup.pickupValue, 5);
  EXPECT_EQ(fSpritePickupSettings(mix)->pickup.pickupType, 0);
  // These were made with fCreateEntityClass, so they are destroyed directly and not released like
  // the instances a parser hands out.
  for (CFEntityClass* c : {a, b, mix}) fDestroyEntityClass(c);
}

// Runs once without a texture name and once with one, since a name of 0 must not lead to a client.
TEST_F(LevelItemClassesTest, TheSpriteHoldsOneTextureClientByItsOwnDeployLocation) {
  for (uint32_t texture : {0u, 0x5150A0A0u}) {
    SCOPED_TRACE(texture);
    CFEntityClass* sprite = fCreateEntityClass(descriptor(60));
    TECRefPointSpriteParameters* s = fRefPointSpriteSettings(sprite);
    s->texture.nameCrc = texture;
    s->textureDeploy = 2;  // the global sector's package
    // The two numbers are package hashes. Location 2 has to pick the first, 0x6100, and 0x6200 is
    // there to show up if the wrong one is taken.
    sprite->RegisterResourceClients(world, 0x6100u, 0x6200u);
    if (texture == 0) {
      EXPECT_EQ(s->texture.client, nullptr);
    } else {
      ASSERT_NE(s->texture.client, nullptr);
      EXPECT_EQ(s->texture.client->type, FRESCLIENT_TEXTURE);
      EXPECT_EQ(s->texture.client->nameCRC, texture);
      EXPECT_EQ(s->texture.client->packageCRC, 0x6100u);
      EXPECT_EQ(s->texture.client->refCount, 1);
    }
    sprite->UnregisterResourceClients();
    // Unregistering clears the pointer as well, so the block holds no stale client. s points into
    // the class and must not be used after the next line.
    EXPECT_EQ(s->texture.client, nullptr);
    fDestroyEntityClass(sprite);
  }
}

TEST_F(LevelItemClassesTest, TwoActorPlacesOfOneAnimationHoldAClientEach) {
  CFEntityClass* none = fGlobalEntityClasses[161]->ReplicateEntityClass();
  // Replicating makes the instance and copying fills in its values. Changing the name on the copy
  // therefore leaves the shared class as it was.
  none->CopyEntityClass(fGlobalEntityClasses[161]);
  none->RegisterResourceClients(world, 0, 0);
  // With the class's default animation nothing is registered, so a place that names no animation
  // holds no client.
  EXPECT_EQ(fRefPointCutsceneActorSettings(none)->animation.client, nullptr);
  frReleaseEntityClass(none);

  CFEntityClass* places[2];
  // Loops by reference to the pointer, so each new instance is stored in the array.
  for (CFEntityClass*& place : places) {
    place = fGlobalEntityClasses[161]->ReplicateEntityClass();
    ASSERT_NE(place, nullptr);
    place->CopyEntityClass(fGlobalEntityClasses[161]);
    fRefPointCutsceneActorSettings(place)->animation.nameCrc = 0xA11A7100u;
    place->RegisterResourceClients(world, 0, 0);
  }
  CFResourceClient* clients[2];
  for (int i = 0; i < 2; ++i) {
    clients[i] = fRefPointCutsceneActorSettings(places[i])->animation.client;
    ASSERT_NE(clients[i], nullptr);
    // Checks the concrete class, which the type number alone does not prove.
    EXPECT_NE(dynamic_cast<CFAnimationResource*>(clients[i]), nullptr);
    EXPECT_EQ(clients[i]->type, FRESCLIENT_ANIMDATA);
    EXPECT_EQ(clients[i]->nameCRC, 0xA11A7100u);
    // The default location is 4 and both package hashes passed are 0, yet the client is open to
    // any package. The hashes are not used for this location.
    EXPECT_EQ(clients[i]->packageCRC, FRESCLIENT_ANYPACKAGECRC);
    EXPECT_EQ(clients[i]->refCount, 1);
  }
  // The name is the same, but each place has its own client with one reference, so one can
  // unregister without disturbing the other.
  EXPECT_NE(clients[0], clients[1]);
  for (CFEntityClass* place : places) {
    place->UnregisterResourceClients();
    EXPECT_EQ(fRefPointCutsceneActorSettings(place)->animation.client, nullptr);
    frReleaseEntityClass(place);
  }
}

TEST_F(LevelItemClassesTest, TheCutsceneCameraPlaceRegistersACameraActorOfItsOwn) {
  CFEntityClass* place = fGlobalEntityClasses[137]->ReplicateEntityClass();
  ASSERT_NE(place, nullptr);
  place->CopyEntityClass(fGlobalEntityClasses[137]);
  TECRefPointCutsceneCameraParameters* k = fRefPointCutsceneCameraSettings(place);
  k->cameraActor.nameCrc = 0xCA3E7A00u;
  // Location 2 selects the first package hash, as it does for the sprite's texture.
  k->cameraActor.location = 2;
  place->RegisterResourceClients(world, 0x6100u, 0x6200u);
  // The client must be the camera's own kind of actor resource. Any other kind makes the cast give
  // null and ends the test here.
  auto* client = dynamic_cast<CCameraActorResource*>(k->cameraActor.client);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->type, FRESCLIENT_ACTOR);
  EXPECT_EQ(client->nameCRC, 0xCA3E7A00u);
  EXPECT_EQ(client->packageCRC, 0x6100u);
  EXPECT_EQ(client->refCount, 1);
  place->UnregisterResourceClients();
  EXPECT_EQ(k->cameraActor.client, nullptr);
  frReleaseEntityClass(place);
}
