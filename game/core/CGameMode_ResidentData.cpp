#include "game/core/CGameMode_ResidentData.h"

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"

CGameMode_ResidentData::CGameMode_ResidentData() : CFMode("ResidentData") {
  SetPollFlags(fModeFocusBit(FMODESTACKFOCUS_UPDATE), fModeFocusBit(FMODESTACKFOCUS_UPDATE));
  pollPriority[FMODESTACKFOCUS_UPDATE] = -30;
  const float w = feSystem ? float(feSystem->width) * 0.5f : 320.0f;
  const float h = feSystem ? float(feSystem->height) * 0.5f : 224.0f;
  const float ys[2][2] = {{-h, -h + 32.0f}, {h - 32.0f, h}};
  for (int bar = 0; bar < 2; ++bar)
    for (int i = 0; i < 4; ++i) {
      _TBPrimVertex& v = m_axCutsceneBars[bar * 4 + i];
      v = _TBPrimVertex{};
      v.x = (i & 2) ? w : -w;
      v.y = ys[bar][i & 1];
      v.a = 127;
    }
}

void CGameMode_ResidentData::Update() {
  CFMode::Update();
  m_boDisplayEffectsDone = 0;
}

void CGameMode_ResidentData::RenderCutsceneBars() {
  if (m_fBarLevel <= 0.0f) return;
  const uint8_t alpha = uint8_t(int(127.0f * m_fBarLevel));
  for (_TBPrimVertex& v : m_axCutsceneBars) v.a = alpha;
  bdSetProjectionMode(0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 1, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axCutsceneBars, 4, 0);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axCutsceneBars + 4, 4, 0);
}
