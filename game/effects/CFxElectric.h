// Electric arcs: a bundle of flickering arcs from the node to an end point
// (a transform game code hands over, the nearest conductor found each frame,
// or the block's target node), else free arcs shot into a cone about the
// node's +Z axis. Each arc is a cubic curve through control points pushed off
// the straight line at random, sampled, jittered and drawn as a camera-facing
// ribbon, with glow sprites at the ends. A fresh seed each frame makes the
// arcs jump while every viewport of one frame draws the same ones.
// The climbing ladder moves both ends of its arc along two rails; conductors
// mark points arcs seek; the manager (one per level world) lists both.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFTransform;
struct TECElectricEffectParameters;
struct TECJacobsLadderEffectParameters;

/// The level world's conductors: the reference points, and the arcs offering themselves (weight above 0).
class CElectricConductorManager {
 public:
  explicit CElectricConductorManager(CFMode_World* world) : world(world) {}
  /// Every entry of both lists unlinked; the nodes themselves stay.
  ~CElectricConductorManager();
  CElectricConductorManager(const CElectricConductorManager&) = delete;
  CElectricConductorManager& operator=(const CElectricConductorManager&) = delete;

  /// The transform of the conductor with the smallest distance over weight below maxDistance, or null. Each
  /// enabled reference point costs one draw and is passed over when it comes below 0.25.
  CFTransform* GetNearestElectricConductor(CFTransform* from, float maxDistance);

  CFMode_World* world;
  Util_CList conductors;  // CRefPointElectricConductor
  Util_CList electrics;   // CFxElectric
};

/// The manager published in the global data, or null.
CElectricConductorManager* gElectricConductorManager();
/// The manager a world mode made for itself (a level's nodes list themselves while it loads, before it is the
/// one shown); the published one for a world that made none; null without either.
CElectricConductorManager* gElectricConductorManagerOf(CFMode_World* world);

class CFxElectric : public CFWorldNodeEffect, public Util_CListEntry {
 public:
  CFxElectric();
  /// Lets the end transform go and leaves the manager's list.
  ~CFxElectric() override;
  /// Pass 0: layer 82, listed as a conductor when it is one, the block's target as the end.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The life cycle, this frame's seed, and the nearest conductor when the block searches.
  void Update() override;
  int CalculateBounds() override;
  /// The intensity: the float at data clamped to 0..1, null 0.
  int UserFunction4(void* data) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// The bounds again when either end moved, then the base test.
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;

  /// Ends the arcs at end, lifted by height (null: the block's target node when it exists and is enabled).
  /// The same end again changes nothing, not even the height.
  void SetEndPoint(CFTransform* end, float height);

  /// The Bezier weights, 4 x 201, filled the first time any arc draws.
  static float ms_afBezier[4][201];
  static int ms_boBezierFilled;

  float intensity = 1.0f;
  int32_t arcSeed = 0;
  float startCopy[4] = {};
  float endCopy[4] = {};
  CFTransform* endTransform = nullptr;  // one reference held
  float endHeight = 0.0f;

 protected:
  const TECElectricEffectParameters* Values() const;
  /// Steps 2 and 3 of the update: the seed and the conductor search.
  void SeedAndSeek();
};

class CFxJacobsLadder : public CFxElectric {
 public:
  CFxJacobsLadder();
  /// Drops the ladder transform as the end without releasing it, lets the rails go.
  ~CFxJacobsLadder() override;
  /// Pass 0: the ladder transform as the end, the rails built (none unless all four nodes exist).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Without rails nothing at all; else the climb, both ends placed on the rails, then the arc's own steps.
  void Update() override;
  /// Both rails replaced by count points each (start rail from start, end rail from end), the old ones let go;
  /// each entry gets a reference of its own. A null entry or a count below 1 leaves the ladder without rails.
  void SetRails(CFTransform* const* start, CFTransform* const* end, int count);

  CFTransform* ladderTransform;  // the arc's end, moved along the end rail
  CFTransform** startRail = nullptr;
  CFTransform** endRail = nullptr;
  int32_t railPoints = 0;
  int32_t climbDirection = 1;
  float climbProgress = 0.0f;
  int32_t climbing = 1;

 private:
  const TECJacobsLadderEffectParameters* LadderValues() const;
  void FreeRails();
};

class CRefPointElectricConductor : public CFWorldNodeRefPoint, public Util_CListEntry {
 public:
  CRefPointElectricConductor() = default;
  /// Leaves the manager's list.
  ~CRefPointElectricConductor() override;
  /// Pass 0: listed at the tail of the manager's conductors.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The block's weight (0.5 without a block).
  float Weight() const;
};

CFWorldNode* NodeFactory_CFxElectric();
CFWorldNode* NodeFactory_CFxJacobsLadder();
CFWorldNode* NodeFactory_CRefPointElectricConductor();
/// The manager's create and destroy in the world modes' table.
void gInstallElectricConductorHooks();
