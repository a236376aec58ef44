// A dish on the rooftop boss's roof. A script opens it; while open it is the
// boss's reflector, so the boss's eye laser bounces off it into the boss.
// Unstruck, it closes again after its open time; struck, it stays open until
// the laser goes off, then breaks: broken mesh and ten seconds of smoke. While
// it opens it pushes a player standing in it away.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

struct TECRoofTopSatelliteParameters;
class CPropRoofTopSnivvet;

enum ERoofTopSatelliteState : int32_t {
  SATELLITE_CLOSED = 0,
  SATELLITE_ACTIVATED = 1,
  SATELLITE_OPEN = 2,
  SATELLITE_CLOSING = 3,
  SATELLITE_TO_BREAK = 4,
  SATELLITE_BREAKING = 5,
  SATELLITE_DESTROYED = 6,
  SATELLITE_MOUNTING = 7,  // shrink rays only
  SATELLITE_RIDDEN = 8,    // shrink rays only
};

enum eSatelliteType : int32_t {
  SATELLITE_TYPE_DISH = 0,
  SATELLITE_TYPE_SHRINKRAY = 1,
};

constexpr float SATELLITE_SMOKE_OFFSET = 35.0f;
constexpr float SATELLITE_SMOKE_TIME = 10.0f;  // seconds
constexpr float SATELLITE_PUSH_SPEED = 700.0f;

class CPropRoofTopSatellite : public CPropGameObject {
 public:
  CPropRoofTopSatellite();
  ~CPropRoofTopSatellite() override;
  /// Every pass clears the node's run-action flag; the last takes the animations, the class's nodes and
  /// switches the effect off.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The state's step, then the game object's.
  void Update() override;
  /// The mesh, the graphic status and the satellite's record.
  int UserFunction1(void* context) override;
  /// Reads the record back; a cut record, or a state outside 0-8, keeps the satellite as it was, logged.
  int UserFunction2(void* context) override;

  /// The four animations of the kind; only the first call counts.
  virtual void SetAnimationCRCs(eSatelliteType type);
  int HasFired() const { return hasFired; }
  void SetHasFired() { hasFired = 1; }
  void SetTimerPause(int pause) { timerPaused = pause; }

  const TECRoofTopSatelliteParameters* SatelliteSettings() const;
  /// The boss as a rooftop boss, or null.
  CPropRoofTopSnivvet* Boss() const;
  /// A player within the collision radius is hit away and the dish leaves the simulation; else it is in it.
  void PushOut();

  int32_t state = SATELLITE_CLOSING;
  float reservedVector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float openTimer = 0.0f;   // seconds
  float smokeTimer = 0.0f;  // seconds
  int32_t struck = 0;
  int32_t hasFired = 0;
  int32_t animationsChosen = 0;
  int32_t timerPaused = 0;
  CFWorldNode* effect = nullptr;
  CFWorldNode* boss = nullptr;
  CFWorldNode* smokeEffect = nullptr;
  int32_t smoking = 0;
  uint32_t openingAnim = 0;
  uint32_t closingAnim = 0;
  uint32_t openLoopAnim = 0;
  uint32_t closedLoopAnim = 0;
  int32_t reservedInt = 3;
  uint32_t currentMesh = 0;  // the mesh the satellite set, 0 while it set none
  int32_t loggedState = SATELLITE_CLOSING;  // the state last logged

 protected:
  /// A line for each change of state since the last.
  void logState();
  bool animPlaying(uint32_t anim) const;
  void playOfType(uint32_t anim, int loop);
  void playOnActor(uint32_t anim);
  void switchEffect(CFWorldNode* node, bool on);
};

/// A player within radius of the dish: 1, and push (w 1) from the player toward the dish at the push speed, zero
/// when the two points coincide; else 0.
int gSatellitePushOut(const float* satellite, const float* player, float radius, float* push);
/// The node as a rooftop satellite (a shrink ray is one), or null.
CPropRoofTopSatellite* gRoofTopSatelliteOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropRoofTopSatellite();
