/*
 * Draws a crowd with one shared actor for each type and mode, and answers where its members can
 * flee. Render records queue up in a list per type and mode, are drawn at each record's matrix in
 * the midground pass, and go back to the block pool at the next Update. Waypoints sit in a linked
 * registry, which the flee query searches against a fixed array of threats. Registry and render
 * records both come from the static block pool, so whoever hands one over gives up its ownership.
 */
#include "game/enemies/CFleeingCrowdManager.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/enemies/FleeingCrowdBlocks.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr uint32_t kActorFlags = 0x28480040u;
constexpr uint32_t kSuppressedFlag = 0x00040000u;

// Squared, with no root taken, so results are compared with squared radii.
float distance2(const float* a, const float* b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Points into the node's live transform, not at a copy; null when the node or its transform is
// missing.
const float* positionOf(const CFWorldNode* node) {
  return node && node->currentTransform ? node->currentTransform->position : nullptr;
}

}  // namespace

CFleeingCrowdManager::CFleeingCrowdManager() {
  // The pool is shared by all managers, so one left standing by an earlier manager is used again.
  if (!gs_pbBlockMemory) CreateMemoryBlocks(FLEEINGCROWD_BLOCKS, FLEEINGCROWD_BLOCK_PAYLOAD);
  SetPollingFlags(FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

CFleeingCrowdManager::~CFleeingCrowdManager() {
  // Waypoints outliving the manager must not reach it through the world.
  if (CGameMode_World* world = g_globalData.m_pxCurrentWorld)
    if (world->m_pxFleeingCrowdManager == this) world->m_pxFleeingCrowdManager = nullptr;
  // Repeats what the last shutdown pass does; a second run finds only null heads and slots. The
  // records must go back before the pool is freed below.
  ReleaseRenderRecords();
  releaseActors();
  if (drawTransform) drawTransform->Release(FREF_STRONG);
  // With blocks still out (waypoints not yet unloaded) the pool stays for the next manager.
  FreeMemoryBlocks();
}

void CFleeingCrowdManager::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Empties the registry without releasing anything, so waypoints have to register after this pass
  // to be found.
  registry = nullptr;
  const TECFleeingCrowdManagerParameters* p = fFleeingCrowdManagerSettings(entityClass);
  if (!p || !world) return;
  const unsigned int globalPackage = fSectorLocation(world->globalSector);
  const unsigned int sectorPackage = fSectorLocation(sector);
  for (int type = 0; type < FLEEINGCROWD_TYPES; ++type)
    for (int mode = 1; mode < FLEEINGCROWD_MODES; ++mode) {
      // The class's table has no entry for mode 0, so mode 1 reads column 0. Slot 0 of actors is
      // never filled here, and rendering passes over it.
      const TECFleeingCrowdActor& pair = p->actors[type][mode - 1];
      if (!pair.actor || actors[type][mode]) continue;
      auto* made = GAME_NEW CFActorResource(0u, pair.actor, 0, int(kActorFlags));
      if (!made) continue;
      // Registered as a value's resource is, so that "any package" (the class's default) finds the actor.
      auto* client = static_cast<CFActorResource*>(fRegisterResourceClientEx(
          made, world, sectorPackage, globalPackage, EFDeployLocation(pair.location), 0));
      // A failed registration leaves the slot null, which updating, drawing and releasing all
      // accept.
      if (!client || !client->IsRegistered()) {
        delete client;
        continue;
      }
      client->ownerNode = this;
      actors[type][mode] = client;
    }
}

// Ages the threats, drops the last frame's render records and advances the actors. A record added
// before this call in a frame is released undrawn.
void CFleeingCrowdManager::Update() {
  CFWorldNodeRefPoint::Update();
  for (uint32_t i = 0; i < threatCount;) {
    TCrowdThreat& t = threats[i];
    // Negative lifetimes mark threats that do not run out. With steps of 0.03, a lifetime of 0.05
    // falls to 0.02 and then to -0.01, and the threat is removed within that second step, before
    // the negative value could be taken for the mark.
    if (t.lifetime >= 0.0f) {
      t.lifetime -= CFSystem::deltaTSeconds;
      if (t.lifetime <= 0.0f) {
        threats[i] = threats[--threatCount];
        continue;  // the moved record is looked at next
      }
    }
    ++i;
  }
  ReleaseRenderRecords();
  // Each actor advances once a frame however many records use it, so members of the same type and
  // mode share one pose.
  for (auto& row : actors)
    for (CFActorResource* a : row)
      if (a) a->Update(CFSystem::deltaT60ths);
}

void CFleeingCrowdManager::ReleaseRenderRecords() {
  for (auto& row : renderLists)
    for (TCrowdRenderRecord*& head : row)
      while (head) {
        // Read first, because the block belongs to the pool again after the release.
        TCrowdRenderRecord* next = head->next;
        ReleaseBlock(head);
        head = next;
      }
}

void CFleeingCrowdManager::releaseActors() {
  for (auto& row : actors)
    for (CFActorResource*& a : row) {
      if (a) a->Release();
      a = nullptr;
    }
}

void CFleeingCrowdManager::PreShutdown(int pass) {
  CFWorldNodeRefPoint::PreShutdown(pass);
  if (pass != fLastShutdownPassNumber) return;
  ReleaseRenderRecords();
  releaseActors();
}

// Pushes at the front, so the latest record is drawn first. The record must be a pool block, and
// type and mode must be in range, as neither is checked.
void CFleeingCrowdManager::AddRenderRecord(int type, int mode, TCrowdRenderRecord* record) {
  record->next = renderLists[type][mode];
  renderLists[type][mode] = record;
}

void CFleeingCrowdManager::Render_Midground(TFRoomViewInfo*) {
  bdSetProjectionMode(1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 2, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  for (int type = 0; type < FLEEINGCROWD_TYPES; ++type)
    for (int mode = 0; mode < FLEEINGCROWD_MODES; ++mode) {
      CFActorResource* actor = actors[type][mode];
      // Without a loaded instance or any records there is nothing to place, and the transform is
      // not made needlessly.
      if (!actor || !actor->instance || !renderLists[type][mode]) continue;
      if (!drawTransform) {
        drawTransform = GAME_NEW CFTransform(0u);  // made holding the one reference the manager keeps
        if (!drawTransform) return;
      }
      _TBActorInstance* instance = actor->instance;
      for (TCrowdRenderRecord* r = renderLists[type][mode]; r; r = r->next) {
        // The instance is shared, so its visibility is worked out afresh for each record.
        instance->visibility = uint16_t(bdTestBBVisibility(r->matrix, instance->boxMin, instance->boxMax));
        if (!instance->visibility) continue;
        drawTransform->SetMatrix(r->matrix);
        actor->SetTransform(drawTransform);
        // Clears the placed mark and asks for one placement again, since the same actor moves to a
        // new matrix for every record.
        actor->actorFlags = (actor->actorFlags & ~FACTOR_PLACED) | FACTOR_PLACE_ONCE;
        actor->PreparePosition();
        // Tested after PreparePosition, so the flags are read as the preparation left them.
        if (actor->actorFlags & kSuppressedFlag) continue;
        if (actor->actorFlags & FACTOR_PASS_SOLID) actor->fRenderSolid();
        if (actor->actorFlags & FACTOR_PASS_CKEY) actor->fRenderCKey();
      }
      // Detaches the transform, so the actor does not keep the last record's place after the pass.
      actor->SetTransform(nullptr);
    }
}

// A timed threat stays where it was added; a following one reads its owner's position anew at each
// call.
const float* CFleeingCrowdManager::ThreatPosition(const TCrowdThreat& t) {
  return t.lifetime >= 0.0f || !t.followed ? t.position : t.followed;
}

// The extra range is added to the squared radius, so it is in squared units. With radius 10 and
// extra range 44 the limit is 144, and a threat 11 away (121) reaches the point.
int CFleeingCrowdManager::ThreatReaches(const float* point, float radius) const {
  for (uint32_t i = 0; i < threatCount; ++i)
    if (distance2(ThreatPosition(threats[i]), point) < radius * radius + threats[i].extraRange) return 1;
  return 0;
}

int CFleeingCrowdManager::AddThreat(const float* position, float lifetime, float extraRange) {
  if (threatCount >= FLEEINGCROWD_MAX_THREATS) return 0;
  TCrowdThreat& t = threats[threatCount++];
  std::memcpy(t.position, position, sizeof t.position);
  t.followed = nullptr;
  t.lifetime = lifetime;
  t.extraRange = extraRange;
  return 1;
}

// Keeps the pointer itself, so the position must stay valid until RemoveFollowingThreat is called
// with the same address.
int CFleeingCrowdManager::AddFollowingThreat(const float* position, float extraRange) {
  if (threatCount >= FLEEINGCROWD_MAX_THREATS || !position) return 0;
  TCrowdThreat& t = threats[threatCount++];
  std::memcpy(t.position, position, sizeof t.position);
  t.followed = position;
  t.lifetime = -1.0f;
  t.extraRange = extraRange;
  return 1;
}

// Matches the address, not the coordinates, and removes one threat a call; a position added twice
// needs two removals. The last threat fills the gap, so order is not kept.
int CFleeingCrowdManager::RemoveFollowingThreat(const float* position) {
  for (uint32_t i = 0; i < threatCount; ++i)
    if (threats[i].lifetime < 0.0f && threats[i].followed == position) {
      threats[i] = threats[--threatCount];
      return 1;
    }
  return 0;
}

void CFleeingCrowdManager::Register(TCrowdRegistryRecord* record) {
  record->previous = nullptr;
  record->next = registry;
  if (registry) registry->previous = record;
  registry = record;
}

// Unlinks the record and returns its block to the pool; the caller must not use it afterwards.
void CFleeingCrowdManager::Withdraw(TCrowdRegistryRecord* record) {
  if (record->previous) record->previous->next = record->next;
  else if (registry == record) registry = record->next;
  if (record->next) record->next->previous = record->previous;
  record->previous = record->next = nullptr;
  ReleaseBlock(record);
}

// Leaves its working values in the records as it goes. Null when every waypoint is excluded,
// without a position or threatened.
CFleeingCrowdWaypoint* CFleeingCrowdManager::QueryNearestFleeWaypoint(const float* position, float radius,
                                                                      CFleeingCrowdWaypoint* exclude) {
  TCrowdRegistryRecord* choice = nullptr;
  const float r2 = radius * radius;
  for (TCrowdRegistryRecord* r = registry; r; r = r->next) {
    if (r->waypoint == exclude) continue;
    const float* at = positionOf(r->waypoint);
    if (!at) continue;
    r->distance2 = distance2(position, at);
    r->threatValue = -1.0f;
    // Finds the smallest squared distance to a threat less its extra range. The first threat's
    // value is taken unconditionally, because the starting -1 would otherwise beat every positive
    // value.
    for (uint32_t i = 0; i < threatCount; ++i) {
      const float v = distance2(at, ThreatPosition(threats[i])) - threats[i].extraRange;
      if (i == 0 || v < r->threatValue) r->threatValue = v;
    }
    r->threatened = r->threatValue != -1.0f && r->threatValue <= r2;
    if (r->threatened) continue;
    if (!choice || (r->distance2 < choice->distance2 && r->threatValue < choice->threatValue)) choice = r;
  }
  return choice ? choice->waypoint : nullptr;
}

CFleeingCrowdManager* gFleeingCrowdManager() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  CFWorldNode* node = world ? world->m_pxFleeingCrowdManager : nullptr;
  // The world takes the first node of the manager's class id; only a manager node is one.
  if (!node || node->classNameCrc != bkConstStringCRC("CFleeingCrowdManager")) return nullptr;
  return static_cast<CFleeingCrowdManager*>(node);
}

CFWorldNode* NodeFactory_CFleeingCrowdManager() { return gNodeFactory<CFleeingCrowdManager>(); }
