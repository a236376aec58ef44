// The motion controller from pushed remote samples: the ring, shaking, the
// summaries and the gesture detectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/CRevolutionController.h"
#include "platform/wpad/wpad.h"
#include "tests/input/input_fixture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Motion : InputFixture {
  CRevolutionController c;

  void SetUp() override {
    InputFixture::SetUp();
    bRvlPadChangeSettleDelay = 0;
    start();
    c.Init();
    c.channel = 0;
  }

  static HostRemoteReading acc(float x, float y, float z, HostRemoteKind kind = HostRemoteKind::remote) {
    HostRemoteReading r = remote(kind);
    r.accX = x;
    r.accY = y;
    r.accZ = z;
    return r;
  }

  /// One frame with these samples (oldest first), then the controller's update.
  void step(const std::vector<HostRemoteReading>& samples) {
    for (const HostRemoteReading& r : samples) hostWpadPushSample(0, r);
    frame();
    c.Update(1.0f, false);
  }
  void repeat(const HostRemoteReading& r, int count) {
    while (count > 0) {
      const int n = count < 10 ? count : 10;
      step(std::vector<HostRemoteReading>(static_cast<size_t>(n), r));
      count -= n;
    }
  }
};

TEST(MotionRing, SlotArithmeticWraps) {
  EXPECT_EQ(CRevolutionController::Slot(3, -10), 121);
  EXPECT_EQ(CRevolutionController::Slot(125, 5), 2);
  EXPECT_EQ(CRevolutionController::Slot(-300, 0), 84);
}

TEST_F(Motion, FirstUpdateAnalysesTheOldHeadUpToTheSlotBeforeTheNewest) {
  step({acc(0.1f, -1, 0), acc(0.2f, -1, 0), acc(0.3f, -1, 0), acc(0.4f, -1, 0)});
  ASSERT_EQ(c.samplesRead, 4);
  EXPECT_EQ(c.head, 4);
  EXPECT_FLOAT_EQ(c.history[4][0].x, 0.4f);  // the newest at the new head
  EXPECT_FLOAT_EQ(c.history[1][0].x, 0.1f);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(c.unitVectors[i][0][1], 0.0f) << i;
  EXPECT_EQ(c.unitVectors[4][0][1], 0.0f);  // analysed next frame
  EXPECT_EQ(c.unitVectors[0][0][0], 0.0f);  // the empty slot: a zero vector stays zero
}

TEST_F(Motion, AFrameWithoutSamplesChangesNothing) {
  repeat(acc(0, -1, 0), 30);
  c.CreateStrikeDetector(CONTROLLERPART_REMOTE);
  c.CreateSwipeDetector(CONTROLLERPART_REMOTE, 1, -0.98f, 0.7f, 2.75f, 125, 0, 1.0f,
                        CRevolutionController::SwipeDetector::DIRECTION_BOTH);
  step({acc(0, 3, 0), acc(0, 3, 0)});
  CRevolutionController before = c;
  hostWpadSetReading(0, remote(HostRemoteKind::none));
  frame();
  c.Update(1.0f, false);
  EXPECT_EQ(c.samplesRead, 0);
  EXPECT_EQ(c.head, before.head);
  EXPECT_EQ(std::memcmp(c.history, before.history, sizeof c.history), 0);
  EXPECT_EQ(std::memcmp(c.lastQuietSample, before.lastQuietSample, sizeof c.lastQuietSample), 0);
  EXPECT_EQ(std::memcmp(c.shakeDuration, before.shakeDuration, sizeof c.shakeDuration), 0);
  EXPECT_EQ(std::memcmp(c.circleDetectors, before.circleDetectors, sizeof c.circleDetectors), 0);
  EXPECT_EQ(std::memcmp(c.swipeDetectors, before.swipeDetectors, sizeof c.swipeDetectors), 0);
  EXPECT_EQ(std::memcmp(c.strikeDetectors, before.strikeDetectors, sizeof c.strikeDetectors), 0);
  EXPECT_EQ(std::memcmp(c.swishDetectors, before.swishDetectors, sizeof c.swishDetectors), 0);
}

TEST_F(Motion, ShakeDurationCountsFromTheLastQuietSample) {
  repeat(acc(0, -1, 0), 200);  // samples 1-200 still
  EXPECT_EQ(c.shakeDuration[0], 0);
  EXPECT_GE(c.lastQuietSample[0], 0);
  // From sample 201 on: ten samples of a hard sideways pull, ten at rest, and so on; every sample differs
  // from the one ten earlier, so none is quiet after sample 200.
  struct Case {
    int frames;    // frames of ten shaken samples so far
    int duration;  // samples analysed up to 199 + 10 x frames
  };
  const Case cases[] = {{8, 0}, {9, 89}, {12, 119}, {13, 128}};
  int done = 0;
  for (const Case& cs : cases) {
    for (; done < cs.frames; ++done) repeat(done % 2 == 0 ? acc(3, 0, 0) : acc(0, -1, 0), 10);
    EXPECT_EQ(c.shakeDuration[0], cs.duration) << cs.frames;
  }
  EXPECT_EQ(c.lastQuietSample[0], -1);  // sample 200's slot is overwritten
  EXPECT_TRUE(std::isfinite(c.shakeMaxAngle[CRevolutionController::Slot(c.head, -1)][0]));
}

// Normalised, this vector and its opposite have a float dot product just below -1.
TEST_F(Motion, OppositeSamplesGiveAnAngleOfPiNotNaN) {
  c.CreateSwishDetector(CONTROLLERPART_REMOTE);
  const float x = 0.1f, y = -13 * 0.07f, z = 0.3f;
  repeat(acc(x, y, z), 10);
  repeat(acc(-x, -y, -z), 10);
  step({acc(-x, -y, -z)});
  const int flip = 11;  // the first opposite sample's slot, ten after the first sample's
  EXPECT_FLOAT_EQ(c.shakeAngle[flip][0], kPi);
  EXPECT_FLOAT_EQ(c.swishDetectors[0].swishAngle[flip], kPi);
  for (int i = 0; i < c.head; ++i) {
    EXPECT_TRUE(std::isfinite(c.shakeAngle[i][0])) << i;
    EXPECT_TRUE(std::isfinite(c.swishDetectors[0].intensity[i])) << i;
  }
}

TEST_F(Motion, GetAccPosition) {
  step({acc(1, -1, 0), acc(-2, 0.5f, 1), acc(3, -1, -1), acc(0, 0, 0.5f)});
  // Slots 1 to 4 hold the samples; a window of 4 ends at head - 1 = 3 and starts at slot 0 (empty).
  struct Case {
    int sampling, count, result;
    float out[3];
  };
  const Case cases[] = {
      {ACCSAMPLING_AVERAGE, 4, 4, {0.5f, -0.375f, 0}},
      {ACCSAMPLING_SMALLEST, 4, 4, {0, 0, 0}},
      {ACCSAMPLING_LARGEST, 4, 4, {3, -1, -1}},
      {ACCSAMPLING_MINIMUM, 3, 4, {-2, -1, -1}},
      {ACCSAMPLING_MAXIMUM, 3, 4, {3, 0.5f, 1}},
      {ACCSAMPLING_AVERAGE, 0, 4, {9, 9, 9}},  // count 0: the count read, nothing written
      {5, 4, 0, {9, 9, 9}},                    // a bad sampling: 0, nothing written
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.sampling);
    float out[4] = {9, 9, 9, 9};
    EXPECT_EQ(c.GetAccPosition(out, CONTROLLERPART_REMOTE, static_cast<AccSampling>(cs.sampling), cs.count), cs.result);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(out[k], cs.out[k]) << k;
  }
}

TEST_F(Motion, GiantFormSwipeCompletesOnTheSwingBack) {
  ASSERT_EQ(c.CreateSwipeDetector(CONTROLLERPART_REMOTE, 1, -0.98f, 0.7f, 2.75f, 125, 0, 1.0f,
                                  CRevolutionController::SwipeDetector::DIRECTION_BOTH),
            0);
  const HostRemoteReading rest = acc(0, -1, 0), up = acc(0, 3, 0), down = acc(0, -3, 0), side = acc(3, 0, 0);
  using V = std::vector<HostRemoteReading>;
  struct Case {
    const char* name;
    V samples;
    int frames;
    int state, count, swiped;
  };
  const Case cases[] = {
      {"started, then waiting", V(5, rest), 1, 2, 0, 0},
      {"up past the high threshold: swiping", V(5, up), 1, 3, 0, 0},
      {"staying up restarts the count", V(5, up), 1, 3, 0, 0},
      {"the swing back completes it", V{down, rest, rest, rest, rest}, 1, 2, 1, 1},
      {"a quiet frame", V(5, rest), 1, 2, 1, 0},
      {"up again", V(5, up), 1, 3, 1, 0},
      {"119 samples later still swiping", V(10, side), 12, 3, 1, 0},
      {"after 125 samples waiting again", V(10, side), 1, 2, 1, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    for (int f = 0; f < cs.frames; ++f) step(cs.samples);
    const auto& d = c.swipeDetectors[0];
    EXPECT_EQ(d.state, cs.state);
    EXPECT_EQ(d.swipeCount, cs.count);
    EXPECT_EQ(d.swipedThisFrame, cs.swiped);
  }
  EXPECT_EQ(c.CreateSwipeDetector(CONTROLLERPART_REMOTE, 0, -0.7f, 0.7f, 1.45f, 125, 1, 1.0f,
                                  CRevolutionController::SwipeDetector::DIRECTION_BOTH),
            1);
  EXPECT_EQ(c.CreateSwipeDetector(CONTROLLERPART_REMOTE, 0, -0.7f, 0.7f, 1.45f, 125, 1, 1.0f,
                                  CRevolutionController::SwipeDetector::DIRECTION_BOTH),
            -1);
}

TEST_F(Motion, StrikeRisesStrikesAndRearms) {
  ASSERT_EQ(c.CreateStrikeDetector(CONTROLLERPART_REMOTE), 0);
  // Magnitudes of the samples in order, and the state once each is analysed.
  const float magnitude[] = {1, 1, 1, 1, 1.5f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f, 1.8f};
  const int state[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1};
  step({acc(0, -magnitude[0], 0)});
  for (size_t k = 1; k < sizeof magnitude / sizeof magnitude[0]; ++k) {
    step({acc(0, -magnitude[k], 0)});  // analyses the sample before
    EXPECT_EQ(c.strikeDetectors[0].state, state[k - 1]) << "sample " << k;
    EXPECT_EQ(c.strikeDetectors[0].struckThisFrame, k == 8 ? 1 : 0) << "sample " << k;
  }
  // A rise that stays below the minimum magnitude does not arm it.
  CRevolutionController::StrikeDetector& d = c.strikeDetectors[0];
  for (float m : {0.5f, 0.5f, 1.05f, 1.05f}) step({acc(0, -m, 0)});
  EXPECT_EQ(d.state, 1);
}

TEST_F(Motion, CircleCountsAFullTurnAndOneBadSampleResetsIt) {
  auto onCircle = [](int k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / 32.0f;
    return acc(0.5f * std::sin(a), 0.5f * std::cos(a), 0);
  };
  const auto& d = c.circleDetectors[0];
  int k = 0;
  bool reached = false;
  for (int f = 0; f < 8 && !reached; ++f) {
    std::vector<HostRemoteReading> samples;
    for (int s = 0; s < 10; ++s) samples.push_back(onCircle(k++));
    step(samples);
    reached = std::fabs(d.totalAngle) > 2.0f * kPi;
    EXPECT_EQ(d.state, reached ? 1 : 2) << d.totalAngle;
  }
  ASSERT_TRUE(reached);
  EXPECT_GT(d.circlingSamples, 0);
  step({onCircle(k), acc(0, 0, 0), onCircle(k + 1)});  // the centre: too close to the mean
  EXPECT_EQ(d.state, 2);
  EXPECT_FLOAT_EQ(d.totalAngle, 0.0f);
}

TEST_F(Motion, PointerSwitchedOnlyForRemotes) {
  struct Case {
    HostRemoteKind kind;
    int32_t dpdAfterUnwanted;
  };
  const Case cases[] = {{HostRemoteKind::remote, 0}, {HostRemoteKind::nunchuk, 0}, {HostRemoteKind::classic, 1}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(static_cast<int>(cs.kind));
    HostRemoteReading r = acc(0, -1, 0, cs.kind);
    r.pointerValid = true;
    c.pointerWanted = 0;
    step({r});
    EXPECT_EQ(WPADIsDpdEnabled(0), cs.dpdAfterUnwanted);
    step({r});
    if (cs.kind != HostRemoteKind::classic) {
      EXPECT_EQ(c.pointer.valid, 0);  // off: not reported
    }
    c.pointerWanted = 1;
    step({r});
    EXPECT_EQ(WPADIsDpdEnabled(0), 1);
    step({r});
    if (cs.kind != HostRemoteKind::classic) {
      EXPECT_GT(c.pointer.valid, 0);
    }
  }
}

}  // namespace
