// Movie playback through the real movie player on a headless display: small
// movies written with the movie writer into a scratch disc directory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/movie.h"
#include "display/subtitle.h"
#include "display_fixture.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "platform/dvd/dvd.h"
#include "platform/kpad/kpad.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/thp/thp.h"
#include "platform/vi/png_io.h"
#include "platform/wpad/wpad_host.h"
#include "tests/support/golden.h"
#include "tools/movie_writer.h"
#include "tools/wav_file.h"
#include "tests/support/log_capture.h"

namespace {

// Small frames keep the movies quick to write and play; they also fit inside the 160 by 80 crop
// that the picture test cuts from the middle of the screen.
constexpr int kW = 64, kH = 32;

// Frame i: four quadrants whose colours move on with i, so every frame differs.
std::vector<uint8_t> frameImage(int i) {
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
  const uint8_t palette[4][3] = {{220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {230, 220, 60}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Quadrants count 0 and 1 along the top, 2 and 3 along the bottom, and i rotates the palette
      // over them. Frame 3 has palette[3], yellow, at the top left; frame 4 looks like frame 0
      // again.
      const int q = ((x >= kW / 2) + 2 * (y >= kH / 2) + i) % 4;
      uint8_t* p = &rgba[(size_t(y) * kW + x) * 4];
      p[0] = palette[q][0];
      p[1] = palette[q][1];
      p[2] = palette[q][2];
      p[3] = 255;
    }
  return rgba;
}

std::vector<uint8_t> makeMovie(int frames, bool audio) {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < frames; ++i) images.push_back(frameImage(i));
  tools::WavData wav;
  wav.rate = 32000;
  wav.channels = 2;
  // 32000 / 30 rounded up is 1067 samples a frame, times two channels, all at one constant level.
  // The sound is built in either case but reaches the writer only when audio is set.
  wav.samples.assign(size_t(frames) * 1067 * 2, 1000);
  tools::MovieSpec recipe;
  recipe.width = kW;
  recipe.height = kH;
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(tools::writeMovie(recipe, images, audio ? &wav : nullptr, &out, &error)) << error;
  return out;
}

// A movie whose sound is a stereo cosine (the right channel the left one negated), as PCM or ADPCM.
std::vector<uint8_t> makeSoundMovie(int frames, bool adpcm, std::vector<int16_t>* sound) {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < frames; ++i) images.push_back(frameImage(i));
  tools::WavData wav;
  wav.rate = 32000;
  wav.channels = 2;
  const int samples = frames * 32000 / 30;
  for (int i = 0; i < samples; ++i) {
    // The period is 320 samples, 100 Hz at this rate. A cosine starts at its peak of 8000, so the
    // very first sample is non-zero and the sound test can find where playback begins.
    const int16_t v = int16_t(std::lrint(8000.0 * std::cos(i * 2 * M_PI / 320.0)));
    wav.samples.push_back(v);
    wav.samples.push_back(int16_t(-v));
  }
  *sound = wav.samples;
  tools::MovieSpec recipe;
  recipe.width = kW;
  recipe.height = kH;
  recipe.adpcm = adpcm;
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(tools::writeMovie(recipe, images, &wav, &out, &error)) << error;
  return out;
}

// One call of the player's callback. Kind and pointer are taken from buffer requests and releases;
// other reasons keep -1 and null.
struct Event {
  int reason, count, kind;
  void* pointer;
};

// Runs movies from a scratch disc directory through the blocking play call. The static callback
// finds the fixture through its context pointer, records each call in events and passes it to
// answer, which is how a test acts in the middle of playback: pressing buttons, pausing, failing
// the disc or supplying buffers. An answer stays in force for later plays in the same test until
// it is replaced.
struct Movie : DisplayTest {
  std::filesystem::path disc;
  std::vector<Event> events;
  std::function<int(EBVideoReasonCode, int, void*)> answer;  // null: 1 for everything, no buffers given
  // Growing the outer vector moves the blocks without moving their bytes, so pointers already
  // given to the player stay good.
  std::vector<std::vector<uint8_t>> given;                    // blocks handed out for reason 5
  std::string log;

  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    // The process id keeps test processes that run at the same time out of each other's directory.
    disc = std::filesystem::temp_directory_path() / ("movie_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(disc);
    hostDvdSetRoot(disc.string());
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bInitInput(0);
    open(640, 480, 0);
  }
  void TearDown() override {
    bStopSubtitles();
    // Undone in the reverse of the set-up order: input, then events, with the display last.
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    std::filesystem::remove_all(disc);
    DisplayTest::TearDown();
  }
  void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(disc / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       std::streamsize(bytes.size()));
  }
  static int callback(EBVideoReasonCode reason, int count, void* record, void* context) {
    Movie* t = static_cast<Movie*>(context);
    Event e{reason, count, -1, nullptr};
    // The record is read as a buffer record for these two reasons only; for others its type is not
    // assumed.
    if (reason == EBVIDEOREASON_BUFFER_REQUEST || reason == EBVIDEOREASON_BUFFER_RELEASE) {
      e.kind = static_cast<TBVideoBufferRecord*>(record)->kind;
      e.pointer = static_cast<TBVideoBufferRecord*>(record)->pointer;
    }
    // Recorded before answer runs, so the log of events is complete whatever the answer does.
    t->events.push_back(e);
    return t->answer ? t->answer(reason, count, record) : 1;
  }
  int play(const char* path, unsigned int flags, bool withCallback = true) {
    // Callers pass string literals, while the play call gets a writable copy, cut at 255
    // characters.
    char copy[256];
    std::snprintf(copy, sizeof copy, "%s", path);
    int r = 0;
    log = LogOf([&] { r = bdVideoPlayStream(copy, flags, withCallback ? callback : nullptr, this, 255, 0); });
    return r;
  }
  // A kind of -2 means any kind. It cannot be -1, because that is what events without a buffer
  // record carry.
  int count(int reason, int kind = -2) const {
    int n = 0;
    for (const Event& e : events) n += e.reason == reason && (kind == -2 || e.kind == kind);
    return n;
  }
  // With 0 this is a connected remote that has no button down, which is how a test lets go of a
  // button.
  static HostRemoteReading pressing(uint32_t buttons) {
    HostRemoteReading r;
    r.kind = HostRemoteKind::remote;
    r.buttons = buttons;
    return r;
  }
};

TEST_F(Movie, SkipButtonsStopWithResult3AndTheMapIsExclusiveWhilePlaying) {
  std::filesystem::create_directories(disc / "movies");
  writeFile("movies/intro.thp", makeMovie(30, false));
  _TBIChannelMap* seen = nullptr;
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    if (reason == EBVIDEOREASON_CONTINUE && count == 3) {
      seen = bExclusiveMap;
      // Pressed on the second remote, so the skip is shown not to depend on the first one.
      hostWpadSetReading(1, pressing(KPAD_BUTTON_PLUS));
    }
    return 1;
  };
  // The backslash path must reach the file that was written with a forward slash.
  EXPECT_EQ(play("movies\\intro.thp", 0x48), BVIDEORESULT_STOPPED) << log;
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(bExclusiveMap, nullptr);
  EXPECT_EQ(bVideoInfo, nullptr);
  // Of 30 frames fewer than 10 were counted, so the press at the third continue call ended the
  // movie, not its last frame.
  EXPECT_LT(bVideoFrameCount, 10);
  EXPECT_EQ(count(EBVIDEOREASON_END), 1);
  EXPECT_EQ(events.back().reason, EBVIDEOREASON_END);
}

TEST_F(Movie, AButtonHeldAtTheStartDoesNotSkipANewPressDoes) {
  writeFile("intro.thp", makeMovie(8, false));
  hostWpadSetReading(0, pressing(KPAD_BUTTON_A));
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_END) << log;
  EXPECT_GE(bVideoFrameCount, 8);  // the whole movie ran

  events.clear();
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    // A is still held from the first playback. It has to be let go at call 2 before the press at
    // call 4 can count as a new one.
    if (reason == EBVIDEOREASON_CONTINUE && count == 2) hostWpadSetReading(0, pressing(0));
    if (reason == EBVIDEOREASON_CONTINUE && count == 4) hostWpadSetReading(0, pressing(KPAD_BUTTON_A));
    return 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_STOPPED) << log;
  EXPECT_EQ(bVideoFrameCount, 5);
}

TEST_F(Movie, RefusedMovieGivesResult5ReleasesEveryBufferAndStillEnds) {
  writeFile("intro.thp", makeMovie(4, true));
  int before = 0;
  bkHeapFreeSpace(&before);
  // Supplies every buffer itself, then refuses the movie at its start. This is the path on which
  // the player must hand back blocks it has not yet used for a frame.
  answer = [&](EBVideoReasonCode reason, int, void* record) {
    if (reason == EBVIDEOREASON_BUFFER_REQUEST) {
      auto* rec = static_cast<TBVideoBufferRecord*>(record);
      given.emplace_back(size_t(rec->size) + 32);
      // Rounds up to a 32-byte boundary: an address ending in 0x10 moves to 0x20. At most 31 bytes
      // are skipped, so the 32 extra bytes still leave the full size asked for.
      rec->pointer = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(given.back().data()) + 31) & ~uintptr_t(31));
    }
    return reason == EBVIDEOREASON_START ? 0 : 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_REFUSED) << log;
  EXPECT_EQ(count(EBVIDEOREASON_FRAME_DRAWN), 0);
  EXPECT_EQ(count(EBVIDEOREASON_END), 1);
  EXPECT_EQ(events.back().reason, EBVIDEOREASON_END);
  // The movie has sound, so the audio kind is requested too and the loop can expect exactly one
  // request and one release of every kind.
  for (int kind = 0; kind < BVIDEOBUF_KINDS; ++kind) {
    EXPECT_EQ(count(EBVIDEOREASON_BUFFER_REQUEST, kind), 1) << kind;
    EXPECT_EQ(count(EBVIDEOREASON_BUFFER_RELEASE, kind), 1) << kind;
  }
  EXPECT_EQ(ActivePlayer.open, 0);
  int after = 0;
  bkHeapFreeSpace(&after);
  // An equal largest free block before and after shows that the refused movie left no gap in the
  // heap.
  EXPECT_EQ(after, before);
}

TEST_F(Movie, BuffersComeFromTheHeapWhenTheCallbackGivesNoneAndKind5OnlyWithAudio) {
  struct Case {
    bool audio;
    int kind5Requests;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.audio);
    events.clear();
    writeFile("intro.thp", makeMovie(3, c.audio));
    int before = 0;
    bkHeapFreeSpace(&before);
    EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_END) << log;
    EXPECT_EQ(count(EBVIDEOREASON_BUFFER_REQUEST, BVIDEOBUF_AUDIO), c.kind5Requests);
    // Six kinds are asked for in any movie and the audio buffer makes a seventh.
    EXPECT_EQ(count(EBVIDEOREASON_BUFFER_REQUEST), 6 + c.kind5Requests);
    // Releases are reported only for blocks the callback supplied. Here it left the pointers
    // unset, so the heap comparison below has to show that the player's own blocks were freed.
    EXPECT_EQ(count(EBVIDEOREASON_BUFFER_RELEASE), 0);
    EXPECT_EQ(count(EBVIDEOREASON_START), 1);
    EXPECT_GT(count(EBVIDEOREASON_FRAME_DRAWN), 0);
    int after = 0;
    bkHeapFreeSpace(&after);
    EXPECT_EQ(after, before);
  }
}

TEST_F(Movie, PauseThenContinueGoesFrom2To4To2WithTheTimingRestarted) {
  writeFile("intro.thp", makeMovie(10, false));
  std::vector<int> states;
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    // Acts once, on the third continue call; the movie then has to run on to its normal end.
    if (reason != EBVIDEOREASON_CONTINUE || count != 3) return 1;
    bVideoContinue();  // without a pause: nothing
    states.push_back(ActivePlayer.state);
    bVideoPause();
    states.push_back(ActivePlayer.state);
    states.push_back(int(bVideoInfo->flags & BVIDEOFLAG_PAUSED));
    bVideoContinue();
    states.push_back(ActivePlayer.state);
    states.push_back(int(ActivePlayer.retraceCount));
    states.push_back(int(bVideoInfo->flags & BVIDEOFLAG_PAUSED));
    return 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_END) << log;
  // In order: still playing after a continue without a pause, paused, the paused flag set, playing
  // again, the retrace count put back to -1 so that timing starts afresh, and the flag cleared.
  EXPECT_EQ(states, (std::vector<int>{2, 4, 0x100, 2, -1, 0}));
}

TEST_F(Movie, FailuresAreReportedApartFromTheEnd) {
  // the player's error while playing
  writeFile("intro.thp", makeMovie(20, false));
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    if (reason == EBVIDEOREASON_CONTINUE && count == 2) hostThpForceError();
    return 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_FAILED) << log;

  // a disc error while subtitles are on
  _TBSubtitle s{};
  ASSERT_TRUE(bStartSubtitles(&s, nullptr,
                              [](int, _TBSubtitleParams*, void*) { return 0; }, nullptr));
  ASSERT_TRUE(bkCreateEvent("_DiskError"));
  // The handler puts the drive back to its normal state when the event is raised; nothing else in
  // the test does so while the movie is playing.
  bkTrapEventCallback("_DiskError", [](char*, char*, void*, void*) { hostDvdSetDriveStatus(DVD_STATE_END); },
                      nullptr);
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    if (reason == EBVIDEOREASON_CONTINUE && count == 2) hostDvdSetDriveStatus(DVD_STATE_COVER_OPEN);
    return 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_FAILED) << log;
  // The drive status belongs to the host, not to the fixture, so it is reset for the tests that
  // follow.
  hostDvdSetDriveStatus(DVD_STATE_END);
}

TEST_F(Movie, BadMoviesAreRefusedWithALogLine) {
  // Has sound, so that the audio fields can be damaged as well.
  const std::vector<uint8_t> good = makeMovie(2, true);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expect;
  };
  const Case cases[] = {
      {"short", [](std::vector<uint8_t>& b) { b.resize(40); }, "too short"},
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(80); }, "bad largest frame size"},
      {"size", [](std::vector<uint8_t>& b) { b[0x08] = 0x7F; }, "bad frame size"},
      {"largest", [](std::vector<uint8_t>& b) { b[0x18] = 0xFF; }, "bad largest frame size"},
      {"samples", [](std::vector<uint8_t>& b) { b[0x24] = 0x40; }, "bad audio"},
      {"rate", [](std::vector<uint8_t>& b) { b[0x22] = 0xBB, b[0x23] = 0x80; }, "bad audio"},  // 48000 Hz
      {"frames", [](std::vector<uint8_t>& b) { b[0x14] = 0x01; }, "bad frame count"},
      {"record", [](std::vector<uint8_t>& b) { b[64 + 4] = 0x70; }, "outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so every file has one fault and the message can be tied to it.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    writeFile("bad.thp", bytes);
    EXPECT_EQ(play("bad.thp", 0x48), BVIDEORESULT_CANNOT_PLAY);
    EXPECT_NE(log.find("THPPlayerOpen: ERROR - bad.thp"), std::string::npos) << log;
    EXPECT_NE(log.find(c.expect), std::string::npos) << log;
    EXPECT_NE(log.find("bdVideoPlayStream: Unable to load bad.thp [as bad.thp]"), std::string::npos) << log;
  }
  // A file that does not exist gives the same result as a damaged one.
  EXPECT_EQ(play("missing.thp", 0x48), BVIDEORESULT_CANNOT_PLAY);
}

TEST_F(Movie, BufferSizesFromTheHeaderAreBoundedWithoutOverflow) {
  // The player is global and the cases overwrite its header, so the old one is put back at the
  // end.
  const THPHeader saved = ActivePlayer.header;
  struct Case {
    uint32_t width, height, bufSize, samples;
    int kind;
    uint32_t expected;
  };
  // Read buffers are ten frames, each rounded up to 32 bytes: 1000 becomes 1024. The audio case is
  // 1067 samples of 4 bytes, 4268, rounded up to 4288 and taken six times. A texture is a luma
  // plane of 64 * 32 = 2048 and two chroma planes of a quarter of that. A size of 0 means refused.
  const Case cases[] = {
      {64, 32, 1000, 0, BVIDEOBUF_READ, 10 * 1024},
      {64, 32, 0, 0, BVIDEOBUF_TEXTURE2, 2048 + 2 * 512},
      {0, 0, 0, 1067, BVIDEOBUF_AUDIO, 6 * 4288},
      {1024, 1024, 4u << 20, 8192, BVIDEOBUF_READ, 40u << 20},
      {0, 0, 0xFFFFFFF0u, 0, BVIDEOBUF_READ, 0},         // 10 × 4 GB: refused, not wrapped
      {0x10000, 0x10000, 0, 0, BVIDEOBUF_TEXTURE1, 0},  // width × height beyond 32 bits
      {0, 0, 0, 0x40000000u, BVIDEOBUF_AUDIO, 0},
  };
  for (const Case& c : cases) {
    ActivePlayer.header = THPHeader();
    ActivePlayer.header.width = c.width;
    ActivePlayer.header.height = c.height;
    ActivePlayer.header.bufSize = c.bufSize;
    ActivePlayer.header.audioMaxSamples = c.samples;
    EXPECT_EQ(bVideoBufferSize(c.kind), c.expected) << c.width << " " << c.bufSize << " " << c.samples;
  }
  ActivePlayer.header = saved;
}

TEST_F(Movie, HeadlessPlaybackShowsTheMovieFrames) {
  writeFile("intro.thp", makeMovie(6, false));
  std::vector<uint8_t> shot;
  int w = 0, h = 0;
  answer = [&](EBVideoReasonCode reason, int count, void*) {
    if (reason == EBVIDEOREASON_CONTINUE && count == 5) shot = hostViPicture(&w, &h);  // the fourth frame (yellow at the top left)
    return 1;
  };
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_END) << log;
  // The crop below indexes with a width of 640. If the fifth continue call never came, w is still
  // 0 and the test stops here, before it reads an empty picture.
  ASSERT_EQ(w, 640);
  // a quarter-size crop around the movie keeps the golden image small
  const int cw = 160, ch = 80, cx = (640 - cw) / 2, cy = (h - ch) / 2;
  std::vector<uint8_t> crop(size_t(cw) * ch * 3);
  for (int y = 0; y < ch; ++y)
    std::copy_n(&shot[(size_t(cy + y) * 640 + cx) * 3], cw * 3, &crop[size_t(y) * cw * 3]);
  expectMatchesGolden("movie_frame.png", cw, ch, crop, 8, 3);
}

// The movie's sound reaches the audio host's output through the audio DMA: from the start, in order, at
// the volume given (255 plays at full level); the movie lasts until all its sound went out, the last
// transfer included; ADPCM sound decodes close to its source. After the movie
// the DMA is left stopped and its callback as it was.
TEST_F(Movie, TheMoviesSoundIsHeardThroughTheAudioDMA) {
  // ADPCM is lossy and is judged by its error; PCM16 must come back sample for sample.
  for (bool adpcm : {true, false}) {
    SCOPED_TRACE(adpcm ? "ADPCM" : "PCM16");
    std::vector<int16_t> sound;
    writeFile("sound.thp", makeSoundMovie(12, adpcm, &sound));
    hostAxCapture(true);
    EXPECT_EQ(play("sound.thp", 0x48), BVIDEORESULT_END) << log;
    const std::vector<int16_t> out = hostAxTakeCapture();
    hostAxCapture(false);
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    // The capture interleaves left and right, so the start is rounded down to an even index: 5
    // becomes 4. Otherwise the channels would be compared crosswise.
    first &= ~size_t(1);
    ASSERT_LT(first, out.size()) << "the movie is not heard";
    EXPECT_EQ(first % (2 * 1024), 0u) << "the sound starts with a transfer";  // 4096-byte halves
    // Anything captured after the movie's sound is ignored; fewer samples than the source has
    // means that the end was lost.
    const size_t n = std::min(out.size() - first, sound.size());
    ASSERT_EQ(n, sound.size()) << "the end of the sound is cut";
    double error = 0, power = 0;
    for (size_t i = 0; i < n; ++i) {
      const double d = double(out[first + i]) - sound[i];
      if (!adpcm) {
        // Equality also shows that volume 255 does not scale the samples.
        ASSERT_EQ(out[first + i], sound[i]) << i;
      }
      error += d * d;
      power += double(sound[i]) * sound[i];
    }
    // The summed squared error is set against the power of the source, so the limit of 1%
    // corresponds to a signal 20 dB above the noise.
    EXPECT_LT(error, power * 0.01) << "more than 1% of the power is lost in decoding";
    EXPECT_EQ(AIGetDMABytesLeft(), 0u);
    // Registering a callback returns the previous one, so null here means the player took its own
    // out again.
    EXPECT_EQ(AIRegisterDMACallback(nullptr), nullptr);
  }
}

// The player's graphics restore ends in the hook the display hands it when a movie starts: the engine's
// own restore (which sets the TEV colour register, as the player's part does not).
TEST_F(Movie, ThePlayersRestoreEndsInTheDisplaysReset) {
  // Static, because the hook is a lambda without captures and could not reach an ordinary local.
  static int calls = 0;
  hostThpSetRestoreHook([] { ++calls; });
  THPGXRestore();
  EXPECT_EQ(calls, 1);
  hostThpSetRestoreHook(nullptr);
  hostGxRecord(true);
  hostGxClearRecordedCalls();
  THPGXRestore();
  // The baseline: with the hook removed, the player's own part makes no such call, so the one
  // found after the movie must come from the display's restore.
  EXPECT_EQ(hostGxCountCalls("GXSetTevColor"), 0);
  writeFile("intro.thp", makeMovie(2, false));
  EXPECT_EQ(play("intro.thp", 0x48), BVIDEORESULT_END) << log;
  // Drops the calls recorded while the movie played, so that only those of the restore below are
  // counted. The hook set by the playback is still in place after it.
  hostGxClearRecordedCalls();
  THPGXRestore();
  EXPECT_GT(hostGxCountCalls("GXSetTevColor"), 0);
  hostGxRecord(false);
}

}  // namespace
