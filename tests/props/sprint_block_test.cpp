// The sprint block on the fixture's straight path (knots at 0, 400 and 1000
// along +x): the snap to the nearest knot, which impacts push it and which
// do not, the slide and its arrival, a stop against another body and the
// resumed push, and its save record.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/CGlobalData.h"
#include "game/props/CPropSprintBlock.h"
#include "game/props/PropTypes.h"
#include "tests/props/platform_fixture.h"

namespace {
using platforms::PlatformTest;

tools::WorldNode blockNode(const char* name, float x, int8_t oneWay) {
  tools::WorldNode n = simnode::bodyNode(name, tools::WorldSimBodyClass{}, x, 0, 0);
  n.className = "CPropSprintBlock";
  n.entityClass = platforms::classRecord<TECSprintBlockParameters>(fSprintBlockDescriptor,
                                                                    [=](TECSprintBlockParameters& s) {
                                                                      s.knotSpline.crc = bkStringLwrCRC("Path", 0);
                                                                      s.oneWay = oneWay;
                                                                      s.pushSpeed = 10.0f;
                                                                    });
  return n;
}

struct SprintBlockTest : PlatformTest {
  CPropSprintBlock* load(float x, int8_t oneWay = 0) {
    loadPlatforms({blockNode("Block", x, oneWay)}, 2000.0f);
    return static_cast<CPropSprintBlock*>(object("Block"));
  }
  static int push(CPropSprintBlock* b, float degrees, EQMVHitType kind = QMVHIT_SPRINT) {
    float d[4] = {std::cos(degrees * 0.017453292f), 0.0f, std::sin(degrees * 0.017453292f), 1.0f};
    return b->Hit(kind, nullptr, d, nullptr, 0.0f);
  }
};
}  // namespace

TEST_F(SprintBlockTest, ItSnapsToTheNearestKnotAndOnlyAMatchingSprintImpactPushesIt) {
  CPropSprintBlock* b = load(380.0f);
  EXPECT_EQ(b->m_nRestKnot, 1);
  EXPECT_FLOAT_EQ(b->currentTransform->position[0], 400.0f);
  EXPECT_EQ(push(b, 40.0f), 0);
  EXPECT_EQ(b->m_bMoving, 0);  // 40° off the way to the next knot
  push(b, 0.0f, QMVHIT_ATTACK);
  EXPECT_EQ(b->m_bMoving, 0);
  push(b, 30.0f);
  EXPECT_EQ(b->m_bMoving, 1);
  EXPECT_EQ(b->m_nDestinationKnot, 2);
  EXPECT_FLOAT_EQ(b->m_vPushVelocity[0], 600.0f);
  push(b, 180.0f);  // ignored while it slides
  EXPECT_EQ(b->m_nDestinationKnot, 2);
  // Blocked by another body: it stops between knots and the next matching impact resumes the push.
  CFWorldNodeSimulationObject* crateNode = object("Crate");
  CPropSprintBlock::CollisionCallback(nullptr, b->body, crateNode->body, nullptr, 0);
  EXPECT_EQ(b->m_bMoving, 0);
  EXPECT_EQ(b->m_nRestKnot, 1);
  push(b, 0.0f);
  EXPECT_EQ(b->m_bMoving, 1);
  EXPECT_EQ(b->m_nDestinationKnot, 2);
  // The player and a passing body do not stop it.
  g_globalData.m_apxPlayers[0] = crateNode;
  CPropSprintBlock::CollisionCallback(nullptr, b->body, crateNode->body, nullptr, 0);
  g_globalData.m_apxPlayers[0] = nullptr;
  crateNode->collisionGroups |= SPRINTBLOCK_PASSING_MEMBER;
  CPropSprintBlock::CollisionCallback(nullptr, b->body, crateNode->body, nullptr, 0);
  EXPECT_EQ(b->m_bMoving, 1);
  // Arrived: resting at the last knot.
  b->currentTransform->position[0] = 995.0f;
  b->Update();
  EXPECT_EQ(b->m_bMoving, 0);
  EXPECT_EQ(b->m_nRestKnot, 2);
  EXPECT_EQ(b->IsAtEndOfSpline(), 1);
}

TEST_F(SprintBlockTest, AtTheLastKnotOnlyATwoWayBlockGoesBackAndTheRecordRoundTrips) {
  for (int8_t oneWay : {int8_t(0), int8_t(1)}) {
    SCOPED_TRACE(int(oneWay));
    CPropSprintBlock* b = load(990.0f, oneWay);
    EXPECT_EQ(b->m_nRestKnot, 2);
    push(b, 0.0f);  // no next knot
    EXPECT_EQ(b->m_bMoving, 0);
    push(b, 180.0f);
    EXPECT_EQ(b->m_bMoving, oneWay ? 0 : 1);
    EXPECT_EQ(b->m_nDestinationKnot, oneWay ? 2 : 1);
    const std::vector<uint8_t> bytes = save(b);
    const int32_t destination = b->m_nDestinationKnot, moving = b->m_bMoving;
    b->m_nDestinationKnot = 0, b->m_bMoving = 0, b->m_vPushVelocity[0] = 0.0f;
    restore(b, bytes);
    EXPECT_EQ(b->m_nDestinationKnot, destination);
    EXPECT_EQ(b->m_bMoving, moving);
    EXPECT_FLOAT_EQ(b->m_vPushVelocity[0], oneWay ? 0.0f : -600.0f);
    EXPECT_EQ(save(b), bytes);
  }
}
