/*
 * Starts and stops one positional sound as the listener crosses the emitter's outer range.
 * ParseNode or InitialiseFromStructure supplies the settings, and they must be in place before
 * PostLoadFixup, which hands them to the sound it creates. From then on the playing flag records
 * whether the sound was last started or stopped, and Update, EnableNode and PreShutdown keep it in
 * step. The node holds one reference to the sound and gives it back in PreShutdown or, failing
 * that, in the destructor.
 */
#include "nodes/CFWorldNodeSoundEmitter.h"

#include <cmath>

#include "framework/CFSoundContext.h"
#include "framework/CFSoundResource.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "sound/sound3d.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr int kNameSize = 64;
constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// A missing transform counts as the world origin, so callers need no null check.
const float* positionOf(const CFTransform* t) { return t ? t->position : kOrigin; }
}  // namespace

CFWorldNodeSoundEmitter::CFWorldNodeSoundEmitter(EFWorldNodeSubType subType)
    : CFWorldNode(FNODETYPE_SOUNDEMITTER, subType) {
  pollingFlags |= FPOLL_UPDATE;
}

CFWorldNodeSoundEmitter::~CFWorldNodeSoundEmitter() {
  if (sound) sound->Release();
  sound = nullptr;
}

void CFWorldNodeSoundEmitter::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  volume = p->fGetNextInt();
  minRange = p->fGetNextFloat();
  maxRange = p->fGetNextFloat();
  minInterval = p->fGetNextFloat();
  maxInterval = p->fGetNextFloat();
  pitchShift = p->fGetNextFloat();
  distancePitchShift = p->fGetNextFloat();
  repeatCount = p->fGetNextInt();
  char name[kNameSize];
  p->fGetNextToken(name, sizeof name);
  // Only the hash of the name is kept; the text is gone when the method returns.
  soundCrc = bkStringCRC(name, 0);
  positionMode = p->fGetNextInt();
  noEffects = p->fGetNextIntOf<uint8_t>();
}

void CFWorldNodeSoundEmitter::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  // The test for an existing sound keeps a repeated fix-up from creating a second one and losing
  // the reference to the first.
  if (pass != fFirstFixupPassNumber || !soundCrc || sound) return;
  CFSoundContext* context = world->soundContext;
  if (!context) return;
  sound = context->CreateSoundPositional(~0u, soundCrc, 0, currentTransform, volume, 0);
  if (!sound) return;
  sound->SetRange(minRange, maxRange);
  sound->SetVolume(volume);
  sound->minDelay = minInterval;
  sound->maxDelay = maxInterval;
  sound->repeatCount = repeatCount;
  sound->SetPitchShift(pitchShift, distancePitchShift);
  if (noEffects) sound->soundFlags |= FSOUND_PLAYFLAG200;
  const float* at = positionOf(currentTransform);
  switch (positionMode) {
    case FSOUNDEMITTER_FIXED:
      sound->soundFlags |= FSOUND_PLAYFLAG400;
      sound->SetPosition(at);
      break;
    case FSOUNDEMITTER_FOLLOW:
      sound->soundFlags |= FSOUND_PLAYFLAG400 | FSOUND_TRACKING;
      sound->SetPosition(currentTransform);
      break;
    case FSOUNDEMITTER_FIXEDPANNED: sound->SetPosition(at); break;
    case FSOUNDEMITTER_FOLLOWPANNED:
      sound->soundFlags |= FSOUND_TRACKING;
      sound->SetPosition(currentTransform);
      break;
    // Any other mode gives the sound no place at all. The cast picks the transform overload, since
    // a bare nullptr would fit the float pointer as well.
    default: sound->SetPosition(static_cast<CFTransform*>(nullptr)); break;
  }
  // Starting comes last so that the sound begins with its range, delays and position already set.
  // startDelay does not hold back this first start.
  if ((nodeFlags & FNODE_ENABLED) && IsInListenerRange()) {
    sound->Start();
    playing = 1;
  }
}

void CFWorldNodeSoundEmitter::PreShutdown(int pass) {
  if (pass == 0 && sound) {
    // A disabled node's sound was already stopped by EnableNode or never started here, so
    // releasing it is enough.
    if (nodeFlags & FNODE_ENABLED) sound->Stop();
    sound->Release();
    sound = nullptr;  // later calls must not touch the released sound
    playing = 0;
  }
  CFWorldNode::PreShutdown(pass);
}

void CFWorldNodeSoundEmitter::Update() {
  // Without an action list the node timer stays where it was parsed.
  if (actionList) {
    CFWorldNode::Update();
    if (fActionListEnded) return;
  }
  // With the default of 20, the first twenty calls that get this far return here and the
  // twenty-first is the first to check the range.
  if (startDelay) {
    --startDelay;
    return;
  }
  if (!sound) return;
  const int in = IsInListenerRange();
  // Acts on a change alone, so a sound in range is not started again on each update.
  if (playing && !in) {
    sound->Stop();
    playing = 0;
  } else if (!playing && in) {
    sound->Start();
    playing = 1;
  }
}

// The copy must itself be a sound emitter. The sound pointer is left out: two nodes holding one
// reference would both release it, and the copy makes its own in PostLoadFixup.
void CFWorldNodeSoundEmitter::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* c = static_cast<CFWorldNodeSoundEmitter*>(copy);
  c->volume = volume;
  c->minRange = minRange;
  c->maxRange = maxRange;
  c->minInterval = minInterval;
  c->maxInterval = maxInterval;
  c->pitchShift = pitchShift;
  c->distancePitchShift = distancePitchShift;
  c->repeatCount = repeatCount;
  c->noEffects = noEffects;
  c->playing = playing;
  c->startDelay = startDelay;
  c->positionMode = positionMode;
  c->soundCrc = soundCrc;
}

void CFWorldNodeSoundEmitter::EnableNode(int enable) {
  if (sound) {
    // Compares the request with the flag before the base class handles it, so enabling an enabled
    // node does not restart the sound. If the listener is out of range, a later Update stops it
    // again.
    const bool enabled = (nodeFlags & FNODE_ENABLED) != 0;
    if (enabled && !enable) {
      sound->Stop();
      playing = 0;
    } else if (!enabled && enable) {
      sound->Start();
      playing = 1;
    }
  }
  CFWorldNode::EnableNode(enable);
}

void CFWorldNodeSoundEmitter::InitialiseFromStructure(void* data) {
  // Null data leaves the settings as they were. The structure carries no pitch values, so those
  // keep theirs either way.
  if (!data) return;
  const auto* s = static_cast<const TFSoundEmitterStructure*>(data);
  positionMode = s->positionMode;
  soundCrc = s->soundCrc;
  volume = s->volume;
  minRange = s->minRange;
  maxRange = s->maxRange;
  minInterval = s->minInterval;
  maxInterval = s->maxInterval;
  repeatCount = s->repeatCount;
  noEffects = s->noEffects;
}

int CFWorldNodeSoundEmitter::IsInListenerRange() {
  const float* at = positionOf(currentTransform);
  const float dx = at[0] - bSoundListenerPosition[0];
  const float dy = at[1] - bSoundListenerPosition[1];
  const float dz = at[2] - bSoundListenerPosition[2];
  // The limit itself is outside: an offset of (120, 160, 0) is 200 away and gives 0 with the
  // default maxRange of 200.
  return std::sqrt(dx * dx + dy * dy + dz * dz) < maxRange ? 1 : 0;
}

CFWorldNode* NodeFactory_CFWorldNodeSoundEmitter() { return bkNew(kObjectTag) CFWorldNodeSoundEmitter(0); }
