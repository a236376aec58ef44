// The actions that lead out of a level (into its transition world, the
// credits or the front end), start the pause menu's countdown and hold or
// release the level's groups of moving things.
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PauseMenuHooks.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/props/CProjectileManager.h"
#include "game/props/gSectorProps.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

// Ends or prepares to end a level, and holds or releases its moving groups, by acting on the
// shared g_globalData: its game flags, resident data, pause menu and current world. The two
// prepare actions share the credits flag: the one for credits sets it and the one for a world
// clears it, so whichever runs last decides. The countdown hands its list to the pause menu, and
// the entry takes it back when its data is freed. Hold states are first worked out as a mask, then
// stored in the world and passed to its props.
int ExitToFrontend(CFFunctionActionParms*) {
  g_globalData.ExitToFrontEnd();
  return 1;
}
FVERB_FACTORY(ExitToFrontend)

int PrepareWorldTransition(CFFunctionActionParms* parms) {
  const TFVerbPrepareWorldTransition& p = static_cast<CFPrepareWorldTransition*>(parms)->parameters;
  CGlobalData& g = g_globalData;
  // Skipping leaves everything as it was, the credits flag included, since the line that clears it
  // is further down.
  if (p.skipInFreeMode && !(g.m_unGameFlags & GAMEFLAG_STORYMODE)) return 1;
  // The names become package names: a script's path out of the disc prepares nothing.
  if (!fIsSafeWorldPath(p.transitionWorldName) || !fIsSafeWorldPath(p.nextLevelName)) {
    bkPrintf("PrepareWorldTransition: ERROR - \"%s\" to \"%s\" refused: not a plain world name\n",
             p.transitionWorldName, p.nextLevelName);
    return 1;
  }
  // Without resident data no transition is prepared, yet the credits flag below is still cleared.
  if (g.m_pxResidentData) {
    bkPrintf("PrepareWorldTransition: \"%s\" to \"%s\", type %d\n", p.transitionWorldName, p.nextLevelName,
             int(p.transitionType));
    g.m_pxResidentData->PrepareWorldTransition(p.transitionWorldName, p.nextLevelName,
                                               EQMVTransitionType(p.transitionType));
  }
  // Cancels an earlier PrepareTransitionToCredits, but only its first bit: GAMEFLAG_CREDITSBYSTORY
  // stays as it was.
  g.m_unGameFlags &= ~GAMEFLAG_CREDITSNEXT;
  return 1;
}
FVERB_FACTORY(PrepareWorldTransition)

int TransitionToNextWorld(CFFunctionActionParms* parms) {
  g_globalData.ActivateTransitionWorld(static_cast<CFTransitionToNextWorld*>(parms)->parameters.endOfLevel, 0);
  return 1;
}
FVERB_FACTORY(TransitionToNextWorld)

int PrepareTransitionToCredits(CFFunctionActionParms*) {
  g_globalData.m_unGameFlags |= GAMEFLAG_CREDITSNEXT | GAMEFLAG_CREDITSBYSTORY;
  return 1;
}
FVERB_FACTORY(PrepareTransitionToCredits)

int PerformCountdown(CFFunctionActionParms* parms) {
  gPauseMenuStartCountdown(g_globalData.m_pxPauseMenu, static_cast<CFPerformCountdown*>(parms)->parameters.list);
  return 1;
}
FVERB_FACTORY(PerformCountdown)

void CFPerformCountdown::FreeData() {
  // The menu may still hold the list: the level ended before its countdown did, or the menu never opened.
  if (parameters.list) gPauseMenuForgetCountdown(g_globalData.m_pxPauseMenu, parameters.list);
  // The base call comes last, so the menu has let go of the list before the rest of the entry is
  // torn down.
  CFActionListEntry::FreeData();
}

// Builds the new run mask, where a set bit means the group runs. For each group 1 clears the bit
// (hold), 2 leaves it set (run) and other values copy it from current. With objects 1, player 2
// and enemies 0 while enemies are held now, the result has objects off, player on and enemies
// still off.
uint32_t gHoldStateWord(const TFVerbSetHoldStates& p, uint32_t current) {
  const struct {
    int32_t value;
    uint32_t bit;
  } groups[] = {{p.objectsHold, CAMERA_RUN_OBJECTS},
                {p.playerHold, CAMERA_RUN_PLAYER},
                {p.enemiesHold, CAMERA_RUN_ENEMIES},
                {p.splinesHold, CAMERA_RUN_SPLINEMOVERS}};
  // Starting from all ones means bits outside the four groups come out set, whatever current holds
  // there.
  uint32_t word = 0xFFFFFFFFu;
  for (const auto& group : groups) {
    if (group.value == 1)
      word &= ~group.bit;
    else if (group.value != 2)
      word = (word & ~group.bit) | (current & group.bit);
  }
  return word;
}

int SetHoldStates(CFFunctionActionParms* parms) {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const uint32_t word =
      gHoldStateWord(static_cast<CFSetHoldStates*>(parms)->parameters, world ? world->m_unActiveMask : 0u);
  // A locked world keeps its mask, and neither props nor projectiles are touched. The 0 passed
  // above for a missing world is never stored.
  if (!world || world->m_boHoldLocked) return 1;
  world->m_unActiveMask = word;
  // The complement turns run bits into held bits. As the bits outside the four groups are ones in
  // word, held can contain only those four.
  gForEachSectorProp(world, FSECTOR_VISIBLE, [held = ~word](CPropBase* prop) { prop->PrepareForHoldState(held); });
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  // Tests the resulting mask, not the script's value, so projectiles also go when the player was
  // already held and this call merely kept it so.
  if (projectiles && !(word & CAMERA_RUN_PLAYER)) projectiles->DestroyAllActive();
  return 1;
}
FVERB_FACTORY(SetHoldStates)

int DebugMessageEcho(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(DebugMessageEcho)
