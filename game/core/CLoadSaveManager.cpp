#include "game/core/CLoadSaveManager.h"

#include "framework/CFPackageHandler.h"
#include "framework/CFReservedBlocks.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

void CLoadSaveManager::Begin(int32_t state, ELoadSaveMode mode, CFMode* borrower) {
  m_eLoadSaveMode = mode;
  if (m_nBufferState == LOADSAVEBUFFER_NONE) RequestSaveBuffer(borrower);
  if (g_globalData.m_pxScreenFade) m_nFadeStateAtStart = g_globalData.m_pxScreenFade->m_eFadeType;
  m_nState = state;
}

void CLoadSaveManager::BeginInGameSave(CFMode* borrower) {
  m_nRequestKind = LOADSAVEREQUEST_SAVEPOINT;
  if (m_nBufferState == LOADSAVEBUFFER_NONE) RequestSaveBuffer(borrower);
  if (g_globalData.m_pxScreenFade) m_nFadeStateAtStart = g_globalData.m_pxScreenFade->m_eFadeType;
  m_nFlowStep = 0;
  bkPrintf("CLoadSaveManager: in-game save requested (request kind %d, buffer state %d)\n", int(m_nRequestKind),
           int(m_nBufferState));
}

void CLoadSaveManager::Update() {
  ++m_nUpdates;
  if (m_nRequestKind != LOADSAVEREQUEST_SAVEPOINT || ++m_nFlowStep < LOADSAVE_INGAME_SAVE_FRAMES) return;
  m_nRequestKind = LOADSAVEREQUEST_NONE;
  m_nFlowStep = 0;
  m_pxBorrowedPackage = nullptr;
  m_pBuffer = nullptr;
  m_nBufferState = LOADSAVEBUFFER_NONE;
  bkPrintf("CLoadSaveManager: in-game save done, buffer state %d\n", int(m_nBufferState));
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
