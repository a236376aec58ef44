#include "game/hud/overlays/CTextureOverlayAlphaThreshold.h"

#include "display/renderstate.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"

namespace {
constexpr unsigned kPointSampling = 1, kBilinear = 2;
constexpr unsigned kNotEqual = 7;
}  // namespace

CFWorldNode* NodeFactory_CTextureOverlayAlphaThreshold() { return gNodeFactory<CTextureOverlayAlphaThreshold>(); }

void CTextureOverlayAlphaThreshold::Render() {
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, unsigned(m_nAlphaCompare), unsigned(m_nAlphaReference));
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, kPointSampling, 0);
  CFWorldNodeTextureOverlay::Render();
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, kBilinear, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, kNotEqual, 0);
}
