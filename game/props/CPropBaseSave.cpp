// The common record every saving prop begins its level-snapshot record with:
// its place, node flags, whether its body takes part, its room, its body's
// flags and its animation, each in the progress stream's big-endian form.
#include <cstdint>

#include "actor/actor.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "game/core/GameNew.h"
#include "game/props/CPropBase.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fSaveStream.h"

namespace {
// Node flags the restore applies.
constexpr uint32_t kShownFlag = 0x00800000u;
constexpr uint32_t kEnabledFlag = 0x00400000u;
// An actor resource whose animation is not saved.
constexpr uint32_t kActorNotSaved = 0x400u;
// Bytes of one queue record from an aligned start: the frame, the short and its padding, four more words.
constexpr size_t kQueueRecordBytes = 24;
constexpr uint32_t kQueueRecordFlag = 0x80000000u;
// Queue-entry flags: looping, and a random member of the group at every loop.
constexpr uint16_t kEntryLoop = 0x1, kEntryRandomMember = 0x10;

// The clip a restore poses at its first frame when the remembered one is not there: the one of this name, else
// the clips' first. The demo disc's figures name their resting clip so.
constexpr const char* kFallbackClipName = "idle";

bool savesAnimation(const CFActorResource* actor) { return actor && !(actor->actorFlags & kActorNotSaved); }

// After a restore that replayed nothing: the remembered clip at its frame when the clips hold it, else, with the
// clips loaded, the fallback clip at frame 0.
void poseRemembered(CFAnimatingActorResource* a) {
  CFResourceClient* clips = a->animationResource;
  if (a->restSegment && fFindAnimSegmentOfType(clips, a->restSegment, -1)) {
    a->SetAnimFrame(a->restSegment, a->restPosition);
    return;
  }
  _TBActor* actor = fAnimationActorOf(clips);
  if (!actor || !a->instance || !feActorHooks.setAnimSegmentFrame) return;
  _TBActorAnimSegment* fallback = fFindAnimSegment(clips, bkStringCRC(kFallbackClipName, 0));
  if (!fallback && actor->segments && actor->segmentCount > 0) fallback = actor->segments[0];
  if (fallback) feActorHooks.setAnimSegmentFrame(a->instance, fallback, 0.0f);
}

size_t alignedUp(size_t at) { return (at + 3u) & ~size_t(3); }

// The record of one live queue entry.
TPropQueueRecord recordOf(const TFAnimQueueEntry& e) {
  TFAnimSegmentInfo info{};
  if (e.segment && feActorHooks.segmentInfo) feActorHooks.segmentInfo(e.segment, &info);
  TPropQueueRecord r{};
  r.frame = info.end != info.start ? float(double(e.frame - info.start) / double(info.end - info.start)) : 0.0f;
  r.priority = int16_t(info.typeIndex);
  r.segment = info.nameCrc;
  r.loop = (e.flags & kEntryRandomMember) ? 2u : (e.flags & kEntryLoop) ? 1u : 0u;
  const double duration = info.frameDuration > 0 ? double(info.frameDuration) : 1024.0;
  r.speed = float(double(e.speed) * duration / 1048576.0);
  r.flags = kQueueRecordFlag;
  return r;
}
}  // namespace

int CPropBase::fillQueueRecords(CFAnimatingActorResource* a) {
  _TBActorInstance* instance = a->instance;
  const int capacity = a->queueLength;
  if (!instance || capacity <= 0 || !feActorHooks.queueLength || !feActorHooks.queueEntry) return keptQueueCount;
  const int length = feActorHooks.queueLength(instance);
  const int current = length > 0 ? feActorHooks.queueCurrent(instance) : 0;
  TFAnimQueueEntry e{};
  if (length > 0) feActorHooks.queueEntry(instance, current, &e);
  if (length <= 0 || !e.active) return keptQueueCount;  // not playing: what the last restore kept
  if (!queueRecords(capacity)) return 0;
  int filled = 0;
  for (int k = 0; k < length && filled < capacity; ++k) {
    feActorHooks.queueEntry(instance, (current + k) % length, &e);
    if (e.active && e.segment) keptQueue[filled++] = recordOf(e);
  }
  // Written now, not kept: a later save of a queue that has stopped writes none.
  keptQueueCount = 0;
  return filled;
}

void CPropBase::SaveGraphicStatus(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return;
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f}, rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (currentTransform)
    for (int k = 0; k < 4; ++k) {
      position[k] = currentTransform->position[k];
      rotation[k] = currentTransform->rotation[k];
    }
  UtilWriteShortVector(c, position, false);
  UtilWriteShortVector(c, rotation, true);
  c->PutInt(nodeFlags);
  _TBBody* lead = *bodyHandle;
  c->PutInt(lead && !(simFlags & FSIMOBJ_EXCLUDED) ? 1u : 0u);
  c->PutInt(room ? room->nameCrc : 0u);
  if (lead) c->PutInt(lead->flags);
  if (!savesAnimation(actorResource)) return;
  CFAnimatingActorResource* a = AnimatingActor();
  c->PutFloat(a ? a->restPosition : 0.0f);
  c->PutInt(a ? a->restSegment : 0u);
  int active = a ? fillQueueRecords(a) : 0;
  if (a && active > a->queueLength) active = a->queueLength;
  if (active <= 0 || !keptQueue) {
    c->PutInt(0);
    return;
  }
  c->PutInt(1);
  // The whole array, as long as this actor's queue: the live records first, then empty ones.
  for (int i = 0; i < a->queueLength; ++i) {
    const TPropQueueRecord r = i < active ? keptQueue[i] : TPropQueueRecord{0.0f, 0, 0u, 0u, 0.0f, kQueueRecordFlag};
    c->PutFloat(r.frame);
    c->PutShort(r.priority);
    c->PutInt(r.segment);
    c->PutInt(r.loop);
    c->PutFloat(r.speed);
    c->PutInt(r.flags);
  }
  c->PutInt(uint32_t(active));
}

void CPropBase::LoadGraphicStatus(void*) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return;
  float position[4], rotation[4];
  UtilReadShortVector(c, position, false);
  UtilReadShortVector(c, rotation, true);
  const uint32_t flags = c->GetInt();
  const uint32_t inSimulation = c->GetInt();
  const uint32_t roomCrc = c->GetInt();
  _TBBody* lead = *bodyHandle;
  const uint32_t bodyFlags = lead ? c->GetInt() : 0u;
  // A short record is not applied at all.
  if (!c->ok()) {
    bkPrintf("CPropBase: ERROR - the saved record of node 0x%08X is short\n", nameCrc);
    return;
  }
  if (lead) ExcludeFromSimulation(inSimulation == 0 ? 1 : 0);
  CFWorldNodeRoom* newRoom = nullptr;
  if (roomCrc && world) {
    CFWorldNode* found = world->FindNodeByCrc(roomCrc, nullptr, 1);
    if (found && found->type == FNODETYPE_ROOM) newRoom = static_cast<CFWorldNodeRoom*>(found);
  }
  TeleportToPoint(position, rotation, newRoom != room ? newRoom : nullptr);
  ShowNode((flags & kShownFlag) ? 1 : 0);
  EnableNode((flags & kEnabledFlag) ? 1 : 0);
  if (lead) bcBodySetFlags(lead, 0xFFFFFFFFu, bodyFlags);
  if (!savesAnimation(actorResource)) return;

  const float frame = c->GetFloat();
  const uint32_t animation = c->GetInt();
  const uint32_t hasQueue = c->GetInt();
  CFAnimatingActorResource* a = AnimatingActor();
  if (a) {
    a->restPosition = frame;
    a->restSegment = animation;
    a->actorFlags &= ~FACTOR_ANIMATED;
  }
  if (hasQueue == 1 && a && c->ok()) readQueueRecords(c, a);
  bool replayed = false;
  if (a && a->instance) {
    // Oldest last: each replay starts its clip afresh, so the current entry's is the one left playing.
    for (int i = keptQueueCount - 1; i >= 0; --i) {
      const TPropQueueRecord& r = keptQueue[i];
      if (!(r.flags & kQueueRecordFlag) || r.segment == 0) continue;
      if (PlayAnimOfType(r.segment, EFAnimLoopStyle(r.loop), EFAnimIgnore(0), r.flags & ~kQueueRecordFlag, r.priority,
                         0.0f, r.speed, r.frame)) {
        a->restPosition = r.frame;
        replayed = true;
      }
    }
    keptQueueCount = 0;
    if (!replayed) {
      a->PlayDefaultAnim(0.0f, 0);
      poseRemembered(a);
    }
  }
}

void CPropBase::readQueueRecords(CFSaveCursor* c, CFAnimatingActorResource* a) {
  keptQueueCount = 0;
  const int capacity = a->queueLength;
  if (capacity <= 0) return;
  if (!queueRecords(capacity)) return;
  // As many records as this actor holds, as far as the node's record goes: another actor may have written it.
  int read = 0;
  for (; read < capacity; ++read) {
    if (alignedUp(c->pos()) + kQueueRecordBytes > c->size()) break;
    TPropQueueRecord& r = keptQueue[read];
    r.frame = c->GetFloat();
    r.priority = c->GetShort();
    r.segment = c->GetInt();
    r.loop = c->GetInt();
    r.speed = c->GetFloat();
    r.flags = c->GetInt();
  }
  if (read < capacity || alignedUp(c->pos()) + 4 > c->size()) {
    bkPrintf("CPropBase: queue records of node 0x%08X run past its record; its animation part ends there\n",
             nameCrc);
    return;
  }
  const uint32_t active = c->GetInt();
  keptQueueCount = active < uint32_t(read) ? int(active) : read;
}

TPropQueueRecord* CPropBase::queueRecords(int capacity) {
  if (keptQueue && capacity <= keptQueueCapacity) return keptQueue;
  bkHeapFree(keptQueue);
  keptQueueCount = 0;
  keptQueueCapacity = 0;
  keptQueue = static_cast<TPropQueueRecord*>(gameAlloc(unsigned(sizeof(TPropQueueRecord)) * unsigned(capacity)));
  if (keptQueue) keptQueueCapacity = capacity;
  return keptQueue;
}
