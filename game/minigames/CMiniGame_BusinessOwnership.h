// The business-ownership game ("Mini Game Business Ownership"): the main
// character, moved to its standing point and put in its ownership state,
// shakes a sign loose with first presses of the jump channel while its
// owner tugs it back. The HUD is suspended for the game and shows the tug
// meter (variable 24) and the info text (65); variable 19 holds the seconds
// left. A shake adds to the tug, the owner takes it back a little every
// second (more at higher difficulty): the sign is won when the tug is full,
// the game lost when it falls empty or the time runs out. A won sign plays
// its win animation and the character its win overlay, and the class's
// effect goes on above the sign's effect point; the result text stays
// for a moment before the game reports finished. While it runs the removed
// prop is out of play and no projectile can be made. A set-up without its
// character, standing point or sign is logged once and the game is
// skipped, lost.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameBase.h"

class CPropMainCharacter;
struct TECMiniGameBusinessOwnershipParameters;

constexpr int BUSINESSOWNERSHIP_HUD_METER = 24;
constexpr int BUSINESSOWNERSHIP_HUD_INFO = 65;
constexpr float BUSINESSOWNERSHIP_TUG_FULL = 100.0f;
constexpr float BUSINESSOWNERSHIP_TUG_START = 50.0f;
/// Tug one shake adds.
constexpr float BUSINESSOWNERSHIP_SHAKE = 5.0f;
/// Tug the owner takes back each second, and again for each step of difficulty.
constexpr float BUSINESSOWNERSHIP_PULL = 10.0f;
constexpr float BUSINESSOWNERSHIP_PULL_PER_DIFFICULTY = 5.0f;
constexpr float BUSINESSOWNERSHIP_SECONDS = 20.0f;
/// Seconds the result text shows before the game reports finished.
constexpr float BUSINESSOWNERSHIP_RESULT_SECONDS = 2.0f;
/// Overlay animations of the character's win, for win variant 0 and the other.
constexpr int BUSINESSOWNERSHIP_WIN_OVERLAY = 50;
constexpr int BUSINESSOWNERSHIP_WIN_OVERLAY_B = 51;

/// Names of the info texts in the level's string tables (their CRCs are variable 65's values).
extern const char* const BUSINESSOWNERSHIP_TEXT_SHAKE;
extern const char* const BUSINESSOWNERSHIP_TEXT_WON;
extern const char* const BUSINESSOWNERSHIP_TEXT_LOST;

/// Where the game is.
enum EBusinessOwnershipPhase : int32_t {
  BUSINESSOWNERSHIP_IDLE = 0,
  BUSINESSOWNERSHIP_SHAKING = 1,
  BUSINESSOWNERSHIP_RESULT = 2,  // won or lost: the result text shows
  BUSINESSOWNERSHIP_OVER = 3,
};

class CMiniGame_BusinessOwnership : public CMiniGameBase {
 public:
  /// Updated every frame.
  CMiniGame_BusinessOwnership();
  /// The camera; the set-up checked; the character, the HUD and the removed prop taken; the shaking begun.
  void Activate(CMiniGameManager* manager, int difficulty) override;
  /// Everything taken given back, the character in its giant form; then the camera.
  void Deactivate() override;
  /// The shakes, the owner's tug, the clock and the result.
  void Update() override;

  /// What the set-up lacks, or null when it can be played.
  const char* MissingPart() const;
  const TECMiniGameBusinessOwnershipParameters* GameSettings() const;

  static uint32_t ms_unInfoStringCRC;  // the info text shown (HUD variable 65), 0 for none
  static float ms_afMeter[2];          // the tug (variable 24) and the seconds left (19), the ownership state's meters
  static float ms_afMeterMaximum[2];

  EBusinessOwnershipPhase m_ePhase = BUSINESSOWNERSHIP_IDLE;
  float m_fResultTime = 0.0f;  // seconds the result text still shows
  float m_fPull = BUSINESSOWNERSHIP_PULL;
  int32_t m_nShakes = 0;
  int32_t m_boTaken = 0;       // the character, the HUD and the prop are the game's

 private:
  void shake(CPropMainCharacter* shaker);
  void end(bool won);
  void winSign();
  void takeProp(bool out);
};

CFWorldNode* NodeFactory_CMiniGame_BusinessOwnership();
