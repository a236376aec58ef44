// The music handler over the engine's stream handler: a track plays in the
// group "music" (made by the first one) with its four sub-stream volumes, the
// next track takes over from it, and an unknown track is logged and leaves no
// handle. It lives beside the stream handler's tests: the kernel streams'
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

}  // namespace
}  // namespace streamtest
