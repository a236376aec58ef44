/*
 * Polls a condition and runs one of two action lists by its outcome. Eval is a small state
 * machine: idle waits for the polling interval and the prerequisites, then evaluates the
 * expression once; running executes the chosen list over as many calls as it needs; any other
 * state waits out the re-arm delay. One timer serves both waits, so it is zeroed whenever the
 * state goes idle or starts waiting. The references used by Eval are resolved in fix-up pass 0,
 * and the progress of a true run can be saved to and restored from a snapshot.
 */
#include "world/CFWorldNodeCondition.h"

#include "framework/CFSystem.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/fSaveStream.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// The script's counts are any int: the runs count down without overflow.
int32_t lessOne(int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count) - 1u); }
}  // namespace

CFWorldNode* NodeFactory_CFWorldNodeCondition() {
  CFWorldNode* node = bkNew(kObjectTag) CFWorldNodeCondition(0);
  // Written directly rather than through SetPollingFlags: a fresh node has no sector yet whose
  // combined flags would need marking.
  if (node) node->pollingFlags |= FPOLL_CONDITION;
  return node;
}

CFWorldNodeCondition::CFWorldNodeCondition(EFWorldNodeSubType s) : CFWorldNode(FNODETYPE_CONDITION, s) {}

CFWorldNodeCondition::~CFWorldNodeCondition() {
  // The node owns its expression, both lists and the prerequisite array, but not the nodes that
  // the prerequisites point to.
  fFreeOperator(&expression);
  frFreeActionList(trueList);
  frFreeActionList(falseList);
  trueList = falseList = nullptr;
  bkHeapFree(prerequisites);
  prerequisites = nullptr;
  prerequisiteCount = 0;
}

void CFWorldNodeCondition::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  evaluationPass = p->fGetNextInt();
  priority = p->fGetNextInt();
  pollingMode = p->fGetNextInt();
  timer = TFConditionTime{};
  if (pollingMode == FCONDITION_POLLFRAMES) pollingInterval.frames = static_cast<uint32_t>(p->fGetNextInt());
  // The script gives milliseconds: 1500 becomes 1.5 seconds. The interval is present only in the
  // two timed modes, so reading it in another mode would shift every later field.
  if (pollingMode == FCONDITION_POLLSECONDS) pollingInterval.seconds = static_cast<float>(p->fGetNextInt()) * 0.001f;
  repeatMode = p->fGetNextInt();
  if (repeatMode == FCONDITION_REPEATNTIMES) {
    repeatCount = p->fGetNextInt();
    rearmUnit = p->fGetNextInt();
    const int32_t delay = p->fGetNextInt();
    if (rearmUnit == 1) {
      rearmDelay.frames = static_cast<uint32_t>(delay);
    } else {
      rearmDelay.seconds = static_cast<float>(delay) * 0.001f;
    }
    restartWhenDone = p->fGetNextInt();
  }
  // Scripts before version 123 hold one more integer here; it is read and dropped to keep the
  // cursor in step.
  if (p->version < 123) p->fGetNextInt();
  fFreeOperator(&expression);
  fParseOperator(p, &expression);
  if (p->fFailed()) return;
  trueCount = p->fGetNextInt();
  if (trueCount > 0) trueList = p->fParseActionList(trueCount);
  falseCount = p->fGetNextInt();
  if (falseCount > 0) falseList = p->fParseActionList(falseCount);
  const int32_t count = p->fGetNextInt();
  if (count <= 0 || p->fFailed()) return;
  // Each pair takes at least two bytes of the script.
  if (count > (p->scriptEnd - p->cursor) / 2) {
    world->fRefuseScript("a condition names more prerequisites than the script holds");
    p->failed = 1;
    return;
  }
  prerequisites = static_cast<TFConditionPrerequisite*>(bkMalloc(sizeof(TFConditionPrerequisite) * size_t(count), kObjectTag));
  if (!prerequisites) {
    world->fRefuseScript("no memory for a condition's prerequisites");
    p->failed = 1;
    return;
  }
  // Set only once the array exists, so the loops in PostLoadFixup and Eval never walk a null
  // array.
  prerequisiteCount = count;
  for (TFConditionPrerequisite* q = prerequisites; q < prerequisites + count; ++q) {
    q->nodeCrc = p->fGetNextHex8(0);
    q->node = nullptr;
    q->requiredState = p->fGetNextInt();
  }
}

void CFWorldNodeCondition::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    fPostLoadFixupOperator(&expression, world);
    fPostLoadFixupActionList(trueList, world);
    fPostLoadFixupActionList(falseList, world);
    for (int32_t i = 0; i < prerequisiteCount; ++i) {
      TFConditionPrerequisite& q = prerequisites[i];
      q.node = world->FindNodeByCrc(q.nodeCrc, nullptr, 0);
      if (!q.node)
        bkPrintf("CFWorldNodeCondition: WARNING - prerequisite 0x%08x of condition 0x%08x names no node: never met\n",
                 q.nodeCrc, nameCrc);
    }
  }
  // Evaluated only in the last pass, after pass 0 has fixed up the expression. The result is
  // dropped here; lastResult is set by Eval alone.
  if (pass == fLastFixupPassNumber) EvaluateOperator(&expression);
}

void CFWorldNodeCondition::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                                   unsigned int sectorLocation) {
  CFWorldNode::RegisterResourceClients(world, globalLocation, sectorLocation);
  fRegisterActionListResourceClients(trueList, world, globalLocation, sectorLocation);
  fRegisterActionListResourceClients(falseList, world, globalLocation, sectorLocation);
  frRegisterExpression(&expression, world, globalLocation, sectorLocation);
}

void CFWorldNodeCondition::UnregisterResourceClients() {
  CFWorldNode::UnregisterResourceClients();
  fUnregisterActionListResourceClients(trueList);
  fUnregisterActionListResourceClients(falseList);
  frUnregisterExpression(&expression);
}

void CFWorldNodeCondition::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  if (copy->type != FNODETYPE_CONDITION) return;
  auto* to = static_cast<CFWorldNodeCondition*>(copy);
  to->evaluationPass = evaluationPass;
  to->pollingMode = pollingMode;
  to->pollingInterval = pollingInterval;
  to->repeatMode = repeatMode;
  to->rearmUnit = rearmUnit;
  to->repeatCount = repeatCount;
  to->rearmDelay = rearmDelay;
  to->restartWhenDone = restartWhenDone;
}

void CFWorldNodeCondition::EnableNode(int enable) {
  CFWorldNode::EnableNode(enable);
  // Only the low bit of enable counts. Evaluating here changes neither the state nor lastResult.
  if (enable & 1) EvaluateOperator(&expression);
}

void CFWorldNodeCondition::Reset() {
  // runsLeft and lastResult need no reset, since Eval sets both again when it leaves the idle
  // state.
  state = FCONDITION_IDLE;
  timer = TFConditionTime{};
  frResetActionList(trueList);
  frResetActionList(falseList);
}

// The order and widths must match ReadSnapshotState exactly. No entry count is stored, so the
// reader relies on a true list of the same length: two entries make 2 + 6 + 3 = 11 values.
void CFWorldNodeCondition::WriteSnapshotState(CFSaveCursor* out) {
  out->PutInt(nodeFlags);
  out->PutShort(static_cast<int16_t>(state));
  if (CFActionListEntry* entry = trueList) {
    do {
      out->PutInt(entry->flags);
      out->PutInt(entry->countdown.ticks);
      out->PutShort(static_cast<int16_t>(entry->repeatCounter));
      entry = entry->next;
    } while (entry != trueList);
  }
  out->PutInt(static_cast<uint32_t>(runsLeft));
  out->PutInt(timer.frames);
  out->PutInt(0);
}

int CFWorldNodeCondition::ReadSnapshotState(CFSaveCursor* in) {
  // A record short of this list's entries is left unapplied: read it through once, then for real.
  const size_t start = in->pos();
  for (int apply = 0; apply < 2; ++apply) {
    in->Seek(start);
    uint32_t flags = in->GetInt();
    int32_t readState = in->GetShort();
    if (CFActionListEntry* entry = trueList) {
      do {
        uint32_t entryFlags = in->GetInt();
        uint32_t countdown = in->GetInt();
        uint16_t counter = static_cast<uint16_t>(in->GetShort());
        if (apply) {
          entry->flags = entryFlags;
          entry->countdown.ticks = countdown;
          entry->repeatCounter = counter;
        }
        entry = entry->next;
      } while (entry != trueList);
    }
    int32_t runs = static_cast<int32_t>(in->GetInt());
    uint32_t timerWord = in->GetInt();
    in->GetInt();
    // Checked before anything is applied in the first round, so a short record returns 0 with the
    // node and its entries unchanged.
    if (!in->ok()) return 0;
    if (apply) {
      // The flags are restored as a word, without EnableNode, so no evaluation happens on loading.
      nodeFlags = flags;
      state = readState;
      runsLeft = runs;
      timer.frames = timerWord;
    }
  }
  return 1;
}

bool CFWorldNodeCondition::timerReaches(bool inFrames, TFConditionTime limit) {
  if (inFrames) {
    if (++timer.frames < limit.frames) return false;
    timer.frames = 0;
  } else {
    timer.seconds += CFSystem::deltaTSeconds;
    if (timer.seconds < limit.seconds) return false;
    timer.seconds = 0.0f;
  }
  return true;
}

int CFWorldNodeCondition::Eval() {
  if (!(nodeFlags & FNODE_ENABLED)) return 0;
  if (state == FCONDITION_IDLE) {
    // Other polling modes skip the timer and are tested on every call.
    if ((pollingMode == FCONDITION_POLLFRAMES || pollingMode == FCONDITION_POLLSECONDS) &&
        !timerReaches(pollingMode == FCONDITION_POLLFRAMES, pollingInterval))
      return 0;
    for (int32_t i = 0; i < prerequisiteCount; ++i) {
      const TFConditionPrerequisite& q = prerequisites[i];
      // The enabled bit is reduced to 0 or 1 before the comparison, so a required state of 2 is
      // never met. In a timed mode the timer has just been zeroed, so an unmet prerequisite costs
      // another full interval.
      if (!q.node || ((q.node->nodeFlags & FNODE_ENABLED) ? 1 : 0) != q.requiredState) return 0;
    }
    // Kept in lastResult so that a list spanning several calls is not swapped when the expression
    // changes meanwhile. The list then starts in this same call.
    lastResult = EvaluateOperator(&expression);
    state = FCONDITION_RUNNING;
    runsLeft = repeatCount;
    frResetActionList(lastResult ? trueList : falseList);
  } else if (state != FCONDITION_RUNNING) {
    // After the delay the list starts on the next call. The expression is not evaluated again:
    // only true runs enter the waiting state, so lastResult still selects the true list.
    if (!timerReaches(rearmUnit == 1, rearmDelay)) return 0;
    state = FCONDITION_RUNNING;
    return 2;
  }
  fCurrentActionNode = this;
  // A list that deleted this condition (fActionListEnded) leaves nothing to touch.
  if (lastResult) {
    // A zero count completes at once. A zero from frExecActionList means the list is unfinished;
    // the state stays running and the next call resumes it.
    if (trueCount != 0 && (frExecActionList(&trueList) == 0 || fActionListEnded)) return fActionListEnded ? 0 : 3;
    return completeTrueRun();
  }
  if (falseCount != 0 && (frExecActionList(&falseList) == 0 || fActionListEnded)) return fActionListEnded ? 0 : 3;
  // A false run ignores the repeat mode and goes back to idle, so the condition is tried again
  // until it comes out true.
  state = FCONDITION_IDLE;
  timer = TFConditionTime{};
  return 6;
}

int CFWorldNodeCondition::completeTrueRun() {
  switch (repeatMode) {
    case FCONDITION_REPEATALWAYS:
      state = FCONDITION_IDLE;
      timer = TFConditionTime{};
      return 6;
    case FCONDITION_REPEATONCE: EnableNode(0); return 5;
    case FCONDITION_REPEATNTIMES:
      if (repeatCount == 1) {
        EnableNode(0);
        return 5;
      }
      state = FCONDITION_WAITING;
      timer = TFConditionTime{};
      // Equality marks the first completed run. With a count of 3, runsLeft goes from 3 to 2, then
      // 1, then 0, which ends after three runs.
      if (runsLeft == repeatCount) {
        runsLeft = lessOne(repeatCount);
        return 1;
      }
      // A count of 0 repeats without end: the first run leaves runsLeft at -1, and later ones
      // return here before counting.
      if (repeatCount == 0) return 3;
      runsLeft = lessOne(runsLeft);
      if (runsLeft != 0) return 3;
      // Going idle makes Eval test the expression afresh and reload runsLeft; otherwise the node
      // disables itself.
      if (restartWhenDone) {
        state = FCONDITION_IDLE;
        timer = TFConditionTime{};
        return 6;
      }
      EnableNode(0);
      return 5;
    // The state stays running, so the next Eval executes the true list again without evaluating
    // the expression.
    default: return 3;
  }
}
