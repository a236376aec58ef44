// The keyboard of the code-entry page: an overlay set that lays out letters
// from one template text, either as a row of 8 slots whose letters cycle up
// and down (with two markers above and below the selected slot), or as a
// grid of letters picked by a gliding cursor. It keeps what was typed for as
// long as the pause world is loaded.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

class CFWorldNodeOverlay;
class CFWorldNodeStringOverlay;
struct TECCharacterEntryOverlaySetParameters;

class COverlayCharacterEntry : public CFWorldNodeOverlaySet {
 public:
  static constexpr int kMaxCharacters = 30;
  static constexpr int kSlots = 8;
  static constexpr int kMaxTyped = 7;  // letters of a grid word
  static constexpr float kGlideTime = 0.25f;

  COverlayCharacterEntry() = default;
  ~COverlayCharacterEntry() override = default;  // the replicas are the world's
  /// The set's; on the last pass the letters are laid out from the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The set's, then the cursor's glide.
  void Update() override;

  /// Grid only: the selection moves to (row, column) and the cursor glides there; 0 when refused.
  int SetSelection(int row, int column);
  /// The first non-zero action (in this order) applied; the slot row takes only the four directions.
  void PerformAction(int up, int down, int left, int right, int choose, int back);
  /// Everything typed goes; the cursor (slots) or the typed count (grid) back to 0.
  void Clear();
  /// The word to submit: the grid's typed word, or the slots' letters up to the first blank.
  const char* Word();

  TECCharacterEntryOverlaySetParameters* Settings() const;
  bool Grid() const;

  int32_t m_nCharacterCount = 0;
  int32_t m_nCursorIndex = 0;  // slots: the selected slot; grid: letters typed
  char m_acWord[9] = {};
  char m_acWordCopy[9] = {};
  float m_fLayoutWidth = 0.0f, m_fLayoutHeight = 0.0f;
  float m_fCellWidth = 0.0f, m_fCellHeight = 0.0f;
  CFWorldNodeStringOverlay* m_apxCells[kMaxCharacters] = {};
  CFWorldNodeOverlay* m_pxCursor = nullptr;
  int32_t m_nRows = 0, m_nColumns = 0;
  float m_fGlideTime = 0.0f;
  int32_t m_boGliding = 0;
  CFWorldNodeStringOverlay* m_apxSlots[kSlots] = {};
  char m_acSlotLetters[kSlots] = {};
  CFWorldNodeOverlay* m_apxMarkers[2] = {};
  int32_t m_nSelectedRow = 0, m_nSelectedColumn = 0;

 private:
  void layOutGrid(CFWorldNodeStringOverlay* cell0, const TECCharacterEntryOverlaySetParameters& p);
  void layOutSlots(CFWorldNodeStringOverlay* slot0, const TECCharacterEntryOverlaySetParameters& p);
  void placeMarkers();
  void placeCursor();
  void showSlot(int slot);
};

CFWorldNode* NodeFactory_COverlayCharacterEntry();
