// The classes of the in-level minigames, the band game's overlay sets, the
// level support nodes, the band flowers and the group nodes: their names,
// node classes, signatures, value counts and ancestors; their defaults and
// blends; the values the rows store specially (a default node CRC, a name
// field, cleared words, bytes); the resource clients they hold or do not; and
// the turret group's two action lists through fix-up, copy and freeing, with
// its roulette hops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/CFAnimationResource.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/overlays/CECBandOverlayClasses.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/fEngineVerbs.h"

namespace {
// Checks the tested classes against a fixed table, then takes single instances through defaults,
// parsing, blending, registration, fix-up, copying and freeing. The first fixture works on
// descriptors and records; the second adds turret group records with action lists and a world of
// named nodes. An integer such as this one is written behind a record and must be the next value
// the parser yields, which shows that the record was consumed exactly. Instances from
// fCreateEntityClass or a factory end in fDestroyEntityClass, parsed and replicated ones in
// frReleaseEntityClass.
constexpr int32_t kAfterRecord = 0x7EADBEEF;

struct ItemClassesTest : DescribedClassTest {};

// One expected descriptor. The table test compares each field with the descriptor or with the
// shared instance of the same id.
struct Case {
  EFEntityClassId id;
  const char* name;
  const char* nodeClass;  // null: data only
  // 0 for the classes without values. It does not identify a class: 259, 317 and 349 have the same
  // one.
  uint32_t signature;
  // Inherited values count too: the harp, 317, expects 2 although it adds none to its parent's 2.
  int values;
  EFEntityClassId parent;  // 0: none among the classes
  // Positions among all rows, the parent's included, in rising order, because the test compares
  // the vectors element by element.
  std::vector<size_t> blended;  // value rows that blend
};
const std::vector<Case>& cases() {
  // Built on the first call and kept, so the reference handed out stays valid.
  static const std::vector<Case> all = {
      {337, "Ref Point Mini Game", "CMiniGameBase", 0x2B54D200u, 8, 0, {}},
      {279, "Mini Game Business Ownership", "CMiniGame_BusinessOwnership", 0x6984296Au, 16, 337, {15}},
      {187, "World Mini Game", "CMiniGame_WorldMiniGame", 0x89B6E090u, 11, 337, {}},
      {171, "Train Stopers Mini Game", "CTrainStopersController", 0x7F9A5A74u, 26, 337, {}},
      {222, "Mini Game Overlay Set", "CMiniGameOverlaySet", 0x1AE63FBCu, 12, 0, {11}},
      {236, "Band Selection Overlay Set", "CBandSelectionOverlaySet", 0x5C219A8Bu, 20, 0, {}},
      {118, "Band Instrument Overlay Strings", "CBandStringOverlay", 0, 0, 0, {}},
      {259, "Band Instrument OverlaySet", "CBandInstrumentOverlaySet", 0xBC1921D3u, 2, 0, {}},
      {79, "Band Instrument OverlaySet Drums", "CBandInstrumentOverlaySetDrums", 0xB4A73BB4u, 25, 259, {6, 11, 16}},
      {102, "Band Instrument OverlaySet Guitar", "CBandInstrumentOverlaySetGuitar", 0xB55B6B45u, 11, 259, {}},
      {374, "Band Instrument OverlaySet Harmonica", "CBandInstrumentOverlaySetHarmonica", 0x885A7A1Du, 7, 259, {}},
      {317, "Band Instrument OverlaySet Harp", "CBandInstrumentOverlaySetHarp", 0xBC1921D3u, 2, 259, {}},
      {300, "Band Instrument OverlaySet Synth", "CBandInstrumentOverlaySetSynth", 0x8706271Bu, 15, 259, {}},
      {132, "Band Instrument OverlaySet Maracas", "CBandInstrumentOverlaySetMaracas", 0x7396F148u, 4, 259, {}},
      {190, "Band Instrument OverlaySet Trombone", "CBandInstrumentOverlaySetTrombone", 0xCF8CD991u, 5, 259, {}},
      {209, "Band Instrument OverlaySet Whistle", "CBandInstrumentOverlaySetWhistle", 0x334B22C1u, 5, 259, {}},
      {349, "Band Instrument Overlay Synth Main Light", "CBandSynthLEDLightOverlay", 0xBC1921D3u, 2, 0, {}},
      {359, "SmartDoorHelper", "CSmartDoorHelper", 0, 0, 0, {}},
      {148, "Fleeing Crowd Manager", "CFleeingCrowdManager", 0x32B3727Eu, 18, 0, {}},
      {377, "Fleeing Crowd Waypoint", "CFleeingCrowdWaypoint", 0x9B5C7E5Eu, 10, 0, {0, 2, 5, 6, 7, 8, 9}},
      {219, "Ref Point Electric Conductor", "CRefPointElectricConductor", 0xDC6D9AB7u, 1, 0, {0}},
      {179, "Second Cutscene Room", nullptr, 0, 0, 0, {}},
      {78, "Ref Point RoofTop  Shadow", "CPropRoofTopShadow", 0x37407CBAu, 5, 0, {1, 2, 3}},
      {89, "FennBand Flower", "CRefBandFlower", 0x2318CD71u, 4, 0, {0, 1}},
      {308, "Advanced Group", "CAdvancedGroup", 0, 0, 0, {}},
      {208, "Turret Group", "CTurretGroup", 0xAC9141DFu, 12, 0, {1, 2, 4, 5, 7, 8, 11}},
  };
  return all;
}
}  // namespace

TEST_F(ItemClassesTest, NamesNodeClassesSignaturesCountsAncestorsAndBlends) {
  ASSERT_EQ(cases().size(), 26u);
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor& d = descriptor(c.id);
    ASSERT_EQ(d.id, c.id);
    EXPECT_STREQ(d.name, c.name);
    // The class name goes through the lower-casing CRC, the node class name below through the
    // plain one, so letter case matters only for the node class.
    EXPECT_EQ(d.nameCrc, bkStringLwrCRC(c.name, 0));
    EXPECT_EQ(d.nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    EXPECT_EQ(d.signature, c.signature);
    // The rows come with those of the parent in front, unlike d.values, which holds only what the
    // class adds. The layout below points into this vector, so it must outlive that call.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d.blockSize}), c.values);
    std::vector<size_t> blended;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].blend == FBLEND_LERP) blended.push_back(i);
    EXPECT_EQ(blended, c.blended);
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    ASSERT_NE(shared, nullptr);
    int ancestors = 0;
    // No class here has more than one ancestor in the table, so the count is 1 or 0, and a wrong
    // or additional ancestor shows even when the right one is present.
    for (int id = 0; id < table.count; ++id) ancestors += shared->HasParentClass(EFEntityClassId(id)) ? 1 : 0;
    EXPECT_EQ(ancestors, c.parent ? 1 : 0);
    if (c.parent) {
      EXPECT_TRUE(shared->HasParentClass(c.parent));
    }
    // A class is not its own parent, so code that asks for "this class or a child" must compare
    // the id as well.
    EXPECT_FALSE(shared->HasParentClass(c.id));
  }
  // Only the instruments are made from world files: the set they derive from has no node factory.
  auto hasRow = [](const char* name) {
    // A linear search by exact name. The names passed in must not be null, which holds for the ids
    // below because each of them has a node class.
    for (const TGameNodeFactory& row : gNodeFactories)
      if (std::strcmp(row.className, name) == 0) return true;
    return false;
  };
  EXPECT_FALSE(hasRow("CBandInstrumentOverlaySet"));
  for (EFEntityClassId id : {79, 102, 374, 317, 300, 132, 190, 209}) EXPECT_TRUE(hasRow(descriptor(id).nodeClassName));
  // The harp is its parent's two values and nothing more.
  EXPECT_EQ(descriptor(317).values.count, 0);
  // Equal block sizes mean that the harp adds no hidden field either, not only no value row.
  EXPECT_EQ(descriptor(317).blockSize, descriptor(259).blockSize);
}

TEST_F(ItemClassesTest, Defaults) {
  const TECRefPointMiniGameParameters* m = fRefPointMiniGameSettings(fGlobalEntityClasses[337]);
  ASSERT_NE(m, nullptr);
  // Three flags in one check: as none is negative, the sum is 0 only if each of them is.
  EXPECT_EQ(m->useCamera + m->cutToCamera + m->cutBack, 0);
  EXPECT_EQ(m->backToPrevious, 1);
  for (const TFNodeValue* n : {&m->camera, &m->introCutscene, &m->wonCutscene, &m->lostCutscene})
    EXPECT_EQ(n->crc, 0u);
  // Each child starts with the parent's defaults.
  for (EFEntityClassId id : {279, 187, 171}) {
    SCOPED_TRACE(id);
    // The parent's accessor accepts an instance of a child, so one set of checks serves all three
    // games.
    const TECRefPointMiniGameParameters* c = fRefPointMiniGameSettings(fGlobalEntityClasses[id]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->useCamera, m->useCamera);
    EXPECT_EQ(c->cutToCamera, m->cutToCamera);
    EXPECT_EQ(c->cutBack, m->cutBack);
    EXPECT_EQ(c->backToPrevious, m->backToPrevious);
    // Field by field: the blocks' padding bytes are no defaults.
    for (const auto& [child, parent] :
         {std::pair{&c->camera, &m->camera}, std::pair{&c->introCutscene, &m->introCutscene},
          std::pair{&c->wonCutscene, &m->wonCutscene}, std::pair{&c->lostCutscene, &m->lostCutscene}}) {
      EXPECT_EQ(child->crc, parent->crc);
      EXPECT_EQ(child->node, parent->node);
      EXPECT_EQ(child->sector, parent->sector);
    }
  }
  const TECMiniGameBusinessOwnershipParameters* b = fMiniGameBusinessOwnershipSettings(fGlobalEntityClasses[279]);
  // A default that is not 0: without any record the effect already names a node, which fix-up then
  // looks up.
  EXPECT_EQ(b->winEffect.crc, 0x3E4831C1u);
  EXPECT_EQ(b->effectPoint, 0xD80A4B47u);
  EXPECT_EQ(b->effectHeight, 200.0f);
  const TECWorldMiniGameParameters* w = fWorldMiniGameSettings(fGlobalEntityClasses[187]);
  EXPECT_EQ(w->worldName[0], '\0');
  EXPECT_EQ(w->keptValue, 4);
  EXPECT_EQ(fTrainStopersMiniGameSettings(fGlobalEntityClasses[171])->pushAnimations.location, FDEPLOY_ANY);
  EXPECT_EQ(fMiniGameOverlaySetSettings(fGlobalEntityClasses[222])->delay, 2.0f);
  EXPECT_EQ(fBandTromboneOverlaySettings(fGlobalEntityClasses[190])->texture.location, FDEPLOY_ANY);
  for (const auto& row : fFleeingCrowdManagerSettings(fGlobalEntityClasses[148])->actors)
    for (const TECFleeingCrowdActor& a : row) {
      EXPECT_EQ(a.actor, 0u);
      EXPECT_EQ(a.location, FDEPLOY_ANY);
    }
  const TECFleeingCrowdWaypointParameters* p = fFleeingCrowdWaypointSettings(fGlobalEntityClasses[377]);
  // Summed like the flags above: the total is 0 only when all four bytes are.
  EXPECT_EQ(p->crowdSize + p->initialState + p->endPoint + p->restPoint, 0);
  EXPECT_EQ(p->radius, 400.0f);
  EXPECT_EQ(p->strollSpeed, 200.0f);
  EXPECT_EQ(p->fleeSpeed, 1500.0f);
  EXPECT_EQ(p->strollBobRate, 0.5f);
  EXPECT_EQ(p->waitBobRate, 0.0f);
  EXPECT_EQ(p->fleeBobRate, 0.167f);
  EXPECT_EQ(fElectricConductorSettings(fGlobalEntityClasses[219])->conductivity, 0.5f);
  const TECRefPointRoofTopShadowParameters* s = fRoofTopShadowSettings(fGlobalEntityClasses[78]);
  EXPECT_EQ(s->texture.location, FDEPLOY_ANY);
  EXPECT_EQ(s->fadeRate, 1.0f);
  EXPECT_EQ(s->growthRate, 2.5f);
  EXPECT_EQ(s->maxHalfSize, 180.0f);
  const TECTurretGroupParameters* t = fTurretGroupSettings(fGlobalEntityClasses[208]);
  EXPECT_EQ(t->roulette, 0);
  EXPECT_EQ(t->leastHops, 3);
  // An exclusive bound: with 3 as the least number the hops run from 3 to 6.
  EXPECT_EQ(t->hopBound, 7);
  EXPECT_EQ(t->hopInterval, 0.5f);
  EXPECT_EQ(t->restTime, 2.0f);
  EXPECT_EQ(t->replaceAtOnce, 0);
  EXPECT_EQ(t->activeAtOnce, 1);
  EXPECT_EQ(t->wavePause, 2.0f);
  EXPECT_EQ(t->startActions, nullptr);
  EXPECT_EQ(t->endActions, nullptr);
  EXPECT_EQ(t->attackCycles, 1);
  // Instances from the factories, never parsed.
  CFEntityClass* drums = EntityClassFactory_BandInstrumentOverlaySetDrums();
  ASSERT_NE(drums, nullptr);
  // The factory alone must set the cymbals' angles and clear their node pointers, since no record
  // is read and no fix-up runs on this instance.
  for (const TECBandCymbalOverlays& c : fBandDrumsOverlaySettings(drums)->cymbals) {
    EXPECT_EQ(c.tiltAngle, 5.0f);
    for (const TFNodeValue* n : {&c.rest, &c.stroke, &c.tilt, &c.flash}) EXPECT_EQ(n->node, nullptr);
  }
  // The instrument set's accessor works on the drums too, because their block starts with the
  // parent's.
  EXPECT_EQ(fBandInstrumentOverlaySetSettings(drums)->strings.crc, 0u);
  CFEntityClass* flower = EntityClassFactory_FennBandFlower();
  ASSERT_NE(flower, nullptr);
  const TECFennBandFlowerParameters* f = fFennBandFlowerSettings(flower);
  EXPECT_EQ(f->size, 1.0f);
  EXPECT_EQ(f->spin, 1.0f);
  EXPECT_EQ(f->kind, 0);
  EXPECT_EQ(f->direction, 1);
  for (CFEntityClass* c : {drums, flower}) {
    // Factory instances already carry the shared flag, and the test destroys them directly instead
    // of releasing them.
    EXPECT_EQ(c->flags & FENTCLASS_SHARED, FENTCLASS_SHARED);
    fDestroyEntityClass(c);
  }
  // The settings of one class are no other's: the synth's light is no instrument set.
  EXPECT_EQ(fBandInstrumentOverlaySetSettings(fGlobalEntityClasses[349]), nullptr);
  // The harp and the synth's light agree in signature and in number of values, so only the
  // ancestry can separate them here.
  EXPECT_NE(fBandInstrumentOverlaySetSettings(fGlobalEntityClasses[317]), nullptr);
  EXPECT_EQ(fRefPointMiniGameSettings(fGlobalEntityClasses[222]), nullptr);
  // The accessor accepts null and passes it on, so a caller needs only one check, on the result.
  EXPECT_EQ(fTurretGroupSettings(nullptr), nullptr);
}

TEST_F(ItemClassesTest, BlendsTruncateBytesAndMixFloats) {
  // Makes two sources and a target, all with the class's defaults, lets `edit` change the sources,
  // and blends halfway. The sources are destroyed before the target is returned, so the result
  // must not depend on them. The caller destroys the target.
  auto blend = [](EFEntityClassId id, auto edit) {
    CFEntityClass* a = fCreateEntityClass(&descriptor(id));
    CFEntityClass* b = fCreateEntityClass(&descriptor(id));
    CFEntityClass* mix = fCreateEntityClass(&descriptor(id));
    edit(a, b);
    mix->BlendValues(a, b, 0.5f);
    fDestroyEntityClass(a);
    fDestroyEntityClass(b);
    return mix;
  };
  CFEntityClass* waypoint = blend(377, [](CFEntityClass* a, CFEntityClass* b) {
    // The default crowd is 0, so both sources get a number: halfway between 10 and 15 is 12.5,
    // which has a fraction to lose.
    fFleeingCrowdWaypointSettings(a)->crowdSize = 10;
    fFleeingCrowdWaypointSettings(b)->crowdSize = 15;
    fFleeingCrowdWaypointSettings(b)->fleeSpeed = 2500.0f;
    fFleeingCrowdWaypointSettings(b)->restPoint = 1;
  });
  EXPECT_EQ(fFleeingCrowdWaypointSettings(waypoint)->crowdSize, 12);  // 12.5, truncated
  EXPECT_EQ(fFleeingCrowdWaypointSettings(waypoint)->fleeSpeed, 2000.0f);
  EXPECT_EQ(fFleeingCrowdWaypointSettings(waypoint)->restPoint, 0);
  CFEntityClass* turrets = blend(208, [](CFEntityClass* a, CFEntityClass* b) {
    // Halfway is 5.5, stored as 5. Rounding to nearest would give 6, so this pins truncation.
    fTurretGroupSettings(b)->leastHops = 8;  // 3 to 8
    // From the default 1 to 4 the middle is 2.5, stored as 2.
    fTurretGroupSettings(b)->attackCycles = 4;
    fTurretGroupSettings(b)->wavePause = 4.0f;
    fTurretGroupSettings(b)->roulette = 1;
    // Set on the first source, while roulette is set on the second. Both flags are 0 in the
    // result, so a row that does not blend leaves the target's own value and takes from neither
    // source.
    fTurretGroupSettings(a)->replaceAtOnce = 1;
  });
  EXPECT_EQ(fTurretGroupSettings(turrets)->leastHops, 5);
  EXPECT_EQ(fTurretGroupSettings(turrets)->attackCycles, 2);
  EXPECT_EQ(fTurretGroupSettings(turrets)->wavePause, 3.0f);
  EXPECT_EQ(fTurretGroupSettings(turrets)->roulette, 0);
  EXPECT_EQ(fTurretGroupSettings(turrets)->replaceAtOnce, 0);
  CFEntityClass* drums = blend(79, [](CFEntityClass*, CFEntityClass* b) {
    // Only the third cymbal is changed, from 5 to 15 degrees, so the 10 expected in the target
    // also shows that each cymbal blends by its own row.
    fBandDrumsOverlaySettings(b)->cymbals[2].tiltAngle = 15.0f;
    // A CRC names something, and a mix of two CRCs would name nothing, so this row must stay out
    // of the blend.
    fBandDrumsOverlaySettings(b)->pads[0].hit.crc = 0x1234u;
  });
  EXPECT_EQ(fBandDrumsOverlaySettings(drums)->cymbals[2].tiltAngle, 10.0f);
  EXPECT_EQ(fBandDrumsOverlaySettings(drums)->pads[0].hit.crc, 0u);
  CFEntityClass* flower = blend(89, [](CFEntityClass*, CFEntityClass* b) {
    fFennBandFlowerSettings(b)->size = 3.0f;
    fFennBandFlowerSettings(b)->kind = 1;
  });
  EXPECT_EQ(fFennBandFlowerSettings(flower)->size, 2.0f);
  EXPECT_EQ(fFennBandFlowerSettings(flower)->kind, 0);
  for (CFEntityClass* c : {waypoint, turrets, drums, flower}) fDestroyEntityClass(c);
}

// A byte row holds a byte to its far end; the crowd manager clears the word after each actor.
TEST_F(ItemClassesTest, ByteValuesHoldABytesFarEndAndActorWordsStayClear) {
  CFEntityClass* c = nullptr;
  {
    tools::WorldScriptWriter w;
    const TFEntityClassDescriptor& d = descriptor(377);
    // The last argument is the number of values that follow, and the next statement writes just
    // these 10.
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 10);
    // In row order: 255 is the crowd size, 400 the radius, and the 1 after it the end point flag.
    // The five reals 1 to 5 fill the speeds and bob rates.
    w.integer(255).integer(2).real(400.0f).integer(1).integer(0).real(1.0f).real(2.0f).real(3.0f).real(4.0f).real(
        5.0f);
    w.integer(kAfterRecord);
    ScriptParser s(w.text());
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    // Were a byte row to take more or less than one value, this would be a leftover value or run
    // past the marker.
    EXPECT_EQ(s.parser.fGetNextInt(), kAfterRecord);
  }
  ASSERT_NE(c, nullptr);
  // A signed byte would give -1 here.
  EXPECT_EQ(fFleeingCrowdWaypointSettings(c)->crowdSize, 255);
  EXPECT_EQ(fFleeingCrowdWaypointSettings(c)->endPoint, 1);
  frReleaseEntityClass(c);

  TECFleeingCrowdManagerParameters crowd{};
  // Each cell gets its own CRC, so swapped or shifted cells are noticed: kind 1 in state 2 is
  // 0xAC700005.
  for (int k = 0; k < FLEEINGCROWD_KINDS; ++k)
    for (int s = 0; s < FLEEINGCROWD_DRAWN_STATES; ++s) crowd.actors[k][s] = {0xAC700000u + uint32_t(3 * k + s), 0, 1};
  CFEntityClass* manager = read(descriptor(148), crowd);
  ASSERT_NE(manager, nullptr);
  // The manager's node makes the actor clients; the class registers none.
  manager->RegisterResourceClients(world, 0, 0);
  // The flag is set even though no client was made. It tells that registration ran, not that the
  // class holds anything.
  EXPECT_EQ(manager->flags & FENTCLASS_CLIENTSREGISTERED, FENTCLASS_CLIENTSREGISTERED);
  for (int k = 0; k < FLEEINGCROWD_KINDS; ++k)
    for (int s = 0; s < FLEEINGCROWD_DRAWN_STATES; ++s) {
      const TECFleeingCrowdActor& a = fFleeingCrowdManagerSettings(manager)->actors[k][s];
      EXPECT_EQ(a.actor, 0xAC700000u + uint32_t(3 * k + s));
      // The word between the actor and its location has no value in the record and must be 0 after
      // the read.
      EXPECT_EQ(a.unused, 0u);
      EXPECT_EQ(a.location, 1);
    }
  manager->UnregisterResourceClients();
  frReleaseEntityClass(manager);
}

// The value-less classes read a record of no values and nothing after it.
TEST_F(ItemClassesTest, ClassesWithoutValuesReadNothing) {
  for (EFEntityClassId id : {118, 359, 179, 308}) {
    SCOPED_TRACE(descriptor(id).name);
    // With no block there is nothing to pass to the writer, hence the null below.
    EXPECT_EQ(descriptor(id).blockSize, 0u);
    // Each class is read in both record modes and, within each mode, in every encoding that
    // bothEncodings returns.
    for (int mode : {1, 2}) {
      tools::WorldScriptWriter w;
      tools::writeEntityClassRecordOf(w, descriptor(id), mode, nullptr);
      w.integer(kAfterRecord);
      for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
        ScriptParser s(bytes);
        CFEntityClass* c = nullptr;
        LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->classId, id);
        EXPECT_EQ(s.parser.errors, 0);
        // An empty record must leave the parser directly on the marker; a reader expecting even
        // one value would swallow it.
        EXPECT_EQ(s.parser.fGetNextInt(), kAfterRecord);
        frReleaseEntityClass(c);
      }
    }
  }
}

TEST_F(ItemClassesTest, TheWorldMinigameKeepsItsNameWholeAndLeavesRegistrationAlone) {
  // The longest name the field can hold: 31 characters and the terminator fill its 32 bytes.
  const std::string thirtyOne(31, 'w');
  TECWorldMiniGameParameters v = *fWorldMiniGameSettings(fGlobalEntityClasses[187]);
  // Copies 32 bytes, the terminator included, so no trace of the default is left behind the name.
  std::memcpy(v.worldName, thirtyOne.c_str(), 32);
  // Differs from the default, as does the -7 below, so a value dropped by the parser or the copy
  // cannot pass unnoticed.
  v.keptNode[0] = 0x0DE40001u;
  v.keptValue = -7;
  CFEntityClass* game = read(descriptor(187), v);
  ASSERT_NE(game, nullptr);
  TECWorldMiniGameParameters* p = fWorldMiniGameSettings(game);
  EXPECT_EQ(std::string(p->worldName), thirtyOne);
  EXPECT_EQ(p->keptNode[0], 0x0DE40001u);
  EXPECT_EQ(p->keptNode[1], 0u);
  EXPECT_EQ(p->keptValue, -7);
  EXPECT_STREQ(fWorldMiniGameWorldName(game), thirtyOne.c_str());
  // The copy holds the name too.
  CFEntityClass* copy = game->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(game);
  EXPECT_EQ(std::string(fWorldMiniGameSettings(copy)->worldName), thirtyOne);
  EXPECT_EQ(fWorldMiniGameSettings(copy)->keptValue, -7);
  // Registration touches neither clients nor the registered flag, either way.
  copy->RegisterResourceClients(world, 0, 0);
  // The crowd manager sets this flag without making clients. This class leaves it clear, so the
  // flag cannot tell whether registration was called here.
  EXPECT_EQ(copy->flags & FENTCLASS_CLIENTSREGISTERED, 0u);
  // Set by hand, because only a flag that is already set can show that unregistering leaves it
  // alone.
  copy->flags |= FENTCLASS_CLIENTSREGISTERED;
  copy->UnregisterResourceClients();
  EXPECT_EQ(copy->flags & FENTCLASS_CLIENTSREGISTERED, FENTCLASS_CLIENTSREGISTERED);
  // Takes the hand-set flag away again, so the later release does not meet an instance marked as
  // registered.
  copy->flags &= ~FENTCLASS_CLIENTSREGISTERED;
  // Init clears the name and puts the kept value back at 4, after the parent's defaults.
  copy->InitEntityClass();
  // The field is an empty string, while fWorldMiniGameWorldName answers null for it. Callers of
  // that function test for null and not for an empty name.
  EXPECT_EQ(fWorldMiniGameSettings(copy)->worldName[0], '\0');
  EXPECT_EQ(fWorldMiniGameSettings(copy)->keptValue, 4);
  EXPECT_EQ(fRefPointMiniGameSettings(copy)->backToPrevious, 1);
  EXPECT_EQ(fWorldMiniGameWorldName(copy), nullptr);
  frReleaseEntityClass(copy);
  frReleaseEntityClass(game);
}

// A longer name is cut to the field and logged; a name that is no plain world name is never handed on.
TEST_F(ItemClassesTest, AWorldNameTooLongIsCutAndOneNotPlainIsRefused) {
  // `kept` is what the field holds after parsing, and `loadable` tells whether
  // fWorldMiniGameWorldName gives it out. The two differ for a refused name, which stays in the
  // field unchanged. `log` is a piece of the expected message, or null when the log is not
  // checked.
  struct NameCase {
    std::string written;
    std::string kept;
    bool loadable;
    const char* log;
  } names[] = {
      {std::string(40, 'n'), std::string(31, 'n'), true, "token of 40 bytes cut to 31"},
      {"../outside", "../outside", false, "world \"../outside\" refused"},
      {"mini/../x", "mini/../x", false, "refused: not a plain name"},
      {"minitrain", "minitrain", true, nullptr},
  };
  const TFEntityClassDescriptor& d = descriptor(187);
  for (const NameCase& n : names) {
    SCOPED_TRACE(n.written);
    tools::WorldScriptWriter w;
    w.entityClass(d.name, 1, d.nodeClassCrc, d.signature, 11);
    // The 8 values of the parent class. The next line adds this class's own 3, a kept CRC, the
    // name and the kept value, which makes the 11 announced in the header.
    w.integer(1).hex8(0).integer(0).integer(0).integer(1).hex8(0).hex8(0).hex8(0);
    w.hex8(0).token(n.written).integer(4).integer(kAfterRecord);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      ScriptParser s(bytes);
      CFEntityClass* c = nullptr;
      std::string log = LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
      ASSERT_NE(c, nullptr);
      // Cutting the name must not upset the reading: all 40 bytes of the token are consumed,
      // although 31 are kept.
      EXPECT_EQ(s.parser.fGetNextInt(), kAfterRecord);
      EXPECT_EQ(std::string(fWorldMiniGameSettings(c)->worldName), n.kept);
      // The cut is reported while parsing and the refusal only when the name is asked for, so the
      // two logs are joined before the search.
      log += LogOf([&] {
        const char* name = fWorldMiniGameWorldName(c);
        EXPECT_EQ(name != nullptr, n.loadable);
      });
      if (n.log) {
        EXPECT_NE(log.find(n.log), std::string::npos) << log;
      }
      frReleaseEntityClass(c);
    }
  }
}

TEST_F(ItemClassesTest, TwoTrainStopersGamesOfOneAnimationHoldAClientEach) {
  CFEntityClass* games[2];
  // A reference to the array element, so the instance made here is stored in `games`.
  for (CFEntityClass*& game : games) {
    game = fGlobalEntityClasses[171]->ReplicateEntityClass();
    ASSERT_NE(game, nullptr);
    game->CopyEntityClass(fGlobalEntityClasses[171]);
    fTrainStopersMiniGameSettings(game)->pushAnimations.nameCrc = 0xA11A7200u;
    // The name and the location have to be in place before registration, which makes the client
    // from them.
    fTrainStopersMiniGameSettings(game)->pushAnimations.location = FDEPLOY_SECOND;
    game->RegisterResourceClients(world, 0x6100u, 0x6200u);
  }
  CFResourceClient* clients[2];
  for (int i = 0; i < 2; ++i) {
    clients[i] = fTrainStopersMiniGameSettings(games[i])->pushAnimations.client;
    ASSERT_NE(clients[i], nullptr);
    EXPECT_NE(dynamic_cast<CFAnimationResource*>(clients[i]), nullptr);
    EXPECT_EQ(clients[i]->nameCRC, 0xA11A7200u);
    EXPECT_EQ(clients[i]->packageCRC, 0x6100u);  // the second location: the global sector's package
    // A count of 1 on each, and different pointers below: animations of the same name and package
    // are not shared, unlike the textures in the next test.
    EXPECT_EQ(clients[i]->refCount, 1);
  }
  EXPECT_NE(clients[0], clients[1]);
  for (CFEntityClass* game : games) {
    game->UnregisterResourceClients();
    // Read before the release, while the instance still exists. Unregistering must clear the
    // pointer, or it would lead to a client this game has given up.
    EXPECT_EQ(fTrainStopersMiniGameSettings(game)->pushAnimations.client, nullptr);
    frReleaseEntityClass(game);
  }
  // No animation named: no client.
  CFEntityClass* none = fGlobalEntityClasses[171]->ReplicateEntityClass();
  none->CopyEntityClass(fGlobalEntityClasses[171]);
  // Called on plain defaults, which name no animation. Unregistering afterwards must cope with the
  // null client.
  none->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(fTrainStopersMiniGameSettings(none)->pushAnimations.client, nullptr);
  none->UnregisterResourceClients();
  frReleaseEntityClass(none);
}

// The trombone and the roof-top shadow hold a texture only when they name one; the deploy location is read
// either way.
TEST_F(ItemClassesTest, TheTromboneAndTheShadowHoldATextureOnlyWhenTheyNameOne) {
  // The same steps run once without a texture and once with one, so any difference comes from the
  // name alone.
  for (uint32_t texture : {0u, 0x5150B0B0u}) {
    SCOPED_TRACE(texture);
    TECBandInstrumentOverlaySetTromboneParameters t = *fBandTromboneOverlaySettings(fGlobalEntityClasses[190]);
    t.texture.nameCrc = texture;
    // Different from the default FDEPLOY_ANY, so finding it later proves that the location was
    // read from the record even when the name is 0.
    t.texture.location = FDEPLOY_FIRST;
    TECRefPointRoofTopShadowParameters s = *fRoofTopShadowSettings(fGlobalEntityClasses[78]);
    s.texture.nameCrc = texture;
    s.texture.location = FDEPLOY_FIRST;
    CFEntityClass* trombone = read(descriptor(190), t);
    CFEntityClass* shadow = read(descriptor(78), s);
    ASSERT_NE(trombone, nullptr);
    ASSERT_NE(shadow, nullptr);
    // These point into the two instances and are valid only until the releases at the end of the
    // pass.
    TFResourceValue* held[2] = {&fBandTromboneOverlaySettings(trombone)->texture,
                                &fRoofTopShadowSettings(shadow)->texture};
    for (CFEntityClass* c : {trombone, shadow}) c->RegisterResourceClients(world, 0x6100u, 0x6200u);
    for (TFResourceValue* r : held) {
      EXPECT_EQ(r->location, FDEPLOY_FIRST);
      if (texture == 0) {
        EXPECT_EQ(r->client, nullptr);
        // Without a client there is nothing more to look at, and the checks below would follow a
        // null pointer.
        continue;
      }
      ASSERT_NE(r->client, nullptr);
      EXPECT_EQ(r->client->type, FRESCLIENT_TEXTURE);
      EXPECT_EQ(r->client->packageCRC, 0x6200u);  // the first location: the owner sector's package
    }
    // One texture of one package: the second class takes a reference to the first one's client.
    if (texture != 0) {
      EXPECT_EQ(held[0]->client, held[1]->client);
      EXPECT_EQ(held[0]->client->refCount, 2);
    }
    // Both give up their reference, taking the count of 2 down to 0. After this only the pointers
    // in the blocks may be examined, not the client.
    for (CFEntityClass* c : {trombone, shadow}) c->UnregisterResourceClients();
    for (TFResourceValue* r : held) EXPECT_EQ(r->client, nullptr);
    frReleaseEntityClass(trombone);
    frReleaseEntityClass(shadow);
  }
}

// The selection set with every reference 0 parses and fixes up to twenty null pointers.
TEST_F(ItemClassesTest, TwentyZeroReferencesFixUpToNull) {
  const TECBandSelectionOverlaySetParameters zero{};
  CFEntityClass* set = read(descriptor(236), zero);
  ASSERT_NE(set, nullptr);
  set->PostLoadFixup(world, 0);
  // Reads the block as a plain array of references. This holds only while the set consists of
  // nothing but TFNodeValue fields; any other field would shift the entries after it.
  const auto* refs = reinterpret_cast<const TFNodeValue*>(fBandSelectionOverlaySetSettings(set));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(refs[i].crc, 0u) << i;
    EXPECT_EQ(refs[i].node, nullptr) << i;
    EXPECT_EQ(refs[i].sector, nullptr) << i;
  }
  frReleaseEntityClass(set);
}

namespace {
struct ItemClassesWorldTest : GameWorldTest {
  /// The entries of a list: "faSetUserFlag" on each name in turn.
  static tools::WorldScriptWriter flagEntries(const std::vector<const char*>& names) {
    tools::WorldScriptWriter entries;
    for (const char* name : names) {
      tools::WorldActionEntry e;
      // Key, signature and parameter count form the entry's header. The count of 3 matches the
      // CRC, the 4 and the 1 written after it.
      e.key = tools::worldVerbKey("faSetUserFlag");
      e.signature = 0x9B805FF7u;
      e.parameterCount = 3;
      entries.actionEntry(e).hex8(bkStringLwrCRC(name, 0)).integer(4).integer(1);
    }
    return entries;
  }
  /// A private turret group read from a record of `values` with the given start and end lists.
  CFEntityClass* turretGroup(const TECTurretGroupParameters& values, tools::WorldClassActionList start,
                             tools::WorldClassActionList end) {
    tools::WorldScriptWriter w;
    // The lists come from the last argument, in the order of their rows: start actions first, then
    // end actions.
    tools::writeEntityClassRecordOf(w, fTurretGroupDescriptor, 1, reinterpret_cast<const uint8_t*>(&values),
                                    {start, end});
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    // Neither this check nor the next ends the test, so callers check the returned pointer
    // themselves.
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    return c;
  }
  // Gives the node that the entry's first parameter was fixed up to, or null before fix-up. The
  // block is copied into a local structure, so its bytes need no particular alignment.
  static CFWorldNode* flagNode(CFActionListEntry* entry) {
    TFVerbSetUserFlag p;
    std::memcpy(&p, entry->parameterBlock, sizeof p);
    return p.node.node;
  }
  // The list is a ring: the last entry's next is the head, not null. Counting starts at 1 and
  // stops on meeting the head again, so a single entry that points to itself gives 1, and a null
  // head gives 0.
  static int ringLength(CFActionListEntry* head) {
    if (!head) return 0;
    int n = 1;
    for (CFActionListEntry* e = head->next; e != head; e = e->next) ++n;
    return n;
  }
  // Returned by value, so a test can change the block without touching the shared instance.
  TECTurretGroupParameters defaults() const { return *fTurretGroupSettings(fGlobalEntityClasses[208]); }
};
}  // namespace

TEST_F(ItemClassesWorldTest, ATurretGroupWithNoEntriesHoldsNoListsAndFreesNothing) {
  // A count of 0 or below gives no list, and the record is read whole all the same.
  for (int32_t count : {0, -1, -40}) {
    SCOPED_TRACE(count);
    // With no entry to write, the entry writer can be null for each of the three counts.
    CFEntityClass* group = turretGroup(defaults(), {count, nullptr}, {count, nullptr});
    ASSERT_NE(group, nullptr);
    TECTurretGroupParameters* t = fTurretGroupSettings(group);
    EXPECT_EQ(t->startActions, nullptr);
    EXPECT_EQ(t->endActions, nullptr);
    EXPECT_EQ(t->attackCycles, 1);  // the value after the lists
    group->PostLoadFixup(world, 0);
    // Measured after fix-up and directly before FreeData, so the comparison sees what FreeData
    // does and nothing else.
    const int before = bkHeapFreeSpace(nullptr);
    group->FreeData();
    EXPECT_EQ(bkHeapFreeSpace(nullptr), before);
    // FreeData leaves the instance itself alive, so its block can still be read before the
    // release.
    EXPECT_EQ(t->startActions, nullptr);
    frReleaseEntityClass(group);
  }
}

TEST_F(ItemClassesWorldTest, FreeingAOneEntryListDestroysThatEntryOnly) {
  const tools::WorldScriptWriter one = flagEntries({"Door"});
  // A group without lists gives the baseline. It is released before the next one is made, so both
  // start from the same free heap.
  CFEntityClass* empty = turretGroup(defaults(), {0, nullptr}, {0, nullptr});
  const int withoutLists = bkHeapFreeSpace(nullptr);
  frReleaseEntityClass(empty);
  CFEntityClass* group = turretGroup(defaults(), {1, &one}, {0, nullptr});
  ASSERT_NE(group, nullptr);
  TECTurretGroupParameters* t = fTurretGroupSettings(group);
  ASSERT_NE(t->startActions, nullptr);
  EXPECT_EQ(ringLength(t->startActions), 1);
  EXPECT_EQ(t->endActions, nullptr);
  // The entry must take up heap space, or the later return to the baseline would prove nothing.
  EXPECT_LT(bkHeapFreeSpace(nullptr), withoutLists);
  group->FreeData();
  EXPECT_EQ(t->startActions, nullptr);
  // What is left is the class alone, as a class read without lists.
  EXPECT_EQ(bkHeapFreeSpace(nullptr), withoutLists);
  frReleaseEntityClass(group);
}

TEST_F(ItemClassesWorldTest, TheFirstPassFixesUpBothListsAndAReplicaOwnsItsOwn) {
  CFWorldNode* door = node("Door");
  CFWorldNode* lamp = node("Lamp");
  CFWorldNode* glow = node("Glow");
  // Runs after the last node is added and before the first fix-up, which finds nodes by their name
  // CRC.
  world->BalanceBinarySearchTree();
  const tools::WorldScriptWriter start = flagEntries({"Door", "Lamp"});
  const tools::WorldScriptWriter end = flagEntries({"Lamp"});
  TECTurretGroupParameters v = defaults();
  // Names the node in the lower-casing form of the CRC, as flagEntries does for the entries.
  v.highlight.crc = bkStringLwrCRC("Glow", 0);
  CFEntityClass* group = turretGroup(v, {2, &start}, {1, &end});
  ASSERT_NE(group, nullptr);
  TECTurretGroupParameters* t = fTurretGroupSettings(group);
  ASSERT_EQ(ringLength(t->startActions), 2);
  ASSERT_EQ(ringLength(t->endActions), 1);
  // Pass 1 comes first and must resolve nothing. If it did, the checks after pass 0 could not tell
  // which pass had found the nodes.
  group->PostLoadFixup(world, 1);
  EXPECT_EQ(t->highlight.node, nullptr);
  EXPECT_EQ(flagNode(t->startActions), nullptr);
  group->PostLoadFixup(world, 0);
  EXPECT_EQ(t->highlight.node, glow);
  EXPECT_EQ(flagNode(t->startActions), door);
  // The ring keeps the order of the record: Door at the head, Lamp behind it.
  EXPECT_EQ(flagNode(t->startActions->next), lamp);
  EXPECT_EQ(flagNode(t->endActions), lamp);

  CFEntityClass* replica = group->ReplicateEntityClass();
  ASSERT_NE(replica, nullptr);
  // Copied after fix-up, so the replica gets the resolved highlight node without a fix-up of its
  // own.
  replica->CopyEntityClass(group);
  TECTurretGroupParameters* r = fTurretGroupSettings(replica);
  // Different heads with the same lengths, 2 and 1: the entries were duplicated, not shared and
  // not lost.
  EXPECT_NE(r->startActions, t->startActions);
  EXPECT_NE(r->endActions, t->endActions);
  EXPECT_EQ(ringLength(r->startActions), 2);
  EXPECT_EQ(ringLength(r->endActions), 1);
  EXPECT_EQ(r->highlight.node, glow);
  // Releasing the replica while the source lives on is the real test of ownership, since shared
  // entries would now be gone from the source as well.
  frReleaseEntityClass(replica);
  // The source's lists outlive the replica's.
  EXPECT_EQ(flagNode(t->startActions), door);
  EXPECT_EQ(flagNode(t->endActions), lamp);
  // Without a world the first pass clears the node and the entries' nodes.
  group->PostLoadFixup(nullptr, 0);
  // Pass 0 without a world does not skip the work: it takes back what was resolved, so no pointer
  // to a node is left behind.
  EXPECT_EQ(t->highlight.node, nullptr);
  EXPECT_EQ(flagNode(t->startActions), nullptr);
  frReleaseEntityClass(group);
}

// The business-ownership effect's default CRC is looked up like one read from the file; the effect point's
// CRC never is.
TEST_F(ItemClassesWorldTest, TheDefaultEffectCrcResolvesLikeOneFromTheFile) {
  CFEntityClass* game = fGlobalEntityClasses[279]->ReplicateEntityClass();
  ASSERT_NE(game, nullptr);
  game->CopyEntityClass(fGlobalEntityClasses[279]);
  TECMiniGameBusinessOwnershipParameters* b = fMiniGameBusinessOwnershipSettings(game);
  game->PostLoadFixup(world, 0);
  // A CRC that finds nothing gives a null node, and the CRC itself stays, so a later fix-up can
  // try again.
  EXPECT_EQ(b->winEffect.node, nullptr);  // no node of that name yet
  auto* effect = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  // The CRC is set directly, as the default is known only as a number. The second node gets the
  // effect point's CRC in the same way.
  effect->nameCrc = 0x3E4831C1u;
  sector->AttachSiblingNode(effect, nullptr);
  auto* point = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  point->nameCrc = 0xD80A4B47u;
  sector->AttachSiblingNode(point, nullptr);
  world->BalanceBinarySearchTree();
  // The same instance is fixed up again, and this time the node exists, so the result changes from
  // null to `effect`.
  game->PostLoadFixup(world, 0);
  EXPECT_EQ(b->winEffect.node, effect);
  // A node with this CRC is now in the world, yet the word is unchanged: it is plain data and not
  // a reference.
  EXPECT_EQ(b->effectPoint, 0xD80A4B47u);
  // The world minigame's kept node CRC stays a word with nothing after it.
  CFEntityClass* worldGame = fGlobalEntityClasses[187]->ReplicateEntityClass();
  worldGame->CopyEntityClass(fGlobalEntityClasses[187]);
  // The effect's CRC is used on purpose: a lookup would succeed, so the 0 expected in the second
  // word shows that none is made.
  fWorldMiniGameSettings(worldGame)->keptNode[0] = 0x3E4831C1u;
  worldGame->PostLoadFixup(world, 0);
  EXPECT_EQ(fWorldMiniGameSettings(worldGame)->keptNode[1], 0u);
  frReleaseEntityClass(worldGame);
  frReleaseEntityClass(game);
}

// The hops are the least number plus r modulo the distance to the bound, so the bound itself is
// never reached: 3 and 7 with r = 32767 give 3 + 3 = 6. When the bound is not above the least
// number there is no distance to divide by, and the least number is the answer for any r.
TEST(TurretGroupRoulette, HopsWithinTheirBoundsAndTheLeastWithoutARange) {
  struct HopCase {
    uint8_t least, bound;
    int r, hops;
  } cases[] = {
      {3, 7, 0, 3},      {3, 7, 5, 4},     {3, 7, 32767, 6},  // 3 + r mod 4
      {5, 5, 12, 5},     {7, 3, 20, 7},                       // a bound not above: the least number
      {0, 4, 9, 1},      {0, 1, 32767, 0},                    // 0 + r mod 4, mod 1
      {0, 0, 0, 0},      {0, 0, 32767, 0},                    // no range and no least number: no hops
  };
  for (const HopCase& c : cases) {
    // Everything else stays 0, so the result depends on the two bytes and r alone.
    TECTurretGroupParameters t{};
    t.leastHops = c.least;
    t.hopBound = c.bound;
    // The bytes are converted to int for the message, because a stream would print a uint8_t as a
    // character.
    EXPECT_EQ(t.RouletteHops(c.r), c.hops) << int(c.least) << ", " << int(c.bound) << ", " << c.r;
  }
}
