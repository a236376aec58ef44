// The player's travel along a spline in the side-on 2.5D sections: the
// player's own motion along the spline becomes the spline manager's speed,
// a wall holds the time at the last free point, a scripted skid takes the
// speed over, and a jump pad carries the player in an arc to a landing time.
#pragma once
#include <cstdint>

class CSplineManager;

/// A jump pad's flight: filled when a pad launches the player.
struct TSplineJumpPad {
  int32_t active = 0;
  float progress = 0.0f;  // 0 to 1
  float start[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float end[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the facings the side-on camera turns between
  float endOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};      // the player's, along the flight
  float height = 0.0f;
  float landingTime = -1.0f;  // -1: the spline's start
  int32_t turnCamera = 0;     // the side-on camera turns from the start facing to the end facing
  int32_t recordLanding = 0;  // the landing time becomes the recorded (saved) spline time
  int32_t setsSide = 0;  // the landing also sets the player's side to `side`
  int32_t side = 0;
};

/// What a frame of travel starts from.
struct TSplineTravelFrame {
  float motion[4] = {0.0f, 0.0f, 0.0f, 1.0f};    // the player's velocity, units per 60th
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the player's
  int32_t grounded = 1;
  int32_t fromMovement = 1;
  int32_t grabbing = 0;  // hanging on a ledge: the spline stops
};

/// A jump's seconds: the progress grows by this share a second.
constexpr float SPLINE_JUMP_RATE = 0.8f;

class CPlayerSplineTravel {
 public:
  /// Rides the manager from the start for its direction (none: nothing).
  void Start(CSplineManager* manager);
  /// One frame: the spline's speed from the motion, walls, skid; the pull towards the spline (units per
  /// second, level) into pull. A running jump pad moves the position instead (see ProcessJumpPad).
  void Update(const TSplineTravelFrame& frame, float* position, float* pull);
  /// One frame of a jump pad: the position on the arc; 1 while it runs, 2 on the frame it lands (at its end
  /// point, the manager at the landing time), 0 without one.
  int ProcessJumpPad(float* position);
  /// A jump pad's launch from `start` turned `rotation` onto the spline at `landingTime` (-1: its start): the
  /// manager moves there and stops, and the arc is as high as the level distance to it is long, at its top
  /// half of that above the line. With recordLanding the landing becomes the recorded spline time (the one a
  /// wall rolls back to and the player's record saves); without it the recorded times stay until the next
  /// frame of travel moves them on.
  void Launch(const float* start, const float* rotation, float landingTime, int turnCamera, int recordLanding);
  /// A contact whose normal (seen from the player) is within 45° of level is a wall; ahead when it faces
  /// against the direction of travel.
  void ContactWall(const float* normal);
  /// A scripted skid: its speed (signed) and the direction (0 or 1) that becomes the target blend.
  void SetSkid(int direction, float speed);
  /// The way the side-on camera looks along: the jump's turn while a pad carries the player, else the facing.
  void TrackDirection(float* out) const;
  /// The spline's forward direction at the manager's time, level and unit (+Z when it has none).
  void SplineForward(float* out) const;

  CSplineManager* manager = nullptr;
  float facing[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float splinePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float lastSplinePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float splineSpeed = 0.0f;  // units per second
  float lastSplineSpeed = 0.0f;
  float skidCurrent = 0.0f;
  float skidBlend = 0.0f;
  float skidTargetBlend = 0.0f;
  float skidRate = 0.1f;  // blend per 60th
  float skidSpeed = 0.0f;
  int32_t skidActive = 0;
  float freeTime = 0.0f, previousFreeTime = 0.0f;
  float freePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float previousFreePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t wall = 0;
  int32_t wallAhead = 0;
  TSplineJumpPad jump;
};
