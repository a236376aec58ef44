// A front-end menu after a load from its Load bubble: its bubbles all leave
// (the selected one too), its title fades out and its parent menu opens and
// becomes the front end's menu; a menu with no parent menu stays open.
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
