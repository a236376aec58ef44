// The wind cone: its projectiles and their spheres, the gust's ramps, the
// snapping while slow, the tube's segments, layers and fading, finishing,
// and letting go of its spheres when it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/CFResourceClient.h"
#include "game/effects/CFxWindCone.h"
#include "game/entityclasses/effects/CECWindConeEffect.h"
#include "tests/effects/leaves_fixture.h"

namespace {
struct WindConeTest : LeavesWorldTest {
  void SetUp() override {
    LeavesWorldTest::SetUp();
    gSetNodeFactory("CFxWindCone", NodeFactory_CFxWindCone);
    fxUseNodeFactory("CFxWindCone", NodeFactory_CFxWindCone);
  }
  CFxWindCone* cone(TECWindConeEffectParameters v = tools::windConeDefaults()) {
    if (!load({tools::windConeNode("Cone", v, 0.0f, 0.0f, 0.0f)})) return nullptr;
    return as<CFxWindCone>("Cone");
  }
  static int listedOdd(const CFxWindCone* c) {
    int n = 0;
    for (int i = 0; i < c->count; ++i) {
      const bool listed = c->projectiles[i].sphere.listIndex != -1;
      EXPECT_EQ(listed && (i % 2 == 0), false) << i;
      n += listed;
    }
    return n;
  }
  int begins(CFxWindCone* c) {
    int n = 0;
    for (const auto& d : draws([&] { c->Render_Foreground(nullptr); })) n += d.empty() ? 0 : 1;
    return n;
  }
};
}  // namespace

TEST_F(WindConeTest, FixupMakesNineProjectilesAndTheTubesBuffer) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 9);
  EXPECT_EQ(c->segments, 9);
  ASSERT_NE(c->vertexBuffer, nullptr);
  EXPECT_EQ(c->vertexBuffer->count, 180);
  EXPECT_FLOAT_EQ(c->life, 20.0f);
  EXPECT_FLOAT_EQ(c->projectiles[1].sphere.kickChanceScale, 250.0f);
  EXPECT_EQ(c->projectiles[1].sphere.power, LEAFBLOWINGPOWER_STRONG);
  EXPECT_EQ(c->projectiles[1].sphere.position, c->projectiles[1].transform.position);
}

TEST_F(WindConeTest, TheGustRampsAndKeepsNineAliveWithSpheresOnOddSlots) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->SwitchOn();
  for (int f = 0; f < 30; ++f) c->Update();
  EXPECT_NEAR(c->speed, 20.0f, 1e-3f);
  for (int f = 0; f < 60; ++f) {
    c->Update();
    EXPECT_LE(c->liveCount, 9);
    listedOdd(c);
  }
  EXPECT_FLOAT_EQ(c->speed, 40.0f);
  // A start waits for the timer and a free slot: one every third frame at a 60th a frame.
  EXPECT_GE(c->liveCount, 6);
  EXPECT_EQ(manager.sphereCount, listedOdd(c));
  EXPECT_GE(manager.sphereCount, 2);
  // Switched off: the speed falls over 30 frames, the projectiles run out and the cone finishes.
  c->SwitchOff();
  for (int f = 0; f < 15; ++f) c->Update();
  EXPECT_NEAR(c->speed, 20.0f, 1e-3f);
  int frames = 0;
  while (!(c->effectFlags & FEFFECT_FINISHED) && frames < 200) c->Update(), ++frames;
  EXPECT_TRUE(c->effectFlags & FEFFECT_FINISHED);
  EXPECT_EQ(c->liveCount, 0);
  EXPECT_EQ(manager.sphereCount, 0);
}

TEST_F(WindConeTest, SlowProjectilesSnapToTheirPlaceAlongTheBlow) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->SwitchOn();
  c->Update();  // speed 2/3: below 0.3 of the target
  c->Update();
  ASSERT_NE(c->newest, -1);
  const CFxWindConeProjectile& p = c->projectiles[0];
  const float e = WIND_CONE_EFFECT_Z_OFFSET + c->speed * (c->life - p.lifeLeft);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.transform.position[k], c->direction[k] * e, 1e-3f) << k;
  // The blow runs along the node's backward axis.
  EXPECT_NEAR(c->direction[2], -1.0f, 1e-5f);
}

TEST_F(WindConeTest, OneProjectileDrawsASegmentOnlyFiftyUnitsOut) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->speed = 40.0f;
  c->direction[2] = 1.0f;
  c->newest = c->oldest = 0;
  CFxWindConeProjectile& p = c->projectiles[0];
  p.active = 1;
  p.radius = 30.0f;
  for (float at : {60.0f, 90.0f, 40.0f}) {
    SCOPED_TRACE(at);
    p.transform.position[0] = p.transform.position[1] = 0.0f;
    p.transform.position[2] = at;
    c->UpdateVerts();
    EXPECT_EQ(c->vertexCount, at - 20.0f >= 50.0f ? 20 : 0);
  }
}

TEST_F(WindConeTest, IntensityFallsBy64Per800Units) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->speed = 40.0f;
  c->direction[2] = 1.0f;
  c->newest = 1, c->oldest = 0;
  const float at[2] = {420.0f, 820.0f};  // 400 and 800 units beyond the nozzle point
  for (int i = 0; i < 2; ++i) {
    c->projectiles[i].active = 1;
    c->projectiles[i].radius = 30.0f;
    c->projectiles[i].transform.position[2] = at[1 - i];
  }
  c->UpdateVerts();
  ASSERT_EQ(c->vertexCount, 40);
  const auto* v = static_cast<const _TBPrimVertex*>(c->vertexBuffer->data);
  EXPECT_EQ(v[1].r, 32);  // 64 less 400 units' worth
  EXPECT_EQ(v[1].a, 0x7F);
  EXPECT_EQ(v[20 + 1].r, 0);  // the last segment
  EXPECT_EQ(v[20 + 1].a, 0);
  EXPECT_EQ(v[20].r, 32);  // its near ring is the first segment's far one
  EXPECT_FLOAT_EQ(v[18].u, 1.0f);
}

TEST_F(WindConeTest, ASecondTextureOfZeroDrawsOneLayer) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->SwitchOn();
  for (int f = 0; f < 90; ++f) c->Update();
  EXPECT_EQ(begins(c), 1);
  auto& block =
      *reinterpret_cast<TECWindConeEffectParameters*>(static_cast<CECDescribedEntityClass*>(c->entityClass)->Parameters());
  CFResource client(0u, 0x63000001u, FRESCLIENT_TEXTURE);  // not loaded: the layer is drawn untextured
  block.layers[1].texture.client = &client;
  EXPECT_EQ(begins(c), 2);
  block.layers[1].texture.client = nullptr;
}

TEST_F(WindConeTest, GoingTakesItsSpheresOffTheList) {
  CFxWindCone* c = cone();
  ASSERT_NE(c, nullptr);
  c->SwitchOn();
  for (int f = 0; f < 90; ++f) c->Update();
  ASSERT_GT(manager.sphereCount, 0);
  world->Free();
  EXPECT_EQ(manager.sphereCount, 0);
}
