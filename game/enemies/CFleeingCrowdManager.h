// The level's fleeing crowd: the manager owns the figures' actors (one per
// kind of figure and crowd mode), the threats the crowds run from, the
// registry of waypoints and the per-frame render lists, and draws every
// figure. Waypoints are places to run to; a waypoint with a crowd size is
// also the spawner that owns and moves one crowd. All records come from the
// crowd's block pool.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFActorResource;
class CFTransform;
class CFleeingCrowdWaypoint;
struct TECFleeingCrowdWaypointParameters;

constexpr int FLEEINGCROWD_TYPES = 3;
constexpr int FLEEINGCROWD_MODES = 4;  // 0 hidden, 1 idle, 2 walk, 3 flee
constexpr uint32_t FLEEINGCROWD_MAX_THREATS = 100;
constexpr uint32_t FLEEINGCROWD_BLOCKS = 1200;
constexpr uint32_t FLEEINGCROWD_BLOCK_PAYLOAD = 96;

enum : int32_t { FLEEINGCROWD_HIDDEN = 0, FLEEINGCROWD_IDLE = 1, FLEEINGCROWD_WALK = 2, FLEEINGCROWD_FLEE = 3 };

/// A threat: its own position while its lifetime is counting down, else the position it follows.
struct TCrowdThreat {
  float position[4];
  const float* followed;  // read while the lifetime is negative
  float lifetime;         // seconds; negative: until its owner removes it
  float extraRange;       // a squared distance added to every range test
};

struct TCrowdRegistryRecord {
  TCrowdRegistryRecord* previous;
  TCrowdRegistryRecord* next;
  CFleeingCrowdWaypoint* waypoint;
  float distance2;    // to the last query point
  float threatValue;  // nearest threat's distance² less its extra range; -1 without threats
  int32_t threatened;
};

struct TCrowdFigure {
  float offset[4];     // from the spawner
  float animation[4];  // sway x, hop height, sway z, w
  float orientation[4];
  int32_t type;  // 0-2
};

struct TCrowdRenderRecord {
  float matrix[4][4];  // translation in row 3
  TCrowdRenderRecord* next;
};

class CFleeingCrowdManager : public CFWorldNodeRefPoint {
 public:
  /// Makes the block pool when there is none; updated and drawn in the midground without a visibility test.
  CFleeingCrowdManager();
  /// Frees the pool when no block is out.
  ~CFleeingCrowdManager() override;
  /// First pass: the registry cleared and an actor made for each class pair with an actor.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Threats expire, the render lists are released and the actors advance.
  void Update() override;
  /// Every render record drawn with the actor of its type and mode.
  void Render_Midground(TFRoomViewInfo* view) override;
  /// Last pass: the render records and the actors released.
  void PreShutdown(int pass) override;

  /// The waypoint to run to from P: newest first, a later one only when both nearer and less threatened.
  CFleeingCrowdWaypoint* QueryNearestFleeWaypoint(const float* position, float radius, CFleeingCrowdWaypoint* exclude);
  /// A threat at position for lifetime seconds; 0 when the table is full.
  int AddThreat(const float* position, float lifetime, float extraRange);
  /// A threat following position until RemoveFollowingThreat; 0 when the table is full.
  int AddFollowingThreat(const float* position, float extraRange);
  /// Removes the first threat that follows position (the last moves into its place); 0 when none does.
  int RemoveFollowingThreat(const float* position);
  /// 1 when some threat is within radius of point.
  int ThreatReaches(const float* point, float radius) const;
  /// The position a threat stands at now.
  static const float* ThreatPosition(const TCrowdThreat& threat);

  /// Pushes a waypoint's record at the registry's head.
  void Register(TCrowdRegistryRecord* record);
  /// Unlinks a record from the registry and gives its block back.
  void Withdraw(TCrowdRegistryRecord* record);
  /// A record for this frame's drawing; type and mode are in range.
  void AddRenderRecord(int type, int mode, TCrowdRenderRecord* record);
  void ReleaseRenderRecords();

  CFActorResource* actors[FLEEINGCROWD_TYPES][FLEEINGCROWD_MODES] = {};
  TCrowdRenderRecord* renderLists[FLEEINGCROWD_TYPES][FLEEINGCROWD_MODES] = {};
  TCrowdThreat threats[FLEEINGCROWD_MAX_THREATS] = {};
  uint32_t threatCount = 0;
  TCrowdRegistryRecord* registry = nullptr;

 private:
  void releaseActors();
  CFTransform* drawTransform = nullptr;  // carries each record's matrix to the actor
};

/// The spawner of a waypoint with a crowd (heap).
struct TCrowdSpawner {
  float position[4];
  TCrowdFigure** figures;  // crowd size entries; null where no block was left
  float time;              // seconds
  uint32_t crowdSize;
  int32_t mode;
  int32_t gone;    // vanished for good
  int32_t active;  // figures exist
};

class CFleeingCrowdWaypoint : public CFWorldNodeRefPoint, public CFResourceClient {
 public:
  /// Available, a resource client of kind 7, not polled until it spawns.
  CFleeingCrowdWaypoint();
  ~CFleeingCrowdWaypoint() override;
  /// First pass: the spawner of a waypoint with a crowd size (its class's speeds and hop rates finite);
  /// last pass: the attachment and the spawner's position.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Registers itself, named by its node name, with the global package.
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  /// Joins the registry and spawns the crowd; 0 when no registry record could be had.
  int Load(_TBPackageIndex* package) override;
  /// Leaves the registry and releases the figures.
  void Unload() override;
  /// The crowd's danger test, mode step and figure animation.
  void Update() override;
  /// The figures' render records.
  void PostUpdate() override;
  /// Last pass: the spawner freed.
  void PreShutdown(int pass) override;

  /// Marks the waypoint unavailable and gives its registry record back (a destroyed object it sits on).
  void Withdraw();
  /// The spawner's class values, or null.
  TECFleeingCrowdWaypointParameters* Values() const;

  TCrowdRegistryRecord* registryRecord = nullptr;
  TCrowdSpawner* spawner = nullptr;
  CFleeingCrowdWaypoint* target = nullptr;
  int32_t available = 1;

 private:
  void spawnFigures();
  void releaseFigures();
  void vanish();
  /// Moves towards the target by step; 1 on arrival.
  int stepTowardsTarget(float step);
  void freeSpawner();
};

/// The current world's crowd manager, or null.
CFleeingCrowdManager* gFleeingCrowdManager();

CFWorldNode* NodeFactory_CFleeingCrowdManager();
CFWorldNode* NodeFactory_CFleeingCrowdWaypoint();
