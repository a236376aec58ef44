/*
 * Drawing runs from the base class's box to two textured strips and then, while the menu is open,
 * to the screen wobble. Render advances a clock and a scroll position and PlotBand turns them into
 * vertices, without drawing anything itself. Both values and the render states are static, so all
 * boxes share them, and creating another box restarts the animation.
 */
#include "game/hud/pausemenu/COverlayPauseMenuTextureBox.h"

#include <cmath>

#include "display/primitive.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CWibbleEffect.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

float COverlayPauseMenuTextureBox::ms_fTime = 0.0f;
float COverlayPauseMenuTextureBox::ms_fU = 0.0f;
TBRenderStateBlock COverlayPauseMenuTextureBox::ms_xRenderStateBlock{};

COverlayPauseMenuTextureBox::COverlayPauseMenuTextureBox() {
  ms_fU = 0.0f;
  ms_fTime = 0.0f;
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

TECPauseMenuTextureBoxParameters* COverlayPauseMenuTextureBox::Settings() const {
  return static_cast<TECPauseMenuTextureBoxParameters*>(
      fPauseMenuClassSettings(entityClass, FENTCLASS_PAUSEMENUTEXTUREBOX));
}

void COverlayPauseMenuTextureBox::PlotBand(const TECPauseMenuTextureBoxParameters& p, int layer, float halfWidth,
                                          float halfHeight, float panelFade, _TBPrimVertex out[4]) {
  const uint8_t* tint = layer == 0 ? p.band0 : p.band1;
  // Band 1 starts half a texture further along than band 0, so the two do not show the same part
  // at the same place.
  const float u0 = ms_fU + 0.5f * float(layer);
  float offset[4];
  for (int k = 0; k < 4; ++k)
    offset[k] = PAUSE_MENU_TEXTURE_BOX_AMP * std::sin(ms_fTime * PAUSE_MENU_TEXTURE_BOX_FREQUENCY_TIME +
                                                      float(layer) * PAUSE_MENU_TEXTURE_BOX_FREQUENCY_LAYER +
                                                      float(k) * PAUSE_MENU_TEXTURE_BOX_FREQUENCY_CORNER);
  // The sine moves an edge by up to 15 either way, and the same 15 is added as overhang, so a
  // corner never comes inside the view. With a half height of 240 the top corners stay between 240
  // and 270.
  const float e = halfHeight + PAUSE_MENU_TEXTURE_BOX_AMP, x = halfWidth;
  const float xs[4] = {-x, x, -x, x};
  const float ys[4] = {e + offset[0], e + offset[1], -(e + offset[2]), -(e + offset[3])};
  // Band 0 is mirrored, so the two run opposite ways across the screen.
  const float left = layer == 0 ? u0 + 1.0f : u0, right = layer == 0 ? u0 : u0 + 1.0f;
  // The fade scales only the alpha: a tint alpha of 128 at a fade of 0.5 gives 64. The fade must
  // stay within 0 to 1 for the result to fit a byte.
  const uint8_t alpha = uint8_t(int(float(tint[3]) * panelFade));
  for (int k = 0; k < 4; ++k)
    out[k] = _TBPrimVertex{xs[k], ys[k], 0.0f, 0.0f, 0.0f, 1.0f, tint[0], tint[1], tint[2], alpha,
                           (k & 1) ? right : left, k < 2 ? 0.0f : 1.0f};
}

void COverlayPauseMenuTextureBox::Render() {
  CFWorldNodeTextureBoxOverlay::Render();
  const TECPauseMenuTextureBoxParameters* p = Settings();
  auto* bands = p ? static_cast<CFTextureResource*>(p->texture.client) : nullptr;
  // Leaving here also keeps the clock and scroll still and skips the wobble.
  if (!bands) return;
  ms_fTime += CFSystem::deltaTSeconds;
  ms_fU += CFSystem::deltaTSeconds * p->scrollSpeed;
  // Taking off one whole repeat keeps the fraction, 1.02 becoming 0.02, so a repeating texture
  // shows no jump. A single subtraction suffices while one frame scrolls less than a full repeat.
  if (ms_fU > 1.0f) ms_fU -= 1.0f;
  const auto* menu = static_cast<const CGameMode_PauseMenu*>(g_globalData.m_pxPauseMenu);
  const float panelFade = menu ? menu->m_fPanelFade : 1.0f;
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  // PlotBand's vertices are in view units around the centre, so they need this projection and no
  // object transform.
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetIdentityObjectMatrix();
  CFWorldNodeTextureOverlay::BindOnce(bands->IsLoaded() ? bands->texture : nullptr);
  for (int layer = 0; layer < 2; ++layer) {
    _TBPrimVertex strip[4];  // on the stack: nothing is allocated while drawing
    PlotBand(*p, layer, bViewInfo.vpHalfWidth, bViewInfo.vpHalfHeight, panelFade, strip);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, 4);
  }
  // The wobble comes after both bands, so it acts on a screen that already holds them.
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (menu && menu->m_boActive && menu->m_eCurrentPage != PAUSEMENU_COUNTDOWN && resident && resident->m_pxWibbleEffect)
    resident->m_pxWibbleEffect->Render();
}

CFWorldNode* NodeFactory_COverlayPauseMenuTextureBox() { return GAME_NEW COverlayPauseMenuTextureBox(); }
