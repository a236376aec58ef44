#include "game/core/CRevolutionController.h"

#include <cmath>
#include <cstring>

#include "kernel/debug.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"

CRevolutionController CRevolutionController::ms_Controllers[4];

namespace {

constexpr int nPrevSampleDistance = 10;
constexpr int nShakeSamplingLength = 30;
constexpr int nSwishPrevSampleDistance = 10;
constexpr int nSwishSamplingLength = 30;
constexpr float fDecayLerp = 0.18f;
constexpr float fOrientationFactor = 0.25f;
constexpr float kPi = 3.14159265358979f;

// Unit vectors' dot products may stray past ±1 by rounding: clamped both ways, so no NaN.
float angleBetween(const float* a, const float* b) {
  float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  return std::acos(dot);
}

int validAxis(int axis) { return axis >= 0 && axis <= 2 ? axis : 0; }

}  // namespace

CRevolutionController::CRevolutionController() {
  swipeDetectors[0].index = 0;
  swipeDetectors[1].index = 1;
}

void CRevolutionController::Init() {
  if (this >= ms_Controllers && this < ms_Controllers + 4) channel = static_cast<int32_t>(this - ms_Controllers);
  for (int d = 0; d < 2; ++d) {
    SwipeDetector& s = swipeDetectors[d];
    s.state = 0;
    s.index = d;
    std::memset(s.stateHistory, 0, sizeof s.stateHistory);
  }
  shakeThreshold[0] = 1.0f;
  shakeThreshold[1] = 1.5f;
  for (int p = 0; p < 2; ++p) {
    lastQuietSample[p] = -1;
    minShakeSamples[p] = 80;
    shakeDuration[p] = 0;
  }
  historyLength = HISTORY;
  idleTime = 0.0f;
  for (int d = 0; d < 2; ++d) {
    CircleDetector& c = circleDetectors[d];
    c.part = static_cast<EControllerPart>(d);
    c.totalAngle = 0.0f;
    c.maxSpread = 0.5f;
    c.minRadius = 0.15f;
    std::memset(c.ring, 0, sizeof c.ring);
    c.ringIndex = 0;
    c.state = 0;
  }
  CircleDetector& remote = circleDetectors[0];
  remote.state = 2;
  remote.window = 16;
  remote.part = CONTROLLERPART_REMOTE;
  remote.axisA = 0;
  remote.axisB = 1;
  CircleDetector& nunchuk = circleDetectors[1];
  nunchuk.part = CONTROLLERPART_NUNCHUK;
  nunchuk.axisA = 0;
  nunchuk.axisB = 1;
  nunchuk.window = 0;
}

void CRevolutionController::Update(float dt, bool dump) {
  const int device = biQueryDevice(channel, nullptr);
  if ((pointerWanted != 0) != (WPADIsDpdEnabled(channel) != 0) &&
      (device == EBIDEVICETYPE_GCREVCORE || device == EBIDEVICETYPE_GCREVFREESTYLE)) {
    if (pointerWanted)
      KPADEnableDPD(channel);
    else
      KPADDisableDPD(channel);
  }
  pointerRead = biGCRevPadReadDPD(channel, &pointer);
  int n = biGCRevPadReadAccel(channel, remoteSamples, nunchukSamples, MAX_SAMPLES);
  if (n < 0) n = 0;
  if (n > MAX_SAMPLES) n = MAX_SAMPLES;
  samplesRead = n;

  firstNew_ = head;
  newCount_ = n;
  if (n > 0) {
    // The newest sample (read first) lands in the new head.
    for (int s = 0; s < n; ++s) {
      history[Slot(head, n - s)][0] = remoteSamples[s];
      history[Slot(head, n - s)][1] = nunchukSamples[s];
    }
    head = Slot(head, n);
    for (int p = 0; p < 2; ++p)
      if (lastQuietSample[p] >= 0 && Slot(head, -lastQuietSample[p]) < n) lastQuietSample[p] = -1;

    for (int k = 0; k < n; ++k) {
      const int i = Slot(firstNew_, k);
      const int back = Slot(i, -nPrevSampleDistance);
      for (int p = 0; p < 2; ++p) {
        const _TBIGCRevPadAccel& s = history[i][p];
        float* u = unitVectors[i][p];
        const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        if (length > 0.0f) {
          u[0] = s.x / length;
          u[1] = s.y / length;
          u[2] = s.z / length;
        } else {
          u[0] = u[1] = u[2] = 0.0f;
        }
        u[3] = 0.0f;
        shakeAngle[i][p] = angleBetween(u, unitVectors[back][p]);
        shakeChange[i][p] = std::fabs(s.magnitude - history[back][p].magnitude);
        float maxAngle = 0.0f, maxChange = 0.0f;
        for (int j = 0; j <= nShakeSamplingLength; ++j) {
          const int w = Slot(i, -j);
          if (shakeAngle[w][p] > maxAngle) maxAngle = shakeAngle[w][p];
          if (shakeChange[w][p] > maxChange) maxChange = shakeChange[w][p];
        }
        shakeMaxAngle[i][p] = maxAngle;
        shakeMaxChange[i][p] = maxChange;
        if (maxChange * maxAngle < shakeThreshold[p]) lastQuietSample[p] = i;
        const int duration = lastQuietSample[p] < 0 ? HISTORY : Slot(i, -lastQuietSample[p]);
        shakeDuration[p] = duration > minShakeSamples[p] ? duration : 0;
      }
    }
  }

  if (dump && !dumped) {
    for (int p = 0; p < 2; ++p) {
      bkPrintf("\n-ACC%d Dumping on screen logged data\n", p);
      for (int k = 1; k < HISTORY; ++k) {
        const _TBIGCRevPadAccel& s = history[Slot(head, k)][p];
        bkPrintf("-ACC%d %f %f %f %f\n", p, static_cast<double>(s.x), static_cast<double>(s.y),
                 static_cast<double>(s.z), static_cast<double>(s.speed));
      }
    }
    dumped = 1;
  } else if (!dump) {
    dumped = 0;
  }

  if (n > 0) {
    for (CircleDetector& c : circleDetectors) UpdateCircleDetector(c);
    for (SwipeDetector& s : swipeDetectors) UpdateSwipeDetector(s);
  }
  UpdateControllerTimeout(dt);
  if (n == 0) return;
  for (StrikeDetector& s : strikeDetectors) UpdateStrikeDetector(s);
  for (SwishDetector& s : swishDetectors) UpdateSwishDetector(s);

  for (int k = 0; k < n; ++k) {
    const int i = Slot(firstNew_, k);
    const int back = Slot(i, -nPrevSampleDistance);
    for (int p = 0; p < 2; ++p) {
      const float* u = unitVectors[i][p];
      const float angle = (u[0] == 0.0f && u[1] == 0.0f && u[2] == 0.0f) ? orientation[back][p].angle
                                                                         : std::atan2(u[1], -u[2]);
      orientation[i][p].angle = angle;
      orientation[i][p].angleChange = angle - orientation[back][p].angle;
    }
  }
}

int CRevolutionController::GetAccPosition(float* out, EControllerPart part, AccSampling sampling, int count) {
  if (count <= 0) return samplesRead;
  if (sampling < ACCSAMPLING_SMALLEST || sampling > ACCSAMPLING_AVERAGE || !out) return 0;
  if (count > HISTORY) count = HISTORY;
  const int p = part == CONTROLLERPART_NUNCHUK ? 1 : 0;
  const int first = Slot(head, -count);
  auto values = [](const _TBIGCRevPadAccel& s, float* v) {
    v[0] = s.x;
    v[1] = s.y;
    v[2] = s.z;
    v[3] = s.unused;
  };
  float result[4];
  values(history[first][p], result);
  if (sampling == ACCSAMPLING_SMALLEST || sampling == ACCSAMPLING_LARGEST) {
    float best = history[first][p].magnitude;
    for (int k = 1; k < count; ++k) {
      const _TBIGCRevPadAccel& s = history[Slot(first, k)][p];
      if (sampling == ACCSAMPLING_SMALLEST ? s.magnitude < best : s.magnitude > best) {
        best = s.magnitude;
        values(s, result);
      }
    }
  } else if (sampling == ACCSAMPLING_AVERAGE) {
    float sum[3] = {};
    for (int k = 0; k < count; ++k) {
      const _TBIGCRevPadAccel& s = history[Slot(first, k)][p];
      sum[0] += s.x;
      sum[1] += s.y;
      sum[2] += s.z;
    }
    for (int c = 0; c < 3; ++c) result[c] = sum[c] / static_cast<float>(count);
  } else {
    for (int k = 1; k < count; ++k) {
      float v[4];
      values(history[Slot(first, k)][p], v);
      for (int c = 0; c < 4; ++c)
        if (sampling == ACCSAMPLING_MINIMUM ? v[c] < result[c] : v[c] > result[c]) result[c] = v[c];
    }
  }
  std::memcpy(out, result, sizeof result);
  return samplesRead;
}

int CRevolutionController::CreateSwipeDetector(EControllerPart part, int axis, float lowThreshold, float highThreshold,
                                               float minMagnitude, int maxDuration, int crossAxis, float scale,
                                               SwipeDetector::DetectionDirection directions) {
  for (int d = 0; d < 2; ++d) {
    SwipeDetector& s = swipeDetectors[d];
    if (s.state != 0) continue;
    s.part = part;
    s.axis = validAxis(axis);
    s.crossAxis = validAxis(crossAxis);
    s.scale = scale;
    s.lowThreshold = lowThreshold;
    s.highThreshold = highThreshold;
    s.minMagnitude = minMagnitude;
    s.maxDuration = static_cast<float>(maxDuration);
    s.directions = directions;
    s.positive = 0;
    s.samplesInState = 0;
    s.swipeCount = 0;
    s.swipedThisFrame = 0;
    s.state = 1;
    return d;
  }
  return -1;
}

int CRevolutionController::CreateStrikeDetector(EControllerPart part) {
  for (int d = 0; d < 2; ++d) {
    StrikeDetector& s = strikeDetectors[d];
    if (s.state != 0) continue;
    s.part = part;
    s.struckThisFrame = 0;
    s.minMagnitude = 1.1f;
    s.riseThreshold = 0.2f;
    s.fallThreshold = 0.1f;
    s.samplesSinceStrike = 0;
    s.state = 1;
    return d;
  }
  return -1;
}

int CRevolutionController::CreateSwishDetector(EControllerPart part) {
  for (int d = 0; d < 2; ++d) {
    SwishDetector& s = swishDetectors[d];
    if (s.state != 0) continue;
    s.part = part;
    s.state = 1;
    return d;
  }
  return -1;
}

void CRevolutionController::UpdateCircleDetector(CircleDetector& c) {
  if (c.state == 0) return;
  const int p = c.part == CONTROLLERPART_NUNCHUK ? 1 : 0;
  const int axisA = validAxis(c.axisA), axisB = validAxis(c.axisB);
  const int window = c.window < 0 ? 0 : (c.window > 30 ? 30 : c.window);
  float mean[3] = {};
  for (const auto& slot : history) {
    mean[0] += slot[p].x / HISTORY;
    mean[1] += slot[p].y / HISTORY;
    mean[2] += slot[p].z / HISTORY;
  }
  for (int k = 0; k < newCount_; ++k) {
    const _TBIGCRevPadAccel& s = history[Slot(firstNew_, k)][p];
    const float d[3] = {s.x - mean[0], s.y - mean[1], s.z - mean[2]};
    const float radius = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float angle = std::atan2(d[axisA], d[axisB]);
    const float prev = c.ring[(c.ringIndex + 29) % 30].angle;
    float step = angle - prev;
    if (std::fabs(step) > kPi) step += prev > 0.0f ? 2.0f * kPi : -2.0f * kPi;
    float lo = 0.0f, hi = 0.0f;
    for (int j = 0; j < window; ++j) {
      const float v = c.ring[(c.ringIndex + j) % 30].step;
      if (j == 0 || v < lo) lo = v;
      if (j == 0 || v > hi) hi = v;
    }
    if (hi - lo < c.maxSpread && radius > c.minRadius) {
      c.lastStep = step;
      c.totalAngle += step;
      if (std::fabs(c.totalAngle) > 2.0f * kPi || c.state == 1) {
        c.state = 1;
        ++c.circlingSamples;
      }
    } else {
      c.state = 2;
      c.totalAngle = 0.0f;
      c.circlingSamples = 0;
      c.lastStep = 0.0f;
    }
    c.ring[c.ringIndex].angle = angle;
    c.ring[c.ringIndex].step = step;
    c.ringIndex = (c.ringIndex + 1) % 30;
  }
}

void CRevolutionController::UpdateSwipeDetector(SwipeDetector& d) {
  if (d.state == 0) return;
  d.swipedThisFrame = 0;
  const int p = d.part == CONTROLLERPART_NUNCHUK ? 1 : 0;
  for (int k = 0; k < newCount_; ++k) {
    const int i = Slot(firstNew_, k);
    ++d.samplesInState;
    const float v = unitVectors[i][p][validAxis(d.axis)];
    const bool dominated = std::fabs(unitVectors[i][p][validAxis(d.crossAxis)]) > std::fabs(v * d.scale);
    auto complete = [&d] {
      d.state = 4;
      ++d.swipeCount;
      d.swipedThisFrame = 1;
    };
    switch (d.state) {
      case 1:
        d.state = 2;
        d.swipeCount = 0;
        break;
      case 2:
        if (history[i][p].magnitude > d.minMagnitude) {
          if (v > d.highThreshold && (d.directions & SwipeDetector::DIRECTION_POSITIVE) && !dominated) {
            d.samplesInState = 0;
            d.positive = 1;
            d.state = 3;
          }
          if (v < d.lowThreshold && (d.directions & SwipeDetector::DIRECTION_NEGATIVE) && !dominated) {
            d.samplesInState = 0;
            d.positive = 0;
            d.state = 3;
          }
        }
        break;
      case 3:
        if (static_cast<float>(d.samplesInState) >= d.maxDuration) {
          d.state = 2;
        } else if (d.positive) {
          if (v > d.highThreshold)
            d.samplesInState = 0;
          else if (v < d.lowThreshold)
            complete();
        } else {
          if (v < d.lowThreshold)
            d.samplesInState = 0;
          else if (v > d.highThreshold)
            complete();
        }
        break;
      case 4:
        if (d.samplesInState > 0) d.state = 2;
        break;
      case 5: d.state = 0; break;
      default: break;
    }
    d.stateHistory[i] = d.state;
  }
}

void CRevolutionController::UpdateStrikeDetector(StrikeDetector& d) {
  if (d.state == 0) return;
  d.struckThisFrame = 0;
  const int p = d.part == CONTROLLERPART_NUNCHUK ? 1 : 0;
  for (int k = 0; k < newCount_; ++k) {
    const int i = Slot(firstNew_, k);
    ++d.samplesSinceStrike;
    const float magnitude = history[i][p].magnitude;
    const float rise = magnitude - history[Slot(i, -2)][p].magnitude;
    if (d.state == 1) {
      if (rise > d.riseThreshold && magnitude > d.minMagnitude) d.state = 2;
    } else if (d.state == 2) {
      if (rise < d.fallThreshold) {
        d.state = 3;
        d.struckThisFrame = 1;
        d.samplesSinceStrike = 0;
      }
    } else if (d.state == 3) {
      if (d.samplesSinceStrike > 8) d.state = 1;
    }
  }
}

void CRevolutionController::UpdateSwishDetector(SwishDetector& d) {
  const int p = d.part == CONTROLLERPART_NUNCHUK ? 1 : 0;
  for (int k = 0; k < newCount_; ++k) {
    const int i = Slot(firstNew_, k);
    const int back = Slot(i, -nSwishPrevSampleDistance);
    d.swishAngle[i] = angleBetween(unitVectors[i][p], unitVectors[back][p]);
    float maxAngle = 0.0f, maxMagnitude = 0.0f;
    for (int j = 0; j <= nSwishSamplingLength; ++j) {
      const int w = Slot(i, -j);
      if (d.swishAngle[w] > maxAngle) maxAngle = d.swishAngle[w];
      if (history[w][p].magnitude > maxMagnitude) maxMagnitude = history[w][p].magnitude;
    }
    d.swishMaxAngle[i] = maxAngle;
    d.swishMaxMagnitude[i] = maxMagnitude;
    const float s = maxMagnitude + fOrientationFactor * maxAngle;
    d.intensity[i] = s > d.intensity[back] ? s : d.intensity[back] * (1.0f - fDecayLerp) + s * fDecayLerp;
  }
}

void CRevolutionController::UpdateControllerTimeout(float dt) {
  bool moved = false;
  for (int k = 0; k < newCount_; ++k) {
    const _TBIGCRevPadAccel& s = history[Slot(firstNew_, k)][0];
    if (idleTime == 0.0f) {
      idleReference[0] = s.x;
      idleReference[1] = s.y;
      idleReference[2] = s.z;
      idleReference[3] = s.unused;
    }
    const float change = std::fabs(s.speed);
    if (change > 0.05f || (pointer.valid > 0 && change > 0.0001f) || std::fabs(s.x - idleReference[0]) > 0.25f ||
        std::fabs(s.y - idleReference[1]) > 0.25f || std::fabs(s.z - idleReference[2]) > 0.25f)
      moved = true;
  }
  if (moved)
    idleTime = 0.0f;
  else
    idleTime += dt / 60.0f;
}
