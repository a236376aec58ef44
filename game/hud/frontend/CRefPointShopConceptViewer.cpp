/*
 * Draws one textured quad around a node and fades its alpha between 0 and 127. ShowPicture and
 * StartFadeOut only set the fade state; Update moves m_fAlpha a step each frame, and
 * Render_Foreground turns it into the vertex alpha. The render-state block is static, so all
 * viewers share the one the constructor fills. The texture pointer is borrowed: nothing here frees
 * it, so it must outlive its display.
 */
#include "game/hud/frontend/CRefPointShopConceptViewer.h"

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"

TBRenderStateBlock CRefPointShopConceptViewer::ms_xRenderStateBlock{};

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr float kFadeRate = 254.0f;  // a whole fade in half a second
}  // namespace

CRefPointShopConceptViewer::CRefPointShopConceptViewer() {
  TBRenderStateBlock& b = ms_xRenderStateBlock;
  bdInitRenderStateBlock(&b);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderStateBlockState(&b, BDRENDERSTATE_DEPTHCOMPARE, 1, 0);
}

void CRefPointShopConceptViewer::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  ShowNode(1);
  EnableNode(1);
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

// At a frame time of 0.1 s the step is 25.4, so alpha goes 0, 25.4, 50.8, 76.2, 101.6, then 127.
void CRefPointShopConceptViewer::Update() {
  const float step = kFadeRate * CFSystem::deltaTSeconds;
  if (m_eFadeState == SHOPVIEWER_FADINGIN) {
    m_fAlpha += step;
    // The clamp keeps a long frame from carrying alpha past the range that the uint8_t cast in
    // Render_Foreground relies on.
    if (m_fAlpha > 127.0f) {
      m_fAlpha = 127.0f;
      m_eFadeState = SHOPVIEWER_STEADY;
    }
  } else if (m_eFadeState == SHOPVIEWER_FADINGOUT) {
    m_fAlpha -= step;
    if (m_fAlpha < 0.0f) {
      m_fAlpha = 0.0f;
      m_eFadeState = SHOPVIEWER_STEADY;
    }
  }
  CFWorldNodeRefPoint::Update();
}

// A fade-out started during a fade-in continues from the current alpha, so the picture doesn't
// jump.
void CRefPointShopConceptViewer::StartFadeOut() {
  if (m_fAlpha > 0.0f) m_eFadeState = SHOPVIEWER_FADINGOUT;
}

void CRefPointShopConceptViewer::ShowPicture(_TBTexture* texture) {
  m_pxTexture = texture;
  m_boVisible = 1;
  m_fAlpha = 0.0f;
  m_eFadeState = SHOPVIEWER_FADINGIN;
}

void CRefPointShopConceptViewer::Render_Foreground(TFRoomViewInfo*) {
  if (!m_boVisible || !currentTransform) return;
  m_ucAlpha = uint8_t(m_fAlpha);
  const float* p = currentTransform->position;
  // Each row is an x and y offset, then u and v. The left-right zigzag order is what a four-vertex
  // triangle strip needs; the offsets are added to the position alone, so the node's rotation
  // doesn't turn the quad.
  const float corners[4][4] = {{-m_fHalfWidth, m_fHalfHeight, 0.0f, 0.0f},
                               {-m_fHalfWidth, -m_fHalfHeight, 0.0f, 1.0f},
                               {m_fHalfWidth, m_fHalfHeight, 1.0f, 0.0f},
                               {m_fHalfWidth, -m_fHalfHeight, 1.0f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    _TBPrimVertex& v = m_axVerts[k];
    v.x = p[0] + corners[k][0], v.y = p[1] + corners[k][1], v.z = p[2];
    v.nx = 0.0f, v.ny = 0.0f, v.nz = -1.0f;
    v.r = v.g = v.b = 127, v.a = m_ucAlpha;
    v.u = corners[k][2], v.v = corners[k][3];
  }
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, m_pxTexture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axVerts, 4);
}

CFWorldNode* NodeFactory_CRefPointShopConceptViewer() { return bkNew(kObjectTag) CRefPointShopConceptViewer(); }
