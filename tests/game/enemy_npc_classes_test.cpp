// The ground and flying enemies', the armour's, the race opponent's and the characters'
// classes: names, node classes, signatures, value counts, ancestors and the
// rows that blend; defaults and the inherited ones each class changes; bytes
// signed or not; the bursting enemy's glow client; node pointers kept by a
// copy after fix-up; the armour's bone name cut to its field; and the
// train-stoppers records that share their leading values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Written straight after a record and read back as the next integer, so a record that takes one
// token too many or too few shows up at once. The top bit is clear, which lets the value fit
// int32_t without narrowing.
constexpr int32_t kAfterRecord = 0x7EADBEEF;

struct EnemyClassesTest : DescribedClassTest {};
struct EnemyClassesWorldTest : GameWorldTest {};

struct Case {
  EFEntityClassId id;
  const char* name;
  // Null when the class has no node class of its own; the descriptor's CRC must then be 0.
  const char* nodeClass;
  uint32_t signature;
  // Tokens in a whole record, inherited values included: the tall enemy adds no rows and still
  // counts 98, as the patrolling enemy does.
  int values;
  // The ancestors in any order, since the test sorts them; the class's own id is left out because
  // HasParentClass is not true of the class itself.
  std::vector<EFEntityClassId> ancestors;
  // Indexes into the class's own rows only, so 0 is the first row it adds to its parent's.
  // Blending rows of an ancestor belong in that ancestor's entry.
  std::vector<int> ownBlended;  // own rows that blend
};
// The table is built once, on the first call. A new class needs its nearer ancestors passed to the
// lambda, which appends the three character ids: on({96, 188}) gives {96, 188, 56, 334, 64}.
const std::vector<Case>& cases() {
  static const std::vector<EFEntityClassId> character = {56, 334, 64};
  // The list is taken by value, so each call extends its own copy.
  auto on = [](std::vector<EFEntityClassId> more) {
    for (EFEntityClassId id : {56, 334, 64}) more.push_back(id);
    return more;
  };
  static const std::vector<Case> all = {
      {188, "Platform Enemy", "CPropPlatformEnemy", 0x43F45944u, 82, character, {0, 1, 5}},
      {71, "Tethered Enemy", "CPropTetheredEnemy", 0x428F82A0u, 87, on({188}), {0, 1, 2}},
      {96, "Patrolling Enemy", "CPropPatrollingEnemy", 0xBB5126F0u, 98, on({188}), {2, 4, 5, 6, 7}},
      {226, "Armoured Enemy", "CPropArmouredEnemy", 0x58780A3Eu, 101, on({96, 188}), {0}},
      {343, "Tall Enemy", "CPropPatrollingEnemy", 0xBB5126F0u, 98, on({96, 188}), {}},
      {365, "Bursting Enemy", "CPropBurstingEnemy", 0xE15A2BF4u, 100, on({96, 188}), {}},
      {90, "Ramming Enemy", "CPropRammingEnemy", 0xF84D433Au, 83, on({188}), {0}},
      {105, "Spitting Enemy", "CPropSpittingEnemy", 0x803490C2u, 86, on({188}), {0, 1}},
      {116, "Melee Enemy Armour", "CPropMeleeEnemyArmour", 0x351E697Du, 47, {334, 64}, {}},
      {206, "Driving Opponent", "CPropDrivingOpponent", 0x9414B741u, 80, character, {1, 2, 3}},
      {128, "Asteroid Character", "CPropAsteroidCharacter", 0x0776BCF0u, 76, character, {}},
      {70, "Sneaky Dumrel Character", "CPropSneakyDumrel", 0x0776BCF0u, 76, character, {}},
      {292, "Train Stopers Character", "CTrainStopersCharacter", 0x6EDCA968u, 78, character, {}},
      {376, "Dreaded Burlow Character", "CTrainStopersCharacter_DreadedBurlow", 0xEF40646Bu, 84, on({292}), {}},
      {310, "Velder Burlow Character", "CTrainStopersCharacter_VelderBurlow", 0x46578367u, 82, on({292}), {}},
      {108, "Flying Enemy", nullptr, 0x871531A6u, 80, character, {0, 3}},
      {249, "Flying Hover Enemy", "CPropFlyingHoverEnemy", 0x8968AEC9u, 90, on({108}), {0, 1, 2, 3, 4, 5, 8, 9}},
      {272, "Flying Spline Enemy", "CPropFlyingSplineEnemy", 0xD7CAF31Du, 83, on({108}), {1, 2}},
      {252, "Giant Snivvet Boss", "CPropGiantSnivvetBoss", 0x25972548u, 83, character, {4}},
      {291, "RoofTop Snivvet", "CPropRoofTopSnivvet", 0x08927E1Au, 86, on({252}), {}},
      {230, "Giant Snivvet Enemy", nullptr, 0x0776BCF0u, 76, character, {}},
      {84, "Giant Snivvet Helicopter", "CPropGiantSnivvetHelicopter", 0x33C11DA0u, 80, on({230}), {0, 1, 2}},
      {52, "Giant Snivvet Vehicle", "CPropGiantSnivvetVehicleEnemy", 0x33C11DA0u, 80, on({230}), {0, 1, 2}},
      {207, "RoofTop Satellite", "CPropRoofTopSatellite", 0x4376D1BFu, 53, {334, 64}, {0, 1}},
      {203, "RoofTop ShrinkRay", "CPropRoofTopShrinkRay", 0x1CF9BA37u, 55, {207, 334, 64}, {}},
      {106, "RoofTop Breakable Window", "CPropRoofTopBreakableWindow", 0xA2F1A457u, 46, {334, 64}, {}},
      {304, "Giant Snivvet Collision Cylinder", "CPropGiantSnivvetCollisionCylinder", 0x03692348u, 39, {64}, {}},
  };
  return all;
}
}  // namespace

TEST_F(EnemyClassesTest, NamesNodeClassesSignaturesCountsAncestorsAndBlends) {
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    // Fatal because every later check reads this descriptor. A table row can point at another
    // class's descriptor, and a wrong one would make all the checks below misleading.
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // Class names are hashed in lower case, so scripts may spell them in any case, while the node
    // class name in the next check is hashed exactly as written.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    EXPECT_EQ(d.signature, c.signature);
    // These rows cover the whole chain from the ancestors down, unlike d.values, which holds just
    // what this class adds. The layout built from them points into this vector, so the vector has
    // to outlive its use.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d.blockSize}), c.values);
    std::vector<int> blended;
    for (int i = 0; i < d.values.count; ++i)
      if (d.values.values[i].blend == FBLEND_LERP) blended.push_back(i);
    EXPECT_EQ(blended, c.ownBlended);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    std::vector<EFEntityClassId> ancestors;
    // Every id is asked, not only the expected ones, so an ancestor too many fails as surely as a
    // missing one. The ids are found in ascending order, hence the sort of the expected list
    // below.
    for (int id = 0; id < table.count; ++id)
      if (shared->HasParentClass(EFEntityClassId(id))) ancestors.push_back(EFEntityClassId(id));
    std::vector<EFEntityClassId> expected = c.ancestors;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ancestors, expected);
  }
  // The tall enemy is the patrolling enemy's block under another id and name.
  EXPECT_EQ(descriptor(343).values.count, 0);
  // With no rows of its own and the same block size, a tall enemy can be read through the
  // patrolling enemy's struct, as the defaults test does.
  EXPECT_EQ(descriptor(343).blockSize, descriptor(96).blockSize);
  EXPECT_EQ(descriptor(343).nodeClassCrc, descriptor(96).nodeClassCrc);
}

TEST_F(EnemyClassesTest, DefaultsAndTheInheritedOnesEachClassChanges) {
  // The defaults are read from the shared instances, so this test holds only while nothing has
  // written into them. A test that needs other values should change a copy of the block, as
  // SignedAndUnsignedBytes does.
  const TECPlatformEnemyValues* platform = fPlatformEnemySettings(fGlobalEntityClasses[188]);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->health, 1);
  EXPECT_EQ(platform->spotPlayerRange, 500.0f);
  EXPECT_EQ(platform->confineNavMesh.crc, 0u);
  const TECPatrollingEnemyParameters* patrolling = fPatrollingEnemySettings(fGlobalEntityClasses[96]);
  ASSERT_NE(patrolling, nullptr);
  EXPECT_EQ(patrolling->character.object.shadowKind, 1);
  // The platform accessor returns only the values that class adds, so the character part is
  // reached by casting the whole block. The parent's 0 beside the child's 1 shows that the
  // patrolling enemy changes its own default and leaves its parent's alone.
  EXPECT_EQ(reinterpret_cast<TECPlatformEnemyParameters*>(block(fGlobalEntityClasses[188]))->character.object.shadowKind,
            0);
  EXPECT_EQ(patrolling->patrolMode, 1);
  EXPECT_EQ(patrolling->walkSpeed, 6.0f);
  EXPECT_EQ(patrolling->runSpeed, 6.0f);
  EXPECT_EQ(patrolling->attackCost, 2);
  EXPECT_EQ(patrolling->defeatPickupCount, 3);
  EXPECT_EQ(patrolling->attackInterval, 2.0f);
  // The tall enemy starts as the patrolling one does.
  const TECPatrollingEnemyParameters* tall = fPatrollingEnemySettings(fGlobalEntityClasses[343]);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->character.object.shadowKind, 1);
  EXPECT_EQ(tall->patrolMode, 1);
  EXPECT_EQ(tall->walkSpeed, 6.0f);
  EXPECT_EQ(tall->attackCost, 2);
  EXPECT_EQ(tall->character.projectileType, 4);
  const TECArmouredEnemyParameters* armoured = fArmouredEnemySettings(fGlobalEntityClasses[226]);
  ASSERT_NE(armoured, nullptr);
  // The armoured enemy lowers the inherited walk speed from 6 to 2, while shadowKind still comes
  // through from the patrolling enemy as 1.
  EXPECT_EQ(armoured->patrolling.walkSpeed, 2.0f);
  EXPECT_EQ(armoured->patrolling.character.object.shadowKind, 1);
  EXPECT_EQ(armoured->turnSpeedScale, 0.5f);
  const TECBurstingEnemyParameters* bursting = fBurstingEnemySettings(fGlobalEntityClasses[365]);
  ASSERT_NE(bursting, nullptr);
  // Only the run speed is changed here, from 6 to 10; the walk speed checked next stays at the
  // patrolling enemy's 6.
  EXPECT_EQ(bursting->patrolling.runSpeed, 10.0f);
  EXPECT_EQ(bursting->patrolling.walkSpeed, 6.0f);
  EXPECT_EQ(bursting->inflateGlowTexture.nameCrc, 0xE05C77DDu);
  EXPECT_EQ(bursting->inflateGlowTexture.location, FDEPLOY_ANY);
  const TECTetheredEnemyParameters* tethered = fTetheredEnemySettings(fGlobalEntityClasses[71]);
  ASSERT_NE(tethered, nullptr);
  EXPECT_EQ(tethered->tetherRange, 500.0f);
  EXPECT_EQ(tethered->moveSpeed, 15.0f);
  EXPECT_EQ(tethered->reservedFloat85, 1000.0f);
  EXPECT_EQ(fRammingEnemySettings(fGlobalEntityClasses[90])->chargeRange, 500.0f);
  const TECSpittingEnemyParameters* spitting = fSpittingEnemySettings(fGlobalEntityClasses[105]);
  ASSERT_NE(spitting, nullptr);
  EXPECT_EQ(spitting->character.projectileType, 7);
  EXPECT_EQ(spitting->fireRange, 2000.0f);
  EXPECT_EQ(spitting->fireInterval, 3.0f);
  // This cast relies on the character's parameters standing at the start of the block. The ramming
  // enemy keeps 4 where its sibling, the spitting enemy, has 7, so that change did not reach the
  // shared parent.
  EXPECT_EQ(reinterpret_cast<TECCharacterParameters*>(block(fGlobalEntityClasses[90]))->projectileType, 4);
  EXPECT_EQ(fMeleeEnemyArmourSettings(fGlobalEntityClasses[116])->attachBoneName[0], '\0');
  const TECDrivingOpponentParameters* opponent = fDrivingOpponentSettings(fGlobalEntityClasses[206]);
  ASSERT_NE(opponent, nullptr);
  EXPECT_EQ(opponent->slowdownDistance, 13000.0f);
  EXPECT_EQ(opponent->maxSpeed, 140.0f);
  EXPECT_EQ(opponent->minSpeed, 5.0f);
  // Classes 128 and 70 have the same signature and the same 76 values as the plain character. What
  // sets them apart in these tests is the node class and this default, 3 against 0.
  EXPECT_EQ(reinterpret_cast<TECCharacterParameters*>(block(fGlobalEntityClasses[128]))->expressionKind, 3);
  EXPECT_EQ(reinterpret_cast<TECCharacterParameters*>(block(fGlobalEntityClasses[70]))->expressionKind, 0);
  const TECFlyingEnemyParameters* flying = fFlyingEnemySettings(fGlobalEntityClasses[108]);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->health, 1.0f);
  EXPECT_EQ(flying->aimLead, 0.0f);
  EXPECT_EQ(flying->character.projectileType, 4);
  const TECFlyingHoverEnemyParameters* hover = fFlyingHoverEnemySettings(fGlobalEntityClasses[249]);
  ASSERT_NE(hover, nullptr);
  EXPECT_EQ(hover->flying.character.projectileType, 4);
  EXPECT_EQ(hover->approachLeadTime, 3.0f);
  EXPECT_EQ(hover->matchLeadTime, 2.0f);
  EXPECT_EQ(hover->reservedFloat85, 2.0f);
  EXPECT_EQ(hover->approachTime, 5.0f);
  EXPECT_EQ(hover->shotInterval, 2.0f);
  EXPECT_EQ(hover->shotIntervalSpread, 2.0f);
  const TECFlyingSplineEnemyParameters* spline = fFlyingSplineEnemySettings(fGlobalEntityClasses[272]);
  ASSERT_NE(spline, nullptr);
  // The spline enemy changes the projectile type to 10, while the hover enemy, under the same
  // parent, keeps the inherited 4.
  EXPECT_EQ(spline->flying.character.projectileType, 10);
  EXPECT_EQ(spline->splineSpeed, 15.0f);
  EXPECT_EQ(spline->splineFireInterval, 0.0f);
  EXPECT_NE(fFlyingEnemySettings(fGlobalEntityClasses[272]), nullptr);
  // An accessor accepts its class and that class's descendants. The spline enemy therefore passes
  // the flying enemy's accessor above but gives null here, where the hover enemy is only a
  // sibling.
  EXPECT_EQ(fFlyingHoverEnemySettings(fGlobalEntityClasses[272]), nullptr);
  // The boss names its laser by default, and so does its roof-top form.
  for (EFEntityClassId id : {252, 291}) {
    SCOPED_TRACE(id);
    const TECGiantSnivvetBossParameters* boss = fGiantSnivvetBossSettings(fGlobalEntityClasses[id]);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->laserEffectNode.crc, 0x83F0C747u);
    // The default is just the node's name CRC. The pointer stays null until a fix-up pass looks
    // the name up in a world.
    EXPECT_EQ(boss->laserEffectNode.node, nullptr);
    EXPECT_EQ(boss->travelSpline.crc, 0u);
    EXPECT_EQ(boss->resumeTravelDelay, 0.0f);
  }
  EXPECT_EQ(fRoofTopSnivvetSettings(fGlobalEntityClasses[291])->turnToPlayer, 1);
  EXPECT_EQ(fRoofTopSnivvetSettings(fGlobalEntityClasses[291])->laserStyle, 0);
  const TECGiantSnivvetHelicopterParameters* heli = fGiantSnivvetHelicopterSettings(fGlobalEntityClasses[84]);
  ASSERT_NE(heli, nullptr);
  EXPECT_EQ(heli->character.projectileType, 13);
  EXPECT_EQ(heli->engageRange, 13000.0f);
  EXPECT_EQ(heli->hoverDistanceMin, 3500.0f);
  EXPECT_EQ(heli->hoverDistanceMax, 5000.0f);
  const TECGiantSnivvetVehicleParameters* vehicle = fGiantSnivvetVehicleSettings(fGlobalEntityClasses[52]);
  ASSERT_NE(vehicle, nullptr);
  // The vehicle shares the helicopter's signature and value count, so the defaults have to tell
  // them apart: projectile type 4 against 13 and engage range 7000 against 13000.
  EXPECT_EQ(vehicle->character.projectileType, 4);
  EXPECT_EQ(vehicle->engageRange, 7000.0f);
  EXPECT_EQ(vehicle->splineSpeed, 7.0f);
  EXPECT_EQ(vehicle->movingShotInterval, 2.0f);
  // Class 203 is the shrink ray, read here through its parent's accessor, so these are the
  // satellite values as its child inherits them.
  const TECRoofTopSatelliteParameters* satellite = fRoofTopSatelliteSettings(fGlobalEntityClasses[203]);
  ASSERT_NE(satellite, nullptr);
  EXPECT_EQ(satellite->reservedFloat47, 4.0f);
  EXPECT_EQ(satellite->activeTime, 10.0f);
  EXPECT_EQ(satellite->brokenActor.nameCrc, 0xD6AE76E7u);
  EXPECT_EQ(satellite->brokenActor.location, FDEPLOY_ANY);
  // Each class's settings are its own and its children's only.
  EXPECT_NE(fPlatformEnemySettings(fGlobalEntityClasses[105]), nullptr);
  EXPECT_EQ(fPlatformEnemySettings(fGlobalEntityClasses[116]), nullptr);
  EXPECT_NE(fPatrollingEnemySettings(fGlobalEntityClasses[343]), nullptr);
  EXPECT_EQ(fPatrollingEnemySettings(fGlobalEntityClasses[71]), nullptr);
  // Ancestry works one way: the armoured enemy is a patrolling enemy, but a patrolling enemy has
  // no armoured settings.
  EXPECT_EQ(fArmouredEnemySettings(fGlobalEntityClasses[96]), nullptr);
  EXPECT_NE(fTrainStopersCharacterSettings(fGlobalEntityClasses[376]), nullptr);
  EXPECT_EQ(fDreadedBurlowCharacterSettings(fGlobalEntityClasses[310]), nullptr);
  // A null class gives null settings, so the result of a failed lookup can be passed straight to
  // an accessor.
  EXPECT_EQ(fDrivingOpponentSettings(nullptr), nullptr);
  EXPECT_EQ(fMeleeEnemyArmourSettings(nullptr), nullptr);
}

// The attack cost is an unsigned byte; health, pickups and the texture values are signed bytes.
TEST_F(EnemyClassesTest, SignedAndUnsignedBytes) {
  TECPatrollingEnemyParameters v = *fPatrollingEnemySettings(fGlobalEntityClasses[96]);
  // 200 is above 127, so a signed byte would give it back as -56. The negative values below test
  // the opposite case: -2 held in an unsigned byte would come back as 254.
  v.attackCost = 200;
  v.defeatPickupCount = -2;
  v.enemy.health = -3;
  v.enemy.useTextureFrame = -1;
  v.enemy.textureFrameFromHealth = -4;
  v.enemy.textureFrame = -5;
  CFEntityClass* c = read(descriptor(96), v);
  ASSERT_NE(c, nullptr);
  const TECPatrollingEnemyParameters* p = fPatrollingEnemySettings(c);
  EXPECT_EQ(int(p->attackCost), 200);
  EXPECT_EQ(int(p->defeatPickupCount), -2);
  EXPECT_EQ(int(p->enemy.health), -3);
  EXPECT_EQ(int(p->enemy.useTextureFrame), -1);
  EXPECT_EQ(int(p->enemy.textureFrameFromHealth), -4);
  EXPECT_EQ(int(p->enemy.textureFrame), -5);
  frReleaseEntityClass(c);
}

TEST_F(EnemyClassesTest, BlendsTruncateBytesAndLeaveCrcsAlone) {
  CFEntityClass* a = fCreateEntityClass(&descriptor(96));
  CFEntityClass* b = fCreateEntityClass(&descriptor(96));
  CFEntityClass* mix = fCreateEntityClass(&descriptor(96));
  // Each value set in b differs from the default that a keeps, so a row that blends by mistake, or
  // fails to blend, changes the result.
  fPatrollingEnemySettings(b)->enemy.health = 4;  // 1 to 4
  fPatrollingEnemySettings(b)->attackCost = 7;          // 2 to 7
  fPatrollingEnemySettings(b)->walkSpeed = 10.0f;
  fPatrollingEnemySettings(b)->patrolMode = 3;
  fPatrollingEnemySettings(b)->contactSound = 0x5050u;
  fPatrollingEnemySettings(b)->enemy.useTextureFrame = 1;
  mix->BlendValues(a, b, 0.5f);
  const TECPatrollingEnemyParameters* m = fPatrollingEnemySettings(mix);
  EXPECT_EQ(m->enemy.health, 2);  // 2.5, truncated
  // 2 and 7 meet at 4.5, which is truncated to 4 like the health above; the float walk speed goes
  // from 6 and 10 to exactly 8.
  EXPECT_EQ(m->attackCost, 4);
  EXPECT_EQ(m->walkSpeed, 8.0f);
  // This row does not blend, so b's 3 must not show. Both a and the mix began with 1, so the check
  // does not tell which of them supplied the value.
  EXPECT_EQ(m->patrolMode, 1);
  EXPECT_EQ(m->contactSound, 0u);
  EXPECT_EQ(m->enemy.useTextureFrame, 0);
  // These instances came directly from fCreateEntityClass and are destroyed directly, whereas
  // instances read from a record are released.
  for (CFEntityClass* c : {a, b, mix}) fDestroyEntityClass(c);
}

// The glow texture is one client, registered once and released once, where the record's location says.
TEST_F(EnemyClassesTest, TheBurstingEnemysGlowIsAClientRegisteredAndReleasedOnce) {
  TECBurstingEnemyParameters v = *fBurstingEnemySettings(fGlobalEntityClasses[365]);
  v.inflateGlowTexture.location = FDEPLOY_FIRST;
  CFEntityClass* c = read(descriptor(365), v);
  ASSERT_NE(c, nullptr);
  // A reference into the instance's own block, so the client pointer can be watched through
  // registering and unregistering. It must not be used once the instance is released.
  TFResourceValue& glow = fBurstingEnemySettings(c)->inflateGlowTexture;
  EXPECT_EQ(glow.nameCrc, 0xE05C77DDu);
  EXPECT_EQ(glow.location, FDEPLOY_FIRST);
  // The two package CRCs differ so that the client shows which was picked: a location of
  // FDEPLOY_FIRST takes the last argument, 0x6200.
  c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(glow.client, nullptr);
  EXPECT_EQ(glow.client->type, FRESCLIENT_TEXTURE);
  EXPECT_EQ(glow.client->nameCRC, 0xE05C77DDu);
  EXPECT_EQ(glow.client->packageCRC, 0x6200u);
  EXPECT_EQ(glow.client->refCount, 1);
  c->UnregisterResourceClients();
  EXPECT_EQ(glow.client, nullptr);
  frReleaseEntityClass(c);
  // No texture named: no client.
  v.inflateGlowTexture.nameCrc = 0;
  CFEntityClass* none = read(descriptor(365), v);
  ASSERT_NE(none, nullptr);
  none->RegisterResourceClients(world, 0x6100u, 0x6200u);
  EXPECT_EQ(fBurstingEnemySettings(none)->inflateGlowTexture.client, nullptr);
  // Unregistering is run here with no client held, the case of a class whose texture was never
  // named.
  none->UnregisterResourceClients();
  frReleaseEntityClass(none);
}

// The helicopter's and the vehicle's records are read alike, each into its own values.
TEST_F(EnemyClassesTest, HelicopterAndVehicleRecordsShareTheirShape) {
  const std::vector<TFValueDescriptor> heli = tools::worldEntityClassRows(descriptor(84));
  const std::vector<TFValueDescriptor> vehicle = tools::worldEntityClassRows(descriptor(52));
  ASSERT_EQ(heli.size(), vehicle.size());
  for (size_t i = 0; i < heli.size(); ++i) {
    // Kind and width decide how a record's tokens are read, so these two must match row by row.
    // Offsets are not compared.
    EXPECT_EQ(heli[i].kind, vehicle[i].kind) << i;
    EXPECT_EQ(heli[i].width, vehicle[i].width) << i;
  }
  TECGiantSnivvetVehicleParameters v = *fGiantSnivvetVehicleSettings(fGlobalEntityClasses[52]);
  v.splineSpeed = 9.0f;
  v.hasRocketLauncher = 1;
  CFEntityClass* c = read(descriptor(52), v);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(fGiantSnivvetVehicleSettings(c)->splineSpeed, 9.0f);
  EXPECT_EQ(fGiantSnivvetVehicleSettings(c)->hasRocketLauncher, 1);
  // The accessor goes by class and not by layout, so a vehicle is refused even though its rows
  // have the helicopter's shape.
  EXPECT_EQ(fGiantSnivvetHelicopterSettings(c), nullptr);
  frReleaseEntityClass(c);
}

// The satellite's broken actor is an actor client, shared by the shrink ray's copy of it and released once each.
TEST_F(EnemyClassesTest, TheSatellitesBrokenActorIsAnActorClient) {
  for (EFEntityClassId id : {207, 203}) {
    SCOPED_TRACE(id);
    // Raw bytes sized by the descriptor, because the loop covers two classes and the shrink ray
    // adds values after the satellite's. A satellite struct would be too small to hold its block.
    std::vector<uint8_t> values(descriptor(id).blockSize);
    std::memcpy(values.data(), block(fGlobalEntityClasses[id]), values.size());
    // The cast works for both ids because the satellite's parameters lead the shrink ray's block.
    reinterpret_cast<TECRoofTopSatelliteParameters*>(values.data())->brokenActor.location = FDEPLOY_FIRST;
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, descriptor(id), 1, values.data());
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    TFResourceValue& broken = fRoofTopSatelliteSettings(c)->brokenActor;
    EXPECT_EQ(broken.nameCrc, 0xD6AE76E7u);
    c->RegisterResourceClients(world, 0x6100u, 0x6200u);
    ASSERT_NE(broken.client, nullptr);
    EXPECT_EQ(broken.client->type, FRESCLIENT_ACTOR);
    EXPECT_EQ(broken.client->nameCRC, 0xD6AE76E7u);
    EXPECT_EQ(broken.client->packageCRC, 0x6200u);
    EXPECT_EQ(broken.client->refCount, 1);
    c->UnregisterResourceClients();
    EXPECT_EQ(broken.client, nullptr);
    frReleaseEntityClass(c);
  }
}

// A name longer than the field is cut to 31 characters with a warning; nothing past the field is written.
TEST_F(EnemyClassesTest, TheArmoursBoneNameIsCutToItsField) {
  const TFEntityClassDescriptor& d = descriptor(116);
  // One name well inside the field, one of exactly 31 characters that fills it beside the
  // terminator, and one that must be cut.
  for (const std::string& name : {std::string("Bip01_Head"), std::string(31, 'b'), std::string(60, 'x')}) {
    SCOPED_TRACE(name.size());
    TECMeleeEnemyArmourParameters v = *fMeleeEnemyArmourSettings(fGlobalEntityClasses[116]);
    std::strcpy(v.attachBoneName, "BONEPLACE");
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, d, 1, reinterpret_cast<const uint8_t*>(&v));
    w.integer(kAfterRecord);
    // The writer's record with the name as written in place of the stand-in.
    std::vector<uint8_t> text = w.text();
    std::string script(text.begin(), text.end());
    const size_t at = script.find("BONEPLACE");
    ASSERT_NE(at, std::string::npos);
    script.replace(at, 9, name);
    ScriptParser s(std::vector<uint8_t>(script.begin(), script.end()));
    CFEntityClass* c = nullptr;
    const std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    ASSERT_NE(c, nullptr);
    // Finding the sentinel next shows that the whole token was consumed, including the 29
    // characters of the longest name that were dropped.
    EXPECT_EQ(s.parser.fGetNextInt(), kAfterRecord);
    const std::string kept = name.substr(0, 31);
    EXPECT_EQ(std::string(fMeleeEnemyArmourSettings(c)->attachBoneName), kept);
    // Compares two truths: the warning must appear for 60 characters and must not appear for 10 or
    // 31.
    EXPECT_EQ(log.find("cut to 31") != std::string::npos, name.size() > 31) << log;
    // The copy holds the name too.
    CFEntityClass* copy = c->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    // ReplicateEntityClass supplies the new instance and CopyEntityClass then fills in the values;
    // the test needs both calls before it reads the name.
    copy->CopyEntityClass(c);
    EXPECT_EQ(std::string(fMeleeEnemyArmourSettings(copy)->attachBoneName), kept);
    frReleaseEntityClass(copy);
    frReleaseEntityClass(c);
  }
}

// The costumed characters read the train-stoppers character's 78 values first; their emotions sit apart.
TEST_F(EnemyClassesTest, TrainStopersRecordsShareTheirLeadingValues) {
  const std::vector<TFValueDescriptor> base = tools::worldEntityClassRows(descriptor(292));
  for (EFEntityClassId id : {376, 310}) {
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(descriptor(id));
    // Fatal because the loop below indexes these rows by the base class's count.
    ASSERT_GT(rows.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_EQ(rows[i].kind, base[i].kind) << id << " " << i;
      // Equal offsets, and not just equal kinds, are what let the train-stoppers accessor read a
      // costumed character's block directly.
      EXPECT_EQ(rows[i].offset, base[i].offset) << id << " " << i;
    }
  }
  // Value numbers of the emotions: 82 and 84 against 80 and 82.
  const size_t first = offsetof(TECDreadedBurlowCharacterParameters, reservedCrc79);
  // Turns a byte offset into a value number, counting four bytes a value from reservedCrc79 as
  // number 79. A field 12 bytes further on is 12 / 4 + 79 = 82, and one 20 bytes on is 84.
  EXPECT_EQ((offsetof(TECDreadedBurlowCharacterParameters, highEmotionAnim) - first) / 4 + 79, 82u);
  EXPECT_EQ((offsetof(TECDreadedBurlowCharacterParameters, lowEmotionAnim) - first) / 4 + 79, 84u);
  // The starting offset is taken from the other costumed character's struct, which holds only
  // while both place their first own value directly after the same 78 shared ones.
  EXPECT_EQ((offsetof(TECVelderBurlowCharacterParameters, highEmotionAnim) - first) / 4 + 79, 80u);
  EXPECT_EQ((offsetof(TECVelderBurlowCharacterParameters, lowEmotionAnim) - first) / 4 + 79, 82u);
  TECDreadedBurlowCharacterParameters dreaded = *fDreadedBurlowCharacterSettings(fGlobalEntityClasses[376]);
  dreaded.trainStopers.idleAnim = 0x1D1Eu;
  dreaded.highEmotionAnim = 0x4160u;
  dreaded.lowEmotionAnim = 0x1060u;
  CFEntityClass* c = read(descriptor(376), dreaded);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(fTrainStopersCharacterSettings(c)->idleAnim, 0x1D1Eu);
  EXPECT_EQ(fDreadedBurlowCharacterSettings(c)->highEmotionAnim, 0x4160u);
  EXPECT_EQ(fDreadedBurlowCharacterSettings(c)->lowEmotionAnim, 0x1060u);
  // Value 83 lies between the two emotions, 82 and 84, so a read that slipped by one place would
  // leave a CRC here.
  EXPECT_EQ(fDreadedBurlowCharacterSettings(c)->reservedCrc83, 0u);
  frReleaseEntityClass(c);
}

// Fix-up finds the enemy's nodes on the last pass; a copy made afterwards keeps the found pointers.
TEST_F(EnemyClassesWorldTest, ACopyOfAPatrollingEnemyAfterFixupKeepsItsNodes) {
  CFWorldNode* mesh = node("Mesh");
  CFWorldNode* path = node("Path");
  CFWorldNode* spark = node("Spark");
  // Called once all three nodes exist and before fix-up searches for them by name. A node added
  // later would need the tree balanced again.
  world->BalanceBinarySearchTree();
  CFEntityClass* c = parse<TECPatrollingEnemyParameters>(96, [](TECPatrollingEnemyParameters& v) {
    v.enemy.confineNavMesh.crc = bkStringLwrCRC("Mesh", 0);
    v.patrolSpline.crc = bkStringLwrCRC("Path", 0);
    v.contactEffectNode.crc = bkStringLwrCRC("Spark", 0);
    // No node has this name, so fix-up must leave the pointer null while still finding the other
    // three.
    v.randomPatrolNavMesh.crc = bkStringLwrCRC("Absent", 0);
  });
  ASSERT_NE(c, nullptr);
  c->PostLoadFixup(world, 0);
  const TECPatrollingEnemyParameters* p = fPatrollingEnemySettings(c);
  EXPECT_EQ(p->enemy.confineNavMesh.node, mesh);
  EXPECT_EQ(p->patrolSpline.node, path);
  EXPECT_EQ(p->contactEffectNode.node, spark);
  EXPECT_EQ(p->randomPatrolNavMesh.node, nullptr);
  CFEntityClass* copy = c->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(c);
  const TECPatrollingEnemyParameters* q = fPatrollingEnemySettings(copy);
  // The copy never goes through PostLoadFixup itself, so this pointer can only have come from
  // CopyEntityClass.
  EXPECT_EQ(q->enemy.confineNavMesh.node, mesh);
  EXPECT_EQ(q->patrolSpline.node, path);
  EXPECT_EQ(q->contactEffectNode.node, spark);
  EXPECT_EQ(q->character.object.shadowKind, 1);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(c);
}
