// The scripted cannon: "FireCannonball" aims its turret bone at the cannon's
// fixed elevation, plays its "fire" clip, shakes the camera, restarts its
// muzzle flash at the muzzle and launches a cannonball from the level's pool.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct _TBActorNodeInstance;

/// The camera shake of a shot: amplitude, seconds, kind (vertical), frequency.
constexpr float CANNON_WOBBLE_AMPLITUDE = 15.0f;
constexpr float CANNON_WOBBLE_DURATION = 0.5f;
constexpr int CANNON_WOBBLE_MODE = 2;
constexpr float CANNON_WOBBLE_FREQUENCY = 4.0f;

class CPropCannon : public CPropGameObject {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// One shot; the bones are looked up at the first.
  void FireCannonball();
  float m_fElevationRadians = 0.0f;
  int32_t m_bHasTurret = 1;
  int32_t m_bHasMuzzle = 1;
  _TBActorNodeInstance* m_pTurretNode = nullptr;
  _TBActorNodeInstance* m_pMuzzleNode = nullptr;
  CFWorldNode* m_pMuzzleFlash = nullptr;
  float m_vLaunchPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // where the last shot left from
  float m_qAim[4] = {0.0f, 0.0f, 0.0f, 1.0f};             // and how it was turned
};

/// The node as a cannon: a prop of the cannon's class (id 321 or derived), else null.
CPropCannon* gCannonOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropCannon();
