// The cutscene actions over the resident mode's managers: a full cutscene
// started or kept until the running one ends, the conversation moved line by
// line with each line's CRC and ended after the last (an index that cannot
// pass the line count), the cutscene camera's cut time on its camera actor,
// and a cutscene actor held for sixtieths of a second.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "framework/CFSystem.h"
#include "game/core/CameraActorResource.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/presentation/CRefPointCutsceneActor.h"
#include "game/script/actions/fCutsceneActionVerbs.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {

struct CutsceneActionsTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    state = new FakeGameState();
    cutscenes = state->resident->m_pxCutsceneManager;
    talk = state->resident->m_pxConversationManager;
  }
  void TearDown() override {
    delete state;
    CFSystem::deltaT60ths = 1.0f;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    WorldHeapTest::TearDown();
  }
  void play(CFWorldNode* camera, int8_t option) {
    CFPlayCutscene verb;
    verb.parameters = {{0x1234u, camera, nullptr}, option};
    EXPECT_EQ(PlayCutscene(&verb), 1);
  }
  static int nextLine() {
    CFNextCutsceneConversationLine verb;
    return NextCutsceneConversationLine(&verb);
  }
  FakeGameState* state = nullptr;
  CCutsceneManager* cutscenes = nullptr;
  CConversationManager* talk = nullptr;
  CFWorldNode first{FNODETYPE_CAMERA, 0};
  CFWorldNode second{FNODETYPE_CAMERA, 0};
};

// Started as a full cutscene with the option as the manager's flag; while it runs the next one waits for its end.
TEST_F(CutsceneActionsTest, PlayCutsceneStartsOrWaitsForTheRunningOne) {
  play(nullptr, 1);
  EXPECT_FALSE(cutscenes->Busy()) << "no camera node: nothing";
  play(&first, 1);
  ASSERT_TRUE(cutscenes->Busy());
  EXPECT_EQ(cutscenes->m_pxLastCutscene, &first);
  EXPECT_EQ(cutscenes->m_anLastArguments[0], 0);
  EXPECT_EQ(cutscenes->m_anLastArguments[1], 1);
  EXPECT_EQ(cutscenes->m_anLastArguments[2], 1);
  EXPECT_NE(cutscenes->m_unFlags & CUTSCENE_FLAGGED, 0u);
  play(&second, 0);
  EXPECT_EQ(cutscenes->CurrentCamera(), &first) << "the running cutscene is not interrupted";
  EXPECT_EQ(cutscenes->m_pxDelayedCutscene, &second);
  cutscenes->EndCutscene();
  EXPECT_TRUE(cutscenes->Busy());
  EXPECT_EQ(cutscenes->CurrentCamera(), &second);
  EXPECT_EQ(cutscenes->m_anLastArguments[1], 0);
  EXPECT_EQ(cutscenes->m_unFlags & CUTSCENE_FLAGGED, 0u);
  EXPECT_EQ(cutscenes->m_pxDelayedCutscene, nullptr);
  cutscenes->EndCutscene();
  EXPECT_FALSE(cutscenes->Busy());
  EXPECT_EQ(cutscenes->CurrentCamera(), nullptr);
}

// Line 0 first, then each line by the CRC of "_n" continued from the base, then the end; nothing otherwise.
TEST_F(CutsceneActionsTest, TheConversationMovesOnLineByLineAndEndsAfterTheLast) {
  constexpr uint32_t kBase = 0xB0B0CAFEu;
  for (uint32_t flags : {0u, CONVERSATION_RUNNING, CONVERSATION_CUTSCENE}) {
    SCOPED_TRACE(flags);
    talk->m_unFlags = flags;
    EXPECT_EQ(nextLine(), 1);
    EXPECT_EQ(talk->m_unFlags, flags);
    EXPECT_EQ(talk->m_nLinesPlayed, 0);
  }
  talk->m_unFlags = CONVERSATION_RUNNING | CONVERSATION_CUTSCENE;
  talk->m_unBaseCrc = talk->m_unCurrentLineCrc = kBase;
  talk->m_nLineCount = 3;
  nextLine();
  EXPECT_NE(talk->m_unFlags & CONVERSATION_FIRST_LINE, 0u);
  EXPECT_EQ(talk->m_nLinesPlayed, 1);
  EXPECT_EQ(talk->m_nLineIndex, 0);
  EXPECT_EQ(talk->m_unCurrentLineCrc, kBase);
  // A line a cutscene drives does not end by itself.
  CFSystem::deltaTSeconds = CConversationManager::kSecondsPerTextLine;
  talk->Update();
  EXPECT_EQ(talk->m_boPlaying, 1);
  for (int line = 1; line < 3; ++line) {
    SCOPED_TRACE(line);
    talk->m_fLineTime = 1.5f;
    nextLine();
    const unsigned char suffix[] = {'_', static_cast<unsigned char>('0' + line)};
    EXPECT_EQ(talk->m_nLineIndex, line);
    EXPECT_EQ(talk->m_unCurrentLineCrc, bkCRC32(suffix, 2, kBase));
    EXPECT_EQ(talk->m_fLineTime, 0.0f);
    EXPECT_EQ(talk->m_nLinesPlayed, 1 + line);
  }
  EXPECT_EQ(CConversationManager::LineCrc(kBase, 12), bkCRC32(reinterpret_cast<const unsigned char*>("_12"), 3, kBase));
  nextLine();
  EXPECT_EQ(talk->m_nEnded, 1);
  EXPECT_EQ(talk->m_unFlags, 0u);
  EXPECT_EQ(talk->m_nLinesPlayed, 3);
  nextLine();
  EXPECT_EQ(talk->m_nEnded, 1) << "ended: nothing more";
}

// A line count of none, or below the index, ends the conversation; no index runs past it.
TEST_F(CutsceneActionsTest, TheLineIndexCannotPassTheLineCount) {
  struct Case {
    int32_t index, count;
  } cases[] = {{0, 0}, {0, -5}, {4, 2}, {INT_MAX, INT_MAX}, {-3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    talk->m_unFlags = CONVERSATION_RUNNING | CONVERSATION_CUTSCENE | CONVERSATION_FIRST_LINE;
    talk->m_nLineIndex = c.index;
    talk->m_nLineCount = c.count;
    const int ended = talk->m_nEnded;
    nextLine();
    EXPECT_EQ(talk->m_nEnded, ended + 1);
    EXPECT_EQ(talk->m_nLineIndex, 0);
  }
}

// The cut time lands on the running cutscene camera's camera actor; without one nothing changes.
TEST_F(CutsceneActionsTest, CutsceneCameraCutSetsTheCameraActorsCutTime) {
  CFEntityClass* k = fCreateEntityClass(&fCutsceneCameraDescriptor);
  ASSERT_NE(k, nullptr);
  auto* actor = gNewCameraActorResource(0xCA3E7A00u);
  fCutsceneCameraSettings(k)->cameraActor.client = actor;
  CFEntityClass* other = fCreateEntityClass(&fCameraBaseDescriptor);
  CFCutsceneCameraCut verb;
  auto cut = [&](float seconds) {
    verb.parameters.value = seconds;
    return LogOf([&] { EXPECT_EQ(CutsceneCameraCut(&verb), 1); });
  };
  cut(2.0f);
  EXPECT_EQ(actor->cutTime, 0.0f) << "no cutscene runs";
  first.entityClass = other;
  cutscenes->StartFullCutscene(&first, 0, 0, 1);
  cut(2.0f);
  EXPECT_EQ(actor->cutTime, 0.0f) << "a camera of another class";
  cutscenes->EndCutscene();
  first.entityClass = k;
  cutscenes->StartFullCutscene(&first, 0, 0, 1);
  cut(2.0f);
  EXPECT_EQ(actor->cutTime, 2.0f);
  for (float none : {0.0f, -1.0f}) {
    cut(none);
    EXPECT_LE(actor->cutTime, 0.0f) << "no hold left";
  }
  actor->cutTime = 0.5f;
  const std::string log = cut(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NE(log.find("CutsceneCameraCut: ERROR - cut time"), std::string::npos) << log;
  EXPECT_EQ(actor->cutTime, 0.5f);
  first.entityClass = nullptr;
  fCutsceneCameraSettings(k)->cameraActor.client = nullptr;
  delete actor;
  fDestroyEntityClass(k);
  fDestroyEntityClass(other);
}

// Held for the sixtieths given, counted down by the frame; 0, less or no number hold nothing.
TEST_F(CutsceneActionsTest, CutsceneActorCutHoldsTheActorForSixtieths) {
  CFWorldNode* node = NodeFactory_CRefPointCutsceneActor();
  ASSERT_NE(node, nullptr);
  node->classNameCrc = bkStringCRC("CRefPointCutsceneActor", 0);
  CRefPointCutsceneActor* actor = gCutsceneActorOf(node);
  ASSERT_NE(actor, nullptr);
  CFCutsceneActorCut verb;
  verb.parameters = {{node->nameCrc, node, nullptr}, 3.0f};
  EXPECT_EQ(CutsceneActorCut(&verb), 1);
  EXPECT_FLOAT_EQ(actor->cutTime, 3.0f);
  EXPECT_TRUE(actor->IsCut());
  EXPECT_NE(node->pollingFlags & FPOLL_UPDATE, 0u);
  CFSystem::deltaT60ths = 1.0f;
  actor->Update();
  actor->Update();
  EXPECT_TRUE(actor->IsCut());
  actor->Update();
  EXPECT_FALSE(actor->IsCut());
  EXPECT_EQ(actor->cutTime, 0.0f);
  EXPECT_EQ(node->pollingFlags & FPOLL_UPDATE, 0u);
  for (float none : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
    actor->cutTime = 10.0f;
    verb.parameters.value = none;
    CutsceneActorCut(&verb);
    EXPECT_EQ(actor->cutTime, 0.0f);
    EXPECT_FALSE(actor->IsCut());
  }
  // A node of another kind is left alone.
  CFWorldNode plain(FNODETYPE_REFERENCEPOINT, 0);
  verb.parameters = {{0, &plain, nullptr}, 5.0f};
  EXPECT_EQ(CutsceneActorCut(&verb), 1);
  EXPECT_EQ(gCutsceneActorOf(&plain), nullptr);
  node->Delete();
}
}  // namespace
