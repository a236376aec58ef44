// The manifest's simd line: a simulation-data source becomes a "SIMD" entry
// that the engine's loader accepts; bad sources fail the pack with their line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "simulation/systems/simulation_data.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
namespace fs = std::filesystem;

// The tests index bodies, joints and controllers by number, so the order of the lines matters.
// Only the front wheels name an axle, and only the rear left joint carries extra parameters, which
// gives both the set and the unset case to check.
constexpr const char* kVehicle = R"(# a box on four wheels
system rigid
shape hull box 1 0.25 2 100
shape tyre sphere 0.4 10
body chassis hull 0 1 0
body frontleft tyre -1.2 0.4 1.5 axle chassis
body frontright tyre 1.2 0.4 1.5 axle chassis
body rearleft tyre -1.2 0.4 -1.5
body rearright tyre 1.2 0.4 -1.5
joint fl 10 chassis frontleft -1.2 0.4 1.5
joint fr 10 chassis frontright 1.2 0.4 1.5
joint rl 10 chassis rearleft -1.2 0.4 -1.5 0.5 2
joint rr 10 chassis rearright 1.2 0.4 -1.5
gearbox engine chassis 3.5 1 2.9 2.66 1.78 drives rearleft rearright
steering wheel chassis 0.5 2 wheels fl fr
brake brakes chassis 4 brakes frontleft frontright rearleft rearright
)";

struct SimdManifest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/tess-simdline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Written before each test, so a simd line can name it at once.
    write("car.simd.txt", kVehicle);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  // Wraps a single manifest line, so a test can also pass one that is incomplete or names a file
  // that does not exist.
  bool read(const std::string& line, tools::PackageSpec* recipe, std::string* error) {
    write("m.manifest", line + "\n");
    return tools::readManifest(dir + "/m.manifest", recipe, error);
  }
};

TEST_F(SimdManifest, SourceBecomesData) {
  tools::PackageSpec recipe;
  std::string error;
  ASSERT_TRUE(read("simd car car.simd.txt", &recipe, &error)) << error;
  ASSERT_EQ(recipe.entries.size(), 1u);
  EXPECT_EQ(recipe.entries[0].tags, std::vector<uint32_t>{tools::fourCC("SIMD")});
  const std::vector<uint8_t>& bytes = recipe.entries[0].data;
  // The decoded data has its own delete function, which the pointer carries so that a failed
  // assertion still frees it.
  std::unique_ptr<_TBSimulationData, void (*)(_TBSimulationData*)> d(
      bDecodeSimulationData(bytes.data(), int(bytes.size()), 1), bDeleteSimulationData);
  ASSERT_NE(d, nullptr);
  // The chassis and four wheels. Records start at 1 but members at 0, so the chassis is body
  // record 1 and member 0.
  EXPECT_EQ(bSimulationDataMemberCount(d.get()), 5);
  EXPECT_EQ(bSimulationDataSystemJointCount(d.get()), 4);
  EXPECT_EQ(d->bodies[1].key, tools::nameCrc("chassis"));
  EXPECT_FLOAT_EQ(d->bodies[2].position[0], -1.2f);
  // Record 2 is the front left wheel, whose axle is the chassis, member 0. The rear left wheel,
  // record 4, names none and holds a negative number.
  EXPECT_EQ(bSimulationDataAxleMember(d.get(), d->bodies[2].axle), 0);
  EXPECT_LT(d->bodies[4].axle, 0);
  EXPECT_EQ(d->joints[1].type, 10);
  EXPECT_EQ(bSimulationDataJointMember(d.get(), d->joints[3].bodyB), 3);
  float parameter;
  // The field holds the parameter's bits, so they are copied into a float before comparing. Joint
  // record 3 is the rear left one, with 0.5 and 2.
  std::memcpy(&parameter, &d->joints[3].parameters[1], 4);
  EXPECT_FLOAT_EQ(parameter, 2.0f);
  ASSERT_EQ(d->controllers.size(), 3u);
  const _TBSimulationGearboxPart& g = d->controllers[0].gearbox;
  EXPECT_EQ(g.gears, 3);
  EXPECT_FLOAT_EQ(g.finalDrive, 3.5f);
  // The ratios are the numbers from the third on: 2.9, 2.66 and 1.78 make three gears, and 3.5 in
  // front is the final drive.
  EXPECT_FLOAT_EQ(g.ratios[2], 1.78f);
  EXPECT_EQ(g.bodyCount, 2);
  EXPECT_EQ(bSimulationDataControllerMember(g.bodies[0]), 3);
  EXPECT_EQ(d->controllers[1].steering.entryCount, 2);
  // Controllers refer to joints by record, so the list starts counting at 1 here too.
  EXPECT_EQ(d->controllers[1].steering.entries[1], 2);  // joint record 2, the front right wheel joint
  EXPECT_EQ(d->controllers[1].key, tools::nameCrc("wheel"));
  EXPECT_EQ(d->controllers[2].brake.bodyCount, 4);

  // With a root body, record 1 is skipped and controller numbers follow their own rule.
  write("root.simd.txt", "shape s sphere 1 1\nrootbody r s 0 0 0\nbody a s 0 0 0\nbody b s 1 0 0 axle a\n"
                         "joint j 1 a b 0 0 0\nbrake k a 1 brakes a b\n");
  tools::PackageSpec rooted;
  ASSERT_TRUE(read("simd r root.simd.txt", &rooted, &error)) << error;
  const std::vector<uint8_t>& rb = rooted.entries[0].data;
  std::unique_ptr<_TBSimulationData, void (*)(_TBSimulationData*)> r(
      bDecodeSimulationData(rb.data(), int(rb.size()), 2), bDeleteSimulationData);
  ASSERT_NE(r, nullptr);
  // The root body does not count as a member. Its record is 1, a is 2 and b is 3, so b is member
  // 1, where without a root it would be member 2.
  EXPECT_EQ(bSimulationDataMemberCount(r.get()), 2);
  EXPECT_EQ(bSimulationDataAxleMember(r.get(), r->bodies[3].axle), 0);
  EXPECT_EQ(bSimulationDataJointMember(r.get(), r->joints[1].bodyB), 1);
  EXPECT_EQ(bSimulationDataControllerMember(r->controllers[0].brake.bodies[1]), 1);
}

TEST_F(SimdManifest, BadSourcesFailWithTheirLine) {
  const struct {
    const char* source;
    const char* why;
  } cases[] = {
      {"shape s sphere 1\nbody b s 0 0 0\n", ":1: expected: shape"},
      {"shape s cube 1 1\n", ":1: expected: shape"},
      {"shape s sphere 1 1\nbody b t 0 0 0\n", ":2: expected: body"},
      {"shape s sphere 1 1\nbody b s 0 x 0\n", ":2: not a number: x"},
      {"shape s sphere 1 1\nbody b s 0 0 0 axle c\n", ":2: no body named c"},
      {"shape s sphere 1 1\nbody b s 0 0 0\njoint j 24 b b 0 0 0\n", ":3: joint types are 0 to 23"},
      {"shape s sphere 1 1\nbody b s 0 0 0\ngearbox g b 1 1 2 drives b\n", ":3: expected: gearbox"},
      {"shape s sphere 1 1\nbody b s 0 0 0\nbrake k b 1 brakes\n", ":3: expected: brake"},
      {"shape s sphere 1 1\nbody b s 0 0 0\nbrake k b 1 brakes b b b b b\n", ":3: one to four names"},
      {"shape s sphere 1 1\nbody b s 0 0 0\nsteering w b 1 0 wheels j\n", ":3: no joint named j"},
      {"system car\n", ":1: expected: system"},
      {"wheel w\n", ":1: unknown line wheel"},
      {"# nothing\n", ":0: simulation data needs a shape and a body"},
  };
  for (const auto& c : cases) {
    write("bad.txt", c.source);
    // A new spec and error for each case, so nothing left from the one before can satisfy the
    // search.
    tools::PackageSpec recipe;
    std::string error;
    EXPECT_FALSE(read("simd bad bad.txt", &recipe, &error)) << c.source;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  tools::PackageSpec recipe;
  std::string error;
  // The two remaining failures belong to the manifest line: no source given, and a source that is
  // not there.
  EXPECT_FALSE(read("simd bad", &recipe, &error));
  EXPECT_NE(error.find("expected: simd NAME"), std::string::npos) << error;
  EXPECT_FALSE(read("simd bad missing.txt", &recipe, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
