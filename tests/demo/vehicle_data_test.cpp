// The demo disc's vehicle: the demo world's package holds its simulation
// data, which the engine's loader accepts: a chassis, four wheels on wheel joints,
// a gearbox on the rear wheels, steering on the front ones and a brake.
#include <gtest/gtest.h>

#include <memory>

#include "simulation/systems/simulation_data.h"
#include "tests/demo/demo_run.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {

using namespace demotest;

TEST(DemoVehicle, TheWorldPackageHoldsTheVehicle) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile((fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "demoworld.rev").string(), &bytes))
      << "the demo disc is not built";
  uint32_t id = 0;
  std::vector<tools::PackageListing> entries;
  std::string error;
  ASSERT_TRUE(tools::readPackage(bytes, &id, &entries, &error)) << error;
  const tools::PackageListing* vehicle = nullptr;
  for (const tools::PackageListing& e : entries)
    if (e.name == "vehicle") vehicle = &e;
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(vehicle->tags, std::vector<uint32_t>{tools::fourCC("SIMD")});
  ASSERT_LE(size_t(vehicle->offset) + vehicle->size, bytes.size());
  std::unique_ptr<_TBSimulationData, void (*)(_TBSimulationData*)> d(
      bDecodeSimulationData(bytes.data() + vehicle->offset, int(vehicle->size), tools::nameCrc("vehicle")),
      bDeleteSimulationData);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(bSimulationDataMemberCount(d.get()), 5);
  ASSERT_EQ(bSimulationDataSystemJointCount(d.get()), 4);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(d->joints[size_t(j)].type, 10) << j;
  ASSERT_EQ(d->controllers.size(), 3u);
  EXPECT_EQ(d->controllers[0].type, 4);
  EXPECT_EQ(d->controllers[0].gearbox.bodyCount, 2);
  EXPECT_EQ(d->controllers[1].type, 5);
  EXPECT_EQ(d->controllers[1].steering.entryCount, 2);
  EXPECT_EQ(d->controllers[2].type, 6);
  EXPECT_EQ(d->controllers[2].brake.bodyCount, 4);
  EXPECT_EQ(d->bodies[1].key, tools::nameCrc("chassis"));
}

}  // namespace
