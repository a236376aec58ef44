// The single record of what the player has achieved: pickups of every level
// and of the level being played, tokens, the current level's objectives,
// levels done, sleepy seeds, bonus unlocks and the variants they allow,
// cheats, and the names of the level and transition world to resume. Created
// at game start and kept in g_globalData; props, the player, the HUD and the
// menus read and write its fields directly.
#pragma once
#include <cstdint>

#include "game/core/FP_CBitBlock.h"

class CFWorldNode;
class CFWorldSector;
class CGameMode_World;
struct CGameSaveSlot;
enum ELoadSaveMode : int32_t;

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
  QMVTRANSITION_SHOWCASE = 5,  // waits for the player to hold two buttons once the next level is ready
};

constexpr int NOOF_OBJECTIVEGROUPS = 17;
constexpr unsigned int OBJECTIVE_BITS = 64;
constexpr unsigned int NOOF_BONUSBITS = 184;
/// The bonus bit number that stands for none; a test of it is always false.
constexpr int BONUSBIT_NONE = 184;
/// The seed locator's bonus item: every new story game has it.
constexpr int BONUSBIT_SEEDTRACKER = 142;
// The band's items: bits 148 to 155 (set by the first band code) and 156 to 165 (the second). Read plainly as
// its eight instruments and then its ten pieces.
constexpr unsigned int kBandItemFirstBit = 148;
constexpr unsigned int kBandItemLastBit = 165;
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
  /// Groups 0 to 10 back to their defaults: every choice 0, each slot's needed bit and icon. Record 11 is left
  /// alone.
  void InitBonusItemSelection();
  /// An entered code word by bkStringCRC of its text: a known one applies its unlock, sets its bonus bit and,
  /// when its message exists and the pause menu opens, shows the message page. Any other does nothing.
  void ProcessCheat(unsigned int crc);
  /// The current level's collectible count back to 0; its bits stay.
  void ResetLevelZCountToZero() { m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE] = 0; }
  /// Copies each type's current-level bits into level `level`'s block of the same byte size and recounts
  /// it. Levels outside 1 to 40 are left alone.
  void CommitLevelPickups(EQMVLevelReferenceName level);
  /// The two band items of the first unlock row of `level`, each counted when it was clear.
  void GrantLevelBandUnlocks(EQMVLevelReferenceName level);
  /// Level `level` done, in the committed and the current level states, with its band items; levels outside
  /// the table are left alone.
  void CompleteLevel(EQMVLevelReferenceName level);
  /// Some band item is unlocked, so the band has something to play: one of the bonus bits 148 to 165 (the
  /// range the band's two codes and its level unlocks set) is set.
  bool AnyBandItemUnlocked() const;

  /// The level group of a level; 11 for 0 and anything outside 1 to 40.
  static EQMVMajorLevelName ConvertLevelReferenceToLevelMajorName(EQMVLevelReferenceName level);
  /// The level group of a minigame world by the CRC of its name as written; 11 for any other world.
  static EQMVMajorLevelName ConvertMiniGameNameToLevelMajorName(unsigned int crc);
  /// The save menu's name for the world's level: "LEVEL1_SAVENAME" of the group's variant, or "TESTWORLDS"
  /// for a world of no group; null without a World Sector class or without the entry.
  const unsigned short* GetLevelSaveDescription(CGameMode_World* world);
  /// A level group's save name from the save-text table; for no group (11) the resident "TESTWORLDS".
  static const unsigned short* GetLevelGroupSaveName(EQMVMajorLevelName group);

  /// Takes a level snapshot of the current world into g_savedTemporaryData: header, progress, then one record
  /// per node that writes state. A record that does not fit is dropped (logged). With toCheckpoint non-zero
  /// the snapshot also becomes the checkpoint copy (g_savedData). The number of node records written.
  int SaveLevelStatus(int toCheckpoint);
  /// Restores the level from the snapshot, or (fromCheckpoint non-zero) from the checkpoint copy, which the
  /// snapshot then equals again. The stream is checked whole first: a bad one is logged and nothing changes.
  /// 1 when restored; 0 for an empty or refused stream.
  int LoadLevelStatus(int fromCheckpoint);
  /// Writes the progress part at g_ppSaveDataPos: the game part (pickups of every level, seed counts), then,
  /// unless gamePartOnly, the level part and the objectives and level states.
  void SaveGameProgressStatus(int gamePartOnly = 0);
  /// Reads the whole progress part at g_ppSaveDataPos, checked before anything is applied. 1 when applied;
  /// 0 (logged, nothing changed, the cursor failed) for a part that is damaged or passes the cursor's bound.
  int LoadGameProgressStatus();
  /// The level part: the checkpoint info, then current-level pickups, the player's room and seed counts.
  void SaveLevelProgressStatus();
  /// The checkpoints, spline checkpoint and the pending and resume transition worlds.
  void SaveCheckpointInfo();
  /// The records of the sector's nodes, type by type in ring order; the number written.
  int SaveSectorNodeData(CFWorldSector* sector, unsigned int spaceLeft);
  /// After a node's own state in its record: the state of an effect (while FNODE_SNAPSHOTTED is set), a
  /// condition or a portal node; nothing for other nodes.
  void AdditionalNodeSave(CFWorldNode* node);
  /// Reads back what AdditionalNodeSave wrote; 0 (nothing changed, cursor failed) when the record runs out.
  int AdditionalNodeLoad(CFWorldNode* node);

  /// Fills the slot from the progress, refreshing g_loadedData first unless mode is 2 or 7.
  void WriteCommonDataToSave(CGameSaveSlot* slot, ELoadSaveMode mode);
  /// Restores the progress and options from a slot. The slot is checked first (valid, format 31, names,
  /// stream): a bad one is logged, changes nothing and gives 0.
  int ReadDataFromSave(CGameSaveSlot* slot);
  /// Whether the slot is one this version reads: valid word 1 and format 32, or the older 31 (the rest is checked by the read).
  static bool SlotOfThisVersion(const CGameSaveSlot* slot);
  /// Whether the levels the slot names (its level and its pending next level) have their scripts on the disc;
  /// the first that has not is logged when `report` is set. Names are looked at only when they end inside their
  /// fields.
  static bool SlotWorldsOnDisc(const CGameSaveSlot* slot, bool report = true);
  /// Refreshes g_loadedData from the game being played: the checkpoint copy in story mode, the progress
  /// part rewritten in place (only the game part in load/save modes 5 and 9 to 12).
  void UpdateDataFromInGameSave();
  /// After a slot has been read, names the transition world and level the saved game resumes through; the
  /// front end, when there is one, fades out into them. Nothing while a world is current.
  void LoadSavedGame();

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
  /// Bonus looks: the alternative flag (the flight's second shot type) and the stretch arms' own colour. No
  /// bonus code sets them yet.
  int32_t m_bAlternativeFlag = 0;
  int32_t m_bArmColourBonus = 0;
  uint32_t m_unLastFrontEndBubbleCRC = 0;
  EQMVLevelReferenceName m_eSavedLevelReference = 0;
  int32_t m_nSaveSlotWord = 0;
  char m_szSavedPendingTransitionWorld[64]{};
  char m_szSavedPendingNextLevel[64]{};
  EQMVTransitionType m_eSavedPendingTransitionType = QMVTRANSITION_GENERIC;
  char m_szSavedResumeTransitionWorld[64]{};
  EQMVTransitionType m_eSavedResumeTransitionType = QMVTRANSITION_GENERIC;

 private:
  /// Reads and checks a progress part at g_ppSaveDataPos without applying it; 0 (logged) when damaged.
  int readProgressPart();
  /// The part read last into the progress.
  void applyProgressPart();
  /// 1 when the node records from `from` to `length` have sound sizes (a CRC of 0 ends them); else 0, logged.
  static int recordsSound(const uint8_t* stream, uint32_t from, uint32_t length);
  /// 1 when the stream's record layout word is one this game reads; else 0, logged.
  static int recordLayoutKnown(const uint8_t* stream);
  /// The progress part and the node records of the level as it stands, into `buffer`; the records written.
  int writeLevelStatus(uint8_t* buffer);
  /// Hands each node record from `from` to `length` to its node; 0 (logged) when a node read other than its
  /// whole record.
  int applyRecords(uint8_t* stream, uint32_t from, uint32_t length, uint32_t layout);
};
