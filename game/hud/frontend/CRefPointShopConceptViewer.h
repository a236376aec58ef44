// The shop gallery's picture: one 136 x 102 quad about the node's place,
// fading in or out over half a second. The shop sets its texture,
// visibility, alpha and fade state directly.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeRefPoint.h"

struct _TBTexture;

/// The viewer's fade states.
enum EShopViewerFade : int32_t {
  SHOPVIEWER_FADINGIN = 0,
  SHOPVIEWER_FADINGOUT = 1,
  SHOPVIEWER_STEADY = 2,
};

class CRefPointShopConceptViewer : public CFWorldNodeRefPoint {
 public:
  CRefPointShopConceptViewer();
  ~CRefPointShopConceptViewer() override = default;
  /// Last pass: shown, enabled, polled for Update and the foreground pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The fade: 254 alpha a second either way, then steady.
  void Update() override;
  /// The picture, while visible, blended and depth-tested without writing depth.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Starts the fade-out unless the picture is already fully transparent.
  void StartFadeOut();
  /// Shows `texture`, fading in from alpha 0.
  void ShowPicture(_TBTexture* texture);

  static TBRenderStateBlock ms_xRenderStateBlock;

  _TBTexture* m_pxTexture = nullptr;
  int32_t m_boVisible = 0;
  uint8_t m_ucAlpha = 0;  // of the last draw
  float m_fAlpha = 0.0f;  // 0 to 127
  _TBPrimVertex m_axVerts[4]{};
  float m_fHalfWidth = 68.0f;
  float m_fHalfHeight = 51.0f;
  int32_t m_eFadeState = SHOPVIEWER_STEADY;
};

CFWorldNode* NodeFactory_CRefPointShopConceptViewer();
