// The demo's 3D scene: a lit, textured quad and strip seen through camera A,
// then through a linear two-second blend to camera B. Golden frames show the
// scene from A and at the blend's midpoint; the scene's part of the picture
// must hold still before and after the blend and differ at its midpoint from
// both ends, so that a blend that jumps fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

// Demo frames (the demo's own count, 1 on its first frame). The camera
// switch comes on frame 106, after the background's fade-in; the blend takes
// two seconds of retraces a little under 60 Hz.
constexpr int kCameraA = 96, kBeforeSwitch = 101, kMidpoint = 166, kBlendDone = 231, kLater = 236;

/// The captured number of a demo frame: the demo's first frame is captured as kDemoStart.
constexpr int captured(int demoFrame) { return kDemoStart + demoFrame - 1; }

// Every frame above is captured with every fifth frame when the demo's frames fall on them, which
// keeps the run short; otherwise every frame is captured.
constexpr int kCaptureEvery = captured(kCameraA) % 5 == 0 ? 5 : 1;
static_assert((kBeforeSwitch - kCameraA) % 5 == 0 && (kMidpoint - kCameraA) % 5 == 0 &&
              (kBlendDone - kCameraA) % 5 == 0 && (kLater - kCameraA) % 5 == 0);

// Rows of the full picture where only the 3D scene is drawn (no text, no sprites).
constexpr int kSceneTop = 120, kSceneBottom = 330;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class Scene : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
    run = new DemoRun("demo_scene");
    status = run->run(captured(kLater) + 1, "tests/demo/demo_input.txt",
                      "--capture-every " + std::to_string(kCaptureEvery));
  }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status, 0) << run->text("log.txt"); }

  static Picture frame(int demoFrame) {
    Picture p;
    EXPECT_TRUE(run->frame(captured(demoFrame), &p.width, &p.height, p.rgba)) << "demo frame " << demoFrame;
    return p;
  }
  // The share of the scene rows' pixels that differ by more than a little in any channel.
  static double sceneDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.height < kSceneBottom) return 1.0;
    int differing = 0;
    for (int y = kSceneTop; y < kSceneBottom; ++y)
      for (int x = 0; x < a.width; ++x) {
        const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 8) {
            ++differing;
            break;
          }
      }
    return double(differing) / double((kSceneBottom - kSceneTop) * a.width);
  }

  static DemoRun* run;
  static int status;
};

DemoRun* Scene::run = nullptr;
int Scene::status = -1;

TEST_F(Scene, CameraAAndTheBlendsMidpointShowTheGoldenFrames) {
  EXPECT_EQ(run->text("log.txt").find("no 3D scene"), std::string::npos);
  for (auto [demoFrame, golden] : {std::pair{kCameraA, "demo_scene_start.png"}, {kMidpoint, "demo_scene_mid.png"}}) {
    const Picture p = frame(demoFrame);
    ASSERT_FALSE(p.rgba.empty());
    expectMatchesGolden(golden, p.width / 2, p.height / 2, halfSize(p.rgba, p.width, p.height));
  }
}

TEST_F(Scene, TheViewHoldsAtBothEndsAndMovesBetweenThem) {
  const Picture a = frame(kCameraA), beforeSwitch = frame(kBeforeSwitch), mid = frame(kMidpoint),
                done = frame(kBlendDone), later = frame(kLater);
  EXPECT_EQ(sceneDifference(a, beforeSwitch), 0.0) << "camera A does not hold still";
  EXPECT_EQ(sceneDifference(done, later), 0.0) << "camera B does not hold still after the blend";
  EXPECT_GT(sceneDifference(beforeSwitch, done), 0.2) << "the two cameras see the same";
  EXPECT_GT(sceneDifference(mid, beforeSwitch), 0.1) << "the midpoint still shows camera A";
  EXPECT_GT(sceneDifference(mid, done), 0.1) << "the midpoint already shows camera B";
}

}  // namespace
