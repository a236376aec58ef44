// The credits overlay over a table of lines: batches by their gaps, a page's
// lines released when the next batch is due, a line without commands on the
// next frame, the switch to scrolling and the wait for scrolling lines to
// leave before pages again, the ring of twenty lines, the seven pictures, and
// the two ways the credits end (the end line, the back channel).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFProperty.h"
#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_Credits.h"
#include "game/hud/frontend/CGameCreditsOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/game/string_table_package.h"

namespace {
using Lines = std::vector<std::pair<std::u16string, std::u16string>>;  // text, command string

struct CreditsOverlayTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    for (int i = 0; i < 4; ++i) pointers[i] = &channels[i];
    controller.channels = pointers;
    controller.channelCount = 4;
    overlay = GAME_NEW CGameCreditsOverlay();
    for (auto*& t : overlay->m_apxTextNodes) {
      t = bkNew(0x100D) CFWorldNodeStringOverlay();
      t->InitialiseProperties();
    }
    for (auto*& p : overlay->m_apxPictureNodes) {
      p = bkNew(0x100D) CFWorldNodeTextureOverlay();
      p->InitialiseProperties();
      p->width = p->height = 64.0f;
    }
    overlay->m_pxController = &controller;
    credits = bkNew(0x100D) CGameMode_Credits(1);
    credits->m_nState = CREDITSSTATE_RUNNING;
    CFSystem::deltaTSeconds = 0.25f;
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    for (auto* t : overlay->m_apxTextNodes) t->Delete();
    for (auto* p : overlay->m_apxPictureNodes) p->Delete();
    overlay->m_pxStringTable = nullptr;
    overlay->Delete();
    credits->Release();
    resource.table = nullptr;
    if (table) bDeleteStringTable(table);
    if (package) bkClosePackage(package);
    controller.channels = nullptr;
    controller.channelCount = 0;
    HudTest::TearDown();
  }
  // A table of no pictures and these lines, the overlay started on it.
  void start(const Lines& lines) {
    tools::StringTableSpec source;
    auto add = [&](const std::u16string& text, const std::u16string& extra) {
      tools::StringTableEntrySpec e;
      e.name = "e" + std::to_string(source.entries.size());
      e.text = text;
      e.extra = extra;
      source.entries.push_back(e);
    };
    add(u"TEXTURE_HEADER", u"");
    add(u"(0)", u"");
    for (const auto& [text, commands] : lines) add(text, commands);
    package = gPackStringTables({{"GameCreditsStringTable", source}});
    ASSERT_NE(package, nullptr);
    table = bLoadStringTableByCRC(package, bkStringCRC("GameCreditsStringTable", 0));
    ASSERT_NE(table, nullptr);
    resource.table = table;
    overlay->m_pxStringTable = &resource;
    overlay->Start();
  }
  // One frame: the overlay, then its nodes' properties as its ring would move them.
  void frame() {
    overlay->Update();
    for (auto* t : overlay->m_apxTextNodes) feUpdateProperties(t->properties, FOVERLAY_PROPERTIES, CFSystem::deltaTSeconds);
    for (auto* p : overlay->m_apxPictureNodes)
      feUpdateProperties(p->properties, FOVERLAY_PROPERTIES, CFSystem::deltaTSeconds);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  std::string text(int node) const { return narrow(overlay->m_apxTextNodes[node]->textBuffer); }
  float y(CFWorldNodeOverlay* node) const { return node->properties[FOVERLAY_Y].value; }

  _TBIInputChannel channels[4]{};
  _TBIInputChannel* pointers[4]{};
  CFController controller;
  CGameCreditsOverlay* overlay = nullptr;
  CGameMode_Credits* credits = nullptr;
  CFStringTableResource resource{0, 0u};
  _TBPackageIndex* package = nullptr;
  _TBStringTable* table = nullptr;
};
}  // namespace

TEST_F(CreditsOverlayTest, BatchesFollowTheirGapsAndAPageGoesWhenTheNextIsDue) {
  start({{u"Directed by", u"C(127,0,0,64)"}, {u"Someone", u"G(0)"}, {u"And team", u"G(2)"}, {u"Next page", u"G(1)"}});
  EXPECT_EQ(overlay->m_nState, CREDITSOVERLAY_RUNNING);
  EXPECT_EQ(y(overlay->m_apxTextNodes[0]), -350.0f);  // parked
  frames(3);  // 0.75 s: the first batch is due at 1 s
  EXPECT_EQ(overlay->m_nActiveLines, 0);
  frame();
  EXPECT_EQ(overlay->m_nActiveLines, 3);
  EXPECT_EQ(overlay->m_nLinesInBatch, 3);
  EXPECT_EQ(text(0), "Directed by");
  EXPECT_EQ(text(2), "And team");
  EXPECT_FLOAT_EQ(overlay->m_fNextEventTime, 3.0f);
  EXPECT_EQ(overlay->m_apxTextNodes[0]->properties[FOVERLAY_GREEN].value, 0.0f);
  EXPECT_EQ(overlay->m_apxTextNodes[1]->properties[FOVERLAY_GREEN].value, 1.0f);  // the colour resets per line
  frames(7);  // 2.75 s
  EXPECT_EQ(overlay->m_nActiveLines, 3);
  frame();  // 3 s: the page goes and the next comes
  EXPECT_EQ(overlay->m_nActiveLines, 1);
  EXPECT_EQ(overlay->m_nOldestTextNode, 3);
  EXPECT_EQ(text(3), "Next page");
  EXPECT_EQ(y(overlay->m_apxTextNodes[0]), -350.0f);
}

TEST_F(CreditsOverlayTest, ALineWithoutCommandsEndsItsBatchAndTheNextComesAFrameLater) {
  start({{u"Plain", u""}, {u"Second", u"G(5)"}});
  frames(4);
  EXPECT_EQ(overlay->m_nActiveLines, 1);
  EXPECT_FLOAT_EQ(overlay->m_fNextEventTime, 1.0f);  // not moved
  frame();  // a page whose time is up goes as the next batch comes
  EXPECT_EQ(overlay->m_nActiveLines, 1);
  EXPECT_EQ(text(1), "Second");
  EXPECT_FLOAT_EQ(overlay->m_fNextEventTime, 1.25f + 5.0f);
}

TEST_F(CreditsOverlayTest, ScrollingLinesRiseAndPagesWaitUntilTheyHaveLeft) {
  start({{u"", u"Sc()G(1)"}, {u"Rising", u"O(10,0)G(1)"}, {u"", u"St()G(1)"}, {u"A page", u"G(1)"}});
  frames(4);  // 1 s: Sc() asks for scrolling and shows no text
  EXPECT_EQ(overlay->m_nPendingLayout, CREDITSLAYOUT_SCROLLING);
  EXPECT_EQ(overlay->m_nActiveLines, 0);
  frames(4);  // 2 s: the switch takes that frame
  EXPECT_EQ(overlay->m_nLayout, CREDITSLAYOUT_SCROLLING);
  EXPECT_EQ(overlay->m_nActiveLines, 0);
  frame();
  ASSERT_EQ(overlay->m_nActiveLines, 1);
  CFWorldNodeStringOverlay* rising = overlay->m_apxTextNodes[0];
  frames(4 * 5);  // 5.25 s of rising, its first frame's included: 46.7 a second
  EXPECT_NEAR(y(rising), -350.0f + 700.0f * 5.25f / 15.0f, 1.0f);
  EXPECT_NEAR(rising->properties[FOVERLAY_X].value, 10.0f * 5.25f / 15.0f, 0.5f);
  // St() came due meanwhile; pages wait while the line is on screen.
  EXPECT_EQ(overlay->m_nPendingLayout, CREDITSLAYOUT_PAGES);
  EXPECT_EQ(overlay->m_nLayout, CREDITSLAYOUT_SCROLLING);
  frames(4 * 10);  // 15 s in all: at the top, released at 345
  EXPECT_EQ(overlay->m_nActiveLines, 0);
  EXPECT_EQ(y(rising), -350.0f);
  EXPECT_EQ(overlay->m_nLayout, CREDITSLAYOUT_PAGES);
  frame();
  EXPECT_EQ(text(1), "A page");
}

TEST_F(CreditsOverlayTest, TwentyLinesOnScreenHoldTheNextBatch) {
  Lines lines = {{u"", u"Sc()G(1)"}};
  for (int i = 0; i < 21; ++i) lines.push_back({u"line", u""});
  start(lines);
  frames(8);   // scrolling from 2 s
  frames(20);  // one line a frame, none off the screen yet
  EXPECT_EQ(overlay->m_nActiveLines, 20);
  EXPECT_EQ(overlay->m_nNextTextNode, 0);  // the ring is full
  const int entry = overlay->m_nCurrentEntry;
  frames(3);
  EXPECT_EQ(overlay->m_nCurrentEntry, entry);
  EXPECT_EQ(overlay->m_nActiveLines, 20);
}

TEST_F(CreditsOverlayTest, PicturesTakeTheLinesSizeAndAnEighthIsIgnored) {
  start({{u"", u"Ts(128,32)T(1)G(1)"}, {u"", u"T(0)G(1)"}});
  overlay->m_nPictureCount = 2;  // as a header naming two would give
  frames(4);
  ASSERT_EQ(overlay->m_nActivePictures, 1);
  EXPECT_EQ(overlay->m_nActiveLines, 0);  // a picture's line shows no text
  CFWorldNodeTextureOverlay* first = overlay->m_apxPictureNodes[0];
  EXPECT_FLOAT_EQ(first->properties[FOVERLAY_XSCALE].value, 2.0f);
  EXPECT_FLOAT_EQ(first->properties[FOVERLAY_YSCALE].value, 0.5f);
  overlay->m_nActivePictures = 7;
  overlay->m_xLine.pictureWidth = overlay->m_xLine.pictureHeight = 32;
  const int8_t next = overlay->m_nNextPictureNode;
  overlay->CreateTexture(0);
  EXPECT_EQ(overlay->m_nActivePictures, 7);
  EXPECT_EQ(overlay->m_nNextPictureNode, next);
  overlay->m_nActivePictures = 1;
  overlay->CreateTexture(2);  // beyond the header's list
  EXPECT_EQ(overlay->m_nActivePictures, 1);
}

TEST_F(CreditsOverlayTest, TheEndLineAndTheBackChannelBothEndTheCreditsAndTheModeFadesOut) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back" : "E()");
    if (table) bDeleteStringTable(table), table = nullptr;
    if (package) bkClosePackage(package), package = nullptr;
    credits->m_nState = CREDITSSTATE_RUNNING;
    start({{u"Last", u""}, {u"", u"E()"}, {u"Never", u"G(1)"}});
    if (back) {
      channels[3].edge = 2;
      frame();
      channels[3].edge = 0;
      EXPECT_EQ(overlay->m_nActiveLines, 0);
    } else {
      frames(6);
      EXPECT_EQ(text(0), "Last");
      EXPECT_NE(text(1), "Never");
    }
    EXPECT_EQ(overlay->m_nState, CREDITSOVERLAY_STOPPED);
    EXPECT_EQ(credits->m_nState, CREDITSSTATE_ENDING);
    frames(8);
    EXPECT_EQ(overlay->m_nState, CREDITSOVERLAY_STOPPED);
  }
}
