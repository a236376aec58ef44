// Trigger boxes against a watcher: the death box's delay, checkpoints saving
// on every entry and refilling once, the active-checkpoint rule, boxes in
// list order, inactive boxes, the checkpoint's record; callbacks that change
// the lists mid-walk; the classes' rows and the two verbs.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/ProgressStreamLayout.h"
#include "kernel/bereader.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/fWorldTables.h"
#include "tests/props/trigger_box_fixture.h"
#include "world/fSaveStream.h"

namespace {

using triggerbox::Box;
using triggerbox::Report;
using TriggerBox = triggerbox::TriggerBoxTest;

// Each class id is checked from two sides: its descriptor row gives the name and signature, its
// global instance the default settings. Id 305, for example, must be the death box, start inactive
// and carry trigger type 1.
TEST_F(TriggerBox, TheClassesRowsAndDefaults) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    uint32_t signature;
    int32_t type;
  };
  const Case cases[] = {{336, "Trigger Box", 0xB743B994u, 0},
                        {169, "Trigger Box Checkpoint", 0x16EE2F30u, 0},
                        {305, "Trigger Box Deathbox", 0xD3805CBBu, 1},
                        {250, "Trigger Box Operator", 0xE3765FA7u, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = fGameEntityClassTable().factories[c.id];
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    CFEntityClass* instance = fGlobalEntityClasses[c.id];
    ASSERT_NE(fTriggerBoxSettings(instance), nullptr);
    EXPECT_EQ(fTriggerBoxSettings(instance)->active, 0);
    EXPECT_EQ(fTriggerBoxSettings(instance)->triggerType, c.type);
    // HasParentClass is strict: the trigger box class itself must answer false here, a class
    // derived from it true.
    EXPECT_EQ(instance->HasParentClass(FENTCLASS_TRIGGERBOX), c.id != FENTCLASS_TRIGGERBOX);
  }
  EXPECT_STREQ(fGameEntityClassTable().factories[320]->name, "Spawn Point");
  // A class outside the family gives null, so the settings pointer also answers whether a class is
  // a trigger box at all.
  EXPECT_EQ(fTriggerBoxSettings(fGlobalEntityClasses[320]), nullptr);
}

TEST_F(TriggerBox, TheDeathBoxMakesTheWatcherWaitOutItsDelay) {
  // After the delay in seconds come the active flag, the trigger type and the x position. A stands
  // at x = 10 and Death is entered at x = 0, so x = 5 is outside both and no frame reports two
  // boxes.
  loadBoxes({{"A", "Trigger Box Deathbox", {"0.0"}, 1, 1, 10.0f}, {"Death", "Trigger Box Deathbox", {"2.0"}, 1, 1}});
  struct Case {
    const char* box;
    float x;
    int waitingFrames;
  };
  // A delay of 2.0 at 60 frames a second is 120 waiting frames; a delay of 0.0 is expected to wait
  // none.
  for (const Case c : {Case{"A", 10.0f, 0}, Case{"Death", 0.0f, 120}}) {
    SCOPED_TRACE(c.box);
    // If the timer or the inside count outlived the frame outside, the second wait would come out
    // shorter than the first.
    for (int round = 0; round < 2; ++round) {  // the second after one frame outside
      walkTo(5.0f, 0.0f, 0.0f);
      EXPECT_TRUE(frame().empty());
      EXPECT_EQ(watcher.inside, 0);
      EXPECT_EQ(watcher.timer, 0.0f);
      walkTo(c.x, 0.0f, 0.0f);
      int waiting = 0;
      // Three frames beyond the delay leave room for a countdown that runs one frame long: of 123
      // frames at most 121 may wait, so the inside state is still seen.
      for (int f = 0; f < c.waitingFrames + 3; ++f) {
        const std::vector<Report> r = frame();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].type, QMVTRIGGER_DEATH);
        EXPECT_EQ(r[0].box, box(c.box));
        if (r[0].state == TRIGGERSTATE_WAITING) {
          // waiting equals f only while every earlier frame of this stay also waited, so a fall
          // back from inside to waiting fails here.
          EXPECT_EQ(waiting, f) << "1 only before the first 2";
          ++waiting;
        } else {
          EXPECT_EQ(r[0].state, TRIGGERSTATE_INSIDE);
        }
      }
      // The float countdown may end a frame either side of the exact 2 s.
      EXPECT_NEAR(waiting, c.waitingFrames, 1);
    }
  }
}

TEST_F(TriggerBox, ACheckpointSavesOnEveryEntryAndRefillsOnce) {
  // The third parameter decides whether the snapshot is committed: 1 here, 0 in the next test.
  loadBoxes({{"Check", "Trigger Box Checkpoint", {"0x00000000", "0x00000000", "1"}}});
  auto* check = gCheckpointBoxOf(node("Check"));
  ASSERT_NE(check, nullptr);
  const CCheckpointManager& record = game->m_xCheckpointInfo;
  // Every save logs a line, so the captured log is what the saves are counted from.
  std::string log = LogOf([&] {
    for (int entry = 0; entry < 2; ++entry) {
      walkTo(0.0f, 0.0f, 0.0f);
      frame();
      frame();  // staying in saves nothing more
      // Saving happens on the step from outside to inside, so a frame spent at x = 5 is what makes
      // the next visit an entry again.
      walkTo(5.0f, 0.0f, 0.0f);
      frame();
    }
  });
  size_t saves = 0;
  // The ++at moves past the start of the last match; without it find would return the same place
  // for ever.
  for (size_t at = 0; (at = log.find("CTriggerBoxCheckpoint: snapshot of", at)) != std::string::npos; ++at) ++saves;
  EXPECT_EQ(saves, 2u) << log;
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(log.find("not committed"), std::string::npos) << log;
  EXPECT_EQ(record.m_pxActiveCheckpoint, check);
  EXPECT_EQ(record.m_pxCurrentCheckpoint, check);
  EXPECT_EQ(record.m_pxPreviousCheckpoint, check);
  EXPECT_EQ(check->m_bReached, 1);
  // The committed snapshot is also the checkpoint copy.
  EXPECT_EQ(std::memcmp(g_savedData, g_savedTemporaryData, FSAVESTREAM_SIZE), 0);
}

TEST_F(TriggerBox, AnUncommittedCheckpointBecomesCurrentNotActive) {
  loadBoxes({{"Check", "Trigger Box Checkpoint", {"0x00000000", "0x00000000", "0"}}});
  auto* check = gCheckpointBoxOf(node("Check"));
  ASSERT_NE(check, nullptr);
  // Zeroed first, so that a length word other than 0 afterwards could only come from this frame's
  // save.
  std::memset(g_savedData, 0, FSAVESTREAM_SIZE);
  // No walkTo is needed: the watcher already stands within the box, so the first frame is an
  // entry.
  const std::string log = LogOf([&] { frame(); });
  EXPECT_NE(log.find("node records, not committed"), std::string::npos) << log;
  EXPECT_EQ(game->m_xCheckpointInfo.m_pxCurrentCheckpoint, check);
  EXPECT_EQ(game->m_xCheckpointInfo.m_pxActiveCheckpoint, nullptr);
  EXPECT_EQ(refills, 0);
  EXPECT_EQ(check->m_bReached, 0);
  EXPECT_EQ(beGet32(g_savedData + progress_layout::kLength), 0u) << "the checkpoint copy is left alone";
  // The snapshot was taken all the same. A length in the temporary buffer beside a zero one in the
  // checkpoint copy tells an uncommitted save from no save.
  EXPECT_NE(beGet32(g_savedTemporaryData + progress_layout::kLength), 0u);
}

TEST_F(TriggerBox, OverlappingBoxesReportInListOrderAndInactiveOnesOnlyOnceActivated) {
  // The watcher stands in all four boxes at once. What keeps two of them out of the reports is B's
  // active flag of 0 and D's type of 3.
  loadBoxes({{"A", "Trigger Box", {}, 1, 0},
             {"B", "Trigger Box", {}, 0, 0},
             {"C", "Trigger Box Operator", {"0x00000000", "0x00000000"}, 1, 2},
             {"D", "Trigger Box", {}, 1, 3}});  // a camera hint's type: not the player's
  std::vector<Report> r = frame();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].box, box("A"));
  EXPECT_EQ(r[1].box, box("C"));
  EXPECT_EQ(r[1].type, QMVTRIGGER_OPERATOR);
  // A, C and D: the list holds the active boxes whatever their type, so D is counted although it
  // isn't reported.
  EXPECT_EQ(manager->m_xBoxes.count, 3);
  CFActivateTriggerBox on;
  on.parameters.node.node = node("B");
  on.parameters.flag = 1;
  ActivateTriggerBox(&on);
  r = frame();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].box, box("B")) << "activated boxes join the tail";
  on.parameters.flag = 0;
  on.parameters.node.node = node("A");
  ActivateTriggerBox(&on);
  r = frame();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].box, box("C"));
  // C, D and B are left: A's leaving makes up for B's joining.
  EXPECT_EQ(manager->m_xBoxes.count, 3);
  // Nodes that are no trigger box, and none, are passed over.
  on.parameters.node.node = node("Walker");
  ActivateTriggerBox(&on);
  on.parameters.node.node = nullptr;
  ActivateTriggerBox(&on);
  EXPECT_EQ(manager->m_xBoxes.count, 3);
}

// Callbacks change the lists while the manager walks them: each box is still tested once a frame.
TEST_F(TriggerBox, CallbacksThatChangeTheListsNeitherSkipNorRepeatABox) {
  loadBoxes({{"A", "Trigger Box", {}}, {"B", "Trigger Box", {}}, {"C", "Trigger Box", {}}, {"D", "Trigger Box", {}, 0}});
  struct Case {
    const char* name;
    void (*onReport)(CTriggerBoxBase* box);
    std::vector<const char*> reported;
  };
  // The callbacks are plain function pointers, so their lambdas can't capture the fixture and
  // reach it through this static. It is assigned apart from its declaration because a static's
  // initializer runs once, while a repeated test has a new fixture.
  static TriggerBox* self;
  self = this;
  const Case cases[] = {
      // A takes B, the next box, out and switches A on again: C still comes, A not twice.
      {"next removed", [](CTriggerBoxBase* b) {
         if (b != self->box("A")) return;
         self->box("B")->SetActive(0);
         self->box("A")->SetActive(1);
       }, {"A", "C"}},
      // A switches D on: it joins the tail and is tested this frame, once.
      {"one added", [](CTriggerBoxBase* b) {
         if (b == self->box("A")) self->box("D")->SetActive(1);
       }, {"A", "B", "C", "D"}},
      // B takes the watcher out: no more boxes for it.
      {"watcher removed", [](CTriggerBoxBase* b) {
         if (b == self->box("B")) self->manager->RemoveWatcher(&self->watcher);
       }, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave B off, D on or the watcher gone, so all of it is put back first; otherwise
    // the result would depend on the order of the cases.
    for (const char* name : {"A", "B", "C"}) box(name)->SetActive(1);
    box("D")->SetActive(0);
    manager->AddWatcher(&watcher);
    // Back to A, B, C in order.
    for (const char* name : {"A", "B", "C"}) manager->RemoveBox(box(name)), manager->AddBox(box(name));
    onReport = c.onReport;
    const std::vector<Report> r = frame();
    onReport = nullptr;
    ASSERT_EQ(r.size(), c.reported.size());
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].box, box(c.reported[i])) << i;
  }
}

TEST_F(TriggerBox, TheCheckpointRecordRestoresListMembership) {
  loadBoxes({{"Check", "Trigger Box Checkpoint", {"0x00000000", "0x00000000", "0"}}});
  auto* check = gCheckpointBoxOf(node("Check"));
  ASSERT_NE(check, nullptr);
  LogOf([&] { frame(); });
  ASSERT_EQ(check->m_bPlayerInside, 1);
  ASSERT_TRUE(check->nodeFlags & FNODE_RUNACTIONLIST) << "entering starts the box's list";
  struct Case {
    int32_t inside, active;
    bool runs;
  };
  // The run flag goes with inside in every case, while active varies apart from them. The order
  // matters too, as the short record after the loop is tried on the state the last case leaves.
  for (const Case c : {Case{1, 1, true}, Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, false}}) {
    SCOPED_TRACE(c.inside * 10 + c.active);
    check->m_bPlayerInside = c.inside;
    check->SetActive(c.active);
    if (c.runs)
      check->nodeFlags |= FNODE_RUNACTIONLIST;
    else
      check->nodeFlags &= ~FNODE_RUNACTIONLIST;
    // Far more room than a record takes, so a record that grew would show in pos() below.
    uint8_t bytes[64] = {};
    CFSaveCursor out(bytes, sizeof bytes);
    // UserFunction1 writes and UserFunction2 reads through this global cursor, so it must point at
    // a live cursor before either call, and is set to null before the local cursors go out of
    // scope.
    g_ppSaveDataPos = &out;
    EXPECT_EQ(check->UserFunction1(nullptr), 0);
    ASSERT_EQ(out.pos(), 12u);
    // Both values are turned round and the run flag cleared before reading, so a restore that did
    // nothing would fail.
    check->m_bPlayerInside = 1 - c.inside;
    check->SetActive(1 - c.active);
    check->nodeFlags &= ~FNODE_RUNACTIONLIST;
    CFSaveCursor in(bytes, 12);
    g_ppSaveDataPos = &in;
    EXPECT_EQ(check->UserFunction2(nullptr), 0);
    g_ppSaveDataPos = nullptr;
    EXPECT_EQ(check->m_bPlayerInside, c.inside);
    EXPECT_EQ(check->m_bActive, c.active);
    EXPECT_EQ(manager->HasBox(check), c.active);
    EXPECT_EQ((check->nodeFlags & FNODE_RUNACTIONLIST) != 0, c.runs);
  }
  // A short record changes nothing (the last case left the box active, the walker outside).
  uint8_t shortRecord[8] = {};
  // Eight zero bytes where a record has 12: had a zero been taken for the active flag, m_bActive
  // would have dropped from 1 to 0.
  CFSaveCursor in(shortRecord, sizeof shortRecord);
  g_ppSaveDataPos = &in;
  check->UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(check->m_bActive, 1);
  EXPECT_EQ(check->m_bPlayerInside, 0);
}

TEST_F(TriggerBox, CheckpointLevelReachesOnlyCheckpointBoxes) {
  // The checkpoint box is inactive, so whatever is saved below comes from the verb and not from
  // the watcher entering.
  loadBoxes({{"Check", "Trigger Box Checkpoint", {"0x00000000", "0x00000000", "1"}, 0},
             {"A", "Trigger Box", {}}});
  auto* check = gCheckpointBoxOf(node("Check"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(gCheckpointBoxOf(node("A")), nullptr);
  CFFaCheckpointLevel verb;
  const std::string log = LogOf([&] {
    for (const char* name : {"A", "Walker"}) {
      verb.parameters.node.node = node(name);
      FaCheckpointLevel(&verb);
    }
    verb.parameters.node.node = nullptr;
    FaCheckpointLevel(&verb);
    // Looked at before the last call, which does set it: a plain box, a node that is no box and a
    // null node must all have left the record alone.
    EXPECT_EQ(game->m_xCheckpointInfo.m_pxCurrentCheckpoint, nullptr);
    verb.parameters.node.node = check;
    FaCheckpointLevel(&verb);
  });
  // The log line starts with the verb's name instead of the box class's, which tells the two ways
  // of saving apart.
  EXPECT_NE(log.find("CheckpointLevel: snapshot of"), std::string::npos) << log;
  EXPECT_EQ(game->m_xCheckpointInfo.m_pxActiveCheckpoint, check);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(check->m_bPlayerInside, 0) << "the edge is the box's";
  EXPECT_FALSE(check->nodeFlags & FNODE_RUNACTIONLIST);
}

}  // namespace
