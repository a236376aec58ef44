/*
 * Plays one movie from start to end inside Pushed, then reports back and leaves the mode stack.
 * While the movie holds up Pushed, VideoCallback is the per-frame work, drawing the home icon
 * through the resident-data mode. A movie that cannot be played takes the same way out, so the
 * owner is still told.
 */
#include "game/core/CGameMode_Attract.h"

#include <cstdio>

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_Videos.h"
#include "game/core/CGlobalData.h"
#include "kernel/debug.h"

namespace {
constexpr int kPathLength = 1024;
}  // namespace

CGameMode_Attract::CGameMode_Attract(TFinishedCallback finished, void* user, CFController* controller)
    : CFMode("Attract"), m_pfnFinished(finished), m_pxCallbackUser(user), m_pxController(controller) {
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_INPUT) | fModeFocusBit(FMODESTACKFOCUS_UPDATE) |
                         fModeFocusBit(FMODESTACKFOCUS_RENDER);
  SetPollFlags(polls, polls);
}

void CGameMode_Attract::Pushed(void*) {
  // Cleared before playback, so icon time left from earlier does not carry into this movie.
  if (CGameMode_ResidentData* resident = g_globalData.m_pxResidentData) resident->m_fHomeIconTime = 0.0f;
  char path[kPathLength];
  // snprintf returns the length it wanted to write, so 1024 or more means the path was cut short;
  // the movie is then skipped, but the steps below still run.
  if (std::snprintf(path, sizeof path, "%s%s", bHomeDirectory, kMovieName) >= int(sizeof path)) {
    bkPrintf("CGameMode_Attract: ERROR - the home directory is too long for the movie's path\n");
  } else {
    const int result =
        bdVideoPlayStream(path, CGameMode_Videos::kMovieFlags, VideoCallback, this, 255, 0);
    bkPrintf("CGameMode_Attract: %s result %d\n", path, result);
  }
  if (m_pxController) m_pxController->ForceDebounce();
  if (m_pfnFinished) m_pfnFinished(m_pxCallbackUser);
  feModeStack->ExtractMode(this, nullptr);
}

int CGameMode_Attract::VideoCallback(EBVideoReasonCode reason, int, void*, void*) {
  // Other reasons draw nothing, so the icon's time advances by one frame's worth per drawn frame.
  if (reason != EBVIDEOREASON_FRAME_DRAWN) return 1;
  if (CGameMode_ResidentData* resident = g_globalData.m_pxResidentData)
    resident->CheckAndRenderHomeMenuIcon(CGameMode_Videos::kMovieFrameSeconds);
  return 1;
}
