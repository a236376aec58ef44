/*
 * Keeps a singly linked list of entries for string-table clients and answers from it whether the
 * tables are loaded and which packages still have to be asked for. gNewLocalStringTable makes a
 * client and enters it; the client's destructor takes it out again through the same global
 * manager, so the list owns its entries but not the clients. ProcessStringTableList sends the
 * package requests, while AllLoaded and MissingPackage only read the list and can be polled.
 */
#include "game/core/CStringTableManager.h"

#include "framework/CFPackageHandler.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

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
  // Walks to the link that is null, which is the head itself in an empty list, so entries keep the
  // order they came in. The entry's own m_pxNext is not reset here and must already be null.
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
  // The walk holds the link that leads to an entry, so the head needs no special case. After a
  // removal it stays put, as that link now holds the next entry: with A, B, B, C both Bs go in one
  // pass.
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
  // An empty list counts as loaded; an entry without a client does not.
  for (const CStringTableData* e = m_pxFirst; e; e = e->m_pxNext)
    if (!e->m_pxResource || !e->m_pxResource->IsLoaded()) return 0;
  return 1;
}

const CFPackage* CStringTableManager::MissingPackage() const {
  if (!fePackageHandler) return nullptr;
  for (const CStringTableData* e = m_pxFirst; e; e = e->m_pxNext) {
    CFResourceClient* table = e->m_pxResource;
    if (table && table->IsRegistered() && table->packageCRC != FRESCLIENT_ANYPACKAGECRC && table->Missing())
      if (const CFPackage* package = fePackageHandler->GetPackageHandleByCRC(table->packageCRC)) return package;
  }
  return nullptr;
}

namespace {
constexpr EFPackagePriority kTablePriority = static_cast<EFPackagePriority>(4);

// A request in free mode does not count, so a package with only such requests can still be asked
// for.
bool requested(const CFPackage& package) {
  for (const TFPackageRequest& r : package.requests)
    if (r.mode != FPACKAGE_FREEMODE) return true;
  return false;
}

// A sector's package is the world's to stream in and out.
bool sectorPackageOf(CFMode* mode, const CFPackage* package) {
  // The cast gives null for a null mode as well as for one that is no world.
  auto* world = dynamic_cast<CFMode_World*>(mode);
  if (!world) return false;
  for (int i = 0; i < world->sectorCount; ++i)
    if (const CFWorldSector* s = world->sectorTable[i]; s && s->package == package) return true;
  return world->globalSector && world->globalSector->package == package;
}
}  // namespace

int CStringTableManager::ProcessStringTableList() {
  if (!fePackageHandler) return 0;
  int count = 0;
  for (const CStringTableData* e = m_pxFirst; e; e = e->m_pxNext) {
    CFResourceClient* table = e->m_pxResource;
    if (!table || !table->IsRegistered() || table->IsLoaded() || table->packageCRC == FRESCLIENT_ANYPACKAGECRC)
      continue;
    CFPackage* package = fePackageHandler->GetPackageHandleByCRC(table->packageCRC);
    // Failed packages are passed over, so calling this again does not ask for them anew.
    if (!package || package->state == FPACKAGESTATE_LOADED || (package->flags & (FPACKAGE_FAILED | FPACKAGE_LOADERROR)) ||
        requested(*package) || sectorPackageOf(table->ownerMode, package))
      continue;
    bkPrintf("CStringTableManager: requesting \"%s\" for a string table\n", package->name);
    fePackageHandler->SetPackagePriority(package, kTablePriority, table->ownerMode, 0);
    ++count;
  }
  return count;
}
