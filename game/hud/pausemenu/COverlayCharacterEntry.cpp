/*
 * The letters are built once, on the last fixup pass, by copying one template text node. The
 * settings choose a grid or a row of slots, and most of the later work branches on that choice.
 * Input arrives through PerformAction, which moves the grid selection, types into the word or
 * changes the slot letters, and Word hands out the result. m_nCursorIndex has two meanings: the
 * typed length in a grid, the selected slot in a row. A grid move also starts a timer that Update
 * runs, and further moves are refused until it ends.
 */
#include "game/hud/pausemenu/COverlayCharacterEntry.h"

#include <cstdlib>

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
// The space is both what an empty slot shows and the mark at which Word stops reading.
constexpr char kBlank = ' ';
constexpr float kMarkerGap = 4.0f;

CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
CFWorldNodeStringOverlay* asText(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = asOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}
// The cast through unsigned char keeps codes above 127 from being sign-extended into other wide
// characters.
void showLetter(CFWorldNodeStringOverlay* text, char letter) {
  const unsigned short wide[2] = {static_cast<unsigned char>(letter), 0};
  gShowPauseText(text, wide);
}
float overlayX(const CFWorldNodeOverlay* o) { return o->properties[FOVERLAY_X].value; }
float overlayY(const CFWorldNodeOverlay* o) { return o->properties[FOVERLAY_Y].value; }
}  // namespace

TECCharacterEntryOverlaySetParameters* COverlayCharacterEntry::Settings() const {
  return static_cast<TECCharacterEntryOverlaySetParameters*>(
      fPauseMenuClassSettings(entityClass, FENTCLASS_CHARACTERENTRYOVERLAYSET));
}

// Without settings this is false, so such a node counts as a slot row; its letters start as zero,
// which Word also takes as an end.
bool COverlayCharacterEntry::Grid() const {
  const TECCharacterEntryOverlaySetParameters* p = Settings();
  return p && p->layout == 0;
}

void COverlayCharacterEntry::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  // The layout must run on one pass only: each run replicates the template again.
  if (pass != fLastFixupPassNumber) return;
  const TECCharacterEntryOverlaySetParameters* p = Settings();
  if (!p) return;
  // Both ends count: 'A' to 'Z' gives 90 - 65 + 1 = 26. '0' to 'Z' gives 43, and the count is then
  // cut to 30, the size of m_apxCells.
  const int range = int(p->lastCharacter) - int(p->firstCharacter) + 1;
  m_nCharacterCount = std::abs(range) > kMaxCharacters ? kMaxCharacters : std::abs(range);
  m_acWord[0] = m_acWordCopy[0] = 0;
  CFWorldNodeStringOverlay* templateText = asText(p->templateLetter.node);
  if (Grid()) {
    m_pxCursor = asOverlay(p->cursor.node);
    m_nColumns = p->columns;
    if (m_nColumns < 1) {
      // A grid of no columns would divide by zero: one column.
      bkPrintf("COverlayCharacterEntry: %d grid columns: 1 used\n", int(m_nColumns));
      m_nColumns = 1;
    }
    // The division rounds up so that a part-filled last row counts: 26 letters in 7 columns give
    // (26 + 6) / 7 = 4 rows.
    m_nRows = range > 0 ? (range + m_nColumns - 1) / m_nColumns : 0;
    if (templateText) layOutGrid(templateText, *p);
  } else if (templateText) {
    layOutSlots(templateText, *p);
  }
}

void COverlayCharacterEntry::layOutGrid(CFWorldNodeStringOverlay* cell0, const TECCharacterEntryOverlaySetParameters& p) {
  // Read before the template is moved below, because the later rows still need the x it was loaded
  // with.
  const float ownX = overlayX(cell0);
  m_apxCells[0] = cell0;
  m_fCellWidth = cell0->width + p.spacingX;
  m_fCellHeight = cell0->height + p.spacingY;
  m_fLayoutWidth = float(m_nColumns) * m_fCellWidth;
  m_fLayoutHeight = float(m_nRows) * m_fCellHeight;
  // The block is centred on 0, 0 and y grows upwards, so the first row is at the positive half
  // height and later rows subtract from it.
  const float left = -m_fLayoutWidth * 0.5f, top = m_fLayoutHeight * 0.5f;
  if (m_pxCursor) m_pxCursor->AlterToPosition(left, top, 0.0f, 0, 0);
  cell0->AlterToPosition(left, top, 0.0f, 0, 0);
  showLetter(cell0, char(p.firstCharacter));
  char suffix[] = "CopyOf%s";
  for (int i = 1; i < m_nCharacterCount; ++i) {
    CFWorldNodeStringOverlay* cell = asText(cell0->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0));
    if (!cell) break;
    m_apxCells[i] = cell;
    showLetter(cell, char(uint8_t(p.firstCharacter + i)));
    const int column = i % m_nColumns, row = i / m_nColumns;
    // Later rows start from the template's own x, as the first one did.
    const float x = (row == 0 ? left : left + ownX) + float(column) * m_fCellWidth;
    cell->AlterToPosition(x, top - float(row) * m_fCellHeight, 0.0f, 0, 0);
  }
}

void COverlayCharacterEntry::layOutSlots(CFWorldNodeStringOverlay* slot0, const TECCharacterEntryOverlaySetParameters& p) {
  const TECCharacterEntryOverlaySetParameters& s = p;
  char suffix[] = "CopyOf%s";
  m_apxSlots[0] = slot0;
  m_apxMarkers[0] = asOverlay(s.cursor.node);
  if (m_apxMarkers[0])
    m_apxMarkers[1] = asOverlay(m_apxMarkers[0]->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0));
  m_fCellWidth = slot0->width + s.spacingX;
  m_fCellHeight = slot0->height + s.spacingY;
  // Eight slots have seven gaps between them. With a cell width of 20 the span is 140, so the
  // slots run from x = -70 to x = 70.
  m_fLayoutWidth = float(kSlots - 1) * m_fCellWidth;
  const float left = -m_fLayoutWidth * 0.5f;
  for (int i = 0; i < kSlots; ++i) {
    CFWorldNodeStringOverlay* slot =
        i == 0 ? slot0 : asText(slot0->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0));
    if (!slot) break;
    m_apxSlots[i] = slot;
    slot->AlterToPosition(left + float(i) * m_fCellWidth, 0.0f, 0.0f, 0, 0);
    m_acSlotLetters[i] = kBlank;
    showLetter(slot, kBlank);
  }
  placeMarkers();
}

// The x is worked out from the index with the same formula as in layOutSlots, so the two must
// change together. Each marker stands one slot height plus the gap away from the slot's y.
void COverlayCharacterEntry::placeMarkers() {
  CFWorldNodeStringOverlay* slot = m_apxSlots[m_nCursorIndex];
  if (!slot) return;
  const float x = -m_fLayoutWidth * 0.5f + float(m_nCursorIndex) * m_fCellWidth;
  const float y = overlayY(slot), h = slot->height;
  if (m_apxMarkers[0]) m_apxMarkers[0]->AlterToPosition(x, y + h + kMarkerGap, 0.0f, 0, 0);
  if (m_apxMarkers[1]) m_apxMarkers[1]->AlterToPosition(x, y - h - kMarkerGap, 0.0f, 0, 0);
}

void COverlayCharacterEntry::placeCursor() {
  if (!m_pxCursor) return;
  m_pxCursor->AlterToPosition(-m_fLayoutWidth * 0.5f + float(m_nSelectedColumn) * m_fCellWidth,
                              m_fLayoutHeight * 0.5f - float(m_nSelectedRow) * m_fCellHeight, kGlideTime, 0, 0);
}

void COverlayCharacterEntry::showSlot(int slot) { showLetter(m_apxSlots[slot], m_acSlotLetters[slot]); }

// This only times the glide; the movement itself was handed to AlterToPosition with the same
// kGlideTime. When the time is up SetSelection accepts moves again.
void COverlayCharacterEntry::Update() {
  CFWorldNodeOverlaySet::Update();
  if (!Grid() || !m_boGliding) return;
  m_fGlideTime += CFSystem::deltaTSeconds;
  if (m_fGlideTime >= kGlideTime) {
    m_boGliding = 0;
    m_fGlideTime = 0.0f;
  }
}

int COverlayCharacterEntry::SetSelection(int row, int column) {
  // Moves do not wrap round the edges. The index test guards the part-filled last row: with 26
  // letters in 7 columns, row 3 column 4 is index 25 and allowed, column 5 is 26 and refused.
  if (!Grid() || m_boGliding || row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns ||
      row * m_nColumns + column >= m_nCharacterCount)
    return 0;
  // The selection changes at once, before the cursor arrives, so choosing during a glide types the
  // new letter.
  m_nSelectedRow = row;
  m_nSelectedColumn = column;
  placeCursor();
  m_boGliding = 1;
  m_fGlideTime = 0.0f;
  return 1;
}

void COverlayCharacterEntry::PerformAction(int up, int down, int left, int right, int choose, int back) {
  const TECCharacterEntryOverlaySetParameters* p = Settings();
  if (!p) return;
  if (Grid()) {
    if (up) {
      SetSelection(m_nSelectedRow - 1, m_nSelectedColumn);
    } else if (down) {
      SetSelection(m_nSelectedRow + 1, m_nSelectedColumn);
    } else if (left) {
      SetSelection(m_nSelectedRow, m_nSelectedColumn - 1);
    } else if (right) {
      SetSelection(m_nSelectedRow, m_nSelectedColumn + 1);
    } else if (choose) {
      // At most seven letters are taken, so the terminator lands at index 7 at the latest.
      if (m_nCursorIndex < kMaxTyped) {
        m_acWord[m_nCursorIndex] = char(uint8_t(p->firstCharacter + m_nSelectedRow * m_nColumns + m_nSelectedColumn));
        m_acWord[++m_nCursorIndex] = 0;
        for (int i = 0; i < 9; ++i) m_acWordCopy[i] = m_acWord[i];
      }
    } else if (back && m_nCursorIndex > 0) {
      --m_nCursorIndex;
      // With "ABC" typed, the index drops to 2, "AB" is restored and the terminator replaces the
      // 'C'. The copy is then refreshed so that both buffers agree.
      for (int i = 0; i < m_nCursorIndex; ++i) m_acWord[i] = m_acWordCopy[i];
      m_acWord[m_nCursorIndex] = 0;
      for (int i = 0; i < 9; ++i) m_acWordCopy[i] = m_acWord[i];
    }
    return;
  }
  if (!m_apxSlots[0]) return;
  // This is a reference: the assignments below change the stored letter, which showSlot then
  // reads.
  char& letter = m_acSlotLetters[m_nCursorIndex];
  if (up) {
    // A blank steps to the letter 'A' whatever the range; past the last character it is blank again.
    int next = letter == kBlank ? 'A' : static_cast<unsigned char>(letter) + 1;
    if (next > p->lastCharacter) next = kBlank;
    letter = char(next);
    showSlot(m_nCursorIndex);
  } else if (down) {
    // From 'A' the slot goes blank. From a blank, 32 - 1 = 31 lies below a printable first
    // character, so the slot wraps to the last one: 'Z' in the range 'A' to 'Z'.
    int previous = letter == 'A' ? kBlank : static_cast<unsigned char>(letter) - 1;
    if (letter != 'A' && previous < p->firstCharacter) previous = p->lastCharacter;
    letter = char(previous);
    showSlot(m_nCursorIndex);
  } else if (left) {
    if (m_nCursorIndex > 0) --m_nCursorIndex, placeMarkers();
  } else if (right) {
    if (m_nCursorIndex < kSlots - 1) ++m_nCursorIndex, placeMarkers();
  }
}

// In a grid the selected row and column are kept; only the typed word is emptied.
void COverlayCharacterEntry::Clear() {
  m_nCursorIndex = 0;
  if (Grid()) {
    m_acWord[0] = m_acWordCopy[0] = 0;
    placeCursor();
    return;
  }
  for (int i = 0; i < kSlots; ++i) {
    m_acSlotLetters[i] = kBlank;
    if (m_apxSlots[i]) showSlot(i);
  }
  placeMarkers();
}

// Slots reading "AB D" give "AB". Eight filled slots put the terminator at index 8, the last
// element of m_acWord. The result points into this object, so later typing, clearing or another
// call can change it.
const char* COverlayCharacterEntry::Word() {
  if (Grid()) return m_acWord;
  int n = 0;
  while (n < kSlots && m_acSlotLetters[n] != kBlank && m_acSlotLetters[n] != 0) {
    m_acWord[n] = m_acSlotLetters[n];
    ++n;
  }
  m_acWord[n] = 0;
  return m_acWord;
}

CFWorldNode* NodeFactory_COverlayCharacterEntry() { return GAME_NEW COverlayCharacterEntry(); }
