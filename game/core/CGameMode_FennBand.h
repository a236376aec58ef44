// The band minigame's world mode. It stores itself in g_globalData while it
// exists; the level it is played from stays the current world. It keeps the
// band's three character slots, its eight instrument slots, the star of the
// show and the instrument the player holds; the band's nodes fill the slots
// at fix-up and its game runs through the hook the band registers.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"

class CFController;
class CFLightingContext;
class CFWorldNode;
class CSFXManager;
class CGameMode_FennBand;
struct TBGlobalDelaySetting;

constexpr int BAND_CHARACTERS = 3;
constexpr int BAND_INSTRUMENTS = 8;
constexpr int BAND_SYNTH_SLOT = 3;
constexpr int BAND_NO_STAR = 4;  // none of the three characters
constexpr int BAND_NOTE_SOUNDS = 4;
constexpr int BAND_FLOWER_KINDS = 2;
constexpr int BAND_FLOWERS_OF_A_KIND = 8;

enum EBandState {
  BANDSTATE_CHOOSEINSTRUMENT = 0,
  BANDSTATE_CHOOSEMUSIC = 1,
  BANDSTATE_STARTING = 2,
  BANDSTATE_PLAYING = 3,
};

/// The sounding side of an instrument, which the pause and the home-button menu silence.
struct TBandVoices {
  int32_t m_anNoteSounds[BAND_NOTE_SOUNDS] = {};  // sound handles, 0 for none
  int32_t m_boSilenced = 0;  // held quiet by the pause menu
  int32_t m_boPaused = 0;    // held quiet by the home-button menu
  int32_t m_boNoteHeld = 0;  // a note is sounding
};

/// The band's default echo, set again whenever a menu gives the band its sound back.
extern TBGlobalDelaySetting g_xDefaultDelaySetting;

/// The band game's frame, registered by the band: null until then.
extern void (*g_pfnBandUpdate)(CGameMode_FennBand* mode);

class CGameMode_FennBand : public CGameMode_WorldBase {
 public:
  /// The world mode `name`; becomes g_globalData's band mode.
  CGameMode_FennBand(unsigned int flags, const char* name, int fromTransition);
  /// No band mode from now on (when it was this one); the notes stop and the echo goes.
  ~CGameMode_FennBand() override;

  /// The world's frame, then the band game's.
  void Update_Main() override;

  /// Enters `node` in character slot `slot`; a slot past 2 is logged once and refused (0). Filling the third
  /// slot resets the star of the show.
  int RegisterCharacter(int slot, CFWorldNode* node);
  /// Enters the instrument `node` with its voices in slot `index`; past 7 is logged once and refused (0).
  int RegisterInstrument(int index, CFWorldNode* node, TBandVoices* voices);
  /// Forgets a node leaving the world.
  void Forget(const CFWorldNode* node);
  /// Makes character `character` (0 to 2, or BAND_NO_STAR) the star of the show.
  void SetStarOfTheShow(int character, int flag);
  /// The voices of the selected instrument, or null.
  TBandVoices* SelectedVoices() const;

  /// Stops every note of `voices` through the band's manager.
  void StopNotes(TBandVoices* voices);
  /// The pause menu's hold: in play, the echo off and the held instrument's notes stopped and silenced.
  void SilenceForPause();
  /// The pause menu's release: in play, the echo back and the instrument heard again.
  void RestoreAfterPause();
  /// Plays piece `track` (0 based) of the band's stream package through the game's music, opening the package.
  void PlayMusic(int track);
  /// Stops the piece playing, if the band started one, and closes the package.
  void StopMusic();
  /// Logs `what` the first time this mode meets fault `bit`; 1 the first time.
  int LogOnce(uint32_t bit, const char* what, int value);

  int m_boFromTransition = 0;
  int32_t m_eState = BANDSTATE_CHOOSEINSTRUMENT;
  int32_t m_nSelectedInstrument = -1;
  int32_t m_nStarOfTheShow = BAND_NO_STAR;
  int32_t m_nMusicTrack = 0;
  uint32_t m_unHeldButtons = 0;  // the band's buttons held at its last frame
  CFWorldNode* m_apxCharacters[BAND_CHARACTERS] = {};
  CFWorldNode* m_apxInstruments[BAND_INSTRUMENTS] = {};
  TBandVoices* m_apxVoices[BAND_INSTRUMENTS] = {};
  CFController* m_pxController = nullptr;  // the band's buttons, made at its first frame
  CFWorldNode* m_pxSelectionSet = nullptr;  // the selection HUD, when the world has one
  CFLightingContext* m_pxLightingContext = nullptr;
  // The stage's flowers by kind (0, and any other), gathered from "Flower Group" at the band's first frame.
  CFWorldNode* m_apxFlowers[BAND_FLOWER_KINDS][BAND_FLOWERS_OF_A_KIND] = {};
  int32_t m_anFlowerCount[BAND_FLOWER_KINDS] = {};
  int32_t m_boFlowersGathered = 0;
  uint32_t m_unLoggedFaults = 0;
  int32_t m_boMusicPlaying = 0;  // a piece of the band's is playing
  // The band items chosen this visit (gBandSeenBit masks): an unlocked item glows as new until it is chosen. Not
  // saved: the save has no place for it.
  uint32_t m_unSeenItems = 0;
  int32_t m_nChoiceStep = 0;  // the way (+1, -1) the choice last stepped; steps may pass locked items
  int32_t m_boFadedIn = 0;  // reached through the transition world: the screen has been faded in
};
