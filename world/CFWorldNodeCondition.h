// A condition node (node type 17): the world script's when-then statement.
// While enabled it polls its expression at its own rate, provided its
// prerequisite nodes are in the states it requires, and runs its true list
// when the expression holds and its false list when it does not. After a
// true run it stays armed (always), disables itself (once) or goes through a
// counted re-arm cycle (N times). The sector orders its ring of conditions by
// priority, higher first, and the world evaluates them once a frame.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"
#include "world/TFExpression.h"

class CFActionListEntry;
class CFSaveCursor;

/// Frames or seconds, as the mode or unit beside it says.
union TFConditionTime {
  uint32_t frames;
  float seconds;
};

/// A node that must be in a given enabled state (0 or 1) for the condition to be polled.
struct TFConditionPrerequisite {
  uint32_t nodeCrc;  // as the script names it
  CFWorldNode* node;  // after fix-up; null when no node has the name (never met)
  int32_t requiredState;
};

// Condition states.
enum : int32_t { FCONDITION_IDLE = 0, FCONDITION_WAITING = 1, FCONDITION_RUNNING = 2 };
// Polling modes and repeat modes.
enum : int32_t { FCONDITION_POLLALWAYS = 0, FCONDITION_POLLFRAMES = 1, FCONDITION_POLLSECONDS = 2 };
enum : int32_t { FCONDITION_REPEATALWAYS = 0, FCONDITION_REPEATONCE = 1, FCONDITION_REPEATNTIMES = 2 };

class CFWorldNodeCondition : public CFWorldNode {
 public:
  explicit CFWorldNodeCondition(EFWorldNodeSubType subType = 0);
  ~CFWorldNodeCondition() override;

  /// The node record, then the condition's: pass, priority, polling, repeat, expression, lists, prerequisites.
  void ParseNode(CFMode_World* world) override;
  /// Pass 0 resolves the expression's, the lists' and the prerequisites' names; pass 1 evaluates the
  /// expression once so that its edges start from the state after loading.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  /// The node's copy with the polling, repeat and pass settings; no expression, lists or prerequisites, idle.
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Enabling evaluates the expression once (the result is dropped) and goes on from the kept state.
  void EnableNode(int enable) override;
  /// Idle, timer 0, both lists re-armed.
  void Reset() override;
  /// The engine's part of a snapshot record: flags, state, each true-list entry's flags, countdown and repeat
  /// counter, runs left, timer and a reserved word. The entries are not counted: the list comes from the world
  /// file. Read: 0, nothing changed, for a cursor that runs out.
  void WriteSnapshotState(CFSaveCursor* out);
  int ReadSnapshotState(CFSaveCursor* in);

  /// One evaluation step: 0 nothing done, 1 first run of a cycle complete, 2 re-arm delay over, 3 a list still
  /// running or a cycle going on, 5 the node disabled itself, 6 back to idle.
  int Eval();

  int32_t evaluationPass = 1;  // 1 the world's first condition pass, 0 its second, others never
  int32_t priority = 0;
  int32_t state = FCONDITION_IDLE;
  int32_t pollingMode = FCONDITION_POLLALWAYS;
  TFConditionTime pollingInterval{};
  TFConditionTime timer{};
  TFExpression expression{};
  int32_t trueCount = 0;
  CFActionListEntry* trueList = nullptr;
  int32_t falseCount = 0;
  CFActionListEntry* falseList = nullptr;
  int32_t prerequisiteCount = 0;
  TFConditionPrerequisite* prerequisites = nullptr;
  int32_t repeatMode = FCONDITION_REPEATALWAYS;
  int32_t rearmUnit = 0;  // 1 frames, else seconds
  int32_t repeatCount = 0;  // N of a counted cycle
  int32_t runsLeft = 0;
  TFConditionTime rearmDelay{};
  int32_t restartWhenDone = 0;
  int32_t lastResult = 0;

 private:
  /// The end of a true run, by repeat mode.
  int completeTrueRun();
  /// Adds a frame (unit 1) or the frame time to the timer; true once it reaches limit, the timer then 0.
  bool timerReaches(bool inFrames, TFConditionTime limit);
};

/// qsort order of condition nodes (pointers to CFWorldNodeCondition*): higher priority first.
int SortConditions(const void* a, const void* b);
/// The built-in factory of "condition" nodes: type 17, subtype 0, evaluated by its sector.
CFWorldNode* NodeFactory_CFWorldNodeCondition();
