// Light handles: one handle per live light, resolved back to it; null,
// unknown and stale handles (the light deleted since) resolve to null; a
// full table gives 0 with a log line.
#include "display/light_handle.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/actor_lights.h"
#include "tests/support/log_capture.h"

namespace {

struct LightHandles : ::testing::Test {
  void SetUp() override { bResetLightHandles(); }
  void TearDown() override { bResetLightHandles(); }
};

TEST_F(LightHandles, AHandleNamesItsLightUntilTheLightGoes) {
  _TBLightsource a{}, b{}, c{};
  const uint32_t ha = bdLightHandle(&a), hb = bdLightHandle(&b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(bdLightHandle(&a), ha);  // the same while it lives
  EXPECT_EQ(bdLightFromHandle(ha), &a);
  EXPECT_EQ(bdLightFromHandle(hb), &b);
  EXPECT_EQ(bdLightHandle(nullptr), 0u);
  for (uint32_t bad : {0u, 0xFFFFu, uint32_t(BMAX_LIGHT_HANDLES + 1), ha ^ 0x10000u})
    EXPECT_EQ(bdLightFromHandle(bad), nullptr) << bad;
  bReleaseLightHandle(&a);
  EXPECT_EQ(bdLightFromHandle(ha), nullptr);  // stale
  const uint32_t hc = bdLightHandle(&c);  // the freed slot, under a new handle
  EXPECT_NE(hc, ha);
  EXPECT_EQ(bdLightFromHandle(ha), nullptr);
  EXPECT_EQ(bdLightFromHandle(hc), &c);
  bResetLightHandles();
  EXPECT_EQ(bdLightFromHandle(hb), nullptr);
}

TEST_F(LightHandles, AFullTableGivesNoHandle) {
  std::vector<_TBLightsource> lights(BMAX_LIGHT_HANDLES + 1);
  for (int i = 0; i < BMAX_LIGHT_HANDLES; ++i) ASSERT_NE(bdLightHandle(&lights[size_t(i)]), 0u) << i;
  uint32_t h = 1;
  const std::string log = LogOf([&] { h = bdLightHandle(&lights.back()); });
  EXPECT_EQ(h, 0u);
  EXPECT_NE(log.find("bdLightHandle: ERROR - no free light handle"), std::string::npos) << log;
}

}  // namespace
