// Every class of the game's table, written and read back: a private record
// with a distinct value in every field, in both encodings, a sentinel after
// it. Each field must hold its value, and the next value must be the
// sentinel: a class whose rows read one value too many or too few fails here
// instead of shifting the rest of a world script. Reserved and header-only
// classes are only counted. Then the value counts and signatures that world
// scripts rely on, the sector classes' defaults and bad tokens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/core/SectorSettings.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/script/fWorldTables.h"
#include "nodes/CECDefaultEmitterClasses.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_sectors.h"
#include "tools/world_writer_simulation.h"
#include "tools/world_writer_transitions.h"
#include "tools/world_writer_verbs.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int32_t kSentinel = 0x7EADBEEF;

struct EntityClassTableTest : GameClassTableTest {
  /// Parses one record followed by the sentinel; the instance (null when refused).
  CFEntityClass* parse(const std::vector<uint8_t>& bytes, bool* sentinelNext, int* errors) {
    ScriptParser s(bytes);
    CFEntityClass* instance = s.parser.fGetNextEntityClass(1);
    *sentinelNext = s.parser.fGetNextInt() == kSentinel && !s.parser.fFailed();
    *errors = s.parser.errors;
    return instance;
  }
};
}  // namespace

TEST_F(EntityClassTableTest, EveryClassReadsItsFieldsAndNothingMore) {
  const TFEntityClassTable& table = fGameEntityClassTable();
  ASSERT_EQ(table.count, 380);  // the game's classes
  ASSERT_EQ(table.rows, 382);   // then the demo's two
  int described = 0;
  for (int id = 1; id < table.rows; ++id) {
    const TFEntityClassDescriptor* d = table.factories[id];
    SCOPED_TRACE(d->name);
    if (id == 379) {  // a second name of class 177: its row
      EXPECT_EQ(d, table.factories[177]);
      continue;
    }
    ASSERT_EQ(d->id, id);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    const TFValueLayout layout{rows.data(), int(rows.size()), d->blockSize};
    // Each script with the mode it was written with: a private copy (1) and into the shared instance (2).
    std::vector<std::pair<int, tools::WorldScriptWriter>> scripts;
    if (!rows.empty()) {
      ++described;
      for (int mode : {1, 2})
        tools::writeEntityClassRecord(scripts.emplace_back(mode, tools::WorldScriptWriter{}).second, *d, mode, id);
    } else {
      EXPECT_EQ(d->blockSize, 0u);  // a reserved class or a header-only one: no values
      continue;
    }
    for (auto& [mode, w] : scripts) w.integer(kSentinel);
    for (const auto& [mode, w] : scripts) {
      for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
        SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
        SCOPED_TRACE("mode " + std::to_string(mode));
        bool sentinel = false;
        int errors = 0;
        CFEntityClass* instance = nullptr;
        LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(sentinel);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(instance->classId, id);
        EXPECT_EQ(instance == fGlobalEntityClasses[id], mode == 2);
        EXPECT_EQ(instance->layoutSignature, d->signature);
        // A class whose parse (or an ancestor's) mends what it cannot use has its own table of mended values.
        bool mends = false;
        for (const TFEntityClassDescriptor* a = d; a; a = a->parent) mends |= a->hooks && a->hooks->parse;
        if (!mends) {
          const uint8_t* block = static_cast<CECDescribedEntityClass*>(instance)->Parameters();
          for (int i = 0; i < layout.count; ++i) expectField(block, rows[size_t(i)], id, i);
        }
        frReleaseEntityClass(instance);
      }
    }
  }
  // The twenty simulation classes, three players, three particle systems, the text holder, the pie chart,
  // three effects, the security, follow and tracking cameras, two string overlays, three sectors, the room base,
  // eight render-state blocks, the prop base and the game object, the four scenery classes, the thirteen variable
  // overlays, the ten game cameras, the six pause-menu classes, the pause menu sector, the ten minigame classes,
  // the sound sector, the two characters, the roof-top manager, the footstep row and the bump-map header, the
  // transition, four story transition, showcase and credits sectors, the five conversation and speech classes
  // with values, the pool row, the reactive-object header and the platform manager, the five trigger boxes, the
  // door, the intersecting prop and the leaf pile, the explosion, the two decal systems, the scorch and the three game particle systems, the eight prop-pickup classes and the speed-up
  // pad, the sprite, the sprite pickup and the two Z sprites, the six mechanism classes, the four platforms, the
  // six lift, crumbling, temporary and motion-vector platforms and the sprint block, the spline manager, the two sprite variants, the objective sprite pickup and the other 23
  // sprite-pickup variants, the cutscene actor and camera places, the seven interactive objects, the six hazards,
  // the enemy attachment, the two ground enemies, the two non-player characters and the two projectile classes,
  // the six lift and platform classes, the six
  // screen-effect classes, the three decal and scorch classes, the five front-end classes, the demo's two, the
  // particle area, the glow and the text effect, the tint volume, the sphere light and the speed streaks, the
  // wind cone and the falling leaves, the four liquid effects, the eleven blocks of the effects whose nodes are not built, the nine HUD
  // overlay classes with values tied to the world, pulsing, paging and helping, the two halos, the shockwave and
  // the four lasers, the pointer and flying reticules, the NPC extra and the catchable spline NPC, the four
  // in-level minigame classes and the minigame overlay set, the band's selection set, instrument set and its eight
  // instruments and the synth's light, the crowd's manager and waypoint, the conductor and the roof-top shadow,
  // the flower and the turret group, the credits overlay and the character-selection controller, the bobbing
  // object and the wafting fan, the tower, junk piece, train and turret of the minigames, the selectable
  // character, the band character, the instrument and its eight kinds, the projectile trail, hot-rod smoke,
  // spline tube and skid marks, the drip, plume, gloop stream and goo surface, the reactive, destructable,
  // destruction and block classes, the electric arc and its ladder, the chain, the light shaft, the target point
  // and its list, the super nova, the tethered, armoured, tall, bursting, ramming and spitting enemies and the
  // armour, the race opponent, the asteroid and sneaky characters, the three train-stoppers characters, the three
  // flying-enemy classes and the boss level's nine, and the turret.
  EXPECT_EQ(described, 344 + 6);  // and the six particle-system variants
}

// The records of world scripts name these counts and signatures; the simulation writer's records take theirs
// from the same descriptors.
TEST_F(EntityClassTableTest, ValueCountsAndSignaturesOfTheSimulationCollisionAndRoomClasses) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    int values;
    uint32_t signature;
  };
  const Case cases[] = {
      {6, "SimItem", 65, 0x60B8E3D7u},
      {5, "SimBody", 94, 0x74D11BB2u},
      {26, "SimBodyPlane", 100, 0xE593BD3Bu},
      {32, "SimBodySphere", 95, 0x2174854Du},
      {4, "SimBodyBox", 99, 0x5D81C948u},
      {25, "SimBodyCylinder", 98, 0xFD191FFAu},
      {40, "SimBodyCapsule", 98, 0xE19BE191u},
      {28, "SimBodyCone", 98, 0x3DF67B26u},
      {30, "SimBodyMesh", 94, 0x74D11BB2u},
      {29, "SimBodyAnimMesh", 94, 0x74D11BB2u},
      {16, "SimSystem", 100, 0x2B8F891Au},
      {12, "SimSystemRagDoll", 105, 0x73E8D4F7u},
      {19, "SimSystemBuoyancy", 105, 0x73E8D4F7u},
      {33, "SimSystemBuoyancyPlane", 111, 0xEA0380F9u},
      {18, "SimSystemBuoyancySphere", 106, 0x497A79E9u},
      {11, "SimSystemBuoyancyBox", 110, 0x358F35ECu},
      {17, "SimSystemBuoyancyCylinder", 109, 0x9517E35Eu},
      {22, "SimSystemBuoyancyCapsule", 109, 0x89951D35u},
      {14, "SimSystemBuoyancyCone", 109, 0x55F88782u},
      {15, "SimSystemBuoyancyMesh", 105, 0x73E8D4F7u},
      {112, "Dynamic Collision Node", 0, 0},
      {175, "Static Collision Node", 0, 0},
      {160, "Limited Collision Node", 0, 0},
      {125, "Root Collision Node", 0, 0},
      {286, "Room Base", 62, 0x5811A249u},
      {56, "Character", 76, 0x0776BCF0u},
      {115, "Main Character", 184, 0xE08CFC22u},
      {260, "RoofTop Manager", 5, 0xB654F6CEu},
      {114, "FootStep Sound Header", 30, 0xC65125ACu},
      {243, "Revolution Shader Texture Bump Map Header", 4, 0xB740B09Eu},
      {285, "Motion Controlled Object", 72, 0x536DFBDFu},
      {326, "Object Mover", 89, 0xB64C0404u},
      {357, "Power Generator", 99, 0x36775B50u},
      {257, "Windmill", 111, 0xEBBF1EE6u},
      {101, "Hit Charger", 106, 0xCDBA5BA8u},
      {321, "Cannon", 48, 0x946BF626u},
      {159, "Interactive Object", 57, 0x49870143u},
      {362, "Interactive Button", 78, 0xC07A1DD1u},
      {375, "Interactive Spawn Button", 80, 0xA790A49Fu},
      {242, "Interactive Save Point", 78, 0xC07A1DD1u},
      {110, "Interactive Bounce Button", 73, 0x2EC975F9u},
      {147, "Interactive Bounce Peg", 63, 0x27BB65D2u},
      {69, "Blowable Object", 94, 0x39F9DFA7u},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    if (c.id < 100 && c.id != 56 && c.id != 69) {
      EXPECT_EQ(tools::simClassValueCount(c.name), c.values);
      ASSERT_NE(tools::simClassDescriptor(c.name), nullptr);
      EXPECT_EQ(tools::simClassDescriptor(c.name)->signature, c.signature);
    }
  }
  // A collision-node record is its header alone: the next value follows it.
  for (EFEntityClassId id : {112, 175, 160, 125}) {
    tools::WorldScriptWriter w;
    w.entityClass(table.factories[id]->name, 1, 0, 0, 0).integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = nullptr;
      LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
      ASSERT_NE(instance, nullptr) << id;
      EXPECT_EQ(instance->classId, id);
      EXPECT_TRUE(sentinel) << id;
      EXPECT_EQ(errors, 0);
      frReleaseEntityClass(instance);
    }
  }
  // The room base reads the normal sector's rows under the normal sector's signature and configures rooms.
  const TFEntityClassDescriptor* room = table.factories[286];
  const TFEntityClassDescriptor* sector = table.factories[80];
  EXPECT_EQ(room->values.values, sector->values.values);
  EXPECT_EQ(room->signature, sector->signature);
  EXPECT_EQ(room->nodeClassCrc, bkStringCRC("CFWorldNodeRoom", 0));
  EXPECT_FALSE(fGlobalEntityClasses[286]->HasParentClass(FENTCLASS_NORMALSECTOR));
  EXPECT_NE(fNormalSectorSettings(fGlobalEntityClasses[286]), nullptr);
}

TEST_F(EntityClassTableTest, EveryBuiltNameInAnyCaseFindsItsClassAndTheHashStaysInItsSlots) {
  const TFEntityClassTable& table = fGameEntityClassTable();
  EXPECT_EQ(fNoofEntityClasses, 380);
  int named = 0;
  for (int id = 0; id < table.rows; ++id) {
    const TFEntityClassDescriptor* d = table.factories[id];
    SCOPED_TRACE(d->name);
    if (id < table.count) {
      EXPECT_NE(fGlobalEntityClasses[id], nullptr);  // start-up made every shared instance
    }
    if (d->id != id) continue;
    if (d->nameCrc == 0) {  // a reserved class is no name of scripts
      EXPECT_EQ(frGetEntityClass(bkStringLwrCRC(d->name, 0), 0), nullptr);
      continue;
    }
    ++named;
    std::string upper = d->name, lower = d->name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {upper, lower}) {
      CFEntityClass* shared = frGetEntityClass(bkStringLwrCRC(name.c_str(), 0), 0);
      ASSERT_NE(shared, nullptr) << name;
      EXPECT_EQ(shared->classId, id);
      EXPECT_EQ(shared->flags & FENTCLASS_SHARED, FENTCLASS_SHARED);
      frReleaseEntityClass(shared);
    }
  }
  // The null class, the described ones, the two emitter classes without values, the four collision-node classes,
  // the five light sources, the override table's, speech manager's, pool manager's and reactive-objects manager's
  // classes, the spawn point, the grapple target, the spline trigger and the sprite manager, the four HUD
  // classes without values and the band's reticule overlay, the band's strings overlay, the smart door's helper,
  // the second cutscene room and the advanced group, the shop's picture place and the band's overlay mesh.
  EXPECT_EQ(named, 1 + 344 + 6 + 2 + 4 + 5 + 4 + 4 + 4 + 1 + 4 + 1 + 1);
  // The second name's row makes class 177.
  EXPECT_EQ(fGlobalEntityClasses[379]->classId, 177);
  // Names absent from the table whose home slot is the last one or past it: null, no read beyond slot 758.
  int homes[2] = {};
  for (int n = 0; homes[0] < 4 || homes[1] < 4; ++n) {
    const std::string name = "absent class " + std::to_string(n);
    const uint32_t crc = bkStringLwrCRC(name.c_str(), 0);
    const uint32_t home = crc % 760;
    if (home < 758 || homes[home - 758] >= 4) continue;
    ++homes[home - 758];
    EXPECT_EQ(frGetEntityClass(crc, 0), nullptr) << name;
    EXPECT_EQ(frGetEntityClass(crc, 1), nullptr) << name;
  }
  // "SimSystemBuoyancyCyl" is no name; the class has its whole one.
  EXPECT_EQ(frGetEntityClass(bkStringLwrCRC("SimSystemBuoyancyCyl", 0), 0), nullptr);
  CFEntityClass* cylinder = frGetEntityClass(bkStringLwrCRC("SimSystemBuoyancyCylinder", 0), 0);
  ASSERT_NE(cylinder, nullptr);
  EXPECT_EQ(cylinder->classId, 17);
  frReleaseEntityClass(cylinder);
}

TEST_F(EntityClassTableTest, SectorClassDefaultsAndTheWritersRecordsOfThem) {
  TECWorldSectorParameters* w = fWorldSectorSettings(fGlobalEntityClasses[FENTCLASS_WORLDSECTOR]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->playerCameraNode.crc, 0x89335B6Eu);
  EXPECT_EQ(w->gameType, 1);
  EXPECT_EQ(w->lock30Fps, 1);
  EXPECT_EQ(w->normal.windEnabled, 1);  // the world sector's own default over its parent's
  EXPECT_EQ(w->normal.reverb[0].m_nType, 0);
  EXPECT_EQ(w->normal.reverb[3].m_nType, 1);
  EXPECT_STREQ(w->musicPackage, "");
  TECNormalSectorParameters* n = fNormalSectorSettings(fGlobalEntityClasses[FENTCLASS_NORMALSECTOR]);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->windEnabled, 0);
  EXPECT_EQ(n->wibble[8], 1.0f);
  EXPECT_TRUE(fGlobalEntityClasses[FENTCLASS_WORLDSECTOR]->HasParentClass(FENTCLASS_NORMALSECTOR));
  EXPECT_EQ(fNormalSectorSettings(fGlobalEntityClasses[FENTCLASS_WORLDSECTOR]), &w->normal);
  EXPECT_EQ(fWorldSectorSettings(fGlobalEntityClasses[FENTCLASS_NORMALSECTOR]), nullptr);

  // The writer's records at the defaults read back as the defaults; a music package of 40 characters is cut to
  // 31 and logged, and the values after it are still in place.
  for (bool world : {false, true}) {
    tools::WorldSectorClassRecord r;
    r.world = world;
    r.level.musicPackage = std::string(40, 'm');
    r.level.gameType = 3;
    r.normal.reverb[3].parameters[2] = 9;
    tools::WorldScriptWriter s;
    s.sectorClass(r).integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(s)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = nullptr;
      const std::string log = LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
      ASSERT_NE(instance, nullptr);
      EXPECT_TRUE(sentinel);
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(fNormalSectorSettings(instance)->reverb[3].m_aucParams[2], 9);
      if (world) {
        EXPECT_EQ(std::string(fWorldSectorSettings(instance)->musicPackage), std::string(31, 'm'));
        EXPECT_NE(log.find("token of 40 bytes cut to 31"), std::string::npos) << log;
        EXPECT_EQ(fWorldSectorSettings(instance)->gameType, 3);
        EXPECT_EQ(fWorldSectorSettings(instance)->lock30Fps, 1);
        EXPECT_EQ(fWorldSectorSettings(instance)->playerCameraNode.crc, 0x89335B6Eu);
      }
      frReleaseEntityClass(instance);
    }
  }
}

TEST_F(EntityClassTableTest, TheWritersTransitionSectorRecordsReadBackIntoTheirClasses) {
  using tools::WorldTransitionKind;
  struct Case {
    WorldTransitionKind kind;
    int id;
  } cases[] = {{WorldTransitionKind::Plain, 141}, {WorldTransitionKind::L7, 82}, {WorldTransitionKind::L4, 119},
               {WorldTransitionKind::L3, 63}, {WorldTransitionKind::L8, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    tools::WorldTransitionSectorRecord r;
    r.kind = c.kind;
    r.shared.loadSpeechGroup = 1;
    r.shared.speechGroup = 7;
    r.shared.localisedNode = 0x1010u;
    tools::WorldStoryTransitionValues& v = r.story;
    v.line = 0x2020u, v.character = 0x3030u, v.prompt = 0x4040u;
    v.panels[0] = 0x51u, v.panels[1] = 0x52u, v.panels[2] = 0x53u;
    v.panelTimes[2] = 1.5f, v.panelExtras[2] = 0x63u;
    v.bar = 0x70u, v.barReversed = 1, v.barTime = 2.5f, v.panelPercents[1] = 75.0f;
    v.counters[1] = 0x82u, v.counterStarts[1] = 99, v.countdownTime = 3.5f;
    v.camera = 0x90u;
    tools::WorldScriptWriter s;
    s.classRecord(tools::transitionSectorClassRecord(r)).integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(s)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = nullptr;
      LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
      ASSERT_NE(instance, nullptr);
      EXPECT_TRUE(sentinel);
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(instance->classId, c.id);
      const TECTransitionSectorParameters* t = fTransitionSectorSettings(instance);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->loadSpeechGroup, 1);
      EXPECT_EQ(t->speechGroup, 7);
      EXPECT_EQ(t->localisedNode.crc, 0x1010u);
      if (const auto* p = fL7TransitionSettings(instance)) {
        EXPECT_EQ(p->conversationLine, 0x2020u);
        EXPECT_EQ(p->panelNodes[2].crc, 0x53u);
        EXPECT_EQ(p->panelTimes[2], 1.5f);
        EXPECT_EQ(p->controllerNode.crc, 0x3030u);
        EXPECT_EQ(p->panelExtraNodes[2].crc, 0x63u);
      }
      if (const auto* p = fL4TransitionSettings(instance)) {
        EXPECT_EQ(p->panelNodes[1].crc, 0x52u);
        EXPECT_EQ(p->continueNode.crc, 0x4040u);
        EXPECT_EQ(p->progressBarNode.crc, 0x70u);
        EXPECT_EQ(p->barReversed, 1);
        EXPECT_EQ(p->barTime, 2.5f);
        EXPECT_EQ(p->panelPercents[1], 75.0f);
      }
      if (const auto* p = fL3TransitionSettings(instance)) {
        EXPECT_EQ(p->counter2Node.crc, 0x82u);
        EXPECT_EQ(p->counter2Start, 99);
        EXPECT_EQ(p->countdownTime, 3.5f);
        EXPECT_EQ(p->continueNode.crc, 0x4040u);
      }
      if (const auto* p = fL8TransitionSettings(instance)) {
        EXPECT_EQ(p->conversationLine, 0x2020u);
        EXPECT_EQ(p->transitionCameraNode.crc, 0x90u);
      }
      frReleaseEntityClass(instance);
    }
  }
}

TEST_F(EntityClassTableTest, EmitterAndLightSourceClassesAreTheHeaderAlone) {
  struct Case {
    const char* name;
    int id;
    uint32_t signature;
    int errors;
  } cases[] = {
      {"DefaultSoundEmitter", 10, 0, 0},
      {"DefaultAudioStreamEmitter", 7, 0, 0},
      {"DefaultSoundEmitter", 10, 0x12345678u, 1},  // another layout: one error, the class all the same
      {"DefaultSHLightSourceIrradianceMap", 8, 0, 0},
      {"DefaultSHLightSourceIrradianceVolume", 20, 0, 0},
      {"DefaultSHLightSourceSphericalFunction", 42, 0, 0},
      {"DefaultSHLightSourceSkyModel", 23, 0, 0},
      {"DefaultSHLightSourceEnvironmentMap", 45, 0, 0},
      {"DefaultSHLightSourceSkyModel", 23, 0x12345678u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldScriptWriter w;
    w.entityClass(c.name, 1, 0, c.signature, 0);
    w.integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = nullptr;
      LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->classId, c.id);
      EXPECT_EQ(instance->nodeClassCrc, 0u);
      EXPECT_TRUE(sentinel);
      EXPECT_EQ(errors, c.errors);
      frReleaseEntityClass(instance);
    }
  }
}

// The light sources and the sound sector name node classes that no factory makes.
TEST_F(EntityClassTableTest, SoundSectorNamesAreItsOwnAndCutToTheirFields) {
  const TFEntityClassTable& table = fGameEntityClassTable();
  struct Case {
    EFEntityClassId id;
    uint32_t nodeClassCrc;
  } cases[] = {{27, 0x1CEB46D3u}, {8, 0xCDC41AC2u}, {20, 0xE7FCB70Eu}, {42, 0xB7F8474Eu}, {23, 0xDCA43DF7u},
               {45, 0x64B34E7Fu}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.factories[c.id]->nodeClassCrc, c.nodeClassCrc) << c.id;
    EXPECT_EQ(fGlobalEntityClasses[c.id]->nodeClassCrc, c.nodeClassCrc) << c.id;
    EXPECT_EQ(fFindRegisteredNodeFactory(c.nodeClassCrc), nullptr) << c.id;
  }
  const auto* defaults = reinterpret_cast<const TECSoundSectorParameters*>(
      static_cast<CECDescribedEntityClass*>(fGlobalEntityClasses[FENTCLASS_SOUNDSECTOR])->Parameters());
  for (const char* name : defaults->soundName) EXPECT_STREQ(name, "");
  // A first name of 40 characters keeps 31, logged; the two after it are in place.
  tools::WorldScriptWriter w;
  w.entityClass("SoundSector", 1, 0x1CEB46D3u, 0x12D15D04u, 3);
  w.token(std::string(40, 'r')).token("drip").quoted("wind in the eaves").integer(kSentinel);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    bool sentinel = false;
    int errors = 0;
    CFEntityClass* sector = nullptr;
    const std::string log = LogOf([&] { sector = parse(bytes, &sentinel, &errors); });
    ASSERT_NE(sector, nullptr);
    EXPECT_TRUE(sentinel);
    EXPECT_EQ(errors, 0);
    EXPECT_NE(log.find("token of 40 bytes cut to 31"), std::string::npos) << log;
    const auto* names =
        reinterpret_cast<const TECSoundSectorParameters*>(static_cast<CECDescribedEntityClass*>(sector)->Parameters());
    EXPECT_EQ(std::string(names->soundName[0]), std::string(31, 'r'));
    EXPECT_STREQ(names->soundName[1], "drip");
    EXPECT_STREQ(names->soundName[2], "wind in the eaves");
    // A copy holds names of its own.
    CFEntityClass* copy = sector->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(sector);
    auto* copied = reinterpret_cast<TECSoundSectorParameters*>(static_cast<CECDescribedEntityClass*>(copy)->Parameters());
    EXPECT_NE(copied->soundName[1], names->soundName[1]);
    EXPECT_STREQ(copied->soundName[1], "drip");
    copied->soundName[1][0] = 'x';
    EXPECT_STREQ(names->soundName[1], "drip");
    EXPECT_EQ(copy->nodeClassCrc, 0x1CEB46D3u);
    frReleaseEntityClass(copy);
    frReleaseEntityClass(sector);
  }
}

TEST_F(EntityClassTableTest, ParentsPrivateCopiesAndARecordUnderAnotherSignature) {
  // Own id false; parent and grandparent true.
  struct Family {
    EFEntityClassId id, parent, grandparent;
  };
  for (const Family& f : {Family{18, 19, 16}, Family{13, 35, -1}, Family{200, 80, -1}}) {
    const CFEntityClass* c = fGlobalEntityClasses[f.id];
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->HasParentClass(f.id)) << f.id;
    EXPECT_TRUE(c->HasParentClass(f.parent)) << f.id;
    EXPECT_TRUE(f.grandparent < 0 || c->HasParentClass(f.grandparent)) << f.id;
    EXPECT_FALSE(c->HasParentClass(0)) << f.id;
  }
  // A private copy first, then the shared instance: the copy's values stay its own.
  const TFEntityClassDescriptor& prop = *fGameEntityClassTable().factories[13];
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecord(w, prop, 1, 5);
  tools::writeEntityClassRecord(w, prop, 2, 6);
  // A record under another signature: one more error, the defaults, then the class's own list.
  w.entityClass(prop.name, 1, 0, 0x12345678u, 30);
  for (int k = 0; k < 15; ++k) w.integer(0).integer(k == 3 ? 6 : 0);
  ScriptParser s(w.text());
  CFEntityClass* mine = nullptr;
  CFEntityClass* shared = nullptr;
  CFEntityClass* other = nullptr;
  LogOf([&] {
    mine = s.parser.fGetNextEntityClass(1);
    shared = s.parser.fGetNextEntityClass(1);
    EXPECT_EQ(s.parser.errors, 0);
    other = s.parser.fGetNextEntityClass(1);
  });
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(s.parser.errors, 1);
  EXPECT_EQ(shared, fGlobalEntityClasses[13]);
  const auto* a = fRenderStateBlockOf(mine)->Values();
  const auto* b = fRenderStateBlockOf(shared)->Values();
  EXPECT_EQ(a->filter, int32_t(tools::worldVerbWord(5, 1)));
  EXPECT_EQ(b->filter, int32_t(tools::worldVerbWord(6, 1)));
  EXPECT_EQ(fRenderStateBlockOf(other)->Values()->overrideMask, 0u);
  EXPECT_EQ(fRenderStateBlockOf(other)->Values()->depthCompare, 6);
  // Replicate then copy: not shared, one reference, the same values.
  CFEntityClass* copy = mine->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(mine);
  EXPECT_EQ(copy->flags, 0u);
  EXPECT_EQ(copy->referenceCount, 1);
  EXPECT_EQ(std::memcmp(fRenderStateBlockOf(copy)->Values(), a, sizeof *a), 0);
  for (CFEntityClass* c : {mine, shared, other, copy}) frReleaseEntityClass(c);
}
