/*
 * Runs the band game as a small state machine kept in the mode: choosing an instrument, choosing
 * the music, starting and playing. gBandUpdate refreshes the remote, turns it into a TBandInput
 * and handles one state per frame; startPlaying and stopPlaying set up and take down what play
 * needs, and enterState moves between states. Both choices walk only offered items, through
 * nextOffered and the unlock rules. The selection, held buttons, controller and flower sets live
 * in CGameMode_FennBand, which carries them from frame to frame.
 */
#include "game/minigames/band/CBandGame.h"

#include <cmath>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CRevolutionController.h"
#include "game/core/PauseMenuHooks.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "game/minigames/band/BandUnlocks.h"
#include "game/minigames/band/CPropBandCharacter.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "game/minigames/band/CRefBandFlower.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeGroup.h"
#include "kernel/debug.h"
#include "sound/reverb.h"

namespace {
// The order is shared: a channel's number is its place in g_axBandInputs and in kButtonOfChannel,
// so a new channel has to go into all three at the same place, and needs a binding.
enum EBandChannel {
  BANDCH_A, BANDCH_B, BANDCH_1, BANDCH_2, BANDCH_UP, BANDCH_DOWN, BANDCH_LEFT, BANDCH_RIGHT, BANDCH_MINUS,
  BANDCH_PLUS, BANDCH_COUNT
};
constexpr int PAUSEPAGE_FENNBAND = 22;
// Slot 3 gives bit 7, the last below the flower bits, so these masks have room for four slots.
constexpr uint32_t kFaultEmptySlot = 1u << 4;   // + character slot
constexpr uint32_t kFaultFlowers = 1u << 8;      // + flower kind

_TFInputChannelDesc g_axBandInputs[] = {
    {"A", nullptr, 0, 0, 0, 0},    {"B", nullptr, 0, 0, 0, 0},     {"One", nullptr, 0, 0, 0, 0},
    {"Two", nullptr, 0, 0, 0, 0},  {"Up", nullptr, 0, 0, 0, 0},    {"Down", nullptr, 0, 0, 0, 0},
    {"Left", nullptr, 0, 0, 0, 0}, {"Right", nullptr, 0, 0, 0, 0}, {"Minus", nullptr, 0, 0, 0, 0},
    {"Plus", nullptr, 0, 0, 0, 0}, {nullptr, nullptr, 0, 0, 0, 0}};
_TFInputBindingDesc g_axBandInputBindings[] = {
    {BANDCH_A, biMakeCode(BI_KEY_A, 0), 0, 0},
    {BANDCH_B, biMakeCode(BI_KEY_B, 0), 0, 0},
    {BANDCH_1, biMakeCode(BI_KEY_1, 0), 0, 0},
    {BANDCH_2, biMakeCode(BI_KEY_2, 0), 0, 0},
    {BANDCH_UP, biMakeCode(BI_KEY_DPAD_UP, 0), 0, 0},
    {BANDCH_DOWN, biMakeCode(BI_KEY_DPAD_DOWN, 0), 0, 0},
    {BANDCH_LEFT, biMakeCode(BI_KEY_DPAD_LEFT, 0), 0, 0},
    {BANDCH_RIGHT, biMakeCode(BI_KEY_DPAD_RIGHT, 0), 0, 0},
    {BANDCH_MINUS, biMakeCode(BI_KEY_MINUS, 0), 0, 0},
    {BANDCH_PLUS, biMakeCode(BI_KEY_PLUS, 0), 0, 0},
    {-1, 0, 0, 0}};
constexpr uint32_t kButtonOfChannel[BANDCH_COUNT] = {BANDBUTTON_A,    BANDBUTTON_B,     BANDBUTTON_1,     BANDBUTTON_2,
                                                     BANDBUTTON_UP,   BANDBUTTON_DOWN,  BANDBUTTON_LEFT,  BANDBUTTON_RIGHT,
                                                     BANDBUTTON_MINUS, BANDBUTTON_PLUS};

CPropBandCharacter* characterOf(const CGameMode_FennBand* mode, int slot) {
  // An empty slot and a slot out of range both give null, so callers need a single check. The cast
  // relies on the slots holding CPropBandCharacter nodes, as its PostLoadFixup registers them.
  return slot >= 0 && slot < BAND_CHARACTERS ? static_cast<CPropBandCharacter*>(mode->m_apxCharacters[slot])
                                             : nullptr;
}
CPropBandInstrument* instrumentOf(const CGameMode_FennBand* mode, int index) {
  return index >= 0 && index < BAND_INSTRUMENTS ? static_cast<CPropBandInstrument*>(mode->m_apxInstruments[index])
                                                : nullptr;
}

bool instrumentOffered(const CGameMode_FennBand* mode, int i) {
  // The slot is read without a range check, so i has to be a valid instrument index. An instrument
  // absent from the world is not offered even when unlocked.
  return mode->m_apxInstruments[i] &&
         gBandItemOpen(g_globalData.m_pxGameProgress, gBandInstrumentBit(i), gBandAllOpen(mode));
}
bool trackOffered(const CGameMode_FennBand* mode, int t) {
  return gBandItemOpen(g_globalData.m_pxGameProgress, gBandPieceBit(t), gBandAllOpen(mode));
}

// The next item offered of `count` from `from` in steps of `step` (±1), wrapping; `from` itself when it is alone,
// -1 when none is.
template <typename Offered>
int nextOffered(int from, int step, int count, Offered offered) {
  for (int k = 1; k <= count; ++k) {
    // Adding count brings a negative remainder back into range: from 0 by -1 of 8 gives (-1 + 8) %
    // 8 = 7. A start of -1 with step 1 tries item 0 first.
    const int i = ((from + step * k) % count + count) % count;
    if (offered(i)) return i;
  }
  return -1;
}
int nextInstrument(const CGameMode_FennBand* mode, int from, int step) {
  return nextOffered(from, step, BAND_INSTRUMENTS, [mode](int i) { return instrumentOffered(mode, i); });
}
int nextTrack(const CGameMode_FennBand* mode, int from, int step) {
  return nextOffered(from, step, BAND_MUSIC_TRACKS, [mode](int t) { return trackOffered(mode, t); });
}

void enterState(CGameMode_FennBand* mode, int state) {
  mode->m_eState = state;
  bkPrintf("CGameMode_FennBand: state %d\n", state);
  // States past the music choice leave the characters where they stand. Going home also frees
  // their stage splines for the next takeTheStage.
  if (state > BANDSTATE_CHOOSEMUSIC) return;
  for (int c = 0; c < BAND_CHARACTERS; ++c)
    if (CPropBandCharacter* character = characterOf(mode, c)) character->GoHome();
}

// Every character but the star to its stage spline, the alternative one when another took that.
void takeTheStage(CGameMode_FennBand* mode, CPropBandInstrument* instrument) {
  for (int c = 0; c < BAND_CHARACTERS; ++c) {
    CPropBandCharacter* character = characterOf(mode, c);
    const TECFennBandCharacterParameters* s = character ? character->Settings() : nullptr;
    if (!s) continue;
    if (c == mode->m_nStarOfTheShow) {
      // The star steps up to the instrument it plays.
      band::placeAtNode(character, instrument);
      character->m_pxStageSpline = nullptr;
      continue;
    }
    // Claims made earlier in the outer loop count, so the lower slot wins: if slots 0 and 2 name
    // one spline, 0 gets it and 2 gets its alternative. The star claims none.
    bool taken = false;
    for (int o = 0; o < BAND_CHARACTERS; ++o) {
      CPropBandCharacter* other = characterOf(mode, o);
      if (o != c && other && s->stageSpline.node && other->m_pxStageSpline == s->stageSpline.node) taken = true;
    }
    CFWorldNode* spline = taken ? s->altStageSpline.node : s->stageSpline.node;
    // A claim is recorded only when the placing succeeded, so a failed one does not block the
    // spline for others.
    if (band::placeOnKnot(character, spline, -1)) character->m_pxStageSpline = spline;
  }
}

// The strikes of both hands are watched only while an instrument is played.
void watchStrikes(bool on) {
  CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  // State 0 marks a detector as idle for gBandReadInput. Clearing them all first keeps detectors
  // of an earlier piece from counting.
  for (CRevolutionController::StrikeDetector& d : remote.strikeDetectors) d.state = 0;
  remote.pointerWanted = on ? 1 : 0;
  if (!on) return;
  remote.CreateStrikeDetector(CONTROLLERPART_REMOTE);
  remote.CreateStrikeDetector(CONTROLLERPART_NUNCHUK);
}

void startPlaying(CGameMode_FennBand* mode) {
  // A world short of a band member plays without one.
  for (int c = 0; c < BAND_CHARACTERS; ++c)
    if (!mode->m_apxCharacters[c]) mode->LogOnce(kFaultEmptySlot << c, "no band member in character slot", c);
  CPropBandInstrument* instrument = instrumentOf(mode, mode->m_nSelectedInstrument);
  // The star is chosen before the stage is taken, because takeTheStage puts that character at the
  // instrument and the others on splines.
  mode->SetStarOfTheShow(gBandChooseStar(mode, mode->m_nSelectedInstrument), 0);
  takeTheStage(mode, instrument);
  bkPrintf("CGameMode_FennBand: instrument %d, music %d, star %d\n", mode->m_nSelectedInstrument,
           mode->m_nMusicTrack, mode->m_nStarOfTheShow);
  if (instrument) {
    instrument->TakeControl();
    instrument->ShowLeaderProps(1);
  }
  watchStrikes(true);
  bsEnableGlobalDelay(&g_xDefaultDelaySetting);
  mode->PlayMusic(mode->m_nMusicTrack);
  // The state changes last, once the rest is set up, since it is what lets gBandUpdate pass input
  // to the instrument and the camera glide.
  enterState(mode, BANDSTATE_PLAYING);
}

void stopPlaying(CGameMode_FennBand* mode) {
  if (CPropBandInstrument* instrument = instrumentOf(mode, mode->m_nSelectedInstrument)) instrument->GiveUpControl();
  watchStrikes(false);
  mode->StopMusic();
  bsDisableGlobalDelay();
  enterState(mode, BANDSTATE_CHOOSEINSTRUMENT);
}

CFController* controllerOf(CGameMode_FennBand* mode) {
  // Made on first use. If creation fails it is tried again on the next frame, and gBandReadInput
  // takes the null as no buttons held.
  if (!mode->m_pxController) {
    mode->m_pxController = mode->CreateController(0, BANDCH_COUNT, g_axBandInputs, g_axBandInputBindings);
    // Made while the mode is already in view: its map is switched on as a gain of view would.
    if (mode->m_pxController) mode->m_pxController->fGainedVisibility();
  }
  return mode->m_pxController;
}
}  // namespace

void gBandGatherFlowers(CGameMode_FennBand* mode, CFWorldNode* group) {
  // Set before the group is checked, so a world without one is searched only once.
  mode->m_boFlowersGathered = 1;
  if (!group || group->type != FNODETYPE_GROUP) return;
  auto* g = static_cast<CFWorldNodeGroup*>(group);
  for (int m = 0; m < g->memberCount; ++m) {
    CFWorldNode* flower = g->members[m];
    const TECFennBandFlowerParameters* s =
        flower && dynamic_cast<CRefBandFlower*>(flower) ? fFennBandFlowerSettings(flower->entityClass) : nullptr;
    if (!s) continue;
    const int kind = s->kind ? 1 : 0;
    // A reference into the mode: the increment below both picks the slot and keeps the total. The
    // limit is tested first so that the write stays inside the set.
    int32_t& count = mode->m_anFlowerCount[kind];
    if (count == BAND_FLOWERS_OF_A_KIND) {
      mode->LogOnce(kFaultFlowers << kind, "more than eight flowers of kind", kind);
      band::showNode(flower, 0);
      continue;
    }
    mode->m_apxFlowers[kind][count++] = flower;
  }
}

int gBandAllOpen(const CGameMode_FennBand* mode) {
  // Only a start from the command line reaches the band without its transition world: a test or debug start,
  // which, like the seed locator such a start is given, gets every item.
  return !mode->m_boFromTransition;
}

int gBandChooseStar(const CGameMode_FennBand* mode, int index) {
  for (int c = 0; c < BAND_CHARACTERS; ++c)
    if (CPropBandCharacter* character = characterOf(mode, c); character && character->Leads(index)) return c;
  CPropBandInstrument* instrument = instrumentOf(mode, index);
  const TECFennBandInstrumentParameters* s = instrument ? instrument->Settings() : nullptr;
  return s && characterOf(mode, s->characterIndex) ? s->characterIndex : BAND_NO_STAR;
}

// With A held before (1) and both A and B down now (3), pressed is 3 & ~1 = 2, which is B alone.
TBandInput gBandReadInput(const CFController* c, uint32_t heldBefore) {
  TBandInput in;
  for (int ch = 0; ch < BANDCH_COUNT; ++ch) {
    const _TBIInputChannel* channel = c && c->channelCount > ch ? c->Channel(ch) : nullptr;
    if (channel && channel->value != 0) in.held |= kButtonOfChannel[ch];
  }
  // Presses against the band's own last frame: the world may not run every frame the input does.
  in.pressed = in.held & ~heldBefore;
  const CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  in.pointerOn = remote.pointerRead && remote.pointer.valid > 0;
  in.pointerX = remote.pointer.posX;
  in.pointerY = -remote.pointer.posY;  // the pointer's y grows down the screen
  for (const CRevolutionController::StrikeDetector& d : remote.strikeDetectors) {
    // A detector of any part but the nunchuk counts as the remote's, and several strikes in one
    // frame still give 1.
    if (d.state == 0 || !d.struckThisFrame) continue;
    (d.part == CONTROLLERPART_NUNCHUK ? in.nunchukStrike : in.remoteStrike) = 1;
  }
  in.shake = remote.shakeDuration[CONTROLLERPART_REMOTE] > 0;
  // Twisting the remote tips gravity across its x axis.
  in.roll = remote.unitVectors[CRevolutionController::Slot(remote.head, -1)][CONTROLLERPART_REMOTE][0];
  return in;
}

void gBandUpdate(CGameMode_FennBand* mode) {
  // No player reads the remote's motion here: the band does.
  CRevolutionController::ms_Controllers[0].Update(CFSystem::deltaT60ths, false);
  if (!mode->m_boFlowersGathered)
    gBandGatherFlowers(mode, mode->FindNodeByCrc(bkStringLwrCRC("Flower Group", 0), nullptr, 0));
  const TBandInput input = gBandReadInput(controllerOf(mode), mode->m_unHeldButtons);
  // Stored before the return for the pause page, so that a plus still held on the next frame is
  // not taken as a new press.
  mode->m_unHeldButtons = input.held;
  const auto pressed = [&](uint32_t button) { return (input.pressed & button) != 0; };
  if (pressed(BANDBUTTON_PLUS) && gPauseMenuOpen(g_globalData.m_pxPauseMenu, PAUSEPAGE_FENNBAND)) return;
  // One case runs per frame: the A that confirms the instrument cannot also confirm the music,
  // which needs a fresh press.
  switch (mode->m_eState) {
    case BANDSTATE_CHOOSEINSTRUMENT: {
      // Replaces a missing or no longer offered selection by the first one offered. If there is
      // none it becomes -1, and the steps and A below do nothing.
      if (mode->m_nSelectedInstrument < 0 || !instrumentOffered(mode, mode->m_nSelectedInstrument))
        mode->m_nSelectedInstrument = nextInstrument(mode, -1, 1);
      const int step = pressed(BANDBUTTON_RIGHT) ? 1 : pressed(BANDBUTTON_LEFT) ? -1 : 0;
      if (step && mode->m_nSelectedInstrument >= 0) {
        mode->m_nSelectedInstrument = nextInstrument(mode, mode->m_nSelectedInstrument, step);
        mode->m_nChoiceStep = step;
      }
      if (pressed(BANDBUTTON_A) && mode->m_nSelectedInstrument >= 0) {
        mode->m_unSeenItems |= gBandSeenBit(gBandInstrumentBit(mode->m_nSelectedInstrument));
        if (!trackOffered(mode, mode->m_nMusicTrack)) {
          // Only pieces this band has no music for are unlocked: its first piece plays rather than none.
          const int first = nextTrack(mode, -1, 1);
          // With only piece 6 unlocked, gBandItemOpen refuses tracks 0 to 2, nextTrack gives -1
          // and track 0 is set.
          mode->m_nMusicTrack = first >= 0 ? first : 0;
        }
        enterState(mode, BANDSTATE_CHOOSEMUSIC);
      }
      break;
    }
    case BANDSTATE_CHOOSEMUSIC: {
      const int step = pressed(BANDBUTTON_DOWN) ? 1 : pressed(BANDBUTTON_UP) ? -1 : 0;
      // Here -1 stands for no step as well as for nothing offered; either way the track stays,
      // including the fallback set on entry.
      if (const int next = step ? nextTrack(mode, mode->m_nMusicTrack, step) : -1; next >= 0) {
        mode->m_nMusicTrack = next;
        mode->m_nChoiceStep = step;
      }
      // The step above is already applied, so up or down together with A confirms the new track. B
      // wins over A.
      if (pressed(BANDBUTTON_B)) {
        enterState(mode, BANDSTATE_CHOOSEINSTRUMENT);
      } else if (pressed(BANDBUTTON_A)) {
        mode->m_unSeenItems |= gBandSeenBit(gBandPieceBit(mode->m_nMusicTrack));
        enterState(mode, BANDSTATE_STARTING);
      }
      break;
    }
    case BANDSTATE_STARTING:
      startPlaying(mode);
      break;
    case BANDSTATE_PLAYING:
      // Checked before Play, so the frame that stops the piece passes no input to the instrument.
      if (pressed(BANDBUTTON_MINUS)) {
        stopPlaying(mode);
        break;
      }
      if (CPropBandInstrument* instrument = instrumentOf(mode, mode->m_nSelectedInstrument))
        instrument->Play(input);
      break;
    default:
      break;
  }
}
