// The language chooser: the flag of each console language, the selection
// moving left and right round the seven flags (UK and DUT neighbours), the
// choice fading out and setting the flag's language once the screen is
// black, and the legal screens pushed when the chooser goes.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFProperty.h"
#include "game/core/CGameMode_Language.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "kernel/gcKernel.h"
#include "input/channelMap.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {
CGlobalData& g = g_globalData;

// Builds by hand what a loaded world would give the chooser: its flags and a controller node.
// Channel 0 moves the selection, channel 2 chooses, and channel 1 only fills the gap between them.
struct LanguageChooser : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    // The property handler is up before the flags initialise their properties and goes down only
    // after they are deleted.
    feInitPropertyHandler(64);
    stack = new CFModeStack();
    feModeStack = stack;
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    g.m_pxScreenFade = fade;
    chooser = bkNew(0x100D) CGameMode_Language();
    for (auto*& flag : chooser->m_apxFlags) {
      flag = bkNew(0x100D) CFWorldNodeStringOverlay();
      flag->InitialiseProperties();
    }
    node = bkNew(0x100D) CFWorldNodeController();
    node->controller = &controller;
    channels[0] = &move;
    channels[1] = &unused;
    channels[2] = &choose;
    controller.channels = channels;
    controller.channelCount = 3;
    chooser->m_pxControllerNode = node;
  }
  void TearDown() override {
    // Modes still queued, such as the legal screens, are released here. The chooser is skipped
    // because it has its own Release below, and a second one would drop a reference too many.
    for (int i = 0; i < stack->queueCount; ++i)
      if (stack->actionQueue[i].mode != chooser) stack->actionQueue[i].mode->Release();
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    // The controller and its channels are members of the fixture, not heap objects, so the node
    // lets go of them before it is deleted.
    node->controller = nullptr;
    controller.channels = nullptr;
    controller.channelCount = 0;
    node->Delete();
    for (CFWorldNodeOverlay* flag : chooser->m_apxFlags) flag->Delete();
    chooser->Release();
    g.m_pxScreenFade = nullptr;
    fade->Release();
    g.m_unGameFlags = 0;
    // The language is global and one test changes it to Swedish; later tests start from US again.
    bkSetLanguage(BLANGUAGE_US);
    feShutdownPropertyHandler();
    WorldHeapTest::TearDown();
  }
  // The flag pulses between 1.0 and 1.2, back and forth.
  bool pulsing(int flag) const {
    // Asks for a running task with the scale still at 1.0, the pulse's starting end, so it holds
    // right after a move, before the properties are updated.
    const _TFProperty& scale = chooser->m_apxFlags[flag]->properties[FOVERLAY_XSCALE];
    return scale.task != FPROPERTY_NOTASK && scale.value == 1.0f;
  }
  // One press is one Input call with the edge set. The edge is cleared afterwards, so the next
  // Input does not take the same press again, although the value stays. For `move`, -1 is left and
  // 1 is right.
  void press(_TBIInputChannel& channel, int value) {
    channel.value = value;
    channel.edge = 2;
    chooser->Input(0);
    channel.edge = 0;
  }

  CFModeStack* stack = nullptr;
  CGameMode_ScreenFade* fade = nullptr;
  CGameMode_Language* chooser = nullptr;
  CFWorldNodeController* node = nullptr;
  CFController controller;
  _TBIInputChannel move{}, unused{}, choose{};
  _TBIInputChannel* channels[3] = {};
};

TEST_F(LanguageChooser, EachConsoleLanguageStartsOnItsFlag) {
  struct Case {
    EBLanguageID console;
    int flag;
  };
  // Dutch is flag 6 and Swedish flag 5, the reverse of their order here. US and Japanese have no
  // flag of their own and fall back to flag 0.
  for (const Case& c : {Case{BLANGUAGE_UK, 0}, Case{BLANGUAGE_FRENCH, 1}, Case{BLANGUAGE_GERMAN, 2},
                        Case{BLANGUAGE_SPANISH, 3}, Case{BLANGUAGE_ITALIAN, 4}, Case{BLANGUAGE_DUTCH, 6},
                        Case{BLANGUAGE_SWEDISH, 5}, Case{BLANGUAGE_US, 0}, Case{BLANGUAGE_JAPANESE, 0}}) {
    EXPECT_EQ(CGameMode_Language::SelectionFor(c.console), c.flag) << bLanguageCode[c.console];
    // The flag table leads back to the console's language, except at flag 0, which means UK
    // whichever language fell back to it.
    EXPECT_EQ(CGameMode_Language::kFlagLanguages[c.flag], c.flag == 0 ? BLANGUAGE_UK : c.console);
  }
}

// At the last fix-up pass the chooser looks up its nodes (a world without them leaves it without flags or a
// controller: nothing moves) and fades in from black.
TEST_F(LanguageChooser, TheLastFixUpPassFindsItsNodesAndFadesIn) {
  // The last pass overwrites these pointers with null, as this world has no such nodes. They are
  // kept here and put back at the end, because TearDown deletes the flags and the node through the
  // chooser.
  CFWorldNodeOverlay* flags[CGameMode_Language::kFlags];
  for (int i = 0; i < CGameMode_Language::kFlags; ++i) flags[i] = chooser->m_apxFlags[i];
  LogOf([&] { chooser->PostLoadFixup(fFirstFixupPassNumber, 0); });
  EXPECT_EQ(chooser->m_pxControllerNode, node) << "only at the last pass";
  LogOf([&] { chooser->PostLoadFixup(fLastFixupPassNumber, 0); });
  EXPECT_EQ(chooser->m_pxControllerNode, nullptr);
  for (CFWorldNodeOverlay* flag : chooser->m_apxFlags) EXPECT_EQ(flag, nullptr);
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
  // Forced by hand, so that the press is ignored for want of a controller and not because the
  // fade-in is still on.
  chooser->m_nState = CGameMode_Language::STATE_CHOOSING;
  press(move, 1);
  EXPECT_EQ(chooser->m_nSelection, CGameMode_Language::SelectionFor(bkGetSystemLanguage()));
  for (int i = 0; i < CGameMode_Language::kFlags; ++i) chooser->m_apxFlags[i] = flags[i];
  chooser->m_pxControllerNode = node;
}

TEST_F(LanguageChooser, TheSelectionWrapsAndTheChoiceSetsItsLanguageOnceBlack) {
  press(move, 1);
  EXPECT_EQ(chooser->m_nSelection, 0) << "no move before the fade-in has ended";
  chooser->m_nState = CGameMode_Language::STATE_CHOOSING;
  press(move, -1);
  EXPECT_EQ(chooser->m_nSelection, 6) << "left of UK is DUT";
  EXPECT_TRUE(pulsing(6));
  press(move, 1);
  EXPECT_EQ(chooser->m_nSelection, 0) << "right of DUT is UK";
  // From 0 two steps left pass 6 and end on 5, the Swedish flag, a language that differs from the
  // one in force.
  press(move, -1);
  press(move, -1);
  EXPECT_EQ(chooser->m_nSelection, 5);
  LogOf([&] { press(choose, 1); });
  EXPECT_EQ(chooser->m_nState, CGameMode_Language::STATE_FADINGOUT);
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_TOBLACK);
  press(move, 1);
  EXPECT_EQ(chooser->m_nSelection, 5) << "chosen: no more moves";

  // Half black is not enough: the language and the stack must stay untouched until the level
  // reaches 1.
  fade->m_fLevel = 0.5f;
  LogOf([&] { chooser->Update_Main(); });
  EXPECT_NE(bLanguage, BLANGUAGE_SWEDISH) << "not before the screen is black";
  EXPECT_EQ(stack->queueCount, 0);
  fade->m_fLevel = 1.0f;
  LogOf([&] { chooser->Update_Main(); });
  EXPECT_EQ(bLanguage, BLANGUAGE_SWEDISH);
  ASSERT_EQ(stack->queueCount, 1);
  EXPECT_EQ(stack->actionQueue[0].mode, chooser);
  // Empties the queue of the chooser's own entry, so that the count below covers only what
  // PreShutdown pushes.
  stack->queueCount = 0;

  // Set beforehand so that its clearing by PreShutdown can be seen.
  g.m_unGameFlags = GAMEFLAG_CONTROLLERCHECKS;
  // PreShutdown is called with both arguments, yet the legal screens may be queued only once.
  const std::string log = LogOf([&] {
    chooser->PreShutdown(0);
    chooser->PreShutdown(1);
  });
  EXPECT_NE(log.find("gPushMode: \"LegalScreens\""), std::string::npos) << log;
  ASSERT_EQ(stack->queueCount, 1) << "once";
  EXPECT_EQ(g.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS, 0u);
}
}  // namespace
