/*
 * Keeps a collected seed hidden and disabled, and counts new collections. The prop holds no taken
 * flag of its own: showing and enabling both ask Collected, which reads the progress bits afresh
 * each time. The last fixup pass enters the seed in the locator's list, and collecting raises the
 * locator's count and the game's total for its kind.
 */
#include "game/props/CPropSleepySeed.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gWorldQueries.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/props/CPickupManager.h"
#include "game/props/CSleepySeedLocator.h"

CFWorldNode* NodeFactory_CPropSleepySeed() { return GAME_NEW CPropSleepySeed(); }

void CPropSleepySeed::PostLoadFixup(CFMode_World* world, int pass) {
  CPropPickup::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber || !registered) return;
  if (const TECSleepySeedParameters* s = fSleepySeedSettings(CFWorldNode::entityClass)) locatorRange = s->locatorRange;
  if (CPickupManager* m = gPickupManager()) m->m_xSeedLocator.RegisterSeed(this);
}

bool CPropSleepySeed::Collected() const {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  const int32_t t = CPickup::type;
  // The type and the bit number index the progress arrays, so both are checked first; a seed that
  // cannot be looked up counts as not collected and stays visible.
  if (!progress || !registered || progressBit < 0 || t < 0 || t >= NOOF_PICKUPTYPES) return false;
  const unsigned int bit = static_cast<unsigned int>(progressBit);
  // A set bit means the seed is still there, hence the negation. Level reference 0 is refused
  // below along with those out of range.
  if (g_globalData.m_unGameFlags & GAMEFLAG_STORYMODE) return !progress->m_axLevelPickups[t].Test(bit);
  int32_t level = 0;
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w || !gWorldLevelReference(w, &level) || level <= 0 || level >= NOOF_LEVELREFERENCES) return false;
  return !progress->m_axPickups[t][level].Test(bit);
}

void CPropSleepySeed::ShowNode(int show) { CPropPickup::ShowNode(Collected() ? 0 : show); }

void CPropSleepySeed::EnableNode(int enable) {
  if (Collected()) {
    // The prop pickup's ShowNode is called directly to hide the seed, and its EnableNode is
    // skipped altogether.
    CPropPickup::ShowNode(0);
    return;
  }
  CPropPickup::EnableNode(enable);
}

void CPropSleepySeed::CollectPickup() {
  CPropPickup::CollectPickup();
  if (!g_globalData.m_pxCurrentWorld) return;
  CPickupManager* m = gPickupManager();
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  const int32_t t = CPickup::type;
  if (t != PICKUPTYPE_SEEDA && t != PICKUPTYPE_SEEDB) return;
  const int k = t == PICKUPTYPE_SEEDA ? 0 : 1;
  if (m) ++m->m_xSeedLocator.m_anCollectedOfKind[k];
  if (progress) {
    int32_t& total = k == 0 ? progress->m_nSeedCountA : progress->m_nSeedCountB;
    // The game's total stops at its maximum, while the locator's count above goes on rising.
    if (total < SLEEPYSEED_MAX_GAME_SEEDS) ++total;
  }
}
