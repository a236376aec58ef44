// The player's least attack: B puts it in Attack for a third of a second and
// hits the game objects within reach ahead of it with the attack kind; a save
// point so hit in a story game opens an in-game save.
#include "game/core/CLoadSaveManager.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/props/CPropInteractiveSavePoint.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\nframe 3\nport 0 buttons B\nframe 5\nport 0 buttons none\n";

tools::WorldNode buttonBody(const char* name, const char* nodeClass, const TFEntityClassDescriptor& d) {
  tools::WorldNode n = wall(name, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f);
  n.entityClass = classRecord(d, [](CFEntityClass* c) { fInteractiveButtonSettings(c)->hitMask = 0x80000000u; });
  n.className = nodeClass;
  return n;
}

struct PlayerAttackTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true,
              {buttonBody("Ahead", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Behind", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Far", "CPropInteractiveButton", fInteractiveButtonDescriptor),
               buttonBody("Save", "CPropInteractiveSavePoint", fInteractiveSavePointDescriptor)});
    start();
    float forward[4];
    snivvet->facingDirection(forward);
    const float* at = snivvet->currentTransform->position;
    const struct {
      const char* name;
      float along;
    } places[] = {{"Ahead", 60.0f}, {"Behind", -60.0f}, {"Far", 200.0f}, {"Save", 90.0f}};
    for (const auto& p : places) {
      const float to[4] = {at[0] + forward[0] * p.along, at[1], at[2] + forward[2] * p.along, 1.0f};
      as<CPropBase>(p.name)->TeleportToPoint(to, nullptr, nullptr);
    }
    g_globalData.m_pxLoadSaveManager = &manager;
    storyFlags = g_globalData.m_unGameFlags;
    g_globalData.m_unGameFlags |= GAMEFLAG_STORYMODE;
  }
  void TearDown() override {
    g_globalData.m_unGameFlags = storyFlags;
    g_globalData.m_pxLoadSaveManager = nullptr;
    PlayerWorldTest::TearDown();
  }
  CPropInteractiveButton* button(const char* name) { return gInteractiveButtonOf(as<CFWorldNode>(name)); }
  CLoadSaveManager manager;
  uint32_t storyFlags = 0;
};

TEST_F(PlayerAttackTest, BHitsWhatIsWithinReachAheadAndASavePointOpensASave) {
  std::string said;
  int attackFrames = 0;
  for (int i = 0; i < 40; ++i) {
    said += LogOf([&] { playerFrame(); });
    if (snivvet->stateSystem.currentState == &snivvet->states.Attack) ++attackFrames;
  }
  EXPECT_TRUE(button("Ahead")->IsActivated());
  EXPECT_FALSE(button("Behind")->IsActivated());
  EXPECT_FALSE(button("Far")->IsActivated());
  auto* save = static_cast<CPropInteractiveSavePoint*>(button("Save"));
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->IsActivated());  // a save point is never pressed as a button
  EXPECT_EQ(save->m_bSaveRequested, 1);
  EXPECT_EQ(manager.m_nRequestKind, LOADSAVEREQUEST_SAVEPOINT);
  EXPECT_NE(said.find("in-game save requested (request kind 1, buffer state 4)"), std::string::npos) << said;
  EXPECT_GE(attackFrames, 19);  // a third of a second, then back through Move
  EXPECT_LE(attackFrames, 21);
  EXPECT_NE(snivvet->stateSystem.currentState, &snivvet->states.Attack);
  // A second attack while the save is requested is refused.
  enter(&snivvet->states.Attack);
  EXPECT_EQ(save->Hit(QMVHIT_ATTACK, snivvet, nullptr, nullptr, 0.0f), 0);
}
}  // namespace
}  // namespace player_world
