// The target pointer: kept in the box inside the screen edges, mirrored for a
// target behind the camera, turned to face the centre, pulsing toward it,
// squeezed and mirrored when the target changes halves, and hidden with its
// target. The floating text: its time, its rise and the view it shows in.
#include <cmath>

#include "game/cameras/CCameraManager.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/hud/overlays/COverlayFloatingText.h"
#include "game/hud/overlays/COverlayTargetPointer.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/game/hud/world_overlay_fixture.h"

namespace {
using world_overlay_test::g_projection;
using Params = TECTargetPointerOverlayParameters;

bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
float at(const CFWorldNodeOverlay* o, int property) { return o->properties[property].value; }
// Fixes the projection's answer, so a test chooses the point on the screen itself whatever the
// target's position. The coordinates are measured from the centre of the screen: 0, 0 is the
// middle.
void projectTo(float x, float y, float depth = 0.5f) {
  g_projection.fixed = true;
  g_projection.at[0] = x, g_projection.at[1] = y, g_projection.at[2] = depth, g_projection.at[3] = 1.0f;
}
}  // namespace

struct TargetPointerTest : WorldOverlayTest {
  // Makes a target, a pointer and a set that names both by crc. The edit runs last and may
  // override either name, and the fixup comes after it because that is where the names become
  // nodes.
  template <class Edit>
  COverlayTargetPointer* pointerSet(Edit edit) {
    target = node<HudPlainNode>(0.0f, 0.0f, 10.0f);
    pointer = node<CFWorldNodeTextureOverlay>();
    // Set before the fixup, which records the edges and the width as the pointer's normal look.
    // The two u edges differ, so a mirrored picture can be told from the original.
    pointer->SetUVs(0.25f, 0.0f, 0.75f, 1.0f);
    pointer->SetSize(32.0f, 16.0f);
    auto* set = node<COverlayTargetPointer>();
    set->entityClass = classOf<Params>(fTargetPointerOverlayDescriptor, [&](Params& p) {
      p.target.crc = target->nameCrc;
      p.pointer.crc = pointer->nameCrc;
      edit(p);
    });
    fixup(set);
    return set;
  }
  CFWorldNode* target = nullptr;
  CFWorldNodeTextureOverlay* pointer = nullptr;
};

TEST_F(TargetPointerTest, TheFixupTakesTheTargetThePointerAndABoxOfNineTenthsOfTheScreen) {
  COverlayTargetPointer* set = pointerSet([](Params&) {});
  EXPECT_EQ(set->m_pxTarget, target);
  EXPECT_EQ(set->m_pxPointer, pointer);
  // Half of 640 is 320 and half of 448 is 224; nine tenths of these are 288 and 201.6.
  EXPECT_FLOAT_EQ(set->m_fHalfWidth, 288.0f);
  EXPECT_FLOAT_EQ(set->m_fHalfHeight, 201.6f);
  EXPECT_EQ(set->m_fLeftU, 0.25f);
  EXPECT_EQ(set->m_fRightU, 0.75f);
  EXPECT_EQ(set->m_fBaseWidth, 32.0f);
}

// Each projected point and where the pointer is drawn on a 640 by 448 screen.
TEST_F(TargetPointerTest, ThePointerStaysInsideTheBoxScaledTowardTheCentre) {
  // A point outside is scaled along its line to the centre, not cut off on each axis. For 640, 100
  // the factor is 288 / 640 = 0.45, so y becomes 45. For -1000, 1000 the width gives -288, 288,
  // which is still too high, and the height brings it to -201.6, 201.6. For 250, -252 only the
  // height is over: the factor 0.8 moves x to 200.
  COverlayTargetPointer* set = pointerSet([](Params&) {});
  struct Case {
    float x, y, drawnX, drawnY;
  } cases[] = {{640.0f, 100.0f, 288.0f, 45.0f},  {100.0f, 50.0f, 100.0f, 50.0f},   {0.0f, -500.0f, 0.0f, -201.6f},
               {-1000.0f, 1000.0f, -201.6f, 201.6f}, {300.0f, -210.0f, 288.0f, -201.6f}, {250.0f, -252.0f, 200.0f, -201.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    projectTo(c.x, c.y);
    set->Update();
    EXPECT_NEAR(at(pointer, FOVERLAY_X), c.drawnX, 1e-3f);
    EXPECT_NEAR(at(pointer, FOVERLAY_Y), c.drawnY, 1e-3f);
    // Checked for each case apart from its exact place: whichever edge is met first, neither limit
    // may be passed.
    EXPECT_LE(std::fabs(at(pointer, FOVERLAY_X)), 288.0f + 1e-3f);
    EXPECT_LE(std::fabs(at(pointer, FOVERLAY_Y)), 201.6f + 1e-3f);
  }
}

TEST_F(TargetPointerTest, ItFacesTheCentre) {
  COverlayTargetPointer* set = pointerSet([](Params&) {});
  // The picture needs no turn when it stands at negative y, so unrotated it points toward positive
  // y. All four points lie inside the box, so scaling plays no part here.
  struct Case {
    float x, y, degrees;
  } cases[] = {{0.0f, 100.0f, 180.0f}, {100.0f, 0.0f, 270.0f}, {0.0f, -100.0f, 0.0f}, {-100.0f, 0.0f, 90.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    projectTo(c.x, c.y);
    set->Update();
    EXPECT_NEAR(at(pointer, FOVERLAY_ROTATION), c.degrees, 1e-3f);
  }
}

TEST_F(TargetPointerTest, ATargetBehindTheCameraIsMirroredThroughTheCentre) {
  COverlayTargetPointer* set = pointerSet([](Params&) {});
  // The manager is a local, so the world's pointer to it is cleared at the end of the test, before
  // the manager goes.
  CCameraManager cameras(world);
  auto* camera = node<CFWorldNodeCamera>();
  cameras.m_pxActiveNode = camera;
  world->m_pxCameraManager = &cameras;
  g_globalData.m_pxCurrentWorld = world;
  // The projected point is the same for both halves of the test. Only the target's side of the
  // camera changes, so the change of sign must come from the facing check.
  projectTo(100.0f, 40.0f);
  // The camera's facing is its negated z axis: a target at +z is in front of it.
  target->currentTransform->position[2] = 10.0f;
  set->Update();
  EXPECT_NEAR(at(pointer, FOVERLAY_X), 100.0f, 1e-3f);
  target->currentTransform->position[2] = -10.0f;
  set->Update();
  // Both axes change sign, 100, 40 becoming -100, -40: a mirror through the centre, not across one
  // axis.
  EXPECT_NEAR(at(pointer, FOVERLAY_X), -100.0f, 1e-3f);
  EXPECT_NEAR(at(pointer, FOVERLAY_Y), -40.0f, 1e-3f);
  world->m_pxCameraManager = nullptr;
}

TEST_F(TargetPointerTest, APulseDistanceOfNoneNeverMovesItAndOneMovesItTowardTheCentre) {
  COverlayTargetPointer* still = pointerSet([](Params&) {});
  projectTo(200.0f, 0.0f, 0.0f);
  // Looking at each of many frames leaves no phase of a pulse unseen; a single frame could happen
  // to fall where the offset is zero.
  for (int frame = 0; frame < 40; ++frame) {
    still->Update();
    ASSERT_FLOAT_EQ(at(pointer, FOVERLAY_X), 200.0f) << frame;
  }
  // This makes a new target and pointer as well, so from here on `pointer` is the one that belongs
  // to the pulsing set.
  COverlayTargetPointer* pulsing = pointerSet([](Params& p) {
    p.pulseDistance = 20.0f;
    p.pulsePeriod = 0.5f;
  });
  CFSystem::deltaTSeconds = 0.25f;  // half a period: the height of the pulse
  pulsing->Update();
  // At the height of the pulse the whole distance is taken off toward the centre: 200 - 20 = 180.
  EXPECT_NEAR(at(pointer, FOVERLAY_X), 180.0f, 0.05f);
}

TEST_F(TargetPointerTest, AFlipNarrowsToNothingMirrorsOnceAndWidensAgain) {
  COverlayTargetPointer* set = pointerSet([](Params& p) {
    p.flip = 1;
    p.flipTime = 1.0f;
  });
  CFSystem::deltaTSeconds = 0.125f;
  projectTo(-100.0f, 0.0f);
  set->Update();
  EXPECT_EQ(set->m_boFlipping, 0) << "on the left half as placed";
  // Crossing from the left half to the right starts the flip; standing on the left did not.
  projectTo(100.0f, 0.0f);
  set->Update();
  ASSERT_EQ(set->m_boFlipping, 1);
  // m_boFlipped is the side wanted and changes at once, while m_boUVsSwapped tells what the
  // picture shows and follows only when the pointer is at its narrowest.
  EXPECT_EQ(set->m_boFlipped, 1);
  std::vector<float> widths;
  int swappedAt = -1;
  // Each Update adds 0.125 of the one-second flip and the one that started it adds nothing, so
  // frame 4 is at half the time and frame 8 at its end. The ninth is there to see the flip over.
  for (int frame = 1; frame <= 9; ++frame) {
    set->Update();
    widths.push_back(pointer->width);
    // Only the first frame that shows the swap is kept, so later frames cannot move it.
    if (swappedAt < 0 && set->m_boUVsSwapped) swappedAt = frame;
  }
  EXPECT_NEAR(widths[3], 0.0f, 0.05f) << "nothing at half the flip time";
  EXPECT_EQ(swappedAt, 4) << "mirrored once the width is below 1";
  EXPECT_EQ(pointer->uLeft, 0.75f);
  EXPECT_EQ(pointer->uRight, 0.25f);
  EXPECT_NEAR(widths[7], 32.0f, 0.05f) << "whole again at the flip time";
  EXPECT_EQ(set->m_boFlipping, 0);
  // Back to the left half: mirrored back as placed.
  projectTo(-100.0f, 0.0f);
  // One Update starts the flip back and eight run it; the tenth is to spare.
  for (int frame = 0; frame < 10; ++frame) set->Update();
  EXPECT_EQ(set->m_boFlipped, 0);
  EXPECT_EQ(pointer->uLeft, 0.25f);
  EXPECT_EQ(pointer->uRight, 0.75f);
}

TEST_F(TargetPointerTest, AFlipTimeOfNoneEndsInItsFirstFrameMirroredAtFullWidth) {
  COverlayTargetPointer* set = pointerSet([](Params& p) {
    p.flip = 1;
    // A flip time of zero must not be divided by. The check for NaN at the end looks for the trace
    // such a division would leave in the position.
    p.flipTime = 0.0f;
  });
  projectTo(100.0f, 0.0f);
  set->Update();
  ASSERT_EQ(set->m_boFlipping, 1);
  // The first Update only starts the flip. This one has to finish it whole: mirrored, and back at
  // the base width instead of stuck at nothing.
  set->Update();
  EXPECT_EQ(set->m_boFlipping, 0);
  EXPECT_EQ(set->m_boUVsSwapped, 1);
  EXPECT_EQ(pointer->uLeft, 0.75f);
  EXPECT_EQ(pointer->width, 32.0f);
  EXPECT_FALSE(std::isnan(at(pointer, FOVERLAY_X)));
}

TEST_F(TargetPointerTest, AHiddenTargetHidesTheSetAndAShownOneShowsItAgain) {
  COverlayTargetPointer* set = pointerSet([](Params&) {});
  // The set has to start out shown, or its being hidden below would prove nothing.
  set->nodeFlags |= FNODE_SHOWN;
  target->nodeFlags &= ~FNODE_SHOWN;
  projectTo(10.0f, 10.0f);
  set->Update();
  EXPECT_FALSE(shown(set));
  EXPECT_EQ(g_projection.calls, 0) << "nothing placed";
  target->nodeFlags |= FNODE_SHOWN;
  // The set is hidden itself by now but must still act on its Update, since that is where it
  // notices that the target is back.
  set->Update();
  EXPECT_TRUE(shown(set));
}

TEST_F(TargetPointerTest, ATargetThatNamesNoNodeLeavesThePointerInert) {
  pointer = node<CFWorldNodeTextureOverlay>();
  auto* set = node<COverlayTargetPointer>();
  set->entityClass = classOf<Params>(fTargetPointerOverlayDescriptor, [&](Params& p) {
    // A crc that none of the nodes made here is given. The pointer does resolve, so the missing
    // target alone must stop the set, before it projects anything.
    p.target.crc = 0xDEAD0001u;
    p.pointer.crc = pointer->nameCrc;
  });
  fixup(set);
  EXPECT_EQ(set->m_pxTarget, nullptr);
  set->Update();
  EXPECT_EQ(g_projection.calls, 0);
}

struct FloatingTextTest : WorldOverlayTest {
  COverlayFloatingText* text() {
    auto* t = node<COverlayFloatingText>();
    t->entityClass = classOf<TECFloatingTextOverlayParameters>(fFloatingTextOverlayDescriptor,
                                                               [](TECFloatingTextOverlayParameters&) {});
    fixup(t);
    return t;
  }
};

TEST_F(FloatingTextTest, ItRunsUpdateAndWithNoTimeLeftHidesAndDisablesItselfAtItsFirstUpdate) {
  COverlayFloatingText* t = text();
  EXPECT_TRUE(t->pollingFlags & FPOLL_UPDATE);
  EXPECT_EQ(t->m_fTimeLeft, 0.0f);
  // A new text has never been given any time, so its first Update puts it away before it is
  // placed; the projection is not called.
  t->Update();
  EXPECT_FALSE(t->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(t->nodeFlags & FNODE_ENABLED);
  EXPECT_EQ(g_projection.calls, 0);
}

TEST_F(FloatingTextTest, ItRisesFiftyUnitsASecondWhereItIsProjectedUntilItsTimeRunsOut) {
  COverlayFloatingText* t = text();
  const float start[4] = {30.0f, 10.0f, 0.5f, 1.0f};
  t->ShowAt(start, 1.0f);
  CFSystem::deltaTSeconds = 0.25f;
  // The projection is not fixed here and gives the world position back as it is. At 50 units a
  // second a frame of 0.25 s rises 12.5, so y is drawn at 10, 22.5 and 35, while the stored
  // position is always one step ahead and ends at 47.5.
  for (int frame = 0; frame < 3; ++frame) {
    t->Update();
    EXPECT_TRUE(t->nodeFlags & FNODE_SHOWN);
    EXPECT_FLOAT_EQ(at(t, FOVERLAY_X), 30.0f);
    EXPECT_FLOAT_EQ(at(t, FOVERLAY_Y), 10.0f + 12.5f * float(frame)) << "placed, then moved on";
  }
  EXPECT_FLOAT_EQ(t->m_afWorldPosition[1], 10.0f + 37.5f);
  // The fourth quarter of a second uses up the time given to ShowAt, and the text is hidden and
  // disabled together.
  t->Update();
  EXPECT_FALSE(t->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED)) << "a second shown";
}

TEST_F(FloatingTextTest, OutsideTheViewItIsHiddenAndInsideShownAgain) {
  COverlayFloatingText* t = text();
  // A null position is accepted, and the text still gets its five seconds.
  t->ShowAt(nullptr, 5.0f);
  // Clip flags other than zero mean that the point lies outside the view.
  g_projection.clip = 0x2;
  t->Update();
  EXPECT_FALSE(t->nodeFlags & FNODE_SHOWN);
  // Still enabled, unlike a text whose time has run out: it has to keep updating in order to come
  // back into view.
  EXPECT_TRUE(t->nodeFlags & FNODE_ENABLED);
  g_projection.clip = 0;
  t->Update();
  EXPECT_TRUE(t->nodeFlags & FNODE_SHOWN);
}

TEST_F(FloatingTextTest, ANullTextChangesNothingAndAnotherIsKeptWithItsValue) {
  COverlayFloatingText* t = text();
  // The value is left alone along with the text: the 7 passed here must not be stored without a
  // string to go with it.
  t->SetOverlayString(nullptr, 7);
  EXPECT_EQ(t->m_unValue, 0u);
  unsigned short hit[] = {'h', 'i', 't', 0};
  t->SetOverlayString(hit, 7);
  EXPECT_EQ(t->m_unValue, 7u);
}
