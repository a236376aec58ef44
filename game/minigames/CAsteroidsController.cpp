#include "game/minigames/CAsteroidsController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

CAsteroidsController* gAsteroidsControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CAsteroidsController", 0);
  return static_cast<CAsteroidsController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CAsteroidsController() { return gNodeFactory<CAsteroidsController>(); }
