// Interactive objects, buttons and spawn buttons in a level: the crate stands
// in for the player (any node makes the player a candidate).
#include <gtest/gtest.h>

#include "game/core/CGameProgress.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/props/CPropInteractiveSavePoint.h"
#include "game/props/CPropInteractiveSpawnButton.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/props/platform_fixture.h"
#include "tests/props/progress_counter_recorder.h"
#include "tests/props/projectile_fixture.h"

namespace {
using platforms::classRecord;
using platforms::platformNode;
using B = TECInteractiveButtonParameters;

// Builds one button node; `edit` changes the class record before the node is made, so a test
// spells out just the settings it depends on. `x` moves the button along the first axis, which
// matters where distance or position is checked; the default leaves buttons at 0.
tools::WorldNode button(const char* name, const std::function<void(B&)>& edit, float x = 0.0f) {
  return platformNode(name, "CPropInteractiveButton", classRecord<B>(fInteractiveButtonDescriptor, edit), x);
}
// The top bit lets QMVHIT_ATTACK through. A mask of 0x80000000 >> 6 = 0x02000000 lacks that bit,
// and a button carrying it refuses the same hit.
constexpr uint32_t kAttack = 0x80000000u;

struct InteractiveTest : platforms::PlatformTest {
  void TearDown() override {
    // g_globalData outlives the test while the crate belongs to the test's level, so the slot is
    // emptied before the base class tears down. Otherwise the next test would start with a player
    // pointer from the previous level.
    g_globalData.m_apxPlayers[0] = nullptr;
    platforms::PlatformTest::TearDown();
  }
  // Loads the buttons together with the crate and then makes the crate the player. The 5000 lies
  // between the ranges 4000 and 6000 of the activation test, so changing it can flip those cases.
  void load(std::vector<tools::WorldNode> nodes) {
    loadPlatforms(std::move(nodes), 5000.0f);
    // The crate can be looked up by name only once the level is loaded, hence after loadPlatforms.
    g_globalData.m_apxPlayers[0] = object("Crate");
  }
  CPropInteractiveButton* buttonNode(const char* name) { return gInteractiveButtonOf(object(name)); }
};

TEST(InteractiveClasses, FactoryDefaultsOfTheSevenClasses) {
  struct Case {
    const TFEntityClassDescriptor* d;
    int32_t mode;
  };
  // The expected default mode differs by class: 3 for the plain object, the two bounce classes and
  // the blowable object, 0 for the button, the spawn button and the save point.
  const Case cases[] = {{&fInteractiveObjectDescriptor, 3},       {&fInteractiveBounceButtonDescriptor, 3},
                        {&fInteractiveButtonDescriptor, 0},       {&fInteractiveSpawnButtonDescriptor, 0},
                        {&fInteractiveSavePointDescriptor, 0},    {&fInteractiveBouncePegDescriptor, 3},
                        {&fBlowableObjectDescriptor, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d->name);
    CFEntityClass* cls = fCreateEntityClass(c.d);
    // The same accessor reaches the common interactive settings from each of the seven classes, so
    // one loop body serves them all.
    TECInteractiveObjectParameters* s = fInteractiveObjectSettings(cls);
    // Fatal on purpose, as the following checks dereference the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->activationMode, c.mode);
    EXPECT_FLOAT_EQ(s->activationEffectOffset[3], 1.0f);
    // The bounce peg is the one class here whose defaults include a range and automatic
    // reactivation; a delay of 0 goes with them.
    if (c.d->id == FENTCLASS_INTERACTIVEBOUNCEPEG) {
      EXPECT_FLOAT_EQ(s->activationRange, 500.0f);
      EXPECT_EQ(s->autoReactivate, 1);
      EXPECT_FLOAT_EQ(s->reactivationDelay, 0.0f);
    }
    if (c.d->id == FENTCLASS_INTERACTIVESAVEPOINT) {
      // A save point's settings are also readable as button settings, and its default mask already
      // accepts attacks.
      EXPECT_EQ(fInteractiveButtonSettings(cls)->hitMask, kAttack);
    }
    fDestroyEntityClass(cls);
  }
}

// Which modes make the player a candidate: the strict range test, mode 0 at once, the targets' modes never.
TEST_F(InteractiveTest, ActivationModesDecideWhetherAnAcceptedHitPresses) {
  struct Case {
    const char* name;
    int32_t mode;
    float range;
    bool activates;
  };
  // Modes 1, 2 and 7 get a range of 1e6, far beyond the crate, so a refusal there comes from the
  // mode and not from the distance. In mode 3 the range decides: 6000 reaches the crate, 4000
  // falls short, and 0 reaches nothing.
  const Case cases[] = {{"Always", 0, 0.0f, true},   {"RangeZero", 3, 0.0f, false}, {"InRange", 3, 6000.0f, true},
                        {"OutOfRange", 3, 4000.0f, false}, {"First", 1, 1e6f, false},  {"Second", 2, 1e6f, false},
                        {"Other", 7, 1e6f, false}};
  std::vector<tools::WorldNode> nodes;
  for (const Case& c : cases)
    nodes.push_back(button(c.name, [&](B& b) {
      b.interactive.activationMode = c.mode;
      b.interactive.activationRange = c.range;
      b.hitMask = kAttack;
    }));
  load(std::move(nodes));
  // All buttons are hit first and judged after a single frame. Hit only leaves a pending mark; the
  // mode and range are weighed when the frame runs.
  for (const Case& c : cases) {
    ASSERT_NE(buttonNode(c.name), nullptr) << c.name;
    buttonNode(c.name)->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f);
  }
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(buttonNode(c.name)->IsActivated(), c.activates);
  }
}

TEST_F(InteractiveTest, HitsMasksDisabledButtonsAndTheActiveHit) {
  load({button("A", [](B& b) { b.hitMask = kAttack; }), button("Blow", [](B& b) { b.hitMask = 0x80000000u >> 6; })});
  CPropInteractiveButton* a = buttonNode("A");
  CPropInteractiveButton* blow = buttonNode("Blow");
  // The mask is tested inside Hit itself, so a refused hit returns 0 straight away and needs no
  // frame.
  EXPECT_EQ(blow->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f), 0);
  a->EnableNode(0);
  EXPECT_EQ(a->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f), 0);
  EXPECT_EQ(a->m_bHitPending, 0);  // a disabled button ignores hits
  a->EnableNode(1);
  // Two hits before the frame set the same flag rather than adding up. Neither counts as a hit on
  // an active button, because the button becomes active only in the frame that follows.
  a->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f);
  a->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f);
  frame();
  EXPECT_TRUE(a->IsActivated());
  EXPECT_FALSE(blow->IsActivated());
  EXPECT_EQ(a->m_bActiveHitPending, 0);  // both hits of the frame pressed it once
  // The button is active by now, so this hit goes to the separate active-hit flag.
  a->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f);
  EXPECT_EQ(a->m_bActiveHitPending, 1);
}

TEST_F(InteractiveTest, AutoReactivationWithoutDelayComesOnTheNextFrame) {
  load({button("A", [](B& b) {
    b.hitMask = kAttack;
    b.interactive.autoReactivate = 1;
  })});
  CPropInteractiveButton* a = buttonNode("A");
  a->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f);
  // The first frame turns the pending hit into a press and the second reactivates the button.
  // Reactivating means going back to inactive, ready to be pressed again, so IsActivated turns
  // false.
  frame();
  EXPECT_TRUE(a->IsActivated());
  frame();
  EXPECT_FALSE(a->IsActivated());
  EXPECT_EQ(a->m_bDeactivateListRunning, 0);  // reactivation runs no deactivation list
}

TEST_F(InteractiveTest, LinkModesHidingAndTheNonInteractiveLink) {
  load({button("Target", [](B&) {}), button("On", [](B& b) {
          b.drivesLinked = 1;
          b.linkMode = 0;
          // Links are stored as the CRC of the target's name and resolved to a node on loading.
          b.linkedObject.crc = bkStringLwrCRC("Target", 0);
        }),
        button("Off", [](B& b) {
          b.drivesLinked = 1;
          b.linkMode = 1;
          b.linkedObject.crc = bkStringLwrCRC("Target", 0);
          b.hideWhenActive = 1;
        }),
        button("Crater", [](B& b) {
          b.drivesLinked = 1;
          // The crate exists but is no interactive object, so this link resolves to null instead
          // of to the node.
          b.linkedObject.crc = bkStringLwrCRC("Crate", 0);
        })});
  CPropInteractiveButton* target = buttonNode("Target");
  CPropInteractiveButton* on = buttonNode("On");
  CPropInteractiveButton* off = buttonNode("Off");
  EXPECT_EQ(buttonNode("Crater")->m_pLinkedObject, nullptr);
  // Activate is called directly, so the effect on the linked button and on visibility shows at
  // once, without a hit or a frame.
  on->Activate(1);
  EXPECT_TRUE(target->IsActivated());
  on->Activate(0);
  EXPECT_TRUE(target->IsActivated());  // mode 0 never deactivates
  off->Activate(1);
  // The target was still active from the first button, so this shows that mode 1 passes on no
  // activation as a change; its effect comes with the deactivation below.
  EXPECT_TRUE(target->IsActivated());
  EXPECT_FALSE(off->nodeFlags & FNODE_SHOWN);
  off->Activate(0);
  EXPECT_FALSE(target->IsActivated());
  EXPECT_TRUE(off->nodeFlags & FNODE_SHOWN);
  EXPECT_EQ(gInteractiveObjectOf(object("Crate")), nullptr);
}

TEST_F(InteractiveTest, TheSaveRecordRoundTrips) {
  load({button("A", [](B&) {})});
  CPropInteractiveButton* a = buttonNode("A");
  a->Activate(1);
  a->m_fReactivationTimer = 2.5f;
  const std::vector<uint8_t> bytes = save(a);
  // Both values are moved away from the saved ones first, so that the checks after restore can
  // pass only if the record really supplied them.
  a->Activate(0);
  a->m_fReactivationTimer = 0.0f;
  restore(a, bytes);
  EXPECT_TRUE(a->IsActivated());
  EXPECT_FLOAT_EQ(a->m_fReactivationTimer, 2.5f);
  // A record cut short in the interactive words changes nothing.
  a->Activate(0);
  // The record says active and the button is inactive. Staying inactive shows that a short record
  // is rejected as a whole, not applied up to the point where it ends.
  restore(a, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size()) - 12));
  EXPECT_FALSE(a->IsActivated());
}

TEST_F(InteractiveTest, ASpawnButtonShowsItsHiddenObjectAtTheButton) {
  using S = TECInteractiveSpawnButtonParameters;
  tools::WorldNode spawn =
      platformNode("Spawn", "CPropInteractiveSpawnButton", classRecord<S>(fInteractiveSpawnButtonDescriptor, [](S& s) {
                     // The box starts at -200 and the button stands at 300, so a first coordinate
                     // of 300 after the press can come only from the teleport.
                     s.teleportToButton = 1;
                     s.spawnedObject.crc = bkStringLwrCRC("Box", 0);
                   }),
                   300.0f);
  tools::WorldSimBodyClass box;
  load({spawn, simnode::bodyNode("Box", box, -200, 0, 0)});
  auto* b = static_cast<CPropInteractiveSpawnButton*>(buttonNode("Spawn"));
  ASSERT_NE(b, nullptr);
  CFWorldNode* boxNode = object("Box");
  // Being named as a spawned object is enough to hide and disable the box on loading, before any
  // press.
  EXPECT_FALSE(boxNode->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(boxNode->nodeFlags & FNODE_ENABLED);
  b->Activate(1);
  EXPECT_TRUE(boxNode->nodeFlags & FNODE_SHOWN);
  EXPECT_TRUE(boxNode->nodeFlags & FNODE_ENABLED);
  EXPECT_FLOAT_EQ(boxNode->currentTransform->position[0], 300.0f);
  b->Activate(0);
  EXPECT_TRUE(boxNode->nodeFlags & FNODE_SHOWN);  // not hidden again
}

TEST_F(InteractiveTest, ASavePointRefusesOutsideAStoryGameAndFromOtherNodes) {
  tools::WorldNode sp = platformNode("Save", "CPropInteractiveSavePoint",
                                     classRecord<B>(fInteractiveSavePointDescriptor, [](B&) {}), 0.0f);
  load({sp});
  auto* s = static_cast<CPropInteractiveSavePoint*>(buttonNode("Save"));
  ASSERT_NE(s, nullptr);
  CLoadSaveManager manager;
  // The manager is a local object, so the global pointer has to be cleared again before the test
  // ends.
  g_globalData.m_pxLoadSaveManager = &manager;
  const uint32_t flags = g_globalData.m_unGameFlags;
  // Story mode is switched off for the first hit and on for the next two, which separates the
  // refusal for the game mode from the refusal for the sender. The saved flags are put back at the
  // end.
  g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_STORYMODE);
  EXPECT_EQ(s->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f), 0);
  g_globalData.m_unGameFlags |= GAMEFLAG_STORYMODE;
  EXPECT_EQ(s->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 0.0f), 0);  // not from the player
  EXPECT_EQ(s->Hit(QMVHIT_BLOW, nullptr, nullptr, nullptr, 0.0f), 0);
  EXPECT_EQ(s->m_bSaveRequested, 0);
  EXPECT_EQ(s->m_bHitPending, 0);  // a save point is never pressed as a button
  EXPECT_EQ(manager.m_nRequestKind, LOADSAVEREQUEST_NONE);
  g_globalData.m_unGameFlags = flags;
  g_globalData.m_pxLoadSaveManager = nullptr;
}
}  // namespace

namespace {
// The conditions and the action act on interactive objects only: a missing node or any other class is false or
// left alone.
TEST_F(InteractiveTest, TheButtonVerbsTestTheirNodesKind) {
  load({button("A", [](B&) {})});
  CPropInteractiveButton* a = buttonNode("A");
  a->Activate(1);
  CFIsButtonActive active;
  CFIsInteractiveObjectActivated activated;
  CFReactivateInteractiveObject reactivate;
  // One pass with null and one with the crate, a real node of the wrong kind; all three verbs get
  // the same node.
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(nullptr), static_cast<CFWorldNode*>(object("Crate"))}) {
    active.parameters.node.node = activated.parameters.node.node = reactivate.parameters.node.node = n;
    EXPECT_EQ(IsButtonActive(&active), 0);
    EXPECT_EQ(IsInteractiveObjectActivated(&activated), 0);
    // The action returns 1 even when it has nothing to act on, unlike the conditions, which return
    // 0.
    EXPECT_EQ(ReactivateInteractiveObject(&reactivate), 1);
  }
  // With a real button the conditions turn true, which shows that the zeros above came from the
  // node and not from the verbs.
  active.parameters.node.node = activated.parameters.node.node = reactivate.parameters.node.node = a;
  EXPECT_EQ(IsButtonActive(&active), 1);
  EXPECT_EQ(IsInteractiveObjectActivated(&activated), 1);
  ReactivateInteractiveObject(&reactivate);
  EXPECT_EQ(IsButtonActive(&active), 0);
}

// An objective activated twice sets its bit once and counts the level's counter twice; a type outside the twelve
// is logged at load and records nothing.
TEST_F(InteractiveTest, ProgressOfAnObjectiveAndOfABadType) {
  CGameProgress progress;
  progress.InitGameProgress();
  // Set before the level is loaded, because the progress type is already examined during loading.
  g_globalData.m_pxGameProgress = &progress;
  constexpr int32_t kType = 3;
  progress.m_axLevelPickups[kType].Init(8);
  progress.m_anLevelPickupCount[kType] = 0;
  tools::WorldNode sim = simnode::simulationNode("Phys");
  sim.children = {button("Goal",
                         [](B& b) {
                           b.interactive.object.tracksProgress = 1;
                           b.interactive.object.progressType = kType;
                         }),
                  button("Bad", [](B& b) {
                    b.interactive.object.tracksProgress = 1;
                    // Valid types run from 0 to 11, so 12 is the first value past the end.
                    b.interactive.object.progressType = 12;
                  })};
  // The base class loader is named explicitly since the fixture's own load hides it. This level
  // has no crate, and none is needed: the buttons are activated directly.
  std::string log = LogOf([&] { ASSERT_TRUE(simnode::SimNodeTest::load({{sim}})); });
  EXPECT_NE(log.find("CPropInteractiveObject: ERROR - node 0x"), std::string::npos) << log;
  EXPECT_NE(log.find("tracks progress type 12, none of the 12"), std::string::npos) << log;
  // Each activation shows the type's HUD counter.
  CPropInteractiveButton* goal = buttonNode("Goal");
  {
    const ProgressCounterRecorder recorder;
    const auto& shown = ProgressCounterRecorder::shown;
    for (int i = 0; i < 2; ++i) {
      goal->Activate(1);
      // Reactivate returns the button to inactive, so the next Activate is a fresh activation. Two
      // rounds give a level count of 2 and two HUD calls, but one set bit, as both rounds use the
      // same progressIndex.
      goal->Reactivate();
    }
    EXPECT_EQ(shown[kType], 2);
    EXPECT_EQ(shown[NOOF_PICKUPTYPES], 0);
  }
  EXPECT_EQ(progress.m_anLevelPickupCount[kType], 2);
  EXPECT_TRUE(progress.m_axLevelPickups[kType].Test(static_cast<unsigned int>(goal->progressIndex)));
  EXPECT_EQ(progress.m_axLevelPickups[kType].m_unSetCount, 1u);
  buttonNode("Bad")->Activate(1);  // records nothing, reads nothing out of range
  // `progress` is local to the test, so the global must not keep pointing at it.
  g_globalData.m_pxGameProgress = nullptr;
}
}  // namespace

// Each button of a class gets a copy of its state effect of its own, finished until switched on, shown in the
// state the class names.
TEST_F(InteractiveTest, EachButtonShowsItsOwnCopyOfTheStateEffect) {
  auto glowing = [](B& b) {
    b.hitMask = kAttack;
    b.stateEffect.crc = bkStringLwrCRC("Glow", 0);
    // With this set, the effect is on while the button is inactive, so pressing the button turns
    // it off.
    b.stateEffectWhenInactive = 1;
  };
  tools::WorldSimBodyClass crate;
  tools::WorldNode sim = simnode::simulationNode("Phys");
  sim.children = {button("A", glowing), button("Other", glowing, 300.0f), simnode::bodyNode("Crate", crate, 0, 50, 0)};
  // The effect node sits in the world beside the simulation, so the fixture's load does not fit
  // and the player slot is filled by hand.
  loadWorld({{platforms::pathNode(), sim, projectiles::effectNode("Glow")}});
  g_globalData.m_apxPlayers[0] = object("Crate");
  CPropInteractiveButton* a = buttonNode("A");
  CPropInteractiveButton* other = buttonNode("Other");
  ASSERT_NE(a->m_pStateEffectCopy, nullptr);
  ASSERT_NE(other->m_pStateEffectCopy, nullptr);
  EXPECT_NE(a->m_pStateEffectCopy, other->m_pStateEffectCopy);
  // The copy's name CRC continues from the CRC of "Glow" over "CopyOf", so it differs from the
  // original's.
  EXPECT_EQ(a->m_pStateEffectCopy->nameCrc, bkStringLwrCRC("CopyOf", bkStringLwrCRC("Glow", 0)));
  EXPECT_EQ(a->m_pStateEffectCopy->parent, a);
  auto* copy = static_cast<CFWorldNodeEffect*>(a->m_pStateEffectCopy);
  // Inactive, the class shows the copy: on, at the button.
  EXPECT_TRUE(copy->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(copy->effectFlags & FEFFECT_FINISHED);
  a->Activate(1);
  // Either flag is accepted: the effect may have ended at once or still be fading out.
  EXPECT_TRUE(copy->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF));  // switched off by the press,
  EXPECT_TRUE(copy->nodeFlags & FNODE_SHOWN);                                    // not hidden
  // The button is already enabled; the call matters because it applies the state again, and this
  // time the copy is hidden too.
  a->EnableNode(1);
  EXPECT_FALSE(copy->nodeFlags & FNODE_SHOWN);  // the state set again: off and hidden
  a->Activate(0);
  EXPECT_FALSE(copy->nodeFlags & FNODE_SHOWN);  // deactivation leaves it
  // The second button was never pressed, so its copy must still be visible, which would fail if
  // the two shared one effect.
  auto* untouched = static_cast<CFWorldNodeEffect*>(other->m_pStateEffectCopy);
  EXPECT_TRUE(untouched->nodeFlags & FNODE_SHOWN);
}
