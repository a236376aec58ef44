// A character's overlay animations over an animation tree written by our
// actor writer: an id whose clip the tree holds plays it once, layered, and
// is over when the clip has finished; an id without a clip is only marked on
// until finalised; a stop fades the clip out and then the overlay goes; a
// named clip played into a busy slot takes its place while the old one fades;
// the progress read back is the clip's; a blend-out of all that plays fades
// clips by their nodes and marked overlays by their own weight.
#include <gtest/gtest.h>

#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFSystem.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CPropCharacter.h"
#include "tests/framework/actor_resource_fixture.h"

namespace {

using actres::actor;
using actres::clip;

struct OverlayClipsTest : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    tree = registered(new CFAnimTreeActorResource(0, "hero", 8, FACTOR_MOVING_TRANSFORM), "meshes");
    tree->SetAnimationResource(crc("anims"), crc("hero"), 0);
    loadActors("meshes", {{"hero", actor()}});
    // "punch1" (overlay 81) and "stompstart_wii" are 8 sixtieths long, "bump" (overlay 26) 4.
    loadActors("anims", {{"hero", actor(0, 1, {clip("punch1", 0, 8), clip("bump", 0, 4), clip("stompstart_wii", 0, 8)})}});
    character.actorResource = tree;
  }
  void TearDown() override {
    character.actorResource = nullptr;  // the fixture's client
    ActorResourceTest::TearDown();
  }
  /// The tree advanced by ticks sixtieths, then the overlays' frame step.
  void advance(float ticks) {
    bUpdateAnimTree(tree->instance, ticks);
    anims.Update();
  }
  CFAnimTreeActorResource* tree = nullptr;
  CPropCharacter character;
  CPropCharacterAnimSystem anims{&character};
};

TEST_F(OverlayClipsTest, AnIdWithAClipPlaysItOnceAndIsOverWhenItEnds) {
  ASSERT_NE(tree->instance, nullptr);
  EXPECT_EQ(anims.OverlaySingleAnim(81, 0.0f, 0.2f, 0), 1);
  _TBAnimTreeNode* node = *anims.OverlayNodeSlot(81);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->flags & BANIMTREEFLAG_LAYERED, 0);
  EXPECT_EQ(anims.IsOverlayAnimActive(81), 1);
  advance(4.0f);
  EXPECT_EQ(anims.IsOverlayAnimActive(81), 1);
  EXPECT_NEAR(anims.OverlayProgress(81), 0.5f, 0.01f);
  advance(5.0f);
  EXPECT_EQ(anims.IsOverlayAnimActive(81), 0) << "the clip has finished";
  EXPECT_EQ(*anims.OverlayNodeSlot(81), nullptr);
  EXPECT_EQ(anims.OverlayProgress(81), 0.0f);
}

TEST_F(OverlayClipsTest, AnIdWithoutAClipIsMarkedOnUntilFinalised) {
  const struct {
    EQMVOverlayAnimID id;
    const char* why;
  } cases[] = {{82, "punch2 is not among the clips"}, {72, "the upper-body slot names no clip"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(anims.OverlaySingleAnim(c.id, 0.2f, 0.2f, 0), 0);
    EXPECT_EQ(*anims.OverlayNodeSlot(c.id), nullptr);
    advance(60.0f);
    EXPECT_EQ(anims.IsOverlayAnimActive(c.id), 1);
    anims.OverlaySingleAnimFinalise(c.id, 0.0f, 0.2f);
    EXPECT_EQ(anims.IsOverlayAnimActive(c.id), 0);
  }
}

TEST_F(OverlayClipsTest, AStopFadesTheClipOutAndThenTheOverlayIsOver) {
  ASSERT_EQ(anims.OverlaySingleAnim(26, 0.0f, 0.0f, 0), 1);
  _TBAnimTreeNode* node = *anims.OverlayNodeSlot(26);
  ASSERT_NE(node, nullptr);
  anims.StopOverlayAnim(26, 1.0f / 30.0f);  // two sixtieths
  EXPECT_EQ(anims.playing[26], 0);
  EXPECT_EQ(node->targetWeight, 0.0f);
  advance(1.0f);
  EXPECT_EQ(anims.IsOverlayAnimActive(26), 1) << "still fading";
  advance(1.5f);
  EXPECT_EQ(anims.IsOverlayAnimActive(26), 0);
  EXPECT_EQ(*anims.OverlayNodeSlot(26), nullptr);
}

TEST_F(OverlayClipsTest, ANamedClipTakesTheSlotWhileTheOneBeforeFadesOut) {
  const uint32_t stomp = bkStringCRC("stompstart_wii", 0), bump = bkStringCRC("bump", 0);
  EXPECT_EQ(anims.PlayOverlayClip(72, bkStringCRC("nosuchclip", 0), 0.2f, 0.2f), nullptr);
  EXPECT_EQ(anims.IsOverlayAnimActive(72), 0) << "nothing changed";
  _TBAnimTreeNode* first = anims.PlayOverlayClip(72, stomp, 0.0f, 0.1f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(anims.IsOverlayAnimActive(72), 1);
  _TBAnimTreeNode* second = anims.PlayOverlayClip(72, bump, 0.1f, 0.1f);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(*anims.OverlayNodeSlot(72), second);
  EXPECT_EQ(first->targetWeight, 0.0f) << "the one before fades";
  EXPECT_NE(first->flags & BANIMTREEFLAG_TRANSIENT, 0);
  advance(2.0f);
  EXPECT_EQ(anims.IsOverlayAnimActive(72), 1);
  advance(3.0f);
  EXPECT_EQ(anims.IsOverlayAnimActive(72), 0) << "the bump's four sixtieths are over";
}

// Over two sixtieths of running time: the bump's node ramps to 0 and the marked punch's own weight falls through
// a half to 0, each then over; an overlay started again during its fade is whole again and plays on.
TEST_F(OverlayClipsTest, ABlendOutFadesEveryPlayingOverlayByItsWeight) {
  const float was = CFSystem::timeRunningSeconds;
  struct Row {
    EQMVOverlayAnimID id;
    bool restarted;
  };
  for (const Row& r : {Row{26, false}, Row{82, false}, Row{82, true}}) {
    SCOPED_TRACE(testing::Message() << "overlay " << r.id << (r.restarted ? " started again" : ""));
    CFSystem::timeRunningSeconds = 10.0f;
    anims.OverlaySingleAnim(r.id, 0.0f, 0.0f, 0);
    advance(0.0f);
    EXPECT_EQ(anims.OverlayWeight(r.id), 1.0f);
    anims.BlendOutPlaying(2.0f / 60.0f);
    _TBAnimTreeNode* node = *anims.OverlayNodeSlot(r.id);
    if (node) {
      EXPECT_EQ(node->targetWeight, 0.0f);
    }
    CFSystem::timeRunningSeconds += 1.0f / 60.0f;
    advance(1.0f);
    EXPECT_EQ(anims.IsOverlayAnimActive(r.id), 1) << "still fading";
    EXPECT_NEAR(anims.OverlayWeight(r.id), 0.5f, 0.01f);
    if (r.restarted) anims.OverlaySingleAnim(r.id, 0.0f, 0.0f, 0);
    CFSystem::timeRunningSeconds += 1.5f / 60.0f;
    advance(1.5f);
    anims.Update();  // a second step in the frame changes nothing
    EXPECT_EQ(anims.IsOverlayAnimActive(r.id), r.restarted ? 1 : 0);
    EXPECT_EQ(anims.OverlayWeight(r.id), r.restarted ? 1.0f : 0.0f);
    anims.OverlaySingleAnimFinalise(r.id, 0.0f, 0.0f);
  }
  CFSystem::timeRunningSeconds = was;
}

}  // namespace
