// The race messages: checkpoint, lap complete, wrong way, low time and
// loser, each flashed twice from the player's driving flags, the first two
// with a number line under them (the time gained, the lap time).
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlaySet.h"

class CFWorldNodeStringOverlay;

enum EDrivingGeneralMessages : int32_t {
  DRIVINGMESSAGE_CHECKPOINT = 0,
  DRIVINGMESSAGE_LAPCOMPLETE = 1,
  DRIVINGMESSAGE_WRONGWAY = 2,
  DRIVINGMESSAGE_LOWTIME = 3,
  DRIVINGMESSAGE_LOSER = 4,
  DRIVINGMESSAGE_COUNT = 5,
};

class COverlayDrivingGeneralMessage : public CFWorldNodeOverlaySet {
 public:
  ~COverlayDrivingGeneralMessage() override = default;
  /// The set's; at the last pass the main and number overlays taken from the class and hidden.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The flashing of the current message, or the next message the player's flags ask for.
  void Update() override;
  /// The kind's text (and number line) shown, then four toggles half a second apart.
  void DisplayMessage(EDrivingGeneralMessages kind);

  struct TMessage {
    const unsigned short* text;
    const unsigned short* numberFormat;
  };

  int32_t m_boStringsFixed = 0;
  TMessage m_axMessages[DRIVINGMESSAGE_COUNT] = {};
  int32_t m_nFlashesLeft = 0;
  float m_fFlashTimer = 0.0f;
  int32_t m_boFlashState = 0;
  int32_t m_boNumberShown = 0;
  CFWorldNodeStringOverlay* m_pxMainOverlay = nullptr;
  CFWorldNodeStringOverlay* m_pxNumberOverlay = nullptr;

 private:
  void fixupStrings();
};

CFWorldNode* NodeFactory_COverlayDrivingGeneralMessage();
