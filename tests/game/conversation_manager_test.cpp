// One-line conversations: when one may start, its handle, the playing state
// and flags, the end after its line or when asked, and the chance.
#include <gtest/gtest.h>

#include "framework/CFSystem.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGlobalData.h"
#include "kernel/random.h"

namespace {

struct ConversationTest : ::testing::Test {
  void SetUp() override {
    talk.Init();
    CFSystem::deltaTSeconds = 0.5f;
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    g_globalData.m_unSubtitleInfo = 0;
  }
  uint32_t start(uint32_t line, uint8_t chance = 100) {
    return talk.StartSimpleConversation(line, speaker, chance, 2, nullptr, 0, 19, 0, 0);
  }
  CConversationManager talk;
  CFWorldNode* speaker = reinterpret_cast<CFWorldNode*>(&talk);  // only compared
};

TEST_F(ConversationTest, OneLinePlaysForItsTimeThenEnds) {
  const uint32_t handle = start(0xABCDu);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(talk.m_boPlaying, 1);
  EXPECT_EQ(talk.m_unFlags, CONVERSATION_RUNNING | CONVERSATION_FIRST_LINE);
  EXPECT_EQ(talk.m_unCurrentLineCrc, 0xABCDu);
  EXPECT_EQ(talk.m_pxSpeaker, speaker);
  EXPECT_EQ(talk.m_nLineCount, 1);
  EXPECT_EQ(start(0x1234u), 0u);  // one at a time
  g_globalData.m_unSubtitleInfo = 9;
  const int frames = int(CConversationManager::kSecondsPerTextLine / CFSystem::deltaTSeconds);
  for (int f = 1; f < frames; ++f) {
    talk.Update();
    EXPECT_EQ(talk.m_boPlaying, 1) << f;
  }
  talk.Update();
  EXPECT_EQ(talk.m_boPlaying, 0);
  EXPECT_EQ(talk.m_unFlags, 0u);
  EXPECT_EQ(talk.m_unCurrentLineCrc, 0u);
  EXPECT_EQ(talk.m_nEnded, 1);
  EXPECT_EQ(g_globalData.m_unSubtitleInfo, 0u);
  // The next one gets a new handle.
  const uint32_t next = start(0x1234u);
  EXPECT_NE(next, 0u);
  EXPECT_NE(next, handle);
  talk.EndConversation(1);
  EXPECT_EQ(talk.m_boPlaying, 0);
  EXPECT_EQ(talk.m_unHandle, 0u);
}

TEST_F(ConversationTest, RefusedWithoutInitNoLineOrAFailedChance) {
  CConversationManager cold;
  EXPECT_EQ(cold.StartSimpleConversation(1u, nullptr, 100, 0, nullptr, 0, 19, 0, 0), 0u);
  EXPECT_EQ(start(0u), 0u);
  EXPECT_EQ(start(1u, 0), 0u);  // a chance of 0 never plays
  EXPECT_EQ(talk.m_boPlaying, 0);
  // A chance of 100 draws nothing from the shared generator; others draw once.
  const unsigned before = bHoldRand;
  ASSERT_NE(start(1u, 100), 0u);
  EXPECT_EQ(bHoldRand, before);
  talk.EndConversation(0);
  int played = 0;
  for (int i = 0; i < 200; ++i) {
    if (start(1u, 50)) ++played;
    talk.EndConversation(0);
  }
  EXPECT_GT(played, 50);
  EXPECT_LT(played, 150);
}

}  // namespace
