// The mode stack: which modes have focus and are visible per focus type, the
// per-frame polls in priority order, and the queue of changes carried out
// between polls.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"
#include "kernel/maths/dataarray.h"

/// Where a move request puts its mode.
enum EFModeStackMoveType : int {
  FMODESTACKMOVE_TOTOP = 0,
  FMODESTACKMOVE_UP = 1,      // swap with the mode above
  FMODESTACKMOVE_DOWN = 2,    // swap with the mode below
  FMODESTACKMOVE_TOBOTTOM = 3,
};

/// Search direction of FindFirstVisibleMode.
enum EFFocusSense : int {
  FFOCUSSENSE_FROMBOTTOM = 0,
  FFOCUSSENSE_FROMTOP = 1,
};

/// Codes of the queued requests.
enum EFModeStackAction : int32_t {
  FMODESTACKACTION_PUSH = 0,
  FMODESTACKACTION_POP = 1,
  FMODESTACKACTION_POPDOWNTO = 2,
  FMODESTACKACTION_INSERTBELOW = 3,
  FMODESTACKACTION_EXTRACT = 4,
  FMODESTACKACTION_FLUSH = 5,
  FMODESTACKACTION_MOVE = 6,
};

/// One queued request.
struct TFModeStackAction {
  int32_t code;        // EFModeStackAction
  int32_t parameter;   // pop down to: 1 pops the target too; move: EFModeStackMoveType
  CFMode* mode;        // null: the stack's mode whose name CRC is nameCRC
  uint32_t nameCRC;    // lower-case CRC of a class name
  CFMode* reference;   // insert below: the mode the new one goes under
  void* data;          // handed to Pushed, PrePop and PostPop
  int32_t flushAll;    // flush: non-zero pops persistent modes too
};

/// The display calls that bracket the drawing polls. They default to the
/// display's own; tests put recorders in.
struct TFModeStackSceneCalls {
  int (*beginScene)();
  void (*endScene)();
  void (*setupView)();
};
extern TFModeStackSceneCalls fModeStackSceneCalls;

class CFModeStack {
 public:
  // Poll keys are position + 100 x priority: deeper stacks would mix the priorities up.
  enum { MAXQUEUE = 16, MAXDEPTH = 100 };

  /// Reads "modestackdepth" ("msd", default 20, 1 to 100).
  CFModeStack();
  /// Frees the poll order and the mode array; never the modes.
  ~CFModeStack();

  /// Queues a push; the stack takes over the caller's reference. Null is ignored; a mode that
  /// cannot be pushed, or that a full request queue refuses, has that reference dropped (a mode
  /// nobody else holds is deleted): the caller never deletes a mode it passed here.
  void Push(CFMode* mode, void* data);
  /// Creates a mode of the registered class and queues its push; null when no such class or the
  /// mode cannot be pushed. With a full queue the mode is returned unqueued and the caller keeps it.
  CFMode* Push(const char* className, void* data);
  /// Queues a pop of the top mode.
  void Pop(void* data);
  /// Queues pops down to `target`; `alsoTarget` 1 pops the target as well.
  void PopDownTo(CFMode* target, int alsoTarget, void* data);
  /// Queues `mode` to go in below `reference`; the stack takes over the caller's reference and drops
  /// it when the insert is refused.
  void InsertMode(CFMode* reference, CFMode* mode, void* data);
  /// Queues a move of `mode` on the stack.
  void MoveMode(EFModeStackMoveType type, CFMode* mode, void* data);
  /// Queues the removal of `mode` from wherever it is; once per mode per queue run.
  void ExtractMode(CFMode* mode, void* data);
  /// Queues a flush: every mode (`all` non-zero) or every mode above the topmost persistent one.
  void Flush(int all, void* data);

  /// Carries out the queued requests, then recomputes focus, visibility and poll order.
  void fRunActionQueue();
  /// Pops at once every mode (`all` non-zero) or every mode above the topmost persistent one.
  void fFlushNow(int all, void* data);
  /// Moves a mode at once; modes not on the stack and unknown types are ignored.
  void fMoveModeNow(EFModeStackMoveType type, CFMode* mode, void* data);
  /// Removes a mode at once with the pop sequence; modes not on the stack are ignored.
  void fExtractModeNow(CFMode* mode, void* data);
  /// Puts `mode` at the place of `reference`, which moves up; 0 when refused (reference absent, stack
  /// full), the mode then staying the caller's.
  int fInsertModeNow(CFMode* reference, CFMode* mode, void* data);

  /// One frame's polls; `input` goes to every Input call.
  void Poll(int input);

  /// The topmost mode of that name CRC; with `searchQueue`, else the first queued push or insert of it.
  CFMode* FindEntry(uint32_t crc, int searchQueue);
  /// The topmost mode whose name has the lower-case CRC of `name`; the integer has no effect.
  CFMode* FindEntry(const char* name, int unused);
  /// The first mode from the bottom (sense 0) or top visible for `type` with that behaviour (4: any).
  CFMode* FindFirstVisibleMode(EFModeStackFocusType type, EFModeBehaviour behaviour, EFFocusSense sense);

  /// Per focus type, the topmost taking part (and not never) gets the focus; then the callbacks.
  void fUpdateFocusFlags();
  /// Per focus type, who is visible through the opaque modes above; then the callbacks.
  void fUpdateVisibilityFlags();
  /// The polls of every visible mode, sorted by position + 100 x priority.
  void fCalculatePollOrder();

  /// The mode the stack is calling into or changing; null once that mode was deleted.
  CFMode* CurrentMode() const { return currentMode; }
  /// Modes on the stack.
  int Count() const { return count; }
  /// The mode at `position` (0 the bottom), or null.
  CFMode* ModeAt(int position) const { return position >= 0 && position < count ? modes[position] : nullptr; }
  /// Asks for focus, visibility and poll order to be recomputed at the end of the poll.
  void SetDirty() { dirty = 1; }

  // 5 x depth entries: key position + 100 x priority; value the position (low byte) and the poll
  // kind (next byte).
  TBDataArray* pollOrder;
  CFMode** modes;                   // depth entries, 0 the bottom
  int32_t count;
  int32_t depth;
  TFModeStackAction actionQueue[MAXQUEUE];
  int32_t queueCount;
  uint32_t suspensionMask;  // Input and Update skip modes whose suspension groups share a bit
  int8_t sceneStartPriority;
  int8_t sceneEndPriority;
  uint8_t dirty;
  CFMode* currentMode;

 private:
  TFModeStackAction* fQueue();
  int fFind(CFMode* mode) const;
  int fPushNow(CFMode* mode, void* data);
  void fPopSequence(int position, void* data);
  void fRecompute();
  int fBlocked(const TFModeStackAction& action);
  void fCarryOut(const TFModeStackAction& action);

  uint8_t orderStale;  // the stack changed since the poll order was computed
};

/// The single mode stack, created and deleted by the main driver.
extern CFModeStack* feModeStack;
