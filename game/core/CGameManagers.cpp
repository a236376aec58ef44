#include "game/core/CGameManagers.h"

void CCameraManager::SwitchToCamera(CFWorldNodeCamera* target, int switchType, int blendMethod, float blendTime,
                                    int a, int b, int c, int d, int e) {
  m_xLastSwitch = TCameraSwitch{target, switchType, blendMethod, blendTime, {a, b, c, d, e}};
  ++m_nSwitches;
  m_pxPreviousCameraNode = m_pxCurrentCameraNode;
  m_pxCurrentCameraNode = target;
  m_unCameraChangedThisFrame = 1;
}
