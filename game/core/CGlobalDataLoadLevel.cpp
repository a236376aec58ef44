// Making the world mode of every played world, and clearing what one level
// leaves behind for the next.
#include <cstring>

#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_MiniGame.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/HudHooks.h"
#include "game/core/GameNew.h"
#include "game/core/gPushMode.h"
#include "kernel/debug.h"
#include "platform/os/os_exit.h"
#include "world/CFMode_World.h"

namespace {
constexpr const char* kBandWorld = "FennBand World";
// Bit 63 of each objective block is not the level's.
constexpr unsigned int kLevelObjectiveBits = 63;

// The length test makes "mini" alone an ordinary level, while "mini1" is a minigame. The
// comparison is case-sensitive, so "Mini1" is a level too.
bool isMiniGameName(const char* name) { return std::strlen(name) > 4 && std::strncmp(name, "mini", 4) == 0; }

// Runs for every world LoadLevel pushes, the band included. Each manager is tested separately, so
// a missing one skips its own part and the rest is still cleared.
void clearLevelState() {
  CGlobalData& g = g_globalData;
  if (g.m_pxResidentData) gHudClearObjectiveSlots(g.m_pxResidentData->m_pxOverlayManager);
  if (CGameProgress* progress = g.m_pxGameProgress) {
    for (FP_CBitBlock& block : progress->m_axObjectives)
      for (unsigned int bit = 0; bit < kLevelObjectiveBits; ++bit) block.Clear(bit);
    for (int i = 0; i < NOOF_OBJECTIVEGROUPS; ++i) progress->m_anObjectiveCount[i] = progress->m_anObjectivesAchieved[i] = 0;
  }
  if (g.m_pxLoadSaveManager) g.m_pxLoadSaveManager->m_boPlayerSettled = 0;
}
}  // namespace

// The name is checked before any state changes, so a refused name leaves both world pointers as
// they were.
CGameMode_WorldBase* CGlobalData::LoadLevel(const char* name, int fromTransition, int miniGameArg) {
  // The name comes from the command line, a transition or a save: it names a file on the disc.
  if (!name || !fIsSafeWorldPath(name)) {
    bkPrintf("CGlobalData::LoadLevel: ERROR - world \"%s\" refused: not a plain name on the disc\n",
             name ? name : "(null)");
    hostOsFailRun(HOST_EXIT_NO_WORLD, "world \"%s\" could not be loaded: not a plain name on the disc",
                  name ? name : "(null)");
    return nullptr;
  }
  bkPrintf("CGlobalData::LoadLevel: \"%s\"\n", name);
  // Set before the kind of world is known. The band leaves m_pxCurrentWorld alone, so afterwards
  // both pointers name the same world; LevelUnder tests for that case.
  m_pxPreviousWorld = m_pxCurrentWorld;
  CGameMode_WorldBase* mode = nullptr;
  if (std::strcmp(name, kBandWorld) == 0) {
    mode = GAME_NEW CGameMode_FennBand(0, kBandWorld, fromTransition);
  } else {
    CGameMode_World* world = isMiniGameName(name)
                                 ? static_cast<CGameMode_World*>(GAME_NEW CGameMode_MiniGame(fromTransition, miniGameArg))
                                 : GAME_NEW CGameMode_World(0, "Level", fromTransition);
    // Replaced only when the allocation succeeded, so m_pxCurrentWorld keeps naming the old world
    // on failure.
    if (world) m_pxCurrentWorld = world;
    mode = world;
  }
  if (!mode) {
    bkPrintf("CGlobalData::LoadLevel: ERROR - no memory for the mode of world \"%s\"\n", name);
    return nullptr;
  }
  // The world is named before the push, so the mode is already set up when it reaches the stack.
  mode->SetWorld(name, "", nullptr);
  gPushMode(mode);
  clearLevelState();
  return mode;
}
