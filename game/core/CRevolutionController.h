// The motion-controller objects, one per remote channel: a 128-sample ring of
// the remote's and nunchuk's accelerations, unit vectors and roll per sample,
// how long each part has been shaken, and the gesture detectors (circles,
// swipes, strikes, swish loudness) that the game's states read each frame.
#pragma once
#include <cstdint>

#include "input/input.h"

enum EControllerPart { CONTROLLERPART_REMOTE = 0, CONTROLLERPART_NUNCHUK = 1 };

/// What GetAccPosition makes of its window of samples.
enum AccSampling {
  ACCSAMPLING_SMALLEST = 0,    // the whole sample of the smallest magnitude
  ACCSAMPLING_LARGEST = 1,     // the whole sample of the largest magnitude
  ACCSAMPLING_MINIMUM = 2,     // each component's smallest
  ACCSAMPLING_MAXIMUM = 3,     // each component's largest
  ACCSAMPLING_AVERAGE = 4,     // the average of x, y, z
};

class CRevolutionController {
 public:
  static constexpr int HISTORY = 128;
  static constexpr int MAX_SAMPLES = 50;  // read at most this many a frame

  struct CircleDetector {
    int32_t state;  // 0 off; 1 circling; 2 waiting
    EControllerPart part;
    int32_t axisA, axisB;  // components used as the circle's coordinates
    float totalAngle;      // signed, radians, since circling began
    float lastStep;
    int32_t circlingSamples;
    float maxSpread;  // largest spread of the examined steps for a sample to count
    float minRadius;  // smallest distance from the mean for a sample to count
    struct {
      float angle, step;
    } ring[30];
    int32_t ringIndex;
    int32_t window;  // ring steps examined
  };

  struct SwipeDetector {
    enum DetectionDirection { DIRECTION_POSITIVE = 1, DIRECTION_NEGATIVE = 2, DIRECTION_BOTH = 3 };
    int32_t state;  // 0 free; 1 started; 2 waiting; 3 swiping; 4 swiped; 5 stop requested
    EControllerPart part;
    int32_t axis;       // unit-vector component watched
    int32_t crossAxis;  // component that must not dominate
    float scale;
    float highThreshold, lowThreshold;
    float minMagnitude;
    float maxDuration;  // samples
    uint8_t positive;
    int32_t samplesInState;
    int32_t swipeCount;
    int32_t swipedThisFrame;
    int32_t index;
    int32_t stateHistory[HISTORY];
    DetectionDirection directions;
  };

  struct StrikeDetector {
    int32_t state;  // 0 free; 1 armed; 2 rising; 3 struck
    EControllerPart part;
    int32_t struckThisFrame;
    float minMagnitude;
    float riseThreshold;
    float fallThreshold;
    int32_t samplesSinceStrike;
  };

  struct SwishDetector {
    int32_t state;  // 0 free; 1 in use
    EControllerPart part;
    float intensity[HISTORY];
    float swishAngle[HISTORY];
    float swishMaxAngle[HISTORY];
    float swishMaxMagnitude[HISTORY];
  };

  CRevolutionController();

  /// Shake state and detectors back to their set-up; the ring and head are kept.
  void Init();
  /// Once a frame: dt in 60ths of a second; dump requests the debug dump of the ring.
  void Update(float dt, bool dump);
  /// A summary of the last count analysed samples of a part; samplesRead, or 0 for a bad sampling.
  int GetAccPosition(float* out, EControllerPart part, AccSampling sampling, int count);
  /// Index 0 or 1, or -1 when both are in use.
  int CreateSwipeDetector(EControllerPart part, int axis, float lowThreshold, float highThreshold, float minMagnitude,
                          int maxDuration, int crossAxis, float scale, SwipeDetector::DetectionDirection directions);
  int CreateStrikeDetector(EControllerPart part);
  int CreateSwishDetector(EControllerPart part);

  void UpdateCircleDetector(CircleDetector& detector);
  void UpdateSwipeDetector(SwipeDetector& detector);
  void UpdateStrikeDetector(StrikeDetector& detector);
  void UpdateSwishDetector(SwishDetector& detector);
  void UpdateControllerTimeout(float dt);

  /// Slot i + offset of the ring.
  static int Slot(int i, int offset) { return ((i + offset) % HISTORY + HISTORY) % HISTORY; }

  int32_t pointerWanted = 0;
  float idleTime = 0.0f;  // seconds the remote has not moved
  float idleReference[4] = {};
  _TBIGCRevPadAccel remoteSamples[MAX_SAMPLES] = {};
  _TBIGCRevPadAccel nunchukSamples[MAX_SAMPLES] = {};
  int32_t samplesRead = 0;
  _TBIGCRevPadDPD pointer = {};
  int32_t pointerRead = 0;
  int32_t channel = -1;
  CircleDetector circleDetectors[2] = {};
  struct {
    float angle, angleChange;
  } orientation[HISTORY][2] = {};
  int32_t historyLength = HISTORY;
  _TBIGCRevPadAccel history[HISTORY][2] = {};
  int32_t head = 0;
  float unitVectors[HISTORY][2][4] = {};
  float shakeAngle[HISTORY][2] = {};
  float shakeChange[HISTORY][2] = {};
  float shakeMaxAngle[HISTORY][2] = {};
  float shakeMaxChange[HISTORY][2] = {};
  float shakeThreshold[2] = {};
  int32_t lastQuietSample[2] = {-1, -1};
  int32_t minShakeSamples[2] = {};
  int32_t shakeDuration[2] = {};
  uint8_t dumped = 0;
  SwipeDetector swipeDetectors[2] = {};
  StrikeDetector strikeDetectors[2] = {};
  SwishDetector swishDetectors[2] = {};

  static CRevolutionController ms_Controllers[4];

 private:
  int firstNew_ = 0;  // the first slot of this frame's analysis
  int newCount_ = 0;  // slots analysed this frame
};
