/*
 * Collects power from operating input and treats a full store as the mover's end position. Operate
 * and OperateEx move the objects and then add power, while Update lets it decay when nobody
 * operates and times the camera hold. CheckObjectsStatus turns the level into the at-end answer
 * and starts the full-power actions; Update must run first in a frame to clear the remembered
 * answer. The power fraction is also published in one static value that all generators share.
 */
#include "game/props/CPropPowerGenerator.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/props/CPropHitCharger.h"
#include "game/props/CPropWindmill.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

// Shared by all generators: it holds the fraction last written by a gain, a gradual decay or a
// save read, whichever generator that was. Constructing another generator sets it back to zero.
float CPropPowerGenerator::ms_fPowerGenerated = 0.0f;

CPropPowerGenerator::CPropPowerGenerator() { ms_fPowerGenerated = 0.0f; }

void CPropPowerGenerator::PostLoadFixup(CFMode_World* w, int pass) {
  CPropObjectMover::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  m_pGeneratorClass = fPowerGeneratorSettings(CFWorldNode::entityClass);
  // The negated test also catches a maximum that is not a number.
  if (m_pGeneratorClass && !(m_pGeneratorClass->m_fMaxPower > 0.0f))
    bkPrintf("CPropPowerGenerator: WARNING - node 0x%08X has a maximum power of %g: it is full at once\n",
             unsigned(nameCrc), double(m_pGeneratorClass->m_fMaxPower));
}

float CPropPowerGenerator::PowerFraction() const {
  // A store with no room is full: the fraction is not worked out by a division by it.
  const float maximum = m_pGeneratorClass ? m_pGeneratorClass->m_fMaxPower : 0.0f;
  // A store of 30 with a maximum of 120 gives 0.25. No usable maximum gives 1, in line with
  // CheckObjectsStatus, which finds a maximum of zero reached by an empty store.
  return maximum > 0.0f ? m_fPower / maximum : 1.0f;
}

// Asked before the base is operated, so a completed and locked mover neither moves nor gains
// power.
bool CPropPowerGenerator::lockedWhenComplete() {
  return m_pMoverClass && m_pMoverClass->m_bLockWhenComplete && AreAllControlObjectsLocked() == 1;
}

void CPropPowerGenerator::Update() {
  m_bStatusChecked = 0;
  if (const TECPowerGeneratorParameters* s = m_pGeneratorClass) {
    if (m_fPower != 0.0f && !m_bOperated) {
      if (s->m_nPowerDecayMode == POWERGENERATOR_DECAY_RATE)
        ReduceGeneratedPower(s->m_fPowerDecayRate);  // per frame, whatever the frame's length
      else if (s->m_nPowerDecayMode == POWERGENERATOR_DECAY_DROP)
        m_fPower = 0.0f;
    }
    if (m_bCameraActive && s->mover.m_bSwitchCamera) {
      // PoweringUp refills this timer, so the camera is released only once the hold has run out
      // since the last input.
      m_fCameraTimer -= CFSystem::deltaTSeconds;
      if (m_fCameraTimer <= 0.0f) {
        m_fCameraTimer = 0.0f;
        PerformActivationActions(0);
        m_bCameraActive = 0;
      }
    }
  }
  CPropObjectMover::Update();
}

// Needs the generator class to be set; CheckObjectsStatus calls it only inside that test.
void CPropPowerGenerator::runFullPower() {
  const TECPowerGeneratorParameters* s = m_pGeneratorClass;
  frExecCompleteActionList(s->m_pFullPowerActions);
  const CFWorldNode* effect = s->m_pFullPowerEffectTemplate.node;
  if (!effect || !currentTransform) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The offset is added along the world axes and does not turn with the node.
  for (int k = 0; k < 3; ++k) at[k] = currentTransform->position[k] + s->m_vFullPowerEffectOffset[k];
  // The first pool manager that manages to start the effect ends the search, so it is started once
  // at most.
  for (CEffectPoolManager* m : g_globalData.m_apxEffectPoolManagers)
    if (m && m->StartEffectByCRC(effect->nameCrc, at, nullptr, parent, 1, 0, 1, 0)) return;
}

void CPropPowerGenerator::CheckObjectsStatus() {
  // A second check in the frame gives the first one's answer: the caller has set both flags afresh.
  if (m_bStatusChecked) {
    m_bAllAtStart = m_bCheckedAtStart;
    m_bAllAtEnd = m_bCheckedAtEnd;
    return;
  }
  CPropObjectMover::CheckObjectsStatus();
  const TECPowerGeneratorParameters* s = m_pGeneratorClass;
  if (s) {
    // Replaces the base's at-end answer with the power level; the base's at-start answer stands.
    m_bAllAtEnd = m_fPower >= s->m_fMaxPower ? 1 : 0;
    if (m_bAllAtEnd) {
      // A store that does not stay full is emptied at once, yet the at-end flag stays 1 for the
      // rest of the frame through the remembered answer.
      m_fPower = s->m_bStayAtFullPower ? s->m_fMaxPower : 0.0f;
      // Holds the actions and the effect to one run even if the store empties and fills again. The
      // flag is saved, so loading does not repeat them.
      if (!m_bFullPowerDone) {
        m_bFullPowerDone = 1;
        bkPrintf("CPropPowerGenerator: 0x%08X at full power\n", unsigned(nameCrc));
        runFullPower();
      }
    }
  }
  m_bStatusChecked = 1;
  m_bCheckedAtStart = m_bAllAtStart;
  m_bCheckedAtEnd = m_bAllAtEnd;
}

void CPropPowerGenerator::Operate(float input, float maxSpeed) {
  if (lockedWhenComplete()) return;
  CPropObjectMover::Operate(input, maxSpeed);
  if (!m_pGeneratorClass) return;
  // An input of 0.5 at 4 units of power per input adds 2.
  GeneratePower(input * m_pGeneratorClass->m_fPowerPerInput);
  PoweringUp();
}

void CPropPowerGenerator::OperateEx(float speed) {
  if (lockedWhenComplete()) return;
  CPropObjectMover::OperateEx(speed);
  if (!m_pGeneratorClass) return;
  GeneratePower(speed * m_pGeneratorClass->m_fPowerPerInput);
  PoweringUp();
}

void CPropPowerGenerator::GeneratePower(float amount) {
  const TECPowerGeneratorParameters* s = m_pGeneratorClass;
  if (!s || !(m_fPower < s->m_fMaxPower)) return;
  m_fPower += amount;
  // Overflow is cut off: 95 plus 10 with a maximum of 100 leaves 100.
  if (m_fPower > s->m_fMaxPower) m_fPower = s->m_fMaxPower;
}

void CPropPowerGenerator::ReduceGeneratedPower(float amount) {
  if (!(m_fPower > 0.0f)) return;
  m_fPower -= amount;
  if (m_fPower < 0.0f) m_fPower = 0.0f;
  // Published after the floor at zero, so the shared fraction never reflects a negative store.
  ms_fPowerGenerated = PowerFraction();
}

void CPropPowerGenerator::PoweringUp() {
  if (m_pMoverClass && m_pMoverClass->m_bSwitchCamera) {
    // The activation actions run only on the first input of a hold; later inputs just refill the
    // timer.
    if (!m_bCameraActive) {
      m_bCameraActive = 1;
      PerformActivationActions(1);
    }
    m_fCameraTimer = POWERGENERATOR_CAMERA_HOLD;
  }
  ms_fPowerGenerated = PowerFraction();
}

// The order and the alignment before each word must match readGeneratorWords, or the values that
// follow would be read from the wrong place.
void CPropPowerGenerator::writeGeneratorWords() {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return;
  out->Align();
  out->PutFloat(m_fPower);
  out->Align();
  out->PutFloat(ms_fPowerGenerated);
  out->Align();
  out->PutInt(uint32_t(m_bFullPowerDone));
}

bool CPropPowerGenerator::readGeneratorWords() {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return false;
  in->Align();
  const float power = in->GetFloat();
  in->Align();
  const float fraction = in->GetFloat();
  in->Align();
  const uint32_t done = in->GetInt();
  // Nothing is stored until the whole group has been read, so a failed read leaves the generator's
  // fields unchanged.
  if (!in->ok()) return false;
  m_fPower = power;
  ms_fPowerGenerated = fraction;
  m_bFullPowerDone = done ? 1 : 0;
  // The camera hold is not in the record, so it starts afresh as not held.
  m_bCameraActive = 0;
  m_fCameraTimer = 0.0f;
  return true;
}

int CPropPowerGenerator::UserFunction1(void* cursor) {
  CPropObjectMover::UserFunction1(cursor);
  writeGeneratorWords();
  return 0;
}

int CPropPowerGenerator::UserFunction2(void* cursor) {
  // The base's part comes first, as it was written, so that the cursor stands at the generator's
  // words.
  CPropObjectMover::UserFunction2(cursor);
  readGeneratorWords();
  return 0;
}

CPropPowerGenerator* gPowerGeneratorOf(CFWorldNode* node) {
  if (!node || !fPowerGeneratorSettings(node->entityClass)) return nullptr;
  // The class settings alone do not prove the object's C++ type, so the cast also needs one of
  // these three factories. Another class built on this one is refused until its factory is added
  // here.
  const TFNodeFactory f = fFindRegisteredNodeFactory(node->classNameCrc);
  if (f != NodeFactory_CPropPowerGenerator && f != NodeFactory_CPropWindmill && f != NodeFactory_CPropHitCharger)
    return nullptr;
  return static_cast<CPropPowerGenerator*>(node);
}

CFWorldNode* NodeFactory_CPropPowerGenerator() { return gNodeFactory<CPropPowerGenerator>(); }
