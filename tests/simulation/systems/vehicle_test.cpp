// The demo's vehicle, built from its simulation-data source, on a plane: it
// accelerates, turns and brakes to rest, and two runs end in one state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/crc.h"
#include "simulation/systems/body_controller.h"
#include "tests/simulation/contact_scene.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tools/name_crc.h"
#include "tools/simd_source.h"

namespace {

constexpr int kTyres = 4;  // the material of good grip the demo gives the vehicle's bodies

struct Drive {
  float speedAfterThrottle = 0;
  float headingChange = 0;
  float speedAtEnd = 0;
  float chassisHeight = 0;
  uint32_t hash = 0;
};

float speed(const _TBBody* b) { return std::sqrt(bmVanillaVectorSquaredLen(b->velocity)); }

// The chassis's forward axis (z) in the ground plane, as an angle about y.
float heading(const _TBBody* b) {
  const float z[4] = {0, 0, 1, 1};
  float f[4];
  bmSimMatVector33(f, b->rotation, z);
  return std::atan2(f[0], f[2]);
}

Drive drive() {
  tools::SimdData recipe;
  std::string error;
  EXPECT_TRUE(tools::readSimdSource(std::string(TESS_SOURCE_DIR) + "/data/demo/packages/world/vehicle.simd", &recipe,
                                    &error))
      << error;
  systemtest::DataPtr data = systemtest::decode(recipe);
  EXPECT_NE(data, nullptr);
  Drive out;
  if (!data) return out;
  // As the demo world's simulation: method 0, soft joints and penetration forces.
  contactscene::Scene scene(0, 64, 0, 32, 128);
  scene.plane(0.0f);
  _TBSimulationSystem* car =
      bcSystemCreate(nullptr, data.get(), BSYSFLAG_MEMBERMODE | BSYSFLAG_NOSELFPAIRS, 1, nullptr, kTyres, nullptr, 1);
  EXPECT_NE(car, nullptr);
  if (!car) return out;
  bcSimulationAddSystem(scene.s, car, nullptr, nullptr);
  _TBBodyController* gearbox = bcSystemGetController(car, tools::nameCrc("engine"));
  _TBBodyController* steering = bcSystemGetController(car, tools::nameCrc("steer"));
  _TBBodyController* brake = bcSystemGetController(car, tools::nameCrc("brakes"));
  _TBBody* chassis = bcSystemGetBody(car, tools::nameCrc("chassis"));
  EXPECT_TRUE(gearbox && steering && brake && chassis);
  if (!gearbox || !steering || !brake || !chassis) return out;

  scene.step(30);  // settles on its wheels
  bcControllerSetPower(gearbox, 1.0f);
  scene.step(120);
  out.speedAfterThrottle = speed(chassis);
  const float before = heading(chassis);
  bcControllerSetPower(steering, 1.0f);
  scene.step(40);
  float turn = heading(chassis) - before;
  if (turn > 3.1415927f) turn -= 6.2831855f;
  if (turn < -3.1415927f) turn += 6.2831855f;
  out.headingChange = turn;
  bcControllerSetPower(steering, 0.0f);
  bcControllerSetPower(gearbox, 0.0f);
  bcControllerSetPower(brake, 1.0f);
  scene.step(240);
  out.speedAtEnd = speed(chassis);
  out.chassisHeight = chassis->position[1];
  bkInitCRCTable();
  uint32_t h = 0;
  for (int i = 0; i < car->bodyCount; ++i) {
    const _TBBody* b = car->bodies[i];
    h = bkCRC32(reinterpret_cast<const unsigned char*>(b->position), int(sizeof b->position), h);
    h = bkCRC32(reinterpret_cast<const unsigned char*>(b->orientation), int(sizeof b->orientation), h);
    h = bkCRC32(reinterpret_cast<const unsigned char*>(b->velocity), int(sizeof b->velocity), h);
  }
  out.hash = h;
  bcSystemDelete(car);
  return out;
}

TEST(Vehicle, AcceleratesTurnsAndBrakesToRest) {
  const Drive first = drive();
  EXPECT_GT(first.speedAfterThrottle, 1.5f);
  EXPECT_GT(std::fabs(first.headingChange), 0.15f);  // about 0.2 rad
  EXPECT_LT(first.speedAtEnd, 0.05f);
  EXPECT_GT(first.chassisHeight, 0.5f);  // still on its wheels
  const Drive second = drive();
  EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
