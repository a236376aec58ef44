// Render modes: every mode's setup and shutdown leave the render-state
// stacks, locks, stage flags and colour channels as they found them; the
// modes without setup draw alike; the engine's extra TEV stages.
#include <cstring>
#include <string>
#include <vector>

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "actor/rendermodes.h"
#include "actor/softskin.h"
#include "display/light_handle.h"
#include "display/renderstate.h"
#include "display/texture_handle.h"
#include "display/view.h"
#include "platform/gx/gx_internal.h"
#include "platform/gx/gx_record.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace actorfix;

// Runs each render mode's setup and shutdown from the shader table on a one-triangle actor and
// compares a snapshot of the state taken before with one taken after. A snapshot covers the
// engine's own bookkeeping and the host's GX channel state, since a mode can disturb either. The
// fixture supplies the prepared instance and one enabled directional light, which the cartoon mode
// borrows. Further tests follow that mode's handles, compare recorded draws, and read the TEV
// setup from the recorded calls.
struct Snapshot {
  int32_t depth[BDRENDERSTATE_COUNT];
  int32_t lock[BDRENDERSTATE_COUNT];
  int32_t stageEnable[BMAX_TEXTURE_STAGES];
  int32_t binding[BMAX_TEXTURE_STAGES];
  gxh::ChanCtrl chan[4];
  uint8_t numChans;
  GXColor ambient[2];
  int channels;
  int forced;
  uint32_t envSlot;

  static Snapshot take() {
    Snapshot s;
    std::memcpy(s.depth, bRenderState.depth, sizeof s.depth);
    std::memcpy(s.lock, bRenderState.lock, sizeof s.lock);
    std::memcpy(s.stageEnable, bRenderState.stageEnable, sizeof s.stageEnable);
    std::memcpy(s.binding, bRenderState.stageAlphaModulation, sizeof s.binding);
    for (int c = 0; c < 4; ++c) s.chan[c] = gxh::g.chan[c];
    s.numChans = gxh::g.numChans;
    s.ambient[0] = gxh::g.ambColor[0];
    s.ambient[1] = gxh::g.ambColor[1];
    s.channels = bColourChannels;
    s.forced = bForceCPUSkinning;
    s.envSlot = bEnvironmentMapSlot;
    return s;
  }
  // Called on the later snapshot with the earlier one as argument. The mode serves just to label
  // messages, and the checks are not fatal, so one run reports all the differences of a mode.
  void expectSame(const Snapshot& o, int mode) const {
    for (int i = 0; i < BDRENDERSTATE_COUNT; ++i) {
      // A push without its pop, or a pop too many, shows here as a changed depth even when the
      // state's value is the same.
      EXPECT_EQ(depth[i], o.depth[i]) << "mode " << mode << " stack of state " << i;
      EXPECT_EQ(lock[i], o.lock[i]) << "mode " << mode << " lock of state " << i;
    }
    for (int i = 0; i < BMAX_TEXTURE_STAGES; ++i) {
      EXPECT_EQ(stageEnable[i], o.stageEnable[i]) << "mode " << mode << " stage " << i;
      EXPECT_EQ(binding[i], o.binding[i]) << "mode " << mode << " stage binding " << i;
    }
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(chan[c].enable, o.chan[c].enable) << "mode " << mode << " channel " << c;
      EXPECT_EQ(chan[c].lightMask, o.chan[c].lightMask) << "mode " << mode << " channel " << c;
      EXPECT_EQ(chan[c].diffFn, o.chan[c].diffFn) << "mode " << mode << " channel " << c;
      EXPECT_EQ(chan[c].attnFn, o.chan[c].attnFn) << "mode " << mode << " channel " << c;
      EXPECT_EQ(chan[c].matSrc, o.chan[c].matSrc) << "mode " << mode << " channel " << c;
    }
    EXPECT_EQ(numChans, o.numChans) << "mode " << mode;
    EXPECT_EQ(std::memcmp(&ambient[0], &o.ambient[0], 4), 0) << "mode " << mode;
    EXPECT_EQ(channels, o.channels) << "mode " << mode;
    EXPECT_EQ(forced, o.forced) << "mode " << mode;
    EXPECT_EQ(envSlot, o.envSlot) << "mode " << mode;
  }
};

struct RenderModeTest : ActorTest {
  // Null until SetUp makes them: gtest still runs TearDown when an assertion ends SetUp early, and
  // the pointers must hold a defined value then.
  _TBActorInstance* inst = nullptr;
  _TBActor* actor = nullptr;
  _TBLightsource* light = nullptr;
  void SetUp() override {
    ActorTest::SetUp();
    baRegisterHooks();
    // The light rings and the platform's lights are set up before the light below is created and
    // enabled.
    bResetLightRings();
    bInitLightsPlatformSpecific();
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    tools::ActrActor r;
    tools::ActrNode n = node("body", BACTORNODE_MESH);
    n.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
    r.roots.push_back(n);
    actor = load(r);
    ASSERT_NE(actor, nullptr) << log;
    inst = bInitActorInstance(nullptr, actor, 1, 0, __FILE__, __LINE__);
    ASSERT_NE(inst, nullptr);
    baPrepActorInstance(inst, 1);
    light = baCreateLight(nullptr, 0);
    float d[4] = {0, 1, 0, 0};
    baSetDirectionalLight(light, d);
    baEnableLight(light, 1);
  }
  void TearDown() override {
    baDeleteLight(light);
    baFreeActorInstance(inst);
    hostGxRecord(false);
    // This scale is global and any test may change it; at 127 it adds no TEV stage to a pass.
    bGlobalActorAlphaScale = 127;
    ActorTest::TearDown();
  }
};

TEST_F(RenderModeTest, EverySetupIsUndoneByItsShutdown) {
  _TBTexture* ramp = addTexture("ramp");
  _TBActRenderMode_Cartoon cartoon = {bdTextureHandle(ramp), 1, bdLightHandle(light)};
  _TBActRenderMode_Outline outline = {1.5f, 10, 20, 30, 255, 0};
  // The same mode runs twice, with and without an alpha reference in the last member, because the
  // reference decides whether the alpha test is touched.
  _TBActRenderMode_Outline outlineTested = {1.5f, 10, 20, 30, 255, 40};
  _TBActRenderMode_OutlineVertexColour outlineVertex = {1.0f, 200};
  _TBActRenderMode_Shell shell = {2.0f, 255, 0, 0, 128};
  _TBActRenderMode_EnvironmentMap envSeparate = {bdTextureHandle(ramp), 2, 64, 1, 0};
  _TBActRenderMode_EnvironmentMap envOnePass = {bdTextureHandle(ramp), 1, 64, 1, BENVMAP_ONEPASS | BENVMAP_KONSTALPHA};
  _TBActRenderMode_Colour colour = {1, 2, 3, 4};
  _TBActRenderMode_OutlineTexture outlineTexture = {100};
  _TBActRenderMode_NormalVector normals = {5.0f};
  _TBActRenderMode_AlphaEdge edges[6] = {};
  // Five entries take the kinds 0 to 4 and the sixth takes 9, so a value outside that run also
  // goes through setup and shutdown.
  for (int k = 0; k < 6; ++k) edges[k] = {20, 200, k == 5 ? 9 : k, {0, 0, 1, 0}};
  struct Row {
    int mode;
    void* data;
  };
  const Row rows[] = {
      {0, nullptr},          {1, nullptr},          {2, &cartoon},     {3, nullptr},         {4, &outline},     {4, &outlineTested},
      {5, &outlineVertex},   {6, &shell},       {7, &envSeparate},    {7, &envOnePass},  {8, nullptr},
      {9, &colour},          {10, &outlineTexture}, {11, &colour},    {12, &normals},    {13, nullptr},
      {14, nullptr},         {15, nullptr},     {16, &edges[0]},      {16, &edges[1]},   {16, &edges[2]},
      {16, &edges[3]},       {16, &edges[4]},   {16, &edges[5]},
  };
  // The rows share one instance and one global state, so each row also begins from what the row
  // before it left.
  for (const Row& r : rows) {
    // Brings the colour channels up to date before the snapshot, so that an update still due is
    // not taken for something the mode left behind.
    bUpdateColourChannelStatus();
    const Snapshot before = Snapshot::take();
    const void* drawBefore = reinterpret_cast<const void*>(bDrawPrimitiveActor);
    baSetActorRenderMode(inst, 0, EBActRenderMode(r.mode), r.data);
    // Some modes have no setup or no shutdown, and the two entries are tested apart.
    if (shader[r.mode].setup) shader[r.mode].setup(inst, 0);
    // Commits the stages between setup and shutdown, as a pass would, counting from where setup
    // left the next free stage.
    bSetNumberOfActiveStages(bRenderState.stageAfterTextures, 1);
    if (shader[r.mode].shutdown) shader[r.mode].shutdown(inst, 0);
    // Returns to a single stage, and the stage counter goes back to 1 by hand, so the next mode
    // does not build on this one's stages.
    bSetNumberOfActiveStages(1, 2);
    bRenderState.stageAfterTextures = 1;
    Snapshot::take().expectSame(before, r.mode);
    // The draw routines are global pointers; one left changed would alter how later meshes are
    // drawn.
    EXPECT_EQ(reinterpret_cast<const void*>(bDrawPrimitiveActor), drawBefore) << r.mode;
    EXPECT_EQ(bDrawPrimitiveActorIndexed, bDrawPrimitiveVBIndexed) << r.mode;
    EXPECT_EQ(light->flags & BLIGHTFLAG_ENABLED, BLIGHTFLAG_ENABLED) << r.mode;
  }
  // The outline without an alpha reference never touched the alpha test.
  EXPECT_EQ(bRenderState.depth[BDRENDERSTATE_ALPHATEST], 0);
}

// The cartoon pass names its ramp and light by handle: during the pass the ramp is on stage 1, the
// ambient's green picks the ramp's row and the light is off, lent to the first hardware light; a light
// deleted since leaves the pass without one.
TEST_F(RenderModeTest, TheCartoonPassFindsItsRampAndLightByHandle) {
  _TBTexture* ramp = addTexture("ramp");  // 4 rows
  ASSERT_NE(ramp, nullptr);
  _TBActRenderMode_Cartoon cartoon = {bdTextureHandle(ramp), 2, bdLightHandle(light)};
  baSetActorRenderMode(inst, 0, BACTRENDERMODE_CARTOON, &cartoon);
  shader[BACTRENDERMODE_CARTOON].setup(inst, 0);
  EXPECT_EQ(bRenderState.stageTexture[1], ramp);
  // With 4 rows each spans 256 / 4 = 64 levels. Row 2 starts at 128, and half a row more gives
  // 160, the middle of the row, away from the border with its neighbours.
  EXPECT_EQ(gxh::g.ambColor[0].g, 2 * 256 / 4 + 256 / 4 / 2);
  EXPECT_EQ(light->flags & BLIGHTFLAG_ENABLED, 0u);
  EXPECT_EQ(light->channel, 1);
  shader[BACTRENDERMODE_CARTOON].shutdown(inst, 0);
  EXPECT_EQ(bRenderState.stageTexture[1], nullptr);
  // Shutdown gives the light back enabled, as it was before setup borrowed it.
  EXPECT_EQ(light->flags & BLIGHTFLAG_ENABLED, BLIGHTFLAG_ENABLED);
  bSetNumberOfActiveStages(1, 2);
  bRenderState.stageAfterTextures = 1;

  _TBLightsource* gone = baCreateLight(nullptr, 0);
  // The instance keeps a pointer to this struct: the changes made here reach the next setup
  // without another call to set the mode. The struct must therefore outlive its use by the
  // instance.
  cartoon.light = bdLightHandle(gone);
  // A handle of 0 would test an absent light; this must be a real handle that goes stale when the
  // light is deleted.
  ASSERT_NE(cartoon.light, 0u);
  baDeleteLight(gone);
  EXPECT_EQ(bdLightFromHandle(cartoon.light), nullptr);
  cartoon.ramp = 0;
  // Creating and deleting a light may have changed the channels, so they are refreshed and the
  // state is captured anew for the comparison at the end.
  bUpdateColourChannelStatus();
  const Snapshot before = Snapshot::take();
  shader[BACTRENDERMODE_CARTOON].setup(inst, 0);
  EXPECT_EQ(gxh::g.ambColor[0].g, 0);  // no ramp: row 0
  // With no light found there is none to note as having been on.
  EXPECT_EQ(lightWasOn, 0);
  shader[BACTRENDERMODE_CARTOON].shutdown(inst, 0);
  bSetNumberOfActiveStages(1, 2);
  bRenderState.stageAfterTextures = 1;
  Snapshot::take().expectSame(before, BACTRENDERMODE_CARTOON);
}

TEST_F(RenderModeTest, ModesWithoutSetupDrawAlike) {
  std::vector<std::vector<std::string>> drawn;
  // The first draw just settles the state, since calls that an earlier draw made need not be
  // repeated. The second and third, modes 8 and 1, are the ones compared.
  for (int mode : {1, 8, 1}) {
    baSetActorRenderMode(inst, 0, EBActRenderMode(mode), nullptr);
    hostGxRecord(true);
    baDrawActorInstance(inst, BDRAWMASK_SOLID);
    drawn.push_back(hostGxRecordedCalls());
    hostGxRecord(false);
  }
  EXPECT_EQ(drawn[1], drawn[2]);
  // Two empty recordings would be equal too, so this makes sure that something was drawn.
  EXPECT_FALSE(drawn[1].empty());
}

TEST_F(RenderModeTest, TheEngineAddsItsStagesAfterAPass) {
  // Returns the stage count last sent to GX, or -1 if the call sent none, which is how the test
  // sees that nothing was rebuilt.
  const auto stagesFor = [](int count) {
    hostGxRecord(true);
    bSetNumberOfActiveStages(count, 0);
    int stages = -1;
    for (const std::string& c : hostGxRecordedCalls())
      if (c.rfind("GXSetNumTevStages(", 0) == 0) stages = std::stoi(c.substr(18));
    hostGxRecord(false);
    return stages;
  };
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  // No real stage has this number, so the first call below cannot match remembered state and must
  // rebuild.
  bRenderState.firstActiveStage = -1;
  EXPECT_EQ(stagesFor(1), 1);
  EXPECT_EQ(stagesFor(1), -1);  // nothing changed: nothing rebuilt
  // The count asked for stays 1, yet the new scale alone causes a rebuild, with one stage added
  // for the alpha. Back at 127 the extra stage goes away.
  bGlobalActorAlphaScale = 64;
  EXPECT_EQ(stagesFor(1), 2);
  bGlobalActorAlphaScale = 127;
  EXPECT_EQ(stagesFor(1), 1);
  // A colour-write value of 0x06 costs one extra stage in the same way, while 0x10 costs none.
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 0x06, 0);
  EXPECT_EQ(stagesFor(1), 2);
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 0x10, 0);
  EXPECT_EQ(stagesFor(1), 1);
  // Puts the shared state back to 1 for whatever runs next.
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, 1, 0);
}

TEST_F(RenderModeTest, BlendTypesProgramTheStage) {
  struct Row {
    int type;
    const char* colour;
  };
  // After the stage number come the TEV inputs a, b, c and d, combined as d plus a blend from a to
  // b by c. Type 0 blends from the previous colour (0) to the texture (8) by the factor passed in,
  // GX_CC_RASA (11). Type 2 multiplies the previous colour by the texture, type 4 passes the
  // texture alone, and type 6 adds the texture, scaled by the previous alpha (1), to the previous
  // colour; 15 is zero.
  const Row rows[] = {{0, "GXSetTevColorIn(2, 0, 8, 11, 15)"}, {2, "GXSetTevColorIn(2, 15, 0, 8, 15)"},
                      {4, "GXSetTevColorIn(2, 15, 15, 15, 8)"}, {6, "GXSetTevColorIn(2, 15, 8, 1, 0)"}};
  for (const Row& r : rows) {
    // Restarted for each type, so the single match expected below comes from this type's own
    // setup.
    hostGxRecord(true);
    bSetupTexureStageForBlending(2, r.type, GX_CC_RASA, GX_CA_APREV, 0);
    EXPECT_EQ(hostGxCountCalls(r.colour), 1) << r.type;
    hostGxRecord(false);
  }
}

}  // namespace
