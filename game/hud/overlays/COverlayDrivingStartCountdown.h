// The race start countdown: three, two, one, go in the level's "Go String
// Overlay" as the player's countdown time falls, each step with its
// announcer sound, and two effects switched by it: the waiting effect while
// the count runs, the go effect after it.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

class CFWorldNodeStringOverlay;
struct TECDrivingOverlayParameters;

class COverlayDrivingStartCountdown : public CFWorldNodeOverlaySet {
 public:
  ~COverlayDrivingStartCountdown() override = default;
  /// The set's; at the last pass the go overlay found in the global sector and the go effect switched off.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The step shown and sounded as the countdown time falls, the effects switched, the countdown ended at -1.
  void Update() override;
  /// The four texts from the level's string table; THREE into the go overlay.
  void FixupStrings();

  /// The step's announcer sound: spoken in the English languages, plain in the others.
  static const char* StepSound(int step, bool english);

  CFWorldNodeStringOverlay* m_pxGoOverlay = nullptr;
  const unsigned short* m_apTexts[4] = {};  // GO, ONE, TWO, THREE
  uint32_t m_aunTextIds[4] = {};
  int32_t m_nNumber = 5;  // 3, 2, 1, 0 (GO); 5 none yet
  int32_t m_nPreviousNumber = 5;
  int32_t m_boStringsFixed = 0;

 private:
  TECDrivingOverlayParameters* settings() const;
  void showThree();
};

CFWorldNode* NodeFactory_COverlayDrivingStartCountdown();
