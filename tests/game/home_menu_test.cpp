// The home-button menu's mode: nothing until its five data resources are in,
// one opening a press (all ports, held or not), the game's volumes silent on the
// closing frame and back in sixtieths over 0.3 s, paused sounds kept paused,
// the choices handed to the reset check, and a menu that stays unavailable,
// logged, without its memory or with bad data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFDataResource.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_HomeButtonMenu.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CSFXManager.h"
#include "input/input.h"
#include "kernel/event.h"
#include "kernel/reset.h"
#include "kernel/revHeap.h"
#include "platform/dvd/dvd.h"
#include "platform/mem/mem_expheap.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"
#include "platform/wpad/wpad.h"
#include "platform/wpad/wpad_host.h"
#include "sound/reverb.h"
#include "sound/sound.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/hbm_writer.h"

namespace {

// Holds valid bytes for all five resources and a mode that has been through Init but has no data
// yet. The resources only point into these vectors, so a test that wants bad data edits them
// before loadAll, and nothing may resize them afterwards.
struct HomeMenu : WorldHeapTest {
  std::vector<uint8_t> config = tools::writeHbmConfig(tools::HbmConfigSpec{});
  std::vector<uint8_t> layout = tools::writeHbmLayout(tools::demoHbmLayout());
  std::vector<uint8_t> messages = tools::writeHbmMessages(tools::demoHbmMessages());
  std::vector<uint8_t> speaker = tools::writeHbmSounds(tools::demoHbmSpeakerSounds());
  std::vector<uint8_t> buttons = tools::writeHbmSounds(tools::demoHbmButtonSounds());
  TGameOptions options{};
  CGameMode_HomeButtonMenu* mode = nullptr;

  void SetUp() override {
    WorldHeapTest::SetUp();
    // Makes each poll a sixtieth of a second, from which the fade's poll counts follow.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bInitInput(0);
    bInstallResetCallbacks();
    // The system request and the menu's script are state outside the fixture, so they are cleared
    // here and again in TearDown.
    hostOsClearSystemRequest();
    hostDvdSetDriveStatus(DVD_STATE_BUSY);  // the game's disc, known at once
    hostHbmReset();
    hostOsCaptureReport(true);
    // The effects volume of 200 is the level the fade test expects to return to.
    options.m_nEffectsVolume = 200;
    options.m_nMusicVolume = 100;
    options.m_nSpeechVolume = 90;
    g_globalData.m_pxGameOptions = &options;
    mode = bkNew(0x100D) CGameMode_HomeButtonMenu();
    LogOf([&] { mode->Init(); });
  }
  void TearDown() override {
    delete mode;  // and its five resources
    // These globals may still point at the fixture's options or at locals of a finished test, so
    // none may be left for the next test.
    g_globalData.m_pxGameOptions = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    g_globalData.m_pxMusicHandler = nullptr;
    CGameMode_HomeButtonMenu::bRenderStatesStored = 0;
    hostOsTakeReport();
    hostOsCaptureReport(false);
    hostHbmReset();
    hostOsClearSystemRequest();
    hostDvdSetDriveStatus(DVD_STATE_END);
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    WorldHeapTest::TearDown();
  }
  // The order is config, layout, messages, speaker, buttons. Tests pair it by index with their own
  // list of blocks, so both must be kept in step.
  std::vector<CFDataResource*> resources() const {
    return {mode->m_pxConfigData, mode->m_pxLayoutData, mode->m_pxMessageData, mode->m_pxSpeakerSoundData,
            mode->m_pxButtonSoundData};
  }
  // The resource's data as a package load would leave them.
  static void give(CFDataResource* r, std::vector<uint8_t>& bytes) {
    // The bytes are borrowed, not copied. The loaded flag is set as well as the pointer and size,
    // since a resource counts as in through its flag.
    r->data = bytes.data();
    r->size = int32_t(bytes.size());
    r->flags |= FRESCLIENT_LOADED;
  }
  // This only makes the data available. The menu is created by the next poll, which is why tests
  // poll once before they press HOME.
  void loadAll() {
    give(mode->m_pxConfigData, config);
    give(mode->m_pxLayoutData, layout);
    give(mode->m_pxMessageData, messages);
    give(mode->m_pxSpeakerSoundData, speaker);
    give(mode->m_pxButtonSoundData, buttons);
  }
  // Ports with HOME held (bit k: port k; every port has a remote).
  static void holdHome(unsigned ports) {
    // All four ports are written each time, so no reading from an earlier call lingers. The shift
    // binds before the mask: 0b0011 holds HOME on ports 0 and 1 and releases it on 2 and 3.
    for (int k = 0; k < 4; ++k) {
      HostRemoteReading r;
      r.kind = HostRemoteKind::remote;
      r.buttons = (ports >> k & 1) ? KPAD_BUTTON_HOME : 0;
      hostWpadSetReading(k, r);
    }
  }
  // One frame: the ports read, then the mode's Input poll; what it logged.
  std::string poll() {
    // The ports must be read before Input, or the mode would act on the buttons of the frame
    // before.
    return LogOf([&] {
      bReadPhysicalInputDevices(0);
      mode->Input(0);
    });
  }
  // Counts the activation line in a poll's log, which tells one opening from several within the
  // same poll.
  static int openings(const std::string& log) {
    int n = 0;
    for (size_t at = log.find("HBM Activating."); at != std::string::npos; at = log.find("HBM Activating.", at + 1)) ++n;
    return n;
  }
};

TEST_F(HomeMenu, NothingUntilTheFiveResourcesLoad) {
  EXPECT_EQ(mode->m_bBlocked, 1);
  std::vector<uint8_t>* blocks[5] = {&config, &layout, &messages, &speaker, &buttons};
  for (int missing = 0; missing < 5; ++missing) {
    // Each round empties every resource and then fills all but one, so the one left out last time
    // is present again and exactly one is missing.
    for (int i = 0; i < 5; ++i) {
      CFDataResource* r = resources()[size_t(i)];
      r->data = nullptr;
      r->size = 0;
      r->flags &= ~FRESCLIENT_LOADED;
      if (i != missing) give(r, *blocks[i]);
    }
    holdHome(1);
    EXPECT_EQ(openings(poll()), 0) << "resource " << missing << " missing";
    EXPECT_EQ(mode->m_bCreated, 0);
    EXPECT_EQ(mode->m_bBlocked, 1);
    // Lets HOME go again, so the next round starts with a new press.
    holdHome(0);
    poll();
  }
  // With the fifth resource in, a single poll creates the menu and lifts the block, with no button
  // needed.
  loadAll();
  EXPECT_NE(poll().find("the home-button menu is ready"), std::string::npos);
  EXPECT_EQ(mode->m_bCreated, 1);
  EXPECT_EQ(mode->m_bBlocked, 0);
}

TEST_F(HomeMenu, OnePressOpensOnceHoweverManyPortsAndHoldingDoesNotReopen) {
  loadAll();
  poll();
  ASSERT_EQ(mode->m_bCreated, 1);
  holdHome(0b0011);  // ports 0 and 1 in one poll
  // The choice is scripted before the press because the menu opens, runs and closes inside one
  // Input call. Its result can be read as soon as the poll returns.
  hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 2);
  EXPECT_EQ(openings(poll()), 1);
  EXPECT_EQ(mode->m_nMenuResult, HBM_SELECT_HOMEBTN);
  // The counts stand at 0 after the close, so the HOME still held from choosing has to be let go
  // before it can open the menu again.
  for (uint8_t count : mode->m_abHomeReleaseCounts) EXPECT_EQ(count, 0);
  // Still held after the close: nothing, however long.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(openings(poll()), 0) << "held, poll " << i;
  // One poll released is not enough; two are.
  const struct {
    int released;
    int opens;
  } cases[] = {{1, 0}, {2, 1}};
  // The cases run on from each other: one released poll and a press opens nothing, then two
  // released polls and a press open it once.
  for (const auto& c : cases) {
    holdHome(0);
    for (int i = 0; i < c.released; ++i) poll();
    holdHome(0b0001);
    hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 0);
    EXPECT_EQ(openings(poll()), c.opens) << c.released << " released polls";
  }
  // A port whose status holds an error is not read.
  holdHome(0);
  // Two released polls make the mode ready to open again, so the port's error alone can be what
  // prevents it.
  poll();
  poll();
  hostWpadSetReading(2, HostRemoteReading{});  // no remote on port 2
  bReadPhysicalInputDevices(0);
  ASSERT_NE(kpads[2][0].wpadErr, 0);
  // Written straight into the pad's status after the read. Input is then called directly, because
  // poll would read the ports again and overwrite these values.
  kpads[2][0].hold = KPAD_BUTTON_HOME;
  kpads[2][0].devType = WPAD_DEV_CORE;
  hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 0);  // an opening would close at once
  EXPECT_EQ(openings(LogOf([&] { mode->Input(0); })), 0);
}

TEST_F(HomeMenu, TheVolumesAreSilentOnTheClosingFrameAndComeBackOver03Seconds) {
  loadAll();
  poll();
  holdHome(1);
  hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 25);  // long enough for the fade-out to end
  const std::string log = poll();
  EXPECT_NE(log.find("HBM Activating. Speech Unpaused Music Unpaused SFX Paused Synth Unpaused"), std::string::npos)
      << "with no world the sound effects count as paused\n" << log;
  EXPECT_EQ(mode->m_fVolumeFadeTime, 0.0f);
  EXPECT_EQ(bGlobalSampleVolume, 0) << "the closing frame";
  holdHome(0);
  int last = 0;
  for (int k = 1; k <= 20; ++k) {
    poll();
    // 0.3 s is 18 polls of a sixtieth, so poll 1 expects 200 / 18 = 11, poll 9 expects 100, and
    // from poll 18 on the full 200. The tolerance of 1 allows for rounding.
    const int want = k >= 18 ? 200 : 200 * k / 18;
    EXPECT_NEAR(bGlobalSampleVolume, want, 1) << "poll " << k;
    EXPECT_GE(bGlobalSampleVolume, last);
    last = bGlobalSampleVolume;
  }
  // Two polls beyond the fade's end show that the volume stops at the option's value and the timer
  // at its limit.
  EXPECT_EQ(bGlobalSampleVolume, 200);
  EXPECT_EQ(mode->m_fVolumeFadeTime, VOLUME_FADE_TIME_SECONDS);
}

TEST_F(HomeMenu, PausedSoundsStayPausedAndRunningOnesResume) {
  loadAll();
  poll();
  CGameMode_World world;
  CSFXManager sounds(&world);
  world.m_pxSFXManager = &sounds;
  CMusicHandler music;
  g_globalData.m_pxCurrentWorld = &world;
  g_globalData.m_pxMusicHandler = &music;
  const struct {
    // The mixed case shows that music and effects are remembered separately, which the two equal
    // cases could not.
    int sfx, music;
    const char* logged;
  } cases[] = {{1, 1, "Music Paused SFX Paused"}, {0, 0, "Music Unpaused SFX Unpaused"},
               {1, 0, "Music Unpaused SFX Paused"}};
  for (const auto& c : cases) {
    sounds.m_boPaused = c.sfx;
    music.m_boPaused = c.music;
    // Two released polls between cases, since HOME is still held from the one before.
    holdHome(0);
    poll();
    poll();
    holdHome(1);
    hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 25);
    const std::string log = poll();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The paused flags must come out as they went in, whether or not the sound was playing when
    // the menu opened.
    EXPECT_EQ(sounds.m_boPaused, c.sfx) << c.logged;
    EXPECT_EQ(music.m_boPaused, c.music) << c.logged;
  }
  // Locals are destroyed in reverse order, so the manager goes before the world, which must not be
  // left pointing at it.
  world.m_pxSFXManager = nullptr;
}

TEST_F(HomeMenu, TheChoicesGoToTheResetCheck) {
  loadAll();
  poll();
  const struct {
    int choice;
    HostSystemRequest request;
    const char* logged;
  } cases[] = {{HBM_SELECT_BTN1, HOST_REQUEST_MENU, "bResetCheck: Returning to menu"},
               {HBM_SELECT_BTN2, HOST_REQUEST_RESTART, "bResetCheck: Restarting"},
               {HBM_SELECT_BTN3, HOST_REQUEST_NONE, "HBM Deactivating. Result 3"}};
  for (const auto& c : cases) {
    // A request stays set until cleared. Without this the third choice, which must make none,
    // would still see the restart of the second.
    hostOsClearSystemRequest();
    holdHome(0);
    poll();
    poll();
    holdHome(1);
    hostHbmScriptChoice(c.choice, 1);
    // The choice reaches the reset check within the same poll, so both the log and the request are
    // there at once.
    const std::string log = poll();
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.choice << "\n" << log;
    EXPECT_EQ(hostOsSystemRequest(), c.request) << c.choice;
  }
}

TEST_F(HomeMenu, WithoutItsMemoryOrWithBadDataTheMenuStaysUnavailable) {
  // The work memory: the second bank is full when the mode starts.
  {
    // Taking the largest block the heap can give, at 32-byte alignment, leaves no room for the
    // work memory.
    const uint32_t room = MEMGetAllocatableSizeForExpHeapEx(bRvlMem2Heap, 32);
    void* all = MEMAllocFromExpHeapEx(bRvlMem2Heap, room, 32);
    ASSERT_NE(all, nullptr);
    // A second mode is needed here, as the fixture's own went through Init while the bank still
    // had room.
    CGameMode_HomeButtonMenu* starved = bkNew(0x100D) CGameMode_HomeButtonMenu();
    EXPECT_NE(LogOf([&] { starved->Init(); }).find("no work memory for the home-button menu"), std::string::npos);
    // Given back at once, so that the sound buffer's part begins with the bank free again.
    MEMFreeToExpHeap(bRvlMem2Heap, all);
    delete starved;
  }
  // The sound buffer: the bank fills after the work memory was taken.
  loadAll();
  {
    // The fixture's mode already holds its work memory, so with the bank full its first poll with
    // data fails at the sound buffer instead.
    const uint32_t room = MEMGetAllocatableSizeForExpHeapEx(bRvlMem2Heap, 32);
    void* all = MEMAllocFromExpHeapEx(bRvlMem2Heap, room, 32);
    ASSERT_NE(all, nullptr);
    EXPECT_NE(poll().find("no sound buffer for the home-button menu"), std::string::npos);
    MEMFreeToExpHeap(bRvlMem2Heap, all);
  }
  // Unavailable from then on: no retry, no log, HOME does nothing.
  holdHome(1);
  EXPECT_EQ(poll(), "");
  EXPECT_EQ(mode->m_bCreated, 0);
  EXPECT_FALSE(hostHbmOpen());
}

TEST_F(HomeMenu, BadDataAreRefusedAndLogged) {
  // The version is read high byte first: 9 * 256 + 1 = 2305, the number the refusal names. It is
  // changed before loadAll, so the menu's first look at the layout finds it.
  layout[4] = 9;  // version 0x0901, no one's
  loadAll();
  const std::string log = poll();
  EXPECT_NE(log.find("the menu's data were refused; the menu stays unavailable"), std::string::npos) << log;
  // The detail is accepted from either the poll's log or the captured report, so the two are
  // searched as one text.
  EXPECT_NE((log + hostOsTakeReport()).find("HBM: refused the layout - layout: version 2305, not 1"), std::string::npos) << log;
  holdHome(1);
  // A later press neither repeats the refusal nor opens anything, as the data are not tried a
  // second time.
  EXPECT_EQ(poll(), "");
  EXPECT_EQ(mode->m_bCreated, 0);
}

}  // namespace

TEST_F(HomeMenu, TheBandsSynthFallsSilentAndItsEchoComesBackUnlessItWasPaused) {
  loadAll();
  poll();
  CGameMode_FennBand band(0, "FennBand World", 0);
  TBandVoices synth;
  ASSERT_EQ(band.RegisterInstrument(BAND_SYNTH_SLOT, nullptr, &synth), 1);
  band.m_nSelectedInstrument = BAND_SYNTH_SLOT;
  // The playing round comes first and leaves the echo on, so the paused round can show that it
  // gets switched off.
  for (int wasPaused : {0, 1}) {
    SCOPED_TRACE(wasPaused ? "the synth paused before" : "the synth playing");
    synth.m_boPaused = wasPaused;
    // A held note with sounds attached gives the menu something to stop. Both must be gone
    // afterwards in either round, while the paused flag keeps its value.
    synth.m_boNoteHeld = 1;
    for (int32_t& handle : synth.m_anNoteSounds) handle = 7;  // none the manager holds: stopping them is harmless
    holdHome(0);
    poll();
    poll();
    holdHome(1);
    hostHbmScriptChoice(HBM_SELECT_HOMEBTN, 25);
    const std::string log = poll();
    EXPECT_NE(log.find(wasPaused ? "SFX Unpaused Synth Paused" : "SFX Unpaused Synth Unpaused"), std::string::npos)
        << log;
    for (int32_t handle : synth.m_anNoteSounds) EXPECT_EQ(handle, 0);
    EXPECT_EQ(synth.m_boNoteHeld, 0);
    EXPECT_EQ(synth.m_boPaused, wasPaused);
    // The echo returns only for a synth that was playing. For a paused one it has to stay off
    // after the close.
    EXPECT_EQ(bGlobalDelayEnabled, wasPaused ? 0 : 1);
  }
  // The echo is global and the fixture's TearDown does not reset it, so it is switched off here
  // even if a check above failed.
  bsDisableGlobalDelay();
}
