// The press-to-continue transition world: both channels held in one frame and
// the next level ready; "Continue" shown once it is; input polled only from
// when the world is drawn; the resident mode's type 5 makes it.
#include <gtest/gtest.h>

#include "framework/CFController.h"
#include "game/core/CGlobalData.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/hud/frontend/CGameMode_ShowcaseTransWorld.h"
#include "game/hud/frontend/CGroupFrontEndMenu.h"
#include "nodes/CFWorldNodeController.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldSector.h"

namespace {
// The kinds are separate bits of one mask: the tests pass the update and render bits to
// GainedVisibility and look for the input bit in the world's pollFlags.
constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kUpdateKind = 0x40000000u;
constexpr uint32_t kRenderKind = 0x10000000u;

struct ShowcaseTransition : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    for (int i = 0; i < 2; ++i) pointers[i] = &channels[i];
    // The controller reads its channels through an array of pointers, so a value written to
    // channels[i] is what the world sees at its next Input.
    controller.channels = pointers;
    controller.channelCount = 2;
    controllerNode.controller = &controller;
    world = bkNew(0x100D) CGameMode_ShowcaseTransWorld("Trans", "Next", QMVTRANSITION_SHOWCASE, 0);
    world->m_pxControllerNode = &controllerNode;
  }
  void TearDown() override {
    // The channels, the controller and its node are members of the fixture, so the links between
    // them are cut here before the world is released.
    controllerNode.controller = nullptr;
    controller.channels = nullptr;
    controller.channelCount = 0;
    world->Release();
    g_frontEndHooks = {};
    bLanguage = EBLanguageID(0);
    WorldHeapTest::TearDown();
  }
  // One call is one frame of input: both values are written before the single Input, so two calls
  // stand for two frames.
  void hold(int32_t first, int32_t second) {
    channels[0].value = first;
    channels[1].value = second;
    world->Input(0);
  }
  // Only the ready bit changes, so the other transition flags keep what a test or the world has
  // put there.
  void ready(bool yes) {
    if (yes)
      world->m_unTransitionFlags |= TRANSITION_NEXTREADY;
    else
      world->m_unTransitionFlags &= ~TRANSITION_NEXTREADY;
  }

  _TBIInputChannel channels[2]{};
  _TBIInputChannel* pointers[2]{};
  CFController controller;
  CFWorldNodeController controllerNode;
  CGameMode_ShowcaseTransWorld* world = nullptr;
};
}  // namespace

TEST_F(ShowcaseTransition, BothChannelsHeldInOneFrameOnceTheNextLevelIsReady) {
  struct TCase {
    int32_t first, second;
    bool ready;
    int finished;
  } cases[] = {
      {1, 0, true, 0}, {0, 1, true, 0}, {0, 0, true, 0}, {-1, 1, true, 0},
      {1, 1, false, 0}, {1, 1, true, 1}, {3, 2, true, 1},
  };
  // One world runs through every case, so each Input has to replace the result of the one before.
  // The pair -1 and 1 is not held while 3 and 2 is: a channel counts when its value is above zero,
  // not merely when it is non-zero or exactly 1.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ", " << c.second << (c.ready ? ", ready" : ", loading"));
    ready(c.ready);
    hold(c.first, c.second);
    EXPECT_EQ(world->TransitionFinished(), c.finished);
  }
  // One channel in one frame and the other in the next is not both held.
  ready(true);
  hold(1, 0);
  // The last case of the loop ended with both held, so the 0 below also shows that an earlier
  // press does not linger once a frame comes without both.
  hold(0, 1);
  EXPECT_EQ(world->TransitionFinished(), 0);
  // Held while the next level loads, they continue as soon as it is ready.
  ready(false);
  hold(1, 1);
  EXPECT_EQ(world->TransitionFinished(), 0);
  ready(true);
  // No Input runs after the ready flag is set: the press is remembered from hold(1, 1), and
  // readiness is looked at when TransitionFinished is asked.
  EXPECT_EQ(world->TransitionFinished(), 1);
}

TEST_F(ShowcaseTransition, WithoutAControllerItNeverContinues) {
  CFWorldNode plain(FNODETYPE_NODE, 0);
  ready(true);
  // Two ways of having no controller: no node at all, and a node of a plain type that must not be
  // read as a controller node. The world is ready and both channels are down, so only the node can
  // hold it back.
  for (CFWorldNode* node : {static_cast<CFWorldNode*>(nullptr), &plain}) {
    world->m_pxControllerNode = node;
    hold(1, 1);
    EXPECT_EQ(world->m_nContinuePressed, 0);
    EXPECT_EQ(world->TransitionFinished(), 0);
  }
}

TEST_F(ShowcaseTransition, ContinueIsShownOnceTheNextLevelIsReady) {
  CFWorldNode prompt(FNODETYPE_NODE, 0);
  // Hidden first, so that the shown bit tested below can only come from the world's Update.
  prompt.ShowNode(0);
  world->m_pxContinueNode = &prompt;
  // A plain assignment, which also clears the ready bit: the world is faded in but the next level
  // is still loading.
  world->m_unTransitionFlags = TRANSITION_FADEDIN;
  world->Update();
  EXPECT_FALSE(prompt.nodeFlags & FNODE_SHOWN);
  ready(true);
  world->Update();
  EXPECT_TRUE(prompt.nodeFlags & FNODE_SHOWN);
  // Without the prompt the world still runs.
  world->m_pxContinueNode = nullptr;
  // There is nothing to expect here; the step passes if Update gets by with a null prompt.
  world->Update();
}

TEST_F(ShowcaseTransition, InputIsPolledFromWhenTheWorldIsDrawnTheControllerDebounced) {
  EXPECT_FALSE(world->pollFlags & kInputKind);
  // Both channels are down before the world is drawn, like buttons still held from the screen
  // before. Without the debounce they would count as a press at the first poll.
  channels[0].value = channels[1].value = 1;
  // Gaining the update kind alone must neither start the polling nor touch the channels, hence the
  // value still being 1.
  world->GainedVisibility(kUpdateKind);
  EXPECT_FALSE(world->pollFlags & kInputKind);
  EXPECT_EQ(channels[0].value, 1);
  world->GainedVisibility(kRenderKind);
  EXPECT_TRUE(world->pollFlags & kInputKind);
  EXPECT_EQ(channels[0].value, 0);
  EXPECT_EQ(channels[1].pressCount, 2);
  // Once polled, drawing again debounces nothing.
  channels[0].value = 1;
  // The debounce belongs to the moment polling starts. If it ran at each gain of the render kind,
  // it would swallow a real press made meanwhile.
  world->GainedVisibility(kRenderKind);
  EXPECT_EQ(channels[0].value, 1);
}

TEST_F(ShowcaseTransition, TheFixupTakesTheControllerNodeAndHidesTheLanguageNodeInEnglish) {
  CFEntityClass* c = fCreateEntityClass(&fShowcaseTransitionSectorDescriptor);
  ASSERT_NE(c, nullptr);
  CFWorldNode language(FNODETYPE_NODE, 0);
  TECShowcaseTransitionSectorParameters* p = fShowcaseTransitionSettings(c);
  ASSERT_NE(p, nullptr);
  // The node pointers are written straight into the parameters, so the fixup has them at hand
  // without a search by name.
  p->transition.localisedNode.node = &language;
  p->controllerNode.node = &controllerNode;
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
  sector->entityClass = c;
  // The fixup reaches the entity class through the world's global sector, so the sector must be in
  // place before PostLoadFixup runs.
  world->globalSector = sector;
  world->m_pxControllerNode = nullptr;
  for (int lang : {0, 10, 1}) {
    SCOPED_TRACE(lang);
    bLanguage = EBLanguageID(lang);
    // Shown again before each pass, so that a node hidden for language 0 cannot make the pass for
    // language 10 look right. Languages 0 and 10 hide it, 1 leaves it alone.
    language.ShowNode(1);
    world->PostLoadFixup(fFirstFixupPassNumber, 0);
    EXPECT_EQ((language.nodeFlags & FNODE_SHOWN) != 0, lang == 1);
    EXPECT_EQ(world->m_pxSectorClass, c);
    EXPECT_EQ(world->m_pxControllerNode, &controllerNode);
    EXPECT_EQ(world->m_pxContinueNode, nullptr);  // the world has no "Continue": skipped
  }
  // The class is taken off the sector and the sector off the world before either goes, so the
  // world's release in TearDown does not meet a released sector.
  sector->entityClass = nullptr;
  world->globalSector = nullptr;
  sector->Release();
  fDestroyEntityClass(c);
}

TEST_F(ShowcaseTransition, TheFrontEndMakesTheTypeFiveWorld) {
  fInstallFrontEndHooks();
  ASSERT_NE(g_frontEndHooks.makeShowcaseTransition, nullptr);
  CGameMode_TransitionWorld* made = g_frontEndHooks.makeShowcaseTransition("Trans", "Next", 3);
  ASSERT_NE(made, nullptr);
  // The hook returns the base transition type, so the cast is what proves that the showcase kind
  // was made.
  EXPECT_NE(dynamic_cast<CGameMode_ShowcaseTransWorld*>(made), nullptr);
  EXPECT_EQ(made->m_eTransitionType, QMVTRANSITION_SHOWCASE);
  EXPECT_STREQ(made->m_szNextLevel, "Next");
  // Compared as a whole: a new world carries the load flag and nothing else, neither ready nor
  // faded in.
  EXPECT_EQ(made->m_unTransitionFlags, uint32_t{TRANSITION_LOADFLAG});
  made->Release();
}
