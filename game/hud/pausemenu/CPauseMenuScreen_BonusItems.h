// The bonus-items page: one level group's bonus character, effect and
// vehicle, each a row with its standard and bonus icon and a highlight on the
// one chosen. Left and right switch the highlighted row where its bonus is
// unlocked (level group 2 has a third, extra character); the page buttons
// go to the next or previous group. The page edits the progress's working
// copy and stores it back into the group's record when it leaves a group.
#pragma once
#include <cstdint>

#include "game/core/CGameProgress.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"

class CPauseMenuScreen_BonusItems : public CPauseMenuScreen {
 public:
  enum ERow : int { BONUSROW_CHARACTER = 0, BONUSROW_EFFECT = 1, BONUSROW_VEHICLE = 2, NOOF_BONUSROWS = 3 };
  /// Where a group-2 character stands on its ring, left to right.
  enum ERingPlace : int { RING_STANDARD = 0, RING_EXTRA = 1, RING_BONUS = 2, NOOF_RINGPLACES = 3 };
  static constexpr int kLockIcon = 22;
  static constexpr int kStandardEffectIcon = 27;
  static constexpr int kStandardVehicleIcon = 28;
  static constexpr int kLastIcon = 28;
  static constexpr int kExtraGroup = 2;  // the group with a third character
  static constexpr float kArrowTime = 0.25f;
  static constexpr float kSmallIcon = 0.8f;

  /// "Bonus Item Menu" with the list of "Bonus Items Overlay Set"; the switches' HUD shown; no group yet.
  explicit CPauseMenuScreen_BonusItems(CGameMode_PauseMenu* owner);
  ~CPauseMenuScreen_BonusItems() override;
  /// The group's record becomes the working copy and is shown; a group outside 0 to 10 is refused (logged): 0.
  int SetLevel(EQMVMajorLevelName group);
  /// Back stores the group and leaves; the page buttons store it and go to the next or previous group.
  void Input() override;
  /// The switches of the highlighted row follow left and right; the arrows shrink back.
  int Update() override;
  /// Chosen or moved: that row is selected.
  static void BonusItemsMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);

  /// The standard character icon of a group: 23, 24 or 25 (23 for no group).
  static int StandardCharacterIcon(int group);
  /// The working copy's icon for a bonus slot (0 character, 1 extra, 2 effect, 3 vehicle): its own when
  /// unlocked and one of the 29, else the lock.
  static int ShownBonusIcon(const TBONUSSELECTION& record, int slot);

  struct TRow {
    CFWorldNodeStringOverlay* label;
    CFWorldNodeOverlay* standard;
    CFWorldNodeOverlay* bonus;
    CFWorldNodeOverlay* highlight;
  };
  TRow m_axRows[NOOF_BONUSROWS] = {};
  CFWorldNodeOverlay* m_pxExtra = nullptr;
  CFWorldNodeOverlay* m_apxArrows[2] = {};  // left, right
  CFWorldNodeStringOverlay* m_pxDescription = nullptr;
  CFWorldNodeStringOverlay* m_pxLevelName = nullptr;
  int32_t m_nCurrentRow = 0;
  int32_t m_boChanged = 0;
  float m_fArrowTimer = 0.0f;
  int32_t m_boArrowActive = 0;
  EQMVMajorLevelName m_eLevel = MAJORLEVEL_NONE;
  // Icons shown: per row standard and bonus, then the extra character; -1 hidden.
  int32_t m_anStandardIcon[NOOF_BONUSROWS] = {-1, -1, -1};
  int32_t m_anBonusIcon[NOOF_BONUSROWS] = {-1, -1, -1};
  int32_t m_nExtraIcon = -1;
  int32_t m_anRowSlot[NOOF_BONUSROWS] = {-1, -1, -1};  // the display slot of a shown row
  const unsigned short* m_apuStandardText[NOOF_BONUSROWS] = {};
  const unsigned short* m_apuBonusText[NOOF_BONUSROWS] = {};
  const unsigned short* m_puExtraText = nullptr;
  const unsigned short* m_puLockedText = nullptr;

 private:
  TBONUSSELECTION& Working() const;
  void SetupTextures();
  void SetupNeededItems();
  void SetupLevel3NeededItems();
  void SetSelectedItem(int row);
  void UpdateSwitchItem();
  void RefreshDescription();
  /// The working copy back into the group's record, then the group `step` away (wrapping) shown.
  void PageGroup(int step);
  int RingPlace() const;
};
