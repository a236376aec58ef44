// Swaying foliage: the lag by stiffness (snapping and overshooting at 0.25 and
// below), the shared class's stiffness moved once per node, the wind felt
// relative to the prop's motion, the shear by height, the foliage collision
// groups, and stiffnesses that cannot divide.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "actor/actorinstance.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CPropFoliage.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/props/CECScenery.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "game/core/gNodeFactories.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/props/game_world_fixture.h"
#include "tests/props/platform_fixture.h"

namespace {

struct FoliageTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // Some world must exist before any prop is made, because foliage() and the draw-count test
    // pass it to PostLoadFixup. One empty node list is enough for that.
    loadWorld({{}});
    // The largest test makes 12 props, so 16 places hold them. A test that makes more than 16 must
    // raise this, or the growing vector moves its elements and the earlier props' instance
    // pointers dangle.
    instances.reserve(16);  // the props keep pointers into it
    wind.windX = 50.0f;  // along x, no sources
    wind.windZ = 0.0f;
    g_globalData.m_pxWindManager = &wind;
  }
  // Undoes the setup from the outside in. The global stops pointing at the fixture's wind, each
  // prop lets go of its instance, which the instances vector owns, and the props are deleted while
  // the world they were fixed up against still stands. The base teardown therefore has to come
  // last.
  void TearDown() override {
    g_globalData.m_pxWindManager = nullptr;
    for (CPropFoliage* p : props) {
      // The draw-count test puts a prop in the list without giving it an actor resource, so the
      // pointer is tested first.
      if (p->actorResource) p->actorResource->instance = nullptr;
      delete p;
    }
    GameWorldTest::TearDown();
  }
  /// A foliage prop with a stand-in actor instance, its class private (or shared with another's).
  CPropFoliage* foliage(CFEntityClass* shared = nullptr, bool moving = false) {
    auto* p = static_cast<CPropFoliage*>(NodeFactory_CPropFoliage());
    props.push_back(p);
    p->CFWorldNode::entityClass = shared ? shared : frGetEntityClass(fGlobalEntityClasses[FENTCLASS_FOLIAGE]->nameCrc, 1);
    // The prop holds a reference of its own to a shared class, so the caller can release the one
    // it got from frGetEntityClass and the class lives on with the props.
    if (shared) shared->referenceCount++;
    p->currentTransform = moving ? bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING) : bkNew(0x100D) CFTransform(0);
    p->currentTransform->AddRef(FREF_STRONG);
    // The class and the transform are in place before the fix-up, which moves the class's
    // stiffness by a random factor. The actor resource follows only afterwards, so the fix-up runs
    // without an instance.
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    p->actorResource = bkNew(0x100D) CFActorResource(0u, "tuft", 0, 0);
    instances.emplace_back();
    // The newest prop's instance is the last element, which is why the tests reach it through
    // instances.back() right after a call to foliage().
    _TBActorInstance& in = instances.back();
    for (int k = 0; k < 3; ++k) in.boxMin[k] = -1.0f, in.boxMax[k] = 1.0f;
    p->actorResource->instance = &in;
    return p;
  }
  // Writes the class's setting after the fix-up, replacing the randomly moved value so that the
  // expected sways are exact. The value belongs to the class, so on a shared class it changes for
  // every node that uses it.
  static void setStiffness(CPropFoliage* p, float s) { fFoliageSettings(p->CFWorldNode::entityClass)->foliageStiffness = s; }
  std::vector<CPropFoliage*> props;
  std::vector<_TBActorInstance> instances;
  CWindManager wind;
};

TEST_F(FoliageTest, TheSwayLagsByStiffnessAndSnapsOrOvershootsAtAQuarter) {
  struct Case {
    float stiffness, firstSway;
  };
  // The target is the wind divided by the stiffness and limited to length 1, and the step toward
  // it is 0.25 over the stiffness. At 2 that is 50 / 2 = 25, limited to 1, times 0.125. At 100 it
  // is 0.5 times 0.0025, which gives 0.00125.
  const Case cases[] = {
      {2.0f, 0.125f},   // the wind 25 clamped to 1, an eighth of the way
      {0.25f, 1.0f},    // the factor reaches 1: at once
      {0.2f, 1.25f},    // above 1: past the wind, not clamped
      {100.0f, 0.00125f},  // 0.5, a four-hundredth of the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stiffness);
    // A new prop for each case starts from no sway, so the value after one call is the first step
    // alone.
    CPropFoliage* p = foliage();
    setStiffness(p, c.stiffness);
    EXPECT_EQ(p->UserFunction3(nullptr), 0);
    EXPECT_NEAR(p->sway[0], c.firstSway, 1e-6f);
    EXPECT_EQ(p->sway[1], 0.0f);
    EXPECT_EQ(p->sway[2], 0.0f);
    EXPECT_EQ(p->sway[3], 1.0f);
  }
}

TEST_F(FoliageTest, NodesSharingAClassMoveItsStiffnessOnceEach) {
  for (unsigned seed : {1u, 7u, 12345u, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    // Setting the generator's state directly makes the two random factors repeatable for each
    // seed.
    bHoldRand = seed;
    CFEntityClass* shared = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_FOLIAGE]->nameCrc, 1);
    foliage(shared);
    foliage(shared);
    // Gives back the test's own reference. The two props still hold theirs, so the settings can be
    // read on the next line.
    frReleaseEntityClass(shared);
    const float s = fFoliageSettings(shared)->foliageStiffness;
    // Two nodes multiply the same value by a factor from 0.975 to 1.025 each, so it ends between 2
    // x 0.950625 = 1.90125 and 2 x 1.050625 = 2.10125. A third move could leave this range, and no
    // move at all would leave exactly 2.
    EXPECT_GE(s, 2.0f * 0.975f * 0.975f);
    EXPECT_LE(s, 2.0f * 1.025f * 1.025f);
    EXPECT_NE(s, 2.0f);
  }
}

TEST_F(FoliageTest, OneDrawAtFixUpAndNonePerFrame) {
  // Counts random draws without hooking the generator: it saves the state before the fix-up, then
  // steps a copy with the generator's own recurrence until it meets the state found afterwards.
  // The number of steps is the number of draws.
  auto drawsOfFixUp = [&](CPropBase* p) {
    p->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_FOLIAGE]->nameCrc, 1);
    p->currentTransform = bkNew(0x100D) CFTransform(0);
    p->currentTransform->AddRef(FREF_STRONG);
    unsigned x = bHoldRand;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    int n = 0;
    while (x != bHoldRand && n < 1000) x = x * 214013u + 2531011u, ++n;
    // The cap of 1000 ends the search if the states never meet. Such a count cannot pass for a
    // good one below, since the foliage count may not exceed 1000 and so cannot be one more than a
    // capped plain count.
    return n;
  };
  // Measuring the base class first takes its draws out of the result, so the test keeps holding if
  // the base fix-up changes how often it draws.
  auto* base = GAME_NEW CPropBase();  // the prop base's own fix-up of the same class
  const int plain = drawsOfFixUp(base);
  delete base;
  auto* p = static_cast<CPropFoliage*>(NodeFactory_CPropFoliage());
  props.push_back(p);
  EXPECT_EQ(drawsOfFixUp(p), plain + 1);
  const unsigned x = bHoldRand;
  for (int f = 0; f < 5; ++f) {
    p->PostUpdate();
    p->UserFunction3(nullptr);
  }
  EXPECT_EQ(bHoldRand, x);
}

TEST_F(FoliageTest, AMovingPropFeelsTheWindRelativeToItsMotion) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    // The two runs differ only in the class of the current transform. At a stiffness of 0.25 the
    // step factor is 1, so the sway equals its target after one call and no lag hides the
    // difference.
    CPropFoliage* p = foliage(nullptr, moving);
    setStiffness(p, 0.25f);
    p->nextTransform = bkNew(0x100D) CFTransform(0);
    p->nextTransform->AddRef(FREF_STRONG);
    p->nextTransform->position[0] = 50.0f;  // this frame it moves with the wind
    // PostUpdate has to run before UserFunction3: it takes the motion from the next transform's 50
    // less the current one's 0, and the sway then uses it.
    p->PostUpdate();
    // The motion is recorded for both kinds of transform, but only the moving one has it taken off
    // the wind. That leaves 50 - 50 = 0 there, while the plain one feels 50 / 0.25 = 200, limited
    // to 1.
    EXPECT_EQ(p->motion[0], 50.0f);
    p->UserFunction3(nullptr);
    EXPECT_NEAR(p->sway[0], moving ? 0.0f : 1.0f, 1e-6f);
  }
}

TEST_F(FoliageTest, TheShearMovesAPointByItsHeightTimesTheSwayInTheNodesFrame) {
  CPropFoliage* p = foliage();
  setStiffness(p, 0.25f);
  wind.windX = 0.0f;
  // Kept small so that 0.1 / 0.25 = 0.4 stays under the limit of 1. With a limited wind the test
  // could not tell a wrong division from a right one.
  wind.windZ = 0.1f;  // 0.4 after the stiffness
  CFTransform* t = p->currentTransform;
  t->position[0] = 3.0f, t->position[1] = 4.0f, t->position[2] = 5.0f;
  bmVanillaEulerToQuatZXY(t->rotation, 0.0f, 1.5707964f, 0.0f);  // a quarter turn about y
  instances.back().flags = 0;
  p->UserFunction3(nullptr);
  // In the node's frame the wind along z lies along x (or against it): the sway is 0.4 on one local axis.
  EXPECT_NEAR(std::hypot(p->sway[0], p->sway[2]), 0.4f, 1e-5f);
  EXPECT_NEAR(p->sway[2], 0.0f, 1e-5f);
  const float (*m)[4] = instances.back().worldMatrix;
  float plain[4][4];
  t->GetMatrix(plain);
  // Height 0 checks that the foot of the plant stays where it is. The other two check that the
  // shift grows in proportion, 0.8 units at height 2 and 4 at height 10.
  for (float h : {0.0f, 2.0f, 10.0f}) {
    SCOPED_TRACE(h);
    // Row vectors: the local point (0, h, 0) through the sheared matrix and through the plain one.
    float sheared[3], local[3];
    for (int j = 0; j < 3; ++j) {
      sheared[j] = h * m[1][j] + m[3][j];
      // The expected point is bent first in the node's own frame, to (h x sway[0], h, h x
      // sway[2]), and then placed by the plain matrix.
      local[j] = (h * p->sway[0]) * plain[0][j] + h * plain[1][j] + (h * p->sway[2]) * plain[2][j] + plain[3][j];
    }
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(sheared[j], local[j], 1e-4f) << j;
    // The same shift measured in the world: a turn about y keeps horizontal lengths, so the
    // distance from the unbent point must be the height times 0.4 whatever way the node faces.
    EXPECT_NEAR(std::hypot(sheared[0] - (h * plain[1][0] + plain[3][0]), sheared[2] - (h * plain[1][2] + plain[3][2])),
                h * 0.4f, 1e-4f);
  }
  // The transform has no scale, so the matrix written without scale has to agree with the one
  // written with it.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(instances.back().unscaledWorldMatrix[r][c], m[r][c], 1e-5f);
  EXPECT_EQ(instances.back().flags & BACTORINST_WTOOVALID, 0);
}

TEST_F(FoliageTest, ATransformMovedTurnedOrScaledBetweenFramesIsSwayedFromItsNewPlace) {
  CPropFoliage* p = foliage();
  setStiffness(p, 2.0f);
  CFTransform* t = p->currentTransform;
  _TBActorInstance& in = instances.back();
  in.flags = 0;
  struct Change {
    const char* what;
    void (*apply)(CFTransform*);
  };
  // The rows act on one transform in turn, each starting from what the earlier ones left, so their
  // order matters: "scale changed" needs the scale flag that "scaled" set. They write the fields
  // directly, without any call that would announce a change, so UserFunction3 has to notice each
  // one by itself.
  const Change changes[] = {
      {"still", [](CFTransform*) {}},
      {"moved", [](CFTransform* t) { t->position[0] += 10.0f; }},
      {"turned", [](CFTransform* t) { bmVanillaEulerToQuatZXY(t->rotation, 0.3f, 1.0f, 0.0f); }},
      {"rotation flag", [](CFTransform* t) { t->flags |= FTRANSFORM_HAS_ROTATION; }},
      {"scaled", [](CFTransform* t) { t->scale[1] = 2.5f; t->flags |= FTRANSFORM_HAS_SCALE; }},
      {"scale changed", [](CFTransform* t) { t->scale[0] = 0.5f; }},
      {"turned again", [](CFTransform* t) { t->rotation[0] = -t->rotation[0]; }},
      {"scale flag off", [](CFTransform* t) { t->flags &= ~FTRANSFORM_HAS_SCALE; }},
      {"rotation flag off", [](CFTransform* t) { t->flags &= ~FTRANSFORM_HAS_ROTATION; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply(t);
    p->UserFunction3(nullptr);
    // The shear by the new sway over the transform's matrices as they are now, bit for bit.
    float shear[4][4] = {{1, 0, 0, 0}, {p->sway[0], 1, p->sway[2], 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float m[4][4], unscaled[4][4], want[4][4], wantUnscaled[4][4];
    t->GetMatrix(m);
    t->GetMatrixNoScale(unscaled);
    // The shear is the last operand, so the point is bent in the local frame before the transform
    // places it. Its second row adds height times sway[0] to x and height times sway[2] to z and
    // leaves the height alone.
    bmGCMatMultiply44(want, m, shear);
    bmGCMatMultiply44(wantUnscaled, unscaled, shear);
    // A byte comparison is stricter than a tolerance: even 0 and -0 count as different. The prop's
    // code must therefore give the very results of this multiplication, whatever it keeps from
    // frame to frame.
    EXPECT_EQ(std::memcmp(in.worldMatrix, want, sizeof want), 0);
    EXPECT_EQ(std::memcmp(in.unscaledWorldMatrix, wantUnscaled, sizeof wantUnscaled), 0);
  }
}

TEST_F(FoliageTest, ItsVisibilityIsTheBoxTestOfTheMatrixItWritesAsPlantsAndTheCameraMove) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const _TBViewInfo view = bViewInfo;
  // No display here: a perspective of its own (near 1, far about 2000).
  const float persp[4][4] = {{1.2f, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, -0.0005f, -1.0f}, {0, 0, -1.0005f, 0}};
  std::memcpy(bViewInfo.persp, persp, sizeof persp);
  // The projection is a pointer into the same global structure, so it is aimed at the matrix just
  // copied in.
  bViewInfo.currentProjection = bViewInfo.persp;
  std::vector<CPropFoliage*> plants;
  // The two remainders give every mix of flags: plants 0, 3 and 6 have neither, plant 9 has only
  // scale, 1 and 5 have both, and the rest have only rotation.
  for (int i = 0; i < 12; ++i) {
    CPropFoliage* p = foliage();
    setStiffness(p, 1.5f);
    CFTransform* t = p->currentTransform;
    t->flags |= i % 3 ? FTRANSFORM_HAS_ROTATION : 0u;
    if (i % 4 == 1) t->flags |= FTRANSFORM_HAS_SCALE, t->scale[1] = 3.0f;
    bmVanillaEulerToQuatZXY(t->rotation, unit(random), unit(random), 0.0f);
    plants.push_back(p);
  }
  int seen[3] = {};
  for (int frame = 0; frame < 200; ++frame) {
    // The camera holds still for a few frames at a time, and comes back to where it was.
    if (frame % 4 == 0) {
      // Ten camera places make up a round of 40 frames, and 200 frames go round five times. A
      // result kept for an earlier view is thus tested both while the camera stands still and when
      // it returns to a place.
      const float turn = float(frame % 40) * 0.16f;
      const float eye[3] = {400.0f * std::cos(turn), 60.0f, 400.0f * std::sin(turn)}, target[3] = {0, 0, 0};
      bdSetViewLookAt(eye, target, 0.0f);
      bdSetupView();
    }
    wind.windX = 40.0f * std::cos(float(frame) * 0.1f);
    wind.windZ = 40.0f * std::sin(float(frame) * 0.07f);
    for (size_t i = 0; i < plants.size(); ++i) {
      CPropFoliage* p = plants[i];
      _TBActorInstance& in = *p->actorResource->instance;
      // Plants hop about (their kept rows must go with the old place), and boxes change size.
      if ((frame + int(i)) % 7 == 0)
        for (int k = 0; k < 3; k += 2) p->currentTransform->position[k] = unit(random) * 500.0f;
      // Each box keeps the origin inside or on its edge, with sides reaching up to 40 either way.
      // Resizing every 5 frames against hopping every 7 makes the two happen apart and, every 35
      // frames, together.
      if ((frame + int(i)) % 5 == 0)
        for (int k = 0; k < 3; ++k) in.boxMin[k] = -40.0f * std::fabs(unit(random)), in.boxMax[k] = 40.0f * std::fabs(unit(random));
      p->UserFunction3(nullptr);
      // The stored visibility is compared with a full test of the matrix written in the same call,
      // so a shortcut in the prop's code may save work but not change an answer.
      ASSERT_EQ(in.visibility, bdTestBBVisibility(in.worldMatrix, in.boxMin, in.boxMax)) << "frame " << frame << " plant " << i;
      ++seen[in.visibility];
    }
  }
  bViewInfo = view;
  // Of 2400 results each of the three answers must come up more than 50 times, otherwise the
  // comparison above would have covered too little.
  for (int v = 0; v < 3; ++v) EXPECT_GT(seen[v], 50) << v << ": " << seen[0] << " " << seen[1] << " " << seen[2];
}

TEST_F(FoliageTest, APlantMovedBetweenFramesFeelsTheSourcesWhereItIsNow) {
  CPropFoliage* p = foliage();
  // A stiffness of 1 leaves the wind undivided and makes the step FOLIAGE_LAG itself, so the check
  // below needs no stiffness.
  setStiffness(p, 1.0f);
  CFTransform* t = p->currentTransform;
  const float centre[3] = {5000.0f, 0.0f, 5000.0f}, push[3] = {0.0f, 0.0f, 100.0f};
  wind.AddSource(centre, push, 300.0f * 300.0f, WINDSOURCE_DIRECTIONAL);
  struct Place {
    const char* what;
    float at[3];
  };
  // The source reaches 300 units. The second place is 250 away and inside. The third is 250 off on
  // both axes, about 354 away, so it is outside although it is near enough to share cells with the
  // source.
  const Place places[] = {
      {"far from the source", {0.0f, 0.0f, 0.0f}},
      {"in its reach, in another cell", {5000.0f, 0.0f, 5250.0f}},
      {"out of its reach, in its cells", {4750.0f, 0.0f, 4750.0f}},
      {"too far out to bin", {2.0e6f, 0.0f, 0.0f}},
      {"at its centre", {5000.0f, 0.0f, 5000.0f}},
      {"in another source-free cell", {-300.0f, 0.0f, 700.0f}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    std::memcpy(t->position, place.at, sizeof place.at);
    // One plant visits all the places, so the sway carries over and each step starts from where
    // the last one ended.
    const float before[3] = {p->sway[0], p->sway[1], p->sway[2]};
    p->UserFunction3(nullptr);
    // The wind sampled afresh where the plant is now, then the lag toward it.
    float w[4];
    wind.GetWindForPosition(w, t->position);
    const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int k = 0; k < 3; ++k) {
      // The limit applies to the length of the whole vector, not to each axis, so a strong wind
      // keeps its direction.
      const float toward = length > 1.0f ? w[k] / length : w[k];
      EXPECT_NEAR(p->sway[k], before[k] + (toward - before[k]) * FOLIAGE_LAG, 1e-6f) << k;
    }
  }
}

TEST_F(FoliageTest, AStiffnessThatCannotDivideKeepsThePropStillAndIsLogged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    CPropFoliage* p = foliage();
    setStiffness(p, bad);
    // A marker in the matrix row that the shear would write: if it is still 7 after two calls, the
    // matrix was not touched.
    instances.back().worldMatrix[1][0] = 7.0f;  // left as it was
    const std::string log = LogOf([&] {
      p->UserFunction3(nullptr);
      p->UserFunction3(nullptr);
    });
    EXPECT_EQ(p->sway[0], 0.0f);
    EXPECT_EQ(instances.back().worldMatrix[1][0], 7.0f);
    EXPECT_NE(log.find("CPropFoliage: ERROR - "), std::string::npos) << log;
    // Searches on from just past the first "ERROR". Two calls were made, so a second find would
    // mean that the prop reports every frame.
    EXPECT_EQ(log.find("ERROR", log.find("ERROR") + 1), std::string::npos) << "once per node";
  }
}

TEST_F(FoliageTest, WithoutAnInstanceOrAWindNothingBends) {
  CPropFoliage* p = foliage();
  p->actorResource->instance = nullptr;
  EXPECT_EQ(p->UserFunction3(nullptr), 0);
  EXPECT_EQ(p->sway[0], 0.0f);
  // Cleared before the second prop is made, so that its fix-up as well as its frame function run
  // without a wind manager.
  g_globalData.m_pxWindManager = nullptr;
  CPropFoliage* q = foliage();
  setStiffness(q, 0.25f);
  q->UserFunction3(nullptr);
  EXPECT_EQ(q->sway[0], 0.0f);
  // The prop asks for both per-frame calls at fix-up even when there is no wind.
  EXPECT_EQ(q->pollingFlags & (FPOLL_POSTUPDATE | FPOLL_PRERENDER), FPOLL_POSTUPDATE | FPOLL_PRERENDER);
}

struct FoliageLoadTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The game's node classes by name ahead of the runtime's, as the game's start-up has them.
    gSetNodeFactory("CPropFoliage", NodeFactory_CPropFoliage);
    // The base setup has already started the runtime, so it is shut down and started again with
    // the game's class table and its count. The factories are registered again in between, before
    // any world is loaded.
    frShutdownRuntime();
    gRegisterNodeFactories();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world->Release();
    // The base fixture's world is released and replaced by a game world. Both fixture pointers
    // name the same object, so code that uses either one sees this world.
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
  }
};

TEST_F(FoliageLoadTest, AScriptsFoliageBodyJoinsTheFoliageGroupsAndMovesItsStiffness) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode tuft = simnode::bodyNode("Tuft", fixed, 0, 0, 0);
  tuft.className = "CPropFoliage";
  tuft.entityClass = platforms::classRecord<TECFoliageParameters>(
      fFoliageDescriptor, [](TECFoliageParameters& f) { f.foliageStiffness = 4.0f; });
  tools::WorldNode sim = simnode::simulationNode("Phys");
  sim.children = {tuft};
  loadWorld({{sim}});
  auto* p = static_cast<CPropFoliage*>(object("Tuft"));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->body, nullptr);
  // The foliage groups sit in the upper 16 bits of each mask, so the lower half is shifted out
  // before comparing.
  EXPECT_EQ(p->collisionGroups >> 16, FOLIAGE_GROUPS);
  EXPECT_EQ(p->ignoredGroups >> 16, FOLIAGE_IGNORED_GROUPS);
  ASSERT_NE(p->body->collisionNode, nullptr);
  // The masks on the prop alone do not prove that collision uses them, so the ones on the body's
  // collision node are checked as well.
  EXPECT_EQ(p->body->collisionNode->memberGroups >> 16, FOLIAGE_GROUPS);
  EXPECT_EQ(p->body->collisionNode->ignoredGroups >> 16, FOLIAGE_IGNORED_GROUPS);
  const float s = fFoliageSettings(p->CFWorldNode::entityClass)->foliageStiffness;
  // One node uses this class, so the scripted 4 is moved once and lies between 3.9 and 4.1. A
  // value near the default of 2 would mean that the record was not read.
  EXPECT_GE(s, 4.0f * 0.975f);
  EXPECT_LE(s, 4.0f * 1.025f);
  EXPECT_EQ(p->pollingFlags & (FPOLL_POSTUPDATE | FPOLL_PRERENDER), FPOLL_POSTUPDATE | FPOLL_PRERENDER);
}

}  // namespace
