// The level's pooled projectiles. The level places one template per kind;
// after the script is read the manager clones each as often as its class asks
// (120 clones in all), with copies of its attached nodes and of its three
// effects, and from then on only moves list links: per kind, the projectiles
// handed out (the active list, oldest first) and those available (the free
// list). A projectile's kind is its template's index here, not its type.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "game/props/CPropProjectile.h"

class CFWorldNodeRoom;
class CGameMode_World;

class CProjectileManager {
 public:
  static constexpr int kKindCount = 10;
  static constexpr int kCloneCount = 120;

  explicit CProjectileManager(CGameMode_World* world = nullptr) : m_pxWorld(world) {}
  /// Unlinks every projectile; deletes none (the nodes are the sectors').
  virtual ~CProjectileManager();
  /// Builds the pools from the registered templates.
  virtual void PostScriptParse();
  virtual void PreShutdown(int) {}
  /// Every active projectile's frame, oldest first per kind.
  virtual void Update();

  /// A template of a type not registered yet, while fewer than 10 are: 1 when it became one.
  int RegisterTemplate(CPropProjectile* p);
  /// A projectile of the type, placed, launched and owned; null when none can be had or creation is blocked.
  virtual CPropProjectile* Create(EQMVProjectileType type, CFWorldNodeRoom* room, const float* position,
                                  float* orientation, int recycle, int fromPlayer, EQMVProjectileTarget target,
                                  CFWorldNode* owner);
  /// A free projectile of the type (or with recycle the oldest active one when the pool is all out), now active.
  CPropProjectile* GetProjectile(EQMVProjectileType type, int recycle);
  /// Back to its free list, hidden, disabled and out of the simulation; nothing for one out of play.
  void DestroyProjectile(CPropProjectile* p);
  /// The first projectile handed out of the kind, null when none is (or for a kind outside 0 to 9).
  CPropProjectile* FirstActive(int kind);
  /// Every live projectile of every kind back to its pool (camera activation, holds, cutscenes, loads).
  void DestroyAllActive();
  /// The kind whose template has the type, or -1.
  int KindOfType(EQMVProjectileType type) const;

  CGameMode_World* m_pxWorld;
  int32_t m_nCreationBlocked = 0;
  CPropProjectile* m_apxTemplates[kKindCount] = {};
  CPropProjectile* m_apxClones[kCloneCount] = {};
  int32_t m_nCloneCount = 0;
  int32_t m_nTemplateCount = 0;
  int32_t m_anPoolSize[kKindCount] = {};
  // Each template's type and flag word as registered, so that handing out reads no class.
  EQMVProjectileType m_anTypes[kKindCount] = {};
  uint32_t m_anFlags[kKindCount] = {};
  Util_CList m_axActive[kKindCount];
  Util_CList m_axFree[kKindCount];
  int32_t m_nLogHits = 0;  // the projectilelog key when the pools were built: every hit delivered is logged

 private:
  void buildPool(int k);
};

/// The current level's projectile manager, or null.
CProjectileManager* gProjectileManager();
