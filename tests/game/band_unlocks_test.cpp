// The band's items by the game's progress: an instrument or piece is offered
// once its bonus bit is set (the first of a kind with nothing unlocked is
// always offered), glows as new until chosen, and everything is open, never
// new, on a start from the command line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/CGameProgress.h"
#include "game/minigames/band/BandUnlocks.h"

namespace {
struct Progress {
  explicit Progress(const std::vector<int>& bits) : progress(std::make_unique<CGameProgress>()) {
    progress->m_xBonusBits.Init(NOOF_BONUSBITS, storage);
    for (int bit : bits) progress->m_xBonusBits.Set(unsigned(bit));
  }
  unsigned char storage[NOOF_BONUSBITS / 8] = {};
  std::unique_ptr<CGameProgress> progress;
};
}  // namespace

TEST(BandUnlocks, ItemBitsAreTheInstrumentsThenThePieces) {
  struct Case {
    int index, instrumentBit, pieceBit;
  };
  for (const Case& c : {Case{0, 148, 156}, Case{7, 155, 163}, Case{9, BONUSBIT_NONE, 165},
                        Case{8, BONUSBIT_NONE, 164}, Case{10, BONUSBIT_NONE, BONUSBIT_NONE},
                        Case{-1, BONUSBIT_NONE, BONUSBIT_NONE}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(gBandInstrumentBit(c.index), c.instrumentBit);
    EXPECT_EQ(gBandPieceBit(c.index), c.pieceBit);
  }
  EXPECT_EQ(gBandSeenBit(148), 1u);
  EXPECT_EQ(gBandSeenBit(165), 1u << 17);
  EXPECT_EQ(gBandSeenBit(147), 0u);
  EXPECT_EQ(gBandSeenBit(BONUSBIT_NONE), 0u);
}

TEST(BandUnlocks, OfferedAndNewFollowTheBitsSeenAndADirectStart) {
  struct Case {
    std::vector<int> set;
    int allOpen, bit;
    uint32_t seen;
    bool open, isNew;
  };
  const uint32_t seen151 = gBandSeenBit(151);
  for (const Case& c : {
           Case{{151}, 0, 151, 0, true, true},          // unlocked, not chosen yet
           Case{{151}, 0, 151, seen151, true, false},   // chosen this visit
           Case{{151}, 0, 152, 0, false, false},        // locked
           Case{{151}, 0, 148, 0, false, false},        // another instrument unlocked: the first is not given
           Case{{164}, 0, 148, 0, true, false},         // no instrument unlocked: the first is offered, not new
           Case{{164}, 0, 149, 0, false, false},
           Case{{164}, 0, 156, 0, false, false},        // a piece unlocked: the first piece is not given
           Case{{164}, 0, 164, 0, true, true},
           Case{{151}, 0, 156, 0, true, false},         // no piece unlocked
           Case{{}, 1, 155, 0, true, false},            // a direct start: all open, none new
           Case{{155}, 1, 155, 0, true, false},
           Case{{151}, 0, 147, 0, false, false},        // not a band bit
           Case{{151}, 1, BONUSBIT_NONE, 0, false, false},
       }) {
    SCOPED_TRACE(testing::Message() << "bit " << c.bit << " allOpen " << c.allOpen);
    Progress p(c.set);
    EXPECT_EQ(gBandItemOpen(p.progress.get(), c.bit, c.allOpen), c.open);
    EXPECT_EQ(gBandItemNew(p.progress.get(), c.bit, c.seen, c.allOpen), c.isNew);
  }
  EXPECT_TRUE(gBandItemOpen(nullptr, 152, 0));
  EXPECT_FALSE(gBandItemNew(nullptr, 152, 0, 0));
}
