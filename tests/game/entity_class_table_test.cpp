// Every class of the game's table, written and read back: a private record
// with a distinct value in every field, in both encodings, a sentinel after
// it. Each field must hold its value, and the next value must be the
// sentinel: a class whose rows read one value too many or too few fails here
// instead of shifting the rest of a world script. Reserved classes are only
// counted; the simulation classes, which read their own records, are written
// by their own writers. Then the sector classes' defaults and bad tokens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/core/SectorSettings.h"
#include "game/script/fWorldTables.h"
#include "simulation/nodes/CECSimBody.h"
#include "tests/game/value_fields.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_sectors.h"
#include "tools/world_writer_simulation.h"
#include "tools/world_writer_verbs.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int32_t kSentinel = 0x7EADBEEF;

struct EntityClassTableTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  }
  void TearDown() override {
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldHeapTest::TearDown();
  }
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
  int described = 0, simulation = 0;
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
    // Each script with the mode it was written with: the simulation classes' writers give mode 1, the
    // described classes are written as a private copy (1) and into the shared instance (2).
    std::vector<std::pair<int, tools::WorldScriptWriter>> scripts;
    const bool sim = fSimClassValueCount(id) > 0 || tools::simSystemValueCount(d->name) > 0;
    if (sim) {
      ++simulation;
      tools::WorldScriptWriter& w = scripts.emplace_back(1, tools::WorldScriptWriter{}).second;
      if (fSimClassValueCount(id) > 0) {
        tools::WorldSimBodyClass body;
        body.name = d->name;
        w.simBodyClass(body);
      } else {
        tools::WorldSimSystemClass system;
        system.name = d->name;
        w.simSystemClass(system);
      }
    } else if (!rows.empty()) {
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
        // A class whose parse mends what it cannot use has its own table of mended values.
        if (!sim && !(d->hooks && d->hooks->parse)) {
          const uint8_t* block = static_cast<CECDescribedEntityClass*>(instance)->Parameters();
          for (int i = 0; i < layout.count; ++i) expectField(block, rows[size_t(i)], id, i);
        }
        frReleaseEntityClass(instance);
      }
    }
  }
  EXPECT_EQ(simulation, 20);
  // Three players, three particle systems, the text holder, the pie chart, three effects, the security
  // camera, two string overlays, two sectors, eight render-state blocks, the demo's two.
  EXPECT_EQ(described, 28);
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
  // The null class, the simulation classes, the described ones, the two emitter classes without values.
  EXPECT_EQ(named, 1 + 20 + 28 + 2);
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

TEST_F(EntityClassTableTest, EmitterClassesAreTheHeaderAlone) {
  struct Case {
    const char* name;
    int id;
    uint32_t signature;
    int errors;
  } cases[] = {
      {"DefaultSoundEmitter", 10, 0, 0},
      {"DefaultAudioStreamEmitter", 7, 0, 0},
      {"DefaultSoundEmitter", 10, 0x12345678u, 1},  // another layout: one error, the class all the same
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
