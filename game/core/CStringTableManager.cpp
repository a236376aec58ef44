#include "game/core/CStringTableManager.h"

#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"

CLocalStringTableResource::~CLocalStringTableResource() {
  // The manager's list must never hold a client that has gone.
  if (CStringTableManager* manager = g_globalData.m_pxStringTableManager) manager->RemoveEntries(this);
}

CFResourceClient* gNewLocalStringTable(uint32_t nameCrc) {
  auto* table = GAME_NEW CLocalStringTableResource(0, nameCrc);
  if (!table) return nullptr;
  if (CStringTableManager* manager = g_globalData.m_pxStringTableManager) manager->Add(table);
  return table;
}

CStringTableManager::CStringTableManager(const uint32_t* keys) {
  for (int i = 0; i < SLOTS; ++i) m_aunKeys[i] = keys[i];
}

CStringTableManager::~CStringTableManager() {
  while (CStringTableData* entry = m_pxFirst) {
    m_pxFirst = entry->m_pxNext;
    delete entry;
  }
}

void CStringTableManager::AddEntry(CStringTableData* entry) {
  CStringTableData** at = &m_pxFirst;
  while (*at) at = &(*at)->m_pxNext;
  *at = entry;
}

int CStringTableManager::Add(CFResourceClient* resource) {
  auto* entry = GAME_NEW CStringTableData;
  if (!entry) return 0;
  entry->m_pxResource = resource;
  AddEntry(entry);
  return 1;
}

void CStringTableManager::RemoveEntries(const CFResourceClient* resource) {
  for (CStringTableData** at = &m_pxFirst; *at;) {
    CStringTableData* entry = *at;
    if (entry->m_pxResource != resource) {
      at = &entry->m_pxNext;
      continue;
    }
    *at = entry->m_pxNext;
    delete entry;
  }
}

int CStringTableManager::AllLoaded() const {
  for (const CStringTableData* e = m_pxFirst; e; e = e->m_pxNext)
    if (!e->m_pxResource || !e->m_pxResource->IsLoaded()) return 0;
  return 1;
}
