#include "game/minigames/CSneakySneakyController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

float CSneakySneakyController::m_fGameTimer = 0.0f;
float CSneakySneakyController::m_fMaxTimer = 0.0f;
int32_t CSneakySneakyController::m_nPickupsCollected = 0;
int32_t CSneakySneakyController::m_nTargetPickups = 0;

CSneakySneakyController* gSneakySneakyControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CSneakySneakyController", 0);
  return static_cast<CSneakySneakyController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CSneakySneakyController() { return gNodeFactory<CSneakySneakyController>(); }
