/*
 * Points a tracker at the nearest seed whose bit is set in the level's pickups and shows closeness
 * through an overlay's pulse. On every sixteenth frame Update has NextTargetSeed choose the
 * target, which may also switch the tracker on or off. The hot-or-cold base then updates, and the
 * closeness read after it decides whether the overlay shows and how fast it pulses. The visible
 * state is static and shared, so the HUD is called only when it changes.
 */
#include "game/props/CSleepySeedLocator.h"

#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/HudHooks.h"
#include "game/core/gWorldQueries.h"
#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"
#include "game/props/CPropSleepySeed.h"
#include "kernel/maths/vector.h"

int32_t CSleepySeedLocator::m_boVisible = 0;

void CSleepySeedLocator::ShowOverlay(int show) {
  if (show == m_boVisible) return;
  m_boVisible = show;
  COverlayManager* overlays = g_globalData.m_pxOverlayManager;
  if (show) gHudShowOverlayByType(overlays, SLEEPYSEED_OVERLAY_VARIABLE);
  else gHudHideOverlayByType(overlays, SLEEPYSEED_OVERLAY_VARIABLE, 0);
}

// The period is written into the settings of the overlay set's class, so whatever else reads those
// settings sees it too.
void CSleepySeedLocator::SetPulse(float pulse) {
  m_fPulse = pulse;
  // The overlay set pulses at the period its class gives.
  if (TECVariableOverlaySetParameters* c = m_pxOverlaySet ? fVariableOverlaySettings(m_pxOverlaySet->entityClass)
                                                          : nullptr)
    c->pulsePeriod = pulse;
}

namespace {
const float* playerPosition() {
  CFWorldNode* p = g_globalData.m_apxPlayers[0];
  return p && p->currentTransform ? p->currentTransform->position : nullptr;
}

bool cutsceneShowing() {
  const CGameMode_ResidentData* r = g_globalData.m_pxResidentData;
  return r && r->m_pxCutsceneManager && r->m_pxCutsceneManager->Busy();
}

/// The kind index of a seed type, or -1.
int kindOf(int32_t type) { return type == PICKUPTYPE_SEEDA ? 0 : type == PICKUPTYPE_SEEDB ? 1 : -1; }
}  // namespace

void CSleepySeedLocator::RegisterSeed(CPropSleepySeed* seed) {
  // Seeds past the limit are dropped and not counted. A seed of neither kind takes a slot but adds
  // to no count.
  if (m_ucSeedCount >= SLEEPYSEED_MAX_SEEDS) return;
  m_apxSeeds[m_ucSeedCount++] = seed;
  if (const int k = kindOf(seed->CPickup::type); k >= 0) ++m_anSeedsOfKind[k];
}

void CSleepySeedLocator::RefreshSleepySeeds() {
  m_anCollectedOfKind[0] = m_anCollectedOfKind[1] = 0;
  int32_t level = 0;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // Without a world or a level reference, or at level 0, both collected counts stay at zero.
  if (!w || !gWorldLevelReference(w, &level) || level == 0) return;
  for (int i = 0; i < m_ucSeedCount; ++i)
    if (const int k = kindOf(m_apxSeeds[i]->CPickup::type); k >= 0 && m_apxSeeds[i]->Collected())
      ++m_anCollectedOfKind[k];
}

void CSleepySeedLocator::ActivateTracker(int on) {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  const bool unlocked = progress && progress->m_xBonusBits.Test(SLEEPYSEED_TRACKER_BONUS);
  m_boActive = unlocked ? on : 0;
  // Switching on shows nothing yet; Update does that once there is closeness to report.
  if (!m_boActive) ShowOverlay(0);
}

CPropSleepySeed* CSleepySeedLocator::FindNextClosestSeed() {
  const float* me = playerPosition();
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!me || !progress) return nullptr;
  CPropSleepySeed* best = nullptr;
  float bestD2 = 0.0f;
  for (int i = 0; i < m_ucSeedCount; ++i) {
    CPropSleepySeed* s = m_apxSeeds[i];
    const int32_t type = s->CPickup::type;
    // The negative test comes first because the cast would turn -1 into a huge bit index.
    if (s->progressBit < 0 || !progress->m_axLevelPickups[type].Test(static_cast<unsigned int>(s->progressBit)))
      continue;
    if (!s->currentTransform) continue;
    const float* at = s->currentTransform->position;
    const float d2 = (at[0] - me[0]) * (at[0] - me[0]) + (at[1] - me[1]) * (at[1] - me[1]) +
                     (at[2] - me[2]) * (at[2] - me[2]);
    // Squared distances order the seeds just as well without a root. On a tie the seed registered
    // first stays.
    if (!best || d2 < bestD2) best = s, bestD2 = d2;
  }
  return best;
}

void CSleepySeedLocator::NextTargetSeed() {
  CPropSleepySeed* s = FindNextClosestSeed();
  // Set before the early return below, because the current seed can be hidden or shown while it
  // remains the target.
  m_boHasTarget = s && (s->nodeFlags & FNODE_SHOWN);
  // Keeping the same seed also keeps its range and closeness. A null s goes on, so the tracker is
  // switched off even when no seed was current.
  if (s && s == m_pxCurrentSeed) return;
  m_pxCurrentSeed = s;
  if (!s) {
    if (m_pxOverlaySet) ShowOverlay(0);
    ActivateTracker(0);
    return;
  }
  m_pxTarget = s;
  m_fOffsetDistance = SLEEPYSEED_OFFSET;
  m_fSpare = s->locatorRange;
  const float* me = playerPosition();
  const float present = me && s->currentTransform ? bmVanillaVectorDistanceApprox(me, s->currentTransform->position)
                                                  : 0.0f;
  // A negative locatorRange means the player's distance at this moment becomes the range, less the
  // offset.
  m_fRange = (s->locatorRange >= 0.0f ? s->locatorRange : present) - SLEEPYSEED_OFFSET;
  m_fCloseness = 0.0f;
  ActivateTracker(1);
}

void CSleepySeedLocator::Update() {
  // Once off, Update no longer looks for seeds, so the tracker has to be switched on from outside
  // it.
  if (!m_boActive) return;
  if ((g_globalData.m_unFrameCounter & 15u) == 0) NextTargetSeed();
  // NextTargetSeed may just have switched the tracker off.
  if (!m_boActive) return;
  CHotOrColdManager::Update();
  if (!m_pxCurrentSeed || !m_boHasTarget || cutsceneShowing()) {
    ShowOverlay(0);
    return;
  }
  m_boReporting = m_boHasTarget;
  if (m_fCloseness <= 0.0f) {
    ShowOverlay(0);
    SetPulse(0.0f);
  } else {
    ShowOverlay(1);
    // The period shrinks as the player nears: just above 0 closeness it is about 2, at 0.5 it is 1
    // / 2.25, about 0.44, and at 1 it is 1 / 4 = 0.25.
    SetPulse(1.0f / (3.5f * m_fCloseness + 0.5f));
  }
}
