#include "game/core/CGameMode_ResidentData.h"

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_PauseMenu.h"
#include "game/core/CGlobalData.h"
#include "input/input.h"

namespace {
constexpr float kControllerCheckStart = 1.5f;  // seconds after game start
constexpr int kHomeButton = 0x152;

// Play stands still while the pause menu shows a page other than its countdown.
bool pausedByMenu() {
  const CGameMode_PauseMenu* menu = g_globalData.m_pxPauseMenu;
  return menu && menu->m_boOpen && menu->m_nPage != CGameMode_PauseMenu::PAGE_COUNTDOWN;
}

// The controller checks' first good result: a controller is there.
void PadRemovalCheck() { g_globalData.m_boControllerStatusPending = 1; }
}  // namespace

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
  ++g_globalData.m_unFrameCounter;
  m_boDisplayEffectsDone = 0;
  if (!(g_globalData.m_unResetFlags & 0x40000000u) && !pausedByMenu() && g_globalData.m_boControllerStatusPending) {
    if (m_fBarHoldTime > 0.0f) {
      m_fBarHoldTime -= CFSystem::deltaT60ths;
      if (m_fBarHoldTime <= 0.0f) m_fBarTarget = 0.0f;
    }
    const float step = m_fBarSpeed * CFSystem::deltaT60ths;
    const float d = m_fBarTarget - m_fBarLevel;
    if (d < step && d > -step)
      m_fBarLevel = m_fBarTarget;
    else
      m_fBarLevel += d > 0.0f ? step : -step;
  }
  if (m_fControllerCheckDelay < kControllerCheckStart)
    m_fControllerCheckDelay += CFSystem::deltaTSeconds;
  else if (g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS)
    PadRemovalCheck();
}

int CGameMode_ResidentData::HomeIconAlpha(float t) {
  if (t < 0.25f) return int(127.0f * t / 0.25f);
  if (t < 1.25f) return 127;
  return int(127.0f * (1.5f - t) / 0.25f);
}

void CGameMode_ResidentData::CheckAndRenderHomeMenuIcon(float seconds) {
  for (int remote = 0; remote < 4; ++remote) {
    int pressed = 0;
    bReadInput((remote << 16) | kHomeButton, 1, &pressed);
    if (!pressed) continue;
    if (m_fHomeIconTime <= 0.0f)
      m_fHomeIconTime = 1.5f;
    else if (m_fHomeIconTime <= 1.0f)
      m_fHomeIconTime = 1.0f;  // fading: back to full strength
  }
  if (m_fHomeIconTime == 0.0f) return;
  m_nHomeIconAlpha = HomeIconAlpha(m_fHomeIconTime);
  m_fHomeIconTime -= seconds;
  if (m_fHomeIconTime < 0.0f) m_fHomeIconTime = 0.0f;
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
