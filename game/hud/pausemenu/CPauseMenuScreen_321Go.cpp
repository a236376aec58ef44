/*
 * Runs a countdown whose step and remaining seconds live in two static variables, so they outlast
 * the page object. The constructor either resets them or takes them as they are, then looks up the
 * text overlay. Update drains the timer by the frame time and moves on one step at a time through
 * enterStep, which shows the text, reports and plays the sound. A pause press only asks the owner
 * for the main page and leaves the static state alone, so a page later built with `resume` 1 goes
 * on at the same step and time.
 */
#include "game/hud/pausemenu/CPauseMenuScreen_321Go.h"

#include <cstring>

#include "framework/CFController.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "world/CFActionListEntry.h"

namespace {
constexpr uint32_t kInputKind = fModeFocusBit(FMODESTACKFOCUS_INPUT);
constexpr uint32_t kUpdateKind = fModeFocusBit(FMODESTACKFOCUS_UPDATE);
constexpr int kRaceType = 2, kDrivingType = 3;
constexpr const char* kDrivingTexts[4] = {"DRIVING_START_THREE", "DRIVING_START_TWO", "DRIVING_START_ONE",
                                          "DRIVING_START_GO"};

// The index is checked against the table's range before it is used; "uk" and "us" both count as
// English.
bool english() {
  const char* code = bLanguage >= 0 && bLanguage < BLANGUAGE_COUNT ? bLanguageCode[bLanguage] : "";
  return std::strcmp(code, "uk") == 0 || std::strcmp(code, "us") == 0;
}
// Without a level the type is 0, which is neither race nor driving, so StepSound picks the timer
// sounds.
int gameType() {
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  return level ? level->m_eGameType : 0;
}
}  // namespace

int32_t CPauseMenuScreen_321Go::m_eCountdownState = COUNTDOWN_THREE;
float CPauseMenuScreen_321Go::m_fTimer = 0.0f;

const char* CPauseMenuScreen_321Go::StepSound(int step, int type, bool inEnglish) {
  static constexpr const char* kAnnouncer[4] = {"s_race_announcer_3.wav", "s_race_announcer_2.wav",
                                                "s_race_announcer_1.wav", "s_race_announcer_go.wav"};
  static constexpr const char* kAnnouncerOther[4] = {"s_sfx_race_announcer_3.wav", "s_sfx_race_announcer_2.wav",
                                                     "s_sfx_race_announcer_1.wav", "s_sfx_race_announcer_go.wav"};
  static constexpr const char* kTimer[4] = {"s_timer_03sec.wav", "s_timer_02sec.wav", "s_timer_01sec.wav",
                                            "s_timer_00sec.wav"};
  // The step indexes four-entry tables, so COUNTDOWN_DONE (4) has to stop here; playStep takes the
  // null as no sound.
  if (step < 0 || step > 3) return nullptr;
  if (type == kRaceType || type == kDrivingType) return inEnglish ? kAnnouncer[step] : kAnnouncerOther[step];
  return kTimer[step];
}

namespace {
void playStep(int step) {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  const char* sound = CPauseMenuScreen_321Go::StepSound(step, gameType(), english());
  if (level && level->soundContext && sound) level->soundContext->PlaySound(bkStringCRC(sound, 0), 255, 0);
}
}  // namespace

CPauseMenuScreen_321Go::CPauseMenuScreen_321Go(CGameMode_PauseMenu* owner, int resume)
    : CPauseMenuScreen(owner, "321Go Screen") {
  // The first step does not go through enterStep, so its sound is started here and no report is
  // sent for it.
  if (!resume) {
    m_eCountdownState = COUNTDOWN_THREE;
    m_fTimer = 3.0f;
    playStep(COUNTDOWN_THREE);
  }
  if (m_pxSector && owner) {
    if (CFWorldNode* set = Find("321Go Screen Overlay Set")) {
      m_pxMainNode = set;
      m_pxParameters = static_cast<TEC321GoOverlayParameters*>(
          fPauseMenuClassSettings(set->entityClass, FENTCLASS_321GOOVERLAY));
    }
    if (m_pxParameters) {
      // The string ids sit in the odd words: steps 0 to 3 read words 1, 3, 5 and 7.
      for (int i = 0; i < 4; ++i) m_aunStringIds[i] = m_pxParameters->words[2 * i + 1];
      CFWorldNode* text = m_pxParameters->text.node;
      if (text && text->type == FNODETYPE_OVERLAY) m_pxText = static_cast<CFWorldNodeOverlay*>(text)->AsStringOverlay();
      if (m_pxText) showStep();  // a resumed countdown shows its step again
    }
  }
  if (owner) owner->m_boPassInputThrough = 1;
  if (!m_pxText) {
    bkPrintf("CPauseMenuScreen_321Go: no overlay set, class or text: the countdown closes\n");
    CloseMenu(0);
  }
}

void CPauseMenuScreen_321Go::showStep() {
  const int step = m_eCountdownState;
  // A countdown resumed in COUNTDOWN_DONE would index past the four texts without this check.
  if (!m_pxText || step < 0 || step > 3) return;
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (gameType() == kDrivingType) {
    // Driving starts take their words from the level's own table.
    CFStringTableResource* table = level ? level->m_pxLevelStringTable : nullptr;
    // With no table, no entry or the table's bad-string marker, the overlay keeps the text it had.
    const unsigned short* text = table ? table->FindStringByCRC(bkStringCRC(kDrivingTexts[step], 0), 0) : nullptr;
    if (text && text != CFStringTableResource::badString) gShowPauseText(m_pxText, text);
    return;
  }
  gShowResidentStringId(m_pxText, m_aunStringIds[step], 0);
}

void CPauseMenuScreen_321Go::enterStep(int step) {
  // The state is set first because showStep reads it and Report passes its address to the opener.
  m_eCountdownState = step;
  bkPrintf("CPauseMenuScreen_321Go: step %d at frame %u\n", step, unsigned(g_globalData.m_unFrameCounter));
  showStep();
  if (step == COUNTDOWN_GO && m_pxOwner) m_pxOwner->SetOpaqueFlags(0, kInputKind);  // the player may move
  Report("321Go", &m_eCountdownState);
  playStep(step);
}

void CPauseMenuScreen_321Go::Input() {
  CGameMode_PauseMenu* o = m_pxOwner;
  if (!o || !gPauseChannelPressed(o->Controller(), PAUSECHANNEL_PAUSE)) return;
  // The pending flag goes with the request for the main page, and the update focus is claimed
  // along with the input focus while that page is open.
  o->m_boCountdownPending = 1;
  o->m_eNextPage = PAUSEMENU_MAIN;
  o->SetOpaqueFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
}

int CPauseMenuScreen_321Go::Update() {
  m_fTimer -= CFSystem::deltaTSeconds;
  // Clamping to exactly 0 is what makes the equality tests below work. One call enters at most one
  // step: a frame of 2.5 s from 3.0 leaves 0.5 and enters step two, the next call enters step one,
  // and that one then waits for 0.
  if (m_fTimer < 0.0f) m_fTimer = 0.0f;
  switch (m_eCountdownState) {
    case COUNTDOWN_THREE:
      if (m_fTimer <= 2.0f) enterStep(COUNTDOWN_TWO);
      break;
    case COUNTDOWN_TWO:
      if (m_fTimer <= 1.0f) enterStep(COUNTDOWN_ONE);
      break;
    case COUNTDOWN_ONE:
      if (m_fTimer == 0.0f) {
        // The timer is loaded again so that the go text stays for one more second.
        m_fTimer = 1.0f;
        enterStep(COUNTDOWN_GO);
        if (CFActionListEntry* list = m_pxOwner ? m_pxOwner->m_pxCompletionActions : nullptr) {
          // The owner's pointer is cleared before the list runs, so the list runs once and a new
          // list stored by one of its actions is not wiped afterwards.
          m_pxOwner->m_pxCompletionActions = nullptr;
          frResetActionList(list);
          frExecCompleteActionList(list);
        }
      }
      break;
    case COUNTDOWN_GO:
      // This runs from the first update after the go step was entered, and again on each one until
      // the second is over.
      if (m_pxOwner) m_pxOwner->m_boPassInputThrough = 0;
      if (m_fTimer == 0.0f) m_eCountdownState = COUNTDOWN_DONE;
      break;
    default:
      // COUNTDOWN_DONE arrives here one update after the go second ran out; the opener gets its
      // report while the page still exists.
      Report("321Go", &m_eCountdownState);
      CloseMenu(0);  // deletes this page: nothing may follow
      break;
  }
  // A constant, so no member is read after the close above.
  return PAUSEMENU_COUNTDOWN;
}
