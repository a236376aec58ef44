// Opening the display in each TV standard, the frame (flip, clear) and what
// reaches the graphics and video hardware.
#include <gtest/gtest.h>

#include "display/renderstate.h"
#include "display/view.h"
#include "platform/gx/gx_host.h"
#include "platform/vi/vi.h"
#include "tests/display/display_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/log_capture.h"

namespace {

// Checks the display through three kinds of evidence: the text it logs, the fields of
// bDisplayInfo, and what the GX and VI hosts recorded or show. A test usually opens the display
// with the fixture's open, which returns the log of that step, and this substring search picks out
// the expected message. Drawing tests need the display open first, and put hostGxRecord(true) and
// hostGxRecord(false) round the calls they examine. The display's state is global, so a test that
// opens it again in another mode closes it in between; the fixture's TearDown closes whatever is
// still open.
bool contains(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST_F(DisplayTest, StartUpReportsTheCable) {
  EXPECT_TRUE(contains(initLog, "Digital AV Cable not connected. Progressive display mode isn't available\n"));
}

// Skinning, particles and string overlays write through the locked cache: 16 KB of memory of its own
// while the display is up (ASan sees a write outside it), none after shutdown.
TEST_F(DisplayTest, LockedCacheIsScratchMemoryWhileTheDisplayIsUp) {
  ASSERT_NE(bLockedCache, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bLockedCache) % 32, 0u);
  auto* scratch = static_cast<volatile uint8_t*>(bLockedCache);
  // Each byte gets the low eight bits of its index, so the last one, 16383 or 0x3FFF, must read
  // 0xFF. The volatile pointer keeps the compiler from dropping the writes.
  for (size_t i = 0; i < 16 * 1024; ++i) scratch[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(scratch[16 * 1024 - 1], 0xFF);
  {
    LogCapture quiet;
    bShutdownDisplay();
    EXPECT_EQ(bLockedCache, nullptr);
    ASSERT_EQ(bInitDisplay(), 1);  // for the fixture's own shutdown
  }
  EXPECT_NE(bLockedCache, nullptr);
}

TEST_F(DisplayTest, TooManyLinesForNtscAreClamped) {
  const std::string log = open(640, 574, BDISPLAYFLAG_NTSC);
  EXPECT_TRUE(contains(log, "bChooseDisplay: Unsupported Y-res (574), defaulting to max: 480\n")) << log;
  int w = 0, h = 0, c = 0, z = 0;
  bdGetDisplayInfo(&w, &h, &c, &z);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // The fixture asks for 32 and 24 bits, but the colour depth comes back as 24.
  EXPECT_EQ(c, 24);
  EXPECT_EQ(z, 24);
}

TEST_F(DisplayTest, TooWideIsClampedTo640) {
  const std::string log = open(800, 480, BDISPLAYFLAG_NTSC);
  EXPECT_TRUE(contains(log, "bChooseDisplay: Unsupported X-res (800), defaulting to max: 640 [hardware max = 720]\n"))
      << log;
  EXPECT_EQ(bDisplayInfo.width, 640);
  // Half of the clamped width, not of the 800 asked for.
  EXPECT_EQ(bDisplayInfo.halfWidth, 320);
}

TEST_F(DisplayTest, PictureIsCentredInTheModesLines) {
  open(640, 480, BDISPLAYFLAG_PAL);
  EXPECT_EQ(bDisplayInfo.renderMode.viYOrigin, 47);  // (574 - 480) / 2
  // Centred in the 720 hardware columns: (720 - 640) / 2.
  EXPECT_EQ(bDisplayInfo.renderMode.viXOrigin, 40);
  // Without this close the second open would be refused and the PAL origin would stay.
  bdCloseDisplay();
  open(640, 480, BDISPLAYFLAG_NTSC);
  EXPECT_EQ(bDisplayInfo.renderMode.viYOrigin, 0);
}

TEST_F(DisplayTest, AntiAliasedNtscUsesHalfTheLinesAnd16Bits) {
  const std::string log = open(640, 480, BDISPLAYFLAG_NTSC | BDISPLAYFLAG_ANTIALIAS);
  // Two lines more than half of the 480 in the external frame buffer.
  EXPECT_EQ(bDisplayInfo.renderMode.efbHeight, 242);
  EXPECT_EQ(bDisplayInfo.renderMode.xfbHeight, 480);
  int c = 0, z = 0;
  bdGetDisplayInfo(nullptr, nullptr, &c, &z);
  EXPECT_EQ(c, 16);
  EXPECT_EQ(z, 16);
  EXPECT_TRUE(contains(log, "Anti alias mode used .... no alpha in EFB: RGB565\n")) << log;
}

TEST_F(DisplayTest, TvStandardFromTheConsole) {
  struct Case {
    uint32_t tvFormat;
    unsigned int flags;
    const char* message;  // nullptr: none expected
    unsigned int standard;
    uint32_t tvMode;
  };
  // With no flags the console's own format picks NTSC, PAL or MPAL. EURGB60 is taken only when its
  // flag is passed; with no flags on such a console the choice falls back to NTSC.
  const Case cases[] = {
      {VI_NTSC, 0, "bChooseDisplay: Auto selecting NTSC mode\n", BDISPLAYFLAG_NTSC, VI_TVMODE_NTSC_INT},
      {VI_PAL, 0, "bChooseDisplay: Auto selecting PAL mode\n", BDISPLAYFLAG_PAL, VI_TVMODE_PAL_INT},
      {VI_MPAL, 0, "bChooseDisplay: Auto selecting MPAL mode\n", BDISPLAYFLAG_MPAL, VI_TVMODE_MPAL_INT},
      {VI_EURGB60, BDISPLAYFLAG_EURGB60, nullptr, BDISPLAYFLAG_EURGB60, VI_TVMODE_EURGB60_INT},
      {VI_EURGB60, 0, "bChooseDisplay: NTSC & PAL flags both unset, defaulting to NTSC\n", BDISPLAYFLAG_NTSC,
       VI_TVMODE_NTSC_INT},
  };
  for (const Case& c : cases) {
    // Set before opening, because the mode is chosen during the open.
    hostViSetTvFormat(c.tvFormat);
    const std::string log = open(640, 480, c.flags);
    if (c.message) {
      EXPECT_TRUE(contains(log, c.message)) << log;
    }
    EXPECT_TRUE(bDisplayInfo.flags & c.standard) << c.tvFormat;
    EXPECT_EQ(bDisplayInfo.renderMode.viTVmode, c.tvMode);
    // Closed on every round, or the next case's open would be refused.
    logOf(bdCloseDisplay);
  }
}

TEST_F(DisplayTest, ProgressiveNeedsTheCable) {
  const std::string log = open(640, 448, BDISPLAYFLAG_NTSC | BDISPLAYFLAG_PROGRESSIVE);
  EXPECT_TRUE(contains(log, "bChooseDisplay: Progressive display mode requested but Digital AV not connected\n"));
  // The request is dropped from the stored flags as well as logged, so code that reads them sees
  // the mode in use.
  EXPECT_FALSE(bDisplayInfo.flags & BDISPLAYFLAG_PROGRESSIVE);
}

TEST_F(DisplayTest, OpeningTwiceAndClosingTwiceAreRefused) {
  int r = 0;
  open(640, 480, BDISPLAYFLAG_NTSC, &r);
  EXPECT_EQ(r, 1);
  const std::string again = open(640, 480, BDISPLAYFLAG_NTSC, &r);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(contains(again, "bbOpenDisplay: Display is already open\n"));
  const std::string log = logOf([] {
    bdCloseDisplay();
    bdCloseDisplay();
  });
  // The first close succeeds, so the message comes from the second one.
  EXPECT_TRUE(contains(log, "bdCloseDisplay: Display is not open\n"));
  EXPECT_EQ(bdBeginScene(), 0);
}

TEST_F(DisplayTest, FlipAlphaReachesTheHardwareDoubled) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  struct Case {
    int alpha;
    const char* call;
  };
  // Alpha is doubled and capped at 255: 127 gives 254, 128 would give 256 and 200 would give 400,
  // so both end at 255.
  const Case cases[] = {{127, "GXSetCopyClear(10 20 30 254, 0xffffff)"},
                        {128, "GXSetCopyClear(10 20 30 255, 0xffffff)"},
                        {200, "GXSetCopyClear(10 20 30 255, 0xffffff)"},
                        {0, "GXSetCopyClear(10 20 30 0, 0xffffff)"}};
  for (const Case& c : cases) {
    hostGxRecord(true);
    bdFlip(10, 20, 30, c.alpha, 0);
    hostGxRecord(false);
    ASSERT_FALSE(hostGxRecordedCalls().empty());
    // The clear colour has to be the flip's first GX call. Comparing the front also relies on each
    // hostGxRecord(true) starting an empty list, or later rounds would see the first round's call.
    EXPECT_EQ(hostGxRecordedCalls().front(), c.call);
  }
}

TEST_F(DisplayTest, FlipReleasesTheBlackPictureAndCounts) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  EXPECT_TRUE(bDisplayInfo.blackUntilFlip);
  EXPECT_EQ(hostViShownFrames(), 0);
  // Sampled after opening, so the difference below counts just the retrace the flip waits for.
  const uint32_t retraces = bVsyncCount;
  bdFlip(0, 0, 0, 127, 0);
  EXPECT_FALSE(hostViIsBlack());
  EXPECT_EQ(bFlipCount, 1u);
  EXPECT_EQ(hostViShownFrames(), 1);
  EXPECT_EQ(bVsyncCount - retraces, 1u);
  logOf(bdCloseDisplay);
  EXPECT_TRUE(hostViIsBlack());
}

TEST_F(DisplayTest, FlipClearMaskDecidesTheCopy) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  struct Case {
    unsigned int mask;
    std::vector<std::string> calls;  // in order, among the flip's calls
  };
  // GXCopyDisp's argument says whether the copy also clears. Mask 0 copies without clearing; 0x10
  // clears depth alone, with colour and alpha writes off and depth writes on; 0x0F does the
  // reverse.
  const Case cases[] = {
      {0, {"GXCopyDisp(0)"}},
      {0x10, {"GXSetColorUpdate(0)", "GXSetAlphaUpdate(0)", "GXSetZMode(1, 7, 1)", "GXCopyDisp(1)"}},
      {0x0F, {"GXSetColorUpdate(1)", "GXSetAlphaUpdate(1)", "GXSetZMode(0, 7, 0)", "GXCopyDisp(1)"}},
  };
  for (const Case& c : cases) {
    bdSetRenderState(BDRENDERSTATE_FLIPCLEARMASK, c.mask, 0);
    hostGxRecord(true);
    bdFlip(0, 0, 0, 127, 0);
    hostGxRecord(false);
    const auto& calls = hostGxRecordedCalls();
    size_t at = 0;
    // An ordered search: other calls may lie between the wanted ones, but the position never goes
    // back. Once one is missing, the position stays at the end and the rest of that case fails
    // too.
    for (const std::string& want : c.calls) {
      while (at < calls.size() && calls[at] != want) ++at;
      EXPECT_LT(at, calls.size()) << "mask " << c.mask << ": missing " << want;
    }
    // One call sets the depth mode for the clear and one restores it; mask 0 needs neither.
    EXPECT_EQ(hostGxCountCalls("GXSetZMode("), c.mask ? 2 : 0) << "depth mode put back after a clearing copy";
  }
}

TEST_F(DisplayTest, ClearWithoutChannelsWritesNothing) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  // Colour and depth unlike the white clear below, so that any write would show.
  hostGxFillEfb(GXColor{12, 34, 56, 78}, 0x123456);
  bClear(255, 255, 255, 127, 1.0f, 0, 0, 0, 0, 640, 480);
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) {
      const GXColor c = hostGxEfbPixel(x, y);
      ASSERT_EQ(c.r, 12);
      ASSERT_EQ(c.a, 78);
      ASSERT_EQ(hostGxEfbDepth(x, y), 0x123456u);
    }
}

TEST_F(DisplayTest, ClearFillsItsRectangleFromTheBottomLeft) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  hostGxFillEfb(GXColor{0, 0, 0, 0}, 0x123456);
  // x 10-40, y 20-60 from the bottom: EFB rows 420-459. The RGBA6 buffer keeps 6 bits: 252 reads as 255.
  bClear(252, 128, 0, 127, 0.5f, 0, 0x1F, 10, 20, 30, 40);
  // Two opposite corners inside the rectangle, then one pixel beyond each of its four edges. EFB
  // rows count from the top, so the rectangle starts at row 480 - 20 - 40 = 420.
  EXPECT_EQ(hostGxEfbPixel(10, 459).r, 255);
  EXPECT_EQ(hostGxEfbPixel(39, 420).r, 255);
  EXPECT_EQ(hostGxEfbPixel(9, 440).r, 0);
  EXPECT_EQ(hostGxEfbPixel(40, 440).r, 0);
  EXPECT_EQ(hostGxEfbPixel(20, 419).r, 0);
  EXPECT_EQ(hostGxEfbPixel(20, 460).r, 0);
  // Depth 0.5 through the orthographic depth range: written because flags bit 4 is set.
  EXPECT_NE(hostGxEfbDepth(20, 440), 0x123456u);
  // Without bit 4 the depth stays.
  hostGxFillEfb(GXColor{0, 0, 0, 0}, 0x123456);
  // The refill has blackened the colour again, so the red found below can only come from this
  // clear.
  bClear(252, 128, 0, 127, 0.5f, 0, 0xF, 10, 20, 30, 40);
  EXPECT_EQ(hostGxEfbPixel(20, 440).r, 255);
  EXPECT_EQ(hostGxEfbDepth(20, 440), 0x123456u);
}

TEST_F(DisplayTest, ClearedAndFlippedFrameMatchesGolden) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  bdBeginScene();
  bClear(40, 40, 120, 127, 1.0f, 0, 0x1F, 0, 0, 640, 480);
  // Counted from the bottom, this rectangle covers picture rows 240 to 431 on the left, and the
  // next covers rows 48 to 239 on the right. An upside-down picture would therefore not match.
  bClear(220, 200, 40, 127, 1.0f, 0, 0x0F, 64, 48, 256, 192);
  bClear(200, 40, 40, 127, 1.0f, 0, 0x0F, 320, 240, 256, 192);
  bdEndScene();
  bdFlip(0, 0, 0, 127, 0);
  int w = 0, h = 0;
  const std::vector<uint8_t>& rgb = hostViPicture(&w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // A quarter-size picture keeps the golden file small.
  std::vector<uint8_t> small;
  // Every fourth pixel of every fourth row: 160 by 120.
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      small.insert(small.end(), {p[0], p[1], p[2], 255});
    }
  expectMatchesGolden("display_clear_flip.png", w / 4, h / 4, small, 3);
}

TEST_F(DisplayTest, HangDiagnosisOfAnIdleProcessor) {
  const std::string log = logOf(bDiagnoseHang);
  EXPECT_EQ(log, "GP status 111111 --> GP appears to be not hung (waiting for input).\n");
  hostGxRecord(true);
  bSetGPHangMetric(1);
  bSetGPHangMetric(0);
  hostGxRecord(false);
  // The last three writes put zero into the same three registers that the earlier writes set: BP
  // 0x24, BP 0x23 and XF 0x1006.
  const std::vector<std::string> want = {"GXSetGPMetric(0x23, 0x16)", "GXWriteBPCommand(0x2402c004)",
                                         "GXWriteBPCommand(0x23000020)", "GXWriteXFCommand(0x1006, 0x00084400)",
                                         "GXWriteBPCommand(0x24000000)", "GXWriteBPCommand(0x23000000)",
                                         "GXWriteXFCommand(0x1006, 0x00000000)"};
  // The whole list is compared, so an extra or reordered call fails too.
  EXPECT_EQ(hostGxRecordedCalls(), want);
}

TEST_F(DisplayTest, FlipWithTheHangCheckStillPresents) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  bRenderState.hangCheck = 1;
  bdFlip(0, 0, 0, 127, 0);
  EXPECT_EQ(hostViShownFrames(), 1);
  EXPECT_EQ(GXReadDrawSync(), 1u);  // the flip's closing token
}

TEST_F(DisplayTest, ScenesAndScreenOffset) {
  // Refused because nothing is open yet.
  EXPECT_EQ(bdBeginScene(), 0);
  open(640, 448, BDISPLAYFLAG_NTSC);
  EXPECT_EQ(bdBeginScene(), 1);
  EXPECT_TRUE(bDisplayInfo.inScene);
  bdEndScene();
  EXPECT_FALSE(bDisplayInfo.inScene);
  bdSetScreenOffset(8, -4, 0);
  // The offset is added to the centred origin, not put in its place: 8 + 40 = 48 across and -4 +
  // 16 = 12 down.
  EXPECT_EQ(bDisplayInfo.renderMode.viXOrigin, 8 + (720 - 640) / 2);
  EXPECT_EQ(bDisplayInfo.renderMode.viYOrigin, -4 + (480 - 448) / 2);
}

}  // namespace
