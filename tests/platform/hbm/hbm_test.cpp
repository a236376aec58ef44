// The home-button menu library: its data checked whole on creation (one row a
// fault), the focus moved by d-pad and pointer, choices by A, HOME and B, the
// black-out ending in a reset, the sounds it plays, and its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ax/ax.h"
#include "platform/gx/gx.h"
#include "platform/gx/gx_host.h"
#include "platform/hbm/hbm.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os_system.h"
#include "tools/hbm_writer.h"

namespace {

// The member initialisers build a complete valid set for each object, so a test can spoil one
// block and keep the other four good.
struct Blocks {
  std::vector<uint8_t> layout = tools::writeHbmLayout(tools::demoHbmLayout());
  std::vector<uint8_t> messages = tools::writeHbmMessages(tools::demoHbmMessages());
  std::vector<uint8_t> config = tools::writeHbmConfig(tools::HbmConfigSpec{});
  std::vector<uint8_t> speaker = tools::writeHbmSounds(tools::demoHbmSpeakerSounds());
  std::vector<uint8_t> buttons = tools::writeHbmSounds(tools::demoHbmButtonSounds());
};

// Fixture that owns the storage whose raw pointers info() hands out. Resizing or reassigning a
// block after info() leaves that struct with stale pointers and sizes, so change the blocks first
// and call info() afterwards.
struct Hbm : ::testing::Test {
  Blocks blocks;
  std::vector<uint8_t> work = std::vector<uint8_t>(0x80000);
  // 0x19000 is a size in bytes; halved, it gives 51200 samples of two bytes. The calls that pass
  // 0x19000 count bytes too.
  std::vector<int16_t> soundBuffer = std::vector<int16_t>(0x19000 / 2);
  KPADStatus pads[4] = {};
  HBMControllerData controllers = {};

  void SetUp() override {
    hostHbmReset();
    hostOsCaptureReport(true);
    // All four ports get a pad, so a test makes a port absent by setting its kpad to null.
    for (int k = 0; k < 4; ++k) controllers.wiiCon[k].kpad = &pads[k];
  }
  void TearDown() override {
    hostOsTakeReport();
    hostOsCaptureReport(false);
    hostHbmReset();
  }
  // The language goes in as the region. Sizes are read from the vectors at the time of the call,
  // so a block cut short is passed with its shortened size. The button sounds are not part of this
  // struct; they go to HBMCreateMemorySound.
  HBMDataInfo info(int language = 1) {
    HBMDataInfo i = {};
    i.layoutBuf = blocks.layout.data();
    i.spkSeBuf = blocks.speaker.data();
    i.msgBuf = blocks.messages.data();
    i.configBuf = blocks.config.data();
    i.mem = work.data();
    i.region = language;
    i.memSize = uint32_t(work.size());
    i.frameDelta = 1.0f;
    i.adjustX = 1.3684211f;
    i.adjustY = 1.0f;
    i.layoutSize = uint32_t(blocks.layout.size());
    i.spkSeSize = uint32_t(blocks.speaker.size());
    i.msgSize = uint32_t(blocks.messages.size());
    i.configSize = uint32_t(blocks.config.size());
    return i;
  }
  // The order matters: the sounds are refused until the menu is created, and HBMInit is what opens
  // it. The function returns void because ASSERT_EQ needs that.
  void create() {
    const HBMDataInfo i = info();
    ASSERT_EQ(HBMCreate(&i), 1) << hostOsTakeReport();
    ASSERT_EQ(HBMCreateMemorySound(blocks.buttons.data(), soundBuffer.data(), 0x19000, uint32_t(blocks.buttons.size())), 1);
    HBMInit();
  }
  // One frame with these buttons newly pressed on port 0.
  int press(uint32_t buttons) {
    pads[0].trigger = buttons;
    const int r = HBMCalc(&controllers);
    // Cleared so that the press lasts one frame and a later direct HBMCalc sees no button. The
    // pointer fields are left alone, so a pointer position set earlier still applies during a
    // press.
    pads[0].trigger = 0;
    return r;
  }
};

// Big-endian patches of a block.
void set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  // High byte first: 300 is 0x012C and is stored as 01 2C. Both bytes must already lie inside the
  // block, as nothing here grows it.
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // The shifts run 24, 16, 8, 0, so 0x10000 is stored as 00 01 00 00.
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// Each row spoils one thing in an otherwise good set and names a fragment of the log line expected
// for it. The offset 0xFFFFFFF0 is there to catch a bounds check that adds in 32 bits and wraps
// round to a small number. Clearing the end of the last text tests the terminator, not the offset.
TEST_F(Hbm, ABadSetIsRefusedAndLogged) {
  const struct {
    const char* name;
    std::function<void(Blocks&)> spoil;
    const char* logged;
  } cases[] = {
      {"layout magic", [](Blocks& b) { b.layout[0] = 'X'; }, "refused the layout - layout: not an \"HBML\" block"},
      {"layout cut", [](Blocks& b) { b.layout.resize(10); }, "layout: header cut short"},
      {"layout version", [](Blocks& b) { set16(b.layout, 4, 2); }, "layout: version 2"},
      {"no buttons", [](Blocks& b) { set16(b.layout, 6, 0); }, "layout: 0 buttons"},
      {"too many buttons", [](Blocks& b) { set16(b.layout, 6, 9); }, "layout: 9 buttons"},
      {"button table past the end", [](Blocks& b) { b.layout.resize(b.layout.size() - 1); }, "button table outside"},
      {"button table offset huge", [](Blocks& b) { set32(b.layout, 12, 0xFFFFFFF0u); }, "button table outside"},
      {"button outside the space", [](Blocks& b) { set16(b.layout, 16, 300); }, "button 0 outside the space"},
      {"button too small", [](Blocks& b) { set16(b.layout, 20, 4); }, "button 0 smaller"},
      {"button choice", [](Blocks& b) { set16(b.layout, 26, 7); }, "button 0 has choice 7"},
      {"button message missing", [](Blocks& b) { set16(b.layout, 24, 9); }, "a button names a missing message"},
      {"title message missing", [](Blocks& b) { set16(b.layout, 8, 4); }, "its title names a missing message"},
      {"messages magic", [](Blocks& b) { b.messages[3] = 0; }, "not an \"HBMM\" block"},
      {"no languages", [](Blocks& b) { set16(b.messages, 4, 0); }, "messages: 0 languages"},
      {"too many messages", [](Blocks& b) { set16(b.messages, 6, 65); }, "messages: 65 messages"},
      {"message table outside", [](Blocks& b) { set32(b.messages, 8, 0x7FFFFFFFu); }, "offset table outside"},
      {"text offset outside", [](Blocks& b) { set32(b.messages, 12, 0x10000u); }, "text 0.0 outside the block"},
      {"text not ended", [](Blocks& b) { b.messages.back() = 'x'; }, "text 6.3 outside the block or not ended"},
      {"config magic", [](Blocks& b) { b.config[0] = 0; }, "not an \"HBMC\" block"},
      {"config cut", [](Blocks& b) { b.config.resize(20); }, "config: cut short"},
      {"black-out of 0", [](Blocks& b) { set16(b.config, 6, 0); }, "black-out of 0 frames"},
      {"cursor size", [](Blocks& b) { set16(b.config, 0x1C, 65); }, "cursor size 65"},
      {"speaker rate", [](Blocks& b) { set16(b.speaker, 6, 22050); }, "rate 22050 Hz"},
      {"speaker none", [](Blocks& b) { set16(b.speaker, 4, 0); }, "sounds: 0 sounds"},
      {"speaker samples outside", [](Blocks& b) { set32(b.speaker, 12, 0x10000u); }, "sound 0 outside the block"},
      {"speaker samples too many", [](Blocks& b) { set32(b.speaker, 12, 0x40000u); }, "sound 0 of 262144 samples"},
      {"speaker samples none", [](Blocks& b) { set32(b.speaker, 12, 0); }, "sound 0 of 0 samples"},
      {"speaker offset outside", [](Blocks& b) { set32(b.speaker, 8, 0xFFFFFFFFu); }, "sound 0 outside the block"},
  };
  for (const auto& c : cases) {
    // A fresh set each round, so that one row's fault does not carry into the next and hide the
    // one under test.
    Blocks spoilt;
    c.spoil(spoilt);
    // Assigned before info(), which takes its pointers and sizes from the fixture's blocks.
    blocks = spoilt;
    const HBMDataInfo i = info();
    EXPECT_EQ(HBMCreate(&i), 0) << c.name;
    // Taken once into a string because two searches are made in the same text.
    const std::string log = hostOsTakeReport();
    EXPECT_NE(log.find("HBM: refused the "), std::string::npos) << c.name << ": " << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    HBMInit();
    EXPECT_FALSE(hostHbmOpen()) << c.name << ": a refused set opens nothing";
  }
}

TEST_F(Hbm, MissingBlocksAndWorkMemoryAreRefused) {
  HBMDataInfo i = info();
  i.mem = nullptr;
  EXPECT_EQ(HBMCreate(&i), 0);
  EXPECT_NE(hostOsTakeReport().find("no work memory"), std::string::npos);
  // Rebuilt from good values, so that the configuration is the only thing missing this time.
  i = info();
  i.configBuf = nullptr;
  EXPECT_EQ(HBMCreate(&i), 0);
  EXPECT_NE(hostOsTakeReport().find("a data block is missing"), std::string::npos);
  EXPECT_EQ(HBMCreate(nullptr), 0);
  // The sounds before the menu, a bad sound set, and a buffer too small.
  EXPECT_EQ(HBMCreateMemorySound(blocks.buttons.data(), soundBuffer.data(), 0x19000, uint32_t(blocks.buttons.size())), 0);
  EXPECT_NE(hostOsTakeReport().find("the menu is not created"), std::string::npos);
  i = info();
  ASSERT_EQ(HBMCreate(&i), 1);
  // A well-formed block holding a single sound of three samples: its count is refused, not its
  // format.
  const std::vector<uint8_t> one = tools::writeHbmSounds({{1, 2, 3}});
  EXPECT_EQ(HBMCreateMemorySound(one.data(), soundBuffer.data(), 0x19000, uint32_t(one.size())), 0);
  EXPECT_NE(hostOsTakeReport().find("sounds: 1 sounds"), std::string::npos);
  // The buffer itself is still large; only the stated size of 64 bytes is too small, so the
  // refusal must come from that argument.
  EXPECT_EQ(HBMCreateMemorySound(blocks.buttons.data(), soundBuffer.data(), 64, uint32_t(blocks.buttons.size())), 0);
  EXPECT_NE(hostOsTakeReport().find("the buffer has 64"), std::string::npos);
}

TEST_F(Hbm, TheLanguageChoosesTheTexts) {
  const struct {
    int language;
    // The German text is split after \xDF because a hex escape takes in every hex digit that
    // follows, and the "e" of "en" is one.
    const char* close;
  } cases[] = {{0, "Close"}, {1, "Close"}, {2, "Schlie\xDF" "en"}, {3, "Fermer"}, {6, "Sluiten"}, {40, "Close"}};
  for (const auto& c : cases) {
    // The menu is created again with no reset between, so each creation must replace the previous
    // language. 40 lies outside the languages and falls back to the "Close" text.
    const HBMDataInfo i = info(c.language);
    ASSERT_EQ(HBMCreate(&i), 1);
    EXPECT_STREQ(hostHbmMessage(1), c.close) << c.language;
  }
}

TEST_F(Hbm, ChoicesByButtons) {
  create();
  ASSERT_TRUE(hostHbmOpen());
  EXPECT_EQ(hostHbmFocus(), 0) << "the focus starts on Close";
  EXPECT_EQ(press(0), HBM_SELECT_NULL);
  EXPECT_EQ(press(KPAD_BUTTON_RIGHT), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 1);
  // Down steps forward by one just as right does, here from 1 to 2.
  EXPECT_EQ(press(KPAD_BUTTON_DOWN), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 2);
  EXPECT_EQ(press(KPAD_BUTTON_RIGHT), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 0) << "the focus wraps";
  EXPECT_EQ(press(KPAD_BUTTON_LEFT), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 2);
  // The result is the button's own choice, not its index: focus 2 gives BTN1, focus 1 gives BTN2
  // and focus 0 gives BTN3.
  EXPECT_EQ(press(KPAD_BUTTON_A), HBM_SELECT_BTN1) << "System menu";
  EXPECT_FALSE(hostHbmOpen());
  EXPECT_EQ(press(KPAD_BUTTON_A), HBM_SELECT_NULL) << "a closed menu gives nothing";

  const struct {
    uint32_t buttons;
    int result;
  } closes[] = {{KPAD_BUTTON_HOME, HBM_SELECT_HOMEBTN}, {KPAD_BUTTON_B, HBM_SELECT_HOMEBTN}, {KPAD_BUTTON_A, HBM_SELECT_BTN3}};
  for (const auto& c : closes) {
    // Opens the menu again without a new HBMCreate and puts the focus back on 0. The A row relies
    // on this: it expects BTN3, although the first menu closed with the focus on 2.
    HBMInit();
    EXPECT_EQ(press(c.buttons), c.result) << c.buttons;
  }
  // A port with no controller is not read; another port's press counts.
  HBMInit();
  controllers.wiiCon[0].kpad = nullptr;
  pads[2].trigger = KPAD_BUTTON_B;
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_HOMEBTN);
}

TEST_F(Hbm, ThePointerFocusesTheButtonUnderIt) {
  create();
  pads[0].dpdValid = 2;
  // The pointer runs from -1 to 1 on each axis, so this is x -148 and 60 below the centre, which
  // is y -60 in the menu's drawing space.
  pads[0].pos = {-148.0f / 304.0f, 60.0f / 228.0f};  // over Reset (y down)
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 1);
  pads[0].pos = {0.9f, 0.9f};  // off every button: the focus stays
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_NULL);
  EXPECT_EQ(hostHbmFocus(), 1);
  // press() leaves the pointer off every button, so A takes the button that kept the focus.
  EXPECT_EQ(press(KPAD_BUTTON_A), HBM_SELECT_BTN2);
}

TEST_F(Hbm, TheBlackOutEndsInAReset) {
  create();
  HBMStartBlackOut();
  // Frames 1 to 29 give nothing, even with B, which would otherwise close the menu. The thirtieth
  // call, below, gives the reset choice.
  for (int f = 1; f < 30; ++f) ASSERT_EQ(press(KPAD_BUTTON_B), HBM_SELECT_NULL) << f << ": input is ignored meanwhile";
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_BTN2);
}

TEST_F(Hbm, AScriptedChoice) {
  create();
  hostHbmScriptChoice(HBM_SELECT_BTN1, 3);
  // A delay of 3 means three empty frames, with the choice on the fourth.
  for (int f = 0; f < 3; ++f) EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_NULL);
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_BTN1);
  HBMInit();
  EXPECT_EQ(HBMCalc(&controllers), HBM_SELECT_NULL) << "once only";
}

TEST_F(Hbm, TheCursorAndTheChoiceAreHeard) {
  hostAxSetOutput(HOST_AUDIO_NONE);
  AXInit();
  hostAxCapture(true);
  create();
  const std::vector<std::vector<int16_t>> sounds = tools::demoHbmButtonSounds();
  // Mixes the given number of frames and keeps every second sample, the left channel of the
  // interleaved stereo capture.
  const auto heard = [](int frames) {
    hostAxMixFrames(frames);
    std::vector<int16_t> out = hostAxTakeCapture();
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  };
  press(0);
  HBMUpdateSound();
  EXPECT_FALSE(hostAxOneShotPlaying()) << "nothing moved, nothing heard";
  press(KPAD_BUTTON_RIGHT);
  // The move only asks for the tick; this call starts it.
  HBMUpdateSound();
  hostAxTakeCapture();  // the frames the open menu paced before its sound began
  // The division drops any remainder, so the size check that follows holds only for a sound that
  // fills whole audio frames.
  std::vector<int16_t> tick = heard(int(sounds[0].size()) / AX_FRAME_SAMPLES);
  ASSERT_EQ(tick.size(), sounds[0].size());
  EXPECT_EQ(tick, sounds[0]);
  press(KPAD_BUTTON_A);  // the chime starts at the choice itself
  EXPECT_TRUE(hostAxOneShotPlaying());
  hostAxTakeCapture();
  std::vector<int16_t> chime = heard(int(sounds[1].size()) / AX_FRAME_SAMPLES);
  EXPECT_EQ(chime, sounds[1]);
  // Undone here because TearDown does not touch the audio state, which would otherwise carry over
  // into later tests.
  hostAxCapture(false);
  AXQuit();
  hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
}

// The game's set-up for the menu's drawing: vertex format 4, an orthographic 608 × 456 space.
void menuDisplay() {
  GXInit(nullptr, 0);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  GXSetScissor(0, 0, 640, 480);
  GXSetNumChans(1);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCurrentMtx(3);
  Mtx44 m;
  // The same bounds as pixelAt() uses: x from -304 to 304, and y from 228 at the top to -228.
  C_MTXOrtho(m, 228, -228, -304, 304, 0, 500);
  GXSetProjection(m, GX_ORTHOGRAPHIC);
  // Magenta shows up any pixel the menu fails to cover, and the farthest depth lets whatever is
  // drawn pass the LEQUAL test.
  hostGxFillEfb(GXColor{255, 0, 255, 255}, 0xFFFFFF);
}

// The EFB pixel at a point of the menu's space.
GXColor pixelAt(float x, float y) {
  // Shifts the origin to the top left, turns y downwards and scales to 640 × 480, dropping
  // fractions: (-290, -200) becomes pixel (14, 450).
  return hostGxEfbPixel(int((x + 304) * 640 / 608), int((228 - y) * 480 / 456));
}

TEST_F(Hbm, ThePicture) {
  create();
  menuDisplay();
  const tools::HbmConfigSpec colours;
  HBMDraw();
  // Packs to 0xRRGGBB00 with the low byte zero, the form in which the configuration's colours are
  // compared; alpha is ignored.
  const auto rgb = [](GXColor c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8; };
  EXPECT_EQ(rgb(pixelAt(-290, -200)), colours.background);
  EXPECT_EQ(rgb(pixelAt(-180, 90)), colours.focused) << "Close has the focus";
  EXPECT_EQ(rgb(pixelAt(-270, -90)), colours.button) << "Reset";
  // The label's texels are lit in the text colour inside the button.
  int lit = 0;
  // Looks at 120 × 30 points. The scale to pixels is above 1, so no pixel is counted twice.
  for (int x = -60; x < 60; ++x)
    for (int y = 55; y < 85; ++y) lit += rgb(pixelAt(float(x), float(y))) == colours.text;
  EXPECT_GT(lit, 100);
  EXPECT_EQ(hostHbmFramesDrawn(), 1);

  // The black-out darkens everything; half way the background is at half.
  HBMStartBlackOut();
  // 15 of the black-out's 30 frames, so each channel should be halved: 0x18 to 12 and 0x40 to 32.
  for (int f = 0; f < 15; ++f) HBMCalc(&controllers);
  // Sets up and clears again, so that the darkened picture is not drawn over the first one.
  menuDisplay();
  HBMDraw();
  const GXColor half = pixelAt(-290, -200);
  EXPECT_EQ(half.r, uint8_t(0x18 / 2));
  EXPECT_EQ(half.b, uint8_t(0x40 / 2));
}

}  // namespace
