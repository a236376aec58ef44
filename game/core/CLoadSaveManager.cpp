#include "game/core/CLoadSaveManager.h"

#include "framework/CFPackageHandler.h"
#include "framework/CFReservedBlocks.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"

void CLoadSaveManager::Begin(int32_t state, ELoadSaveMode mode, CFMode* borrower) {
  m_eLoadSaveMode = mode;
  if (m_nBufferState == LOADSAVEBUFFER_NONE) RequestSaveBuffer(borrower);
  if (g_globalData.m_pxScreenFade) m_nFadeStateAtStart = g_globalData.m_pxScreenFade->m_eFadeType;
  m_nState = state;
}

void CLoadSaveManager::RequestSaveBuffer(CFMode* borrower) {
  CFReservedBlocks* group = fePackageHandler ? fePackageHandler->fGetReservedBlockGroup(bkStringCRC("TransWorld", 0))
                                             : nullptr;
  if (!group || group->blockSize < GAMESAVESLOT_SIZE || group->count <= 0 || !group->owners) {
    m_nBufferState = LOADSAVEBUFFER_UNAVAILABLE;
    return;
  }
  bool free = false;
  for (int i = 0; i < group->count && !free; ++i) free = group->owners[i] == nullptr;
  m_pxBorrowedPackage = nullptr;
  if (!free)
    m_pxBorrowedPackage = fePackageHandler->SetPackagePriority(group->owners[0], FPACKAGEPRIORITY_NONE, borrower, 1);
  m_nBufferState = LOADSAVEBUFFER_REQUESTED;
}
