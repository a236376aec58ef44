// The flying player's scripted laser drawn with the giant boss's beam: the
// level's boss names the effect, which the laser places at its source looking
// at its target, sweeps from the first target to the second, and leaves when
// the laser's time is up.
#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "kernel/maths/quaternion.h"
#include "tests/player/flight_fixture.h"

namespace flight {
namespace {

// Props and the boss are built by hand instead of being loaded with the world, so the fixture owns
// them through nodes and shuts down and deletes each one before FlightTest's own teardown.
struct BossLaserTest : FlightTest {
  void TearDown() override {
    for (CFWorldNode* n : nodes) {
      n->PreShutdown(fFirstShutdownPassNumber);
      delete n;
    }
    FlightTest::TearDown();
  }
  CPropBase* prop(float x, float y, float z) {
    auto* n = GAME_NEW CPropBase();
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, y, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    n->currentTransform = t;
    // The pointer is assigned directly, so the node's strong reference is taken by hand.
    t->AddRef(FREF_STRONG);
    nodes.push_back(n);
    return n;
  }
  // Makes the boss ready to be found as the level's current one: class from its descriptor, then
  // the first and last fixup passes against gameWorld. The effect is written into the class
  // settings as a node pointer after those passes.
  CPropGiantSnivvetBoss* giant(CFWorldNode* effect) {
    gInitEnemies();
    auto* b = GAME_NEW CPropGiantSnivvetBoss();
    b->CFWorldNode::entityClass = fCreateEntityClass(&fGiantSnivvetBossDescriptor);
    b->classNameCrc = fGiantSnivvetBossDescriptor.nodeClassCrc;
    bool found = false;
    // An entry already under this class name has its factory replaced; a new one is registered
    // only when none matches.
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == b->classNameCrc) {
        fRegisteredNodeFactories[i].factory = NodeFactory_CPropGiantSnivvetBoss;
        found = true;
      }
    if (!found) frRegisterNodeFactory("CPropGiantSnivvetBoss", NodeFactory_CPropGiantSnivvetBoss);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    b->currentTransform = t;
    t->AddRef(FREF_STRONG);
    b->PostLoadFixup(gameWorld, fFirstFixupPassNumber);
    b->PostLoadFixup(gameWorld, fLastFixupPassNumber);
    fGiantSnivvetBossSettings(b->CFWorldNode::entityClass)->laserEffectNode.node = effect;
    nodes.push_back(b);
    return b;
  }
  std::vector<CFWorldNode*> nodes;
};

TEST_F(BossLaserTest, TheLaserDrawsTheBosssBeamFromItsSourceAcrossItsTargets) {
  loadFlight();
  CPropBase* effect = prop(0.0f, 0.0f, 0.0f);
  CPropGiantSnivvetBoss* boss = giant(effect);
  ASSERT_EQ(gCurrentGiantSnivvetBoss(), boss);
  TPlayerLaser& l = snivvet->flight.laser;
  l.active = 1;
  l.duration = 1.0f;
  l.runningTime = 0.0f;
  // Source and targets share the height 5000, so the beam stays level and its heading is atan2(x,
  // z) alone: about -0.46 at the first target, 0 midway and 0.46 at the second. The effect starts
  // at the origin, so a height of 5000 shows that the laser moved it.
  l.source = prop(0.0f, 5000.0f, 0.0f);
  l.firstTarget = prop(-1000.0f, 5000.0f, 2000.0f);
  l.secondTarget = prop(1000.0f, 5000.0f, 2000.0f);
  frames(1);
  const float* at = effect->currentTransform->position;
  EXPECT_FLOAT_EQ(at[1], 5000.0f) << "at the source";
  float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bmVanillaQuatToForwardVector(forward, effect->currentTransform->rotation);
  const float turned = std::atan2(forward[0], forward[2]);
  frames(29);
  bmVanillaQuatToForwardVector(forward, effect->currentTransform->rotation);
  // Thirty of the sixty sixtieths have run; one frame turns the beam by roughly 0.016, so 0.05
  // allows about three frames.
  EXPECT_NEAR(std::atan2(forward[0], forward[2]), 0.0f, 0.05f) << "half way across after half the time";
  EXPECT_LT(turned, -0.3f) << "the first frame aims near the first target";
  frames(31);  // the sixtieths add up to a little under the second
  EXPECT_EQ(l.active, 0);
  EXPECT_EQ(l.runningTime, -1.0f);
}

}  // namespace
}  // namespace flight
