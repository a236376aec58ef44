/*
 * Builds up power from accepted hits or from being operated, and plays it out as clips, sounds and
 * an effect. Hit feeds GeneratePower, which caps the power, runs the full-power actions and, if
 * the class says so, latches the full charge. Update then picks one of three looks from the power
 * and the latch: idle, charging or full. While there is power it also drives the mover through
 * OperateEx. The latch stops both further gain and decay, and is saved together with the power.
 */
#include "game/props/CPropHitCharger.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kAnimBlend = 0.5f;

CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}
}  // namespace

void CPropHitCharger::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPowerGenerator::PostLoadFixup(w, pass);
  // The class and effect node are looked up on the last pass only; the effect starts switched off.
  if (pass != fLastFixupPassNumber) return;
  m_pChargerClass = fHitChargerSettings(CFWorldNode::entityClass);
  m_pChargeEffectNode = m_pChargerClass ? m_pChargerClass->m_pChargeEffect.node : nullptr;
  if (!m_pChargeEffectNode) return;
  UtilSwitchOffEffectRecursive(m_pChargeEffectNode, 0, 0, 0);
  UtilSetEffectIntensityRecursive(m_pChargeEffectNode, nullptr);
}

void CPropHitCharger::playClip(int row, EFAnimLoopStyle loop) {
  const uint32_t clip = g_globalData.m_aunFixedNameCRCs[row];
  CFAnimatingActorResource* actor = AnimatingActor();
  // Update asks for a clip every frame, so one that is already playing must be left alone or it
  // would keep restarting.
  if (!actor || actor->IsAnimPlaying(clip)) return;
  PlayAnimOfType(clip, loop, FANIMIGNORE_NONE, 0, -1, kAnimBlend, 1.0f, 0.0f);
}

int CPropHitCharger::Load(_TBPackageIndex* index) {
  if (!CPropPowerGenerator::Load(index)) return 0;
  playClip(CStringCRC::BREATHE, FANIMLOOP_LOOP);
  return 1;
}

// Calls the object mover's version directly, bypassing any the power generator has.
void CPropHitCharger::CheckObjectsStatus() { CPropObjectMover::CheckObjectsStatus(); }

// The result is 0 whether or not the hit added power.
int CPropHitCharger::Hit(EQMVHitType kind, CPropBase*, float*, float*, float amount) {
  const TECHitChargerParameters* s = m_pChargerClass;
  if (s && s->generator.mover.m_nOperationMethod == OBJECTMOVER_METHOD_HITS &&
      gHitMaskPasses(s->m_uChargeHitMask, kind) && !m_bFullyCharged)
    GeneratePower(amount * s->generator.m_fPowerPerInput);
  return 0;
}

void CPropHitCharger::GeneratePower(float amount) {
  const TECPowerGeneratorParameters* s = m_pGeneratorClass;
  if (m_bFullyCharged || !s) return;
  m_fPower += amount;
  // Every gain refills both timers, so repeated input holds the charging sound at its hold stage.
  m_fChargingSoundTimer = m_fChargingFadeTimer = HITCHARGER_SOUND_HOLD;
  if (!(m_fPower >= s->m_fMaxPower)) return;
  // The cap comes before the actions, so they run with power at exactly the maximum. Without the
  // stay-charged setting no latch is set, and the actions run again each time the maximum is
  // reached.
  m_fPower = s->m_fMaxPower;
  frExecCompleteActionList(s->m_pFullPowerActions);
  if (m_pChargerClass && m_pChargerClass->m_bStayCharged) {
    m_bFullyCharged = 1;
    bkPrintf("CPropHitCharger: 0x%08X fully charged\n", unsigned(nameCrc));
  }
}

void CPropHitCharger::ReduceGeneratedPower(float amount) {
  if (m_bFullyCharged) return;
  m_fPower -= amount;
  if (m_fPower < 0.0f) m_fPower = 0.0f;
}

void CPropHitCharger::Operate(float input, float maxSpeed) {
  CPropObjectMover::Operate(input, maxSpeed);
  PoweringUp();
}

void CPropHitCharger::OperateEx(float speed) {
  CPropObjectMover::OperateEx(speed);
  PoweringUp();
}

// Takes the handle by reference and zeroes it even without a sound manager; 0 means no sound is
// held.
void CPropHitCharger::stopSound(int32_t& handle) {
  if (!handle) return;
  if (CSFXManager* m = sounds()) m->StopSound(handle);
  handle = 0;
}

// Needs m_pGeneratorClass to be set, which Update checks before calling.
void CPropHitCharger::updateCharging(float fraction) {
  const TECPowerGeneratorParameters* s = m_pGeneratorClass;
  if (s->m_nPowerDecayMode == POWERGENERATOR_DECAY_RATE)
    ReduceGeneratedPower(s->m_fPowerDecayRate * CFSystem::deltaTSeconds);
  else if (s->m_nPowerDecayMode == POWERGENERATOR_DECAY_DROP)
    m_fPower = 0.0f;
  CSFXManager* m = sounds();
  if (!m) return;
  m_fChargingSoundTimer -= CFSystem::deltaTSeconds;
  if (m_fChargingSoundTimer > 0.0f) {
    // A sound the manager no longer holds has ended.
    if (!m->IsSoundHandlePlaying(m_pChargingSound) && m_pChargerClass)
      m_pChargingSound = m->PlayPositionalRangeSound(m_pChargerClass->m_uChargingSoundCRC, 255, 0,
                                                     HITCHARGER_SOUND_NEAR, HITCHARGER_SOUND_FAR, currentTransform,
                                                     nullptr, 0, 0, 0, 0, 0.0f);
    m->ShiftSoundResourceFrequency(m_pChargingSound, 12.0f * fraction);
    playClip(CStringCRC::CHARGE, FANIMLOOP_ONCE);
    return;
  }
  m_fChargingSoundTimer = 0.0f;
  // The fade timer runs only once the hold timer is spent. With half the fade left, share is 0.5
  // and the volume int(127.5), which is 127.
  m_fChargingFadeTimer -= CFSystem::deltaTSeconds;
  if (m_fChargingFadeTimer < 0.0f) m_fChargingFadeTimer = 0.0f;
  if (!m_pChargingSound) return;
  if (m_fChargingFadeTimer > 0.0f) {
    const float share = m_fChargingFadeTimer / HITCHARGER_SOUND_HOLD;
    m->SetSoundVolume(m_pChargingSound, int(255.0f * (share < 1.0f ? share : 1.0f)));
  } else {
    stopSound(m_pChargingSound);
  }
}

void CPropHitCharger::updateFull(float fraction) {
  playClip(CStringCRC::ACTIVATED, FANIMLOOP_LOOP);
  // The enabled flag limits this to the moment of switching on, so the intensity is set once and
  // not every frame.
  if (m_pChargeEffectNode && !(m_pChargeEffectNode->nodeFlags & FNODE_ENABLED)) {
    UtilSwitchOnEffectRecursive(m_pChargeEffectNode, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    float intensity = fraction;
    UtilSetEffectIntensityRecursive(m_pChargeEffectNode, &intensity);
  }
  stopSound(m_pChargingSound);
  CSFXManager* m = sounds();
  // The done flag, set when a full charge is restored, keeps the charged sound from playing again
  // after a load.
  if (m && m_pChargerClass && !m_bChargedSoundDone && !m->IsSoundHandlePlaying(m_pChargedSound))
    m_pChargedSound = m->PlayPositionalRangeSound(m_pChargerClass->m_uChargedSoundCRC, 255, 1, HITCHARGER_SOUND_NEAR,
                                                  HITCHARGER_SOUND_FAR, currentTransform, nullptr, 0, 0, 0, 0, 0.0f);
}

void CPropHitCharger::Update() {
  if (m_pGeneratorClass) {
    // Taken before updateCharging applies decay, so OperateEx below still gets this frame's
    // starting fraction.
    const float fraction = PowerFraction();
    if (m_fPower > 0.0f) {
      if (m_bFullyCharged)
        updateFull(fraction);
      else
        updateCharging(fraction);
      OperateEx(fraction);
    } else {
      if (m_pChargeEffectNode && (m_pChargeEffectNode->nodeFlags & FNODE_ENABLED))
        UtilSwitchOffEffectRecursive(m_pChargeEffectNode, 0, 0, 0);
      playClip(CStringCRC::BREATHE, FANIMLOOP_LOOP);
      // Reaching zero power cuts the charging sound at once, even in the middle of its fade.
      stopSound(m_pChargingSound);
    }
  }
  CPropPowerGenerator::Update();
}

int CPropHitCharger::UserFunction1(void* cursor) {
  CPropPowerGenerator::UserFunction1(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos) {
    // UserFunction2 must read in this same order, flag then power, with an Align before each.
    out->Align();
    out->PutInt(uint32_t(m_bFullyCharged));
    out->Align();
    out->PutFloat(m_fPower);
  }
  return 0;
}

int CPropHitCharger::UserFunction2(void* cursor) {
  CPropPowerGenerator::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t full = in->GetInt();
  in->Align();
  const float power = in->GetFloat();
  // Both values are read before either is stored, so a failed read leaves the current charge and
  // sounds as they were.
  if (!in->ok()) return 0;
  m_bFullyCharged = m_bChargedSoundDone = full ? 1 : 0;
  m_fPower = power;
  stopSound(m_pChargingSound);
  stopSound(m_pChargedSound);
  m_fChargingSoundTimer = 0.0f;
  return 0;
}

// The factory comparison is what makes the static_cast valid: matching settings alone would not
// prove the node was created as this type. A null node gives null.
CPropHitCharger* gHitChargerOf(CFWorldNode* node) {
  return node && fHitChargerSettings(node->entityClass) &&
                 fFindRegisteredNodeFactory(node->classNameCrc) == NodeFactory_CPropHitCharger
             ? static_cast<CPropHitCharger*>(node)
             : nullptr;
}

CFWorldNode* NodeFactory_CPropHitCharger() { return gNodeFactory<CPropHitCharger>(); }
