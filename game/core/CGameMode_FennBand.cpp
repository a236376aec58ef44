/*
 * Keeps the state of the band game: which nodes fill the character and instrument slots, whose
 * notes sound, and whether the band's music runs. Nodes enter through the Register methods and
 * leave through Forget, and each frame goes to the world first and then to the registered band
 * hook. SilenceForPause and RestoreAfterPause act as a pair on the selected instrument and on the
 * global echo, which the destructor also turns off.
 */
#include "game/core/CGameMode_FennBand.h"

#include <cstdio>

#include "framework/CFStreamHandler.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CSFXManager.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "sound/reverb.h"

// A short slap-back: the synth's sound.
TBGlobalDelaySetting g_xDefaultDelaySetting{96, 250.0f, 40, 30};

void (*g_pfnBandUpdate)(CGameMode_FennBand* mode) = nullptr;

namespace {
// Bits of m_unLoggedFaults: each kind of fault is logged once per mode, whatever value caused it.
constexpr uint32_t kFaultCharacterSlot = 1u << 0;
constexpr uint32_t kFaultInstrumentIndex = 1u << 1;
constexpr const char* kMusicPackage = "m_band";
constexpr float kFadeInSeconds = 1.0f;
}  // namespace

CGameMode_FennBand::CGameMode_FennBand(unsigned int flags, const char* name, int fromTransition)
    : CGameMode_WorldBase(flags, name, fromTransition), m_boFromTransition(fromTransition) {
  g_globalData.m_pxBandMode = this;
}

CGameMode_FennBand::~CGameMode_FennBand() {
  // Empty slots are passed too; StopNotes returns on null.
  for (TBandVoices* voices : m_apxVoices) StopNotes(voices);
  StopMusic();
  // The echo is global, so only the mode still entered as the band mode turns it off.
  if (g_globalData.m_pxBandMode == this) {
    bsDisableGlobalDelay();
    g_globalData.m_pxBandMode = nullptr;
  }
  g_globalData.m_unGameFlags &= ~GAMEFLAG_REMOTEDISTANCE;  // the trombone's slide
}

void CGameMode_FennBand::PlayMusic(int track) {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // On failure m_boMusicPlaying stays as it was, so a first call that fails leaves StopMusic
  // nothing to undo.
  if (!music || !feStreamHandler || !feStreamHandler->LoadStreamPackage(kMusicPackage)) return;
  char name[32];
  // Tracks count from 0 and file names from 1: track 0 plays "mu_band_piece_1.wav".
  std::snprintf(name, sizeof name, "mu_band_piece_%d.wav", track + 1);
  bkPrintf("CGameMode_FennBand: music \"%s\"\n", name);
  // The band's own loudness on every sub-stream.
  music->PlayStream(bkStringCRC(name, 0), 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  m_boMusicPlaying = 1;
}

void CGameMode_FennBand::StopMusic() {
  // Only a piece started by PlayMusic is stopped, which leaves other music and its package alone.
  if (!m_boMusicPlaying) return;
  m_boMusicPlaying = 0;
  bkPrintf("CGameMode_FennBand: music stopped\n");
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler) music->StopAndForget(1.0f);
  if (feStreamHandler) feStreamHandler->RemoveStreamPackage(kMusicPackage);
}

void CGameMode_FennBand::Update_Main() {
  CGameMode_WorldBase::Update_Main();
  // The transition world hands over on a black screen and leaves the fade-in to the world it hands to.
  CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  if (m_boFromTransition && !m_boFadedIn && !g_globalData.m_pxTransitionWorld && fade) {
    // Set even when the screen is already clear, so a later darkening is not taken for the
    // handover.
    m_boFadedIn = 1;
    if (fade->m_fLevel > 0.0f) fade->StartFade(FADETYPE_FROMBLACK, kFadeInSeconds, nullptr, nullptr, 0, 0);
  }
  if (g_pfnBandUpdate) g_pfnBandUpdate(this);
}

int CGameMode_FennBand::LogOnce(uint32_t bit, const char* what, int value) {
  if (m_unLoggedFaults & bit) return 0;
  m_unLoggedFaults |= bit;
  bkPrintf("CGameMode_FennBand: ERROR - %s %d: left out\n", what, value);
  return 1;
}

int CGameMode_FennBand::RegisterCharacter(int slot, CFWorldNode* node) {
  if (slot < 0 || slot >= BAND_CHARACTERS) {
    LogOnce(kFaultCharacterSlot, "character slot", slot);
    return 0;
  }
  m_apxCharacters[slot] = node;
  if (slot == BAND_CHARACTERS - 1) SetStarOfTheShow(BAND_NO_STAR, 0);
  return 1;
}

int CGameMode_FennBand::RegisterInstrument(int index, CFWorldNode* node, TBandVoices* voices) {
  if (index < 0 || index >= BAND_INSTRUMENTS) {
    LogOnce(kFaultInstrumentIndex, "instrument index", index);
    return 0;
  }
  m_apxInstruments[index] = node;
  m_apxVoices[index] = voices;
  return 1;
}

void CGameMode_FennBand::Forget(const CFWorldNode* node) {
  for (int i = 0; i < BAND_CHARACTERS; ++i)
    if (m_apxCharacters[i] == node) m_apxCharacters[i] = nullptr;
  for (int i = 0; i < BAND_INSTRUMENTS; ++i)
    if (m_apxInstruments[i] == node) {
      // The notes stop while the voices are still known; once the slot is cleared their handles
      // can't be reached from here.
      StopNotes(m_apxVoices[i]);
      m_apxInstruments[i] = nullptr;
      m_apxVoices[i] = nullptr;
    }
  if (m_pxSelectionSet == node) m_pxSelectionSet = nullptr;
  for (int k = 0; k < BAND_FLOWER_KINDS; ++k)
    for (int i = 0; i < m_anFlowerCount[k]; ++i)
      if (m_apxFlowers[k][i] == node) {
        // The set closes up: it keeps its flowers first.
        for (int j = i; j + 1 < m_anFlowerCount[k]; ++j) m_apxFlowers[k][j] = m_apxFlowers[k][j + 1];
        // With three flowers and the first removed, the second and third move down, the count
        // becomes 2 and slot 2 is cleared.
        m_apxFlowers[k][--m_anFlowerCount[k]] = nullptr;
        break;
      }
}

void CGameMode_FennBand::SetStarOfTheShow(int character, int) {
  // Anything outside 0 to 2 becomes BAND_NO_STAR.
  m_nStarOfTheShow = character >= 0 && character < BAND_CHARACTERS ? character : BAND_NO_STAR;
}

TBandVoices* CGameMode_FennBand::SelectedVoices() const {
  const int i = m_nSelectedInstrument;
  return i >= 0 && i < BAND_INSTRUMENTS ? m_apxVoices[i] : nullptr;
}

void CGameMode_FennBand::StopNotes(TBandVoices* voices) {
  if (!voices) return;
  for (int32_t& handle : voices->m_anNoteSounds) {
    if (handle && m_pxSFXManager) m_pxSFXManager->StopSound(handle);
    // Cleared even without a sound manager, so no old handle is stopped later.
    handle = 0;
  }
  voices->m_boNoteHeld = 0;
}

void CGameMode_FennBand::SilenceForPause() {
  TBandVoices* voices = SelectedVoices();
  // Outside play, or with no instrument selected, echo and voices stay untouched.
  if (m_eState != BANDSTATE_PLAYING || !voices) return;
  bsDisableGlobalDelay();
  StopNotes(voices);
  voices->m_boSilenced = 1;
  bkPrintf("CGameMode_FennBand: instrument %d silenced\n", m_nSelectedInstrument);
}

// The notes cut off by the pause don't resume, because their handles are gone; only the echo and
// the permission to sound come back.
void CGameMode_FennBand::RestoreAfterPause() {
  TBandVoices* voices = SelectedVoices();
  if (m_eState != BANDSTATE_PLAYING || !voices) return;
  bsEnableGlobalDelay(&g_xDefaultDelaySetting);
  voices->m_boSilenced = 0;
  bkPrintf("CGameMode_FennBand: instrument %d heard again\n", m_nSelectedInstrument);
}
