#include "game/script/fEffectVerbs.h"

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CEffectPoolManager.h"
#include "kernel/maths/gcmatrix.h"
#include "world/fVerbFactories.h"

int StartPooledEffect(CFFunctionActionParms* parms) {
  TFStartPooledEffect& p = static_cast<CFStartPooledEffect*>(parms)->parameters;
  CFWorldNode* templateNode = p.templateNode.node;
  if (!templateNode) return 1;
  CFWorldNode* attach = p.attachTo.node;
  float position[4] = {p.offset[0], p.offset[1], p.offset[2], 1.0f};
  const float* rotation = nullptr;
  if (attach && attach->currentTransform) {
    float m[4][4];
    attach->currentTransform->GetMatrix(m);
    bmGCMatMultiplyVector(m, position);
    if (p.useAttachRotation) rotation = attach->currentTransform->rotation;
  } else {
    attach = nullptr;
  }
  CGlobalData& g = g_globalData;
  for (int32_t i = 0; i < g.m_nEffectPoolManagers; ++i)
    if (g.m_apxEffectPoolManagers[i]->StartEffectByCRC(templateNode->nameCrc, position, rotation, attach,
                                                       p.positionRelative, p.rotationRelative, 0, 0))
      break;
  return 1;
}
FVERB_FACTORY(StartPooledEffect)
