/*
 * Runs the audio, video and controller option pages. The list's callback notes the highlighted
 * item; Update then reads left and right each frame, writes a change into the live options record
 * and passes it to the sound or display code where needed. Input marks a page as closing, and the
 * next Update answers with the options page instead of its own id. The two gApply functions clamp
 * and apply a value without needing a page.
 */
#include "game/hud/pausemenu/CPauseMenuOptionScreens.h"

#include <cstdlib>
#include <cstring>

#include "display/gcDisplay.h"
#include "framework/CFController.h"
#include "framework/CFStreamHandler.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "sound/sound.h"

namespace {
// The page constructors pass these arrays with a hand-written count (3, 3 and 1), and the refresh
// loop indexes them by it, so a changed array needs its count changed too.
constexpr EQMVGameVariable kAudioVariables[] = {1, 2, 3};
constexpr EQMVGameVariable kVideoVariables[] = {66, 67, 4};
constexpr EQMVGameVariable kControllerVariables[] = {4};
constexpr EQMVGameVariable kConversationLine = 26;
constexpr int kVolumeMax = 255;

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The shown overlays of the variable brought up to date: the first, and every further one of a bit word.
void refreshVariable(EQMVGameVariable variable) {
  COverlayManager* manager = g_globalData.m_pxOverlayManager;
  COverlayData* record = manager ? manager->FindOverlayByGameType(variable, OVERLAYFIND_SHOWN, nullptr) : nullptr;
  if (!record || !record->m_pxOverlay) return;
  record->m_pxOverlay->Refresh();
  // Only a bit word is followed past its first overlay: handing the last record back to the search
  // continues after it, and null ends the loop.
  if (record->m_pxOverlay->m_xVariable.m_eKind != VARKIND_BITWORD) return;
  while ((record = manager->FindOverlayByGameType(variable, OVERLAYFIND_SHOWN, record)) != nullptr)
    if (record->m_pxOverlay) record->m_pxOverlay->Refresh();
}

void applyVolume(int index, int volume) {
  // The effects volume goes straight to the sample player and is handled first because it needs no
  // stream handler; music and speech are stream groups, set only while the music handler or speech
  // manager exists.
  if (index == 1) {
    bsSetGlobalSampleVolume(volume);
    return;
  }
  if (!feStreamHandler) return;
  if (index == 0 && g_globalData.m_pxMusicHandler) feStreamHandler->SetGroupVolume(bkStringCRC("music", 0), volume);
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (index == 2 && resident && resident->m_pxSpeechManager)
    feStreamHandler->SetGroupVolume(bkStringCRC("__speech__", 0), volume);
}

// An index other than 0 or 1 lands on the speech volume, so callers check for 0 to 2 beforehand.
int32_t* volumeField(TGameOptions* o, int index) {
  return index == 0 ? &o->m_nMusicVolume : index == 1 ? &o->m_nEffectsVolume : &o->m_nSpeechVolume;
}
}  // namespace

// The clamped value is stored first and then read back for the engine, so record and sound agree.
// With the slider's step of 10, 250 becomes 260 and is kept as 255; going down from there gives
// 245 and so on to 5, then -5 is kept as 0.
void gApplyVolumeOption(TGameOptions* options, int index, int volume) {
  if (!options || index < 0 || index > 2) return;
  *volumeField(options, index) = clampInt(volume, 0, kVolumeMax);
  applyVolume(index, *volumeField(options, index));
}

void gApplyScreenOffsetOption(TGameOptions* options, int offset) {
  if (!options) return;
  const int limit = CPauseMenuScreen_VideoOptions::kScreenOffsetLimit;
  // Only the horizontal offset is clamped in the record; the vertical one is clamped for this call
  // and its stored value left alone. At 50 a further step gives 51, kept as 50.
  options->m_nScreenOffsetX = clampInt(offset, -limit, limit);
  bdSetScreenOffset(options->m_nScreenOffsetX, clampInt(options->m_nScreenOffsetY, -limit, limit), 0);
}

CPauseMenuOptionScreen::CPauseMenuOptionScreen(CGameMode_PauseMenu* owner, const char* sector, const char* setName,
                                               TPauseMenuListCallback callback, const EQMVGameVariable* variables,
                                               int variableCount)
    : CPauseMenuScreen(owner, sector) {
  if (!AttachList(setName, callback)) return;
  // The owner's buffer sets the number of bytes copied, so the options record must be at least
  // that long.
  if (const TGameOptions* options = Options())
    std::memcpy(owner->m_aucOptionsBackup, options, sizeof owner->m_aucOptionsBackup);
  for (int i = 0; i < variableCount; ++i) refreshVariable(variables[i]);
}

// Detaching here, before the base destructor hides the sector, keeps the list from calling a page
// that is gone.
CPauseMenuOptionScreen::~CPauseMenuOptionScreen() { DetachList(); }

TGameOptions* CPauseMenuOptionScreen::Options() const { return g_globalData.m_pxGameOptions; }

// AttachList hands the page itself over as `user`, which the cast relies on. Back is ignored here
// because Input reads it from the controller.
void CPauseMenuOptionScreen::OptionsMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  auto* page = static_cast<CPauseMenuOptionScreen*>(user);
  if (!page) return;
  if (reason == MENUCALLBACK_CHOSEN) {
    page->m_boItemChosen = 1;
    page->m_nCurrentItem = int32_t(item);
  } else if (reason == MENUCALLBACK_MOVED) {
    page->m_nCurrentItem = int32_t(item);
  }
}

int CPauseMenuOptionScreen::HorizontalMove(bool switches) const {
  return gPauseHorizontalMove(m_pxOwner ? m_pxOwner->Controller() : nullptr, switches);
}

int CPauseMenuOptionScreen::ClosedAnswer() {
  return g_globalData.m_pxFullFrontEnd ? PAUSEMENU_BACKTOOPTIONS : PAUSEMENU_OPTIONS;
}

void CPauseMenuOptionScreen::ReportChange() {
  if (!m_boChanged || m_boChangedReported || !m_pxList) return;
  if (g_globalData.m_pxFullFrontEnd) g_globalData.m_unGameFlags |= GAMEFLAG_OPTIONCHANGED;
  m_boChangedReported = 1;
}

// Left and right both flip the bit, since the direction is not looked at. With bit 0 the sound
// plays but nothing flips and the answer is 0; the video page's position bar gets its sound on a
// first press this way.
int CPauseMenuOptionScreen::ToggleSwitch(uint32_t bit) {
  if (!HorizontalMove(true)) return 0;
  m_boChanged = 1;
  gPlayMenuSound(m_pxOwner->soundContext, gMenuSoundMove());
  if (TGameOptions* options = Options(); options && bit) options->m_unFlags ^= bit;
  return bit ? 1 : 0;
}

void CPauseMenuOptionScreen::TakeChosen() { m_boItemChosen = 0; }

void CPauseMenuOptionScreen::Input() {
  const CFController* controller = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  if (!controller) return;
  if (gPauseChannelPressed(controller, PAUSECHANNEL_BACK)) m_boClosing = 1;
  CPauseMenuScreen::Input();  // pause in a level closes the whole menu: nothing may follow
}

// Audio.
CPauseMenuScreen_AudioOptions::CPauseMenuScreen_AudioOptions(CGameMode_PauseMenu* owner)
    : CPauseMenuOptionScreen(owner, "Audio Options Menu", "Audio Options Menu Set", AudioMenuCallback,
                             kAudioVariables, 3) {
  // Starting from the current values keeps the page from playing an adjust sound as it opens.
  if (const TGameOptions* o = Options())
    m_anLastVolume[0] = o->m_nMusicVolume, m_anLastVolume[1] = o->m_nEffectsVolume,
    m_anLastVolume[2] = o->m_nSpeechVolume;
}

void CPauseMenuScreen_AudioOptions::AudioMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  OptionsMenuCallback(reason, item, user);
}

int CPauseMenuScreen_AudioOptions::Update() {
  TGameOptions* o = Options();
  if (m_boClosing) {
    // The slider sound left the effects at full volume: every volume back to its option.
    for (int i = 0; i < 3 && o; ++i) applyVolume(i, *volumeField(o, i));
    return ClosedAnswer();
  }
  ReportChange();
  // This compares before the new move is read, so a change is heard on the next frame. A push
  // against the end of the bar (255 + 10, clamped to 255) leaves the value equal and stays silent.
  for (int i = 0; i < 3 && o; ++i)
    if (*volumeField(o, i) != m_anLastVolume[i]) {
      m_pxOwner->PlayVolumeAdjustSound(1 + i);
      m_anLastVolume[i] = *volumeField(o, i);
    }
  if (o && m_nCurrentItem >= 0 && m_nCurrentItem < 3)
    if (const int move = HorizontalMove(false)) {
      m_boChanged = 1;
      gApplyVolumeOption(o, m_nCurrentItem, *volumeField(o, m_nCurrentItem) + move * AUDIO_OPTIONS_SLIDER_STEP);
      static constexpr const char* kNames[3] = {"music", "effects", "speech"};
      bkPrintf("CPauseMenuScreen_AudioOptions: %s volume %d\n", kNames[m_nCurrentItem], *volumeField(o, m_nCurrentItem));
    }
  TakeChosen();
  return PAUSEMENU_AUDIOOPTIONS;
}

// Video.
CPauseMenuScreen_VideoOptions::CPauseMenuScreen_VideoOptions(CGameMode_PauseMenu* owner)
    : CPauseMenuOptionScreen(owner, "Video Options Menu", "Video Options Menu Set", VideoMenuCallback,
                             kVideoVariables, 3) {}

void CPauseMenuScreen_VideoOptions::VideoMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user) {
  OptionsMenuCallback(reason, item, user);
}

int CPauseMenuScreen_VideoOptions::Update() {
  if (m_boClosing) return ClosedAnswer();
  ReportChange();
  TGameOptions* o = Options();
  if (o && m_nCurrentItem == 0)
    if (const int move = HorizontalMove(false)) {
      m_boChanged = 1;
      gApplyScreenOffsetOption(o, o->m_nScreenOffsetX + move);
      bkPrintf("CPauseMenuScreen_VideoOptions: screen offset %d\n", o->m_nScreenOffsetX);
    }
  static constexpr uint32_t kBits[3] = {0, GAMEOPTION_HUDVARIABLE26, GAMEOPTION_INFOTEXTTIME};
  // The flag is tested after the toggle, so it holds the new state and the branch runs only when
  // subtitles have just gone on, not off.
  if (o && m_nCurrentItem >= 0 && m_nCurrentItem < 3 && ToggleSwitch(kBits[m_nCurrentItem]) &&
      m_nCurrentItem == 1 && (o->m_unFlags & GAMEOPTION_HUDVARIABLE26)) {
    // Subtitles turned on while a line is spoken: the line shows at once.
    COverlayManager* manager = g_globalData.m_pxOverlayManager;
    // The search takes any overlay, not just shown ones, because the line's may be hidden while
    // subtitles are off.
    if (COverlayData* line = manager ? manager->FindOverlayByGameType(kConversationLine, OVERLAYFIND_ANY, nullptr)
                                     : nullptr;
        line && line->m_pxOverlay)
      line->m_pxOverlay->ValueChanged();
  }
  TakeChosen();
  return PAUSEMENU_VIDEOOPTIONS;
}

// Controller.
CPauseMenuScreen_ControllerOptions::CPauseMenuScreen_ControllerOptions(CGameMode_PauseMenu* owner)
    : CPauseMenuOptionScreen(owner, "Controller Options Menu", "Controller Options Menu Set",
                             ControllerMenuCallback, kControllerVariables, 1) {}

void CPauseMenuScreen_ControllerOptions::ControllerMenuCallback(EMenuCallbackReason reason, unsigned int item,
                                                                void* user) {
  OptionsMenuCallback(reason, item, user);
}

int CPauseMenuScreen_ControllerOptions::Update() {
  if (m_boClosing) return ClosedAnswer();
  ReportChange();
  if (m_nCurrentItem == 0 || m_nCurrentItem == 1)
    ToggleSwitch(m_nCurrentItem == 0 ? GAMEOPTION_INVERTX : GAMEOPTION_INVERTY);
  TakeChosen();
  return PAUSEMENU_CONTROLLEROPTIONS;
}
