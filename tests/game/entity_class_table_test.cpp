// Every class of the game's table, written and read back: a private record
// with a distinct value in every field, in both encodings, a sentinel after
// it. Each field must hold its value, and the next value must be the
// sentinel: a class whose rows read one value too many or too few fails here
// instead of shifting the rest of a world script. Reserved classes are only
// counted; the simulation classes, which read their own records, are written
// by their own writers. Then the sector classes' defaults and bad tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/SectorSettings.h"
#include "game/script/fWorldTables.h"
#include "simulation/nodes/CECSimBody.h"
#include "tests/game/value_fields.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_sectors.h"
#include "tools/world_writer_simulation.h"
#include "tools/world_writer_verbs.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int32_t kSentinel = 0x7EADBEEF;

/// The class's rows, its parents' first.
std::vector<TFValueDescriptor> rowsOf(const TFEntityClassDescriptor* d) {
  if (!d) return {};
  std::vector<TFValueDescriptor> rows = rowsOf(d->parent);
  rows.insert(rows.end(), d->values.values, d->values.values + d->values.count);
  return rows;
}

struct EntityClassTableTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    frSetEntityClassTable(&fGameEntityClassTable());
    registeredFactories = fNoofRegisteredNodeFactories;
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
  }
  void TearDown() override {
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    fNoofRegisteredNodeFactories = registeredFactories;  // the runtime's start registered the engine's by name
    WorldHeapTest::TearDown();
  }
  int registeredFactories = 0;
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
  ASSERT_EQ(table.count, 203);  // the game's 201 classes, then the demo's two
  int described = 0, simulation = 0;
  for (int id = 1; id < table.count; ++id) {
    const TFEntityClassDescriptor* d = table.factories[id];
    SCOPED_TRACE(d->name);
    ASSERT_EQ(d->id, id);
    const std::vector<TFValueDescriptor> rows = rowsOf(d);
    const TFValueLayout layout{rows.data(), int(rows.size()), d->blockSize};
    tools::WorldScriptWriter w;
    const bool sim = fSimClassValueCount(id) > 0 || tools::simSystemValueCount(d->name) > 0;
    if (sim) {
      ++simulation;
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
      w.entityClass(d->name, 1, d->nodeClassCrc, d->signature, tools::worldVerbTokenCount(layout));
      w.verbValues(layout, id);
    } else {
      EXPECT_EQ(d->blockSize, 0u);  // a reserved class: no values
      continue;
    }
    w.integer(kSentinel);
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
      bool sentinel = false;
      int errors = 0;
      CFEntityClass* instance = nullptr;
      LogOf([&] { instance = parse(bytes, &sentinel, &errors); });
      ASSERT_NE(instance, nullptr);
      EXPECT_TRUE(sentinel);
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(instance->classId, id);
      // A class whose parse mends what it cannot use has its own table of mended values.
      if (!sim && !(d->hooks && d->hooks->parse)) {
        const uint8_t* block = static_cast<CECDescribedEntityClass*>(instance)->Parameters();
        for (int i = 0; i < layout.count; ++i) expectField(block, rows[size_t(i)], id, i);
      }
      frReleaseEntityClass(instance);
    }
  }
  EXPECT_EQ(simulation, 20);
  // Three players, the particle system, the text holder, three effects, two sectors, two string overlays, the
  // demo's two.
  EXPECT_EQ(described, 14);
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
