/*
 * Turns puffs into sail spin, and spin into generator power and sound. Hit starts or scales
 * m_fSpin and sets m_bPuffed. Update then works the mill through Operate, turns the transform,
 * applies drag if no puff came, and tunes the sound. The sound handle lives from the first puff
 * until the spin ends, the node is disabled or the windmill is destroyed.
 */
#include "game/props/CPropWindmill.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "kernel/maths/quaternion.h"
#include "world/fSaveStream.h"

namespace {
CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}
/// The sound manager of the node's own world while it is the current one: a world that is going has moved the
/// role on (its sounds are cleared with it), and another world's handles are not ours.
CSFXManager* ownWorldSounds(const CFWorldNode* node) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w && static_cast<CFMode_World*>(w) == node->World() ? w->m_pxSFXManager : nullptr;
}
}  // namespace

CPropWindmill::~CPropWindmill() {
  // Uses the manager only if this node's world is still current, unlike stopSpinSound.
  if (CSFXManager* m = m_pSpinSound ? ownWorldSounds(this) : nullptr) m->StopSound(m_pSpinSound);
}

void CPropWindmill::stopSpinSound() {
  if (!m_pSpinSound) return;
  if (CSFXManager* m = sounds()) m->StopSound(m_pSpinSound);
  // The handle is cleared even without a manager, so that a later first puff can start a new
  // sound.
  m_pSpinSound = 0;
}

void CPropWindmill::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPowerGenerator::PostLoadFixup(w, pass);
  // The class pointer stays null until the last pass, which is why Hit, Update and the sound
  // functions test it.
  if (pass == fLastFixupPassNumber) m_pWindmillClass = fWindmillSettings(CFWorldNode::entityClass);
}

void CPropWindmill::EnableNode(int enable) {
  if (!enable) stopSpinSound();
  CPropObjectMover::EnableNode(enable);
}

bool CPropWindmill::closedBeforeFullPower() { return lockedWhenComplete() && !m_bFullPowerDone; }

void CPropWindmill::Operate(float input, float maxSpeed) {
  // Tested before the mover runs, so a closed windmill neither moves its objects nor makes power.
  if (closedBeforeFullPower()) return;
  CPropObjectMover::Operate(input, maxSpeed);
  if (m_pGeneratorClass) GeneratePower(input * m_pGeneratorClass->m_fPowerPerInput);
}

void CPropWindmill::OperateEx(float speed) {
  if (closedBeforeFullPower()) return;
  CPropObjectMover::OperateEx(speed);
  if (m_pGeneratorClass) GeneratePower(speed * m_pGeneratorClass->m_fPowerPerInput);
}

int CPropWindmill::Hit(EQMVHitType kind, CPropBase*, float* direction, float*, float) {
  const bool puff = kind == QMVHIT_BLOW && m_pMoverClass && m_pMoverClass->m_nOperationMethod == OBJECTMOVER_METHOD_PUFF;
  // The length of the direction vector is the puff's force; a null direction counts as 0.
  const float f = direction ? std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                        direction[2] * direction[2])
                            : 0.0f;
  // Once full power is done or the mill is locked, a puff no longer spins the sails but goes to
  // Operate with its raw force.
  if (lockedWhenComplete() || m_bFullPowerDone || !puff || !m_pWindmillClass) {
    if (puff) Operate(f, 1.0f);
    return 0;
  }
  const TECWindmillParameters* s = m_pWindmillClass;
  if (m_fSpin == 0.0f) {
    // This start lies below WINDMILL_STOP_SPIN, so the first update without a puff stops the sails
    // again. At the full factor of 1.05 a puff, it takes 48 more puffs to pass 0.01.
    m_fSpin = WINDMILL_FIRST_SPIN;
    CSFXManager* m = sounds();
    if (!m_pSpinSound && s->m_uSpinSoundCRC && m)
      m_pSpinSound = m->PlayAdvancedSound(s->m_uSpinSoundCRC, 0, 1, currentTransform,
                                          currentTransform ? currentTransform->position : nullptr, 1, 0, 0,
                                          0xFFFFFFFFu, 0.0f);
  } else {
    // Only the upper side is capped: a force of 0.5 with a gust factor of 1 halves the spin, while
    // a force of 3 gives 1.05.
    m_fSpin *= std::fmin(f * s->m_fGustFactor, WINDMILL_MAX_GUST);
  }
  if (m_fSpin > s->m_fMaxSpin) m_fSpin = s->m_fMaxSpin;
  m_bPuffed = 1;
  PoweringUp();
  return 0;
}

float CPropWindmill::SpinPitch() const {
  const TECWindmillParameters* s = m_pWindmillClass;
  if (!s) return 0.0f;
  // Linear in the spin: 0 semitones at the reference, 12 at twice it, -6 at half, before the class
  // limits apply.
  const float pitch = 12.0f * (m_fSpin / s->m_fSpinSoundReference - 1.0f);
  return std::fmax(s->m_fSpinPitchMin, std::fmin(pitch, s->m_fSpinPitchMax));
}

int CPropWindmill::SpinVolume() const {
  const TECWindmillParameters* s = m_pWindmillClass;
  if (!s) return 0;
  // Half the reference spin gives 127, as the fraction is dropped; at or above the reference it
  // stays 255.
  const float volume = 255.0f * m_fSpin / s->m_fSpinSoundReference;
  return volume >= 255.0f ? 255 : volume > 0.0f ? int(volume) : 0;
}

void CPropWindmill::Update() {
  const TECWindmillParameters* s = m_pWindmillClass;
  if (s && m_fSpin != 0.0f) {
    UtilSwitchOnEffectRecursive(this, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    // Only the excess over the threshold counts: a spin of 0.05 with a threshold of 0.03 and a
    // factor of 10 gives an input of 0.2.
    if (m_fSpin >= s->m_fSpinThreshold) Operate((m_fSpin - s->m_fSpinThreshold) * s->m_fSpinToInput, 1.0f);
    if (CFTransform* next = nextTransform ? nextTransform : currentTransform) {
      const float angle = s->m_bReverseSpin ? -m_fSpin : m_fSpin;
      float turn[4];
      bmVanillaEulerToQuatXYZ(turn, s->m_nSpinAxis == 0 ? angle : 0.0f, s->m_nSpinAxis == 1 ? angle : 0.0f,
                              s->m_nSpinAxis == 2 ? angle : 0.0f);
      float current[4];
      // The turn is applied to the current rotation, not the next one, so the result doesn't
      // depend on what the next transform held.
      for (int k = 0; k < 4; ++k) current[k] = currentTransform ? currentTransform->rotation[k] : next->rotation[k];
      bmVanillaQuatMultiply(next->rotation, turn, current);
      next->flags |= FTRANSFORM_CHANGED;
    }
    // A puff since the last update spares the spin both drag and the stop limit. With a drag of
    // 0.02, an unpuffed spin of 0.1 becomes 0.098.
    if (!m_bPuffed) {
      m_fSpin *= 1.0f - s->m_fSpinDrag;
      if (m_fSpin < WINDMILL_STOP_SPIN) m_fSpin = 0.0f;
    }
  }
  // Tested after the drag, so the effects go off in the same update in which the sails stop.
  if (m_fSpin == 0.0f) UtilSwitchOffEffectRecursive(this, 0, 0, 0);
  CPropPowerGenerator::Update();
  // Cleared at the end of each update, so a puff holds drag off only once.
  m_bPuffed = 0;
  if (!m_pSpinSound) return;
  CSFXManager* m = sounds();
  if (m_fSpin <= 0.0f || !m) {
    stopSpinSound();
    return;
  }
  m->ShiftSoundResourceFrequency(m_pSpinSound, SpinPitch());
  m->SetSoundVolume(m_pSpinSound, SpinVolume());
}

int CPropWindmill::UserFunction1(void* cursor) {
  CPropPowerGenerator::UserFunction1(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos) {
    out->Align();
    out->PutFloat(m_fSpin);
  }
  return 0;
}

int CPropWindmill::UserFunction2(void* cursor) {
  CPropPowerGenerator::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const float spin = in->GetFloat();
  // A short record leaves the present spin alone.
  if (in->ok()) m_fSpin = spin;
  return 0;
}

CPropWindmill* gWindmillOf(CFWorldNode* node) {
  // Matching settings don't prove the C++ type, so the registered factory is compared too before
  // the static_cast.
  return node && fWindmillSettings(node->entityClass) && fFindRegisteredNodeFactory(node->classNameCrc) ==
                                                             NodeFactory_CPropWindmill
             ? static_cast<CPropWindmill*>(node)
             : nullptr;
}

CFWorldNode* NodeFactory_CPropWindmill() { return gNodeFactory<CPropWindmill>(); }
