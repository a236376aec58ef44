// The single record of what the player has achieved: pickups of every level
// and of the level being played, tokens, the current level's objectives,
// levels done, sleepy seeds, bonus unlocks and the variants they allow,
// cheats, and the names of the level and transition world to resume. Created
// at game start and kept in g_globalData; props, the player, the HUD and the
// menus read and write its fields directly.
#pragma once
#include <cstdint>

#include "game/core/FP_CBitBlock.h"

class CGameMode_World;

/// Pickup types; a level holds at most g_anPickupMaximums[type] of each, one bit each.
enum EQMVPickupType : int32_t {
  PICKUPTYPE_COLLECTIBLE = 1,  // counts towards the tokens, as 5 does
  PICKUPTYPE_TOKEN = 5,
  PICKUPTYPE_SEEDA = 7,  // the two kinds of sleepy seed
  PICKUPTYPE_SEEDB = 8,
  NOOF_PICKUPTYPES = 12,
};
/// Levels 1 to 40; 0 is a world that is no level.
typedef int32_t EQMVLevelReferenceName;
constexpr int NOOF_LEVELREFERENCES = 41;
/// Level groups 0 to 10; 11 is none.
typedef int32_t EQMVMajorLevelName;
constexpr EQMVMajorLevelName MAJORLEVEL_NONE = 11;
constexpr int NOOF_MAJORLEVELS = 11;
/// Which transition world a level asks for; scripts and saves keep the numbers.
enum EQMVTransitionType : int32_t {
  QMVTRANSITION_GENERIC = 0,
  QMVTRANSITION_L7 = 1,
  QMVTRANSITION_L4 = 2,
  QMVTRANSITION_L3 = 3,
  QMVTRANSITION_L8 = 4,
  QMVTRANSITION_SHOWCASE = 5,  // the trade-show build's: not in this game, so none is made
};

constexpr int NOOF_OBJECTIVEGROUPS = 17;
constexpr unsigned int OBJECTIVE_BITS = 64;
constexpr unsigned int NOOF_BONUSBITS = 184;
/// The bonus bit number that stands for none; a test of it is always false.
constexpr int BONUSBIT_NONE = 184;
constexpr int BONUSICON_NONE = 29;

/// One level group's bonus variants: the choices made, and per menu slot the bit that unlocks it and its icon.
struct TBONUSSELECTION {
  int32_t anChoice[4];
  int32_t anNeededBit[4];  // BONUSBIT_NONE: the slot is not offered
  int32_t anIcon[4];       // BONUSICON_NONE: no icon
};

/// Bits per level of each pickup type.
extern const int32_t g_anPickupMaximums[NOOF_PICKUPTYPES];
/// Levels whose completion through a transition world unlocks band items: {level, bonus bit, bonus bit}.
extern const int32_t g_xGameProgressFennBandUnlocks[9][3];

class CGameProgress {
 public:
  /// A new game: every pickup of every level there, no objectives, tokens, unlocks or cheats, format -1.
  void InitGameProgress();
  /// The current level's record from its start: its pickups all there, no names, checkpoints or types.
  void InitLevelProgress();
  /// Groups 0 to 10 offer nothing yet: every choice 0, no slot offered, no icon. Record 11 is left alone.
  void InitBonusItemSelection();
  /// The current level's collectible count back to 0; its bits stay.
  void ResetLevelZCountToZero() { m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE] = 0; }
  /// Copies each type's current-level bits into level `level`'s block of the same byte size and recounts
  /// it. Levels outside 1 to 40 are left alone.
  void CommitLevelPickups(EQMVLevelReferenceName level);

  /// The level group of a level; 11 for 0 and anything outside 1 to 40.
  static EQMVMajorLevelName ConvertLevelReferenceToLevelMajorName(EQMVLevelReferenceName level);
  /// The level group of a minigame world by the CRC of its name as written; 11 for any other world.
  static EQMVMajorLevelName ConvertMiniGameNameToLevelMajorName(unsigned int crc);
  /// The save menu's name for the world's level: "LEVEL1_SAVENAME" of the group's variant, or "TESTWORLDS"
  /// for a world of no group; null without a World Sector class or without the entry.
  const unsigned short* GetLevelSaveDescription(CGameMode_World* world);

  int32_t m_anLevelPickupCount[NOOF_PICKUPTYPES]{};
  FP_CBitBlock m_axLevelPickups[NOOF_PICKUPTYPES];
  char m_szWorldName[64]{};
  char m_szWorldNameCopy[64]{};
  uint32_t m_unLatestCheckpointCRC = 0;
  uint32_t m_unRestartCheckpointCRC = 0;
  uint32_t m_unSplineCheckpointCRC = 0;
  uint32_t m_unPreviousSplineCRC = 0;
  uint32_t m_unSplineRoomCRC = 0;
  float m_afSplineCheckpoint[3]{};
  char m_szPendingTransitionWorld[64]{};
  char m_szPendingNextLevel[64]{};
  EQMVTransitionType m_ePendingTransitionType = QMVTRANSITION_GENERIC;
  char m_szResumeTransitionWorld[64]{};
  EQMVTransitionType m_eResumeTransitionType = QMVTRANSITION_GENERIC;
  FP_CBitBlock m_axPickups[NOOF_PICKUPTYPES][NOOF_LEVELREFERENCES];  // type-major
  TBONUSSELECTION m_axBonusSelection[NOOF_MAJORLEVELS + 1]{};      // 11: the copy the pause screen edits
  FP_CBitBlock m_axObjectives[NOOF_OBJECTIVEGROUPS];
  int32_t m_anObjectiveCount[NOOF_OBJECTIVEGROUPS]{};
  int32_t m_anObjectivesAchieved[NOOF_OBJECTIVEGROUPS]{};
  int32_t m_nTokens = 0;
  int32_t m_nSavedTokens = 0;
  FP_CBitBlock m_xObjectiveScratch;
  uint32_t m_unObjectiveTextCRC = 0;
  int32_t m_anLevelState[NOOF_LEVELREFERENCES]{};
  int32_t m_anCommittedLevelState[NOOF_LEVELREFERENCES]{};  // the front end unlocks its bubbles by it
  int32_t m_nSavedFormat = -1;
  int32_t m_eSavedKind = 0;
  FP_CBitBlock m_xBonusBits;
  int32_t m_nSeedCountB = 0;
  int32_t m_nSeedCountA = 0;
  int32_t m_nLoadedLocatorCountB = 0;
  int32_t m_nLoadedLocatorCountA = 0;
  int32_t m_bNoDamageCheat = 0;
  int32_t m_bFlightCheat = 0;
  int32_t m_bTimerCheat = 0;
  int32_t m_bSeedTrackerOn = 1;
  uint32_t m_unLastFrontEndBubbleCRC = 0;
  EQMVLevelReferenceName m_eSavedLevelReference = 0;
  int32_t m_nSaveSlotWord = 0;
  char m_szSavedPendingTransitionWorld[64]{};
  char m_szSavedPendingNextLevel[64]{};
  EQMVTransitionType m_eSavedPendingTransitionType = QMVTRANSITION_GENERIC;
  char m_szSavedResumeTransitionWorld[64]{};
  EQMVTransitionType m_eSavedResumeTransitionType = QMVTRANSITION_GENERIC;
};
