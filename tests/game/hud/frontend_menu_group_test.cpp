// A front-end menu after a load from its Load bubble: its bubbles all leave
// (the selected one too), its title fades out and its parent menu opens and
// becomes the front end's menu; a menu with no parent menu stays open.
// The story's menu opens on the continue or the new game.
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/hud/frontend/CGroupFrontEndMenu.h"
#include "kernel/crc.h"
#include "tests/game/hud/world_overlay_fixture.h"

namespace {
struct FrontEndMenuGroupTest : WorldOverlayTest {
  void SetUp() override {
    WorldOverlayTest::SetUp();
    frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
    g_globalData.m_pxFullFrontEnd = frontEnd;
  }
  void TearDown() override {
    for (CGroupFrontEndMenu* g : groups) delete g;
    g_globalData.m_pxFullFrontEnd = nullptr;
    frontEnd->Release();
    WorldOverlayTest::TearDown();
  }
  CGroupFrontEndMenu* group(TECGroupFrontEndMenuParameters* parameters) {
    auto* g = static_cast<CGroupFrontEndMenu*>(NodeFactory_CGroupFrontEndMenu());
    g->classNameCrc = bkConstStringCRC("CGroupFrontEndMenu");
    g->m_pxParameters = parameters;
    groups.push_back(g);
    return g;
  }
  CGameMode_FullFrontEnd* frontEnd = nullptr;
  std::vector<CGroupFrontEndMenu*> groups;
};
}  // namespace

TEST_F(FrontEndMenuGroupTest, AfterALoadTheMenuGivesWayToItsParent) {
  TECGroupFrontEndMenuParameters storyParameters{}, loadParameters{}, rootParameters{};
  CGroupFrontEndMenu* story = group(&storyParameters);
  CGroupFrontEndMenu* load = group(&loadParameters);
  CGroupFrontEndMenu* root = group(&rootParameters);
  loadParameters.parentMenu.node = story;
  frontEnd->m_pxCurrentMenuGroup = load;
  load->CloseAfterLoad();
  EXPECT_EQ(load->m_boGoingBack, 1) << "the selected bubble leaves with the others";
  EXPECT_EQ(load->m_xStates.currentState, &load->m_xClosing);
  EXPECT_EQ(story->m_xStates.currentState, &story->m_xOpening);
  EXPECT_EQ(frontEnd->m_pxCurrentMenuGroup, story);

  // Nothing to go back to: the menu stays as it is.
  frontEnd->m_pxCurrentMenuGroup = root;
  root->CloseAfterLoad();
  EXPECT_EQ(root->m_boGoingBack, 0);
  EXPECT_EQ(root->m_xStates.currentState, nullptr);
  EXPECT_EQ(frontEnd->m_pxCurrentMenuGroup, root);
}

// The story's menu opens on the continue while a save is in use and on the new game otherwise, finding each
// bubble by the name key the world gives its nodes.
TEST_F(FrontEndMenuGroupTest, TheStorysMenuOpensOnTheContinueWhileASaveIsInUse) {
  TECGroupFrontEndMenuParameters parameters{};
  CGroupFrontEndMenu* story = group(&parameters);
  story->nameCrc = bkStringLwrCRC("2a story mode group", 0);
  // Any two nodes stand for the bubbles: only their names are looked at.
  TECGroupFrontEndMenuParameters unused{};
  CFWorldNode* newGame = group(&unused);
  CFWorldNode* resume = group(&unused);
  newGame->nameCrc = bkStringLwrCRC("1 Story Mode New Game", 0);
  resume->nameCrc = bkStringLwrCRC("2 Story Mode Continue", 0);
  CFWorldNode* members[] = {newGame, resume};
  story->members = members;
  story->memberCount = 2;
  const uint32_t flags = g_globalData.m_unGameFlags;
  const struct {
    uint32_t flags;
    CFWorldNode* front;
    int index;
  } cases[] = {{GAMEFLAG_SAVESLOTINUSE, resume, 1}, {0, newGame, 0}};
  for (const auto& c : cases) {
    g_globalData.m_unGameFlags = c.flags;
    story->Open();
    EXPECT_EQ(parameters.initialBubble.node, c.front) << std::hex << c.flags;
    EXPECT_EQ(story->m_nSelected, c.index) << std::hex << c.flags;
    EXPECT_EQ(frontEnd->m_pxCurrentMenuGroup, story);
  }
  g_globalData.m_unGameFlags = flags;
  story->members = nullptr;  // the nodes are the test's
  story->memberCount = 0;
}
