/*
 * Runs a timed effect through its phases: running, switching off, finished and, when it repeats,
 * waiting to start again. Update advances the one phaseTimer that the phases share, tests it
 * against lifetime or restartDelay and moves effectFlags on, while SwitchOn, SwitchOff and Restart
 * change the same flags and timer on request. Report announces the transitions. currentParameters
 * holds a counted reference to entityClass, taken on parsing or replication and given back by the
 * destructor.
 */
#include "nodes/CFWorldNodeEffect.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/fSaveStream.h"

// Static, so it can still be read once the node is gone; it describes the latest Update of any
// effect node.
int CFWorldNodeEffect::deleted = 0;

namespace {
CFEntityClass* addReference(CFEntityClass* parameters) {
  if (parameters) ++parameters->referenceCount;
  return parameters;
}
}  // namespace

CFWorldNodeEffect::CFWorldNodeEffect(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_EFFECT, subType) {
  SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
}

CFWorldNodeEffect::~CFWorldNodeEffect() {
  Report(FEFFECT_DESTROYED);
  frReleaseEntityClass(currentParameters);
  currentParameters = nullptr;
}

void CFWorldNodeEffect::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  if (p->fGetNextInt() & 1) effectFlags |= FEFFECT_NOLIFETIME;
  if (p->fGetNextInt() & 1) effectFlags |= FEFFECT_REPEAT;
  if (p->fGetNextInt() & 1) effectFlags |= FEFFECT_DELETEWHENFINISHED;
  lifetime = p->fGetNextFloat();
  startTime = p->fGetNextFloat();
  // The start time counts as time already run: with startTime 1.5 and lifetime 2, the first run
  // lasts 0.5 seconds. Reset zeroes the timer, so repeats run the full lifetime.
  phaseTimer = startTime;
  restartDelay = p->fGetNextFloat();
  // A node parsed again keeps one reference only.
  if (!p->fFailed() && !currentParameters) currentParameters = addReference(entityClass);
}

void CFWorldNodeEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber || !(nodeFlags & FNODE_ENABLED)) return;
  // Cleared so that Restart sees a disabled node, enables it through EnableNode and reports the
  // switch-on.
  nodeFlags &= ~FNODE_ENABLED;
  Restart();
  // Must follow Restart, whose Reset zeroes the timer.
  phaseTimer = startTime;
}

void CFWorldNodeEffect::Reset() {
  effectFlags &= ~(FEFFECT_RESETREQUEST | FEFFECT_SWITCHINGOFF | FEFFECT_FINISHED | FEFFECT_WAITINGTOREPEAT);
  phaseTimer = 0.0f;
}

void CFWorldNodeEffect::WriteSnapshotState(CFSaveCursor* out) const {
  // Stands in for a missing transform, so the record keeps the same layout either way.
  static constexpr float kIdentity[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  const float* position = currentTransform ? currentTransform->position : kIdentity;
  const float* rotation = currentTransform ? currentTransform->rotation : kIdentity + 4;
  out->PutInt(nodeFlags);
  out->PutInt(effectFlags);
  for (int i = 0; i < 3; ++i) out->PutFloat(position[i]);
  UtilWriteShortVector(out, rotation, true);
  out->PutFloat(phaseTimer);
  out->PutFloat(lifetime);
  out->PutFloat(restartDelay);
}

int CFWorldNodeEffect::ReadSnapshotState(CFSaveCursor* in) {
  uint32_t flags = in->GetInt();
  uint32_t effect = in->GetInt();
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 3; ++i) position[i] = in->GetFloat();
  float rotation[4];
  UtilReadShortVector(in, rotation, true);
  float phase = in->GetFloat();
  float life = in->GetFloat();
  float delay = in->GetFloat();
  // Everything is read into locals first, so a failed read leaves the node unchanged.
  if (!in->ok()) return 0;
  nodeFlags = flags;
  effectFlags = effect;
  if (currentTransform) {
    for (int i = 0; i < 4; ++i) {
      currentTransform->position[i] = position[i];
      currentTransform->rotation[i] = rotation[i];
    }
  }
  phaseTimer = phase;
  lifetime = life;
  restartDelay = delay;
  return 1;
}

void CFWorldNodeEffect::SwitchOn() {
  if (!(nodeFlags & FNODE_ENABLED)) EnableNode(1);
  if (!(nodeFlags & FNODE_SHOWN)) ShowNode(1);
  if (effectFlags & FEFFECT_FINISHED) {
    Reset();
    Report(FEFFECT_SWITCHEDON);
  } else {
    // Not finished yet: this only cancels a switch-off and rewinds the timer, without a report.
    effectFlags &= ~FEFFECT_SWITCHINGOFF;
    phaseTimer = startTime;
  }
}

void CFWorldNodeEffect::SwitchOff() {
  if (!(effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF))) Report(FEFFECT_SWITCHINGOFFREASON);
  // Runs on repeated calls too, so switching off a waiting effect starts its wait again.
  phaseTimer = startTime;
  effectFlags |= FEFFECT_SWITCHINGOFF;
}

void CFWorldNodeEffect::Restart() {
  bool changed;
  if (!(nodeFlags & FNODE_ENABLED)) {
    changed = true;
    EnableNode(1);
  } else {
    // An effect that is already running restarts without a report.
    changed = (effectFlags & FEFFECT_WAITINGTOREPEAT) != 0;
  }
  if (!(nodeFlags & FNODE_SHOWN)) ShowNode(1);
  Reset();
  if (changed) Report(FEFFECT_SWITCHEDON);
}

void CFWorldNodeEffect::Update() {
  deleted = 0;
  // Taken before the base update, since the node may not exist afterwards.
  const bool runsList = (nodeFlags & FNODE_RUNACTIONLIST) && actionList;
  CFWorldNode::Update();
  if (runsList && fActionListEnded) return;  // the list deleted this node
  if (effectFlags & FEFFECT_RESETREQUEST) Reset();
  phaseTimer += CFSystem::deltaTSeconds;
  if (effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF)) {
    if (phaseTimer > restartDelay && (effectFlags & FEFFECT_REPEAT)) Restart();
    // Still waiting; going on would report the finish again on every update. A Restart just above
    // has cleared this flag.
    if (effectFlags & FEFFECT_WAITINGTOREPEAT) return;
  } else if (phaseTimer > lifetime && !(effectFlags & FEFFECT_NOLIFETIME)) {
    Report(FEFFECT_SWITCHINGOFFREASON);
    phaseTimer = 0.0f;
    // Without lingering, the effect finishes within this same call. With it, the switching-off
    // phase lasts until the lingering flag is cleared or a repeat restarts it.
    effectFlags |= (effectFlags & FEFFECT_LINGERING) ? FEFFECT_SWITCHINGOFF : FEFFECT_FINISHED;
  }
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && !(effectFlags & FEFFECT_LINGERING)) effectFlags |= FEFFECT_FINISHED;
  if (!(effectFlags & FEFFECT_FINISHED)) return;
  Report(FEFFECT_FINISHEDREASON);
  if (effectFlags & FEFFECT_DELETEWHENFINISHED) {
    Delete();
    deleted = 1;
  } else if (!(effectFlags & FEFFECT_REPEAT)) {
    EnableNode(0);
    ShowNode(0);
  } else {
    effectFlags |= FEFFECT_WAITINGTOREPEAT;
    ShowNode(0);
  }
}

void CFWorldNodeEffect::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeAdvanced::fReplicateNodeData(copy);
  auto* replica = static_cast<CFWorldNodeEffect*>(copy);
  // The copy starts as finished, so its first SwitchOn resets it and reports.
  replica->effectFlags = (effectFlags & ~FEFFECT_SWITCHINGOFF) | FEFFECT_FINISHED;
  replica->lifetime = lifetime;
  replica->restartDelay = restartDelay;
  replica->phaseTimer = startTime;
  if (replica->entityClass && !replica->currentParameters) replica->currentParameters = addReference(replica->entityClass);
}

CFWorldNode* NodeFactory_CFWorldNodeEffect() { return bkNew(0x100D) CFWorldNodeEffect(0); }
