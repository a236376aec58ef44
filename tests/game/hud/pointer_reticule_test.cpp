// The pointer reticule: its set-up and the levels without it, the pointer's
// screen position, the direction bits, colours and pulse, the screen-shape
// factors, the stretched and quadrant looks, what it draws and that a frame
// allocates nothing.
#include <cmath>

#include "display/view.h"
#include "game/core/CGameMode_World.h"
#include "kernel/heap.h"
#include "tests/game/hud/reticule_fixture.h"

using reticule_test::ReticuleTest;

namespace {
// Loads a pointer reticule into a test world, feeds it pointer and look-channel input, and checks
// its fields and draw calls. A test usually calls loadPointer, sometimes with a function that
// edits the settings, then pointer and look, then Update for a whole frame or one step such as
// UpdateDirectionIndication. Drawing tests load textures first and read the vertex counts or
// matrices that drawn yields. Because Update moves the reticule after the pointer, tests that
// place it by hand clear the follow flag or call a single step instead.
constexpr float kPi = 3.14159265358979f;

// The allocation list is circular with its head inside the heap, so the walk ends on returning to
// the head; the null test covers a list that was never linked.
int heapBlocks() {
  int n = 0;
  for (_TBHeapBlock* b = bHeap.allocList.next; b && b != &bHeap.allocList; b = b->next) ++n;
  return n;
}
// Without smoothing the position reaches the pointer's place within the same Update, so one frame
// is enough before checking it.
void noSmoothing(TECRefPointDPDReticuleParameters& s) { s.smoothing = 0; }
}  // namespace

TEST_F(ReticuleTest, ConstructionPublishesItAndTheLastFixUpConfiguresIt) {
  CRefPointDPDReticule* r = loadPointer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(g_globalData.m_pxDPDReticule, r);
  EXPECT_EQ(r->drawLayers[FRENDERPASS_FOREGROUND], 120);
  EXPECT_FLOAT_EQ(r->scale, 0.4f);
  EXPECT_FLOAT_EQ(r->baseScale, 0.4f);
  EXPECT_EQ(r->flags, uint32_t(DPDRETICULE_DIRECTIONINDICATION | DPDRETICULE_FOLLOWPOINTER));
  // The visibility-test bit is in the mask but not in the expected value, so this also proves that
  // bit clear.
  EXPECT_EQ(r->pollingFlags & (FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY),
            uint32_t(FPOLL_UPDATE | FPOLL_FOREGROUND));
  EXPECT_TRUE(r->nodeFlags & FNODE_SHOWN);
  // The ring's block: object matrix in orthographic projection, blending, blend mode 0, no depth writes, wrap 12.
  struct Pair {
    int state;
    uint32_t value;
  };
  for (Pair p : {Pair{12, 1}, Pair{6, 1}, Pair{10, 0}, Pair{5, 0}, Pair{2, 12}})
    EXPECT_EQ(r->ringStates.pairs[p.state].value, p.value) << p.state;
  for (Pair p : {Pair{6, 1}, Pair{5, 0}}) EXPECT_EQ(r->spriteStates.pairs[p.state].value, p.value) << p.state;
  EXPECT_EQ(g_reticuleHooks.isReticule(r), 1);
  EXPECT_EQ(g_reticuleHooks.isReticule(snivvet), 0);
  world->Free();
  EXPECT_EQ(g_globalData.m_pxDPDReticule, nullptr);
}

TEST_F(ReticuleTest, LevelGroupSevenOrLevelReferenceElevenHidesAndDisablesItForTheLevel) {
  struct Case {
    int32_t group, reference;
    bool hidden;
  };
  CRefPointDPDReticule* r = loadPointer();
  // Group and reference are separate keys: 11 hides as a reference but not as a group, and
  // reference 10, next to it, changes nothing.
  for (Case c : {Case{7, 0, true}, Case{3, 11, true}, Case{3, 10, false}, Case{11, 0, false}}) {
    SCOPED_TRACE(c.group * 100 + c.reference);
    // A hiding case leaves the node hidden and disabled, so both are switched on again before each
    // fix-up.
    r->ShowNode(1);
    r->EnableNode(1);
    g_globalData.m_eMajorLevel = c.group;
    giveLevelInformation()->levelReference = c.reference;
    r->PostLoadFixup(world, fLastFixupPassNumber);
    EXPECT_EQ((r->nodeFlags & FNODE_SHOWN) == 0, c.hidden);
    EXPECT_EQ((r->nodeFlags & FNODE_ENABLED) == 0, c.hidden);
  }
  giveLevelInformation()->levelReference = 0;
}

TEST_F(ReticuleTest, TheTrackedPointerIsScaledFlippedAndClampedToTheScreen) {
  struct Case {
    float x, y, sx, sy;
  };
  CRefPointDPDReticule* r = loadPointer(noSmoothing);
  // Pointer units are scaled by 300 and y is flipped, then the result is held to 292 by 222. So
  // 0.5, 0.25 gives 150, -75, while 1.2, -0.9 gives 360, 270 and is cut to 292, 222.
  for (Case c : {Case{1.2f, -0.9f, 292.0f, 222.0f}, Case{0.5f, 0.25f, 150.0f, -75.0f},
                 Case{-1.5f, 1.5f, -292.0f, -222.0f}}) {
    pointer(c.x, c.y, 2);
    r->Update();
    EXPECT_FLOAT_EQ(r->position[0], c.sx);
    EXPECT_FLOAT_EQ(r->position[1], c.sy);
    EXPECT_EQ(r->position[2], 0.0f);
  }
  EXPECT_TRUE(r->flags & DPDRETICULE_LIFERING);
  EXPECT_TRUE(r->flags & DPDRETICULE_POINTERACTIVE);
  float far[2] = {360.0f, 270.0f}, near[2] = {100.0f, -100.0f};
  // KeepOnScreen corrects the array in place and returns whether it had to.
  EXPECT_TRUE(r->KeepOnScreen(far));
  EXPECT_FLOAT_EQ(far[0], 292.0f);
  EXPECT_FLOAT_EQ(far[1], 222.0f);
  EXPECT_FALSE(r->KeepOnScreen(near));
}

TEST_F(ReticuleTest, SmoothingMovesAThirdOfTheWayAFrameAndWithoutItTheReticuleJumpsWhateverTheRate) {
  CRefPointDPDReticule* smooth = loadPointer();
  pointer(0.5f, 0.0f, 2);
  smooth->Update();  // the target is set after this frame's move
  EXPECT_FLOAT_EQ(smooth->position[0], 0.0f);
  smooth->Update();
  // The target is 0.5 * 300 = 150, and a third of that way from 0 is 50.
  EXPECT_NEAR(smooth->position[0], 150.0f / 3.0f, 1e-3f);
  world->Free();
  // A smoothing rate is set although smoothing is off, to show that the rate has no effect then.
  CRefPointDPDReticule* jumping = loadPointer([](TECRefPointDPDReticuleParameters& s) {
    s.smoothing = 0;
    s.smoothingRate = 0.5f;
  });
  pointer(0.5f, 0.0f, 2);
  jumping->Update();
  EXPECT_FLOAT_EQ(jumping->position[0], 150.0f);
}

TEST_F(ReticuleTest, TrackingWeakAndLostPointersSetVisibilityAndFadeUnlessSuspended) {
  CRefPointDPDReticule* r = loadPointer(noSmoothing);
  // The third argument is the tracking state: 2 tracked, 1 weak, 0 lost.
  pointer(0.2f, 0.2f, 2);
  look(false);
  r->Update();
  EXPECT_EQ(r->targetAlpha, 48);
  look(true);
  // Alpha must go from 10 to 127 in one Update; an ordinary fade step at 256 a second would add
  // only 4.
  r->colour[3] = 10;
  r->Update();
  EXPECT_EQ(r->targetAlpha, 127);
  EXPECT_EQ(r->colour[3], 127);
  // Weak: held in place, dimmed; pointer active cleared only with the look channel released.
  pointer(0.9f, 0.9f, 1);
  r->Update();
  // Still 0.2 * 300 = 60 from the last tracked frame; following the weak reading of 0.9 would have
  // given 270.
  EXPECT_FLOAT_EQ(r->position[0], 60.0f);
  EXPECT_EQ(r->targetAlpha, 48);
  EXPECT_TRUE(r->flags & DPDRETICULE_POINTERACTIVE);
  look(false);
  r->Update();
  EXPECT_FALSE(r->flags & DPDRETICULE_POINTERACTIVE);
  // Lost: nothing changes while the look channel is held; released, it fades out at 128 a second.
  pointer(0.0f, 0.0f, 0);
  // A different rate is put in first, so the 128 found after the fade starts must have been
  // written by the reticule.
  r->alphaRate = 256.0f;
  look(true);
  r->Update();
  EXPECT_EQ(r->targetAlpha, 48);
  look(false);
  r->Update();
  EXPECT_EQ(r->targetAlpha, 0);
  EXPECT_FLOAT_EQ(r->alphaRate, 128.0f);
  // Suspended: the position still follows, the decisions wait.
  r->flags |= DPDRETICULE_SUSPENDED;
  r->ShowNode(0);
  pointer(0.1f, 0.0f, 2);
  r->Update();
  EXPECT_FLOAT_EQ(r->position[0], 30.0f);
  // A tracked pointer with the look channel released would normally ask for 48; staying at 0 and
  // hidden shows that the decision was skipped.
  EXPECT_EQ(r->targetAlpha, 0);
  EXPECT_FALSE(r->nodeFlags & FNODE_SHOWN);
}

TEST_F(ReticuleTest, DirectionBitsFollowThePositionWhileTheLookChannelIsHeld) {
  struct Case {
    float x, y;
    uint32_t bits;
  };
  CRefPointDPDReticule* r = loadPointer();
  r->flags &= ~DPDRETICULE_FOLLOWPOINTER;  // the position is the test's
  // The equal pairs matter: 30, 30 gives right alone, 50, 50 up alone, and only 60, 60 gives both.
  // A short reach such as 10, 20 gives no bit.
  const Case cases[] = {
      {30, 30, DPDRETICULE_RIGHT},  {60, 30, DPDRETICULE_RIGHT},
      {30, 60, DPDRETICULE_UP},     {60, 60, DPDRETICULE_UP | DPDRETICULE_RIGHT},
      {10, 20, 0},                  {-60, 60, DPDRETICULE_UP | DPDRETICULE_LEFT},
      {60, -60, DPDRETICULE_DOWN | DPDRETICULE_RIGHT}, {-60, -60, DPDRETICULE_DOWN | DPDRETICULE_LEFT},
      {-30, 10, DPDRETICULE_LEFT},  {20, -30, DPDRETICULE_DOWN},
      {20, 30, DPDRETICULE_UP},     {50, 50, DPDRETICULE_UP},
  };
  // The held pass runs first and ends with a bit set, so the released pass also proves that old
  // bits are cleared.
  for (bool held : {true, false}) {
    look(held);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (held ? " held" : " released"));
      r->position[0] = c.x, r->position[1] = c.y;
      r->UpdateDirectionIndication();
      EXPECT_EQ(r->flags & DPDRETICULE_DIRECTIONS, held ? c.bits : 0u);
    }
  }
  // An owner's bits stay, and the arrow still turns toward the position.
  look(true);
  // The owner's bit says left while the position is to the right, so a recomputed direction could
  // not pass for a kept one.
  r->flags = (r->flags & ~DPDRETICULE_DIRECTIONS) | DPDRETICULE_HOLDDIRECTION | DPDRETICULE_LEFT;
  r->position[0] = 100.0f, r->position[1] = 0.0f;
  r->UpdateDirectionIndication();
  EXPECT_EQ(r->flags & DPDRETICULE_DIRECTIONS, uint32_t(DPDRETICULE_LEFT));
  EXPECT_NEAR(r->arrowMatrix[3][0], 132.0f, 1e-3f) << "32 beyond the reticule, away from the centre";
  EXPECT_NEAR(r->arrowMatrix[3][1], 0.0f, 1e-3f);
  EXPECT_NEAR(r->arrowMatrix[1][0], 0.4f, 1e-4f) << "local +y turned onto +x";
  // On the centre itself: no direction, no turn, nothing undefined.
  r->position[0] = 0.0f;
  r->UpdateDirectionIndication();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(r->arrowMatrix[i][j]));
  EXPECT_NEAR(r->arrowMatrix[3][1], 32.0f, 1e-3f) << "straight up";
}

TEST_F(ReticuleTest, APadOfFewerThanTwelveChannelsCountsTheLookChannelAsReleased) {
  tools::WorldControllerRecord pad = player_world::playerPad();
  pad.channels.resize(11);
  CRefPointDPDReticule* r = loadPointer(noSmoothing, pad);
  ASSERT_EQ(snivvet->controller->channelCount, 11);
  // This puts the reticule at 150, -150, far enough out to set direction bits if the channel
  // counted as held.
  pointer(0.5f, 0.5f, 2);
  r->Update();
  EXPECT_EQ(CRefPointDPDReticule::LookChannelHeld(), 0);
  EXPECT_EQ(r->flags & DPDRETICULE_DIRECTIONS, 0u);
  EXPECT_EQ(r->targetAlpha, 48);
}

TEST_F(ReticuleTest, ColoursStepTowardTheirTargetsTruncatedAndAlphaFadesOutInFortyThreeFrames) {
  CRefPointDPDReticule* r = loadPointer();
  // At 128 a second a frame takes off 2.13, and truncating the result makes that a fall of 3: 127
  // to 124.87, stored as 124. After 42 frames 1 is left, and frame 43 reaches 0.
  r->colour[3] = 127, r->targetAlpha = 0, r->alphaRate = 128.0f;
  int frames = 0;
  // The limit of 100 ends the loop with a failed count if alpha never reaches 0.
  while (r->colour[3] > 0 && frames < 100) {
    r->UpdateColours();
    ++frames;
    // On the last frame the formula would give 127 - 129 = -2, below the floor of 0, so it is
    // checked only while alpha is above 0.
    if (r->colour[3] > 0) {
      EXPECT_EQ(r->colour[3], 127 - 3 * frames);
    }
  }
  EXPECT_EQ(frames, 43);
  // The default rates: RGB rises 2 and falls 3 a frame, alpha 4 and 5.
  r->alphaRate = 256.0f, r->colourRate = 127.0f;
  r->colour[0] = 50, r->targetColour[0] = 127;
  r->colour[1] = 100, r->targetColour[1] = 0;
  r->colour[3] = 50, r->targetAlpha = 127;
  r->UpdateColours();
  EXPECT_EQ(r->colour[0], 52);
  EXPECT_EQ(r->colour[1], 97);
  EXPECT_EQ(r->colour[3], 54);
  r->targetAlpha = 0;
  r->UpdateColours();
  EXPECT_EQ(r->colour[3], 49);
  r->targetColour[2] = 500;  // beyond the scale: held at 127
  r->colour[2] = 127;
  r->UpdateColours();
  EXPECT_EQ(r->colour[2], 127);
}

TEST_F(ReticuleTest, APulseRaisesTheScaleAlongAHalfSineAndEndsAtTheBaseScale) {
  CRefPointDPDReticule* r = loadPointer();
  // Pulse time counts down from the duration. The scale is 0.4 at both ends of the pulse and would
  // peak at 0.4 + 0.25 = 0.65 with 0.06 s left.
  r->pulseDuration = r->pulseTime = 0.12f;
  for (int frame = 0; frame < 8; ++frame) {  // 0.12 s is 7.2 frames
    // Read before Update, because the frame's scale comes from the time left before that frame is
    // taken off.
    const float t = r->pulseTime;
    r->Update();
    EXPECT_NEAR(r->scale, t > 0.0f ? 0.4f + 0.25f * std::sin(kPi * t / 0.12f) : 0.4f, 1e-5f) << frame;
  }
  EXPECT_EQ(r->pulseTime, 0.0f);
  r->Update();
  EXPECT_FLOAT_EQ(r->scale, 0.4f);
  // A pulse of no length only runs out.
  r->pulseDuration = 0.0f, r->pulseTime = 0.05f;
  r->Update();
  EXPECT_FLOAT_EQ(r->scale, 0.4f);
}

TEST_F(ReticuleTest, TheStretchedLookLengthensTowardThePlayerAndStaysFiniteOnItsPoint) {
  CRefPointDPDReticule* r = loadPointer();
  r->flags &= ~DPDRETICULE_FOLLOWPOINTER;
  _TBTexture* ring = reticule_test::addTexture(0x1234u, 64);
  _TBTexture* flat = reticule_test::addTexture(0x1235u, 64);
  ASSERT_TRUE(ring && flat);
  flat->height = 20;  // wide and flat: the push is held to 0.45 of the height
  r->ringTexture = ring;
  r->SetSquidgy(1);
  EXPECT_TRUE(r->flags & DPDRETICULE_SQUIDGY);
  EXPECT_FLOAT_EQ(r->baseScale, 0.4f);
  EXPECT_FLOAT_EQ(r->ringVerts[1].u, 0.5f) << "centred coordinates";
  // The player's point is projected here as the test's own reference, so the projection and object
  // matrix are set first. Distances below are measured from 32 above that point.
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  const float* at = snivvet->currentTransform->position;
  const float in[4] = {at[0], at[1], at[2], 1.0f};
  float p[4] = {};
  bdProjectVertices(p, in, 1);
  p[1] += 32.0f;
  struct Case {
    float distance;
    _TBTexture* texture;
    float stretch, squidge;
  };
  // At 30 nothing stretches; 296 already gives the full 1.75, so 1000 gives the same. The push is
  // 0.35 * 0.75 * 64 = 16.8 for the square texture, but the flat one is held to 0.45 * 20 = 9.
  // Distance 0 covers a direction without length.
  for (Case c : {Case{30.0f, ring, 1.0f, 0.0f}, Case{56.0f + 240.0f, ring, 1.75f, 0.35f * 0.75f * 64.0f},
                 Case{56.0f + 240.0f, flat, 1.75f, 0.45f * 20.0f}, Case{1000.0f, ring, 1.75f, 0.35f * 0.75f * 64.0f},
                 Case{0.0f, ring, 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.distance);
    r->ringTexture = c.texture;
    r->position[0] = p[0], r->position[1] = p[1] + c.distance;  // straight above: no turn
    r->UpdateSquidgyLifeRing();
    // Lengthening also narrows the ring: at a stretch of 1.75 the squash is 0.7375, so the x scale
    // is 0.295 and the y scale about 0.516.
    const float squash = 1.0f - 0.35f * (c.stretch - 1.0f);
    EXPECT_NEAR(r->squidgyMatrix[0][0], 0.4f * squash, 1e-4f);
    EXPECT_NEAR(r->squidgyMatrix[1][1], 0.4f * c.stretch * squash, 1e-4f);
    EXPECT_NEAR(r->squidgyMatrix[0][1], 0.0f, 1e-4f);
    EXPECT_NEAR(r->squidge, c.squidge, 1e-3f);
    EXPECT_FLOAT_EQ(r->squidgyTextureMatrix[3][0], 0.5f);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(r->squidgyMatrix[i][j]));
  }
  flat->height = 64;
  r->SetSquidgy(0);
  EXPECT_FALSE(r->flags & DPDRETICULE_SQUIDGY);
}

TEST_F(ReticuleTest, TheVariantLookShowsOneQuadrantAndSwitchingItOffKeepsTheKind) {
  CRefPointDPDReticule* r = loadPointer();
  struct Case {
    eVariantLifeRingColour kind;
    float u0, v0;
  };
  // Each kind owns one quarter of the texture, half a unit wide and high. Kind 1 starts at 0.5,
  // 0.5, so its first vertex, the centre, has u = 0.75.
  for (Case c : {Case{VARIANTLIFERING_0, 0.0f, 0.5f}, Case{VARIANTLIFERING_1, 0.5f, 0.5f},
                 Case{VARIANTLIFERING_2, 0.0f, 0.0f}, Case{VARIANTLIFERING_3, 0.5f, 0.0f}}) {
    r->SetVariantColor(c.kind, 1);
    EXPECT_TRUE(r->flags & DPDRETICULE_VARIANT);
    // The limits start outside the texture's range and the wrong way round, so the first vertex
    // replaces both.
    float lo[2] = {9, 9}, hi[2] = {-9, -9};
    for (const _TBPrimVertex& v : r->ringVerts) {
      lo[0] = std::fmin(lo[0], v.u), lo[1] = std::fmin(lo[1], v.v);
      hi[0] = std::fmax(hi[0], v.u), hi[1] = std::fmax(hi[1], v.v);
    }
    EXPECT_FLOAT_EQ(lo[0], c.u0);
    EXPECT_FLOAT_EQ(lo[1], c.v0);
    EXPECT_FLOAT_EQ(hi[0], c.u0 + 0.5f);
    EXPECT_FLOAT_EQ(hi[1], c.v0 + 0.5f);
    EXPECT_FLOAT_EQ(r->ringVerts[0].u, c.u0 + 0.25f);
  }
  r->SetVariantColor(VARIANTLIFERING_2, 0);
  EXPECT_FALSE(r->flags & DPDRETICULE_VARIANT);
  EXPECT_EQ(r->variantColour, VARIANTLIFERING_2);
}

TEST_F(ReticuleTest, TheLifeRingDrawsWedgesAndTheArrowOnlyWithTheLookChannelHeld) {
  CRefPointDPDReticule* r = loadPointer(noSmoothing);
  TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(r->entityClass);
  loadTexture(s->ring);
  loadTexture(s->indicator);
  loadTexture(s->arrow);
  // Before the pointer is seen: the plain sprite, through the world's shared buffer (none here: skipped).
  r->Update();
  EXPECT_TRUE(r->flags & DPDRETICULE_VERTSSETUP);
  EXPECT_FLOAT_EQ(r->ringVerts[1].x, 32.0f) << "half the ring texture's width";
  EXPECT_TRUE(reticule_test::begunCounts(drawn(r)).empty());
  pointer(1.0f, 0.0f, 2);
  look(true);
  r->Update();
  EXPECT_EQ(r->flags & DPDRETICULE_DIRECTIONS, uint32_t(DPDRETICULE_RIGHT));
  // Each number is the vertex count of one draw: 6 for the ring, 3 for a wedge, 4 for the arrow.
  EXPECT_EQ(reticule_test::begunCounts(drawn(r)), (std::vector<unsigned>{6, 3, 4})) << "ring, right wedge, arrow";
  // Only the direction step follows, since Update would return y to the pointer's 0. At 292, 100
  // the reticule is far enough out on both axes for two wedges.
  r->position[1] = 100.0f;
  r->UpdateDirectionIndication();
  EXPECT_EQ(reticule_test::begunCounts(drawn(r)), (std::vector<unsigned>{6, 3, 3, 4})) << "up and right";
  look(false);
  r->Update();
  EXPECT_EQ(reticule_test::begunCounts(drawn(r)), (std::vector<unsigned>{6})) << "the ring alone";
  // An owner's direction: the wedge, no arrow.
  r->flags |= DPDRETICULE_HOLDDIRECTION | DPDRETICULE_UP;
  r->UpdateDirectionIndication();
  EXPECT_EQ(reticule_test::begunCounts(drawn(r)), (std::vector<unsigned>{6, 3}));
  // Hidden: nothing.
  r->ShowNode(0);
  EXPECT_TRUE(reticule_test::begunCounts(drawn(r)).empty());
  // The ring's package gone: no texture is kept from before, nothing is drawn.
  r->ShowNode(1);
  // Only the loaded flag is cleared and no Update runs, so the draw itself must look the texture
  // up again and drop the old pointer.
  s->ring.client->flags &= ~FRESCLIENT_LOADED;
  EXPECT_TRUE(reticule_test::begunCounts(drawn(r)).empty());
  EXPECT_EQ(r->ringTexture, nullptr);
  s->ring.client->flags |= FRESCLIENT_LOADED;
}

TEST_F(ReticuleTest, WithoutAnArrowTextureTheWedgesDrawAloneAndWithoutTheRingNothingDraws) {
  CRefPointDPDReticule* r = loadPointer([](TECRefPointDPDReticuleParameters& s) {
    s.smoothing = 0;
    // A zero name leaves the arrow without a resource client, while the ring and indicator still
    // get theirs.
    s.arrow.nameCrc = 0;
  });
  TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(r->entityClass);
  EXPECT_NE(s->ring.client, nullptr);
  EXPECT_NE(s->indicator.client, nullptr);
  EXPECT_EQ(s->arrow.client, nullptr) << "two clients";
  loadTexture(s->indicator);
  pointer(1.0f, 0.0f, 2);
  look(true);
  r->Update();
  // Vertex set-up needs the ring texture's size, so it is put off until an Update finds the
  // texture loaded. Until then the loaded indicator does not draw either.
  EXPECT_FALSE(r->flags & DPDRETICULE_VERTSSETUP) << "the ring waits for its texture";
  EXPECT_TRUE(reticule_test::begunCounts(drawn(r)).empty());
  loadTexture(s->ring);
  r->Update();
  EXPECT_EQ(reticule_test::begunCounts(drawn(r)), (std::vector<unsigned>{6, 3}));
}

TEST_F(ReticuleTest, OnAWideScreenTheRingIsDrawnSevenEighthsAsWideAndNineEighthsAsTall) {
  CRefPointDPDReticule* r = loadPointer(noSmoothing);
  TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(r->entityClass);
  loadTexture(s->ring);
  loadTexture(s->indicator);
  pointer(0.0f, 0.0f, 2);
  r->Update();
  EXPECT_FLOAT_EQ(r->aspect[0], 1.0f);
  EXPECT_FLOAT_EQ(r->aspect[1], 1.0f);
  const std::vector<std::vector<float>> narrow = reticule_test::loadedMatrices(drawn(r));
  g_globalData.m_boWideScreen = 1;
  r->Update();
  EXPECT_FLOAT_EQ(r->aspect[0], 0.875f);
  EXPECT_FLOAT_EQ(r->aspect[1], 1.125f);
  const std::vector<std::vector<float>> wide = reticule_test::loadedMatrices(drawn(r));
  // Taking the last matrix of an empty list would be undefined, so the test stops here if either
  // draw loaded none.
  ASSERT_FALSE(narrow.empty() || wide.empty());
  // Elements 0 and 5 are the x and y scales. Dividing wide by narrow cancels the reticule's own
  // scale and leaves the screen factor, 7/8 and 9/8.
  EXPECT_NEAR(wide.back()[0] / narrow.back()[0], 0.875f, 1e-4f);
  EXPECT_NEAR(wide.back()[5] / narrow.back()[5], 1.125f, 1e-4f);
}

TEST_F(ReticuleTest, AHundredFramesOfUpdatesAndDrawsAllocateNothing) {
  CRefPointDPDReticule* r = loadPointer();
  TECRefPointDPDReticuleParameters* s = fDPDReticuleSettings(r->entityClass);
  loadTexture(s->ring);
  loadTexture(s->indicator);
  loadTexture(s->arrow);
  look(true);
  pointer(0.9f, 0.3f, 2);
  // One full frame runs before the counts are taken, so first-time set-up is not counted against
  // the loop.
  r->Update();
  r->Render_Foreground(nullptr);
  const int blocks = heapBlocks();
  const uint32_t used = bHeap.used;
  for (int frame = 0; frame < 100; ++frame) {
    // The pointer sweeps from 0.9 to -0.09 and turns weak on each tenth frame, so several paths
    // through Update run; the stretched look joins from frame 50.
    pointer(0.9f - 0.01f * float(frame), 0.3f, frame % 10 ? 2 : 1);
    if (frame == 50) r->SetSquidgy(1);
    r->Update();
    r->Render_Foreground(nullptr);
  }
  EXPECT_EQ(heapBlocks(), blocks);
  // Bytes in use are compared as well, since a block could be replaced by a larger one without
  // changing the count.
  EXPECT_EQ(bHeap.used, used);
}

TEST_F(ReticuleTest, TheCamerasTableWritesItsFlagsAndFade) {
  CRefPointDPDReticule* r = loadPointer();
  // The second argument names flags to set and the third flags to clear; the table's hidden flag
  // arrives as the reticule's suspended bit.
  g_reticuleHooks.changeDisplayFlags(r, RETICULE_HIDDEN, RETICULE_FOLLOWPOINTER);
  EXPECT_TRUE(r->flags & DPDRETICULE_SUSPENDED);
  EXPECT_FALSE(r->flags & DPDRETICULE_FOLLOWPOINTER);
  EXPECT_EQ(g_reticuleHooks.displayFlags(r), r->flags);
  g_reticuleHooks.setDisplayValues(r, 0.0f, 128.0f);
  EXPECT_EQ(r->targetAlpha, 0);
  EXPECT_FLOAT_EQ(r->alphaRate, 128.0f);
  r->position[0] = 12.0f;
  EXPECT_FLOAT_EQ(g_reticuleHooks.position(r)[0], 12.0f);
  g_reticuleHooks.setSquidgy(r, 1);
  EXPECT_TRUE(r->flags & DPDRETICULE_SQUIDGY);
}
