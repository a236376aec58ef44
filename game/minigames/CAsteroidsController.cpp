#include "game/minigames/CAsteroidsController.h"

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

float CAsteroidsController::ms_fStationHealth = 0.0f;
float CAsteroidsController::ms_fMaxStationHealth = 0.0f;
float CAsteroidsController::ms_fTimeRemaining = 0.0f;
float CAsteroidsController::ms_fGameDuration = 0.0f;

CAsteroidsController* gAsteroidsControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CAsteroidsController", 0);
  return static_cast<CAsteroidsController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CAsteroidsController() { return gNodeFactory<CAsteroidsController>(); }
