// The spline tube: rings faded by their distance ahead, the alpha and texture
// actions, the stick's tint and flash, the wisps, recycling along two
// manager splines with the travelled distance kept continuous, the save
// record, per-frame colour-only writes, bad counts and degenerate splines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/CFController.h"
#include "game/effects/CFxSplineTube.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/script/fEffectVerbs.h"
#include "tests/effects/spline_effects_fixture.h"
#include "world/fSaveStream.h"

namespace {
// Searching backwards from position 0 can match only at the start, so this is a prefix test.
// Recording has to be on while the tube draws, or there is nothing to count.
int gxDrawCalls() {
  int n = 0;
  for (const std::string& call : hostGxRecordedCalls()) n += call.rfind("GXBegin(", 0) == 0;
  return n;
}

// Three splines lie along +x: "Tube A" from 0 to 4000, which names "Tube B" as its next, "Tube B"
// from 4000 to 12000, and "Point", which has no length. A test edits the shared block through
// values() first, then make() builds a tube from it, and run() advances that tube against the
// camera's place.
struct SplineTubeTest : SplineEffectsTest {
  void SetUp() override {
    SplineEffectsTest::SetUp();
    splines::ManagerClass first;
    first.next = "Tube B";
    loadNodes({splines::managerNode("Tube A", splines::straight({0.0f, 2000.0f, 4000.0f}), first),
               splines::managerNode("Tube B", splines::straight({4000.0f, 8000.0f, 12000.0f})),
               splines::managerNode("Point", splines::straight({100.0f, 100.0f}))});
    parameters = frGetEntityClass(fSplineTubeEffectDescriptor.nameCrc, 1);
    ASSERT_NE(parameters, nullptr);
    values().spline.node = spline("Tube A");
    ASSERT_NE(values().spline.node, nullptr);
    activateCamera();
    cameraAt(0.0f, 0.0f, 0.0f);
  }
  void TearDown() override {
    // The fixture releases the block itself, so the tube is made to let go of it first and is not
    // left pointing at a released class.
    if (tube) tube->currentParameters = nullptr;
    frReleaseEntityClass(parameters);
    SplineEffectsTest::TearDown();
  }
  TECSplineTubeEffectParameters& values() {
    return *reinterpret_cast<TECSplineTubeEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  /// A tube of the block as it stands, fixed up; its first update (skipped) run. The log into *log.
  CFxSplineTube* make(std::string* log = nullptr) {
    tube = static_cast<CFxSplineTube*>(NodeFactory_CFxSplineTube());
    tube->classNameCrc = bkStringCRC("CFxSplineTube", 0);  // as the script's keyword names it
    world->globalSector->AttachSiblingNode(tube, nullptr);
    tube->currentParameters = parameters;
    const std::string text = LogOf([&] {
      tube->PostLoadFixup(world, fFirstFixupPassNumber);
      tube->PostLoadFixup(world, fLastFixupPassNumber);
    });
    if (log) *log = text;
    // The tube skips the update that follows a fix-up. Using it up here makes run(n) mean n
    // working updates.
    tube->Update();
    return tube;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) tube->Update();
  }
  CFController* stick() {
    if (!controller) {
      feRegisterClass("CFController", ClassFactory_CFController);
      controller = game->CreateController();
      controller->pad = 0;
    }
    return controller;
  }
  std::vector<uint8_t> save() {
    // The buffer is larger than the record, and the cursor's final position gives the record's
    // length. The global pointer is cleared afterwards because the cursor is a local that dies on
    // return.
    std::vector<uint8_t> bytes(256, 0xEE);
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    tube->UserFunction1(nullptr);
    g_ppSaveDataPos = nullptr;
    bytes.resize(c.pos());
    return bytes;
  }
  std::string restore(std::vector<uint8_t> bytes) {
    return LogOf([&] {
      CFSaveCursor c(bytes.data(), bytes.size());
      g_ppSaveDataPos = &c;
      tube->UserFunction2(nullptr);
      g_ppSaveDataPos = nullptr;
    });
  }
  std::vector<_TBPrimVertex> buffer() const {
    const auto* v = static_cast<const _TBPrimVertex*>(tube->vertexBuffer->data);
    // The two layers lie one after the other in the buffer, each vertexCountPerLayer long. The
    // result is a copy, so a later update cannot alter it.
    return std::vector<_TBPrimVertex>(v, v + 2 * tube->vertexCountPerLayer);
  }
  CFEntityClass* parameters = nullptr;
  CFxSplineTube* tube = nullptr;
  CFController* controller = nullptr;
};
}  // namespace

TEST_F(SplineTubeTest, RingsNearTheCameraAreOpaqueAndThoseAFullTubeAheadClear) {
  make();
  ASSERT_EQ(tube->sectionCount, 20);
  ASSERT_EQ(tube->vertexCountPerLayer, 20 * 44);
  struct TCase {
    float ahead;  // of the front ring
    // This is subtracted from the distance fade, not multiplied in. At 2550 ahead the fade is
    // (5000 - 2550) / 4900 = 0.5, and 127 × 0.5 is cut to 63; taking 0.75 off goes below zero and
    // is held at 0.
    float transparency;
    int alpha;
  };
  // 20 sections of 250: opaque within 100, then down to nothing over 4,900 more.
  const TCase cases[] = {{-400.0f, 0.0f, 127}, {50.0f, 0.0f, 127}, {100.0f, 0.0f, 127},  {2550.0f, 0.0f, 63},
                         {5000.0f, 0.0f, 0},   {7000.0f, 0.0f, 0},  {50.0f, 0.5f, 63},    {2550.0f, 0.75f, 0}};
  std::vector<_TBPrimVertex> v(size_t(2 * tube->vertexCountPerLayer));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ahead);
    CFxSplineTubeSection s;
    s.cumulativeDistance = 1000.0f + c.ahead;
    s.UpdateVertAlpha(1000.0f, 250.0f, 100.0f, tube->sides, 20, c.transparency, v.data());
    EXPECT_EQ(v[2].a, c.alpha);  // a front vertex
    EXPECT_EQ(v[size_t(tube->vertexCountPerLayer) + 2].a, c.alpha);
    EXPECT_EQ(v[0].a, 0);  // the joins stay clear
  }
}

TEST_F(SplineTubeTest, TheAlphaActionFadesOverItsTimeOrAtOnceAndOnlyForATube) {
  make();
  tube->SetAlpha(0.0f, 2.0f);
  // The speed is the change over the time, (1 - 0) / 2 = 0.5 a second, and stays positive for a
  // fade downwards. Sixty updates make one second.
  EXPECT_FLOAT_EQ(tube->alphaSpeed, 0.5f);
  run(60);
  EXPECT_NEAR(tube->alpha, 0.5f, 1e-3f);
  // One update more than the second half needs, so rounding in the summed steps cannot leave the
  // alpha just above 0.
  run(61);
  EXPECT_EQ(tube->alpha, 0.0f);
  // Alpha 0: nothing drawn.
  hostGxRecord(true);
  tube->Render_Foreground(nullptr);
  EXPECT_EQ(gxDrawCalls(), 0);
  hostGxRecord(false);
  tube->SetAlpha(1.0f, 0.0f);
  EXPECT_EQ(tube->alpha, 1.0f);
  EXPECT_EQ(tube->alphaSpeed, 0.0f);
  // Through the script action; another node is logged and left alone.
  CFSetSplineTubeEffectAlpha action;
  action.parameters.tube.node = tube;
  action.parameters.alpha = 0.25f;
  action.parameters.seconds = 0.0f;
  SetSplineTubeEffectAlpha(&action);
  EXPECT_EQ(tube->alpha, 0.25f);
  action.parameters.tube.node = spline("Tube A");
  action.parameters.alpha = 0.75f;
  const std::string log = LogOf([&] { SetSplineTubeEffectAlpha(&action); });
  EXPECT_NE(log.find("SetSplineTubeEffectAlpha: node"), std::string::npos) << log;
  EXPECT_EQ(tube->alpha, 0.25f);
}

TEST_F(SplineTubeTest, TextureNumbersPickLayersAndLargeOnesCountAsTheFifth) {
  make();
  struct TCase {
    int first, second, layer1, layer2;
  };
  // Number 0 means no texture and is kept as -1, 1 to 5 become index n - 1, and larger ones are
  // held to index 4, so 9 and 255 give the same layer.
  for (const TCase& c : {TCase{0, 9, -1, 4}, TCase{1, 5, 0, 4}, TCase{3, 255, 2, 4}, TCase{2, 0, 1, -1}}) {
    CFSetSplineTubeEffectTexture action;
    action.parameters.tube.node = tube;
    action.parameters.texture1 = uint8_t(c.first);
    action.parameters.texture2 = uint8_t(c.second);
    SetSplineTubeEffectTexture(&action);
    EXPECT_EQ(tube->layer1Texture, c.layer1) << c.first;
    EXPECT_EQ(tube->layer2Texture, c.layer2) << c.second;
  }
}

TEST_F(SplineTubeTest, PushingTheStickTintsAtOnceAndReleasingItFlashesBackToPlain) {
  make();
  run(10);
  EXPECT_EQ(tube->layer1Texture, 0);
  EXPECT_EQ(tube->flash, 0.0f);
  stick()->sticks[0].strength = 1.0f;
  stick()->sticks[0].angle = 1.0f;
  run(1);
  EXPECT_EQ(tube->flash, 1.0f);
  EXPECT_EQ(tube->layer1Texture, 2);
  EXPECT_EQ(tube->layer2Texture, 3);
  EXPECT_FLOAT_EQ(tube->colour1[1], 1.0f);
  EXPECT_NEAR(tube->colour1[2], 127.0f / 255.0f, 1e-6f);
  run(60);
  // The hue has turned to the stick and layer 2's trails it by a quarter turn.
  EXPECT_NEAR(tube->colour1[0] * 6.2831853f, 1.0f, 0.05f);
  // Hues are in turns, so the difference can be negative. Adding 1 before the remainder brings it
  // round: 0.16 - 0.91 + 1 = 0.25.
  EXPECT_NEAR(std::fmod(tube->colour1[0] - tube->colour2[0] + 1.0f, 1.0f), 0.25f, 1e-4f);
  EXPECT_EQ(tube->flash, 0.0f);
  stick()->sticks[0].strength = 0.0f;
  // The plain look returns after 6 to 8 updates, not on the first, so they are counted. The cap of
  // 60 ends the loop if it does not return.
  int frames = 0;
  while (tube->layer1Texture != 0 && frames < 60) run(1), ++frames;
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 8);
  EXPECT_EQ(tube->flash, 1.0f);
  EXPECT_EQ(tube->layer2Texture, 1);
  EXPECT_EQ(tube->colour1[1], 0.0f);  // white
}

TEST_F(SplineTubeTest, CrossingToTheNextSplineKeepsTheTravelledDistanceContinuous) {
  make();
  // A negative value marks that there is no earlier reading: the first update jumps from 0 to 3000
  // and is not compared.
  float last = -1.0f;
  for (float x = 3000.0f; x <= 5000.0f; x += 25.0f) {
    cameraAt(x, 0.0f, 0.0f);
    run(1);
    if (last >= 0.0f) {
      EXPECT_NEAR(tube->travelled - last, 25.0f, 2.0f) << x;
    }
    last = tube->travelled;
  }
  EXPECT_EQ(tube->currentSpline, spline("Tube B"));
  // The base is the length of the spline left behind, 4000, and the way along the current one is
  // added to it: 4000 + 1000 = 5000.
  EXPECT_FLOAT_EQ(tube->baseDistance, 4000.0f);
  EXPECT_NEAR(tube->travelled, 5000.0f, 2.0f);
  // The ring runs on ahead of the camera, across the join.
  for (int k = 0; k < tube->sectionCount; ++k) EXPECT_GE(tube->sections[k].cumulativeDistance, tube->travelled);
  // The sections form a ring buffer: head is the nearest and (head + 19) % 20 the farthest. Passed
  // sections are laid again at the far end, so that one stays about 20 × 250 = 5000 ahead, give or
  // take a section.
  EXPECT_NEAR(tube->sections[(tube->head + 19) % 20].cumulativeDistance - tube->travelled, 5000.0f, 260.0f);
}

TEST_F(SplineTubeTest, WispsStayWithinAHundredSectionsAndOneOfOneCountsButIsNotDrawn) {
  make();
  for (float x = 0.0f; x <= 8000.0f; x += 40.0f) {
    cameraAt(x, 0.0f, 0.0f);
    run(1);
    tube->RenderWisps();
    for (int i = 0; i < tube->wispCount; ++i) EXPECT_LE(tube->wisps[i].sectionsUsed, 100);
  }
  for (int i = 0; i < tube->wispCount; ++i) tube->wisps[i].active = 0;
  tube->wisps[0].active = 1;
  // A single section has no second one to make a strip with, so nothing is drawn, yet the wisp
  // still counts as active.
  tube->wisps[0].sectionsUsed = 1;
  hostGxRecord(true);
  tube->RenderWisps();
  EXPECT_EQ(gxDrawCalls(), 0);
  hostGxRecord(false);
  EXPECT_EQ(tube->activeWispsAtLastDraw, 1);
}

TEST_F(SplineTubeTest, RandomDrawsComeTwoAWispAtFixUpAndTwoAtEachStart) {
  int fixup = generatorDraws([&] { make(); });
  EXPECT_EQ(fixup, 2 * 5);
  // Fewer than two wisps were drawn: the first update starts one.
  tube->RenderWisps();
  // The update goes by the count left by the last draw, so RenderWisps() has to run before it.
  EXPECT_EQ(generatorDraws([&] { run(1); }), 2);
  EXPECT_EQ(tube->wisps[0].active, 1);
}

TEST_F(SplineTubeTest, EachFrameRewritesOnlyColours) {
  make();
  cameraAt(100.0f, 0.0f, 0.0f);
  run(1);
  const std::vector<_TBPrimVertex> before = buffer();
  stick()->sticks[0].strength = 1.0f;
  // Setting the alpha at once makes sure the colours differ, so the count of changes below cannot
  // be zero by chance.
  tube->SetAlpha(0.5f, 0.0f);
  cameraAt(110.0f, 0.0f, 0.0f);  // not past a ring: nothing recycled
  run(1);
  const std::vector<_TBPrimVertex> after = buffer();
  int colourChanges = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(std::memcmp(&before[i].x, &after[i].x, 3 * sizeof(float)), 0) << i;
    EXPECT_EQ(before[i].u, after[i].u) << i;
    EXPECT_EQ(before[i].v, after[i].v) << i;
    colourChanges += std::memcmp(&before[i].r, &after[i].r, 4) != 0;
  }
  EXPECT_GT(colourChanges, 0);
}

TEST_F(SplineTubeTest, TheSaveRecordIsElevenWordsAndLoadingLaysTheTubeAfresh) {
  make();
  cameraAt(4500.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) run(1);
  tube->SetTextures(3, 4);
  tube->SetAlpha(0.5f, 4.0f);
  const std::vector<uint8_t> bytes = save();
  ASSERT_EQ(bytes.size(), 44u);
  CFSaveCursor reader(const_cast<uint8_t*>(bytes.data()), bytes.size());
  EXPECT_FLOAT_EQ(reader.GetFloat(), tube->baseDistance);
  EXPECT_FLOAT_EQ(reader.GetFloat(), tube->splineParameter);
  EXPECT_FLOAT_EQ(reader.GetFloat(), tube->travelled);
  EXPECT_EQ(int32_t(reader.GetInt()), 2);
  EXPECT_EQ(int32_t(reader.GetInt()), 3);
  const float headEnd = tube->sections[tube->head].endDistance;
  const float headCumulative = tube->sections[tube->head].cumulativeDistance;
  // Loaded into a tube laid from the start, the record reads back byte for byte and the ring is rebuilt there.
  tube->currentParameters = nullptr;
  tube->Delete();
  make();
  EXPECT_EQ(restore(bytes).find("ERROR"), std::string::npos);
  EXPECT_EQ(tube->skip, 1);
  // The rebuilt ring begins at index 0 with the section that was the head when saved, whatever its
  // index was then. The skip flag is set again, as after a fix-up.
  EXPECT_EQ(tube->head, 0);
  EXPECT_EQ(tube->currentSpline, spline("Tube B"));
  EXPECT_FLOAT_EQ(tube->sections[0].cumulativeDistance, headCumulative);
  EXPECT_NEAR(tube->sections[0].endDistance, headEnd, 1.0f);
  for (int i = 0; i < tube->wispCount; ++i) EXPECT_EQ(tube->wisps[i].active, 0);
  EXPECT_EQ(save(), bytes);
}

TEST_F(SplineTubeTest, LoadedValuesOutOfRangeAreMended) {
  make();
  std::vector<uint8_t> bytes = save();
  // The stream is big-endian.
  const uint8_t bad[4] = {0, 0, 0, 7};
  // Byte 12 is the fourth word, layer 1's texture index. The value 7 is outside 0 to 4, so the
  // layer ends up with no texture.
  std::memcpy(bytes.data() + 12, bad, 4);
  const uint8_t missing[4] = {0x12, 0x34, 0x56, 0x78};
  // Byte 40 is the last word, the hash of the spline's name. No node answers to this one, so the
  // tube is left without a spline, and updating and drawing must both cope with that.
  std::memcpy(bytes.data() + 40, missing, 4);
  const std::string log = restore(bytes);
  EXPECT_EQ(tube->layer1Texture, -1);
  EXPECT_NE(log.find("saved texture index 7"), std::string::npos) << log;
  EXPECT_NE(log.find("stays idle"), std::string::npos) << log;
  EXPECT_EQ(tube->currentSpline, nullptr);
  EXPECT_NO_FATAL_FAILURE(run(3));
  hostGxRecord(true);
  tube->Render_Foreground(nullptr);
  EXPECT_EQ(gxDrawCalls(), 0);
  hostGxRecord(false);
  // A short record changes nothing.
  bytes.resize(20);
  EXPECT_NE(restore(bytes).find("cut short"), std::string::npos);
}

TEST_F(SplineTubeTest, CountsThatWouldDivideByZeroOrOverflowTheBufferAreMended) {
  struct TCase {
    // A section takes 2 × sides + 4 vertices in each of the two layers, and the total may not pass
    // 65,536. With 20 sides that is 44, so 744 sections fit while 745 would need 65,560. With
    // 16,382 sides one section takes 32,768 a layer and fills the limit exactly.
    int sides, sections, wantSides, wantSections;
    const char* logged;
  };
  const TCase cases[] = {
      {0, 0, 3, 1, "raised to at least 3 and 1"},
      {2, 20, 3, 20, "raised"},
      {20, 1000, 20, 744, "cut to 744 of 20"},  // 744 × 44 × 2 = 65,472
      {-1, 1, 16382, 1, "cut to 1 of 16382"},   // 65,535 sides read unsigned
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.logged);
    values().sides = int16_t(c.sides);
    values().sections = int16_t(c.sections);
    values().wisps = 0;
    std::string log;
    make(&log);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(tube->sides, c.wantSides);
    EXPECT_EQ(tube->sectionCount, c.wantSections);
    EXPECT_LE(2 * tube->vertexCountPerLayer, 65536);
    EXPECT_NO_FATAL_FAILURE(run(2));
    tube->currentParameters = nullptr;
    tube->Delete();
    tube = nullptr;
  }
}

TEST_F(SplineTubeTest, OnASplineOfNoManagerTheTubeHoldsItsLastSectionAtTheEnd) {
  CSplineManager* a = spline("Tube A");
  CFEntityClass* managerClass = a->entityClass;
  // Without its class the manager cannot name "Tube B" as the next spline, so the tube has to stop
  // at 4000. Sections laid at the end can have no length, which is why their directions are
  // checked for being finite.
  a->entityClass = nullptr;
  make();
  cameraAt(3900.0f, 0.0f, 0.0f);
  run(5);
  cameraAt(6000.0f, 0.0f, 0.0f);
  run(5);
  EXPECT_EQ(tube->currentSpline, a);
  for (int k = 0; k < tube->sectionCount; ++k) {
    EXPECT_LE(tube->sections[k].centre[0], 4000.5f);
    EXPECT_TRUE(std::isfinite(tube->sections[k].direction[0]));
    EXPECT_EQ(tube->sections[k].spline, a);
  }
  a->entityClass = managerClass;
}

TEST_F(SplineTubeTest, ADegenerateFirstSectionTakesTheSplinesOwnZ) {
  values().spline.node = spline("Point");
  make();
  // Every point of this spline coincides, so there is no chord to take a direction from and
  // normalising one would divide by zero. The direction is (0, 0, 1) instead.
  EXPECT_FLOAT_EQ(tube->sections[0].direction[0], 0.0f);
  EXPECT_FLOAT_EQ(tube->sections[0].direction[2], 1.0f);
  for (int k = 0; k < tube->sectionCount; ++k) EXPECT_TRUE(std::isfinite(tube->sections[k].direction[2]));
}

TEST_F(SplineTubeTest, WithoutItsBuffersTheTubeIsInert) {
  // The display is closed before the tube is made, so its fix-up finds no room for the buffers.
  // The sections then stay null along with the vertex buffer, and updating and drawing must do
  // without both.
  LogOf([] { bdCloseDisplay(); });
  std::string log;
  make(&log);
  EXPECT_NE(log.find("no room for its buffers"), std::string::npos) << log;
  EXPECT_EQ(tube->vertexBuffer, nullptr);
  EXPECT_EQ(tube->sections, nullptr);
  EXPECT_NO_FATAL_FAILURE(run(3));
  tube->Render_Foreground(nullptr);
  // The record keeps its eleven words even without buffers, so whatever is saved after it stays at
  // the same offset.
  EXPECT_EQ(save().size(), 44u);
}
