#include "game/minigames/CScrapScrambleController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

int32_t CScrapScrambleController::m_nNoOfCorrectDrops = 0;
int32_t CScrapScrambleController::m_nNoOfBadBinDrops = 0;
float CScrapScrambleController::m_fCountdown = 0.0f;
int32_t CScrapScrambleController::m_nTargetDrops = 0;

CScrapScrambleController* gScrapScrambleControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CScrapScrambleController", 0);
  return static_cast<CScrapScrambleController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CScrapScrambleController() { return gNodeFactory<CScrapScrambleController>(); }
