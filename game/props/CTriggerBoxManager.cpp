/*
 * Tests watchers against boxes and keeps both lists sound while callbacks add, remove or delete
 * entries. Update() lends the next entries of its two walks to members for the length of a
 * callback; the remove methods move those members on, and the walks then take them back. An
 * entry's list pointer tells which manager it belongs to, so it is checked before an entry is
 * linked or unlinked.
 */
#include "game/props/CTriggerBoxManager.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/props/CTriggerBoxBase.h"

TTriggerBoxWatcher::~TTriggerBoxWatcher() {
  if (list) static_cast<CTriggerBoxList*>(list)->manager->RemoveWatcher(this);
}

CTriggerBoxManager::~CTriggerBoxManager() {
  while (m_xWatchers.First() != m_xWatchers.End()) m_xWatchers.First()->RemoveEntry();
  while (m_xBoxes.First() != m_xBoxes.End()) m_xBoxes.First()->RemoveEntry();
}

void CTriggerBoxManager::AddWatcher(TTriggerBoxWatcher* watcher) {
  if (!watcher || watcher->list == &m_xWatchers) return;
  if (watcher->list) static_cast<CTriggerBoxList*>(watcher->list)->manager->RemoveWatcher(watcher);
  m_xWatchers.AddEntry(watcher, 1);
}

void CTriggerBoxManager::RemoveWatcher(TTriggerBoxWatcher* watcher) {
  if (!watcher || watcher->list != &m_xWatchers) return;
  // With watchers A, B and C and A being called back, removing B sends the walk on to C instead of
  // to an unlinked entry.
  if (m_pxNextWatcher == watcher) m_pxNextWatcher = watcher->next;
  // This tells Update() that the watcher may be gone and must not be touched again.
  if (m_pxCurrentWatcher == watcher) m_pxCurrentWatcher = nullptr;
  watcher->RemoveEntry();
}

void CTriggerBoxManager::AddBox(CTriggerBoxBase* box) {
  // A box listed already keeps its place, so that a callback switching it on again cannot have it tested twice.
  if (!box || HasBox(box)) return;
  if (box->list) static_cast<CTriggerBoxList*>(box->list)->manager->RemoveBox(box);
  m_xBoxes.AddEntry(box, 1);
}

void CTriggerBoxManager::RemoveBox(CTriggerBoxBase* box) {
  if (!box || !HasBox(box)) return;
  Util_CListEntry* entry = box;
  if (m_pxNextBox == entry) m_pxNextBox = entry->next;
  entry->RemoveEntry();
}

int CTriggerBoxManager::HasBox(const CTriggerBoxBase* box) const { return box && box->list == &m_xBoxes ? 1 : 0; }

void CTriggerBoxManager::Update() {
  for (Util_CListEntry *w = m_xWatchers.First(), *nextWatcher; w != m_xWatchers.End(); w = nextWatcher) {
    nextWatcher = w->next;
    auto* watcher = static_cast<TTriggerBoxWatcher*>(w);
    if (!watcher->node || !watcher->user || !watcher->callback) continue;
    bool anyInside = false;
    bool gone = false;
    for (Util_CListEntry *e = m_xBoxes.First(), *next; e != m_xBoxes.End(); e = next) {
      next = e->next;
      auto* box = static_cast<CTriggerBoxBase*>(e);
      // Type 3, for example, has the bit 0x10000000, which the watcher's mask must contain.
      if (!box->m_bActive || !(fTriggerTypeBit(box->m_eTriggerType) & watcher->typeMask)) continue;
      // The delay is loaded only while no box holds the watcher; otherwise it would start again
      // each frame. The one timer is shared by all the boxes the watcher is in.
      if (!watcher->inside) watcher->timer = box->GetTimer();
      const ETriggerState state = box->IsNodeInTriggerBox(watcher->node, &watcher->timer);
      if (state == TRIGGERSTATE_OUTSIDE) continue;
      // Only callbacks change the lists: the entries the walks go on with are handed to the removals for the call.
      m_pxNextBox = next, m_pxNextWatcher = nextWatcher, m_pxCurrentWatcher = watcher;
      watcher->callback(state, static_cast<EQMVTriggerType>(box->m_eTriggerType), watcher->node, watcher->user, box);
      next = m_pxNextBox, nextWatcher = m_pxNextWatcher;
      // The callback may have taken its watcher out, or deleted the object it lives in.
      gone = m_pxCurrentWatcher != watcher;
      m_pxNextBox = m_pxNextWatcher = nullptr, m_pxCurrentWatcher = nullptr;
      if (gone) break;
      // A waiting answer counts as inside too, which keeps a death box's countdown going from
      // frame to frame.
      watcher->inside = 1;
      anyInside = true;
    }
    // Leaving the last box drops what remains of a delay, so the next entry waits the full time.
    if (!gone && !anyInside) {
      watcher->timer = 0.0f;
      watcher->inside = 0;
    }
  }
}

CGameMode_World* gLevelOf(CFMode_World* world) {
  if (!world) return nullptr;
  for (CGameMode_World* level : {g_globalData.m_pxCurrentWorld, g_globalData.m_pxPreviousWorld})
    if (level && static_cast<CFMode_World*>(level) == world) return level;
  return nullptr;
}

CTriggerBoxManager* gTriggerBoxManagerOf(CFMode_World* world) {
  CGameMode_World* level = gLevelOf(world);
  return level ? level->m_pxTriggerBoxManager : nullptr;
}
