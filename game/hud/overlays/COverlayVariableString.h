// The variable overlay that prints its value into a string overlay: a plain
// number, a percentage, a time (with a tick sound as it changes) or value
// over upper limit; in string-id mode the value is a string-table entry's
// CRC, shown as that entry and showing or hiding the overlay with it.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/hud/overlays/COverlayVariableSet.h"

class CFWorldNodeStringOverlay;

class COverlayVariableString : public COverlayVariableSet {
 public:
  ~COverlayVariableString() override = default;
  /// The class and its string-id mode, then the base's; the text overlay at the first pass, its rotation at the last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// In string-id mode the variable shown for a non-zero id and hidden for 0; then the base's.
  void Update() override;
  /// Becoming visible starts the time text's ticks over, then refreshes.
  void VisibilityStateChanged(int visible) override;
  /// The change sound, then the text.
  void ValueChanged() override;

  /// The class's string parameters, or null.
  TECVariableStringOverlayParameters* StringSettings();

  TECVariableStringOverlayParameters* m_pxStringClass = nullptr;
  uint32_t m_unLastTimeCrc = 0;
  CFWorldNodeStringOverlay* m_pxText = nullptr;

 protected:
  /// The string-id step of Update: shows or hides the variable with the id.
  void showWithString();

 private:
  void printNumber(unsigned short* text, int size);
};

CFWorldNode* NodeFactory_COverlayVariableString();
