// Actor resources: levels of detail chosen by distance with their dead band,
// the faded draw through the alpha pass, node handles across load and
// unload, thinned updates handing on their skipped time, the first
// preparation, mesh changes and the refused level requests.
#include <gtest/gtest.h>

#include "actor/rendermodes.h"
#include "display/actor_lights.h"
#include "display/gcDisplay.h"
#include "display/light_handle.h"
#include "display/texture_handle.h"
#include "framework/CFActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFTextureResource.h"
#include "tests/framework/actor_resource_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// One call of the level change callback. The record sits at file scope because onLevel is a plain
// function and ignores its context pointer. SetUp empties it, so calls from one test don't count
// in the next.
struct LevelCall {
  int level, old;
};
std::vector<LevelCall> levelCalls;
void onLevel(CFActorResource*, int level, int old, void*) { levelCalls.push_back({level, old}); }

struct ActorResource : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    levelCalls.clear();
  }
  // The current camera is deleted and its global cleared before the base class tears down, so
  // nothing that runs there can reach a dead camera. A test that never called cameraAt deletes a
  // null pointer, which does nothing.
  void TearDown() override {
    delete camera;
    fCurrentCamera = nullptr;
    ActorResourceTest::TearDown();
  }
  /// A camera at (0, 0, z) made current.
  void cameraAt(float z) {
    // Made on the first call; later calls move the same camera.
    if (!camera) camera = new CFCamera();
    camera->transform->position[2] = z;
    fCurrentCamera = camera;
  }
  /// A three-level actor resource of package "lods" (meshes lod0 to lod2, lod2 switching beyond 200).
  CFActorResource* threeLevels() {
    // The levels are declared before the package is loaded, so the load finds the mesh of each
    // level waiting. The second argument of actres::actor (1, 2, 3) comes back as boxMax[0] of the
    // instance, which lets a test tell which mesh is in use.
    auto* a = registered(new CFActorResource(0, "lod0", 4, 0), "lods");
    a->AddLevelOfDetail("lod0", 0.0f);
    a->AddLevelOfDetail("lod1", 100.0f);
    a->AddLevelOfDetail("lod2", 200.0f);
    a->levelChangeCallback = onLevel;
    auto* t = new CFTransform(FTRANSFORM_HAS_ROTATION);
    a->SetTransform(t);
    // Gives up the creator's reference; the resource holds its own and keeps the transform alive.
    t->Release(FREF_STRONG);
    loadActors("lods", {{"lod0", actres::actor(0, 1)}, {"lod1", actres::actor(0, 2)}, {"lod2", actres::actor(0, 3)}});
    return a;
  }
  CFCamera* camera = nullptr;
};

TEST_F(ActorResource, ThreeLevelsSwitchByDistanceAndTellTheChange) {
  CFActorResource* a = threeLevels();
  ASSERT_TRUE(a->IsLoaded());
  ASSERT_NE(a->instance, nullptr);
  EXPECT_EQ(a->instance->actor, a->meshes[0]);
  EXPECT_EQ(a->instance->user, a);
  // Switch distances are stored squared: 200 becomes 40000. They compare with squared distances,
  // so no square root is needed.
  EXPECT_FLOAT_EQ(a->levelSwitch[2], 40000.0f);

  // 250 squared is 62500, past the 40000 of level 2. The actor therefore goes from level 0
  // straight to 2, and the callback runs once with the pair (2, 0), not once for each level
  // passed.
  cameraAt(250.0f);
  // Cleared by hand so that the last check proves the level change set them again. The new mesh
  // needs a fresh placement and node preparation even if neither was due.
  a->actorFlags &= ~(FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE);
  a->Update(1.0f);
  EXPECT_EQ(a->currentLevel, 2);
  EXPECT_EQ(a->instance->actor, a->meshes[2]);
  EXPECT_FLOAT_EQ(a->instance->boxMax[0], 3.0f);
  ASSERT_EQ(levelCalls.size(), 1u);
  EXPECT_EQ(levelCalls[0].level, 2);
  EXPECT_EQ(levelCalls[0].old, 0);
  EXPECT_EQ(a->actorFlags & (FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE), FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE);
}

TEST_F(ActorResource, SmallDistanceChangesKeepTheLevel) {
  // Neither registered nor loaded: choosing a level by distance needs the switch values but no
  // mesh.
  CFActorResource a(0, "x", 4, 0);
  a.AddLevelOfDetail("near", 0.0f);
  a.AddLevelOfDetail("far", 31.937f);  // 1020 squared units
  struct Step {
    float distSq;
    int level;
  };
  // 1040 lies past the switch but within 50 of 1000; 1060 does not.
  const Step steps[] = {{1000.0f, 0}, {1040.0f, 0}, {1060.0f, 1}, {0.0f, 1}, {900.0f, 0}};
  for (const Step& s : steps) {
    // The result is stored back so that each step starts from the level the one before it chose.
    a.currentLevel = static_cast<int8_t>(a.GetLevelOfDetailByDist(s.distSq));
    EXPECT_EQ(a.currentLevel, s.level) << s.distSq;
  }
}

TEST_F(ActorResource, AFadedActorDrawsInTheAlphaPassOnlyWithItsOutlineOff) {
  auto* a = registered(new CFActorResource(0, "ghost", 4, 0), "pak");
  CFRenderParms* parms = new CFRenderParms();
  parms->SetRenderMode_Outlined(1, 1.0f, 0, 0, 0, 127, 0);
  a->SetRenderParms(parms);
  parms->Release();
  loadActors("pak", {{"ghost", actres::actor(0x2000)}});
  ASSERT_NE(a->instance, nullptr);
  // Set by hand, as the test runs no preparation. At 0 the draw functions would draw nothing, as
  // the end of the test shows.
  a->instance->visibility = 1;
  a->alpha = 0.5f;
  // alpha was written directly, so the pass flags must be worked out again. At 0.5 the actor
  // leaves the solid and colour key passes and stays in the alpha pass alone.
  a->RefreshRenderPassFlags();
  EXPECT_EQ(a->actorFlags & (FACTOR_PASS_SOLID | FACTOR_PASS_CKEY | FACTOR_PASS_ALPHA), FACTOR_PASS_ALPHA);
  // All three passes are called, as a frame would do; the single recorded draw shows that the
  // first two skip the actor.
  a->fRenderSolid();
  a->fRenderCKey();
  a->fRenderAlpha();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].parts, 7);
  // Half of the full scale 127 is 63.5, cut to 63.
  EXPECT_EQ(draws[0].alphaScale, 63);
  EXPECT_TRUE(draws[0].globalAlpha);
  EXPECT_EQ(draws[0].slot[0], FRENDERMODE_NORMAL);
  EXPECT_EQ(draws[0].slot[1], FRENDERMODE_NONE);  // the outline is off while the faded actor draws
  // The outline is taken out for the length of the draw and then put back in the instance, so it
  // shows again once the actor is no longer faded.
  EXPECT_EQ(a->instance->renderModes[1], FRENDERMODE_OUTLINED);
  // The global scale and the shader feature bit are back at rest after the draw; left changed,
  // they would carry over to whatever is drawn next.
  EXPECT_EQ(alphaScale, 127);
  EXPECT_EQ(bRenderState.shaderFeatures & 1u, 0u);

  // Not visible at its last preparation: nothing is drawn.
  a->instance->visibility = 0;
  a->fRenderAlpha();
  EXPECT_EQ(draws.size(), 1u);
}

// A pass's texture reaches the first word of its mode data as a handle the drawing resolves, once a
// display frame.
TEST_F(ActorResource, PassTexturesReachTheirModeDataByHandleOnceAFrame) {
  auto* a = registered(new CFActorResource(0, "shiny", 4, 0), "pak");
  static _TBTexture first{}, second{};
  auto* tex = new CFTextureResource();
  tex->texture = &first;
  CFRenderParms* parms = new CFRenderParms();
  parms->SetRenderMode_EnvironmentMap(0, tex, 1, 64, 1, 0);
  // The parameters hold a reference of their own, so tex stays valid after this and the test can
  // go on changing its texture.
  tex->Release();
  a->SetRenderParms(parms);
  loadActors("pak", {{"shiny", actres::actor(0)}});
  ASSERT_NE(a->instance, nullptr);
  a->instance->visibility = 1;
  a->fRenderSolid();
  ASSERT_EQ(draws.size(), 1u);
  // A word of mode data has 32 bits, so it carries a handle that the drawing turns back into a
  // texture, not a pointer.
  const uint32_t handle = parms->parms[0][0].u;
  EXPECT_EQ(bdTextureFromHandle(handle), &first);
  EXPECT_EQ(a->instance->renderModeData[0], static_cast<void*>(parms->parms[0]));  // what the pass reads
  // Within the frame the word stands; the next frame takes the texture the resource now has.
  tex->texture = &second;
  // bFlipCount has not moved, so the second draw keeps the handle of the first texture although
  // the resource already names the second.
  a->fRenderSolid();
  EXPECT_EQ(parms->parms[0][0].u, handle);
  // Advancing the counter is all it takes to begin a new frame here.
  ++bFlipCount;
  a->fRenderSolid();
  EXPECT_EQ(bdTextureFromHandle(parms->parms[0][0].u), &second);
  EXPECT_EQ(parms->parms[0][1].i, 1);  // the other words are the mode's own
  parms->Release();
}

// A cartoon pass (a textured pass with an object) reaches the actor layer as the three words its shader
// reads: the ramp by the handle of its texture resource's texture, the row, and the light by its handle.
TEST_F(ActorResource, ACartoonPassHandsItsRampRowAndLightAsWords) {
  auto* a = registered(new CFActorResource(0, "toon", 4, 0), "pak");
  static _TBTexture ramp{};
  _TBLightsource light{};
  auto* tex = new CFTextureResource();
  tex->texture = &ramp;
  CFRenderParms* parms = new CFRenderParms();
  // The pass is filled in by hand: mode, texture, texture count, object, then word 1 (row) and
  // word 2 (light). Word 0 is left alone, because the draw writes the handle of the ramp there.
  parms->renderMode[0] = FRENDERMODE_TEXTUREDOBJECT;  // made only by code outside the framework
  parms->texture[0] = tex;
  parms->textureCount = 1;
  parms->passObject[0] = new CFRenderPassObject();
  parms->parms[0][1].i = 2;
  parms->parms[0][2].u = bdLightHandle(&light);
  a->SetRenderParms(parms);
  loadActors("pak", {{"toon", actres::actor(0)}});
  ASSERT_NE(a->instance, nullptr);
  a->instance->visibility = 1;
  a->fRenderSolid();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(a->instance->renderModes[0], BACTRENDERMODE_CARTOON);
  // The actor layer reads the parameter words in place through this struct, without a copy. The
  // order of its fields must therefore match the order of the words: ramp, row, light.
  const auto* data = static_cast<const _TBActRenderMode_Cartoon*>(a->instance->renderModeData[0]);
  ASSERT_EQ(static_cast<const void*>(data), static_cast<const void*>(parms->parms[0]));
  EXPECT_EQ(bdTextureFromHandle(data->ramp), &ramp);
  EXPECT_EQ(data->row, 2);
  EXPECT_EQ(bdLightFromHandle(data->light), &light);
  // The test took this handle itself and the light is a local variable, so the handle is given
  // back before the light goes out of scope.
  bReleaseLightHandle(&light);
  parms->Release();
}

TEST_F(ActorResource, NodeHandlesFollowLoadAndUnload) {
  auto* a = registered(new CFActorResource(0, "figure", 4, 0), "pak");
  // A node handle can be asked for before any mesh is loaded. It exists at once with a null node,
  // and asking again for the same name returns the same handle, not a second one.
  _TFNodeInstancePtr* arm = a->GetNewNodeInstancePtr(tools::nameCrc("arm"));
  EXPECT_EQ(a->GetNewNodeInstancePtr(tools::nameCrc("arm")), arm);
  EXPECT_EQ(arm->node, nullptr);
  EXPECT_EQ(arm->owner, a);
  float p[4];
  // Returns 0 while the handle has no node, so callers must check the result before they use the
  // position.
  EXPECT_EQ(a->GetNodeInfo(arm, p, nullptr, nullptr), 0);
  CFPackage* pak = loadActors("pak", {{"figure", actres::actor()}});
  ASSERT_NE(a->instance, nullptr);
  EXPECT_EQ(arm->node, a->FindNode(tools::nameCrc("arm")));
  EXPECT_NE(arm->node, nullptr);
  EXPECT_EQ(a->GetNodeInfo(arm, p, nullptr, nullptr), 1);
  unload(pak);
  EXPECT_EQ(a->instance, nullptr);
  // The handle outlives the mesh and just loses its node. Code that keeps a handle must therefore
  // expect a null node at times, but need not ask for a new handle after an unload.
  EXPECT_EQ(arm->node, nullptr);
}

TEST_F(ActorResource, SkippedFramesHandTheirTimeToTheNextFullUpdate) {
  recordUpdates();
  CFActorResource* a = threeLevels();
  // The selector decides the level in place of the distance, so the test needs no camera.
  a->levelSelector = [](CFActorResource*, void*) { return 2; };
  a->actorFlags |= FACTOR_ANIMATED;
  a->Update(1.0f);  // chooses level 2
  ASSERT_EQ(a->currentLevel, 2);
  // Updates are thinned only after the first preparation, so it has to happen before the counting
  // starts.
  a->PrepareNodes();
  ASSERT_EQ(a->actorFlags & FACTOR_FIRST_PREP, 0u);
  // The first preparation may leave the counter anywhere within the interval; starting from 0
  // makes the number of skipped frames certain.
  a->frameCounter = 0;
  updates.clear();
  // At level 2 one update in three is full. The counter goes from 0 to 1 to 2 while 1.0 and 2.0
  // are saved up, and the third call passes on 1.0 + 2.0 + 0.5 = 3.5 and sets both counter and
  // saved time back to 0.
  a->Update(1.0f);
  a->Update(2.0f);
  EXPECT_TRUE(updates.empty());
  a->Update(0.5f);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_FLOAT_EQ(updates[0], 3.5f);
  EXPECT_EQ(a->frameCounter, 0);
  EXPECT_FLOAT_EQ(a->skippedTime, 0.0f);
}

TEST_F(ActorResource, UpdatesStayFullUntilTheFirstPreparation) {
  recordUpdates();
  auto* a = registered(new CFActorResource(0, "figure", 4, FACTOR_MOVING_TRANSFORM), "pak");
  loadActors("pak", {{"figure", actres::actor()}});
  a->actorFlags |= FACTOR_ANIMATED;
  a->currentLevel = 4;  // the widest interval
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a->Update(1.0f), 1);
  EXPECT_EQ(updates.size(), 3u);
  // Until the first preparation the counter stays at 99, beyond any interval, so every update is a
  // full one.
  EXPECT_EQ(a->frameCounter, 99);
  a->PreparePosition();
  EXPECT_EQ(a->actorFlags & FACTOR_FIRST_PREP, 0u);
  // The preparation puts the counter somewhere from 0 to the level, here 0 to 4. The exact value
  // is not fixed, so the test checks the range.
  EXPECT_GE(a->frameCounter, 0);
  EXPECT_LE(a->frameCounter, 4);
}

TEST_F(ActorResource, SetMeshSwapsAnEqualShapeInPlaceAndReloadsOnRequest) {
  auto* a = registered(new CFActorResource(0, "one", 4, 0), "pak");
  loadActors("pak", {{"one", actres::actor(0, 1)}, {"two", actres::actor(0, 2)}, {"three", actres::actor(0, 3)}});
  ASSERT_NE(a->instance, nullptr);
  const uint32_t stamp = a->validation.value;
  // With a last argument of 0 and a mesh of the same shape, the instance is kept and pointed at
  // the new mesh. The validation value stays, and the box follows the new mesh.
  a->SetMesh(tools::nameCrc("two"), 0, 0);
  EXPECT_EQ(a->validation.value, stamp);  // not unloaded
  EXPECT_EQ(a->instance->actor, a->meshes[0]);
  EXPECT_FLOAT_EQ(a->instance->boxMax[0], 2.0f);

  // "three" has the same shape as well, so it is the last argument of 1 that forces the unload and
  // load.
  a->SetMesh(tools::nameCrc("three"), 0, 1);
  EXPECT_NE(a->validation.value, stamp);  // unloaded and loaded again
  EXPECT_TRUE(a->IsLoaded());
  ASSERT_NE(a->instance, nullptr);
}

TEST_F(ActorResource, LevelsBeyondFiveAreRefused) {
  CFActorResource a(0, "x", 4, 0);
  for (int i = 0; i < 5; ++i) a.AddLevelOfDetail("m", 0.0f);
  // Starts after the five accepted levels, so the text holds messages about the refused requests
  // alone.
  LogCapture log;
  a.AddLevelOfDetail("sixth", 0.0f);
  EXPECT_EQ(a.levelCount, 5);
  // The values just outside the valid range 0 to 4, one on each side.
  for (int level : {-1, 5}) a.SetMesh(1, level, 0);
  const std::string text = log.Text();
  EXPECT_NE(text.find("CFActorResource::AddLevelOfDetail: ERROR"), std::string::npos) << text;
  EXPECT_NE(text.find("level -1 is outside"), std::string::npos) << text;
  EXPECT_NE(text.find("level 5 is outside"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(ActorResource, ReplicationSharesLevelsParametersAndTransform) {
  auto* a = registered(new CFActorResource(0, "lod0", 4, 0), "lods");
  a->AddLevelOfDetail("lod0", 0.0f);
  a->AddLevelOfDetail("lod1", 100.0f);
  a->alpha = 0.25f;
  CFRenderParms* parms = new CFRenderParms();
  a->SetRenderParms(parms);
  parms->Release();
  auto* t = new CFTransform(FTRANSFORM_HAS_ROTATION);
  a->SetTransform(t);
  t->Release(FREF_STRONG);
  // Cleared on the source, as replication is expected to set them there again and not just on the
  // copy.
  a->actorFlags &= ~(FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE);
  auto* copy = static_cast<CFActorResource*>(a->ReplicateResourceClient(nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsRegistered());
  EXPECT_EQ(copy->nameCRC, a->nameCRC);
  EXPECT_EQ(copy->packageCRC, a->packageCRC);
  EXPECT_EQ(copy->levelCount, 2);
  EXPECT_EQ(copy->meshNames[1], a->meshNames[1]);
  EXPECT_FLOAT_EQ(copy->levelSwitch[1], 10000.0f);
  EXPECT_FLOAT_EQ(copy->alpha, 0.25f);
  EXPECT_EQ(copy->renderParms, parms);
  // One reference belongs to the source and one to the copy, since the creator's was released
  // above. Releasing the copy must bring the count back to 1; the transform follows the same rule.
  EXPECT_EQ(parms->refCount, 2);
  EXPECT_EQ(copy->transform, t);
  EXPECT_EQ(t->strongRefs, 2);
  EXPECT_EQ(a->actorFlags & (FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE), FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE);
  copy->Release();
  EXPECT_EQ(parms->refCount, 1);
  EXPECT_EQ(t->strongRefs, 1);
}

TEST_F(ActorResource, CopyStateFromTakesPosesByNameOrIndex) {
  auto* from = registered(new CFActorResource(0, "one", 4, 0), "pak");
  auto* to = registered(new CFActorResource(0, "two", 4, 0), "pak");
  loadActors("pak", {{"one", actres::actor(0, 1, {}, {"body", "motion", "arm"})},
                     {"two", actres::actor(0, 1, {}, {"body", "arm", "leg"})}});
  ASSERT_NE(from->instance, nullptr);
  ASSERT_NE(to->instance, nullptr);
  // Gives the source nodes body 10, motion 11 and arm 12, so each copied value tells which node it
  // came from.
  for (int i = 0; i < 3; ++i) from->instance->nodes[i].position[0] = float(10 + i);
  // By name: arm is node 2 in the source but node 1 here, so 12 lands in node 1. By index, below,
  // leg takes the 12 of source node 2 although the names differ.
  to->CopyStateFrom(from, 1);
  EXPECT_FLOAT_EQ(to->instance->nodes[0].position[0], 10.0f);  // body
  EXPECT_FLOAT_EQ(to->instance->nodes[1].position[0], 12.0f);  // arm
  EXPECT_FLOAT_EQ(to->instance->nodes[2].position[0], 0.0f);   // leg: none in the source
  to->CopyStateFrom(from, 0);  // equal node counts: by index
  EXPECT_FLOAT_EQ(to->instance->nodes[2].position[0], 12.0f);
  // The copied pose counts as not yet prepared, and one preparation is requested so that it takes
  // effect.
  EXPECT_EQ(to->actorFlags & FACTOR_NODES_PREPARED, 0u);
  EXPECT_NE(to->actorFlags & FACTOR_PREP_NODES_ONCE, 0u);
}

}  // namespace

namespace {

TEST_F(ActorResource, RootMotionOfAThinnedUpdateIsScaledBackToOneFrame) {
  // Reports the same root motion whatever time it is given, so any difference in the results comes
  // from the scaling done by the resource. Either output pointer may be null.
  feActorHooks.updateNodes = [](_TBActorInstance*, float, float* motion, float* rotation) {
    if (motion) motion[0] = 6.0f, motion[1] = 9.0f, motion[2] = 12.0f;
    if (rotation) rotation[3] = 1.0f;
    return 1;
  };
  auto* a = registered(new CFActorResource(0, "lod0", 4, FACTOR_MOVING_TRANSFORM), "lods");
  a->AddLevelOfDetail("lod0", 0.0f);
  a->AddLevelOfDetail("lod1", 100.0f);
  a->AddLevelOfDetail("lod2", 200.0f);
  loadActors("lods", {{"lod0", actres::actor()}, {"lod1", actres::actor()}, {"lod2", actres::actor()}});
  auto* moving = static_cast<CFMovingTransform*>(a->transform);
  moving->flags |= FTRANSFORM_ACTOR_MOTION;
  a->levelSelector = [](CFActorResource*, void*) { return 2; };
  a->actorFlags |= FACTOR_ANIMATED;
  // This update still runs at level 0 and selects level 2 for the ones after it, so its motion of
  // 6 is not divided.
  a->Update(1.0f);
  EXPECT_FLOAT_EQ(moving->motion[2][0], 6.0f);  // at level 0: one frame
  ASSERT_EQ(a->currentLevel, 2);
  EXPECT_NE(a->actorFlags & FACTOR_PLACE_ALWAYS, 0u);
  a->PrepareNodes();
  // With the counter at 2, the next update at level 2 is the full one. It stands for three frames,
  // so 6 becomes 2 and 12 becomes 4.
  a->frameCounter = 2;
  a->Update(1.0f);
  EXPECT_FLOAT_EQ(moving->motion[2][0], 2.0f);  // three frames' motion, one frame's share
  EXPECT_FLOAT_EQ(moving->motion[2][2], 4.0f);

  // Not animated: the instance's root motion goes back to none.
  a->actorFlags &= ~FACTOR_ANIMATED;
  // A leftover value, to show that an update without animation resets the translation to 0 and the
  // rotation to identity.
  a->instance->rootTranslation[0] = 5.0f;
  a->frameCounter = 2;
  a->Update(1.0f);
  EXPECT_FLOAT_EQ(a->instance->rootTranslation[0], 0.0f);
  EXPECT_FLOAT_EQ(a->instance->rootRotation[3], 1.0f);
}

}  // namespace
