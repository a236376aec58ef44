/*
 * Keeps the player's progress and finds the name under which a level is saved. Pickups live in two
 * sets of bit blocks: one for the level being played, reset by InitLevelProgress, and one kept per
 * level, into which CommitLevelPickups copies the first. InitGameProgress must have sized the kept
 * blocks before a commit can store anything. Finishing a level sets its state and its unlock bits,
 * while the save name comes from the level's group, found by reference or, for a minigame, by
 * name.
 */
#include "game/core/CGameProgress.h"

#include <cstring>

#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gWorldQueries.h"
#include "kernel/crc.h"

// Bits per pickup type. Both the kept blocks and the level's blocks are sized from this table,
// which keeps their byte sizes equal, as the commit demands.
const int32_t g_anPickupMaximums[NOOF_PICKUPTYPES] = {128, 768, 4, 4, 4, 96, 8, 4, 4, 4, 4, 4};

// A level reference, then up to two bonus bits, with BONUSBIT_NONE filling an unused place. The
// references are the last levels of the first nine groups.
const int32_t g_xGameProgressFennBandUnlocks[9][3] = {
    {7, 164, BONUSBIT_NONE}, {11, 153, 159}, {16, 158, BONUSBIT_NONE}, {20, 152, 162},          {23, 160, 161},
    {25, 163, BONUSBIT_NONE}, {32, 148, BONUSBIT_NONE}, {37, 149, BONUSBIT_NONE}, {38, 151, 157},
};

namespace {
// The minigame worlds by their row in the fixed-name table, in the order they are tried.
struct TMiniGameGroup {
  int row;
  EQMVMajorLevelName group;
};
// The offsets such as MINI_JUNK_1 + 2 rely on the numbered worlds standing in consecutive rows of
// the fixed-name table.
constexpr TMiniGameGroup kMiniGameGroups[] = {
    {CStringCRC::MINI_ASTEROIDS_BONUS, 4}, {CStringCRC::MINI_ASTEROIDS, 4},
    {CStringCRC::MINI_JUNK_1, 3},          {CStringCRC::MINI_JUNK_1 + 1, 3},
    {CStringCRC::MINI_JUNK_1 + 2, 3},      {CStringCRC::MINI_JUNK_BONUS, 3},
    {CStringCRC::MINI_SNEAKY_1, 2},        {CStringCRC::MINI_SNEAKY_1 + 1, 2},
    {CStringCRC::MINI_SNEAKY_1 + 2, 2},    {CStringCRC::MINI_SNEAKY_1 + 3, 2},
    {CStringCRC::MINI_SNEAKY_BONUS, 2},    {CStringCRC::MINI_WAKEYSHAKEY_1, 5},
    {CStringCRC::MINI_WAKEYSHAKEY_1 + 1, 5}, {CStringCRC::MINI_WWSS_6_1, 5},
    {CStringCRC::MINI_WWSS_6_7, 5},        {CStringCRC::MINI_WAKEYSHAKEY_BONUS, 5},
};

// Level groups by their last level reference.
constexpr EQMVLevelReferenceName kLastLevelOfGroup[NOOF_MAJORLEVELS] = {7, 11, 16, 20, 23, 25, 32, 37, 38, 39, 40};
}  // namespace

void CGameProgress::InitGameProgress() {
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level) {
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
      FP_CBitBlock& block = m_axPickups[type][level];
      block.Init(static_cast<unsigned int>(g_anPickupMaximums[type]));
      block.SetAll();
    }
    m_anLevelState[level] = 0;
    m_anCommittedLevelState[level] = 0;
  }
  for (int group = 0; group < NOOF_OBJECTIVEGROUPS; ++group) {
    m_axObjectives[group].Init(OBJECTIVE_BITS);
    m_anObjectiveCount[group] = 0;
    m_anObjectivesAchieved[group] = 0;
  }
  InitBonusItemSelection();
  m_unObjectiveTextCRC = 0;
  m_xObjectiveScratch.Init(OBJECTIVE_BITS);
  m_xBonusBits.Init(NOOF_BONUSBITS);
  m_nTokens = m_nSavedTokens = 0;
  m_nSeedCountA = m_nSeedCountB = 0;
  m_nLoadedLocatorCountA = m_nLoadedLocatorCountB = 0;
  m_bNoDamageCheat = m_bFlightCheat = m_bTimerCheat = 0;
  m_unLastFrontEndBubbleCRC = 0;
  m_eSavedPendingTransitionType = QMVTRANSITION_GENERIC;
  m_nSaveSlotWord = 0;
  m_bSeedTrackerOn = 1;
  m_nSavedFormat = -1;
  m_szSavedPendingTransitionWorld[0] = m_szSavedPendingNextLevel[0] = m_szSavedResumeTransitionWorld[0] = '\0';
}

void CGameProgress::InitLevelProgress() {
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    m_anLevelPickupCount[type] = 0;
    m_axLevelPickups[type].Init(static_cast<unsigned int>(g_anPickupMaximums[type]));
    // The level starts with all bits set and takes nothing from the kept blocks, so a commit
    // straight after this would set all the kept bits of that level.
    m_axLevelPickups[type].SetAll();
  }
  m_szWorldName[0] = m_szWorldNameCopy[0] = m_szResumeTransitionWorld[0] = '\0';
  m_szPendingNextLevel[0] = m_szPendingTransitionWorld[0] = '\0';
  m_unLatestCheckpointCRC = m_unRestartCheckpointCRC = m_unSplineCheckpointCRC = 0;
  m_unPreviousSplineCRC = m_unSplineRoomCRC = 0;
  for (float& f : m_afSplineCheckpoint) f = 0.0f;
  m_ePendingTransitionType = m_eResumeTransitionType = QMVTRANSITION_GENERIC;
}

void CGameProgress::CommitLevelPickups(EQMVLevelReferenceName level) {
  // Reference 0 is refused here, although CompleteLevel accepts it.
  if (level <= 0 || level >= NOOF_LEVELREFERENCES) return;
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    FP_CBitBlock& kept = m_axPickups[type][level];
    const FP_CBitBlock& played = m_axLevelPickups[type];
    // A copy between blocks of different sizes would overrun one of them, so such a type keeps its
    // old bits.
    if (kept.m_unByteSize != played.m_unByteSize) continue;
    if (kept.m_unByteSize) std::memcpy(kept.m_pbData, played.m_pbData, kept.m_unByteSize);
    // The raw copy bypasses the block's own methods, so its count has to be rebuilt from the new
    // bits.
    kept.Recount();
  }
}

void CGameProgress::GrantLevelBandUnlocks(EQMVLevelReferenceName level) {
  for (const int32_t* row : g_xGameProgressFennBandUnlocks) {
    // Level 11 sets bits 153 and 159, level 7 only 164; level 8 has no row and unlocks nothing.
    if (row[0] != level) continue;
    for (int k = 1; k <= 2; ++k)
      if (row[k] != BONUSBIT_NONE) m_xBonusBits.Set(static_cast<unsigned int>(row[k]));
    return;
  }
}

void CGameProgress::CompleteLevel(EQMVLevelReferenceName level) {
  if (level < 0 || level >= NOOF_LEVELREFERENCES) return;
  m_anCommittedLevelState[level] = 1;
  m_anLevelState[level] = 1;
  GrantLevelBandUnlocks(level);
}

bool CGameProgress::AnyBandItemUnlocked() const {
  for (unsigned int bit = kBandItemFirstBit; bit <= kBandItemLastBit; ++bit)
    if (m_xBonusBits.Test(bit)) return true;
  return false;
}

EQMVMajorLevelName CGameProgress::ConvertLevelReferenceToLevelMajorName(EQMVLevelReferenceName level) {
  // Unsigned, so that a negative reference is no level either.
  const auto reference = static_cast<uint32_t>(level);
  if (reference == 0) return MAJORLEVEL_NONE;
  // The first bound not below the reference wins, so the bounds must ascend: 7 gives group 0, 8
  // gives group 1, 40 gives group 10, and 41 falls through to none.
  for (int group = 0; group < NOOF_MAJORLEVELS; ++group)
    if (reference <= static_cast<uint32_t>(kLastLevelOfGroup[group])) return group;
  return MAJORLEVEL_NONE;
}

EQMVMajorLevelName CGameProgress::ConvertMiniGameNameToLevelMajorName(unsigned int crc) {
  for (const TMiniGameGroup& row : kMiniGameGroups)
    if (g_globalData.m_aunFixedNameCRCs[row.row] == crc) return row.group;
  return MAJORLEVEL_NONE;
}

const unsigned short* CGameProgress::GetLevelSaveDescription(CGameMode_World* world) {
  EQMVLevelReferenceName level = 0;
  // Null here means that the world has no level reference to offer; callers must expect it.
  if (!gWorldLevelReference(world, &level)) return nullptr;
  // A minigame world is no level: its name gives the group. Any other world's reference does.
  const EQMVMajorLevelName group = level == 0 && world->m_boMiniGameWorld
                                       ? ConvertMiniGameNameToLevelMajorName(bkStringCRC(world->worldName, 0))
                                       : ConvertLevelReferenceToLevelMajorName(level);
  return GetLevelGroupSaveName(group);
}

const unsigned short* CGameProgress::GetLevelGroupSaveName(EQMVMajorLevelName group) {
  const _TBStringTableString* entry = nullptr;
  // Worlds outside the groups share one text from the resident table; the groups' names are in the
  // save-text table, looked up by group number.
  if (group == MAJORLEVEL_NONE) {
    if (auto* table = static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable))
      entry = table->FindStringTableEntry("TESTWORLDS", 0);
  } else if (auto* table = static_cast<CFStringTableResource*>(g_globalData.m_pxSaveTextStringTable)) {
    entry = table->FindStringTableEntry("LEVEL1_SAVENAME", group);
  }
  // Null when the table is absent or has no such entry. The text is not copied, so the pointer is
  // good only while the table keeps it.
  return entry ? entry->text : nullptr;
}
