#include "game/minigames/CSneakySneakyController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

CSneakySneakyController* gSneakySneakyControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CSneakySneakyController", 0);
  return static_cast<CSneakySneakyController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CSneakySneakyController() { return gNodeFactory<CSneakySneakyController>(); }
