// The world mode's trigger-box manager. Boxes never look for objects: a
// watcher (the player, the chase camera, a patrolling enemy) registers a
// record here, and each frame the manager asks every active box of a type the
// watcher listens to whether the watcher's node is inside, calling the
// watcher back for each box that says so. A box's answer may make the
// watcher wait: the timer counting a death box's delay is the watcher's.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"

class CFMode_World;
class CGameMode_World;
class CFWorldNode;
class CTriggerBoxBase;

/// Where a watcher's node is with respect to a box.
enum ETriggerState : int32_t {
  TRIGGERSTATE_OUTSIDE = 0,
  TRIGGERSTATE_WAITING = 1,  // inside, the box's delay still running
  TRIGGERSTATE_INSIDE = 2,
};

/// What a box is for; a watcher listens to type t with bit (31 - t) of its mask.
enum EQMVTriggerType : int32_t {
  QMVTRIGGER_PLAIN = 0,  // plain and checkpoint boxes
  QMVTRIGGER_DEATH = 1,
  QMVTRIGGER_OPERATOR = 2,
  QMVTRIGGER_CAMERAHINT = 3,
};

/// The mask bit of a trigger type (0 for a type outside 0 to 31).
constexpr uint32_t fTriggerTypeBit(int32_t type) { return type >= 0 && type < 32 ? 0x80000000u >> type : 0u; }

typedef void (*TTriggerBoxCallback)(ETriggerState state, EQMVTriggerType type, CFWorldNode* node, CFWorldNode* user,
                                    CTriggerBoxBase* box);

/// A watcher's record; it lives inside the watching object, which fills it and adds it to the manager. Going, it
/// leaves the manager's list.
struct TTriggerBoxWatcher : Util_CListEntry {
  ~TTriggerBoxWatcher() override;

  CFWorldNode* node = nullptr;  // whose position is tested
  CFWorldNode* user = nullptr;  // handed back to the callback
  TTriggerBoxCallback callback = nullptr;
  uint32_t typeMask = 0;
  float timer = 0.0f;   // seconds; the death delay counts down here
  int32_t inside = 0;   // some box reported the node at the last update
};

class CTriggerBoxManager;
/// A manager's list, which knows its manager: an entry going takes itself out through it.
class CTriggerBoxList : public Util_CList {
 public:
  explicit CTriggerBoxList(CTriggerBoxManager* owner) : manager(owner) {}
  CTriggerBoxManager* const manager;
};

class CTriggerBoxManager {
 public:
  CTriggerBoxManager() : m_xWatchers(this), m_xBoxes(this) {}
  CTriggerBoxManager(const CTriggerBoxManager&) = delete;
  CTriggerBoxManager& operator=(const CTriggerBoxManager&) = delete;
  /// Unlinks what is still listed: watchers and boxes belong to their owners.
  ~CTriggerBoxManager();

  /// Links the watcher at the list's tail (moving it from any other list).
  void AddWatcher(TTriggerBoxWatcher* watcher);
  /// Unlinks the watcher; nothing when it is not in this manager's list.
  void RemoveWatcher(TTriggerBoxWatcher* watcher);
  /// Links the box at the list's tail; a box already listed here keeps its place.
  void AddBox(CTriggerBoxBase* box);
  /// Unlinks the box; nothing when it is not in this manager's list.
  void RemoveBox(CTriggerBoxBase* box);
  /// 1 when the box is in this manager's list.
  int HasBox(const CTriggerBoxBase* box) const;

  /// Once a frame, before the sectors' nodes update: every watcher against every active box of its types,
  /// both in list order. Callbacks may add or remove boxes and watchers: no box is skipped or tested twice.
  void Update();

  CTriggerBoxList m_xWatchers;
  CTriggerBoxList m_xBoxes;

 private:
  // The entries a walk goes on with, moved on when a callback unlinks them, and the watcher being called back
  // (cleared when it leaves).
  Util_CListEntry* m_pxNextWatcher = nullptr;
  Util_CListEntry* m_pxNextBox = nullptr;
  TTriggerBoxWatcher* m_pxCurrentWatcher = nullptr;
};

/// The world as a level's world mode: the current or the previous world; null for any other world or none.
CGameMode_World* gLevelOf(CFMode_World* world);
/// The trigger-box manager of a level's world mode (the current or the previous world), or null for any other
/// world or none.
CTriggerBoxManager* gTriggerBoxManagerOf(CFMode_World* world);
