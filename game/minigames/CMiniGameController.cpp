#include "game/minigames/CMiniGameController.h"

CMiniGameController::CMiniGameController() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

void CMiniGameController::Update() {
  m_unEventFlags = 0;
  CFWorldNodeDataTable::Update();
}

CMiniGameController* gMiniGameControllerOf(CFWorldNode* node, uint32_t classNameCrc) {
  return node && node->type == FNODETYPE_DATATABLE && node->classNameCrc == classNameCrc
             ? static_cast<CMiniGameController*>(node)
             : nullptr;
}
