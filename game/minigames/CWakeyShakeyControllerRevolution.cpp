#include "game/minigames/CWakeyShakeyControllerRevolution.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

float CWakeyShakeyControllerRevolution::m_fTimeRemaining = 0.0f;
float CWakeyShakeyControllerRevolution::m_fLevelState = 0.0f;
uint32_t CWakeyShakeyControllerRevolution::m_unNoofLevels = 0;

CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CWakeyShakeyControllerRevolution", 0);
  return static_cast<CWakeyShakeyControllerRevolution*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution() { return gNodeFactory<CWakeyShakeyControllerRevolution>(); }
