/*
 * Writes lip-sync records with the tools, wraps them in an in-memory package and reads them back,
 * to pin down what a lookup at a given time returns. Each test calls pack before it loads, since
 * the loaders take the open package. Times run at 1024 units to the second and records at 60
 * frames to the second, so frame = time * 60 / 1024. Each record that loads is deleted by its test
 * before the fixture closes the package.
 */
#include <gtest/gtest.h>

#include "kernel/crc.h"
#include "kernel/package.h"
#include "sound/lipsync.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/sbnk_writer.h"

namespace {

struct LipSync : ::testing::Test {
  // Backs the open package, which does not own it (BFIXUP_NOTOWNED), so it must stay in place
  // until TearDown has closed the package.
  std::vector<uint8_t> image;
  _TBPackageIndex* package = nullptr;
  void SetUp() override {
    bkInitCRCTable();
    bInitResourceTree();
  }
  void TearDown() override {
    if (package) bClosePackage(package, 1);
  }
  void pack(std::vector<tools::PackageEntrySpec> entries) {
    tools::PackageSpec pkg;
    pkg.id = 3;
    pkg.entries = std::move(entries);
    image = tools::writePackage(pkg);
    package = bFixupPackage("lips", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
    ASSERT_NE(package, nullptr);
  }
};

TEST_F(LipSync, RecordedFramesWithShapesAndWeights) {
  tools::LipSyncSpec recipe;
  recipe.name = "speech";
  for (int i = 0; i < 120; ++i) {
    recipe.amplitudes.push_back(uint8_t(i));
    recipe.shapes.push_back(uint8_t(i % 5));
    recipe.weights.push_back({uint8_t(i), 1, 2, 3, 4, 5, 6, 7});
  }
  pack({{"speech", std::nullopt, {tools::fourCC("LIPS")}, tools::writeLipSync(recipe)}});
  _TBLipSync* r = bLoadLipSyncByCRC(package, tools::nameCrc("speech"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->frequencies[0], 1310);
  int amplitude = -1, shape = -1, weights[8] = {};
  EXPECT_EQ(bsGetLipSyncData(r, 1024.0f, &amplitude, &shape, weights), 1);  // one second: frame 60
  EXPECT_EQ(amplitude, 60);
  // 60 % 5 is shape 0. Shapes come back in steps of 43, so frame 61 below, with 61 % 5 = 1, gives
  // 43.
  EXPECT_EQ(shape, 0 * 43);
  EXPECT_EQ(weights[0], 60);
  EXPECT_EQ(weights[7], 7);
  EXPECT_EQ(bsGetLipSyncData(r, 1024.0f * 61.5f / 60, &amplitude, &shape, nullptr), 1);
  EXPECT_EQ(shape, 1 * 43);
  EXPECT_EQ(bsGetLipSyncData(r, 2048.0f, &amplitude, &shape, weights), 0);  // 120 frames end at 2 s
  EXPECT_EQ(amplitude, 0);
  EXPECT_EQ(shape, 0);
  EXPECT_EQ(weights[0], 0);
  EXPECT_EQ(bsGetLipSyncData(r, 10.0f, nullptr, nullptr, nullptr), 1);
  bDeleteLipSync(r);
}

TEST_F(LipSync, SyntheticRecordsNeverGiveAShape) {
  tools::LipSyncSpec recipe;
  recipe.name = "synth";
  recipe.synthetic = true;
  recipe.frames = 600;
  recipe.scale = 100;
  pack({{"synth", std::nullopt, {tools::fourCC("LIPS")}, tools::writeLipSync(recipe)}});
  _TBLipSync* r = bLoadLipSyncByCRC(package, tools::nameCrc("synth"));
  ASSERT_NE(r, nullptr);
  bool moved = false;
  // 600 frames last 10240 units. Steps of 97 end at 10185, in frame 596, so each lookup here falls
  // inside the record.
  for (float t = 0; t < 10240; t += 97) {
    // Shape and weights start at values the lookup must replace, so one left unwritten fails.
    int amplitude = -1, shape = 0, weights[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(bsGetLipSyncData(r, t, &amplitude, &shape, weights), 1);
    EXPECT_EQ(shape, -1);
    EXPECT_EQ(weights[3], 0);
    EXPECT_GE(amplitude, 0);
    EXPECT_LE(amplitude, 255);
    moved |= amplitude > 0;
  }
  EXPECT_TRUE(moved);
  int amplitude = 1;
  EXPECT_EQ(bsGetLipSyncData(r, 10240.0f, &amplitude, nullptr, nullptr), 0);
  EXPECT_EQ(amplitude, 0);
  bDeleteLipSync(r);
}

TEST_F(LipSync, ShortRecordsAreRefused) {
  tools::LipSyncSpec recipe;
  recipe.name = "cut";
  recipe.amplitudes.assign(100, 5);
  std::vector<uint8_t> bytes = tools::writeLipSync(recipe);
  // 98 bytes are left of a record made with 100 amplitudes. The package itself still opens, so the
  // refusal comes from the lip-sync loader.
  bytes.resize(0x30 + 50);
  pack({{"cut", std::nullopt, {tools::fourCC("LIPS")}, bytes}});
  EXPECT_EQ(bLoadLipSyncByCRC(package, tools::nameCrc("cut")), nullptr);
}

TEST_F(LipSync, ArrayRecordsAreRegistered) {
  std::vector<tools::LipSyncSpec> records(3);
  for (int i = 0; i < 3; ++i) {
    records[i].name = "line" + std::to_string(i);
    records[i].synthetic = true;
    records[i].frames = 60;
    records[i].group = 2;
  }
  pack({{"__lipsyncarray__", std::nullopt, {tools::fourCC("LIPS")}, tools::writeLipSyncArray(records)}});
  EXPECT_EQ(bLoadLipSyncArray(package), 3);
  // The cast relies on resource being at the start of _TBLipSync. Records are found by their own
  // names, not the entry's.
  auto* r = reinterpret_cast<_TBLipSync*>(
      bkFindResourceByCRC(EBRESTYPE_LIPSYNC, tools::nameCrc("line1"), package->id, BRESGROUP_ANY, 0));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->flags & BLIPSYNC_FROMARRAY);
  EXPECT_EQ(r->resource.group, 2);
  int amplitude;
  EXPECT_EQ(bsGetLipSyncData(r, 512.0f, &amplitude, nullptr, nullptr), 1);
  for (int i = 0; i < 3; ++i) {
    auto* rec = reinterpret_cast<_TBLipSync*>(bkFindResourceByCRC(
        EBRESTYPE_LIPSYNC, tools::nameCrc("line" + std::to_string(i)), package->id, BRESGROUP_ANY, 0));
    // Taken out of the registry first, so that it does not keep a pointer to a deleted record.
    bDeleteGlobalResource(&rec->resource);
    bDeleteLipSync(rec);  // the array goes with the last one (the sanitizer checks)
  }
}

}  // namespace
