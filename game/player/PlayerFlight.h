// What the player keeps for flight: the craft's offset in the flight window
// (a moving placement of its own), the laser, the shake and bob of the craft,
// and the words of the steering, the fuel warning and the stall.
#pragma once
#include <cstdint>

#include "game/player/FlyingProfiles.h"

class CFTransform;
class CFWorldNode;
class CFWorldNodeCamera;
class CSplineManager;

// Flags of the craft's offset.
constexpr uint32_t FLIGHTOFFSET_EXTRAS = 0x20000000u;   // the extra offset and rotation are added
constexpr uint32_t FLIGHTOFFSET_CHANGED = 0x00100000u;
constexpr uint32_t FLIGHTOFFSET_PAUSED = 0x00400000u;
/// Flight flags: set while the craft stalls.
constexpr uint32_t FLIGHTFLAG_STALLING = 0x80000000u;
constexpr int FLIGHT_MESSAGES = 16;
/// Messages scripts may show: 0 to 6; the flight shows the others itself.
constexpr int FLIGHT_SCRIPT_MESSAGES = 7;
/// A shaken remote changes the craft's colour whenever its shake count, modulo the repeat, is above the
/// threshold; the colours cycle through this many.
constexpr int SHAKE_COLOUR_CHANGE_REPEAT = 20;
constexpr int SHAKE_COLOUR_CHANGE_THRESHOLD = 17;
constexpr int FLIGHT_CRAFT_COLOURS = 5;
/// Fuel below this share warns.
constexpr float FLIGHT_LOW_FUEL = 0.25f;
constexpr float FLIGHT_BEEP_INTERVAL = 0.75f;  // seconds
constexpr float FLIGHT_FASTEST_BEEP = 0.3f;

/// The craft's place in the window: x left and right, y up and down; velocities per 60th.
struct TFlightOffset {
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float velocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float acceleration[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float extraOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float extraRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float previousFacing[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // kept by the save record
  uint32_t flags = 0;
};

/// The beam the script starts: its nodes, degrees and seconds; the running time is -1 while stopped.
struct TPlayerLaser {
  int32_t active = 0;
  float angle = 0.0f;
  CFWorldNode* firstTarget = nullptr;
  CFWorldNode* secondTarget = nullptr;
  CFWorldNode* source = nullptr;
  float duration = 0.0f;
  float runningTime = -1.0f;
  CFTransform* soundTransform = nullptr;  // owned once the sound first plays
  int32_t soundId = 0;
};

struct TPlayerFlight {
  const float* profile = defFlyingProfiles[0];
  int32_t profileIndex = 0;
  int32_t travelOption = 0;  // 1: the pointer steers
  TFlightOffset offset;
  float borders[2] = {100.0f, 100.0f};  // per cent of the profile's window
  int32_t lowFuelWarning = 0;
  float warningTimer = 0.0f;
  float beepInterval = FLIGHT_BEEP_INTERVAL;
  float laserHeat = 0.0f;
  int32_t overheated = 0;
  float lastShotTime = -1000.0f;  // seconds of the running time
  int32_t shootingEnabled = 1;
  int32_t headlightOn = 1;
  int32_t headlightSuppressed = 0;
  TPlayerLaser laser;
  float scrapeTimer = 0.0f;
  float roll = 0.0f;
  float tumble = 0.0f;  // degrees
  float bank = 0.0f;    // radians
  float distanceFromPlace = 0.0f;
  float shake = 0.0f;
  float bobPhase = 0.0f;
  uint32_t flags = 0;
  float spinRate = 0.0f;  // radians per 60th
  int32_t orientationFlag = 0;  // the profile's word 0: non-zero turns the view and the shots by pi
  float direction = 0.0f;  // blends the base pitch, flips the steering above 0.5
  int32_t stallCountdown = 0;
  float extraRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float previousFacing[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // kept by the save record
  float speedScale = 1.0f;
  int32_t colourIndex = 0;
  int32_t shakeSounded = 0;
  float craftVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the node's, per 60th
  int32_t shotsFired = 0;
  int32_t collisions = 0;
  int32_t fuelBeeps = 0;
  CFWorldNodeCamera* camera = nullptr;  // the flying camera: the active camera at set-up
  CSplineManager* spline = nullptr;     // the flying camera's spline manager
};

/// The stick of a tilted remote (its mean acceleration in g): roll and pitch demands mapped by the profile's
/// tilt ranges, each clamped to [-1, 1] and grown by its own size; x steers sideways, z up and down.
void gFlightTiltDemand(const float* acceleration, const float* profile, float* stickOut);
/// The pointer's demand (x sideways, then z up and down) from the craft's place on screen and the reticule's
/// (origin at the screen's centre, y up) on a display `width` wide: nothing within the dead distance of the
/// point just above the craft, growing with the distance beyond it.
void gFlightPointerDemand(const float* craftOnScreen, const float* reticule, float width, float* demandOut);
/// One axis of the window: the position held within +-edge, and its speed outwards scaled down linearly from
/// softening x edge to nothing at the edge.
void gFlightWindow(float& position, float& velocity, float edge, float softening);
/// A flying profile: indices outside 0-3 give profile 0.
const float* gFlyingProfile(int index);
