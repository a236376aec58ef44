/*
 * Plays a named audio stream from a node's position. Parsing or a structure supplies the settings,
 * but the stream emitter itself is made later, in Update, once the handler, the transform and both
 * name checksums are there. From then on the node holds the emitter, passes enabling on to it, and
 * gives it back to the handler in the first shutdown pass.
 */
#include "nodes/CFWorldNodeAudioStreamEmitter.h"

#include <cstdio>

#include "framework/CFStreamHandler.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr int kNameSize = 64;

// Only the checksum outlives the call; the name's text is dropped with the local buffer.
uint32_t readNameCrc(CFWorldFileParser* p) {
  char name[kNameSize];
  p->fGetNextToken(name, sizeof name);
  return bkStringCRC(name, 0);
}
}  // namespace

CFWorldNodeAudioStreamEmitter::CFWorldNodeAudioStreamEmitter(EFWorldNodeSubType subType)
    : CFWorldNode(FNODETYPE_AUDIOSTREAMEMITTER, subType) {
  // The emitter is made in Update, so the node has to ask to be polled.
  pollingFlags |= FPOLL_UPDATE;
}

void CFWorldNodeAudioStreamEmitter::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  const int32_t level = p->fGetNextInt();
  // Tested before the range, so a failed read is not reported as a bad volume.
  if (p->fFailed()) return;
  if (level < 0 || level > 255) {
    char why[64];
    std::snprintf(why, sizeof why, "an audio stream volume of %d", int(level));
    world->fRefuseScript(why);
    return;
  }
  // Maps 0 to 255 onto 0.0 to 1.0; 51 becomes 0.2. A level of 300 was refused above, leaving the
  // rest of the record unread.
  volume = float(level) / 255.0f;
  channel = p->fGetNextInt();
  minRange = p->fGetNextFloat();
  maxRange = p->fGetNextFloat();
  // Read to keep the place in the record: without this the stream name would be taken from the
  // wrong token.
  for (float& v : unusedValues) v = p->fGetNextFloat();
  streamCrc = readNameCrc(p);
  groupCrc = readNameCrc(p);
  attenuationMode = p->fGetNextInt();
  shareable = p->fGetNextIntOf<uint8_t>();
  joinShared = p->fGetNextIntOf<uint8_t>();
  streamFlag2 = p->fGetNextIntOf<uint8_t>();
  streamFlag80 = p->fGetNextIntOf<uint8_t>();
}

void CFWorldNodeAudioStreamEmitter::PreShutdown(int pass) {
  // The pointer is cleared even when the handler is already gone, so no later pass can use it.
  if (pass == 0 && streamEmitter) {
    if (feStreamHandler) feStreamHandler->RemoveStreamEmitter(streamEmitter);
    streamEmitter = nullptr;
  }
  CFWorldNode::PreShutdown(pass);
}

void CFWorldNodeAudioStreamEmitter::Update() {
  if (actionList) {
    CFWorldNode::Update();
    if (fActionListEnded) return;
  }
  // Ends nearly every call: once an emitter exists there is nothing left to make. A checksum of 0
  // counts as no name.
  if (streamEmitter || !streamCrc || !groupCrc || !feStreamHandler || !currentTransform) return;
  // Nothing made: tried again next frame.
  _TFStreamEmitter* e = feStreamHandler->AddStreamEmitter(&currentTransform->position, streamCrc, groupCrc,
                                                          unsigned(channel), minRange, maxRange);
  if (!e) return;
  streamEmitter = e;
  uint32_t flags = e->flags;  // made with none set
  // EnableNode may have run before there was an emitter to tell, so the node's own state is
  // carried over here.
  if (nodeFlags & FNODE_ENABLED) flags |= FSTREAMEM_ENABLED;
  // Only the lowest bit of each setting counts: 1 and 3 set the flag, 2 does not.
  if (shareable & 1) flags |= FSTREAMEM_SHAREABLE;
  if (joinShared & 1) flags |= FSTREAMEM_SHARE;
  if (streamFlag2 & 1) flags |= FSTREAMEM_NOENDFADE;
  if (streamFlag80 & 1) flags |= FSTREAMEM_KERNEL80;
  // Modes 0 and 1 apply volume without panning, 2 and 3 apply both, 4 neither. Any other number
  // leaves these two flags as the emitter was made.
  switch (attenuationMode) {
    case 0:
    case 1: flags = (flags | FSTREAMEM_APPLYVOLUME) & ~FSTREAMEM_APPLYPAN; break;
    case 2:
    case 3: flags |= FSTREAMEM_APPLYVOLUME | FSTREAMEM_APPLYPAN; break;
    case 4: flags &= ~(FSTREAMEM_APPLYVOLUME | FSTREAMEM_APPLYPAN); break;
    default: break;
  }
  e->flags = flags;
  e->volumeA = volume;
  e->volumeB = 1.0f;
}

// The copy must be of this same class. The emitter pointer is left out on purpose: each node owns
// its own, and the copy makes one in its Update. A new setting has to be added here as well.
void CFWorldNodeAudioStreamEmitter::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* c = static_cast<CFWorldNodeAudioStreamEmitter*>(copy);
  c->volume = volume;
  c->channel = channel;
  c->minRange = minRange;
  c->maxRange = maxRange;
  c->unusedValues[0] = unusedValues[0];
  c->unusedValues[1] = unusedValues[1];
  c->attenuationMode = attenuationMode;
  c->shareable = shareable;
  c->joinShared = joinShared;
  c->streamFlag2 = streamFlag2;
  c->streamFlag80 = streamFlag80;
  c->streamCrc = streamCrc;
  c->groupCrc = groupCrc;
}

void CFWorldNodeAudioStreamEmitter::EnableNode(int enable) {
  // With no emitter yet, only the base class notes the change, and Update picks it up from there.
  if (streamEmitter)
    streamEmitter->flags = (streamEmitter->flags & ~FSTREAMEM_ENABLED) | (enable ? FSTREAMEM_ENABLED : 0u);
  CFWorldNode::EnableNode(enable);
}

// Takes the names as ready checksums and leaves volume, ranges and sharing as they were. An
// emitter already made is not altered, so this belongs before the first Update that makes one.
void CFWorldNodeAudioStreamEmitter::InitialiseFromStructure(void* data) {
  if (!data) return;
  const auto* s = static_cast<const TFAudioStreamEmitterStructure*>(data);
  attenuationMode = s->attenuationMode;
  streamCrc = s->streamCrc;
  groupCrc = s->groupCrc;
}

CFWorldNode* NodeFactory_CFWorldNodeAudioStreamEmitter() { return bkNew(kObjectTag) CFWorldNodeAudioStreamEmitter(0); }
