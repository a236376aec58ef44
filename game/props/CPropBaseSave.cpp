// The common record every saving prop begins its level-snapshot record with:
// its place, node flags, whether its body takes part, its room, its body's
// flags and its animation, each in the progress stream's big-endian form.
#include <cstdint>

#include "framework/CFAnimatingActorResource.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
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
// Bytes a queue record takes at most: five aligned words and a short, with the padding after it.
constexpr size_t kQueueRecordBytes = 24;
// The most queue records a restore replays.
constexpr int kMaxReplayed = 16;
constexpr uint32_t kQueueRecordFlag = 0x80000000u;

struct TQueueRecord {
  float frame;
  int16_t priority;
  uint32_t segment;
  uint32_t loop;
  float speed;
  uint32_t flags;
};

bool savesAnimation(const CFActorResource* actor) { return actor && !(actor->actorFlags & kActorNotSaved); }
}  // namespace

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
  // The remembered pose; the queue is not kept between snapshots.
  const CFAnimatingActorResource* a = AnimatingActor();
  c->PutFloat(a ? a->restPosition : 0.0f);
  c->PutInt(a ? a->restSegment : 0u);
  c->PutInt(0);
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
  }
  TQueueRecord records[kMaxReplayed];
  int kept = 0;
  uint32_t active = 0;
  if (hasQueue == 1 && a && c->ok()) {
    // As many records as this actor holds, as far as the node's record goes.
    bool complete = true;
    for (int i = 0; i < actorResource->queueLength; ++i) {
      if (c->size() - c->pos() < kQueueRecordBytes) {
        complete = false;
        break;
      }
      TQueueRecord r;
      r.frame = c->GetFloat();
      r.priority = c->GetShort();
      r.segment = c->GetInt();
      r.loop = c->GetInt();
      r.speed = c->GetFloat();
      r.flags = c->GetInt();
      if (kept < kMaxReplayed) records[kept++] = r;
    }
    if (complete && c->size() - c->pos() >= 4) {
      active = c->GetInt();
    } else {
      bkPrintf("CPropBase: queue records of node 0x%08X run past its record; its animation part ends there\n",
               nameCrc);
      active = 0;
    }
  }
  bool replayed = false;
  for (int i = int(active < uint32_t(kept) ? active : uint32_t(kept)) - 1; i >= 0; --i) {
    const TQueueRecord& r = records[i];
    if (!(r.flags & kQueueRecordFlag) || r.segment == 0) continue;
    if (PlayAnimOfType(r.segment, EFAnimLoopStyle(r.loop), EFAnimIgnore(0), r.flags & ~kQueueRecordFlag, r.priority,
                       0.0f, r.speed, r.frame)) {
      a->restPosition = r.frame;
      replayed = true;
    }
  }
  if (a && !replayed) {
    a->PlayDefaultAnim(0.0f, 0);
    if (a->restSegment) a->SetAnimFrame(a->restSegment, a->restPosition);
  }
}
