// The blowable object in a level, the crate standing in for the player: the
// charge of blows and its drain, fills, the side it was blown from and its
// lists, the turn at full charge, and the push of a touch before it
// activates.
#include <gtest/gtest.h>

#include <cmath>

#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CPropBlowableObject.h"
#include "game/props/CPropHitCharger.h"
#include "tests/props/platform_fixture.h"
#include "tests/support/hit_driver.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"

namespace {
using platforms::classRecord;
using platforms::platformNode;
using BL = TECBlowableObjectParameters;

uint32_t crcOf(const char* name) { return bkStringLwrCRC(name, 0); }
// The mode is set before the edit runs, so a test can override it, as the turning test does with
// INTERACTIVE_MODE_NONE.
tools::WorldNode blowable(const char* name, const std::function<void(BL&)>& edit, float x = 0.0f) {
  return platformNode(name, "CPropBlowableObject", classRecord<BL>(fBlowableObjectDescriptor, [&](BL& b) {
                        b.interactive.activationMode = INTERACTIVE_MODE_ALWAYS;
                        edit(b);
                      }),
                      x);
}

struct BlowTest : platforms::PlatformTest {
  // The player slot points at a node of the loaded world, so it is emptied before the base class
  // takes that world down.
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    platforms::PlatformTest::TearDown();
  }
  // Every level gets a crate at x = 100 as the last body, and the simulation node goes in front of
  // the plain nodes. Log errors fail the load, but warnings pass and stay in the log for a test to
  // look at. The verb registries are set here because flagList needs them.
  void load(std::vector<tools::WorldNode> nodes, std::vector<tools::WorldNode> plain = {}) {
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    nodes.push_back(simnode::bodyNode("Crate", crate, 100.0f, 50, 0));
    sim.children = std::move(nodes);
    plain.insert(plain.begin(), sim);
    log = LogOf([&] { ASSERT_TRUE(PlatformTest::load({plain})); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    g_globalData.m_apxPlayers[0] = object("Crate");
    frSetVerbRegistries(&fGameFunctionTable(), &fGameActionTable());
  }
  CPropBlowableObject* blown(const char* name) { return gBlowableObjectOf(object(name)); }
  /// A blow along (x, 0, z) of that length.
  static void blow(CPropBase* p, float length, float x = 0.0f, float z = 1.0f, EQMVHitType kind = QMVHIT_BLOW) {
    // The direction is normalised and then scaled, so (1, -1) at 500 becomes about (353.6, 0,
    // -353.6). x and z must not both be 0, or the division gives no number. Hit answers 0 whether
    // the blow counts or is ignored, so tests must look at the charge or the blowing flag.
    const float n = std::sqrt(x * x + z * z);
    float v[4] = {x / n * length, 0.0f, z / n * length, 1.0f};
    EXPECT_EQ(p->Hit(kind, nullptr, v, nullptr, 1.0f), 0);
  }
  // Builds a one-entry list that sets a single user flag on the named node, as a visible trace
  // that the list ran. The three values written after the entry must match its parameter count.
  // The fix-up turns the name's hash into a node, so call this only after load.
  CFActionListEntry* flagList(const char* nodeName, int bit) {
    tools::WorldScriptWriter w;
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("faSetUserFlag");
    e.signature = 0x9B805FF7u;
    e.parameterCount = 3;
    w.actionEntry(e).hex8(crcOf(nodeName)).integer(bit).integer(1);
    ScriptParser s(w.text());
    CFActionListEntry* list = s.parser.fParseActionList(1);
    fPostLoadFixupActionList(list, game);
    return list;
  }
  bool flagged(const char* name, int bit) { return (node(name)->nodeFlags & (1u << bit)) != 0; }
  std::string log;
};
}  // namespace

TEST_F(BlowTest, WithTheDefaultsABlowOf500AddsFiveAndAnIdleFrameDrainsSevenTenths) {
  load({blowable("Every", [](BL&) {}), blowable("Other", [](BL&) {}, 300.0f)});
  CPropBlowableObject* every = blown("Every");
  CPropBlowableObject* other = blown("Other");
  ASSERT_NE(every, nullptr);
  frame();
  blow(every, 500.0f);
  EXPECT_FLOAT_EQ(every->m_fCharge, 5.0f);
  EXPECT_EQ(every->m_bBlowing, 1);
  int blows = 1;
  frame();
  // A frame with a blow in it does not drain while the charge builds, so 20 blows of 5 reach 100.
  // The limit of 40 only ends the loop if it never activates.
  while (!every->IsActivated() && blows < 40) {
    blow(every, 500.0f);
    ++blows;
    frame();
  }
  EXPECT_EQ(blows, 20);
  EXPECT_FLOAT_EQ(every->m_fCharge, 100.0f - 0.7f);  // the frame it activated, nobody blew
  // Every other frame: each blow gains 4.3.
  HitDriver everyOther;
  everyOther.repeat(0, 10, 2, QMVHIT_BLOW, {0.0f, 0.0f, 500.0f}, 1.0f);
  for (int f = 0; f < 10; ++f) {
    everyOther.send(other, f);
    frame();
    // Blows fall on even frames and the drain on odd ones, so the charge is checked after the odd
    // frame: 5 - 0.7 = 4.3 after the first pair, 21.5 after the fifth.
    if (f % 2) {
      EXPECT_NEAR(other->m_fCharge, 4.3f * float(f / 2 + 1), 1e-4f) << f;
    }
  }
  // Blows of a kind in neither mask are ignored.
  const float before = other->m_fCharge;
  blow(other, 500.0f, 0.0f, 1.0f, QMVHIT_ATTACK);
  EXPECT_EQ(other->m_fCharge, before);
  EXPECT_EQ(other->m_bBlowing, 0);
}

TEST_F(BlowTest, AFillHitFillsItAtOnceWithoutTheBlowCamera) {
  load({blowable("B", [](BL& b) {
    // Hit masks count kinds down from the top bit, so kind k is 0x80000000 >> k. The blow camera
    // is switched on so that a timer of 0 below is due to the kind of hit and not to the setting.
    b.fillHitMask = 0x80000000u >> QMVHIT_SPRINT;
    b.blowCameraEnabled = 1;
  })});
  CPropBlowableObject* b = blown("B");
  // A length of 1 would add a hundredth by strength; the fill ignores the length and goes straight
  // to 100.
  blow(b, 1.0f, 0.0f, 1.0f, QMVHIT_SPRINT);
  EXPECT_FLOAT_EQ(b->m_fCharge, 100.0f);
  EXPECT_EQ(b->m_fBlowCameraTimer, 0.0f);
  EXPECT_EQ(b->m_bBlowing, 0);
  frame();
  EXPECT_TRUE(b->IsActivated());
  // Activated, blows are ignored.
  blow(b, 500.0f);
  EXPECT_EQ(b->m_bBlowing, 0);
  EXPECT_EQ(b->m_fBlowCameraTimer, 0.0f);
}

TEST_F(BlowTest, TheSideItWasBlownFromPicksItsListsAndSideOnCountsAsBehind) {
  tools::WorldNode flag;
  flag.name = "Flag";
  load({blowable("B",
                 [](BL& b) {
                   b.twoSided = 1;
                   // With strength ignored, 100 a hit and no decay, one blow of any length fills
                   // it and it stays full, so each case needs a single blow and later frames
                   // change nothing by draining.
                   b.chargeByStrength = 0;
                   b.chargePerHit = 100.0f;
                   b.decayMode = 0;
                   b.interactive.autoReactivate = 1;
                 })},
       {flag});
  CPropBlowableObject* b = blown("B");
  b->m_pBlowClass->fullForwardActions = flagList("Flag", 1);
  b->m_pBlowClass->fullBackwardActions = flagList("Flag", 2);
  b->m_pBlowClass->resetForwardActions = flagList("Flag", 3);
  b->m_pBlowClass->resetBackwardActions = flagList("Flag", 4);
  struct Case {
    float x, z;
    int behind;
  };
  // Unturned, the object faces -z.
  const Case cases[] = {{0.0f, -1.0f, 0}, {0.0f, 1.0f, 1}, {1.0f, 0.0f, 1}, {-1.0f, 0.0f, 1}, {1.0f, -1.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SCOPED_TRACE(c.z);
    // Each case leaves the object activated and full, and an activated object ignores blows, so
    // both are undone first. The flags are cleared after Activate(0), so nothing that call sets
    // can count for this case; the mask covers bits 0 to 6, and the lists use 1 to 4.
    b->Activate(0);
    b->m_fCharge = 0.0f;
    node("Flag")->nodeFlags &= ~0x7Fu;
    blow(b, 500.0f, c.x, c.z);
    EXPECT_EQ(b->m_bBlownFromBehind, c.behind);
    frame();
    ASSERT_TRUE(b->IsActivated());
    EXPECT_EQ(flagged("Flag", 1), !c.behind);
    EXPECT_EQ(flagged("Flag", 2), c.behind == 1);
    frame();  // reactivates
    // No new blow came in between: the side is remembered from the blow that filled it, so the
    // reset list matches the full list that ran a frame earlier.
    EXPECT_EQ(flagged("Flag", 3), !c.behind);
    EXPECT_EQ(flagged("Flag", 4), c.behind == 1);
    frame();  // still full: it activates again
    EXPECT_TRUE(b->IsActivated());
  }
}

TEST_F(BlowTest, FullItTurnsByItsScaleCappedAndBackwardsWhenReversed) {
  load({blowable("Half",
                 [](BL& b) {
                   b.spins = 1;
                   b.spinScale = 0.5f;
                   b.maxSpin = 1.0f;
                   b.reverseSpin = 1;
                   // Without an activation mode the full object does not activate, which leaves it
                   // free to turn in Update.
                   b.interactive.activationMode = INTERACTIVE_MODE_NONE;
                 }),
        blowable("Capped",
                 [](BL& b) {
                   b.spins = 1;
                   b.spinScale = 0.5f;
                   b.maxSpin = 0.3f;
                   b.reverseSpin = 0;
                   b.decayMode = 0;
                   b.interactive.activationMode = INTERACTIVE_MODE_NONE;
                 },
                 300.0f)});
  CPropBlowableObject* half = blown("Half");
  CPropBlowableObject* capped = blown("Capped");
  for (CPropBlowableObject* b : {half, capped}) {
    b->m_fCharge = 100.0f;
    // Marked as blown so that this Update does not drain the charge first; the first object keeps
    // its default decay.
    b->m_bBlowing = 1;
    b->Update();
  }
  // At full charge the speed is the scale, 0.5, which is under the first limit of 1.0 and is cut
  // to 0.3 by the second.
  EXPECT_FLOAT_EQ(half->m_fSpinSpeed, 0.5f);
  EXPECT_FLOAT_EQ(capped->m_fSpinSpeed, 0.3f);
  // About Y: a negative turn for the reversed one.
  const CFTransform* h = half->nextTransform ? half->nextTransform : half->currentTransform;
  const CFTransform* c = capped->nextTransform ? capped->nextTransform : capped->currentTransform;
  // The Y part of a rotation quaternion is the sine of half the angle, so a turn of -0.5 gives
  // sin(-0.25) and one of 0.3 gives sin(0.15).
  EXPECT_NEAR(h->rotation[1], std::sin(-0.25f), 1e-5f);
  EXPECT_NEAR(c->rotation[1], std::sin(0.15f), 1e-5f);
  // Little charge: no turn at all.
  half->m_fCharge = 1.0f;
  half->m_bBlowing = 1;
  half->Update();
  // In proportion, a charge of 1 in 100 would still turn at 0.005; exactly 0 shows there is a
  // threshold below which it stands still.
  EXPECT_EQ(half->m_fSpinSpeed, 0.0f);
}

TEST_F(BlowTest, ANothingFullChargeIsFullAtOnce) {
  load({blowable("B", [](BL& b) { b.fullCharge = 0.0f; })});
  EXPECT_NE(log.find("CPropBlowableObject: WARNING - node"), std::string::npos) << log;
  CPropBlowableObject* b = blown("B");
  // Charge over full charge would be 0 / 0 here, so the ratio is given as 1 instead. That alone
  // activates the object on its first frame, with no blow.
  EXPECT_EQ(b->ChargeRatio(), 1.0f);
  frame();
  EXPECT_TRUE(b->IsActivated());
  EXPECT_TRUE(std::isfinite(b->ChargeRatio()));
}

// The touch's push is the player's own reaction to kind 14: a charger that counts those hits stands in.
TEST_F(BlowTest, TouchingItBeforeItActivatesPushesThePlayer) {
  // A copy of the default settings is edited, so the global class stays as it was for other tests.
  // Each damage hit then adds exactly 1 to the power, which makes the power a hit counter.
  TECHitChargerParameters counts = *fHitChargerSettings(fGlobalEntityClasses[FENTCLASS_HITCHARGER]);
  counts.generator.mover.m_nOperationMethod = OBJECTMOVER_METHOD_HITS;
  counts.generator.m_fPowerPerInput = 1.0f;
  counts.m_uChargeHitMask = 0x80000000u >> QMVHIT_DAMAGE;
  frRegisterNodeFactory("CPropHitCharger", gBuiltNodeFactory("CPropHitCharger"));
  load({blowable("B", [](BL& b) { b.pushesPlayer = 1; }),
        platformNode("Counter", "CPropHitCharger",
                     tools::worldClassRecordOf(fHitChargerDescriptor, 1, reinterpret_cast<const uint8_t*>(&counts)),
                     200.0f)});
  CPropBlowableObject* b = blown("B");
  CPropHitCharger* player = gHitChargerOf(object("Counter"));
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(b->body->contactCallback, &CPropBlowableObject::ContactCallback);
  // Replaces the crate that load put in the player's slot, so the crate can now play the body that
  // is not the player.
  g_globalData.m_apxPlayers[0] = player;
  EXPECT_EQ(CPropBlowableObject::ContactCallback(nullptr, b->body, object("Crate")->body, nullptr, 1), 1);
  EXPECT_EQ(player->m_fPower, 0.0f);  // someone else
  EXPECT_EQ(CPropBlowableObject::ContactCallback(nullptr, b->body, player->body, nullptr, 1), 1);
  EXPECT_FLOAT_EQ(player->m_fPower, 1.0f);
  // Once activated the touch no longer pushes: the power stays at 1 from the touch before. The
  // callback answers 1 in all three cases, so its result does not tell whether a push was given.
  b->Activate(1);
  EXPECT_EQ(CPropBlowableObject::ContactCallback(nullptr, b->body, player->body, nullptr, 1), 1);
  EXPECT_FLOAT_EQ(player->m_fPower, 1.0f);
}
