/*
 * Draws the base overlay between two changes of the global alpha-test and filter states, with the
 * test's values set from outside through fSetAlphaThreshold.
 */
#include "game/hud/overlays/CTextureOverlayAlphaThreshold.h"

#include "display/renderstate.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

namespace {
constexpr unsigned kPointSampling = 1, kBilinear = 2;
constexpr unsigned kNotEqual = 7;
}  // namespace

CFWorldNode* NodeFactory_CTextureOverlayAlphaThreshold() { return gNodeFactory<CTextureOverlayAlphaThreshold>(); }

int fSetAlphaThreshold(CFWorldNode* node, int compare, int reference) {
  // Only the factory's own nodes are of this class, whatever a script's class name says of others.
  if (!node || node->classNameCrc != bkStringCRC("CTextureOverlayAlphaThreshold", 0)) return 0;
  auto* overlay = static_cast<CTextureOverlayAlphaThreshold*>(node);
  // A negative compare keeps the present function, so a caller can animate the reference alone.
  if (compare >= 0) overlay->m_nAlphaCompare = compare;
  overlay->m_nAlphaReference = reference;
  return 1;
}

void CTextureOverlayAlphaThreshold::Render() {
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, unsigned(m_nAlphaCompare), unsigned(m_nAlphaReference));
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, kPointSampling, 0);
  CFWorldNodeTextureOverlay::Render();
  // The states are put back to fixed values, not to those found on entry: bilinear, and a test
  // that passes any alpha but 0.
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, kBilinear, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, kNotEqual, 0);
}
