/*
 * Gives one node two roles: a place that crowds run to, listed with the manager while its package
 * is loaded, and, where its class sets a crowd size, the owner of a crowd. PostLoadFixup builds
 * the spawner on the heap, Load takes the registry record and the figures from the block pool,
 * Update moves the spawner's single position, and PostUpdate turns it into one matrix per figure
 * for the manager to draw. Unload gives back what Load took but keeps the spawner, so a crowd that
 * loads again resumes at its old position and mode. A crowd that vanished stays away.
 */
#include <cmath>
#include <cstring>

#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/FleeingCrowdBlocks.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "world/CFMode_World.h"

namespace {

constexpr EFResourceClientType kWaypointClientKind = EFResourceClientType(7);
// Added to the class radius for both the threat test and the waypoint query: a radius of 300 gives
// a range of 800.
constexpr float kDangerMargin = 500.0f;
constexpr float kTwoPi = 6.2831855f;
// Ten whole turns, so the remainder has the same sine and cosine as the full argument. The
// spawner's time keeps growing, and this keeps what reaches the approximations small.
constexpr float kTrigPeriod = 20.0f * 3.1415927f;  // arguments reduced modulo this first
constexpr uint32_t kCrowdPolling = FPOLL_UPDATE | FPOLL_POSTUPDATE;
constexpr EFDeployLocation kGlobalPackage = EFDeployLocation(2);

float fraction() { return float(bkRandomDraw()) / 32767.0f; }

float reducedSin(float a) { return bmVanillaSinApprox(std::fmod(a, kTrigPeriod)); }
float reducedCos(float a) { return bmVanillaCosApprox(std::fmod(a, kTrigPeriod)); }

// Null for a missing node and for one without a transform, so callers test the result instead of
// both causes.
const float* positionOf(const CFWorldNode* node) {
  return node && node->currentTransform ? node->currentTransform->position : nullptr;
}

// A speed that is not a number would fail the arrival test in stepTowardsTarget and then be
// written into the spawner's position, which nothing in Update could restore.
bool finiteValues(const TECFleeingCrowdWaypointParameters& p) {
  for (float v : {p.strollSpeed, p.fleeSpeed, p.strollBobRate, p.waitBobRate, p.fleeBobRate})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

CFleeingCrowdWaypoint::CFleeingCrowdWaypoint() {
  CFResourceClient::type = kWaypointClientKind;
  SetPollingFlags(0, kCrowdPolling);
}

// Both calls do nothing when Unload and PreShutdown have already cleaned up.
CFleeingCrowdWaypoint::~CFleeingCrowdWaypoint() {
  // A record left in the registry would name a node that is gone.
  Withdraw();
  freeSpawner();
}

TECFleeingCrowdWaypointParameters* CFleeingCrowdWaypoint::Values() const {
  return fFleeingCrowdWaypointSettings(CFWorldNode::entityClass);
}

// An early return leaves spawner null. The node is then still a waypoint others can run to, which
// is why the other methods test spawner before using it.
void CFleeingCrowdWaypoint::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeRefPoint::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber && !spawner) {
    const TECFleeingCrowdWaypointParameters* p = Values();
    if (!p || p->crowdSize == 0) return;
    if (!finiteValues(*p)) {
      bkPrintf("CFleeingCrowdWaypoint: ERROR - waypoint %08x has a speed or hop rate that is not a number; no crowd\n",
               nameCrc);
      return;
    }
    // The value becomes the crowd's mode, which later selects one of the manager's render lists,
    // so it has to lie in 0 to 3.
    if (p->initialState < FLEEINGCROWD_HIDDEN || p->initialState > FLEEINGCROWD_FLEE) {
      bkPrintf("CFleeingCrowdWaypoint: ERROR - waypoint %08x starts in crowd mode %d, not 0 to 3; no crowd\n", nameCrc,
               int(p->initialState));
      return;
    }
    auto* s = static_cast<TCrowdSpawner*>(gameAlloc(sizeof(TCrowdSpawner)));
    auto* table = static_cast<TCrowdFigure**>(gameAlloc(uint32_t(p->crowdSize * sizeof(TCrowdFigure*))));
    if (!s || !table) {
      bkHeapFree(s);
      bkHeapFree(table);
      return;
    }
    // A null entry means no figure. The loops over the table rely on that, both before the first
    // spawn and where the pool ran out.
    std::memset(table, 0, p->crowdSize * sizeof(TCrowdFigure*));
    const float* at = positionOf(this);
    for (int k = 0; k < 4; ++k) s->position[k] = at ? at[k] : (k == 3 ? 1.0f : 0.0f);
    s->figures = table;
    s->time = 0.0f;
    s->crowdSize = p->crowdSize;
    s->mode = p->initialState;
    s->gone = 0;
    s->active = 0;
    spawner = s;
    SetPollingFlags(kCrowdPolling, kCrowdPolling);
  }
  if (pass == fLastFixupPassNumber) {
    // The position is copied after this call so that it includes whatever the attachment changes.
    UpdateAttachment();
    if (spawner)
      if (const float* at = positionOf(this)) std::memcpy(spawner->position, at, sizeof spawner->position);
  }
}

void CFleeingCrowdWaypoint::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                     unsigned int packageB) {
  CFWorldNodeRefPoint::RegisterResourceClients(world, packageA, packageB);
  // Keeps a second call from registering the same client twice.
  if (IsRegistered()) return;
  SetClientCRC(nameCrc);
  fRegisterResourceClientEx(this, world, packageA, packageB, kGlobalPackage, 0);
}

void CFleeingCrowdWaypoint::UnregisterResourceClients() {
  CFWorldNodeRefPoint::UnregisterResourceClients();
  if (IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
}

// A waypoint marked unavailable skips the registry but still spawns its own crowd and returns 1.
// Failure to get a record returns before any figure is made.
int CFleeingCrowdWaypoint::Load(_TBPackageIndex* package) {
  CFResourceClient::Load(package);
  CFleeingCrowdManager* manager = gFleeingCrowdManager();
  if (available && manager && !registryRecord) {
    auto* record = static_cast<TCrowdRegistryRecord*>(GetBlockFunc(sizeof(TCrowdRegistryRecord)));
    if (!record) {
      bkPrintf("CFleeingCrowdWaypoint: ERROR - no block left for waypoint %08x\n", nameCrc);
      return 0;
    }
    std::memset(record, 0, sizeof *record);
    record->waypoint = this;
    manager->Register(record);
    registryRecord = record;
  }
  // The active test keeps a repeated Load from overwriting figure pointers whose blocks are still
  // held; the gone test keeps a vanished crowd from coming back.
  if (spawner && !spawner->gone && !spawner->active) spawnFigures();
  return 1;
}

// Needs a spawner. Each figure gets a random distance up to the radius along z, then a random turn
// about Y: with radius 400 and a draw of 0.25 it stands 100 from the centre. A figure without a
// block is skipped and its entry stays null.
void CFleeingCrowdWaypoint::spawnFigures() {
  const TECFleeingCrowdWaypointParameters* p = Values();
  const float radius = p ? p->radius : 0.0f;
  uint32_t made = 0;
  for (uint32_t i = 0; i < spawner->crowdSize; ++i) {
    auto* f = static_cast<TCrowdFigure*>(GetBlockFunc(sizeof(TCrowdFigure)));
    if (!f) continue;
    const float out[4] = {0.0f, 0.0f, radius * fraction(), 0.0f};
    bmVanillaVectorRotateY(f->offset, out, kTwoPi * fraction());
    f->offset[3] = 0.0f;
    const float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(f->animation, still, sizeof still);
    std::memcpy(f->orientation, still, sizeof still);
    // Integer division first, then the remainder: a draw of 1000 gives 15, and 15 % 3 is type 0.
    f->type = (bkRandomDraw() / 64) % FLEEINGCROWD_TYPES;
    spawner->figures[i] = f;
    ++made;
  }
  if (made < spawner->crowdSize)
    bkPrintf("CFleeingCrowdWaypoint: %u of %u figures of waypoint %08x spawned, the crowd pool is full\n", made,
             spawner->crowdSize, nameCrc);
  SetPollingFlags(kCrowdPolling, kCrowdPolling);
  spawner->active = 1;
}

// Clearing each entry makes a second call harmless, as when vanish is followed by freeSpawner.
void CFleeingCrowdWaypoint::releaseFigures() {
  if (!spawner) return;
  for (uint32_t i = 0; i < spawner->crowdSize; ++i)
    if (spawner->figures[i]) {
      ReleaseBlock(spawner->figures[i]);
      spawner->figures[i] = nullptr;
    }
}

// Clearing available is lasting: a later Load will not register the waypoint again. With no
// manager there is no list to unlink from, so the block goes straight back to the pool.
void CFleeingCrowdWaypoint::Withdraw() {
  available = 0;
  if (!registryRecord) return;
  if (CFleeingCrowdManager* manager = gFleeingCrowdManager())
    manager->Withdraw(registryRecord);
  else
    ReleaseBlock(registryRecord);
  registryRecord = nullptr;
}

void CFleeingCrowdWaypoint::Unload() {
  if (registryRecord) {
    // Withdraw clears available, but unloading is only temporary. Without restoring the old value
    // the next Load would not rejoin the registry.
    const int32_t keep = available;
    Withdraw();
    available = keep;
  }
  if (spawner && !spawner->gone) {
    releaseFigures();
    spawner->active = 0;
    SetPollingFlags(0, kCrowdPolling);
  }
  CFResourceClient::Unload();
}

// Needs a spawner, and callers return straight afterwards because the crowd has no figures left to
// move. The spawner itself stays allocated to remember that the crowd is gone.
void CFleeingCrowdWaypoint::vanish() {
  releaseFigures();
  spawner->active = 0;
  spawner->gone = 1;
  SetPollingFlags(0, kCrowdPolling);
}

// Moves the whole crowd, since figures are stored as offsets from this position. With a difference
// of (3, 4, 0) the gap is 5, and a step of 2 covers 0.4 of it: (1.2, 1.6, 0). Without a target
// position it returns 0 and moves nothing.
int CFleeingCrowdWaypoint::stepTowardsTarget(float step) {
  const float* to = positionOf(target);
  if (!to) return 0;
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = to[k] - spawner->position[k];
  const float gap = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Landing on the target also covers a gap of 0, where there is no direction to step in.
  if (step >= gap) {
    for (int k = 0; k < 3; ++k) spawner->position[k] = to[k];
    return 1;
  }
  for (int k = 0; k < 3; ++k) spawner->position[k] += d[k] * (step / gap);
  return 0;
}

void CFleeingCrowdWaypoint::Update() {
  CFWorldNodeRefPoint::Update();
  CFleeingCrowdManager* manager = gFleeingCrowdManager();
  const TECFleeingCrowdWaypointParameters* p = Values();
  if (!manager || !p || !spawner || !spawner->active || spawner->gone) return;
  TCrowdSpawner& s = *spawner;
  const int32_t before = s.mode;
  const float dt = CFSystem::deltaTSeconds;
  s.time += dt;
  const float range = kDangerMargin + p->radius;
  // Overrides every mode, hidden included, and picks the target afresh on each frame a threat is
  // in range. The switch below then takes the first fleeing step in the same frame.
  if (manager->ThreatReaches(s.position, range)) {
    s.mode = FLEEINGCROWD_FLEE;
    target = manager->QueryNearestFleeWaypoint(s.position, range, nullptr);
  }
  bool walk = false;
  switch (s.mode) {
    case FLEEINGCROWD_IDLE:
      // True for draws below 640. If draws run evenly from 0 to 32767, that is about one frame in
      // 51, so the usual wait depends on the frame rate.
      if (bkRandomDraw() / 64 < 10) {
        s.mode = FLEEINGCROWD_WALK;
        // The current target is excluded, or a crowd that has just arrived could choose the place
        // it stands on.
        target = manager->QueryNearestFleeWaypoint(s.position, range, target);
        walk = true;
      }
      break;
    case FLEEINGCROWD_WALK:
      walk = true;
      break;
    case FLEEINGCROWD_FLEE: {
      if (!target) {
        vanish();
        return;
      }
      const float* to = positionOf(target);
      // A target stops being usable when it leaves the registry, has no position or is itself
      // under threat. If no replacement exists the crowd vanishes.
      if (!target->registryRecord || !to || manager->ThreatReaches(to, range)) {
        target = manager->QueryNearestFleeWaypoint(s.position, range, nullptr);
        if (!target) {
          vanish();
          return;
        }
      }
      if (stepTowardsTarget(p->fleeSpeed * dt)) {
        const TECFleeingCrowdWaypointParameters* there = target->Values();
        if (there && there->endPoint) {
          vanish();
          return;
        }
        // At a rest point the crowd hides. The switch does nothing for that mode, so only a new
        // threat in range brings the crowd out again.
        s.mode = there && there->restPoint ? FLEEINGCROWD_HIDDEN : FLEEINGCROWD_IDLE;
      }
      break;
    }
    default:
      break;
  }
  if (walk) {
    // The query may have found nothing, or the target may have left the registry on the way;
    // either ends the stroll.
    if (!target || !target->registryRecord)
      s.mode = FLEEINGCROWD_IDLE;
    else if (stepTowardsTarget(p->strollSpeed * dt))
      s.mode = FLEEINGCROWD_IDLE;
  }
  if (s.mode != before) {
    static const char* const kModes[] = {"hidden", "waiting", "strolling", "fleeing"};
    const auto name = [](int32_t m) { return m >= 0 && m < 4 ? kModes[m] : "?"; };
    bkPrintf("CFleeingCrowdWaypoint: crowd of %08x %s -> %s\n", nameCrc, name(before), name(s.mode));
  }
  if (s.mode == FLEEINGCROWD_HIDDEN) return;
  const float factor = s.mode == FLEEINGCROWD_IDLE   ? p->waitBobRate
                       : s.mode == FLEEINGCROWD_WALK ? p->strollBobRate
                                                     : p->fleeBobRate;
  // Radians per second. A factor of 0.05 gives 6, and since the absolute sine repeats every half
  // turn, that is a hop about every 0.52 seconds.
  const float rate = 120.0f * factor;
  for (uint32_t i = 0; i < s.crowdSize; ++i) {
    TCrowdFigure* f = s.figures[i];
    if (!f) continue;
    // The index serves as a phase in radians so that neighbours do not move in step. The sway's
    // sine and cosine carry each figure round a circle of radius 100 about its offset.
    const float phase = float(i);
    f->animation[0] = 100.0f * reducedSin(phase + 2.0f * s.time);
    f->animation[1] = rate > 0.0f ? std::fabs(150.0f * reducedSin(phase + s.time * rate)) : 0.0f;
    f->animation[2] = 100.0f * reducedCos(phase + 2.0f * s.time);
  }
}

// Hidden crowds add no records. When the pool is empty the figure is merely not drawn this frame,
// and the next one tries again.
void CFleeingCrowdWaypoint::PostUpdate() {
  CFWorldNodeRefPoint::PostUpdate();
  CFleeingCrowdManager* manager = gFleeingCrowdManager();
  if (!manager || !spawner || !spawner->active || spawner->gone) return;
  const int mode = spawner->mode;
  if (mode < FLEEINGCROWD_IDLE || mode > FLEEINGCROWD_FLEE) return;
  for (uint32_t i = 0; i < spawner->crowdSize; ++i) {
    const TCrowdFigure* f = spawner->figures[i];
    if (!f) continue;
    auto* record = static_cast<TCrowdRenderRecord*>(GetBlockFunc(sizeof(TCrowdRenderRecord)));
    if (!record) continue;
    bmVanillaQuatToMatrix(record->matrix, f->orientation);
    // Written after the rotation, so the row holds the translation whatever the conversion leaves
    // in it.
    for (int k = 0; k < 3; ++k) record->matrix[3][k] = spawner->position[k] + f->offset[k] + f->animation[k];
    record->matrix[3][3] = 1.0f;
    manager->AddRenderRecord(f->type, mode, record);
  }
}

// The order matters: the figure blocks are reached through the table, and the table through the
// spawner. Clearing the pointer lets the destructor call this again after PreShutdown.
void CFleeingCrowdWaypoint::freeSpawner() {
  if (!spawner) return;
  releaseFigures();
  bkHeapFree(spawner->figures);
  bkHeapFree(spawner);
  spawner = nullptr;
}

void CFleeingCrowdWaypoint::PreShutdown(int pass) {
  CFWorldNodeRefPoint::PreShutdown(pass);
  if (pass == fLastShutdownPassNumber) freeSpawner();
}

CFWorldNode* NodeFactory_CFleeingCrowdWaypoint() { return gNodeFactory<CFleeingCrowdWaypoint>(); }
