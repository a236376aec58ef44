/*
 * Update turns the driving state's countdown time into a step number and acts only when that
 * number differs from the one of the frame before, so a step is written and sounded once.
 * PostLoadFixup has to find the go overlay first; the texts are fetched later, by the first
 * Update. The base set is updated even without a player, and the rest then stays idle.
 */
#include "game/hud/overlays/COverlayDrivingStartCountdown.h"

#include "framework/CFSoundContext.h"
#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "world/CFWorldSector.h"

namespace {
// Indexed by step number, 0 being GO, in the same order as m_apTexts and the sound tables in
// StepSound.
constexpr const char* kTextNames[4] = {"DRIVING_START_GO", "DRIVING_START_ONE", "DRIVING_START_TWO",
                                       "DRIVING_START_THREE"};
constexpr int kThree = 3;

bool englishLanguage() { return bLanguage == BLANGUAGE_UK || bLanguage == BLANGUAGE_US; }

void showOverlay(CFWorldNode* overlay, bool show) {
  if (!overlay) return;
  const bool shown = (overlay->nodeFlags & FNODE_SHOWN) != 0;
  // ShowNode is called only on a real change, since Update asks for the overlay to be shown on
  // every frame of the count.
  if (shown != show) overlay->ShowNode(show ? 1 : 0);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayDrivingStartCountdown() { return gNodeFactory<COverlayDrivingStartCountdown>(); }

const char* COverlayDrivingStartCountdown::StepSound(int step, bool english) {
  static constexpr const char* kSpoken[4] = {"s_race_announcer_go.wav", "s_race_announcer_1.wav",
                                             "s_race_announcer_2.wav", "s_race_announcer_3.wav"};
  static constexpr const char* kPlain[4] = {"s_sfx_race_announcer_go.wav", "s_sfx_race_announcer_1.wav",
                                            "s_sfx_race_announcer_2.wav", "s_sfx_race_announcer_3.wav"};
  // Null outside 0 to 3; Update checks the range before it hashes the name.
  if (step < 0 || step > 3) return nullptr;
  return english ? kSpoken[step] : kPlain[step];
}

TECDrivingOverlayParameters* COverlayDrivingStartCountdown::settings() const {
  return fWorldOverlayClassSettings<TECDrivingOverlayParameters>(entityClass, FENTCLASS_DRIVINGCOUNTDOWNOVERLAY);
}

void COverlayDrivingStartCountdown::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CFWorldSector* global = level ? level->globalSector : nullptr;
  // A level without this node leaves the pointer null, which the later uses test for.
  m_pxGoOverlay = global ? fAsStringOverlay(global->FindNodeByCrc(bkStringLwrCRC("Go String Overlay", 0))) : nullptr;
  if (const TECDrivingOverlayParameters* c = settings()) UtilSwitchOffEffectRecursive(c->second.node, 0, 0, 0);
}

void COverlayDrivingStartCountdown::showThree() {
  if (m_apTexts[kThree] && m_pxGoOverlay) m_pxGoOverlay->SetString(m_apTexts[kThree]);
}

void COverlayDrivingStartCountdown::FixupStrings() {
  // Set before the lookup, so the texts are sought once, even when the level has no string table.
  m_boStringsFixed = 1;
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (CFStringTableResource* table = level ? level->m_pxLevelStringTable : nullptr) {
    for (int i = 0; i < 4; ++i) {
      m_aunTextIds[i] = bkStringCRC(kTextNames[i], 0);
      m_apTexts[i] = table->FindStringByCRC(m_aunTextIds[i], 0);
    }
  }
  // 5 is outside the steps 0 to 3, so the first step reached counts as a change.
  m_nNumber = 5;
  showThree();
}

void COverlayDrivingStartCountdown::Update() {
  CPropMainCharacter* mc = CPropMainCharacter::FirstPlayer();
  CMainCharacterStateDrive* drive = mc ? &mc->states.Drive : nullptr;
  const float c = drive ? drive->countdown : 0.0f;
  // Taken before FixupStrings and the new step, so that the comparison below sees last frame's
  // number.
  m_nPreviousNumber = m_nNumber;
  if (!m_boStringsFixed) FixupStrings();
  CFWorldNodeOverlaySet::Update();
  if (!drive) return;

  if (!drive->countdownRunning) {
    // After the count the overlay is hidden once and THREE is put back, ready for the next start.
    if (m_pxGoOverlay && (m_pxGoOverlay->nodeFlags & FNODE_SHOWN)) {
      m_pxGoOverlay->ShowNode(0);
      showThree();
    }
  } else {
    if (c <= -1.0f) {
      // The effects are left as they are on this frame; the next Update takes the branch above and
      // hides the overlay.
      drive->countdownRunning = 0;
      return;
    }
    showOverlay(m_pxGoOverlay, true);
    // Truncation gives the step: 2.4 becomes 3, 0.5 becomes 1 and -0.5 becomes 0, GO. From 3.0 up
    // the number keeps its old value.
    if (c < 3.0f) m_nNumber = int(1.0f + c);
    if (drive->checkpointTimer.clock > 0.0f && m_nNumber != m_nPreviousNumber && m_nNumber >= 0 && m_nNumber < 4) {
      if (m_apTexts[m_nNumber] && m_pxGoOverlay) m_pxGoOverlay->SetString(m_apTexts[m_nNumber]);
      CGameMode_World* level = g_globalData.m_pxCurrentWorld;
      if (level && level->soundContext)
        level->soundContext->PlaySound(bkStringCRC(StepSound(m_nNumber, englishLanguage()), 0), 255, 0);
    }
  }

  const TECDrivingOverlayParameters* s = settings();
  if (!s) return;
  CFWorldNode* waiting = s->first.node;
  CFWorldNode* go = s->second.node;
  if (c > 0.0f) {
    UtilSwitchOnEffectRecursive(waiting, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    UtilSwitchOffEffectRecursive(go, 0, 0, 0);
  } else {
    UtilSwitchOffEffectRecursive(waiting, 0, 0, 0);
    UtilSwitchOnEffectRecursive(go, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  }
}
