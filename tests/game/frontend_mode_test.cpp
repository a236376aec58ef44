// The front end's own state outside a world: the stored status's length word
// refused when it claims more than the stream holds (the status reset as for
// no save), the unlock reset after every restore, the two pulsing waves that
// never share an overlay, and the fade-out's entry step.
#include <gtest/gtest.h>

#include <string>

#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/ProgressStreamLayout.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {
struct FrontEndMode : WorldHeapTest {
  FrontEndMode() { withNodeSubsystems = false; }
  void SetUp() override {
    WorldHeapTest::SetUp();
    progress = new ("test", 0, 0x1001) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  }
  void TearDown() override {
    frontEnd->Release();
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_unGameFlags = 0;
    delete progress;
    WorldHeapTest::TearDown();
  }
  void storeLength(uint32_t length) {
    for (int i = 0; i < 4; ++i) g_loadedData[i] = uint8_t(length >> (24 - 8 * i));
  }
  CGameProgress* progress = nullptr;
  CGameMode_FullFrontEnd* frontEnd = nullptr;
};

// A loaded slot whose length word claims more than the 92,160-byte stream is refused and logged; the status is
// reset as for no save (the Z counts cleared) instead of being read past the stream's end. Lengths within the
// stream, and a length of 0 (nothing stored), are taken.
TEST_F(FrontEndMode, AStoredStatusLongerThanTheStreamIsRefusedAndTheStatusReset) {
  struct Case {
    uint32_t length;
    bool refused;
  };
  for (const Case c : {Case{0xFFFFFFFFu, true}, Case{FSAVESTREAM_SIZE + 1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.length);
    g_globalData.m_unGameFlags = GAMEFLAG_SAVESLOTINUSE;
    storeLength(c.length);
    progress->m_nTokens = 7;
    progress->m_nSavedTokens = 5;
    const std::string log = LogOf([&] { frontEnd->RestoreSavedInfo(); });
    EXPECT_EQ(log.find("CGameMode_FullFrontEnd: ERROR - stored status of " + std::to_string(c.length) +
                       " bytes refused, the status reset\n") != std::string::npos,
              c.refused)
        << log;
    // Refused: cleared as for no save. Taken: the Z count goes back to the one recorded at the save.
    EXPECT_EQ(progress->m_nTokens, c.refused ? 0 : 5);
  }
  storeLength(0);
}

// After every restore unlock bit 142 is set and 138, 140, 141, 143, 144 and 145 are clear, with the set count
// following.
TEST_F(FrontEndMode, TheUnlockResetLeavesOnlyBit142OfItsBits) {
  for (bool slot : {false, true}) {
    SCOPED_TRACE(slot);
    g_globalData.m_unGameFlags = slot ? GAMEFLAG_SAVESLOTINUSE : 0u;
    storeLength(0);
    FP_CBitBlock& bits = progress->m_xBonusBits;
    for (unsigned bit : {138u, 140u, 141u, 143u, 144u, 145u}) bits.Set(bit);
    bits.Clear(142);
    const unsigned before = bits.m_unSetCount;
    frontEnd->RestoreSavedInfo();
    for (unsigned bit : {138u, 140u, 141u, 143u, 144u, 145u}) EXPECT_FALSE(bits.Test(bit)) << bit;
    EXPECT_TRUE(bits.Test(142));
    EXPECT_EQ(bits.m_unSetCount, before - 6 + 1);
    EXPECT_TRUE(CGameMode_FullFrontEnd::UnlockBitSet(142));
    EXPECT_FALSE(CGameMode_FullFrontEnd::UnlockBitSet(184));  // beyond the bits the front end reads
  }
}

// The two waves start at different overlays, counters 0 and 70, both rising; however long they run (missing
// overlays skipped), they never share an index.
TEST_F(FrontEndMode, TheTwoWavesNeverShareAnOverlay) {
  EXPECT_NE(frontEnd->m_axWaveSlots[0].index, frontEnd->m_axWaveSlots[1].index);
  EXPECT_EQ(frontEnd->m_axWaveSlots[0].alpha, 0);
  EXPECT_EQ(frontEnd->m_axWaveSlots[1].alpha, 70);
  for (int i = 0; i < 1000; ++i) {
    frontEnd->UpdateWaveOverlays();
    ASSERT_NE(frontEnd->m_axWaveSlots[0].index, frontEnd->m_axWaveSlots[1].index) << i;
    for (const auto& slot : frontEnd->m_axWaveSlots) ASSERT_TRUE(slot.index >= 0 && slot.index < 8);
  }
}

// Entering the fade-out switches the idle timer off; the same state again runs no entry step.
TEST_F(FrontEndMode, TheFadeOutStopsTheIdleTimer) {
  frontEnd->m_fAttractTimer = 12.0f;
  LogOf([&] { frontEnd->ChangeState(FRONTENDSTATE_FADINGOUT); });
  EXPECT_EQ(frontEnd->m_boAttractEnabled, 0);
  EXPECT_EQ(frontEnd->m_fAttractTimer, 0.0f);
  frontEnd->m_boAttractEnabled = 1;
  frontEnd->ChangeState(FRONTENDSTATE_FADINGOUT);
  EXPECT_EQ(frontEnd->m_boAttractEnabled, 1);
}
}  // namespace
