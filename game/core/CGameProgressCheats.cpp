// The code words of the pause menu's code-entry page, what each unlocks, and
// the bonus-selection records they and the bonus-items screen work on.
#include <cstdint>
#include <initializer_list>

#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
enum ECheatEffect : int8_t {
  CHEAT_CHOICE,       // group's choice := 1, and the other choice (when not -1) := 0
  CHEAT_ALLLEVELS,    // every level committed as done
  CHEAT_TOKENS,       // 30,000 tokens
  CHEAT_BONUSBITS,    // bonus bits first to last set
  CHEAT_EXTRAS,       // the same, then the front end's minigame options take their locks from them again
  CHEAT_FLAG,         // a cheat flag of the progress := 1
  CHEAT_SEEDS,        // both seed counts 27, every seed pickup gone
};

constexpr const char* kCostumeText = "BONUS_UNLOCK_COSTUME_01";
constexpr const char* kNoCodeText = "BONUS_UNLOCK_COSTUME_05_NOCODE";
// The two band unlocks have texts of their own, found by the CRC of these names.
constexpr const char* kBandTextA = "BONUS_UNLOCK_BAND_01";
constexpr const char* kBandTextB = "BONUS_UNLOCK_BAND_02";

constexpr int32_t kCheatTokens = 30000;
constexpr int32_t kFullSeedCount = 27;

struct TCheatCode {
  ECheatEffect effect;
  int8_t group;   // CHEAT_CHOICE
  int8_t choice;  // CHEAT_CHOICE
  int8_t other;   // CHEAT_CHOICE: the choice cleared, -1 for none
  int16_t first, last;  // CHEAT_BONUSBITS
  int32_t CGameProgress::*flag;  // CHEAT_FLAG
  int16_t bit;  // the code's own bonus bit
  const char* text;  // the message's entry name
  int16_t variant;   // entries after it; by CRC with variant 0 for the band texts
  bool byCRC;
};

constexpr TCheatCode choice(int group, int choice, int other, int bit, const char* text, int variant) {
  return {CHEAT_CHOICE, int8_t(group), int8_t(choice), int8_t(other), 0, 0, nullptr, int16_t(bit), text,
          int16_t(variant), false};
}
constexpr TCheatCode other(ECheatEffect effect, int bit, int first = 0, int last = 0,
                           int32_t CGameProgress::*flag = nullptr) {
  return {effect, 0, 0, -1, int16_t(first), int16_t(last), flag, int16_t(bit), kCostumeText, int16_t(bit), false};
}
constexpr TCheatCode band(int first, int last, int bit, const char* text) {
  return {CHEAT_BONUSBITS, 0, 0, -1, int16_t(first), int16_t(last), nullptr, int16_t(bit), text, 0, true};
}

// In the order of the code words in the fixed-name table; the costume text's variant is the code's bit.
constexpr TCheatCode kCheatCodes[] = {
    choice(6, 0, -1, 0, kCostumeText, 0),
    choice(0, 0, -1, 1, kCostumeText, 1),
    choice(3, 0, -1, 2, kCostumeText, 2),
    choice(8, 0, -1, 3, kCostumeText, 3),
    choice(1, 0, -1, 17, kNoCodeText, 0),
    choice(4, 0, -1, 4, kCostumeText, 4),
    choice(7, 0, -1, 5, kCostumeText, 5),
    choice(9, 0, -1, 6, kCostumeText, 6),
    choice(2, 0, 3, 7, kCostumeText, 7),  // the two costumes of group 2 exclude each other
    choice(2, 3, 0, 18, kNoCodeText, 1),
    choice(5, 0, -1, 8, kCostumeText, 8),
    choice(0, 2, -1, 9, kCostumeText, 9),
    choice(9, 2, -1, 12, kCostumeText, 12),
    choice(4, 2, -1, 11, kCostumeText, 11),
    choice(8, 2, -1, 10, kCostumeText, 10),
    choice(10, 2, -1, 19, kNoCodeText, 2),
    choice(5, 1, -1, 20, kNoCodeText, 3),
    choice(0, 1, -1, 13, kCostumeText, 13),
    choice(1, 1, -1, 14, kCostumeText, 14),
    choice(6, 1, -1, 15, kCostumeText, 15),
    choice(4, 1, -1, 16, kCostumeText, 16),
    other(CHEAT_ALLLEVELS, 138),
    other(CHEAT_TOKENS, 143),
    other(CHEAT_EXTRAS, 144, 39, 90),
    other(CHEAT_FLAG, 139, 0, 0, &CGameProgress::m_bNoDamageCheat),
    other(CHEAT_FLAG, 140, 0, 0, &CGameProgress::m_bFlightCheat),
    other(CHEAT_FLAG, 141, 0, 0, &CGameProgress::m_bTimerCheat),
    other(CHEAT_FLAG, 142, 0, 0, &CGameProgress::m_bSeedTrackerOn),
    other(CHEAT_SEEDS, 145),
    band(148, 155, 146, kBandTextA),
    band(156, 165, 147, kBandTextB),
};
constexpr int kCheatCount = int(sizeof kCheatCodes / sizeof kCheatCodes[0]);
static_assert(CStringCRC::CODE_WORD_FIRST + kCheatCount <= CStringCRC::NOOF_STRINGS);

void clearAll(FP_CBitBlock& block) {
  for (unsigned int i = 0; i < block.m_unBitCount; ++i) block.Clear(i);
}

// Per level group, slots 0 to 3: the bit each needs and its icon.
struct TBonusDefaults {
  int16_t neededBit[4];
  int8_t icon[4];
};
constexpr int N = BONUSBIT_NONE;
constexpr int I = BONUSICON_NONE;
constexpr TBonusDefaults kBonusDefaults[NOOF_MAJORLEVELS] = {
    {{1, N, 13, 9}, {0, I, 17, 12}},  {{17, N, 14, N}, {4, I, 18, I}}, {{7, 18, N, N}, {8, 9, I, I}},
    {{2, N, N, N}, {1, I, I, I}},     {{4, N, 16, 11}, {5, I, 19, 13}}, {{8, N, 20, N}, {10, I, 20, I}},
    {{0, N, 15, N}, {2, I, 21, I}},   {{5, N, N, N}, {6, I, I, I}},    {{3, N, N, 10}, {3, I, I, 14}},
    {{6, N, N, 12}, {7, I, I, 15}},   {{N, N, N, 19}, {I, I, I, 16}},
};
}  // namespace

void CGameProgress::InitBonusItemSelection() {
  for (int group = 0; group < NOOF_MAJORLEVELS; ++group) {
    TBONUSSELECTION& selection = m_axBonusSelection[group];
    for (int slot = 0; slot < 4; ++slot) {
      selection.anChoice[slot] = 0;
      selection.anNeededBit[slot] = kBonusDefaults[group].neededBit[slot];
      selection.anIcon[slot] = kBonusDefaults[group].icon[slot];
    }
  }
}

void CGameProgress::ProcessCheat(unsigned int crc) {
  int index = 0;
  while (index < kCheatCount && g_globalData.m_aunFixedNameCRCs[CStringCRC::CODE_WORD_FIRST + index] != crc) ++index;
  if (index == kCheatCount) return;
  const TCheatCode& code = kCheatCodes[index];

  switch (code.effect) {
    case CHEAT_CHOICE: {
      TBONUSSELECTION& selection = m_axBonusSelection[code.group];
      selection.anChoice[code.choice] = 1;
      if (code.other >= 0) selection.anChoice[code.other] = 0;
      break;
    }
    case CHEAT_ALLLEVELS:
      for (int32_t& state : m_anCommittedLevelState) state = 1;
      // The menu on show takes its locks again at once; the others take them when they open.
      if (auto* frontEnd = static_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd);
          frontEnd && frontEnd->m_pxCurrentMenuGroup && g_frontEndHooks.updateLockedStatus)
        g_frontEndHooks.updateLockedStatus(frontEnd->m_pxCurrentMenuGroup);
      break;
    case CHEAT_TOKENS: m_nTokens = m_nSavedTokens = kCheatTokens; break;
    case CHEAT_BONUSBITS:
    case CHEAT_EXTRAS:
      for (int bit = code.first; bit <= code.last; ++bit) m_xBonusBits.Set(static_cast<unsigned int>(bit));
      if (auto* frontEnd = static_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd);
          code.effect == CHEAT_EXTRAS && frontEnd && frontEnd->m_pxCurrentMenuGroup)
        frontEnd->LockMinigameOptions();
      break;
    case CHEAT_FLAG: this->*code.flag = 1; break;
    case CHEAT_SEEDS:
      m_nSeedCountA = m_nSeedCountB = kFullSeedCount;
      for (int type : {PICKUPTYPE_SEEDA, PICKUPTYPE_SEEDB}) {
        clearAll(m_axLevelPickups[type]);
        for (FP_CBitBlock& level : m_axPickups[type]) clearAll(level);
      }
      break;
  }

  _TBStringTableString* entry = nullptr;
  if (auto* table = static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable))
    entry = code.byCRC ? table->FindStringTableEntryByCRC(bkStringCRC(code.text, 0), 0)
                       : table->FindStringTableEntry(code.text, code.variant);
  m_xBonusBits.Set(static_cast<unsigned int>(code.bit));
  bkPrintf("CGameProgress: code word %d unlocks bonus bit %d; Z count %d\n", index, int(code.bit), int(m_nTokens));

  CFMode* menu = g_globalData.m_pxPauseMenu;
  if (entry && gPauseMenuOpen(menu, PAUSEPAGE_MESSAGE)) gPauseMenuSetScreenString(menu, entry->text);
}
