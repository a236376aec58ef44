// The least player on a text-script world: the input script's stick walks it
// where the stick points at the walking speed, it stands in the first player
// slot while its world lasts and answers as the player.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "game/script/fWorldTables.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/simulation/player_fixture.h"
#include "tools/world_writer_classes.h"

namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct LeastPlayerTest : players::PlayerTest {
  void SetUp() override {
    PlayerTest::SetUp();
    frShutdownRuntime();
    // The game's node classes by name ahead of the runtime's, as the game's start-up has them.
    gInitProps();
    gRegisterNodeFactories();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world->Release();
    world = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
  }
  /// The player "Snivvet", steered by the pad, on a capsule body.
  void loadWorld(const std::string& remote) {
    script(remote);
    CFEntityClass* defaults = EntityClassFactory_MainCharacter();
    TECMainCharacterParameters* m = fMainCharacterSettings(defaults);
    m->controllerNode.crc = bkStringLwrCRC("pad", 0);
    const tools::WorldClassRecord cls = tools::worldClassRecordOf(
        fMainCharacterDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
    fDestroyEntityClass(defaults);
    tools::WorldSimBodyClass capsule;
    capsule.name = "SimBodyCapsule";
    const std::string log = LogOf([&] {
      ASSERT_TRUE(load({players::controllerNode("Pad", players::padRecord()),
                        players::playerNode("Snivvet", "CPropMainCharacter", cls, capsule)}));
    });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    player = as<CPropMainCharacter>("Snivvet");
    ASSERT_NE(player, nullptr);
  }
  CPropMainCharacter* player = nullptr;
};

TEST_F(LeastPlayerTest, AnswersAsThePlayerAndHoldsTheFirstSlotWhileItsWorldLasts) {
  loadWorld(kRemote);
  EXPECT_EQ(player->GetType(), QMVPROPTYPE_MAINCHARACTER);
  EXPECT_EQ(player->CFWorldNode::entityClass->classId, FENTCLASS_MAINCHARACTER);
  EXPECT_EQ(player->gameType, 1);
  EXPECT_EQ(player->health, 5.0f);
  EXPECT_EQ(player->maxHealth, 5.0f);
  EXPECT_EQ(player->pickupAttractionDistance, 240.0f);
  EXPECT_EQ(player->pickupCollectionDistance, 72.0f);
  // A character's body: in the characters' group, ignoring nothing.
  EXPECT_EQ(player->collisionGroups, CHARACTER_COLLISION_GROUP);
  ASSERT_NE(player->body, nullptr);
  ASSERT_NE(player->body->collisionNode, nullptr);
  EXPECT_EQ(player->body->collisionNode->memberGroups & 0xFFFF0000u, CHARACTER_COLLISION_GROUP);
  EXPECT_EQ(player->body->collisionNode->ignoredGroups, 0u);
  // Render layers of a character whose class leaves renderLayerSet at -1.
  EXPECT_EQ(player->drawLayers[FRENDERPASS_MIDGROUND], CHARACTER_LAYER_MIDGROUND);
  EXPECT_EQ(player->drawLayers[FRENDERPASS_FOREGROUND], CHARACTER_LAYER_FOREGROUND);
  EXPECT_EQ(g_globalData.m_apxPlayers[0], player);
  world->Free();
  EXPECT_EQ(g_globalData.m_apxPlayers[0], nullptr);
}

// Pushed forward for a second, then let go: the player walks along its heading (no camera: -z) at the walking
// speed, a sixtieth of it for each frame the stick was pushed, and stops where the stick let go.
TEST_F(LeastPlayerTest, TheScriptsStickWalksItAlongThePath) {
  loadWorld(std::string(kRemote) + "frame 10\nport 0 stick 0 1\nframe 70\nport 0 stick 0 0\n");
  float expected = 0.0f;
  for (int f = 0; f < 100; ++f) {
    SCOPED_TRACE(f);
    frame();
    expected += MAINCHARACTER_WALK_SPEED / 60.0f * pad()->sticks[0].strength;
    const float* at = player->currentTransform->position;
    ASSERT_NEAR(at[0], 0.0f, 1.0f);
    ASSERT_NEAR(at[2], -expected, 1.0f);
  }
  EXPECT_NEAR(expected, MAINCHARACTER_WALK_SPEED, 2.0f * MAINCHARACTER_WALK_SPEED / 60.0f);
}
}  // namespace
