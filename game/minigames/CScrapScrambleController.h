// The scrap scramble's controller (class "Scrap Scramble Manager"): the
// player drops junk pieces into a good and a bad bin. Least form: its event
// word; the game itself (pad, crane, junk pieces, bins, scoring) is not built.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  SCRAPSCRAMBLE_CORRECTBUCKET = 0x80000000u,  // a piece went into its own bin
  SCRAPSCRAMBLE_WRONGBUCKET = 0x40000000u,    // a piece went into the other bin
};

class CScrapScrambleController : public CMiniGameController {
 public:
  // What the HUD shows of the game (variables 33 to 36).
  static int32_t m_nNoOfCorrectDrops;
  static int32_t m_nNoOfBadBinDrops;
  static float m_fCountdown;  // seconds
  static int32_t m_nTargetDrops;
};

/// The controller `node` is, or null.
CScrapScrambleController* gScrapScrambleControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CScrapScrambleController();
