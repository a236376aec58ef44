/*
 * Edits one level group's choice between standard and bonus items on a working copy of its record.
 * SetLevel fills the copy, caches the texts, picks the icons and lays out the rows, and until it
 * has succeeded the switching and paging code returns at once. After that the list callback moves
 * the current row, Update flips the row's choice in the copy, and Input stores the copy back when
 * the player pages or leaves. Icons, highlight positions and description are derived from the
 * copy, so each change to it is followed by a refresh of what depends on it.
 */
#include "game/hud/pausemenu/CPauseMenuScreen_BonusItems.h"

#include <cstdlib>

#include "framework/CFController.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGlobalData.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

namespace {
// The tables below are indexed by display slot, not by row, because rows close up when one above
// them is hidden.
struct TBonusPosition {
  float x, y;
};
// By display slot: label, standard icon, bonus icon.
constexpr TBonusPosition g_axBonusMenuPositions[3][3] = {
    {{-68.0f, 80.0f}, {-16.0f, 80.0f}, {80.0f, 80.0f}},
    {{-68.0f, 8.0f}, {-16.0f, 8.0f}, {80.0f, 8.0f}},
    {{-64.0f, -64.0f}, {-16.0f, -64.0f}, {80.0f, -64.0f}},
};
// Group 2's character row: label, standard, bonus, extra.
constexpr TBonusPosition g_xLevel3MenuPositions[4] = {
    {-68.0f, 80.0f}, {-32.0f, 80.0f}, {140.0f, 80.0f}, {56.0f, 80.0f}};

// The switch word and the bonus slot (bit and icon) of each row.
constexpr int kRowChoice[3] = {0, 1, 2};
// Icons and unlock bits keep the extra character at index 1, so rows 0, 1 and 2 read slots 0, 2
// and 3. The choice words are ordered differently: the rows use 0 to 2 and the extra character has
// 3.
constexpr int kRowSlot[3] = {0, 2, 3};
constexpr int kExtraSlot = 1;
constexpr int kExtraChoice = 3;
constexpr EQMVGameVariable kSwitchVariables[3] = {73, 75, 74};
constexpr const char* kBonusTexts[3] = {"MENU_BONUS_CHARACTER1", "MENU_BONUS_EFFECT1", "MENU_BONUS_SKIN1"};

// Null for a missing node or one of another type; the helpers that take the result accept null, so
// a world without one of the overlays still works.
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
CFWorldNodeStringOverlay* asText(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = asOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}
// The table's bad-string marker becomes null, so callers have one value to test for a missing
// entry.
const unsigned short* residentEntry(const char* name, int index) {
  auto* table = static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable);
  const unsigned short* text = table ? table->FindString(name, index) : nullptr;
  return text == CFStringTableResource::badString ? nullptr : text;
}
void place(CFWorldNodeOverlay* overlay, const TBonusPosition& at) {
  if (overlay) overlay->AlterToPosition(at.x, at.y, 0.0f, 0, 0);
}
// Enabling goes along with showing because SetLevel tests FNODE_ENABLED to see whether the first
// list row can take the highlight.
void showItem(CFWorldNode* node, bool shown) {
  if (!node) return;
  node->ShowNode(shown ? 1 : 0);
  node->EnableNode(shown ? 1 : 0);
}
// Does nothing when the front end is absent, as the cast then gives null.
void resetAttractTimer() {
  if (auto* fe = dynamic_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd)) fe->m_fAttractTimer = 0.0f;
}
bool unlocked(int bit) { return CGameMode_FullFrontEnd::UnlockBitSet(bit); }
// The front end's icon texture of that number on the overlay; without the front end or the icon the overlay
// keeps the texture its world gave it.
void drawIcon(CFWorldNode* node, int icon) {
  // An icon of -1, used for hidden items, fails the range test below and leaves the overlay alone.
  auto* fe = dynamic_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd);
  CFWorldNodeTextureOverlay* overlay = fAsTextureOverlay(node);
  if (!fe || !overlay || icon < 0 || icon >= CGameMode_FullFrontEnd::kBonusIcons) return;
  if (CFTextureResource* texture = fe->m_apxBonusIconTextures[icon]; texture && overlay->textureClient != texture)
    overlay->SetTexture(texture);
}
}  // namespace

int CPauseMenuScreen_BonusItems::StandardCharacterIcon(int group) {
  switch (group) {
    case 1: case 4: case 7: case 9: return 24;
    case 2: case 5: case 10: return 25;
    default: return 23;
  }
}

// The range is tested before the unlock bit: icon 30 gives the lock (22) whatever its bit says,
// while icon 5 gives 5 when its bit is set and 22 when it is not.
int CPauseMenuScreen_BonusItems::ShownBonusIcon(const TBONUSSELECTION& record, int slot) {
  const int icon = record.anIcon[slot];
  // A saved record's icon beyond the front end's textures draws as locked.
  if (icon < 0 || icon > kLastIcon || !unlocked(record.anNeededBit[slot])) return kLockIcon;
  return icon;
}

CPauseMenuScreen_BonusItems::CPauseMenuScreen_BonusItems(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Bonus Item Menu") {
  // Without the list nothing below runs: no overlay is looked up and no opening report is sent.
  if (!AttachList("Bonus Items Overlay Set", BonusItemsMenuCallback)) return;
  if (COverlayManager* manager = g_globalData.m_pxOverlayManager)
    for (EQMVGameVariable variable : kSwitchVariables) {
      manager->ShowOverlay(variable);
      if (COverlayData* record = manager->FindOverlayByGameType(variable, OVERLAYFIND_ANY, nullptr);
          record && record->m_pxOverlay)
        record->m_pxOverlay->Refresh();
    }
  static constexpr const char* kNames[3][4] = {
      {"Bonus Item Character String", "Character Standard Texture", "Character Bonus Texture",
       "Character Highlight Texture"},
      {"Bonus Item Effect String", "Effect Standard Texture", "Effect Bonus Texture", "Effect Highlight Texture"},
      {"Bonus Item Vehicle String", "Skin Standard Texture", "Skin Bonus Texture", "Skin Highlight Texture"},
  };
  for (int row = 0; row < NOOF_BONUSROWS; ++row)
    m_axRows[row] = {asText(Find(kNames[row][0])), asOverlay(Find(kNames[row][1])), asOverlay(Find(kNames[row][2])),
                     asOverlay(Find(kNames[row][3]))};
  m_pxExtra = asOverlay(Find("Character Extra Texture"));
  m_apxArrows[0] = asOverlay(Find("Arrow Left Texture"));
  m_apxArrows[1] = asOverlay(Find("Arrow Right Texture"));
  m_pxDescription = asText(Find("Bonus Description String"));
  m_pxLevelName = asText(Find("Bonus Item Level String"));
  // Each label is written again from the string id and index it already carries; a label with id 0
  // is left as it is.
  for (int row = 0; row < NOOF_BONUSROWS; ++row)
    if (m_axRows[row].label && m_axRows[row].label->stringId)
      gShowResidentStringId(m_axRows[row].label, m_axRows[row].label->stringId, m_axRows[row].label->stringIndex);
  if (m_pxExtra) m_pxExtra->AlterToScale(kSmallIcon, kSmallIcon, 0.0f, 0, 0);
  // The opener is told 0 here and 1 when Back leaves the page.
  int32_t record[1] = {0};
  Report("Bonus Items", record);
  m_fArrowTimer = 0.0f;
}

// The list's callback casts its user pointer to this page, so the list is detached before the page
// goes.
CPauseMenuScreen_BonusItems::~CPauseMenuScreen_BonusItems() { DetachList(); }

// The working copy is the array's entry just past the last group. The progress pointer is not
// tested here: callers come from SetLevel after its check, or test the level or the progress
// themselves.
TBONUSSELECTION& CPauseMenuScreen_BonusItems::Working() const {
  return g_globalData.m_pxGameProgress->m_axBonusSelection[NOOF_MAJORLEVELS];
}

int CPauseMenuScreen_BonusItems::SetLevel(EQMVMajorLevelName group) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (group < 0 || group >= NOOF_MAJORLEVELS || !progress || !m_pxList) {
    bkPrintf("CPauseMenuScreen_BonusItems: level group %d is none of 0 to 10: nothing opens\n", int(group));
    return 0;
  }
  // From here on edits touch only the copy; the group's own record changes when PageGroup or Back
  // stores it.
  progress->m_axBonusSelection[NOOF_MAJORLEVELS] = progress->m_axBonusSelection[group];
  m_eLevel = group;
  for (int row = 0; row < NOOF_BONUSROWS; ++row) {
    m_apuStandardText[row] = residentEntry("MENU_BONUS_NORMAL", 0);
    // The bonus texts differ by group, so the group is the index within the entry; the standard
    // text is the same for each row.
    m_apuBonusText[row] = residentEntry(kBonusTexts[row], group);
  }
  m_puExtraText = residentEntry("MENU_BONUS_CHARACTER12", 0);
  m_puLockedText = residentEntry("MENU_BONUS_LOCKED", 0);
  gShowResidentString(m_pxLevelName, "LEVEL_1", group);
  // Textures come before layout. SetupTextures hides the extra character and fills in each row's
  // icon numbers; SetupNeededItems then shows the extra character again for group 2 and sets the
  // numbers of hidden rows to -1.
  SetupTextures();
  SetupNeededItems();
  // The first shown row, highlighted, the bar on it.
  m_pxList->SetOverlaySelected(m_pxList->m_pxCurrentItem, 0);
  m_pxList->m_nSelectedIndex = 0;
  // Row 0 is kept when its list entry exists and is enabled; otherwise the search moves the
  // selection on, and the index is read back below.
  if (m_pxList->memberCount > 0 && !(m_pxList->members[0] && (m_pxList->members[0]->nodeFlags & FNODE_ENABLED)))
    m_pxList->FindNextItem(0);
  m_pxList->SelectIndex(m_pxList->m_nSelectedIndex);
  SetSelectedItem(m_pxList->m_nSelectedIndex);
  return 1;
}

void CPauseMenuScreen_BonusItems::SetupTextures() {
  const TBONUSSELECTION& w = Working();
  // Hidden on each group change, so paging from group 2 to group 3 takes the third character off
  // the screen.
  showItem(m_pxExtra, false);
  m_nExtraIcon = -1;
  m_anStandardIcon[BONUSROW_CHARACTER] = StandardCharacterIcon(m_eLevel);
  m_anStandardIcon[BONUSROW_EFFECT] = kStandardEffectIcon;
  m_anStandardIcon[BONUSROW_VEHICLE] = kStandardVehicleIcon;
  if (m_eLevel == kExtraGroup) m_nExtraIcon = ShownBonusIcon(w, kExtraSlot);
  for (int row = 0; row < NOOF_BONUSROWS; ++row) {
    m_anBonusIcon[row] = ShownBonusIcon(w, kRowSlot[row]);
    drawIcon(m_axRows[row].standard, m_anStandardIcon[row]);
    drawIcon(m_axRows[row].bonus, m_anBonusIcon[row]);
  }
  // Outside group 2 the icon is still -1 and nothing is drawn.
  drawIcon(m_pxExtra, m_nExtraIcon);
}

// Hides rows whose record has no bonus icon and packs the others upwards. With no effect icon the
// rows get slots 0, -1 and 1, so the vehicle row moves up from y -64 to y 8.
void CPauseMenuScreen_BonusItems::SetupNeededItems() {
  const TBONUSSELECTION& w = Working();
  int slot = 0;
  for (int row = 0; row < NOOF_BONUSROWS; ++row) {
    TRow& r = m_axRows[row];
    const bool shown = w.anIcon[kRowSlot[row]] != BONUSICON_NONE;
    showItem(r.label, shown);
    showItem(r.standard, shown);
    showItem(r.bonus, shown);
    showItem(r.highlight, shown);
    // The list may hold a node other than the label for this row; it has to follow the row's
    // visibility too.
    if (m_pxList && row < m_pxList->memberCount && m_pxList->members[row] != r.label)
      showItem(m_pxList->members[row], shown);
    m_anRowSlot[row] = shown ? slot : -1;
    if (!shown) {
      m_anStandardIcon[row] = m_anBonusIcon[row] = -1;
      continue;
    }
    // The character row comes first, so in group 2 it still takes slot 0 and its own table has the
    // same height, y 80; the rows below are placed as usual.
    if (row == BONUSROW_CHARACTER && m_eLevel == kExtraGroup) {
      SetupLevel3NeededItems();
    } else {
      const TBonusPosition* at = g_axBonusMenuPositions[slot];
      place(r.label, at[0]);
      place(r.standard, at[1]);
      place(r.bonus, at[2]);
      // Column 1 is the standard icon and column 2 the bonus icon, so in slot 0 the highlight
      // stands at x -16 or x 80.
      place(r.highlight, at[w.anChoice[kRowChoice[row]] ? 2 : 1]);
    }
    ++slot;
  }
}

// The extra character's word is tested first, so it wins if a record has both words set.
int CPauseMenuScreen_BonusItems::RingPlace() const {
  const TBONUSSELECTION& w = Working();
  if (w.anChoice[kExtraChoice]) return RING_EXTRA;
  return w.anChoice[0] ? RING_BONUS : RING_STANDARD;
}

void CPauseMenuScreen_BonusItems::SetupLevel3NeededItems() {
  TRow& r = m_axRows[BONUSROW_CHARACTER];
  showItem(m_pxExtra, true);
  place(r.label, g_xLevel3MenuPositions[0]);
  place(r.standard, g_xLevel3MenuPositions[1]);
  place(r.bonus, g_xLevel3MenuPositions[2]);
  place(m_pxExtra, g_xLevel3MenuPositions[3]);
  const int chosen = RingPlace();
  CFWorldNodeOverlay* icons[NOOF_RINGPLACES] = {r.standard, m_pxExtra, r.bonus};
  // Maps ring order to table order. The table lists the extra character last, but its x of 56 lies
  // between standard (-32) and bonus (140), so ring place 1 reads entry 3.
  static constexpr int kPosition[NOOF_RINGPLACES] = {1, 3, 2};
  place(r.highlight, g_xLevel3MenuPositions[kPosition[chosen]]);
  for (int p = 0; p < NOOF_RINGPLACES; ++p) {
    // The chosen icon grows to full size and the other two go to 0.8.
    const float scale = p == chosen ? 1.0f : kSmallIcon;
    if (icons[p]) icons[p]->AlterToScale(scale, scale, 0.5f, 0, 0);
  }
}

void CPauseMenuScreen_BonusItems::BonusItemsMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  auto* page = static_cast<CPauseMenuScreen_BonusItems*>(user);
  // The list index is used directly as the row number; other reasons are ignored.
  if (page && (reason == MENUCALLBACK_CHOSEN || reason == MENUCALLBACK_MOVED)) page->SetSelectedItem(int(item));
}

void CPauseMenuScreen_BonusItems::SetSelectedItem(int row) {
  if (row < 0 || row >= NOOF_BONUSROWS) return;
  // The old highlight is settled at 127 before the new one starts to fade between 20 and 127. In
  // this order choosing the same row again leaves its fade running.
  if (CFWorldNodeOverlay* old = m_axRows[m_nCurrentRow].highlight) old->AlterToAlpha(127, 0.0f, 0);
  m_nCurrentRow = row;
  RefreshDescription();
  if (CFWorldNodeOverlay* highlight = m_axRows[row].highlight) highlight->AlterAlpha(20, 127, 1.0f, 0.0f, 0, 2);
}

void CPauseMenuScreen_BonusItems::RefreshDescription() {
  if (m_eLevel == MAJORLEVEL_NONE) return;
  const TBONUSSELECTION& w = Working();
  const int row = m_nCurrentRow;
  const unsigned short* text = w.anChoice[kRowChoice[row]] ? m_apuBonusText[row] : m_apuStandardText[row];
  // The extra character is chosen with word 0 cleared, so the lookup above gives the standard text
  // and has to be replaced here.
  if (row == BONUSROW_CHARACTER && m_eLevel == kExtraGroup && RingPlace() == RING_EXTRA) text = m_puExtraText;
  gShowPauseText(m_pxDescription, text);
}

void CPauseMenuScreen_BonusItems::UpdateSwitchItem() {
  if (m_eLevel == MAJORLEVEL_NONE) return;
  // A new press only: holding does not keep switching.
  const int direction = gPauseHorizontalMove(m_pxOwner ? m_pxOwner->Controller() : nullptr, true);
  if (!direction) return;
  // Set even when the row turns out to be locked: the press itself counts as activity, and the
  // next Update resets the attract timer once more.
  m_boChanged = 1;
  resetAttractTimer();
  TBONUSSELECTION& w = Working();
  const int row = m_nCurrentRow;
  if (row == BONUSROW_CHARACTER && m_eLevel == kExtraGroup) {
    // The standard character is always open, so the loop below ends. Left from standard tries (0 -
    // 1 + 3) % 3 = 2, the bonus; if that is locked it tries 1, the extra; if that is locked too it
    // is back at 0 and nothing changes.
    const bool open[NOOF_RINGPLACES] = {true, unlocked(w.anNeededBit[kExtraSlot]), unlocked(w.anNeededBit[0])};
    const int from = RingPlace();
    int to = from;
    do to = (to + direction + NOOF_RINGPLACES) % NOOF_RINGPLACES;
    while (!open[to]);
    if (to != from) {
      // Both words are written together so that at most one of them is set.
      w.anChoice[0] = to == RING_BONUS;
      w.anChoice[kExtraChoice] = to == RING_EXTRA;
      gPlayMenuSound(m_pxOwner->soundContext, gMenuSoundMove());
      SetupLevel3NeededItems();
    }
  } else if (unlocked(w.anNeededBit[kRowSlot[row]])) {
    // With only two states, left and right both flip the choice.
    int32_t& choice = w.anChoice[kRowChoice[row]];
    choice = !choice;
    gPlayMenuSound(m_pxOwner->soundContext, gMenuSoundMove());
    // Only the highlight has to move. A hidden row has slot -1, which must not index the table.
    if (m_anRowSlot[row] >= 0) place(m_axRows[row].highlight, g_axBonusMenuPositions[m_anRowSlot[row]][choice ? 2 : 1]);
  }
  RefreshDescription();
}

int CPauseMenuScreen_BonusItems::Update() {
  if (m_boChanged) {
    resetAttractTimer();
    m_boChanged = 0;
  }
  UpdateSwitchItem();
  // PageGroup enlarges an arrow and starts this timer; after 0.25 s both arrows are sent back to
  // normal size, whichever of them was enlarged.
  if (m_boArrowActive) {
    m_fArrowTimer -= CFSystem::deltaTSeconds;
    if (m_fArrowTimer <= 0.0f) {
      m_fArrowTimer = 0.0f;
      m_boArrowActive = 0;
      for (CFWorldNodeOverlay* arrow : m_apxArrows)
        if (arrow) arrow->AlterToScale(1.0f, 1.0f, kArrowTime, 0, 0);
    }
  }
  return PAUSEMENU_BONUSITEMS;
}

void CPauseMenuScreen_BonusItems::PageGroup(int step) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress || m_eLevel == MAJORLEVEL_NONE) return;
  // Storing has to come before SetLevel, which overwrites the working copy with the next group's
  // record.
  progress->m_axBonusSelection[m_eLevel] = Working();
  gPauseMenuSound("s_move.wav");
  if (CFWorldNodeOverlay* arrow = m_apxArrows[step > 0 ? 1 : 0]) arrow->AlterToScale(1.3f, 1.3f, 0.0f, 0, 0);
  m_fArrowTimer = kArrowTime;
  m_boArrowActive = 1;
  // The group count is added so that stepping back from 0 gives (0 - 1 + 11) % 11 = 10 and not a
  // negative group.
  SetLevel((m_eLevel + step + NOOF_MAJORLEVELS) % NOOF_MAJORLEVELS);
}

void CPauseMenuScreen_BonusItems::Input() {
  CPauseMenuScreen::Input();
  CGameMode_PauseMenu* o = m_pxOwner;
  const CFController* controller = o ? o->Controller() : nullptr;
  // The base class handles input first; presses are used here only while this page is still the
  // current one.
  if (!controller || o->m_pxCurrentScreen != this) return;
  // One action per call: Back wins over next, and next over previous. The report and the store
  // come before CloseMenu, which ends the page.
  if (gPauseChannelPressed(controller, PAUSECHANNEL_BACK)) {
    int32_t record[1] = {1};
    Report("Bonus Items", record);
    if (CGameProgress* progress = g_globalData.m_pxGameProgress; progress && m_eLevel != MAJORLEVEL_NONE)
      progress->m_axBonusSelection[m_eLevel] = Working();
    gPauseMenuSound("s_cancel.wav");
    CloseMenu(0);
  } else if (gPauseChannelPressed(controller, PAUSECHANNEL_NEXT)) {
    PageGroup(1);
  } else if (gPauseChannelPressed(controller, PAUSECHANNEL_PREVIOUS)) {
    PageGroup(-1);
  }
}
