// The crumbling platform: it stands still until something lands on it (or a
// hit of kind 2 strikes it), then shakes harder and harder for its crumble
// time, collapses out of the simulation, falls for three seconds and
// vanishes; with a respawn time it comes back after it, rising slowly into
// place from far below.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

class CFWorldNodeEffect;
struct TECCrumblingPlatformParameters;

/// Seconds a collapsed platform falls before it vanishes.
constexpr float CRUMBLING_FALL_TIME = 3.0f;
/// How far below its home a platform that comes back starts its rise.
constexpr float CRUMBLING_RISE_DEPTH = 1000.0f;

// m_nRespawnPhase
constexpr int32_t CRUMBLING_RESPAWN_NONE = 0;
constexpr int32_t CRUMBLING_RESPAWN_WAITING = 1;
constexpr int32_t CRUMBLING_RESPAWN_RISING = 2;   // 2 to 4: ever slower
constexpr int32_t CRUMBLING_RESPAWN_SETTLING = 5;  // the last, slowest rise

class CPropCrumblingPlatform : public CPropPlatform {
 public:
  CPropCrumblingPlatform() { m_bSilent = 1; }
  ~CPropCrumblingPlatform() override = default;

  /// The platform's; the crumble time at the first pass; home, the home reset and the effects put out at the
  /// last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's, then the shake, the collapse, the fall and the coming back.
  void Update() override;
  /// The platform's contact test; a rider landing while it stands starts the crumble.
  int CheckContactWithBody(_TBBody* body, CFTransform* transform) override;
  /// The crumble state, then the platform's record (marked active when it comes back) and the motion.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote.
  int UserFunction2(void* cursor) override;
  /// A hit of kind 2 starts a crumble unless one runs; never taken.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override;

  /// The home reset; 1.
  virtual int TempFlyingNodeReset(void* unused);

  float m_vHomePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qHomeOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fCrumbleTimer = 0.0f;
  float m_fCrumbleTime = 0.0f;
  float m_fFallTimer = CRUMBLING_FALL_TIME;
  int32_t m_bCrumbled = 0;
  int32_t m_bCrumbling = 0;
  float m_fRespawnTimer = 0.0f;
  int32_t m_nRespawnPhase = CRUMBLING_RESPAWN_NONE;

 private:
  TECCrumblingPlatformParameters* CrumblingSettings() const;
  void homeReset();
  void startCrumbling();
  void collapse();
  /// Each crumble effect the class names that is an effect node.
  template <class F>
  void forEachEffect(F f) const;
  float* motion() const;
  float* pending() const;
};

CFWorldNode* NodeFactory_CPropCrumblingPlatform();
