#include "game/core/CStringTableManager.h"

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

int CStringTableManager::AllLoaded() const {
  for (const CStringTableData* e = m_pxFirst; e; e = e->m_pxNext)
    if (!e->m_pxResource || !e->m_pxResource->IsLoaded()) return 0;
  return 1;
}
