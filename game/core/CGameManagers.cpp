#include "game/core/CGameManagers.h"

#include "nodes/CFWorldNodeCamera.h"
#include "world/CFMode_World.h"

void CCameraManager::SwitchToCamera(CFWorldNodeCamera* target, int switchType, int blendMethod, float blendTime,
                                    int a, int b, int c, int d, int e) {
  m_xLastSwitch = TCameraSwitch{target, switchType, blendMethod, blendTime, {a, b, c, d, e}};
  ++m_nSwitches;
  m_pxPreviousCameraNode = m_pxCurrentCameraNode;
  m_pxCurrentCameraNode = target;
  m_unCameraChangedThisFrame = 1;
  // Least form: the new camera shows at once in the first viewport.
  if (m_pxWorld) m_pxWorld->SetViewportCamera(target, 0);
}
