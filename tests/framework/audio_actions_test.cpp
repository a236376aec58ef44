// The audio actions: the music played and stopped by script with its volumes
// out of 255, a sub-stream's volume (never below 0, a quarter while muted)
// faded on the track playing, the level's audio packages named, a speech line
// stopped, and sounds heard far off at an emitter or unpositioned. Beside the
// music handler's tests, over the same stream fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/script/actions/fAudioActionVerbs.h"
#include "kernel/heap.h"
#include "tests/sound/stream_test_fixture.h"
#include "tests/support/log_capture.h"
#include "world/fAnimationEvents.h"

namespace streamtest {
namespace {

/// A level that notes the audio packages it is handed.
struct PackageLevel : CGameMode_World {
  // The names are copied into strings, so the record does not depend on the caller's array. Each
  // call adds a list of its own, which lets the tests count calls as well as names.
  void SetAudioPackages(const char* const* names, int count) override {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.emplace_back(names[i]);
    handed.push_back(list);
  }
  std::vector<std::vector<std::string>> handed;
};

/// The band's world, noting the audio packages it is handed.
struct PackageBand : CGameMode_FennBand {
  PackageBand() : CGameMode_FennBand(0, "FennBand World", 0) {}
  void SetAudioPackages(const char* const* names, int count) override {
    // Names from successive calls run together in one list here, so two calls with one name each
    // leave two entries.
    for (int i = 0; i < count; ++i) handed.emplace_back(names[i]);
  }
  std::vector<std::string> handed;
};

/// The sounds asked for, with their positions and flags.
struct SoundLog : CFSoundContext {
  // Stands in for the level's sound context and plays nothing. Both overrides return 1 and note
  // the call; positioned tells afterwards which of the two was used.
  SoundLog() : CFSoundContext("SoundLog") {}
  struct Play {
    unsigned int sound;
    int volume;
    bool positioned;
    float at[3];
    float near, far;
    unsigned int flags;
  };
  int PlaySound(unsigned int sound, int volume, unsigned int flags) override {
    plays.push_back({sound, volume, false, {}, 0.0f, 0.0f, flags});
    return 1;
  }
  int PlaySoundPositional(unsigned int sound, int volume, float* at, float near, float far,
                          unsigned int flags) override {
    // The three coordinates are copied at once, since the pointer is the caller's and may not hold
    // the same values later.
    plays.push_back({sound, volume, true, {at[0], at[1], at[2]}, near, far, flags});
    return 1;
  }
  std::vector<Play> plays;
};

// Makes a verb's parameter block through its factory and deletes it at the end of the scope. The
// cast is unchecked, so Verb has to be the type that the factory really makes. The dereference
// gives the parameters to fill in, while parms is what the action function takes.
template <class Verb>
struct Block {
  explicit Block(CFFunctionActionParms* (*factory)()) : parms(static_cast<Verb*>(factory())) {}
  ~Block() { delete parms; }
  auto& operator*() { return parms->parameters; }
  Verb* parms;
};

struct AudioActions : StreamFixture {
  CFStreamHandler* handler = nullptr;
  CMusicHandler music;
  // The base fixture comes first, then the package with its two streams, then the handler, which
  // is made global before it is initialised. The bytes are static and so are built only once for
  // all the tests.
  void SetUp() override {
    StreamFixture::SetUp();
    static const std::vector<uint8_t> bytes = packageBytes({monoStream("a", 100000), monoStream("line", 100000)});
    streamPackageFromBytes("m_music", bytes, 2);
    handler = new CFStreamHandler;
    feStreamHandler = handler;
    handler->fInitialise();
    CFSystem::deltaTDebugSeconds = 1.0f / 60.0f;
    g_globalData.m_pxMusicHandler = &music;
  }
  // The global pointers are cleared along with what they point to: music is a member of this
  // fixture and the handler is deleted here, so neither may be left for the next test. The base
  // fixture goes last, after the handler that was built on it.
  void TearDown() override {
    g_globalData.m_pxMusicHandler = nullptr;
    fAnimEventParms = {};
    fCurrentActionNode = nullptr;
    delete handler;
    feStreamHandler = nullptr;
    StreamFixture::TearDown();
  }
  // Volumes are given as a script gives them, out of 255. The fade-in time is 0, so the track is
  // expected at its volumes without any update being run.
  void playMusic(float v0, float v1, float v2, float v3, uint32_t stream) {
    Block<CFPlayMusicStream> b(PbfPlayMusicStream);
    (*b).streamCrc = stream;
    (*b).fadeInTime = 0.0f;
    const float v[4] = {v0, v1, v2, v3};
    for (int k = 0; k < 4; ++k) (*b).volume[k] = v[k];
    PlayMusicStream(b.parms);
  }
  // The volume is out of 255 and the fade in seconds. The index is narrowed to a byte without a
  // check, so that a test can pass one past the last sub-stream.
  void subStream(float volume, int sub, float fade) {
    Block<CFSetMusicSubStreamVolume> b(PbfSetMusicSubStreamVolume);
    (*b).volume = volume;
    (*b).subStream = uint8_t(sub);
    (*b).fadeTime = fade;
    SetMusicSubStreamVolume(b.parms);
  }
};

TEST_F(AudioActions, PlayMusicStreamDividesTheVolumesBy255AndStreamZeroStops) {
  playMusic(51.0f, 102.0f, 153.0f, 204.0f, tools::nameCrc("a"));
  _TFStreamHandle* track = music.m_pxStreamHandle;
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->group, handler->FindGroup(bkStringCRC("music", 0)));
  // The script's values divided by 255: 51 gives 0.2, 102 gives 0.4, 153 gives 0.6 and 204 gives
  // 0.8. All four differ, so volumes put in the wrong order would show.
  const float expected[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(music.m_afStreamVolume[k], expected[k]) << k;
    EXPECT_FLOAT_EQ(track->volume[k], expected[k]) << "reached at once: " << k;
  }
  playMusic(0.0f, 0.0f, 0.0f, 0.0f, 0u);
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
  EXPECT_EQ(music.m_unStream, 0u);
  // The handler forgets the track at once, but the stream itself may still be fading, so either
  // state will do.
  EXPECT_TRUE(track->state == EFSTREAM_FADINGOUT || track->state == EFSTREAM_STOPPED);
  // Without a music handler nothing is played.
  g_globalData.m_pxMusicHandler = nullptr;
  // The handler object still exists; only the global pointer to it is gone. It must therefore stay
  // without a track.
  playMusic(255.0f, 255.0f, 255.0f, 255.0f, tools::nameCrc("a"));
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
}

TEST_F(AudioActions, ASubStreamsVolumeIsNeverBelowZeroAndAQuarterWhileMuted) {
  subStream(255.0f, 1, 0.0f);  // no track yet: kept for the next
  EXPECT_FLOAT_EQ(music.m_afStreamVolume[1], 1.0f);
  playMusic(255.0f, 255.0f, 255.0f, 255.0f, tools::nameCrc("a"));
  _TFStreamHandle* track = music.m_pxStreamHandle;
  ASSERT_NE(track, nullptr);
  // A negative volume becomes exactly 0, both in the value kept and in the one sent to the track.
  subStream(-40.0f, 1, 0.0f);
  EXPECT_EQ(music.m_afStreamVolume[1], 0.0f);
  EXPECT_EQ(track->targetVolume[1], 0.0f);
  subStream(102.0f, 2, 2.0f);
  EXPECT_FLOAT_EQ(music.m_afStreamVolume[2], 0.4f);
  EXPECT_FLOAT_EQ(track->targetVolume[2], 0.4f);
  // No update has run since the call, so the current volume is still the 1.0 that the music began
  // with; only the target has moved to 102 / 255 = 0.4.
  EXPECT_FLOAT_EQ(track->volume[2], 1.0f) << "faded to over two seconds";
  music.m_boMuted = 1;
  subStream(204.0f, 3, 0.0f);
  // The value kept is the full 204 / 255 = 0.8, and only what the track gets is cut, to 0.8 / 4 =
  // 0.2. The volume asked for is thus not lost while muted.
  EXPECT_FLOAT_EQ(music.m_afStreamVolume[3], 0.8f);
  EXPECT_FLOAT_EQ(track->targetVolume[3], 0.2f) << "a quarter sent while muted";
  // A sub-stream past the four is refused, logged.
  LogCapture log;
  subStream(255.0f, 4, 0.0f);
  EXPECT_NE(log.Text().find("SetMusicSubStreamVolume: ERROR - sub-stream 4 refused"), std::string::npos)
      << log.Text();
  // The neighbouring sub-stream keeps its target from before, so the refused index changed nothing
  // there.
  EXPECT_FLOAT_EQ(track->targetVolume[3], 0.2f);
}

// Only the line playing stops: its stream at once, the speaker's lip and head animations at rest, the manager idle.
TEST_F(AudioActions, StopSpeechStopsOnlyTheLinePlaying) {
  auto* resident = bkNew(0x100D) CGameMode_ResidentData();
  g_globalData.m_pxResidentData = resident;
  CSpeechManager* speech = resident->m_pxSpeechManager;
  ASSERT_NE(speech, nullptr);
  // The group has to exist before the line is played into it.
  handler->PushStreamGroup("__speech__", 0.0f, 127);
  _TFStreamHandle* line = handler->PlayStream(tools::nameCrc("line"), bkStringCRC("__speech__", 0),
                                              EFSTREAMMODE_IMMEDIATE, 0, 0.0f, 1.0f, nullptr, nullptr, 0);
  ASSERT_NE(line, nullptr);
  // The manager's state is set by hand to that of a line in progress, with lip and head animations
  // that are not at rest, so that the clearing further down can be seen.
  speech->m_unStateFlags = SPEECH_PLAYING;
  speech->m_unPlayingLine = 0x11110000u;
  speech->m_pxLineStream = line;
  speech->m_xLipAnim = {0xAAu, 1.5f, 1.0f};
  speech->m_xHeadAnim = {0xBBu, 0.5f, 0.5f};
  Block<CFStopSpeech> b(PbfStopSpeech);
  (*b).lineCrc = 0x22220000u;
  StopSpeech(b.parms);
  EXPECT_EQ(speech->m_unStateFlags, SPEECH_PLAYING) << "another line: nothing";
  EXPECT_NE(line->state, EFSTREAM_STOPPED);
  // The line now matches, but the stopping flag is set as well, and a second request must leave
  // the stop under way alone.
  speech->m_unStateFlags |= SPEECH_STOPPING;
  (*b).lineCrc = 0x11110000u;
  StopSpeech(b.parms);
  EXPECT_EQ(speech->m_pxLineStream, line) << "already being stopped: nothing";
  // Back to playing alone, with the line still matching: the one combination of the three in which
  // the action does stop the speech.
  speech->m_unStateFlags = SPEECH_PLAYING;
  StopSpeech(b.parms);
  EXPECT_EQ(line->state, EFSTREAM_STOPPED);
  EXPECT_EQ(speech->m_unStateFlags, 0u);
  EXPECT_EQ(speech->m_pxLineStream, nullptr);
  EXPECT_EQ(speech->m_xLipAnim.animCrc, 0u);
  EXPECT_EQ(speech->m_xHeadAnim.weight, 0.0f);
  // PlaySpeech is read and does nothing.
  Block<CFPlaySpeech> play(PbfPlaySpeech);
  (*play).lineCrc = 0x11110000u;
  // The return value is 1 even so, and the manager stays idle.
  EXPECT_EQ(PlaySpeech(play.parms), 1);
  EXPECT_EQ(speech->m_unStateFlags, 0u);
  // The global is cleared before the release, so it never points at data that is gone.
  g_globalData.m_pxResidentData = nullptr;
  resident->Release();
}

TEST_F(AudioActions, SetAudioPackagesHandsOverTheNamesGivenInOrderAndLeavesOutUnsafeOnes) {
  auto* level = bkNew(0x100D) PackageLevel();
  g_globalData.m_pxCurrentWorld = level;
  Block<CFSetAudioPackages> b(PbfSetAudioPackages);
  SetAudioPackages(b.parms);
  EXPECT_TRUE(level->handed.empty()) << "six empty names";
  // Slots 1 and 4 are filled and the rest stay empty. The level must get a list of two without
  // gaps, in slot order.
  std::snprintf((*b).package[1], FAUDIOPACKAGE_NAMESIZE, "%s", "sfx_town");
  std::snprintf((*b).package[4], FAUDIOPACKAGE_NAMESIZE, "%s", "sfx_river");
  SetAudioPackages(b.parms);
  ASSERT_EQ(level->handed.size(), 1u);
  EXPECT_EQ(level->handed[0], (std::vector<std::string>{"sfx_town", "sfx_river"}));
  {
    LogCapture log;
    // The bad name sits between the two good ones. It is logged and skipped on its own: the call
    // still goes through, with the same two names as before.
    std::snprintf((*b).package[2], FAUDIOPACKAGE_NAMESIZE, "%s", "..\\secret");
    SetAudioPackages(b.parms);
    EXPECT_NE(log.Text().find("SetAudioPackages: ERROR - package \"..\\secret\" left out"), std::string::npos)
        << log.Text();
  }
  ASSERT_EQ(level->handed.size(), 2u);
  EXPECT_EQ(level->handed[1], (std::vector<std::string>{"sfx_town", "sfx_river"}));
  level->Release();
  g_globalData.m_pxCurrentWorld = nullptr;
}

TEST_F(AudioActions, SetAudioPackagesGoesToTheBandWhileItPlaysNotTheLevelItCameFrom) {
  auto* level = bkNew(0x100D) PackageLevel();
  // The band is never made the current world. It has the names sent to it merely by existing,
  // through m_pxBandMode, which is null again once it is released.
  auto* band = bkNew(0x100D) PackageBand();
  Block<CFSetAudioPackages> b(PbfSetAudioPackages);
  std::snprintf((*b).package[0], FAUDIOPACKAGE_NAMESIZE, "%s", "s_band");
  // Tried without a current world and then with the level as the current one. The band must get
  // the name both times, hence its two entries, and the level none.
  for (CGameMode_World* current : {static_cast<CGameMode_World*>(nullptr), static_cast<CGameMode_World*>(level)}) {
    g_globalData.m_pxCurrentWorld = current;
    SetAudioPackages(b.parms);
  }
  EXPECT_EQ(band->handed, (std::vector<std::string>{"s_band", "s_band"}));
  EXPECT_TRUE(level->handed.empty());
  band->Release();
  ASSERT_EQ(g_globalData.m_pxBandMode, nullptr);
  SetAudioPackages(b.parms);  // the band gone, the level has them again
  ASSERT_EQ(level->handed.size(), 1u);
  EXPECT_EQ(level->handed[0], (std::vector<std::string>{"s_band"}));
  level->Release();
  g_globalData.m_pxCurrentWorld = nullptr;
}

TEST_F(AudioActions, FarSoundsPlayAtTheEmitterOrTheAnimatedNodeOrUnpositioned) {
  auto* level = bkNew(0x100D) PackageLevel();
  g_globalData.m_pxCurrentWorld = level;
  SoundLog sounds;
  level->soundContext = &sounds;
  CFWorldNode emitter(FNODETYPE_NODE, 0), animated(FNODETYPE_NODE, 0);
  CFTransform at(0), animatedAt(0);
  // The two places differ in x, 10 against -5, so the position noted shows which node the sound
  // was played at.
  at.position[0] = 10.0f, at.position[1] = 20.0f, at.position[2] = 30.0f;
  animatedAt.position[0] = -5.0f;
  emitter.currentTransform = &at;
  animated.currentTransform = &animatedAt;
  _TBActorInstance* instance = reinterpret_cast<_TBActorInstance*>(&sounds);  // only tested for being there
  Block<CFPlaySound3DExtendedDistance> b(PbfPlaySound3DExtendedDistance);
  TFVerbPlaySound3DExtendedDistance& v = *b;
  v.soundCrc = 0x50554E44u;
  v.soundByte = 200;
  v.minRange = 500.0f;
  v.maxRange = 9000.0f;
  // One call: the emitter's node and crc, whether an animation event is running, and the two flag
  // bytes, followed by where the sound must be heard and with which flags.
  struct Case {
    const char* what;
    CFWorldNode* emitter;
    uint32_t crc;
    bool inEvent;
    int tracks, unpositioned;
    CFWorldNode* heardAt;  // null: unpositioned
    unsigned int flags;
  };
  // With a position, tracks gives 0x08000000 and unpositioned 0x10000000, together 0x18000000 in
  // the first case. Without one, tracks adds nothing and unpositioned gives 0x200.
  // FVERB_ANIMATINGNODE leads to the animated node only while an event is running; otherwise it
  // counts as no emitter.
  const Case cases[] = {
      {"at the emitter, both flags", &emitter, 1u, false, 1, 1, &emitter, 0x18000000u},
      {"at the emitter, none", &emitter, 1u, false, 0, 0, &emitter, 0u},
      {"no emitter, unpositioned flag", nullptr, 0u, false, 0, 1, nullptr, 0x200u},
      {"no emitter", nullptr, 0u, false, 1, 0, nullptr, 0u},
      {"the animated node in an event", nullptr, FVERB_ANIMATINGNODE, true, 1, 0, &animated, 0x08000000u},
      {"the reserved name outside an event", nullptr, FVERB_ANIMATINGNODE, false, 0, 1, nullptr, 0x200u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.plays.clear();
    v.emitter.node = c.emitter;
    v.emitter.crc = c.crc;
    v.tracks = uint8_t(c.tracks);
    v.unpositioned = uint8_t(c.unpositioned);
    // Set in every case, also outside an event. The cases without an event thereby show that the
    // current action node is not used just because it is there.
    fCurrentActionNode = &animated;
    // Only the instance differs between the cases: non-null makes the action see a running
    // animation event.
    fAnimEventParms = {c.inEvent ? instance : nullptr, nullptr, nullptr, 0, 1};
    PlaySound3DExtendedDistance(b.parms);
    fAnimEventParms = {};
    // Exactly one sound for each case, which also makes it valid to read the first entry below.
    ASSERT_EQ(sounds.plays.size(), 1u);
    const SoundLog::Play& p = sounds.plays[0];
    EXPECT_EQ(p.sound, 0x50554E44u);
    EXPECT_EQ(p.volume, 200);
    EXPECT_EQ(p.positioned, c.heardAt != nullptr);
    EXPECT_EQ(p.flags, c.flags);
    if (c.heardAt) {
      EXPECT_EQ(p.at[0], c.heardAt->currentTransform->position[0]);
      EXPECT_EQ(p.near, 500.0f);
      EXPECT_EQ(p.far, 9000.0f);
    }
  }
  // The transforms are locals declared after the nodes and so are destroyed before them. The nodes
  // let go of them here and are not left pointing at dead objects.
  emitter.currentTransform = animated.currentTransform = nullptr;
  // The sound log is a local as well, so it is taken off the level before the level is released.
  level->soundContext = nullptr;
  level->Release();
  g_globalData.m_pxCurrentWorld = nullptr;
}

}  // namespace
}  // namespace streamtest
