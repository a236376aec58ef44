// The band mode's state: its character and instrument slots (a slot past the
// table logged once and left out), the star of the show, the pause holding
// the held instrument quiet, the stage's flowers gathered by kind (eight of
// a kind at most), and the band mode forgotten when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/minigames/band/CBandGame.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "game/minigames/band/CPropBandCharacter.h"
#include "game/minigames/band/CPropBandInstrument.h"
#include "game/minigames/band/CRefBandFlower.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeGroup.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {
struct BandMode : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    band = bkNew(0x100D) CGameMode_FennBand(0, "FennBand World", 0);
  }
  void TearDown() override {
    if (band) band->Release();
    g_globalData.m_pxBandMode = nullptr;
    WorldHeapTest::TearDown();
  }
  static int count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }
  CGameMode_FennBand* band = nullptr;
  // The slots keep the nodes as they are given: stand-ins of identity only.
  alignas(16) char tokens[3][16] = {};
  CFWorldNode* node(int i) { return reinterpret_cast<CFWorldNode*>(tokens[i]); }
};
}  // namespace

TEST_F(BandMode, ItIsTheBandModeUntilItGoes) {
  EXPECT_EQ(g_globalData.m_pxBandMode, band);
  g_globalData.m_unGameFlags |= GAMEFLAG_REMOTEDISTANCE;
  band->Release();
  band = nullptr;
  EXPECT_EQ(g_globalData.m_pxBandMode, nullptr);
  EXPECT_EQ(g_globalData.m_unGameFlags & GAMEFLAG_REMOTEDISTANCE, 0u);
}

TEST_F(BandMode, SlotsPastTheTablesAreLoggedOnceAndLeftOut) {
  const std::string log = LogOf([&] {
    EXPECT_EQ(band->RegisterCharacter(3, node(0)), 0);
    EXPECT_EQ(band->RegisterCharacter(7, node(0)), 0);
    EXPECT_EQ(band->RegisterInstrument(8, node(1), nullptr), 0);
    EXPECT_EQ(band->RegisterInstrument(-1, node(1), nullptr), 0);
  });
  EXPECT_EQ(count(log, "character slot 3: left out"), 1);
  EXPECT_EQ(count(log, "character slot"), 1);
  EXPECT_EQ(count(log, "instrument index 8: left out"), 1);
  EXPECT_EQ(count(log, "instrument index"), 1);
  for (CFWorldNode* c : band->m_apxCharacters) EXPECT_EQ(c, nullptr);
  for (CFWorldNode* i : band->m_apxInstruments) EXPECT_EQ(i, nullptr);
}

TEST_F(BandMode, FillingTheThirdSlotResetsTheStar) {
  band->SetStarOfTheShow(1, 0);
  EXPECT_EQ(band->m_nStarOfTheShow, 1);
  EXPECT_EQ(band->RegisterCharacter(0, node(0)), 1);
  EXPECT_EQ(band->m_nStarOfTheShow, 1);
  EXPECT_EQ(band->RegisterCharacter(2, node(2)), 1);
  EXPECT_EQ(band->m_nStarOfTheShow, BAND_NO_STAR);
  band->SetStarOfTheShow(5, 0);
  EXPECT_EQ(band->m_nStarOfTheShow, BAND_NO_STAR);
  band->Forget(node(2));
  EXPECT_EQ(band->m_apxCharacters[2], nullptr);
}

TEST_F(BandMode, ThePauseSilencesTheHeldInstrumentOnlyInPlay) {
  TBandVoices voices;
  ASSERT_EQ(band->RegisterInstrument(BAND_SYNTH_SLOT, node(0), &voices), 1);
  band->m_nSelectedInstrument = BAND_SYNTH_SLOT;
  EXPECT_EQ(band->SelectedVoices(), &voices);
  voices.m_anNoteSounds[0] = voices.m_anNoteSounds[3] = 5;
  voices.m_boNoteHeld = 1;
  band->m_eState = BANDSTATE_CHOOSEMUSIC;
  band->SilenceForPause();
  EXPECT_EQ(voices.m_boSilenced, 0);
  EXPECT_EQ(voices.m_anNoteSounds[0], 5);
  band->m_eState = BANDSTATE_PLAYING;
  band->SilenceForPause();
  EXPECT_EQ(voices.m_boSilenced, 1);
  EXPECT_EQ(voices.m_boNoteHeld, 0);
  for (int32_t handle : voices.m_anNoteSounds) EXPECT_EQ(handle, 0);
  band->RestoreAfterPause();
  EXPECT_EQ(voices.m_boSilenced, 0);
}

TEST_F(BandMode, TheStarIsTheFirstLeaderElseTheInstrumentsOwnCharacter) {
  EXPECT_EQ(gBandChooseStar(band, BAND_SYNTH_SLOT), BAND_NO_STAR);  // nobody to play it
  CPropBandCharacter* characters[3] = {};
  const uint32_t leaderInstruments[3] = {0u, 1u << (31 - 7), (1u << (31 - 7)) | (1u << (31 - 3))};
  for (int c = 0; c < 3; ++c) {
    characters[c] = GAME_NEW CPropBandCharacter();
    characters[c]->entityClass = fCreateEntityClass(&fFennBandCharacterDescriptor);
    band::settingsOf<TECFennBandCharacterParameters>(characters[c]->entityClass, FENTCLASS_FENNBANDCHARACTER)
        ->leaderInstruments = leaderInstruments[c];
    band->RegisterCharacter(c, characters[c]);
  }
  CPropBandInstrumentSynth* synth = GAME_NEW CPropBandInstrumentSynth();
  synth->entityClass = fCreateEntityClass(&fFennBandInstrumentSynthDescriptor);
  CPropBandInstrumentGuitar* guitar = GAME_NEW CPropBandInstrumentGuitar();
  guitar->entityClass = fCreateEntityClass(&fFennBandInstrumentGuitarDescriptor);
  auto* guitarSettings =
      band::settingsOf<TECFennBandInstrumentParameters>(guitar->entityClass, FENTCLASS_FENNBANDINSTRUMENT);
  guitarSettings->characterIndex = 1;
  band->RegisterInstrument(BAND_SYNTH_SLOT, synth, &synth->m_xVoices);
  band->RegisterInstrument(2, guitar, &guitar->m_xVoices);
  EXPECT_EQ(gBandChooseStar(band, 7), 1);  // character 1 is the first to lead the drums
  EXPECT_EQ(gBandChooseStar(band, BAND_SYNTH_SLOT), 2);
  EXPECT_EQ(gBandChooseStar(band, 2), 1);  // nobody leads it: its own character
  guitarSettings->characterIndex = 2;
  EXPECT_EQ(gBandChooseStar(band, 2), 2);
  guitarSettings->characterIndex = 5;  // a character slot past the table: no star
  EXPECT_EQ(gBandChooseStar(band, 2), BAND_NO_STAR);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(synth), static_cast<CFWorldNode*>(guitar)}) n->Delete();
  for (CPropBandCharacter* c : characters) c->Delete();
}

TEST_F(BandMode, TheStagesFlowersAreGatheredByKindEightOfAKindAtMost) {
  // Ten flowers of kind 0, two of kind 3 (any kind but 0 is the second set), and a member that is no flower.
  std::vector<CRefBandFlower*> flowers;
  const int kinds[12] = {0, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  CFWorldNodeGroup* group = GAME_NEW CFWorldNodeGroup();
  group->members = static_cast<CFWorldNode**>(bkHeapCalloc(13 * sizeof(CFWorldNode*), 0, __FILE__, __LINE__, 0x100D));
  for (int k = 0; k < 12; ++k) {
    CRefBandFlower* f = GAME_NEW CRefBandFlower();
    f->entityClass = fCreateEntityClass(&fFennBandFlowerDescriptor);
    fFennBandFlowerSettings(f->entityClass)->kind = uint8_t(kinds[k]);
    f->ShowNode(1);
    flowers.push_back(f);
    group->members[k] = f;
  }
  CPropBandCharacter* stranger = GAME_NEW CPropBandCharacter();
  group->members[12] = stranger;
  group->memberCount = group->memberCapacity = 13;
  LogCapture log;
  gBandGatherFlowers(band, group);
  EXPECT_EQ(band->m_boFlowersGathered, 1);
  EXPECT_EQ(band->m_anFlowerCount[0], 8);
  EXPECT_EQ(band->m_anFlowerCount[1], 2);
  EXPECT_EQ(band->m_apxFlowers[1][0], flowers[1]);
  EXPECT_EQ(band->m_apxFlowers[1][1], flowers[8]);
  EXPECT_EQ(band->m_apxFlowers[0][7], flowers[9]);
  // The two past eight are hidden and said once.
  EXPECT_EQ(count(log.Text(), "CGameMode_FennBand: ERROR - more than eight flowers of kind 0: left out\n"), 1)
      << log.Text();
  for (int k = 0; k < 12; ++k) EXPECT_EQ((flowers[size_t(k)]->nodeFlags & FNODE_SHOWN) != 0, k < 10) << k;
  // A flower that goes leaves its set, which closes up.
  flowers[1]->Delete();
  EXPECT_EQ(band->m_anFlowerCount[1], 1);
  EXPECT_EQ(band->m_apxFlowers[1][0], flowers[8]);
  for (int k = 0; k < 12; ++k)
    if (k != 1) flowers[size_t(k)]->Delete();
  EXPECT_EQ(band->m_anFlowerCount[0], 0);
  stranger->Delete();
  group->Delete();
  // Not a group: nothing gathered, and not asked again.
  band->m_boFlowersGathered = 0;
  gBandGatherFlowers(band, nullptr);
  EXPECT_EQ(band->m_boFlowersGathered, 1);
}
