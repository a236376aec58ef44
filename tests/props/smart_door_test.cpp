// The smart door: the lock and forcing rules of its script actions, opening
// as the player, or the camera's line to it, comes near and closing behind,
// locking an open door by closing it first, staying shut for a portal that
// did not resolve, its save record and the sound actions that only the door
// running them obeys; the helper that draws its target's passes. The
// intersecting prop's groups.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFCamera.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "game/props/CPropIntersectingObject.h"
#include "game/props/CPropSmartDoor.h"
#include "game/props/CSmartDoorHelper.h"
#include "game/script/fDoorVerbs.h"
#include "tests/props/trigger_box_fixture.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldSector.h"
#include "world/fSaveStream.h"

namespace {

using Verb = void (*)(CFWorldNode* door);

// Fixture world: a fixed door at z 100, a fixed intersecting prop at z -100, and a walker that
// stands in for the player. The tests run the door through its own Update, its script actions and
// its save functions, and read its fields directly.
struct SmartDoorTest : triggerbox::TriggerBoxTest {
  void SetUp() override {
    TriggerBoxTest::SetUp();
    tools::WorldSimBodyClass fixed;
    fixed.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    tools::WorldNode door = simnode::bodyNode("Door", fixed, 0, 0, 100);
    door.className = "CPropSmartDoor";
    tools::WorldNode ghost = simnode::bodyNode("Ghost", fixed, 0, 0, -100);
    ghost.className = "CPropIntersectingObject";
    sim.children = {door, ghost};
    tools::WorldNode walker;
    walker.name = "Walker";
    walker.record.transformKind = 1;
    loadWorld({{walker, sim}});
    // The walker takes the first player slot, so walkTo moves the node whose distance the door
    // measures.
    g_globalData.m_apxPlayers[0] = node("Walker");
    // The class has to be attached before the lookup and before any call of settings(), which
    // dereferences the door's class record.
    door_ = gSmartDoorOf(withClass(node("Door")));
    ASSERT_NE(door_, nullptr);
    // An actor that keeps its plays while its clips are absent: the door starts, and no transition ever runs.
    door_->actorResource = bkNew(0x100D) CFAnimatingActorResource(0, "door", 4, FACTOR_PENDING_PLAYS);
    door_->animationSlots = 1;
    fCurrentCamera = nullptr;
  }
  // The camera global may hold the address of a test's local camera, so it is cleared before the
  // world is torn down.
  void TearDown() override {
    fCurrentCamera = nullptr;
    TriggerBoxTest::TearDown();
  }
  /// The node with a private "Smart Door" class, as a script record would give it.
  static CFWorldNode* withClass(CFWorldNode* n) {
    if (!n) return nullptr;
    n->entityClass = frGetEntityClass(fSmartDoorDescriptor.nameCrc, 1);
    return n;
  }
  // Returns a reference into the door's class record, so a change lasts for the rest of the test,
  // across table rows. The qualified name picks the base class's entityClass member.
  TECSmartDoorParameters& settings() { return *fSmartDoorSettings(door_->CFWorldNode::entityClass); }
  // Calls a script action the way a script would: a parameter block on the stack with the target
  // node filled in, passed as its base type. The action's return value is dropped. A null target
  // is passed on as it is.
  template <class Parms>
  static void run(int (*implementation)(CFFunctionActionParms*), CFWorldNode* target) {
    Parms parms;
    parms.parameters.node.node = target;
    implementation(&parms);
  }
  CPropSmartDoor* door_ = nullptr;
};

// The verbs capture nothing, so they convert to plain function pointers and can be listed in a
// table row. They can call run without a fixture object because it is static.
const Verb lock = [](CFWorldNode* n) { SmartDoorTest::run<CFLockDoor>(LockDoor, n); };
const Verb unlock = [](CFWorldNode* n) { SmartDoorTest::run<CFUnlockDoor>(UnlockDoor, n); };
const Verb forceOpen = [](CFWorldNode* n) { SmartDoorTest::run<CFForceDoorOpen>(ForceDoorOpen, n); };
const Verb forceClosed = [](CFWorldNode* n) { SmartDoorTest::run<CFForceDoorClosed>(ForceDoorClosed, n); };
const Verb unforce = [](CFWorldNode* n) { SmartDoorTest::run<CFUnforceDoor>(UnforceDoor, n); };

TEST_F(SmartDoorTest, TheLockAndForcingRules) {
  struct Case {
    const char* name;
    bool startsLocked;
    std::vector<Verb> verbs;
    int32_t locked, remembered, forced;
  };
  // A lock taken off by forcing open is remembered and comes back on unforcing: locked 1 becomes 0
  // with remembered 1, then 1 with remembered 0. Forcing open twice must keep the remembered 1,
  // although the second call finds the door already unlocked. Forced closed first, the door keeps
  // its lock in place, and forcing it open from there remembers nothing, so it ends unlocked.
  const Case cases[] = {
      {"locked, forced open", true, {forceOpen}, 0, 1, DOORFORCE_OPEN},
      {"then unforced relocks", true, {forceOpen, unforce}, 1, 0, DOORFORCE_NONE},
      {"forced closed, open, unforced stays unlocked", true, {forceClosed, forceOpen, unforce}, 0, 0,
       DOORFORCE_NONE},
      {"forced open twice", true, {forceOpen, forceOpen}, 0, 1, DOORFORCE_OPEN},
      {"locked while forced is remembered", false, {forceOpen, lock, unforce}, 1, 0, DOORFORCE_NONE},
      {"unlocked while forced closed stays unlocked", true, {forceClosed, unlock, unforce}, 0, 0,
       DOORFORCE_NONE},
      {"forced closed keeps the lock it has", true, {forceClosed}, 1, 0, DOORFORCE_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().startsLocked = c.startsLocked;
    // Forcing state is cleared by hand so that a row does not inherit it from the row before. The
    // last fixup pass then takes the lock from startsLocked, which is why the setting is changed
    // first.
    door_->m_nForced = DOORFORCE_NONE, door_->m_bLockWhenUnforced = 0;
    door_->PostLoadFixup(world, fLastFixupPassNumber);
    ASSERT_EQ(door_->m_bLocked, c.startsLocked ? 1 : 0);
    for (Verb v : c.verbs) v(door_);
    EXPECT_EQ(door_->m_bLocked, c.locked);
    EXPECT_EQ(door_->m_bLockWhenUnforced, c.remembered);
    EXPECT_EQ(door_->m_nForced, c.forced);
  }
  // Nodes that are no smart door, and none, are left alone.
  door_->m_bLocked = 0;
  // The last row leaves the door locked, so the flag was cleared above; otherwise a lock that
  // strayed to the door would not show.
  lock(node("Walker"));
  lock(nullptr);
  EXPECT_EQ(door_->m_bLocked, 0);
}

TEST_F(SmartDoorTest, ItOpensAsThePlayerOrTheCamerasLineNearsAndShutsBehind) {
  CFCamera camera;
  struct Case {
    const char* name;
    float player, camera;  // z; the door stands at 100, opening within 500
    bool withCamera;
    int32_t state;
  };
  // The player at -600 is 700 from the door and out of range; at -300 it is 400 away and in range.
  // With the camera at 800 the line from the player passes through z 100, so the door opens; with
  // the camera at -700 the line's nearest point is still 700 away. Row order matters: the door
  // keeps its state between rows, so the third row shows an open door closing.
  const Case cases[] = {
      {"far player, no camera", -600.0f, 0.0f, false, DOORSTATE_CLOSED},
      {"far player, camera beyond the door", -600.0f, 800.0f, true, DOORSTATE_OPEN},
      {"far player, camera behind it", -600.0f, -700.0f, true, DOORSTATE_CLOSED},
      {"near player", -300.0f, 0.0f, false, DOORSTATE_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    walkTo(0.0f, 0.0f, c.player);
    camera.transform->position[2] = c.camera;
    fCurrentCamera = c.withCamera ? &camera : nullptr;
    // The state moves in steps, one Update at a time, so a row gets three frames to start the door
    // and settle it.
    for (int f = 0; f < 3; ++f) door_->Update();
    EXPECT_EQ(door_->m_bStarted, 1);
    EXPECT_EQ(door_->m_nDoorState, c.state);
  }
  fCurrentCamera = nullptr;
  // Locking an open door closes it first, then locks it.
  walkTo(0.0f, 0.0f, 0.0f);
  door_->Update();
  ASSERT_EQ(door_->m_nDoorState, DOORSTATE_OPEN);
  // The action only sets the lock flag; the door state follows in Update. From open it takes two
  // updates: the first reaches closed, the second locked.
  lock(door_);
  door_->Update();
  EXPECT_EQ(door_->m_nDoorState, DOORSTATE_CLOSED);
  door_->Update();
  EXPECT_EQ(door_->m_nDoorState, DOORSTATE_LOCKED);
  // One update is enough to leave the locked state. The player is within range here, but the door
  // stops at closed for that frame and does not open in the same step.
  unlock(door_);
  door_->Update();
  EXPECT_EQ(door_->m_nDoorState, DOORSTATE_CLOSED);
  // A portal named but not found keeps it shut, near or forced open.
  settings().portal.crc = 0x1234u;
  // The player still stands 100 from the door, so both nearness and the force ask for opening, and
  // the unresolved portal must outweigh both.
  forceOpen(door_);
  for (int f = 0; f < 3; ++f) door_->Update();
  EXPECT_EQ(door_->ArePortalsLoaded(), 0);
  EXPECT_EQ(door_->m_nDoorState, DOORSTATE_CLOSED);
}

TEST_F(SmartDoorTest, TheSaveRecordHoldsFiveWordsAfterTheCommonPart) {
  // All five fields get values that differ from those set before the read, so a field that is left
  // out of the record or not read back fails its check.
  door_->m_nDoorState = DOORSTATE_LOCKED, door_->m_bLocked = 1, door_->m_bLockWhenUnforced = 1;
  door_->m_nForced = DOORFORCE_CLOSED, door_->m_bStarted = 1;
  static uint8_t bytes[512];
  CFSaveCursor out(bytes, sizeof bytes);
  g_ppSaveDataPos = &out;
  door_->UserFunction1(nullptr);
  const size_t end = out.pos();
  // This writes the common part again over the front of the same buffer, to measure its length. It
  // must happen before the fields change, and it stops short of the door's own words, which stay
  // intact for the read below.
  CFSaveCursor common(bytes, sizeof bytes);
  g_ppSaveDataPos = &common;
  door_->SaveGraphicStatus(nullptr);
  // Five words of 4 bytes make the 20.
  EXPECT_EQ(end, common.pos() + 20);
  door_->m_nDoorState = DOORSTATE_OPEN, door_->m_bLocked = 0, door_->m_bLockWhenUnforced = 0;
  door_->m_nForced = DOORFORCE_NONE, door_->m_bStarted = 0;
  // The reading cursor is bounded by the bytes written, and the position check afterwards shows
  // that the read used up exactly that many.
  CFSaveCursor in(bytes, end);
  g_ppSaveDataPos = &in;
  door_->UserFunction2(nullptr);
  // The global would otherwise keep pointing at a cursor local to this test.
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(in.pos(), end);
  EXPECT_EQ(door_->m_nDoorState, DOORSTATE_LOCKED);
  EXPECT_EQ(door_->m_bLocked, 1);
  EXPECT_EQ(door_->m_bLockWhenUnforced, 1);
  EXPECT_EQ(door_->m_nForced, DOORFORCE_CLOSED);
  EXPECT_EQ(door_->m_bStarted, 1);
}

// A door read back plays the idle of the state read: left open, it would go on showing an open leaf (and a
// transparent portal) while it counts as shut.
TEST_F(SmartDoorTest, AReadDoorPlaysTheIdleOfTheStateRead) {
  struct Case {
    int32_t state, started;
    int idle;  // fixed-name row, -1: nothing played
  };
  // The last row was saved before the door had started, so reading it must leave the running
  // animation alone.
  const Case cases[] = {{DOORSTATE_OPEN, 1, CStringCRC::DOOR_OPEN_BREATHE},
                        {DOORSTATE_CLOSED, 1, CStringCRC::DOOR_CLOSE_BREATHE},
                        {DOORSTATE_LOCKED, 1, CStringCRC::DOOR_LOCK_BREATHE},
                        {DOORSTATE_CLOSED, 0, -1}};
  CFAnimatingActorResource* actor = door_->AnimatingActor();
  ASSERT_NE(actor, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 2 + c.started);
    // The lock flag is kept in step with the state, so the record describes a consistent door.
    door_->m_nDoorState = c.state, door_->m_bLocked = c.state == DOORSTATE_LOCKED, door_->m_bStarted = c.started;
    static uint8_t bytes[512];
    CFSaveCursor out(bytes, sizeof bytes);
    g_ppSaveDataPos = &out;
    door_->UserFunction1(nullptr);
    const size_t end = out.pos();
    // The leaf is somewhere else when the record is read.
    door_->PlayAnimOfType(g_globalData.m_aunFixedNameCRCs[CStringCRC::DOOR_OPEN], FANIMLOOP_ONCE, FANIMIGNORE_NONE,
                          0, -1, 0.0f, 1.0f, 0.0f);
    CFSaveCursor in(bytes, end);
    g_ppSaveDataPos = &in;
    door_->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
    // One pending play, not two: the idle replaces the opening animation instead of queueing
    // behind it, and nothing piles up from row to row.
    ASSERT_EQ(actor->pendingCount, 1);
    // When no idle is due, the opening animation played before the read must still be there, with
    // its play-once mode; the idles loop.
    const uint32_t expected = g_globalData.m_aunFixedNameCRCs[c.idle < 0 ? CStringCRC::DOOR_OPEN : c.idle];
    EXPECT_EQ(actor->pending[0].animCrc, expected);
    EXPECT_EQ(actor->pending[0].loop, c.idle < 0 ? FANIMLOOP_ONCE : FANIMLOOP_LOOP_RANDOM);
  }
}

TEST_F(SmartDoorTest, TheSoundActionsEndTheSoundOfTheDoorRunningThemOnly) {
  struct Case {
    const char* name;
    CFWorldNode* running;
    int (*action)(CFFunctionActionParms*);
    int32_t soundAfter;
  };
  CFWorldNode* ghost = node("Ghost");
  // The door holds sound 7 in each row, whichever node runs the action, so 7 afterwards means that
  // the door was left alone and 0 that its sound was ended.
  const Case cases[] = {
      {"the door, opened", door_, DoorOpenSound, 0},
      {"the door, closed", door_, DoorCloseSound, 0},
      {"another node", ghost, DoorOpenSound, 7},
      {"no node", nullptr, DoorCloseSound, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    door_->m_pDoorSound = 7;
    // The running node is a global, so its former value is put back after each call. The parameter
    // block names no node; the action finds its door through this global.
    CFWorldNode* saved = fCurrentActionNode;
    fCurrentActionNode = c.running;
    CFDoorOpenSound parms;
    c.action(&parms);
    fCurrentActionNode = saved;
    EXPECT_EQ(door_->m_pDoorSound, c.soundAfter);
  }
}

// A node that counts the passes drawn for it.
struct PassCounter : CFWorldNodeRefPoint {
  // The three passes share one counter, so a full draw adds 3.
  int passes = 0;
  void Render_Background(TFRoomViewInfo*) override { ++passes; }
  void Render_Midground(TFRoomViewInfo*) override { ++passes; }
  void Render_Foreground(TFRoomViewInfo*) override { ++passes; }
};

TEST_F(SmartDoorTest, TheHelperDrawsItsTargetsPassesUnlessItsSectorDrawsThem) {
  CSmartDoorHelper helper;
  // Comparing with the mask itself requires all four of its bits to be set, where a plain non-zero
  // test would accept one.
  EXPECT_EQ(helper.pollingFlags & 0x1C800000u, 0x1C800000u);
  PassCounter target;
  // The target borrows the door's sector, because the helper reads the skip flag from the sector
  // of its target.
  target.sector = door_->sector;
  ASSERT_NE(target.sector, nullptr);
  const uint32_t flags = target.sector->sectorFlags;
  struct Case {
    const char* name;
    bool targeted;
    uint32_t sectorFlags;
    int passes;
  };
  // Each row starts from the sector's real flags and changes the skip bits alone, so the outcome
  // does not depend on how the sector was loaded.
  const Case cases[] = {
      {"no target", false, flags & ~SMARTDOORHELPER_SECTOR_SKIPS, 0},
      {"a target", true, flags & ~SMARTDOORHELPER_SECTOR_SKIPS, 3},
      {"a target whose sector draws it", true, flags | SMARTDOORHELPER_SECTOR_SKIPS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    helper.m_pRenderTarget = c.targeted ? &target : nullptr;
    target.sector->sectorFlags = c.sectorFlags;
    target.passes = 0;
    helper.Render_Background(nullptr);
    helper.Render_Midground(nullptr);
    helper.Render_Foreground(nullptr);
    EXPECT_EQ(target.passes, c.passes);
  }
  // The sector belongs to the loaded world, so its flags are restored, and the borrowed pointer is
  // dropped before the local target goes out of scope.
  target.sector->sectorFlags = flags;
  target.sector = nullptr;
}

TEST_F(SmartDoorTest, AnIntersectingPropTakesItsOwnGroups) {
  CFWorldNode* n = node("Ghost");
  ASSERT_NE(n, nullptr);
  // The static cast below is unchecked, so the node's registered factory is compared first to
  // prove its type.
  ASSERT_EQ(fFindRegisteredNodeFactory(n->classNameCrc), NodeFactory_CPropIntersectingObject);
  auto* ghost = static_cast<CPropIntersectingObject*>(n);
  ASSERT_NE(ghost->body, nullptr);
  ASSERT_NE(ghost->body->collisionNode, nullptr);
  EXPECT_EQ(ghost->body->pushes & 1u, 1u);
  // The upper 16 bits are compared; the lower half of either group word is left open by this test.
  EXPECT_EQ(ghost->body->collisionNode->memberGroups & 0xFFFF0000u, INTERSECTING_MEMBER_GROUPS);
  EXPECT_EQ(ghost->body->collisionNode->ignoredGroups & 0xFFFF0000u, INTERSECTING_IGNORED_GROUPS);
}

}  // namespace
