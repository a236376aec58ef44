// The scrap scramble's controller (class "Scrap Scramble Manager"): junk
// pieces come one every junk interval, dealt from the junk table in a cycle
// of 24 rows, into six slots. A piece waits at the pad's start until the
// crane is free, then hangs from the crane; the player drives the crane
// along the pad's line with the remote's pad (left and right) and drops the
// piece with B. It falls, and the bin within the pad's half width of the
// crane swallows it: kind 0 belongs in the good bin, kind 1 in the bad bin.
// The game ends when the countdown (one cycle of pieces) runs out or the
// cycle's last piece has been dropped; the results then run the win or the
// lose list.
#pragma once
#include <cstdint>

#include "game/entityclasses/managers/CECScrapScrambleClasses.h"
#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  SCRAPSCRAMBLE_CORRECTBUCKET = 0x80000000u,  // a piece went into its own bin
  SCRAPSCRAMBLE_WRONGBUCKET = 0x40000000u,    // a piece went into the other bin
};

/// Where a piece is.
enum EScrapPieceState : int32_t {
  SCRAPPIECE_FREE,     // the slot is free
  SCRAPPIECE_WAITING,  // dealt, waiting at the pad's start for the crane
  SCRAPPIECE_HANGING,  // on the crane
  SCRAPPIECE_FALLING,  // dropped
};

/// One junk piece.
struct TScrapPiece {
  CFWorldNode* node = nullptr;  // the template or a copy of it
  int32_t state = SCRAPPIECE_FREE;
  int32_t kind = 0;
  int32_t mesh = 0;
  int32_t junkState = 0;  // the row's switch
  uint32_t dealt = 0;     // its place in the order of dealing
  float along = 0.0f;     // where on the pad's line it was dropped
  float position[3] = {};
};

class CScrapScrambleController : public CMiniGameController {
 public:
  /// The data table's fix-up; the first pass keeps the callback, the others find the junk table and the piece.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Set up on the first frame; while playing: the dealing, the crane, the falls and the end.
  void Update() override;
  /// The results: the correct drops and the pieces dropped, then the win or the lose list.
  void FillScreen(EMINIGAMECALLBACKREASON reason) override;

  /// The pad's frame, the bins, the countdown and the six piece slots; false (logged once, the game to end lost)
  /// when it cannot be played.
  bool Setup();
  /// The next junk row into slot `slot`: its kind, a mesh of the kind's range, the glow. False when the table has
  /// no such row (no piece is set up, the row still counts as dealt).
  bool SetupJunkPiece(int slot);
  /// The falling piece at the bins' line: the bin within reach, if any, swallows it.
  void CheckPieceInBucket(int slot);
  /// One frame of `seconds` with the pad's input (-1, 0, 1) and a drop asked for.
  void Step(float seconds, int steer, bool drop);

  const TECScrapScrambleManagerParameters* Settings() const { return fScrapScrambleSettings(entityClass); }
  /// Where the crane stands, `along` units from the pad's start.
  void PadPoint(float along, float* out) const;

  TScrapPiece m_axPieces[SCRAPSCRAMBLE_PIECESLOTS];
  CFWorldNode* m_pxJunkTable = nullptr;
  CFWorldNode* m_pxPieceTemplate = nullptr;
  float m_afPadStart[3] = {};
  float m_afPadAxis[3] = {};  // unit vector from the pad's start to its end
  float m_fPadLength = 0.0f;
  float m_fPadTarget = 0.0f;  // where the remote drives the pad to, along the line
  float m_fPad = 0.0f;        // the pad, smoothed toward its target
  float m_fCrane = 0.0f;      // the crane, following the pad
  float m_afBin[2][3] = {};   // good, bad
  int32_t m_anBinDrops[2] = {};
  float m_fDealTimer = 0.0f;
  uint32_t m_unDealt = 0;     // junk rows dealt
  int32_t m_nDropped = 0;     // pieces dropped into a bin, kind 2 excepted
  int32_t m_nHanging = -1;    // the slot on the crane
  int32_t m_boSetUp = 0;
  int32_t m_boDropHeld = 0;
  CFMode_World* m_pxWorld = nullptr;

  // What the HUD shows of the game (variables 33 to 36).
  static int32_t m_nNoOfCorrectDrops;
  static int32_t m_nNoOfBadBinDrops;
  static float m_fCountdown;  // seconds
  static int32_t m_nTargetDrops;

 private:
  void placePiece(TScrapPiece& piece) const;
  void endPlay();
};

/// The piece template's fixed name.
inline constexpr const char SCRAPSCRAMBLE_PIECE_NAME[] = "ScrapJunkPiece";
/// Units a second at which a dropped piece falls.
constexpr float SCRAPSCRAMBLE_FALL_SPEED = 600.0f;

/// The controller `node` is, or null.
CScrapScrambleController* gScrapScrambleControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CScrapScrambleController();
