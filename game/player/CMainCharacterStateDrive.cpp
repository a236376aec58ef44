#include "game/player/CMainCharacterStateDrive.h"

#include "kernel/debug.h"

void CMainCharacterStateDrive::ReceiveSpeedBoost(float time, float scaleA, float scaleB) {
  boostTime = time;
  boostScaleA = scaleA;
  boostScaleB = scaleB;
  ++boostsReceived;
  bkPrintf("CMainCharacterStateDrive: speed boost of %.2f s (%.2f, %.2f)\n", time, scaleA, scaleB);
}
