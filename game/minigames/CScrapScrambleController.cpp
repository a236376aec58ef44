#include "game/minigames/CScrapScrambleController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

CScrapScrambleController* gScrapScrambleControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CScrapScrambleController", 0);
  return static_cast<CScrapScrambleController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CScrapScrambleController() { return gNodeFactory<CScrapScrambleController>(); }
