// Bounce buttons and bounce pegs in a level: the crate stands in for the
// player, beside them. Bounces are hits of kinds 1 and 2; the button's
// enabling, presses, counting, release and linked object, the peg's steps,
// cool-down and sinking, their verbs and their records.
#include <gtest/gtest.h>

#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/props/CPropInteractiveBounceButton.h"
#include "game/props/CPropInteractiveBouncePeg.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/props/platform_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"

namespace {
using platforms::classRecord;
using platforms::platformNode;
using BB = TECInteractiveBounceButtonParameters;
using PG = TECInteractiveBouncePegParameters;

// The records and script parameters below name other nodes by this CRC, so a node's name and a
// reference to it must both go through here to match.
uint32_t crcOf(const char* name) { return bkStringLwrCRC(name, 0); }
// The activation mode is set before the test's edit runs, so an edit may still replace it. An edit
// that leaves it alone gets a button that needs no special mode to be pressed.
tools::WorldNode bounceButton(const char* name, const std::function<void(BB&)>& edit, float x = 0.0f) {
  return platformNode(name, "CPropInteractiveBounceButton", classRecord<BB>(fInteractiveBounceButtonDescriptor, [&](BB& b) {
                        b.interactive.activationMode = INTERACTIVE_MODE_ALWAYS;
                        edit(b);
                      }),
                      x);
}
// Unlike the button, a peg gets no preset: what a test doesn't edit keeps the value that the
// descriptor gives it.
tools::WorldNode peg(const char* name, const std::function<void(PG&)>& edit, float x = 0.0f) {
  return platformNode(name, "CPropInteractiveBouncePeg", classRecord<PG>(fInteractiveBouncePegDescriptor, edit), x);
}
// An interactive object with its class's default settings, for a button to drive as its linked
// object.
tools::WorldNode lever(const char* name, float x) {
  return platformNode(name, "CPropInteractiveObject",
                      classRecord<TECInteractiveObjectParameters>(fInteractiveObjectDescriptor,
                                                                  [](TECInteractiveObjectParameters&) {}),
                      x);
}

// Loads the nodes under a simulation and gives the tests short ways to hit them, to hang script
// lists on them and to read what those lists did. A list leaves its trace as a bit in a plain
// node's flags.
struct BounceTest : platforms::PlatformTest {
  void TearDown() override {
    // The player pointer refers to a node of this test's world, so it is dropped before the base
    // takes the world down.
    g_globalData.m_apxPlayers[0] = nullptr;
    platforms::PlatformTest::TearDown();
  }
  // Nodes of the first list become children of the simulation node; those of the second stay
  // outside it, beside it. An ERROR in the log fails the load, while a WARNING passes and stays in
  // the log for a test to look for. The ASSERTs return from this helper alone, not from the test
  // that called it.
  void load(std::vector<tools::WorldNode> nodes, std::vector<tools::WorldNode> plain = {}) {
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    // At x 100 and y 50 the crate is near a button or peg placed at the default x of 0, but not at
    // the same spot.
    nodes.push_back(simnode::bodyNode("Crate", crate, 100.0f, 50, 0));
    sim.children = std::move(nodes);
    plain.insert(plain.begin(), sim);
    log = LogOf([&] { ASSERT_TRUE(PlatformTest::load({plain})); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    // The crate can be looked up by name only once the world is loaded.
    g_globalData.m_apxPlayers[0] = object("Crate");
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
  }
  CPropInteractiveBounceButton* button(const char* name) { return gBounceButtonOf(object(name)); }
  CPropInteractiveBouncePeg* pegNode(const char* name) { return gBouncePegOf(object(name)); }
  // Hit is expected to return 0 for a bounce that is refused as well as for one that is taken. The
  // result therefore tells a test nothing about the outcome: call frame() and then read the count
  // or the state.
  static void bounce(CPropBase* p, EQMVHitType kind = QMVHIT_BOUNCE) {
    EXPECT_EQ(p->Hit(kind, nullptr, nullptr, nullptr, 1.0f), 0);
  }
  /// A list of one "faSetUserFlag" entry per bit on the node, fixed up in the world.
  CFActionListEntry* flagList(const char* nodeName, std::vector<int> bits) {
    // The list is written as script text and read back by the parser, so the entries take the same
    // form as those of a world file. Call it after load(), because the fix-up needs the loaded
    // world to find the node.
    tools::WorldScriptWriter w;
    for (int bit : bits) {
      tools::WorldActionEntry e;
      e.key = tools::worldVerbKey("faSetUserFlag");
      e.signature = 0x9B805FF7u;
      // Must equal the number of values written for the entry: the node's CRC, the bit and the
      // value 1 that sets it.
      e.parameterCount = 3;
      w.actionEntry(e).hex8(crcOf(nodeName)).integer(bit).integer(1);
    }
    ScriptParser s(w.text());
    // The parser is told how many entries to read, so this count has to match the loop above.
    CFActionListEntry* list = s.parser.fParseActionList(int(bits.size()));
    fPostLoadFixupActionList(list, game);
    lists.push_back(list);
    return list;
  }
  // Takes the bit's number, not a mask: bit 3 tests for 0x8.
  bool flagged(const char* name, int bit) { return (node(name)->nodeFlags & (1u << bit)) != 0; }
  // Clears bits 0 to 6, which include the 2, 3 and 4 used by the lists here, and leaves the node's
  // other flags as they are.
  void unflag(const char* name) { node(name)->nodeFlags &= ~0x7Fu; }
  std::string log;
  std::vector<CFActionListEntry*> lists;
};
}  // namespace

// A delay of 0.2 seconds is replaced by the long one, while 0.5 is kept. The two buttons pin the
// limit down no closer than somewhere between those values.
TEST_F(BounceTest, AShortReactivationDelayBecomesThirtySeconds) {
  load({bounceButton("Short", [](BB& b) {
          b.interactive.autoReactivate = 1;
          b.interactive.reactivationDelay = 0.2f;
        }),
        bounceButton("Long", [](BB& b) {
          b.interactive.autoReactivate = 1;
          b.interactive.reactivationDelay = 0.5f;
        })});
  CPropInteractiveBounceButton* b = button("Short");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetType(), QMVPROPTYPE_INTERACTIVEOBJECT);
  EXPECT_FLOAT_EQ(b->m_fReactivationDelay, BOUNCEBUTTON_LONG_DELAY);
  EXPECT_FLOAT_EQ(button("Long")->m_fReactivationDelay, 0.5f);
  frame();  // the first update switches it on
  ASSERT_TRUE(b->IsEnabled());
  bounce(b);
  frame();
  ASSERT_TRUE(b->IsActivated());
  EXPECT_EQ(b->m_nButtonState, BOUNCEBUTTON_DOWN);
  int frames = 0;
  // The cap of 3000 frames ends the loop if the button never comes up; the expected wait is 30
  // seconds at 60 frames a second, or 1800 frames.
  while (b->IsActivated() && frames < 3000) {
    frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 30 * 60, 1);
  EXPECT_EQ(b->m_nButtonState, BOUNCEBUTTON_UP);
}

// With a limit of 3, presses 1 and 2 come back up after the delay and press 3 doesn't. The shown
// texture frame follows the count from 0 to 3.
TEST_F(BounceTest, ACountingButtonShowsItsCountAndStaysDownAtItsLimit) {
  load({bounceButton("Counter", [](BB& b) {
    b.countsPresses = 1;
    b.pressLimit = 3;
    b.interactive.autoReactivate = 1;
    b.interactive.reactivationDelay = 0.5f;
  })});
  CPropInteractiveBounceButton* b = button("Counter");
  frame();
  EXPECT_EQ(b->ShownTextureFrame(), 0);
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    bounce(b);
    frame();
    ASSERT_TRUE(b->IsActivated());
    EXPECT_EQ(b->ShownTextureFrame(), press);
    // The delay of 0.5 seconds is 30 frames, so 40 frames leave 10 to spare.
    for (int f = 0; f < 40; ++f) frame();  // past the delay
    EXPECT_EQ(b->m_nButtonState, press < 3 ? BOUNCEBUTTON_UP : BOUNCEBUTTON_DOWN);
  }
  // At the limit: down for good, not coming back up by itself.
  EXPECT_FALSE(b->m_uInteractiveFlags & INTERACTIVE_AUTO_REACTIVATE);
  // A fourth bounce must neither raise the count past the limit nor move the texture frame on.
  bounce(b);
  for (int f = 0; f < 40; ++f) frame();
  EXPECT_EQ(b->m_nPressCount, 3);
  EXPECT_EQ(b->ShownTextureFrame(), 3);
}

TEST_F(BounceTest, EnablingInTheSameStateDoesNothingButTheFirstUpdatesIsForced) {
  tools::WorldNode flag;
  flag.name = "Flag";
  load({bounceButton("B", [](BB&) {})}, {flag});
  CPropInteractiveBounceButton* b = button("B");
  // The list is hung on the loaded class directly; bit 3 then shows whether enabling ran it.
  b->m_pBounceClass->interactive.reactivationActions = flagList("Flag", {3});
  b->m_uBounceFlags |= BOUNCEBUTTON_ENABLED;  // already on: the first update enables all the same
  frame();
  EXPECT_TRUE(flagged("Flag", 3));
  EXPECT_TRUE(b->m_uBounceFlags & BOUNCEBUTTON_LIVE);
  // Clearing the bit lets the next check tell a second run of the list from the first.
  unflag("Flag");
  CFEnableBounceButton enable;
  enable.parameters.node.node = b;
  // The verb's first parameter is the wanted state, 1 for enabled and 0 for disabled.
  enable.parameters.first = 1;
  enable.parameters.second = 0;
  EnableBounceButton(&enable);
  EXPECT_FALSE(flagged("Flag", 3));  // already on: nothing
  enable.parameters.first = 0;
  EnableBounceButton(&enable);
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_FALSE(b->m_uBounceFlags & BOUNCEBUTTON_LIVE);
  // Disabled, it ignores presses from bounces and from the script.
  CFActivateBounceButton press;
  press.parameters.node.node = b;
  press.parameters.flag = 1;
  ActivateBounceButton(&press);
  EXPECT_FALSE(b->IsActivated());
  enable.parameters.first = 1;
  // With the second parameter at 1, enabling also starts the release list. The running bit is up
  // as soon as the verb returns, but the list's own effect, bit 4, is checked after a frame.
  enable.parameters.second = 1;
  b->m_pBounceClass->releaseActions = flagList("Flag", {4});
  EnableBounceButton(&enable);
  EXPECT_TRUE(flagged("Flag", 3));
  EXPECT_TRUE(b->m_uBounceFlags & BOUNCEBUTTON_RELEASE_LIST_RUNNING);
  frame();
  EXPECT_TRUE(flagged("Flag", 4));
  // A node of another class is left alone.
  enable.parameters.node.node = object("Crate");
  enable.parameters.first = 0;
  EnableBounceButton(&enable);
  EXPECT_TRUE(b->IsEnabled());
}

// Disabling a pressed button clears its activated state but is not a release: the release list
// doesn't run, the lever stays activated and the button still shows as down.
TEST_F(BounceTest, DisablingClearsActivatedWithoutItsConsequences) {
  tools::WorldNode flag;
  flag.name = "Flag";
  load({bounceButton("B",
                     [](BB& b) {
                       b.drivesLinked = 1;
                       b.linkFlags = 0xC0000000u;  // both entries
                       b.linkedObject.crc = crcOf("Lever");
                     }),
        lever("Lever", 300.0f)},
       {flag});
  CPropInteractiveBounceButton* b = button("B");
  CPropInteractiveObject* l = gInteractiveObjectOf(object("Lever"));
  ASSERT_EQ(b->m_pLinkedObject, l);
  frame();
  // If the release list ran by mistake, bit 4 would give it away.
  b->m_pBounceClass->releaseActions = flagList("Flag", {4});
  bounce(b);
  frame();
  ASSERT_TRUE(b->IsActivated());
  EXPECT_TRUE(l->IsActivated());  // the press drove it
  b->EnableButton(0, 0, 0);
  EXPECT_FALSE(b->IsActivated());
  EXPECT_TRUE(l->IsActivated());  // no release: the linked object stays
  frame();
  EXPECT_FALSE(flagged("Flag", 4));
  EXPECT_EQ(b->m_nButtonState, BOUNCEBUTTON_DOWN);
}

// The link names the crate, which exists in the world but is no interactive object. The load
// therefore warns and leaves the link null, and a press must cope with that.
TEST_F(BounceTest, OnlyAnInteractiveObjectIsDrivenAndTheConditionsReadTheBits) {
  load({bounceButton("B",
                     [](BB& b) {
                       b.drivesLinked = 1;
                       b.linkFlags = 0x80000000u;
                       b.linkedObject.crc = crcOf("Crate");
                     }),
        peg("Peg", [](PG&) {})});
  EXPECT_NE(log.find("CPropInteractiveBounceButton: WARNING - node"), std::string::npos) << log;
  CPropInteractiveBounceButton* b = button("B");
  EXPECT_EQ(b->m_pLinkedObject, nullptr);
  frame();
  bounce(b);
  frame();
  EXPECT_TRUE(b->IsActivated());  // pressed; the crate is not touched
  struct Case {
    CFWorldNode* node;
    int live, active;
  };
  // The zone bit is set by hand so that the button's 0 for being in range can't come from the
  // player being outside; the button is already pressed.
  b->m_uInteractiveFlags |= INTERACTIVE_IN_ACTIVATION_ZONE;
  // The peg, the crate and a null node must give 0 for all three conditions, so a script may name
  // a node of the wrong class or none.
  const Case cases[] = {{b, 1, 1}, {object("Peg"), 0, 0}, {object("Crate"), 0, 0}, {nullptr, 0, 0}};
  for (const Case& c : cases) {
    CFIsBounceButtonLive live;
    live.parameters.node.node = c.node;
    EXPECT_EQ(IsBounceButtonLive(&live), c.live);
    CFIsBounceButtonActive active;
    active.parameters.node.node = c.node;
    EXPECT_EQ(IsBounceButtonActive(&active), c.active);
    CFIsInRangeToActivateBounceButton range;
    range.parameters.node.node = c.node;
    EXPECT_EQ(IsInRangeToActivateBounceButton(&range), 0);
  }
}

// The count runs 1, 2, 2, 2, 3: a hard bounce is taken, a plain one is taken during the cool-down,
// a second hard one and an attack are refused, and a hard one is taken again later. Five bounces
// to sink keep the peg from finishing on the way.
TEST_F(BounceTest, APlainBounceDuringAHardBouncesCoolDownIsTakenASecondHardOneIsNot) {
  load({peg("Peg", [](PG& p) { p.bouncesToSink = 5; })});
  CPropInteractiveBouncePeg* p = pegNode("Peg");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetType(), QMVPROPTYPE_INTERACTIVEBOUNCEPEG);
  frame();
  bounce(p, QMVHIT_BOUNCEHARD);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 1);
  EXPECT_GT(p->m_fBounceCooldown, 0.0f);
  bounce(p, QMVHIT_BOUNCE);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 2);
  bounce(p, QMVHIT_BOUNCEHARD);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 2);
  bounce(p, QMVHIT_ATTACK);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 2);
  // Sixty frames are one second, enough for the cool-down to have run out.
  for (int f = 0; f < 60; ++f) frame();
  bounce(p, QMVHIT_BOUNCEHARD);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 3);
}

TEST_F(BounceTest, APegSinksAStepABounceAndRunsItsSunkListOnTheLast) {
  tools::WorldNode flag;
  flag.name = "Flag";
  load({peg("Peg",
            [](PG& p) {
              p.bouncesToSink = 4;
              p.sinkDepth = 100.0f;
            }),
        peg("Never", [](PG& p) { p.bouncesToSink = 0; }, 400.0f)},
       {flag});
  EXPECT_NE(log.find("CPropInteractiveBouncePeg: WARNING - node"), std::string::npos) << log;
  CPropInteractiveBouncePeg* p = pegNode("Peg");
  p->m_pBounceActions = flagList("Flag", {2});
  p->m_pSunkActions = flagList("Flag", {3});
  // The depth of 100 is shared out over 4 bounces, so a step is 25 downwards, negative in y.
  EXPECT_FLOAT_EQ(p->m_vSinkStep[1], -25.0f);
  frame();
  const float y0 = p->currentTransform->position[1];
  for (int b = 1; b <= 4; ++b) {
    SCOPED_TRACE(b);
    // Cleared before each bounce, so bit 2 proves that this bounce ran its list and bit 3 that the
    // sunk list ran on the fourth and not earlier.
    unflag("Flag");
    bounce(p);
    frame();
    EXPECT_EQ(p->m_nBounceCount, b);
    // One frame after the bounce the peg is already down by the whole step: after the third it
    // sits 75 below where it started.
    EXPECT_NEAR(p->currentTransform->position[1], y0 - 25.0f * float(b), 1e-3f);
    EXPECT_TRUE(flagged("Flag", 2));
    EXPECT_EQ(flagged("Flag", 3), b == 4);
    EXPECT_EQ(p->IsActivated(), b == 4);
  }
  frame();  // it reactivates, then takes no more
  bounce(p);
  frame();
  EXPECT_EQ(p->m_nBounceCount, 4);
  // A peg of no bounces sinks nothing and takes none.
  CPropInteractiveBouncePeg* never = pegNode("Never");
  // With no bounces to divide the depth by, the step has to be 0.
  EXPECT_EQ(never->m_vSinkStep[1], 0.0f);
  bounce(never);
  frame();
  EXPECT_EQ(never->m_nBounceCount, 0);
}

// Saves both props in a state far from their defaults, overwrites the fields and restores them, so
// a field that the record leaves out keeps its overwritten value and fails.
TEST_F(BounceTest, BothRecordsRoundTrip) {
  load({bounceButton("B", [](BB& b) { b.countsPresses = 1; }), peg("Peg", [](PG& p) { p.bounceAnim = 0xABCDu; })});
  CPropInteractiveBounceButton* b = button("B");
  CPropInteractiveBouncePeg* p = pegNode("Peg");
  frame();
  bounce(b);
  bounce(p, QMVHIT_BOUNCEHARD);
  frame();
  // Set by hand after the last frame, so that the saved record holds a bounce still waiting to be
  // handled.
  p->m_bBouncePending = 1;
  const std::vector<uint8_t> buttonBytes = save(b);
  const std::vector<uint8_t> pegBytes = save(p);
  const uint32_t flags = b->m_uBounceFlags;
  const float cooldown = p->m_fBounceCooldown;
  // These values differ from the saved ones, or the checks after the restore would prove nothing.
  b->m_nButtonState = BOUNCEBUTTON_UP;
  b->m_uBounceFlags = 0;
  b->m_nPressCount = 0;
  p->m_nBounceCount = 0;
  p->m_fBounceCooldown = 0.0f;
  p->m_uBounceAnim = 0;
  p->m_bBouncePending = 0;
  restore(b, buttonBytes);
  restore(p, pegBytes);
  EXPECT_EQ(b->m_nButtonState, BOUNCEBUTTON_DOWN);
  EXPECT_EQ(b->m_uBounceFlags, flags);
  EXPECT_EQ(b->m_nPressCount, 1);
  EXPECT_TRUE(b->IsActivated());
  EXPECT_EQ(p->m_nBounceCount, 1);
  EXPECT_FLOAT_EQ(p->m_fBounceCooldown, cooldown);
  EXPECT_EQ(p->m_uBounceAnim, 0xABCDu);
  EXPECT_EQ(p->m_bBouncePending, 1);
  // A short record changes nothing.
  restore(b, std::vector<uint8_t>(buttonBytes.begin(), buttonBytes.end() - 4));
  EXPECT_EQ(b->m_nPressCount, 1);
}

// In range to press: while the button can be pressed and the player stands in its zone; not once pressed, nor
// without a player.
TEST_F(BounceTest, TheButtonIsInRangeWhileLiveWithThePlayerInItsZone) {
  load({bounceButton("B", [](BB& b) { b.startsEnabled = 1; })});
  CPropInteractiveBounceButton* b = button("B");
  ASSERT_NE(b, nullptr);
  // Builds a fresh condition for each question and asks it in the way a script would.
  const auto inRange = [&] {
    CFIsInRangeToActivateBounceButton range;
    range.parameters.node.node = b;
    return IsInRangeToActivateBounceButton(&range);
  };
  frame();
  frame();
  EXPECT_EQ(inRange(), 1);
  g_globalData.m_apxPlayers[0] = nullptr;
  frame();
  EXPECT_EQ(inRange(), 0);
  // Bringing the player back must give 1 again, so the 0 that follows the bounce is due to the
  // press and not to the missing player.
  g_globalData.m_apxPlayers[0] = object("Crate");
  frame();
  EXPECT_EQ(inRange(), 1);
  bounce(b);
  frame();
  EXPECT_EQ(inRange(), 0);
}
