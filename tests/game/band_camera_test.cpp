// The band camera: at rest where the world placed it while the player
// chooses, always aimed at its character; while an instrument plays it glides
// along the instrument's camera splines, each glide on one picked at random
// and a new pick at each glide's end; a group without splines leaves it at
// rest.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "game/minigames/band/CBandCamera.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tests/world/world_fixture.h"

namespace {
// A straight path along x from `start`: the point at per-mille v is (start + v, 0, 0).
class LineSpline : public CFWorldNodeSpline {
 public:
  explicit LineSpline(float from) : start(from) {}
  int EvalSpline(float* out, float*, float value, EQMVEvalSplinePosition, EQMVEvalSplineLoopMode, int,
                 float*) override {
    out[0] = start + value, out[1] = 0.0f, out[2] = 0.0f, out[3] = 1.0f;
    return 0;
  }
  float start;
};

struct BandCameraTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    band = bkNew(0x100D) CGameMode_FennBand(0, "FennBand World", 0);
    synth.entityClass = fCreateEntityClass(&fFennBandInstrumentSynthDescriptor);
    band->RegisterInstrument(BAND_SYNTH_SLOT, &synth, &synth.m_xVoices);
    band->m_nSelectedInstrument = BAND_SYNTH_SLOT;
    target.currentTransform = &targetAt;
    targetAt.position[0] = 0.0f, targetAt.position[1] = 100.0f, targetAt.position[2] = 500.0f;
    camera.currentTransform = &cameraAt;
    camera.m_afRest[0] = 10.0f, camera.m_afRest[1] = 20.0f, camera.m_afRest[2] = -300.0f;
    camera.m_pxLookAt = &target;
    CFSystem::deltaTSeconds = 0.5f;
  }
  void TearDown() override {
    group.members = nullptr;  // the test's own array
    camera.currentTransform = target.currentTransform = nullptr;
    band->Forget(&synth);
    fDestroyEntityClass(synth.entityClass);
    synth.entityClass = nullptr;
    band->Release();
    g_globalData.m_pxBandMode = nullptr;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    WorldHeapTest::TearDown();
  }
  void shotsOf(CFWorldNode** members, int count) {
    group.members = members;
    group.memberCount = group.memberCapacity = count;
    band::settingsOf<TECFennBandInstrumentParameters>(synth.entityClass, FENTCLASS_FENNBANDINSTRUMENT)
        ->cameraSplineGroup.node = &group;
  }
  // The camera aims at the target from where it stands.
  void expectAimed() {
    CFTransform want(0);
    want.SetLookAt(cameraAt.position, targetAt.position, 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(cameraAt.rotation[k], want.rotation[k], 1e-5f) << k;
  }
  CGameMode_FennBand* band = nullptr;
  CPropBandInstrumentSynth synth;
  CFWorldNodeGroup group;
  CFWorldNode target{FNODETYPE_NODE, 0};
  CFTransform targetAt{0}, cameraAt{0};
  CBandCamera camera;
};
}  // namespace

TEST_F(BandCameraTest, AtRestItAimsAtItsCharacterAndInPlayItGlidesAlongARandomShot) {
  LineSpline a(1000.0f), b(5000.0f);
  CFWorldNode* members[3] = {&a, &target, &b};  // a member that is no spline is never a shot
  shotsOf(members, 3);
  band->m_eState = BANDSTATE_CHOOSEINSTRUMENT;
  camera.Update();
  EXPECT_FLOAT_EQ(cameraAt.position[0], 10.0f);
  EXPECT_FLOAT_EQ(cameraAt.position[2], -300.0f);
  expectAimed();

  band->m_eState = BANDSTATE_PLAYING;
  std::set<float> starts;
  bHoldRand = 7;
  for (int glide = 0; glide < 12; ++glide) {
    // 8 s a glide: 16 frames of half a second, from the first knot (0) to the last (1000).
    for (int frame = 0; frame < 16; ++frame) {
      camera.Update();
      const float along = cameraAt.position[0] - static_cast<LineSpline*>(camera.m_pxSpline)->start;
      EXPECT_FLOAT_EQ(along, 1000.0f * float(frame) / 16.0f) << "glide " << glide << " frame " << frame;
      expectAimed();
    }
    starts.insert(static_cast<LineSpline*>(camera.m_pxSpline)->start);
  }
  EXPECT_EQ(starts, (std::set<float>{1000.0f, 5000.0f}));

  // Back to the choice: at rest again.
  band->m_eState = BANDSTATE_CHOOSEMUSIC;
  camera.Update();
  EXPECT_FLOAT_EQ(cameraAt.position[0], 10.0f);
  EXPECT_EQ(camera.m_pxSpline, nullptr);
}

TEST_F(BandCameraTest, WithoutShotsOrACharacterItStaysAtRest) {
  CFWorldNode* members[1] = {&target};
  shotsOf(members, 1);
  band->m_eState = BANDSTATE_PLAYING;
  camera.Update();
  EXPECT_FLOAT_EQ(cameraAt.position[1], 20.0f);
  expectAimed();
  float aim[4];
  camera.m_pxLookAt = nullptr;
  EXPECT_EQ(camera.AimPoint(aim), 0);
  camera.Update();
  EXPECT_FLOAT_EQ(cameraAt.position[2], -300.0f);
}
