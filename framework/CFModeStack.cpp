/*
 * Runs the stack of modes, with index 0 at the bottom and count - 1 on top. Requests to push, pop,
 * move or remove modes are queued; Poll calls the modes in priority order and only then carries
 * the requests out, so the positions stored in pollOrder stay valid during the walk. Afterwards
 * fRecompute derives focus, visibility and poll order from the modes' flags. orderStale records
 * that the array changed since the order was built, dirty that flags changed. currentMode follows
 * the mode being handled.
 */
#include "framework/CFModeStack.h"

#include <cstring>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CFModeStack* feModeStack = nullptr;
// Poll tests each entry for null before calling it, so a single call can be left out.
TFModeStackSceneCalls fModeStackSceneCalls = {bdBeginScene, bdEndScene, bdSetupView};

namespace {

constexpr unsigned short kRawTag = BHEAPTAG_MALLOC_FECORE;
constexpr int kDefaultDepth = 20;

bool fTakesPart(const CFMode* mode, int type) { return (mode->pollFlags & fModeFocusBit(type)) != 0; }
bool fIsOpaque(const CFMode* mode, int type) { return (mode->opaqueFlags & fModeFocusBit(type)) != 0; }

// The position goes in the low byte and the kind in the next: position 3 with kind 2 gives 0x0203.
// The casts to uint8_t keep a negative value from spilling into the other byte.
uint32_t fPackEntry(int position, int kind) {
  return static_cast<uint8_t>(position) | static_cast<uint32_t>(static_cast<uint8_t>(kind)) << 8;
}
// The byte is read back as signed, so positions up to 127 survive the round trip; larger ones
// would come back negative and be skipped by Poll.
int fEntryPosition(uint32_t value) { return static_cast<int8_t>(value & 0xFF); }
int fEntryKind(uint32_t value) { return static_cast<int8_t>((value >> 8) & 0xFF); }

}  // namespace

CFModeStack::CFModeStack()
    : pollOrder(nullptr), modes(nullptr), count(0), depth(0), actionQueue(), queueCount(0),
      suspensionMask(0), sceneStartPriority(0), sceneEndPriority(80), dirty(0), currentMode(nullptr),
      orderStale(0) {
  int wanted = feEnvGetInt("modestackdepth", "msd", kDefaultDepth);
  depth = wanted;
  // The value comes from the environment, so it is forced into 1 to MAXDEPTH: a setting of 0 gives
  // a stack of one mode and a warning.
  if (depth < 1) depth = 1;
  if (depth > MAXDEPTH) depth = MAXDEPTH;
  if (depth != wanted) bkPrintf("CFModeStack: WARNING - modestackdepth %d out of range, using %d\n", wanted, depth);
  modes = static_cast<CFMode**>(bkMalloc(sizeof(CFMode*) * depth, kRawTag));
  // A mode can add one entry for each of the five polls, so 20 modes need at most 100 entries.
  // fCalculatePollOrder relies on this size and does no bounds check of its own.
  pollOrder = bmDataArrayCreate(5 * depth, 0);
  if (!modes || !pollOrder) {
    bkPrintf("CFModeStack: ERROR - could not allocate a stack of %d modes\n", depth);
    bkHeapFree(modes);
    bkHeapFree(pollOrder);
    modes = nullptr;
    pollOrder = nullptr;
    // A depth of 0 makes fPushNow and fInsertModeNow refuse every mode, so the null array is never
    // written.
    depth = 0;
  } else {
    std::memset(modes, 0, sizeof(CFMode*) * depth);
  }
}

CFModeStack::~CFModeStack() {
  bkHeapFree(pollOrder);
  bkHeapFree(modes);
}

// ---- requests ----

namespace {
// A push the full request queue drops; the stack's refusals are all logged.
void logQueueFull(const CFMode* mode) {
  bkPrintf("CFModeStack::Push: ERROR - request queue full (%d requests), \"%s\" not pushed\n",
           static_cast<int>(CFModeStack::MAXQUEUE), mode->className ? mode->className : "");
}
}  // namespace

// The slot is counted as soon as it is handed out, so a caller that gets one must fill it in. It
// is reset first so that nothing of an earlier request remains. Null means the queue is full.
TFModeStackAction* CFModeStack::fQueue() {
  if (queueCount >= MAXQUEUE) return nullptr;
  TFModeStackAction* action = &actionQueue[queueCount++];
  *action = TFModeStackAction{};
  return action;
}

// The stack takes over the caller's reference. A mode that cannot be queued is therefore released
// here, and the caller must not use it afterwards unless it holds another reference.
void CFModeStack::Push(CFMode* mode, void* data) {
  if (!mode) return;
  if (mode->modeFlags & FMODEFLAG_NOTPUSHABLE) {
    delete mode;
    return;
  }
  TFModeStackAction* action = fQueue();
  if (!action) {
    logQueueFull(mode);
    mode->Release();
    return;
  }
  action->code = FMODESTACKACTION_PUSH;
  action->mode = mode;
  action->nameCRC = mode->nameCRC;
  action->data = data;
}

// The returned mode is not on the stack yet: its Pushed callback runs when the queue is carried
// out at the end of a poll.
CFMode* CFModeStack::Push(const char* className, void* data) {
  CFMode* mode = static_cast<CFMode*>(feCreateClass(bkStringLwrCRC(className, 0)));
  if (!mode) return nullptr;
  if (mode->modeFlags & FMODEFLAG_NOTPUSHABLE) {
    delete mode;
    return nullptr;
  }
  TFModeStackAction* action = fQueue();
  if (!action) {
    logQueueFull(mode);
    return mode;
  }
  action->code = FMODESTACKACTION_PUSH;
  action->mode = mode;
  action->nameCRC = mode->nameCRC;
  action->data = data;
  return mode;
}

// No mode is stored because the target is whatever is on top when the request is reached. After a
// Push queued earlier in the same poll, that is the newly pushed mode.
void CFModeStack::Pop(void* data) {
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_POP;
  action->data = data;
}

void CFModeStack::PopDownTo(CFMode* target, int alsoTarget, void* data) {
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_POPDOWNTO;
  // A value of 1 makes the run pop the target as well; with other values it stays as the new top.
  action->parameter = alsoTarget;
  action->mode = target;
  action->nameCRC = target ? target->nameCRC : 0;
  action->data = data;
}

void CFModeStack::InsertMode(CFMode* reference, CFMode* mode, void* data) {
  if (!mode) return;
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_INSERTBELOW;
  action->mode = mode;
  action->nameCRC = mode->nameCRC;
  // The reference is later only compared with the entries of the stack and never read through, so
  // it may have left the stack by then; the insertion is then refused.
  action->reference = reference;
  action->data = data;
}

void CFModeStack::MoveMode(EFModeStackMoveType type, CFMode* mode, void* data) {
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_MOVE;
  action->parameter = type;
  action->mode = mode;
  action->nameCRC = mode ? mode->nameCRC : 0;
  action->data = data;
}

void CFModeStack::ExtractMode(CFMode* mode, void* data) {
  // A second request for the same mode must be dropped. The first may delete the mode, and
  // fBlocked would then read the flags of freed memory.
  for (int i = 0; i < queueCount; ++i)
    if (actionQueue[i].code == FMODESTACKACTION_EXTRACT && actionQueue[i].mode == mode) return;
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_EXTRACT;
  action->mode = mode;
  action->nameCRC = mode ? mode->nameCRC : 0;
  action->data = data;
}

void CFModeStack::Flush(int all, void* data) {
  TFModeStackAction* action = fQueue();
  if (!action) return;
  action->code = FMODESTACKACTION_FLUSH;
  action->flushAll = all;
  action->data = data;
}

// ---- immediate operations ----

int CFModeStack::fFind(CFMode* mode) const {
  // Compares pointers without reading the mode, so a mode that a callback has just removed simply
  // gives -1.
  for (int i = count - 1; i >= 0; --i)
    if (modes[i] == mode) return i;
  return -1;
}

int CFModeStack::fPushNow(CFMode* mode, void* data) {
  if (count >= depth) {
    bkPrintf("CFModeStack::Push: ERROR - stack full (%d modes), \"%s\" not pushed\n", depth,
             mode->className ? mode->className : "");
    // Cleared before the release, since that may delete the mode.
    if (currentMode == mode) currentMode = nullptr;
    mode->Release();
    return 0;
  }
  modes[count++] = mode;
  // Both fields are set before Pushed runs, so the callback already sees itself as the current
  // mode and the order as stale.
  orderStale = 1;
  currentMode = mode;
  mode->Pushed(data);
  return 1;
}

// Takes a mode out in a fixed order: focus and visibility are lost and PrePop runs while it is
// still on the stack, PostPop runs once it is off, and the stack's reference goes last because it
// may delete the mode.
void CFModeStack::fPopSequence(int position, void* data) {
  CFMode* mode = modes[position];
  currentMode = mode;
  if (mode->focusFlags) {
    TFModeStackFocusFlags flags = mode->focusFlags;
    // Cleared before the callback, so the mode sees itself without focus and the next
    // recomputation does not report the same loss again.
    mode->focusFlags = 0;
    mode->LostFocus(flags);
  }
  if (mode->visibilityFlags) {
    TFModeStackFocusFlags flags = mode->visibilityFlags;
    mode->visibilityFlags = 0;
    mode->LostVisibility(flags);
  }
  mode->PrePop(data);
  // The mode may have changed the stack's order from its callbacks.
  position = fFind(mode);
  if (position >= 0) {
    // Closes the gap: removing position 1 from A B C D leaves A C D, and the freed last slot is
    // set to null.
    for (int i = position; i < count - 1; ++i) modes[i] = modes[i + 1];
    modes[--count] = nullptr;
    orderStale = 1;
  }
  mode->PostPop(data);
  // Nothing may hand out a deleted mode as the current one.
  if (mode->Release() == 0 && currentMode == mode) currentMode = nullptr;
}

// Works from the top and, unless all is set, stops at the first persistent mode. With A at the
// bottom, persistent P above it and B on top, only B goes; A stays because P covers it.
void CFModeStack::fFlushNow(int all, void* data) {
  if (count == 0) return;
  while (count > 0 && (all || !(modes[count - 1]->modeFlags & FMODEFLAG_PERSISTENT))) fPopSequence(count - 1, data);
  fRecompute();
}

void CFModeStack::fMoveModeNow(EFModeStackMoveType type, CFMode* mode, void* /*data*/) {
  if (!mode) return;
  int position = fFind(mode);
  if (position < 0) return;
  switch (type) {
    // The modes above slide down by one: moving B to the top of A B C D gives A C D B.
    case FMODESTACKMOVE_TOTOP:
      for (int i = position; i < count - 1; ++i) modes[i] = modes[i + 1];
      modes[count - 1] = mode;
      break;
    case FMODESTACKMOVE_UP:
      // A mode already at the end it would move towards returns early, which avoids marking an
      // unchanged order as stale.
      if (position == count - 1) return;
      modes[position] = modes[position + 1];
      modes[position + 1] = mode;
      break;
    case FMODESTACKMOVE_DOWN:
      if (position == 0) return;
      modes[position] = modes[position - 1];
      modes[position - 1] = mode;
      break;
    case FMODESTACKMOVE_TOBOTTOM:
      for (int i = position; i > 0; --i) modes[i] = modes[i - 1];
      modes[0] = mode;
      break;
    default:
      return;
  }
  orderStale = 1;
}

void CFModeStack::fExtractModeNow(CFMode* mode, void* data) {
  if (!mode) return;
  int position = fFind(mode);
  if (position >= 0) fPopSequence(position, data);
}

// Returns 0 when nothing was inserted, and leaves the release of the mode to the caller. It does
// not touch the mode's reference itself.
int CFModeStack::fInsertModeNow(CFMode* reference, CFMode* mode, void* data) {
  int position = -1;
  for (int i = 0; i < count; ++i)
    if (modes[i] == reference) {
      position = i;
      break;
    }
  if (position < 0 || !mode) return 0;
  if (count >= depth) {
    bkPrintf("CFModeStack::InsertMode: ERROR - stack full (%d modes), \"%s\" not inserted\n", depth,
             mode->className ? mode->className : "");
    return 0;
  }
  // The new mode takes the reference's index and the reference moves up, so inserting X below B in
  // A B C gives A X B C.
  for (int i = count; i > position; --i) modes[i] = modes[i - 1];
  modes[position] = mode;
  ++count;
  orderStale = 1;
  currentMode = mode;
  mode->Pushed(data);
  return 1;
}

// ---- the queue run ----

int CFModeStack::fBlocked(const TFModeStackAction& action) {
  // A pop or flush looks only at the mode on top at this moment; a busy mode deeper down does not
  // hold it back. An extract looks at its own target. The other requests never wait.
  switch (action.code) {
    case FMODESTACKACTION_POP:
    case FMODESTACKACTION_FLUSH:
      return count > 0 && (modes[count - 1]->modeFlags & FMODEFLAG_BUSY);
    case FMODESTACKACTION_EXTRACT:
      return action.mode && (action.mode->modeFlags & FMODEFLAG_BUSY);
    default:
      return 0;
  }
}

void CFModeStack::fCarryOut(const TFModeStackAction& action) {
  CFMode* mode = action.mode;
  switch (action.code) {
    case FMODESTACKACTION_PUSH:
      if (mode) fPushNow(mode, action.data);
      break;
    case FMODESTACKACTION_POP:
      if (count > 0) fPopSequence(count - 1, action.data);
      break;
    case FMODESTACKACTION_POPDOWNTO:
      // Without this test a null target would match no entry and the loop below would empty the
      // stack. A target that is not on the stack does empty it.
      if (!mode) break;
      while (count > 0 && modes[count - 1] != mode) fPopSequence(count - 1, action.data);
      if (action.parameter == 1 && count > 0 && modes[count - 1] == mode) fPopSequence(count - 1, action.data);
      break;
    case FMODESTACKACTION_INSERTBELOW:
      // The stack took over the caller's reference with the request.
      if (mode && !fInsertModeNow(action.reference, mode, action.data) && mode->Release() == 0 && currentMode == mode)
        currentMode = nullptr;
      break;
    case FMODESTACKACTION_EXTRACT:
      fExtractModeNow(mode, action.data);
      break;
    case FMODESTACKACTION_FLUSH:
      // Repeats the loop of fFlushNow without its recomputation, since the queue run recomputes
      // once after its last request.
      while (count > 0 && (action.flushAll || !(modes[count - 1]->modeFlags & FMODEFLAG_PERSISTENT)))
        fPopSequence(count - 1, action.data);
      break;
    case FMODESTACKACTION_MOVE:
      fMoveModeNow(static_cast<EFModeStackMoveType>(action.parameter), mode, action.data);
      break;
    default:
      break;
  }
}

void CFModeStack::fRecompute() {
  fUpdateFocusFlags();
  fUpdateVisibilityFlags();
  // The order is built last so that it takes in poll and opaque flags changed by the focus and
  // visibility callbacks.
  fCalculatePollOrder();
  dirty = 0;
}

void CFModeStack::fRunActionQueue() {
  // queueCount is read again on each pass, so requests queued by the callbacks of this run are
  // carried out in the same run, after those already waiting.
  for (int i = 0; i < queueCount; ++i) {
    // Working on a copy keeps a mode found by CRC out of the queue itself, so a request that has
    // to wait is looked up again next time.
    TFModeStackAction action = actionQueue[i];
    if (!action.mode) action.mode = FindEntry(action.nameCRC, 0);
    if (fBlocked(action)) {
      // The blocking request and those after it wait for the next run.
      std::memmove(&actionQueue[0], &actionQueue[i], sizeof(TFModeStackAction) * (queueCount - i));
      // With five requests and the third one blocked, i is 2: the last three move to the front and
      // the count becomes 3. The two ranges overlap, hence memmove.
      queueCount -= i;
      // Requests carried out before the block changed the stack: the poll order must not keep
      // positions of modes that are gone.
      if (action.code == FMODESTACKACTION_EXTRACT || orderStale) fRecompute();
      return;
    }
    fCarryOut(action);
  }
  queueCount = 0;
  fRecompute();
}

// ---- recomputations ----

void CFModeStack::fUpdateFocusFlags() {
  for (int i = 0; i < count; ++i) {
    modes[i]->prevFocusFlags = modes[i]->focusFlags;
    modes[i]->focusFlags = 0;
  }
  // Each focus type goes to at most one mode, the topmost that takes part and is not set to NEVER.
  // If a dialog on top polls only Input and the game below polls Input and Update, the dialog gets
  // Input and the game Update. Were the dialog opaque for Update, nobody would get it.
  for (int type = 0; type < FMODESTACKFOCUS_NOOFTYPES; ++type) {
    uint32_t bit = fModeFocusBit(type);
    for (int i = count - 1; i >= 0; --i) {
      CFMode* mode = modes[i];
      currentMode = mode;
      if (fTakesPart(mode, type) && mode->behaviour[type] != FMODEBEHAVIOUR_NEVER) {
        mode->focusFlags |= bit;
        break;
      }
      if (fIsOpaque(mode, type)) break;
    }
  }
  // Losses are reported in a pass of their own before any gain, so the old holder of a focus type
  // has let go before the new one is told.
  for (int i = 0; i < count; ++i) {
    CFMode* mode = modes[i];
    currentMode = mode;
    // Only changed bits are reported: going from 0xC0000000 to 0x50000000 loses 0x80000000 and
    // gains 0x10000000.
    uint32_t lost = mode->prevFocusFlags & ~mode->focusFlags;
    if (lost) mode->LostFocus(lost);
  }
  for (int i = 0; i < count; ++i) {
    CFMode* mode = modes[i];
    currentMode = mode;
    uint32_t gained = mode->focusFlags & ~mode->prevFocusFlags;
    if (gained) mode->GainedFocus(gained);
  }
}

void CFModeStack::fUpdateVisibilityFlags() {
  for (int i = 0; i < count; ++i) {
    modes[i]->prevVisibilityFlags = modes[i]->visibilityFlags;
    modes[i]->visibilityFlags = 0;
  }
  // Unlike focus, visibility can go to many modes for one type. An opaque mode hides those below
  // it with DEFAULT behaviour, while ALWAYS shows through and NEVER stays out.
  for (int type = 0; type < FMODESTACKFOCUS_NOOFTYPES; ++type) {
    uint32_t bit = fModeFocusBit(type);
    bool hidden = false;
    for (int i = count - 1; i >= 0; --i) {
      CFMode* mode = modes[i];
      currentMode = mode;
      if (fTakesPart(mode, type)) {
        int32_t behaviour = mode->behaviour[type];
        if (behaviour == FMODEBEHAVIOUR_ALWAYS || (behaviour == FMODEBEHAVIOUR_DEFAULT && !hidden))
          mode->visibilityFlags |= bit;
      }
      // Set after the mode's own test, so an opaque mode does not hide itself.
      if (fIsOpaque(mode, type)) hidden = true;
    }
  }
  for (int i = 0; i < count; ++i) {
    CFMode* mode = modes[i];
    currentMode = mode;
    uint32_t lost = mode->prevVisibilityFlags & ~mode->visibilityFlags;
    if (lost) mode->LostVisibility(lost);
  }
  for (int i = 0; i < count; ++i) {
    CFMode* mode = modes[i];
    currentMode = mode;
    uint32_t gained = mode->visibilityFlags & ~mode->prevVisibilityFlags;
    if (gained) mode->GainedVisibility(gained);
  }
}

void CFModeStack::fCalculatePollOrder() {
  orderStale = 0;
  if (!pollOrder) return;
  pollOrder->count = 0;
  // One entry per poll type, true until an opaque mode closes that type for the DEFAULT modes
  // below it. This is the visibility rule again, worked out for all five polls in a single walk
  // from the top.
  bool open[FMODESTACKFOCUS_NOOFPOLLTYPES] = {true, true, true, true, true};
  for (int i = count - 1; i >= 0; --i) {
    CFMode* mode = modes[i];
    currentMode = mode;
    for (int kind = 0; kind < FMODESTACKFOCUS_NOOFPOLLTYPES; ++kind) {
      int32_t behaviour = mode->behaviour[kind];
      if (fTakesPart(mode, kind) &&
          (behaviour == FMODEBEHAVIOUR_ALWAYS || (behaviour == FMODEBEHAVIOUR_DEFAULT && open[kind]))) {
        TBDataElement& entry = pollOrder->elements[pollOrder->count++];
        // The key sorts by priority first and by position within it, so lower modes are drawn
        // before those above them. Position 3 at priority 60 gives 6003, position 0 gives 6000,
        // and position 19 at priority 20 gives 2019. This separation needs positions below 100.
        entry.key = static_cast<float>(i + 100 * mode->pollPriority[kind]);
        entry.value = fPackEntry(i, kind);
      }
      if (fIsOpaque(mode, kind)) open[kind] = false;
    }
  }
  bDataArraySortMerge(pollOrder);
}

// ---- the poll ----

void CFModeStack::Poll(int input) {
  // A change made outside the queue (an immediate operation) must not leave stale positions.
  if (orderStale) fRecompute();
  // The lowest value a pollPriority can hold, so the first entry at or above sceneStartPriority is
  // seen as a crossing and opens the scene.
  int previous = -128;
  const bool suspended = feSystem && feSystem->pollsSuspended;
  const int entries = pollOrder ? pollOrder->count : 0;
  for (int e = 0; e < entries; ++e) {
    const int position = fEntryPosition(pollOrder->elements[e].value);
    const int kind = fEntryKind(pollOrder->elements[e].value);
    // A mode may shrink the stack with an immediate operation while the walk runs, so a position
    // that no longer exists is passed over.
    if (position < 0 || position >= count || kind < 0 || kind >= FMODESTACKFOCUS_NOOFPOLLTYPES) continue;
    CFMode* mode = modes[position];
    int priority = mode->pollPriority[kind];
    if (priority != previous) {
      // The scene opens and closes where the priority crosses its limits. With a range of 0 to 80
      // and the default priorities, the step from -20 to 20 begins it and the step from 60 to 100
      // ends it.
      if (previous < sceneStartPriority && priority >= sceneStartPriority) {
        if (fModeStackSceneCalls.beginScene) fModeStackSceneCalls.beginScene();
        if (fModeStackSceneCalls.setupView) fModeStackSceneCalls.setupView();
        if (feGlobalDisplayContext) feGlobalDisplayContext->fSetupDisplay();
        // Jumping past the drawing priorities: close the scene at once rather than leave it open.
        if (priority >= sceneEndPriority && fModeStackSceneCalls.endScene) fModeStackSceneCalls.endScene();
      } else if (previous < sceneEndPriority && priority >= sceneEndPriority) {
        if (fModeStackSceneCalls.endScene) fModeStackSceneCalls.endScene();
      }
      previous = priority;
    }
    currentMode = mode;
    switch (kind) {
      case FMODESTACKFOCUS_INPUT:
        // Suspension, whether of all polls or through a matching group bit, stops only Input and
        // Update. The three render polls still run, so a suspended mode stays on the screen.
        if (!suspended && !(mode->suspensionGroups & suspensionMask)) mode->Input(input);
        break;
      case FMODESTACKFOCUS_UPDATE:
        if (suspended || (mode->suspensionGroups & suspensionMask)) break;
        // In fixed-step operation updates run only when the flip count is a multiple of 10, such
        // as 20 or 30; the other polls are not held back by this.
        if (feSystem && feSystem->fixedStep && bFlipCount % 10 != 0) break;
        mode->Update();
        break;
      case FMODESTACKFOCUS_PRERENDER:
        mode->PreRender();
        break;
      case FMODESTACKFOCUS_RENDER:
        mode->Render();
        break;
      case FMODESTACKFOCUS_POSTRENDER:
        mode->PostRender();
        break;
      default:
        break;
    }
  }
  // Closes a scene that is still open because the last entry lay inside the range, for example
  // when no mode takes part in PostRender and the walk ends at 60.
  if (previous >= sceneStartPriority && previous < sceneEndPriority && fModeStackSceneCalls.endScene)
    fModeStackSceneCalls.endScene();
  if (queueCount > 0)
    fRunActionQueue();
  else if (dirty)
    fRecompute();
}

// ---- searches ----

CFMode* CFModeStack::FindEntry(uint32_t crc, int searchQueue) {
  // Searched from the top, so of several modes with the same name the uppermost is returned.
  for (int i = count - 1; i >= 0; --i)
    if (modes[i]->nameCRC == crc) return modes[i];
  if (searchQueue) {
    for (int i = 0; i < queueCount; ++i) {
      const TFModeStackAction& action = actionQueue[i];
      // Only requests that will bring a mode onto the stack count; a queued pop or extract naming
      // the mode is not a match.
      if ((action.code == FMODESTACKACTION_PUSH || action.code == FMODESTACKACTION_INSERTBELOW) && action.mode &&
          action.mode->nameCRC == crc)
        return action.mode;
    }
  }
  return nullptr;
}

// The name is lower-cased before the CRC is taken, so upper and lower case make no difference.
CFMode* CFModeStack::FindEntry(const char* name, int) { return FindEntry(bkStringLwrCRC(name, 0), 0); }

CFMode* CFModeStack::FindFirstVisibleMode(EFModeStackFocusType type, EFModeBehaviour behaviour, EFFocusSense sense) {
  // The type indexes the behaviour array and sets the shift of the flag bit, so a value outside
  // the range must not get further.
  if (type < 0 || type >= FMODESTACKFOCUS_NOOFTYPES) return nullptr;
  uint32_t bit = fModeFocusBit(type);
  for (int n = 0; n < count; ++n) {
    // A non-zero sense searches from the top down: with three modes the indices are 2, 1, 0. Zero
    // searches from the bottom up.
    CFMode* mode = modes[sense ? count - 1 - n : n];
    if ((mode->visibilityFlags & bit) && (behaviour == FMODEBEHAVIOUR_ANY || mode->behaviour[type] == behaviour))
      return mode;
  }
  return nullptr;
}
