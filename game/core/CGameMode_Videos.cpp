/*
 * Plays one movie or a fixed list from within the mode's own push, so the mode has left the stack
 * before Pushed returns. The push's data pointer picks the branch, and m_boSingleVideo carries
 * that choice to PostPop, which reads it to decide whether the boot check follows. The reset bits
 * in g_globalData gate both halves: while one is set, no movie is started and nothing is restored.
 */
#include "game/core/CGameMode_Videos.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/gcDisplay.h"
#include "framework/CFModeStack.h"
#include "framework/CFSoundContext.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_Bootcheck.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/GameNew.h"
#include "game/core/gPushMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
constexpr uint32_t kResetAsked = 0xC0000000u;  // requested or in progress
constexpr unsigned int kFirstLogoFlags = CGameMode_Videos::kMovieFlags | BVIDEOFLAG_NOSKIP;  // the first logo cannot be skipped
constexpr int kPathLength = 1024;
constexpr float kFrontEndFadeIn = 0.5f;

// Either of the two top bits alone, 0x80000000 or 0x40000000, makes this false.
bool noReset() { return !(g_globalData.m_unResetFlags & kResetAsked); }

// A movie name from a menu entry names a file of videorev and nothing else.
bool plainMovieName(const char* name) {
  return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// The result is logged and not returned, so after a failed movie the caller simply goes on.
void play(char* path, unsigned int flags, void* mode) {
  const int result = bdVideoPlayStream(path, flags, CGameMode_Videos::VideoCallback, mode, 255, 0);
  bkPrintf("CGameMode_Videos: %s result %d\n", path, result);
}
}  // namespace

const char* const CGameMode_Videos::g_aszVideoName[4] = {"videorev\\lbnin.thp", "videorev\\vmr.thp",
                                                         "videorev\\plor.thp", "videorev\\quarn.thp"};

CGameMode_Videos::CGameMode_Videos(int returnToFrontEnd) : CFMode("Videos"), m_boReturnToFrontEnd(returnToFrontEnd) {
  for (int kind : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    behaviour[kind] = FMODEBEHAVIOUR_DEFAULT;
  SetPollFlags(0xD0000000u, 0xD0000000u);
  SetOpaqueFlags(0xFFFFFFFFu, 0xFFFFFFFFu);
}

void CGameMode_Videos::Pushed(void* data) {
  // Zeroed so that a countdown left from before the push does not carry into the movie's frames.
  if (CGameMode_ResidentData* resident = g_globalData.m_pxResidentData) resident->m_fHomeIconTime = 0.0f;
  char path[kPathLength];
  if (const char* name = static_cast<const char*>(data)) {
    m_boSingleVideo = 1;
    // snprintf returns the length it wanted to write, so 1024 or more means the path was cut short
    // and the name is refused.
    if (!plainMovieName(name) ||
        std::snprintf(path, sizeof path, "%svideorev\\%s.thp", bHomeDirectory, name) >= int(sizeof path)) {
      bkPrintf("CGameMode_Videos: ERROR - movie name refused: %.64s\n", name);
    } else if (noReset()) {
      bdFlip(0, 0, 0, 0, 1);
      play(path, kMovieFlags, this);
    }
  } else {
    m_boSingleVideo = 0;
    // A reset asked for during one movie lets the remaining turns run through without a flip or a
    // movie.
    for (int i = 0; i < 4; ++i) {
      if (noReset()) bdFlip(0, 0, 0, 0, 1);
      if (!noReset()) continue;
      std::snprintf(path, sizeof path, "%s%s", bHomeDirectory, g_aszVideoName[i]);
      play(path, i == 0 ? kFirstLogoFlags : kMovieFlags, this);
    }
  }
  // Reached on every path, after a refused name or under a reset too, so the mode cannot stay on
  // the stack.
  feModeStack->ExtractMode(this, nullptr);
}

int CGameMode_Videos::VideoCallback(EBVideoReasonCode reason, int, void*, void*) {
  // The icon's clock moves with drawn frames alone: 30 of them make one second.
  if (reason != EBVIDEOREASON_FRAME_DRAWN) return 1;
  if (CGameMode_ResidentData* resident = g_globalData.m_pxResidentData)
    resident->CheckAndRenderHomeMenuIcon(CGameMode_Videos::kMovieFrameSeconds);
  gEndDiscErrorPause();
  return 1;
}

void CGameMode_Videos::PostPop(void*) {
  if (!noReset()) return;
  if (m_boReturnToFrontEnd) restoreFrontEnd();
  // Decided apart from the restore above: with both conditions met, the front end is restored
  // first and the boot check pushed after it.
  if (!m_boSingleVideo) gPushMode(GAME_NEW CGameMode_Bootcheck());
}

// Each part is skipped when its object is missing: the front end may be on its way out.
void CGameMode_Videos::restoreFrontEnd() {
  CGlobalData& g = g_globalData;
  if (g.m_pxScreenFade) g.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, kFrontEndFadeIn, nullptr, nullptr, 0, 0);
  if (g.m_pxMusicHandler)
    g.m_pxMusicHandler->PlayStream(bkStringCRC("mu_frontend.wav", 0), 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f,
                                   1.0f, 0.0f);
  // Only the full front end's constructor publishes itself there.
  auto* frontEnd = static_cast<CGameMode_FullFrontEnd*>(g.m_pxFullFrontEnd);
  // Without a sound manager the bubble and the loops are left out, but the fade and the music have
  // already been started.
  CSFXManager* sfx = frontEnd ? frontEnd->m_pxSFXManager : nullptr;
  if (!sfx) return;
  const unsigned int bubble = bkStringCRC("s_fe_bubble.wav", 0);
  if (sfx->m_pxWorld && sfx->m_pxWorld->soundContext && bubble) sfx->m_pxWorld->soundContext->PlaySound(bubble, 255, 0);
  const unsigned int group = bkStringCRC("s_front_end", 0);
  const char* const loops[2] = {"s_fe_water_loop.wav", "s_fe_water_loop_2.wav"};
  for (int i = 0; i < 2; ++i) {
    if (frontEnd->m_anWaterLoopHandles[i]) continue;  // still running
    const unsigned int loop = bkStringCRC(loops[i], 0);
    // The stored handle is what the test above reads next time; a handle of 0 lets the loop be
    // tried again.
    frontEnd->m_anWaterLoopHandles[i] = sfx->PlayAdvancedSound(loop, 255, 1, nullptr, nullptr, 0, 0, loop, group, 0.0f);
  }
}
