// The flying enemies' trigger and the driving opponent's actions.
#include <cmath>

#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropDrivingOpponent.h"
#include "game/enemies/CPropFlyingEnemy.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fEnemyActionVerbs.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

// Starts a flying enemy's attack and changes a driving opponent's speed mode or spline. Each
// action resolves its nodes to the game classes it needs, acts only when all its checks pass, and
// returns 1 either way. A refused node or value is printed once per action for the whole run,
// through a static flag, so a list that runs again and again does not flood the log.
int TriggerFlyingEnemy(CFFunctionActionParms* parms) {
  const TFVerbNode& p = static_cast<CFTriggerFlyingEnemy*>(parms)->parameters;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // Tested before the node, so running outside a flight level is silent and does not use up the
  // single log line.
  if (!w || w->m_eGameType != MAINCHARACTER_FLIGHT) return 1;
  CPropFlyingEnemy* enemy = gFlyingEnemyOf(p.node.node);
  if (!enemy) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("TriggerFlyingEnemy: ERROR - node 0x%08X is no flying enemy; nothing is triggered\n", p.node.crc);
    }
    return 1;
  }
  bkPrintf("TriggerFlyingEnemy: 0x%08X\n", enemy->nameCrc);
  enemy->StartAttack();
  return 1;
}
FVERB_FACTORY(TriggerFlyingEnemy)

int DrivingSetOpponentSpeed(CFFunctionActionParms* parms) {
  const TFVerbOpponentSpeed& p = static_cast<CFDrivingSetOpponentSpeed*>(parms)->parameters;
  CPropDrivingOpponent* opponent = gDrivingOpponentOf(p.opponent.node);
  // With catch-up set, speed and rate are not checked. Otherwise both must be finite and at least
  // 0: speed 5 with rate 0 passes, while -1 or NaN is refused.
  const bool numbers = p.catchUp || (std::isfinite(p.speed) && p.speed >= 0.0f && std::isfinite(p.rate) &&
                                     p.rate >= 0.0f);
  if (!opponent || !numbers) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      // The node is reported first; bad numbers are named only when the opponent itself was found.
      if (!opponent)
        bkPrintf("DrivingSetOpponentSpeed: ERROR - node 0x%08X is no driving opponent; nothing is changed\n",
                 p.opponent.crc);
      else
        bkPrintf("DrivingSetOpponentSpeed: ERROR - speed %g, rate %g refused; nothing is changed\n", double(p.speed),
                 double(p.rate));
    }
    return 1;
  }
  opponent->SetSpeedMode(p.catchUp, p.speed, p.rate);
  return 1;
}
FVERB_FACTORY(DrivingSetOpponentSpeed)

int DrivingSetOpponentSpline(CFFunctionActionParms* parms) {
  const TFVerbNodeNode& p = static_cast<CFDrivingSetOpponentSpline*>(parms)->parameters;
  CPropDrivingOpponent* opponent = gDrivingOpponentOf(p.node.node);
  CSplineManager* spline = gSplineManagerOf(p.other.node);
  // The opponent must already have a spline manager. One message covers all three causes, so it
  // prints both crcs.
  if (!opponent || !spline || !opponent->splineManager) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("DrivingSetOpponentSpline: ERROR - node 0x%08X is no driving opponent on a spline, or 0x%08X no "
               "spline manager; nothing is changed\n", p.node.crc, p.other.crc);
    }
    return 1;
  }
  opponent->MoveToSpline(spline);
  return 1;
}
FVERB_FACTORY(DrivingSetOpponentSpline)
