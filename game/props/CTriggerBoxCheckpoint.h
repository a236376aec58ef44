// The checkpoint box: entering it makes it the level's current checkpoint
// and saves the level snapshot, every time. It becomes the active checkpoint
// (what a restart goes back to, with the snapshot as the checkpoint copy)
// when its class names a marker prop or commits, or the level's global
// sector names it; the first time it does, the player's health is refilled
// and the marker pops. Also the spawn reference point.
#pragma once
#include <cstdint>

#include "game/props/CTriggerBoxBase.h"
#include "nodes/CFWorldNodeRefPoint.h"

/// What a checkpoint asks of the player, filled at start-up by the player's tier; an empty entry is skipped.
struct TCheckpointPlayerHooks {
  void (*refillHealth)(CFWorldNode* player);  // health to its maximum
};
extern TCheckpointPlayerHooks g_checkpointPlayerHooks;

class CTriggerBoxCheckpoint : public CTriggerBoxBase {
 public:
  /// The base's; at the first pass the class's respawn node; in every pass the box's own action list stopped
  /// (node flag 0x800), until the checkpoint is entered.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// 2 while the node is inside. On entry: the checkpoint is reached (Reach), and an enabled box re-arms and
  /// starts its own action list.
  ETriggerState IsNodeInTriggerBox(CFWorldNode* node, float* timer) override;
  /// Three words: m_bPlayerInside, m_bActive and the node flags.
  int UserFunction1(void* cursor) override;
  /// Reads the three words; flag 0x800 re-arms and starts the action list; the box joins or leaves the list.
  int UserFunction2(void* cursor) override;

  /// What entering does besides the edge and the action list, and what "CheckpointLevel" does: previous :=
  /// current, current := this box; the active-checkpoint rule with, on the first time, the health refill and
  /// the marker's animations; then the level snapshot, committed when the class has a marker or commits.
  /// Nothing without a level world. The snapshot's node records, or -1 when none was taken.
  int Reach();
  /// 1 when the box counts as the active checkpoint once reached: a marker, the commit flag, or the box the
  /// global sector's class names.
  int MakesActive() const;
  /// 1 when the snapshot also becomes the checkpoint copy: a marker or the commit flag.
  int Commits() const;

  int32_t m_bReached = 0;
  CFWorldNode* m_pRespawnNode = nullptr;
  int32_t m_bPlayerInside = 0;
};

/// The spawn reference point: marks where a node may be placed; other nodes and scripts name it.
class CRefPointSpawn : public CFWorldNodeRefPoint {
 public:
  ~CRefPointSpawn() override = default;
};

/// Logs a snapshot a checkpoint took ("who: snapshot of N bytes, R node records"); nothing for records < 0.
void gLogCheckpointSnapshot(const char* who, int records, int commit);

/// The marker prop plays "pop" once, then "endbreathe" in a loop (nothing for null or a prop that does not animate).
void gPopCheckpointMarker(CFWorldNode* marker);

/// The node as a checkpoint box, or null (null is allowed).
CTriggerBoxCheckpoint* gCheckpointBoxOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CTriggerBoxCheckpoint();
CFWorldNode* NodeFactory_CRefPointSpawn();
