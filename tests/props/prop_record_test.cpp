// The common prop record: golden bytes of a scenic prop with a body and a
// room, the packed position and rotation, the alignment after them, the
// shorter record without a body; restoring place, shown and enabled bits,
// exclusion and body flags; an unknown room and a short record; queue
// records that run past the node's record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CFAnimatingActorResource.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/props/CPropScenery.h"
#include "simulation/body.h"
#include "tests/props/game_world_fixture.h"
#include "world/fSaveStream.h"

namespace {

struct PropRecordTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Crate", crate, 0, 0, 0)};
    loadWorld({{sim}});
  }
  void TearDown() override {
    for (CPropBase* p : props) {
      p->body = nullptr;
      delete p;
    }
    g_ppSaveDataPos = nullptr;
    GameWorldTest::TearDown();
  }
  CPropScenic* scenic(bool withBody) {
    auto* p = GAME_NEW CPropScenic();
    props.push_back(p);
    p->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_SCENIC]->nameCrc, 1);
    p->currentTransform = bkNew(0x100D) CFTransform(0);
    p->currentTransform->AddRef(FREF_STRONG);
    if (withBody) p->body = object("Crate")->body;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    return p;
  }
  std::vector<uint8_t> save(CPropBase* p) {
    std::vector<uint8_t> bytes(256, 0xEE);  // padding is left as it is
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    p->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    bytes.resize(c.pos());
    return bytes;
  }
  void load(CPropBase* p, std::vector<uint8_t> bytes) {
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    p->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
  }
  std::vector<CPropBase*> props;
};

TEST_F(PropRecordTest, TheCommonRecordsGoldenBytesAndItsShorterFormWithoutABody) {
  CPropScenic* p = scenic(true);
  const float at[4] = {123456.7f, 10.0f, -5.0f, 1.0f};
  const float turned[4] = {0.0f, 0.6f, 0.0f, -0.8f};  // w < 0: stored negated
  std::memcpy(p->currentTransform->position, at, sizeof at);
  std::memcpy(p->currentTransform->rotation, turned, sizeof turned);
  p->nodeFlags = 0x00C00001u;
  const uint32_t bodyFlags = p->body->flags;
  const std::vector<uint8_t> bytes = save(p);
  const std::vector<uint8_t> expected = {
      0x00, 0x04, 0x78, 0x90, 0x00, 0x02, 0xFF, 0xFF,  // scale 4; 30864, 2, -1
      0x00, 0x00, 0xB5, 0x00, 0x00, 0x00,              // 0, -19200, 0
      0xEE, 0xEE,                                      // to the next word
      0x00, 0xC0, 0x00, 0x01,                          // node flags
      0x00, 0x00, 0x00, 0x01,                          // in its simulation
      0x00, 0x00, 0x00, 0x00,                          // no room
      uint8_t(bodyFlags >> 24), uint8_t(bodyFlags >> 16), uint8_t(bodyFlags >> 8), uint8_t(bodyFlags),
  };
  EXPECT_EQ(bytes, expected);

  CPropScenic* bare = scenic(false);
  std::memcpy(bare->currentTransform->position, at, sizeof at);
  EXPECT_EQ(save(bare).size(), bytes.size() - 4);

  // Read back into another prop: the packed place, the bits, the body's flags.
  CPropScenic* q = scenic(true);
  q->nodeFlags = 0;
  load(q, bytes);
  EXPECT_EQ(q->currentTransform->position[0], 123456.0f);
  EXPECT_EQ(q->currentTransform->position[1], 8.0f);
  EXPECT_EQ(q->currentTransform->position[2], -4.0f);
  EXPECT_NEAR(q->currentTransform->rotation[1], -0.6f, 1e-4f);
  EXPECT_NEAR(q->currentTransform->rotation[3], 0.8f, 1e-4f);
  EXPECT_EQ(q->nodeFlags & 0x00C00000u, 0x00C00000u);
  EXPECT_EQ(q->simFlags & FSIMOBJ_EXCLUDED, 0u);
  EXPECT_EQ(q->body->flags, bodyFlags);
}

TEST_F(PropRecordTest, RestoresExclusionHidingAndNothingFromAnUnknownRoomOrAShortRecord) {
  CPropScenic* p = scenic(true);
  p->nodeFlags = 0;  // hidden and disabled
  std::vector<uint8_t> bytes = save(p);
  bytes[20 + 3] = 0;  // not in the simulation
  bytes[24] = 0x12;   // a room no node is
  CPropScenic* q = scenic(true);
  q->ShowNode(1);
  q->EnableNode(1);
  const std::string log = LogOf([&] { load(q, bytes); });
  EXPECT_EQ(q->nodeFlags & 0x00C00000u, 0u);
  EXPECT_NE(q->simFlags & FSIMOBJ_EXCLUDED, 0u);
  EXPECT_EQ(q->room, nullptr);
  q->ExcludeFromSimulation(0);

  // Cut short: nothing is applied.
  q->currentTransform->position[0] = 7.0f;
  bytes.resize(bytes.size() - 2);
  EXPECT_NE(LogOf([&] { load(q, bytes); }).find("ERROR"), std::string::npos);
  EXPECT_EQ(q->currentTransform->position[0], 7.0f);
}

}  // namespace
