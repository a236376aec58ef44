#include "game/minigames/CWakeyShakeyControllerRevolution.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CWakeyShakeyControllerRevolution", 0);
  return static_cast<CWakeyShakeyControllerRevolution*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution() { return gNodeFactory<CWakeyShakeyControllerRevolution>(); }
