// Overlays and overlay sets: the record, the screen mapping, parents
// recalculated first, colour bytes (clamped), Alter operations and their
// dirty marks, copies with their own tasks, gathering and sorting the ring,
// AddOverlay before the fix-up, copied sets, and drawing switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFProperty.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "platform/vi/vi_host.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_overlay.h"
#include "world/fNodeFactories.h"

namespace {

// The fixture sets up what overlays lean on before any is built: the property handler that runs
// their timed changes, and a 640 x 480 system. The helpers read nodes from written records, but
// leave PostLoadFixup to each test, because several check the state before it.
struct OverlayTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    feInitPropertyHandler(64);
    system = bkNew(0x100D) CFSystem();
    system->width = 640, system->height = 480;
    feSystem = system;
    sector = addSector("one");
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    // The global is cleared before the system is deleted, so it never points at freed memory. The
    // nodes are already gone by then, and the property handler follows last because an overlay may
    // still hold a running task when its test ends.
    feSystem = nullptr;
    delete system;
    feShutdownPropertyHandler();
    WorldTest::TearDown();
  }
  static tools::WorldNodeRecord placed(float x, float y) {
    tools::WorldNodeRecord node;
    node.transformKind = 1;
    node.placement.position[0] = x;
    node.placement.position[1] = y;
    return node;
  }
  /// An overlay read from its record, attached under parent (or at the top).
  CFWorldNodeOverlay* overlay(CFWorldNode* parent, float x, float y, int layer = -1, int clip = 0) {
    tools::WorldScriptWriter w;
    tools::WorldOverlayRecord r;
    // A negative layer means the record gives none, and the overlay then keeps its default of 80.
    r.layerGiven = layer >= 0;
    r.layer = layer >= 0 ? layer : 0;
    r.width = 100.0f, r.height = 50.0f, r.anchorX = 0.5f, r.anchorY = 0.5f, r.clipChildren = clip;
    w.node(placed(x, y));
    tools::writeOverlay(w, r).integer(99);
    script(w.text());
    auto* o = static_cast<CFWorldNodeOverlay*>(fNodeFactories[FNODETYPE_OVERLAY][0]());
    // The node joins the tree before its record is read, as in set() below. The 99 written after
    // the record proves that parsing stopped exactly at its end.
    attach(o, parent);
    o->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    return o;
  }
  CFWorldNodeOverlaySet* set(CFWorldNode* parent, float x, float y) {
    tools::WorldScriptWriter w;
    w.node(placed(x, y)).advanced(tools::WorldAdvancedRecord{});
    tools::writeOverlaySet(w, tools::WorldOverlaySetRecord{}).integer(99);
    script(w.text());
    auto* s = static_cast<CFWorldNodeOverlaySet*>(fNodeFactories[FNODETYPE_OVERLAYSET][0]());
    attach(s, parent);
    s->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    return s;
  }
  // Every node first enters the sector at the top level and is then moved under its parent, if it
  // has one, so the sector always owns it and TearDown can delete it.
  void attach(CFWorldNode* n, CFWorldNode* parent) {
    sector->AttachSiblingNode(n, nullptr);
    if (parent) n->ReattachNode(parent, nullptr);
  }
  // Lists the circular ring once, starting at its head. The test comes after the step because the
  // walk starts on the very node that ends it; ringHead must not be null and the ring must be
  // closed.
  std::vector<CFWorldNodeOverlay*> ring(CFWorldNodeOverlaySet* s) {
    std::vector<CFWorldNodeOverlay*> out;
    CFWorldNodeOverlay* o = s->ringHead;
    do out.push_back(o), o = o->ringNext; while (o != s->ringHead);
    return out;
  }
  CFSystem* system = nullptr;
  CFWorldSector* sector = nullptr;
};

// The set's root holds the only reference to its transform, which its destructor gives back (it once held
// two, and every set left its root's transform on the heap).
TEST_F(OverlayTest, TheRootHoldsItsTransformOnce) {
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  ASSERT_NE(s->root.currentTransform, nullptr);
  EXPECT_EQ(s->root.currentTransform->strongRefs, 1);
  EXPECT_EQ(s->root.currentTransform->refs, 1);
}

TEST_F(OverlayTest, RecordAndScreenMapping) {
  CFWorldNodeOverlay* o = overlay(nullptr, 100.0f, 50.0f, 7, 1);
  EXPECT_EQ(o->type, FNODETYPE_OVERLAY);
  EXPECT_EQ(o->layer, 7);
  EXPECT_EQ(o->clipChildren, 1);
  EXPECT_FLOAT_EQ(o->width, 100.0f);
  EXPECT_EQ(o->pollingFlags, 0u);
  o->RecalculateObjectMatrix();
  // Pixel = (x + width / 2, height / 2 - y) on 640 x 480.
  EXPECT_FLOAT_EQ(o->objectMatrix[3][0] + 320.0f, 420.0f);
  // Screen y grows downwards while the matrix holds y upwards, so a y of 50 lands at 240 - 50 =
  // 190.
  EXPECT_FLOAT_EQ(240.0f - o->objectMatrix[3][1], 190.0f);
  // The mark is a counter, not a flag: a change arms it at 2 and this one recalculation brought it
  // down to 1.
  EXPECT_EQ(o->matrixDirty, 1);
  EXPECT_EQ(overlay(nullptr, 0, 0)->layer, 80);
}

TEST_F(OverlayTest, ParentOnAHigherLayerIsRecalculatedFirst) {
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  // The child's layer 10 sorts ahead of its parent's 90, so a walk along the ring meets the child
  // while the parent's matrix is still out of date.
  CFWorldNodeOverlay* parent = overlay(s, 10.0f, 0.0f, 90);
  CFWorldNodeOverlay* child = overlay(parent, 5.0f, 0.0f, 10);
  s->PostLoadFixup(world, 0);
  ASSERT_EQ(ring(s), (std::vector<CFWorldNodeOverlay*>{&s->root, child, parent}));
  EXPECT_EQ(child->parentOverlay, parent);
  parent->AlterToPosition(20.0f, 0.0f, 0.0f, 0, 0);
  child->RecalculateObjectMatrix();
  // 20 from the moved parent plus the child's own 5; the parent's old position would have given
  // 15. The parent's counter below shows that the child's call did the work.
  EXPECT_FLOAT_EQ(child->objectMatrix[3][0], 25.0f);
  EXPECT_EQ(parent->matrixDirty, 1);
}

TEST_F(OverlayTest, ColourBytes) {
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  CFWorldNodeOverlay* o = overlay(s, 0.0f, 0.0f);
  s->PostLoadFixup(world, 0);
  s->root.RecalculateColour();
  EXPECT_EQ(s->root.colour[0], 127);
  // Full colour is 127. Half of it, 63.5, is cut to 63, a negative value stops at 0, and 40 x 127
  // = 5080 stops at 255, so values above 1 may brighten past 127 but never wrap round. Alpha is
  // left alone and stays at 127.
  o->properties[FOVERLAY_RED].value = 0.5f;
  o->properties[FOVERLAY_GREEN].value = -3.0f;
  o->properties[FOVERLAY_BLUE].value = 40.0f;
  o->RecalculateColour();
  EXPECT_EQ(o->colour[0], 63);
  EXPECT_EQ(o->colour[1], 0);
  EXPECT_EQ(o->colour[2], 255);
  EXPECT_EQ(o->colour[3], 127);
}

TEST_F(OverlayTest, AlterOperations) {
  CFWorldNodeOverlay* o = overlay(nullptr, 0.0f, 0.0f);
  // Cleared so that any mark seen below comes from the Alter calls and not from building the
  // overlay.
  o->matrixDirty = o->colourDirty = 0;
  o->AlterToTime(3.0f, 1.0f, 0, 0);
  EXPECT_EQ(o->matrixDirty, 0);
  EXPECT_EQ(o->colourDirty, 0);
  EXPECT_NE(o->properties[FOVERLAY_TIME].task, FPROPERTY_NOTASK);
  // With a duration of 0 the value is written at once and no task is left behind, unlike the time
  // change above, which runs over 1.0 and holds one.
  o->AlterToAlpha(0, 0.0f, 0);
  EXPECT_FLOAT_EQ(o->properties[FOVERLAY_ALPHA].value, 0.0f);
  EXPECT_EQ(o->properties[FOVERLAY_ALPHA].task, FPROPERTY_NOTASK);
  EXPECT_EQ(o->colourDirty, 2);
  o->AlterToOrientation(90.0f, 1.0f, 0, 0);
  EXPECT_EQ(o->matrixDirty, 2);
  o->matrixDirty = 0;
  o->ShowNode(1);  // already shown
  EXPECT_EQ(o->matrixDirty, 0);
}

TEST_F(OverlayTest, GatheringRelativePositionsNestedSetsAndOrder) {
  CFWorldNodeOverlaySet* s = set(nullptr, 30.0f, 0.0f);
  // A plain group between set and overlay is looked through: the overlay is still gathered, and
  // its parent overlay is the set's root because the group is not an overlay.
  CFWorldNode* group = bkNew(0x100D) CFWorldNode(FNODETYPE_GROUP, 0);
  attach(group, s);
  CFWorldNodeOverlay* a = overlay(group, 50.0f, 0.0f, 5);
  // A nested set keeps its overlays to itself. The outer ring therefore holds three entries, its
  // root, a and b, and nested belongs to no set until the inner set has its own fix-up.
  CFWorldNodeOverlaySet* inner = set(s, 0.0f, 0.0f);
  CFWorldNodeOverlay* nested = overlay(inner, 0.0f, 0.0f, 5);
  CFWorldNodeOverlay* b = overlay(s, 0.0f, 0.0f, 5);
  s->PostLoadFixup(world, 0);
  const auto order = ring(s);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &s->root);
  EXPECT_EQ(a->parentOverlay, &s->root);
  // The overlay's 50 less the set's 30 leaves 20.
  EXPECT_FLOAT_EQ(a->properties[FOVERLAY_X].value, 20.0f);  // relative to the set
  EXPECT_EQ(nested->overlaySet, nullptr);
  EXPECT_NE(std::find(order.begin(), order.end(), b), order.end());
  EXPECT_EQ(order[1], a);  // equal layers: gathering order
}

TEST_F(OverlayTest, AddOverlayBeforeFixupIsRefusedAndCopiesOwnTasks) {
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  CFWorldNodeOverlay* o = overlay(s, 0.0f, 0.0f);
  EXPECT_EQ(s->AddOverlay(o), 0);
  EXPECT_EQ(o->overlaySet, nullptr);
  s->PostLoadFixup(world, 0);
  // Starts a change on the source that is still running when it is copied. The copy must come out
  // without a task, or two properties would refer to the same one.
  o->AlterToPositionX(10.0f, 1.0f, 0, 0);
  auto* copy = static_cast<CFWorldNodeOverlay*>(fNodeFactories[FNODETYPE_OVERLAY][0]());
  // The copy must hang under the set before the data is replicated, since it is expected to join
  // that set's ring, behind its source.
  attach(copy, s);
  o->fReplicateNodeData(copy);
  EXPECT_EQ(copy->overlaySet, s);
  EXPECT_EQ(copy->parentOverlay, &s->root);
  EXPECT_EQ(copy->properties[FOVERLAY_X].task, FPROPERTY_NOTASK);
  EXPECT_EQ(ring(s).back(), copy);
}

// A copied set holds a copy of every overlay, all under its own root in layer order, and keeps the source's
// place on the screen; the source's ring is untouched.
TEST_F(OverlayTest, ACopiedSetCopiesItsOverlays) {
  CFWorldNodeOverlaySet* s = set(nullptr, 30.0f, 40.0f);
  s->mode = 0;
  s->root.width = 200.0f;
  s->root.clipChildren = 1;
  CFWorldNodeOverlay* high = overlay(s, 0.0f, 0.0f, 20);
  // Nested under the other overlay and on a lower layer, so the copy has both a hierarchy to
  // flatten and an order to keep.
  CFWorldNodeOverlay* low = overlay(high, 5.0f, 0.0f, 10);
  s->PostLoadFixup(world, 0);
  // PostLoadFixup was called directly, so the pass reached is recorded by hand on both the set and
  // the world before copying.
  s->fixupPass = 1;
  world->fixupPass = 1;
  const std::vector<CFWorldNodeOverlay*> before = ring(s);
  char suffix[] = "CopyOf%s";
  auto* copy = static_cast<CFWorldNodeOverlaySet*>(s->ReplicateNode(nullptr, sector, FWORLDNODEATTACH_SIBLING, suffix, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ring(s), before);
  const std::vector<CFWorldNodeOverlay*> copies = ring(copy);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0], &copy->root);
  EXPECT_EQ(copies[1]->layer, 10);
  EXPECT_EQ(copies[2]->layer, 20);
  // Listed in layer order, 10 then 20, to line up with copies[1] and copies[2]; hence the index i
  // - 1 below.
  const uint32_t names[2] = {low->nameCrc, high->nameCrc};
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(copies[i]->parent, copy);
    EXPECT_EQ(copies[i]->parentOverlay, &copy->root);
    EXPECT_EQ(copies[i]->overlaySet, copy);
    EXPECT_EQ(copies[i]->firstChild, nullptr);
    EXPECT_EQ(copies[i]->nameCrc, bkStringLwrCRC(suffix, names[i - 1]));
    EXPECT_NE(copies[i], before[1]);
    EXPECT_NE(copies[i], before[2]);
  }
  EXPECT_FLOAT_EQ(copy->root.width, 200.0f);
  EXPECT_EQ(copy->root.clipChildren, 1);
  // The lowest value of a signed byte, in keeping with the root's place at the front of the ring.
  EXPECT_EQ(copy->root.layer, -128);
  // The source's fix-up already turned y to the screen's way: the copy is not mirrored back.
  EXPECT_FLOAT_EQ(copy->currentTransform->position[1], s->currentTransform->position[1]);
  EXPECT_FLOAT_EQ(copy->root.properties[FOVERLAY_Y].value, s->root.properties[FOVERLAY_Y].value);
  copy->Delete();
  EXPECT_EQ(ring(s), before);
}

TEST_F(OverlayTest, RenderOverlaysOffChangesNothing) {
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  CFWorldNodeOverlay* o = overlay(s, 0.0f, 0.0f);
  s->PostLoadFixup(world, 0);
  // This switch is static and shared by every set, so it is turned back on before the checks,
  // which may fail, and later tests draw again. Both counters staying at 2 shows that nothing was
  // recalculated.
  CFWorldNodeOverlaySet::renderOverlays = 0;
  s->Render_Foreground(nullptr);
  CFWorldNodeOverlaySet::renderOverlays = 1;
  EXPECT_EQ(o->matrixDirty, 2);
  EXPECT_EQ(o->colourDirty, 2);
}

// A property changed from outside (as the tweening verbs do) re-arms the counter it drives at the set's update.
TEST_F(OverlayTest, UpdateMarksWhatChanged) {
  struct Case {
    int property;
    int8_t matrix, colour;
  } cases[] = {{FOVERLAY_X, 2, 0}, {FOVERLAY_ROTATION, 2, 0}, {FOVERLAY_ALPHA, 0, 2}, {FOVERLAY_TIME, 0, 0}};
  CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
  CFWorldNodeOverlay* o = overlay(s, 0.0f, 0.0f);
  s->PostLoadFixup(world, 0);
  // Run once before the loop so that changes left from building the overlay do not appear in the
  // first case.
  s->Update();
  for (const Case& c : cases) {
    o->matrixDirty = o->colourDirty = 0;
    // Writes the property directly, past the overlay's own Alter methods, so only the set's Update
    // can raise the marks. The exact match on one bit also shows that the previous case's change
    // is no longer reported.
    fePropertyAlterTo(&o->properties[c.property], 0.25f, 0.0f, 0, 0);
    s->Update();
    EXPECT_EQ(o->changedProperties, 1u << c.property);
    EXPECT_EQ(o->matrixDirty, c.matrix) << c.property;
    EXPECT_EQ(o->colourDirty, c.colour) << c.property;
  }
}

// The bounds of the sets placed in the world: a flat box (mode 1) or a cube (mode 2) round the anchor.
TEST_F(OverlayTest, PlacedSetsGetBounds) {
  struct Case {
    int32_t mode;
    float radius;
    // The radii are half diagonals built from 50, half the width of 100: 50 x root 2 = 70.71 for
    // the flat box and 50 x root 3 = 86.60 for the cube. Only these two modes ask for visibility
    // tests.
    bool tested;
  } cases[] = {{0, -1.0f, false}, {1, 70.71f, true}, {2, 86.60f, true}};  // -1: the node record's own
  for (const Case& c : cases) {
    tools::WorldScriptWriter w;
    tools::WorldOverlaySetRecord r;
    r.width = 100.0f, r.height = 50.0f, r.anchorX = 0.5f, r.anchorY = 0.5f, r.mode = c.mode;
    w.node(placed(0.0f, 0.0f)).advanced(tools::WorldAdvancedRecord{});
    tools::writeOverlaySet(w, r);
    script(w.text());
    auto* s = static_cast<CFWorldNodeOverlaySet*>(fNodeFactories[FNODETYPE_OVERLAYSET][0]());
    attach(s, nullptr);
    s->ParseNode(world);
    EXPECT_EQ(s->mode, c.mode);
    if (c.radius >= 0.0f) {
      EXPECT_NEAR(s->boundingRadius, c.radius, 0.01f) << c.mode;
    }
    EXPECT_EQ((s->pollingFlags & FPOLL_TESTVISIBILITY) != 0, c.tested) << c.mode;
  }
}

// An overlay that keeps the clip rectangle it was drawn under.
struct ClipProbe : CFWorldNodeOverlay {
  ClipProbe() : CFWorldNodeOverlay(0) {}
  // Replaces the normal drawing, so a probe puts nothing on screen and merely records the clip in
  // force at its turn.
  void Render() override {
    _TBViewRect clip;
    bdGetViewport(nullptr, &clip);
    clips.push_back(clip);
  }
  std::vector<_TBViewRect> clips;
};

struct OverlayClipTest : OverlayTest {
  void SetUp() override {
    OverlayTest::SetUp();
    hostViReset();
    LogOf([&] {
      bInitResourceTree();
      // A failed ASSERT here leaves only the lambda, not SetUp, but still counts as fatal, so the
      // test body is skipped. TearDown runs regardless, which is why it checks that the display is
      // open before closing it.
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
  }
  void TearDown() override {
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    hostViReset();
    OverlayTest::TearDown();
  }
  /// The clip the probe, drawn after one clipping overlay at (x, y) of the given alpha, was drawn under.
  _TBViewRect clipAfter(float x, float y, uint8_t alpha) {
    CFWorldNodeOverlaySet* s = set(nullptr, 0.0f, 0.0f);
    CFWorldNodeOverlay* clipper = overlay(s, x, y, 10, 1);
    // Alpha is passed here as a byte, with 127 as full, while the property behind it holds a
    // fraction.
    clipper->AlterToAlpha(alpha, 0.0f, 0);
    auto* probe = bkNew(0x100D) ClipProbe();
    attach(probe, clipper);
    // No record is parsed for the probe, so its layer and visibility are set by hand. Layer 20
    // puts it after the clipper's 10, and being the clipper's child puts it under that clip.
    probe->layer = 20;
    probe->ShowNode(1);
    s->PostLoadFixup(world, 0);
    // Opens the clip to the whole screen, so that the cases that set none read 640 x 480 and not a
    // rectangle left by an earlier case.
    bdSetClipRectangle(0, 0, 640, 480);
    s->Render_Foreground(nullptr);
    EXPECT_EQ(probe->clips.size(), 1u);
    // Copied out before the set is deleted, as the probe and its list go with it. An undrawn probe
    // yields a zero rectangle, so the test fails without reading an empty list.
    _TBViewRect clip = probe->clips.empty() ? _TBViewRect{} : probe->clips[0];
    s->Delete();
    return clip;
  }
};

TEST_F(OverlayClipTest, ClippingOverlays) {
  // The first clipper is centred at pixel (320 + 100, 240 - 50) = (420, 190); taking off half of
  // its 100 x 50 size gives the corner (370, 165). The last is centred at x = 1320, so its left
  // edge of 1270 is already past the 640 wide screen.
  struct Case {
    float x, y;
    uint8_t alpha;
    _TBViewRect clip;
  } cases[] = {
      {100.0f, 50.0f, 127, {370, 165, 100, 50}},  // its own screen rectangle
      {100.0f, 50.0f, 0, {0, 0, 640, 480}},       // alpha 0: no clip begins
      {1000.0f, 0.0f, 127, {0, 0, 640, 480}},     // wholly off screen: none set
  };
  for (const Case& c : cases) {
    const _TBViewRect clip = clipAfter(c.x, c.y, c.alpha);
    EXPECT_EQ(clip.x, c.clip.x) << c.x << " " << int(c.alpha);
    EXPECT_EQ(clip.y, c.clip.y) << c.x << " " << int(c.alpha);
    EXPECT_EQ(clip.width, c.clip.width) << c.x << " " << int(c.alpha);
    EXPECT_EQ(clip.height, c.clip.height) << c.x << " " << int(c.alpha);
  }
}

}  // namespace
