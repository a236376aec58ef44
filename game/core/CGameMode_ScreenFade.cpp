/*
 * Keeps one darkness level between 0 and 1 and draws it as a black quad over the screen. StartFade
 * sets up the type, rate and callback; Update moves the level, decides when a hold may end and
 * calls back; Render draws the result. A finished fade to black keeps its type, so the screen
 * stays black and input stays blocked until the next StartFade, while a finished fade from black
 * goes idle. There is one fade at a time: a new request replaces the running one, whose callback
 * is then not called.
 */
#include "game/core/CGameMode_ScreenFade.h"

#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/UtilRenderLoadingText.h"
#include "kernel/debug.h"

_TBPrimVertex CGameMode_ScreenFade::avVerts[4];

namespace {
constexpr uint32_t kInputBit = 0x80000000u;
constexpr uint32_t kResetBits = 0xC0000000u;  // reset asked for or running
constexpr float kLevelEpsilon = 1e-4f;

// Level change per sixtieth of a second: 0.15 s gives 1 / 9, so nine frames at 60 a second. Zero
// would divide by zero, so StartFade handles it before calling.
float rateOver(float seconds) { return 1.0f / (60.0f * seconds); }

const char* typeName(EFadeType type) {
  switch (type) {
    case FADETYPE_TOBLACK: return "to black";
    case FADETYPE_FROMBLACK: return "from black";
    case FADETYPE_HOLDBLACK: return "hold black";
    default: return "none";
  }
}
}  // namespace

CGameMode_ScreenFade::CGameMode_ScreenFade() : CFMode("ScreenFade") {
  SetPollFlags(0xD8000000u, 0xD8000000u);
  SetOpaqueFlags(kInputBit, 0xD0000000u);
  behaviour[FMODESTACKFOCUS_INPUT] = FMODEBEHAVIOUR_ALWAYS;
  behaviour[FMODESTACKFOCUS_UPDATE] = FMODEBEHAVIOUR_ALWAYS;
  behaviour[FMODESTACKFOCUS_RENDER] = FMODEBEHAVIOUR_ALWAYS;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -20;
  pollPriority[FMODESTACKFOCUS_RENDER] = 74;
  suspensionGroups |= 0x80000000u;
}

void CGameMode_ScreenFade::StartFade(EFadeType type, float seconds, TScreenFadeCallback callback, void* data,
                                     int spare, int music) {
  if ((g_globalData.m_unResetFlags & kResetBits) && type != FADETYPE_TOBLACK) return;
  bkPrintf("CGameMode_ScreenFade::StartFade: %s over %.1f s\n", typeName(type), seconds);
  m_eFadeType = type;
  m_pfnCallback = callback;
  m_pUserData = data;
  m_nSpare = spare;
  switch (type) {
    case FADETYPE_TOBLACK:
      if (seconds == 0.0f) {
        // The type stays to black, so the next Update finds the level at 1 and calls back then,
        // not from inside StartFade.
        m_fLevel = 1.0f;
        m_fRate = 1.0f;
      } else {
        m_fRate = rateOver(seconds);  // from the current darkness
      }
      break;
    case FADETYPE_FROMBLACK:
      if (seconds == 0.0f) {
        m_fLevel = 0.0f;
        m_eFadeType = FADETYPE_NONE;  // clear at once: nobody is told
      } else {
        m_fRate = -rateOver(seconds);
      }
      break;
    case FADETYPE_HOLDBLACK:
      // Level and rate stay as the last fade left them, so a hold that follows a fade to black
      // stays black. The fade-in rate is kept aside until Update ends the hold.
      m_fPendingRate = seconds == 0.0f ? -1.0f : -rateOver(seconds);
      m_fHoldTime = 0.1f;
      break;
    default:
      m_fLevel = 0.0f;
      m_fRate = 0.0f;
      break;
  }

  CMusicHandler* musicHandler = g_globalData.m_pxMusicHandler;
  if (!musicHandler || !music) return;
  if (m_eFadeType == FADETYPE_TOBLACK) {
    m_boMusicStopped = music;
    m_unStoppedStream = musicHandler->m_unStream;
    if (musicHandler->m_pxStreamHandle && feStreamHandler) feStreamHandler->StopStream(musicHandler->m_pxStreamHandle, 0.0f);
    musicHandler->m_pxStreamHandle = nullptr;
    musicHandler->m_unStream = 0;
  } else if ((m_eFadeType == FADETYPE_FROMBLACK || m_eFadeType == FADETYPE_HOLDBLACK) && m_boMusicStopped) {
    m_boMusicStopped = 0;
    const float* v = musicHandler->m_afStreamVolume;
    musicHandler->PlayStream(m_unStoppedStream, seconds, v[0], seconds, v[1], seconds, v[2], seconds, v[3], seconds);
  }
}

void CGameMode_ScreenFade::Update() {
  CFMode::Update();
  if (m_eFadeType == FADETYPE_NONE) return;
  if (m_eFadeType == FADETYPE_HOLDBLACK) {
    // The wait comes first because a missing world ends the hold at once: a level requested just
    // after StartFade has 0.1 s, about six frames at 60 a second, to become the current world.
    if (m_fHoldTime > 0.0f) {
      m_fHoldTime -= CFSystem::deltaTSeconds;
    } else if (!g_globalData.m_pxCurrentWorld) {
      m_eFadeType = FADETYPE_FROMBLACK;
      m_fRate = m_fPendingRate;
      m_pfnCallback = nullptr;  // nothing was loading: nobody waits for it
    } else if (g_globalData.m_pxCurrentWorld->state != FWORLDSTATE_WAITINGFORSCRIPT &&
               fePackageHandler->FinishedLoading(EFPackagePriority(4))) {
      m_eFadeType = FADETYPE_FROMBLACK;
      m_fRate = m_fPendingRate;
      // The callback stays set, so unless it starts another fade it is called again with
      // SCREENFADE_COMPLETED once the screen is clear.
      if (m_pfnCallback) m_pfnCallback(SCREENFADE_STARTFADEIN, m_pUserData);
    } else {
      m_boWaitingForLevel = 1;
    }
  }
  m_fLevel += m_fRate * CFSystem::deltaT60ths;
  // The sum of sixtieths drifts below the whole: a level within a hair of an end is at the end, so a fade of
  // n frames takes n frames, not n + 1.
  if (m_fLevel < (m_fRate < 0.0f ? kLevelEpsilon : 0.0f)) m_fLevel = 0.0f;
  // The tolerance applies only to the end being approached. Applied at both, it would pull a fade
  // longer than about 167 s, whose step at 60 frames a second is under 0.0001, back to its start
  // every frame.
  if (m_fLevel > (m_fRate > 0.0f ? 1.0f - kLevelEpsilon : 1.0f)) m_fLevel = 1.0f;
  const bool cleared = m_eFadeType == FADETYPE_FROMBLACK && m_fLevel <= 0.0f;
  const bool blacked = m_eFadeType == FADETYPE_TOBLACK && m_fLevel >= 1.0f;
  if (m_pfnCallback && (cleared || blacked)) {
    // Cleared first: the callback may start the next fade.
    TScreenFadeCallback callback = m_pfnCallback;
    m_pfnCallback = nullptr;
    callback(SCREENFADE_COMPLETED, m_pUserData);
  }
  // The type is read again instead of using cleared, because the callback may have begun a fade to
  // black, which must not be set to idle.
  if (m_eFadeType == FADETYPE_FROMBLACK && m_fLevel <= 0.0f) m_eFadeType = FADETYPE_NONE;
}

void CGameMode_ScreenFade::Render() {
  const uint32_t opaque = m_eFadeType != FADETYPE_NONE ? kInputBit : 0u;
  if ((opaqueFlags & kInputBit) != opaque) SetOpaqueFlags(opaque, kInputBit);
  if (m_eFadeType == FADETYPE_NONE) return;
  // Level 1 gives 127 and level 0.5 gives 63; below 1 / 127 nothing is drawn.
  const int alpha = int(127.0f * m_fLevel);
  if (alpha <= 0) return;

  const float w = float(bDisplayInfo.width) * 0.5f, h = float(bDisplayInfo.height) * 0.5f;
  const float corners[4][2] = {{-w, -h}, {-w, h}, {w, -h}, {w, h}};
  for (int i = 0; i < 4; ++i) {
    avVerts[i] = _TBPrimVertex{};
    avVerts[i].x = corners[i][0];
    avVerts[i].y = corners[i][1];
    avVerts[i].a = uint8_t(alpha);
  }
  bdPushProjectionMode(0);
  bdPushRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, avVerts, 4, 0);
  // The text waits for full black so that it does not show over a half-faded picture; the flag
  // stays set until then.
  if (m_boWaitingForLevel && alpha >= 127) {
    UtilRenderLoadingText(0);
    m_boWaitingForLevel = 0;
  }
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX);
  bdPopProjectionMode();
}
