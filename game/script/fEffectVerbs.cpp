/*
 * Starts pooled effects and changes spline tubes on behalf of script actions. A pooled effect's
 * place is worked out first, in the world or from the node it is attached to, and then offered to
 * the pool managers in g_globalData. The tube actions share tubeOf, which logs a wrong node and
 * returns null so that the caller skips its change.
 */
#include "game/script/fEffectVerbs.h"

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/CFxSplineTube.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "world/fVerbFactories.h"

int StartPooledEffect(CFFunctionActionParms* parms) {
  TFStartPooledEffect& p = static_cast<CFStartPooledEffect*>(parms)->parameters;
  CFWorldNode* templateNode = p.templateNode.node;
  if (!templateNode) return 1;
  CFWorldNode* attach = p.attachTo.node;
  // The fourth value has to be 1.0 for the matrix below to add its translation. With an unrotated,
  // unscaled node at (10, 0, 5), an offset of (1, 0, 2) becomes (11, 0, 7).
  float position[4] = {p.offset[0], p.offset[1], p.offset[2], 1.0f};
  const float* rotation = nullptr;
  if (attach && attach->currentTransform) {
    float m[4][4];
    attach->currentTransform->GetMatrix(m);
    bmGCMatMultiplyVector(m, position);
    // Points at the transform's own rotation, not at a copy; it stays null when the rotation is
    // not asked for.
    if (p.useAttachRotation) rotation = attach->currentTransform->rotation;
  } else {
    // A node without a transform counts as none: the offset stays a world position and nothing is
    // attached.
    attach = nullptr;
  }
  CGlobalData& g = g_globalData;
  // Managers are asked in list order and the first non-zero answer ends the loop, so one action
  // starts at most one effect.
  for (int32_t i = 0; i < g.m_nEffectPoolManagers; ++i)
    if (g.m_apxEffectPoolManagers[i]->StartEffectByCRC(templateNode->nameCrc, position, rotation, attach,
                                                       p.positionRelative, p.rotationRelative, 0, 0))
      break;
  return 1;
}
FVERB_FACTORY(StartPooledEffect)

namespace {
/// The action's node as a tube; any other node is logged once per call and left alone.
CFxSplineTube* tubeOf(const TFNodeValue& node, const char* verb) {
  CFxSplineTube* tube = gSplineTubeOf(node.node);
  // Logs the CRC kept in the value, which can be read even when the node pointer is null.
  if (!tube) bkPrintf("%s: node 0x%08X is not a spline tube; nothing changes\n", verb, node.crc);
  return tube;
}
}  // namespace

int SetSplineTubeEffectAlpha(CFFunctionActionParms* parms) {
  const TFSetSplineTubeEffectAlpha& p = static_cast<CFSetSplineTubeEffectAlpha*>(parms)->parameters;
  if (CFxSplineTube* tube = tubeOf(p.tube, "SetSplineTubeEffectAlpha")) tube->SetAlpha(p.alpha, p.seconds);
  return 1;
}
FVERB_FACTORY(SetSplineTubeEffectAlpha)

int SetSplineTubeEffectTexture(CFFunctionActionParms* parms) {
  const TFSetSplineTubeEffectTexture& p = static_cast<CFSetSplineTubeEffectTexture*>(parms)->parameters;
  if (CFxSplineTube* tube = tubeOf(p.tube, "SetSplineTubeEffectTexture")) tube->SetTextures(p.texture1, p.texture2);
  return 1;
}
FVERB_FACTORY(SetSplineTubeEffectTexture)
