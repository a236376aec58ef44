// The asteroids shield: its own actor made at the fix-up from the class's
// actor CRC and placed by the node's transform (none for a CRC of 0), and a
// pulse once a second: the pulse effect moved to the shield and switched on
// (nothing without a pulse node).
#include <gtest/gtest.h>

#include <string>

#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxAsteroidsShield.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_particle_variants.h"
#include "tools/world_writer_particles.h"

namespace {

struct AsteroidsShieldTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CFxAsteroidsShield", NodeFactory_CFxAsteroidsShield);
    fxUseNodeFactory("CFxAsteroidsShield", NodeFactory_CFxAsteroidsShield);
    // The shield registers its actor with the resource handler, as a running game's nodes do.
    if (!feResourceHandler) feResourceHandler = ownHandler = bkNew(0x100D) CFResourceHandler();
  }
  void TearDown() override {
    world->Free();
    if (ownHandler) {
      delete ownHandler;
      feResourceHandler = ownHandler = nullptr;
    }
    EffectsWorldTest::TearDown();
  }
  CFResourceHandler* ownHandler = nullptr;
  /// A shield of this actor at (30, 40, 50) beside a pulse effect "Pulse" placed off at the origin, or none.
  CFxAsteroidsShield* shield(uint32_t actorCrc, bool withPulse) {
    TECAsteroidsShieldEffectParameters v = tools::asteroidsShieldDefaults();
    v.shieldActor.nameCrc = actorCrc;
    v.pulse.crc = tools::nameCrc("pulse");
    v.parent.emitInterval = 1000.0f;
    std::vector<tools::WorldNode> nodes = {tools::asteroidsShieldNode("Shield", v, 30.0f, 40.0f, 50.0f)};
    if (withPulse) {
      tools::WorldEffectRecord e;
      e.noLifetime = 1;
      tools::WorldNodeRecord r;
      r.transformKind = 1;
      r.enabled = false;
      nodes.push_back(tools::worldParticleSystemNode("Pulse", tools::WorldParticleSystemClass{}, e, r));
    }
    std::string log;
    const bool ok = load(nodes, &log);
    if (!ok) {
      ADD_FAILURE() << log;
      return nullptr;
    }
    return as<CFxAsteroidsShield>("Shield");
  }
};

TEST_F(AsteroidsShieldTest, TheShieldMakesItsOwnActorPlacedByTheNodesTransform) {
  CFxAsteroidsShield* s = shield(tools::nameCrc("shieldmesh"), false);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->shieldActor, nullptr);
  EXPECT_EQ(s->shieldActor->transform, s->currentTransform);
  world->Free();
  s = shield(0u, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->shieldActor, nullptr);
}

TEST_F(AsteroidsShieldTest, OnceASecondThePulseIsMovedToTheShieldAndSwitchedOn) {
  CFxAsteroidsShield* s = shield(0u, true);
  ASSERT_NE(s, nullptr);
  auto* pulse = as<CFWorldNodeParticleSystem>("Pulse");
  ASSERT_NE(pulse, nullptr);
  ASSERT_FALSE(pulse->nodeFlags & FNODE_ENABLED);
  for (int i = 0; i < 59; ++i) s->Update();
  EXPECT_EQ(s->pulses, 0);
  EXPECT_FALSE(pulse->nodeFlags & FNODE_ENABLED);
  s->Update();  // a second of 60ths
  EXPECT_EQ(s->pulses, 1);
  EXPECT_TRUE(pulse->nodeFlags & FNODE_ENABLED);
  const CFTransform* at = pulse->nextTransform ? pulse->nextTransform : pulse->currentTransform;
  ASSERT_NE(at, nullptr);
  EXPECT_FLOAT_EQ(at->position[0], 30.0f);
  EXPECT_FLOAT_EQ(at->position[1], 40.0f);
  EXPECT_FLOAT_EQ(at->position[2], 50.0f);
  for (int i = 0; i < 60; ++i) s->Update();
  EXPECT_EQ(s->pulses, 2);
}

TEST_F(AsteroidsShieldTest, WithoutAPulseNodeNothingPulses) {
  CFxAsteroidsShield* s = shield(0u, false);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 130; ++i) s->Update();
  EXPECT_EQ(s->pulses, 0);
}

}  // namespace
