// The music handler over the engine's stream handler: a track plays in the
// group "music" (made at the game's start, else by the first track) with its
// four sub-stream volumes, the next track takes over from it, track 0 stops
// it, and an unknown track is logged and leaves no handle. It lives beside the stream handler's tests: the kernel streams'
// fixture leaves the disc's thread running, which the game program's forked
// boot runs cannot have.
#include "game/core/CMusicHandler.h"

#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "tests/sound/stream_test_fixture.h"
#include "tests/support/log_capture.h"

namespace streamtest {
namespace {

struct MusicHandler : StreamFixture {
  CFStreamHandler* handler = nullptr;
  CMusicHandler music;
  void SetUp() override {
    StreamFixture::SetUp();
    static const std::vector<uint8_t> bytes = packageBytes({monoStream("a", 100000), monoStream("b", 100000)});
    streamPackageFromBytes("m_music", bytes, 2);
    handler = new CFStreamHandler;
    feStreamHandler = handler;
    handler->fInitialise();
    CFSystem::deltaTDebugSeconds = 1.0f / 60.0f;
  }
  void TearDown() override {
    delete handler;
    feStreamHandler = nullptr;
    StreamFixture::TearDown();
  }
};

TEST_F(MusicHandler, ATrackPlaysInTheMusicGroupAndTheNextTakesOver) {
  EXPECT_EQ(handler->FindGroup(bkStringCRC("music", 0)), nullptr);
  music.PlayStream(tools::nameCrc("a"), 0.5f, 0.2f, 0.0f, 0.4f, 1.0f, 0.6f, 0.0f, 0.8f, 0.0f);
  _TFStreamHandle* first = music.m_pxStreamHandle;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->group, handler->FindGroup(bkStringCRC("music", 0)));
  ASSERT_NE(first->stream, nullptr);
  EXPECT_EQ(first->stream->resource.crc, tools::nameCrc("a"));
  EXPECT_EQ(first->volume[0], 0.2f) << "no fade: at once";
  EXPECT_EQ(first->targetVolume[1], 0.4f);
  EXPECT_EQ(first->volumeRate[1], 1.0f) << "over a second";
  EXPECT_EQ(first->targetVolume[3], 0.8f);
  EXPECT_EQ(music.m_unStream, tools::nameCrc("a"));
  for (int i = 0; i < 30; ++i) {
    frame();
    handler->fUpdate();
  }
  music.PlayStream(tools::nameCrc("b"), 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  ASSERT_NE(music.m_pxStreamHandle, nullptr);
  EXPECT_NE(music.m_pxStreamHandle, first);
  EXPECT_EQ(first->state, EFSTREAM_FADINGOUT);
}

TEST_F(MusicHandler, AnUnknownTrackIsLoggedAndLeavesNoHandle) {
  LogCapture log;
  music.PlayStream(0x12345678u, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
  EXPECT_EQ(music.m_unStream, 0x12345678u);
  EXPECT_NE(log.Text().find("CMusicHandler::PlayStream: no music stream 0x12345678\n"), std::string::npos)
      << log.Text();
}

// Track 0 stops the track playing; the track already playing goes on untouched rather than starting again.
TEST_F(MusicHandler, TrackZeroStopsAndTheTrackPlayingGoesOn) {
  music.PlayStream(tools::nameCrc("a"), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  _TFStreamHandle* first = music.m_pxStreamHandle;
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 10; ++i) {
    frame();
    handler->fUpdate();
  }
  const float elapsed = first->elapsed;
  music.PlayStream(tools::nameCrc("a"), 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f);
  EXPECT_EQ(music.m_pxStreamHandle, first);
  EXPECT_NE(first->state, EFSTREAM_FADINGOUT);
  EXPECT_EQ(first->elapsed, elapsed);
  EXPECT_EQ(first->targetVolume[0], 1.0f) << "left as it plays";

  LogCapture log;
  music.PlayStream(0, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
  EXPECT_EQ(music.m_unStream, 0u);
  EXPECT_NE(first->state, EFSTREAM_PLAYING);
  EXPECT_EQ(log.Text().find("no music stream"), std::string::npos) << "track 0 is no unknown track";
  music.PlayStream(0, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);  // nothing playing: nothing to do
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
}

// At the game's start the group is there before any track, so the music volume of the options reaches it; at
// the end the track stops with the group.
TEST_F(MusicHandler, TheGroupComesWithTheGamesStartAndGoesWithItsEnd) {
  music.Start();
  const unsigned int group = bkStringCRC("music", 0);
  ASSERT_NE(handler->FindGroup(group), nullptr);
  EXPECT_EQ(handler->SetGroupVolume(group, 180), 1);
  music.Start();  // once only
  music.PlayStream(tools::nameCrc("b"), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  _TFStreamHandle* track = music.m_pxStreamHandle;
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->group->volume, 180);
  music.Shutdown();
  EXPECT_EQ(handler->FindGroup(group), nullptr);
  EXPECT_EQ(track->state, EFSTREAM_STOPPED);
  EXPECT_EQ(music.m_pxStreamHandle, nullptr);
  EXPECT_EQ(music.m_unStream, 0u);
}

}  // namespace
}  // namespace streamtest
