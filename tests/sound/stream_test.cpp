// Audio streams: slots, the end of a stream, loops, halting, markers, caller
// buffers and checks of stored headers.
#include <cstring>

#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "tools/adpcm_codec.h"
#include "tools/wav_file.h"
#include "tests/sound/stream_test_fixture.h"

namespace streamtest {
namespace {

// 16384 ADPCM frames of 14 samples make 229376 samples, about 7.17 s at 32 kHz.
constexpr size_t kBlockSamples = 0x20000 / 8 * 14;  // one 128 KB block of mono ADPCM

struct Streams : StreamFixture {};

TEST_F(Streams, AThirdStreamIsRefusedAndTakesNothing) {
  streamPackage("music", {monoStream("a", 5000), monoStream("b", 5000), monoStream("c", 5000)});
  _TBAudioStream *a = find("a"), *b = find("b"), *c = find("c");
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(play(a));
  EXPECT_TRUE(play(b));
  EXPECT_EQ(bNoofActiveAudioStreams, 2);
  EXPECT_EQ(a->slot, 1u);
  EXPECT_EQ(b->slot, 2u);
  EXPECT_EQ(bsPlayAudioStream(c, 0, 255, 0, 0, nullptr, nullptr, 0), 0);
  // The refused stream must not hold on to a slot, buffer or voices, since it never started and no
  // stop would follow to release them.
  EXPECT_EQ(c->slot, BSTREAM_NOSLOT);
  EXPECT_EQ(c->readBuffer, nullptr);
  EXPECT_EQ(c->voices[0], nullptr);
  // Once one slot is free the third starts in it.
  bsStopAudioStream(a);
  EXPECT_TRUE(play(c));
  // b still holds slot 2, so the freed number is handed out again.
  EXPECT_EQ(c->slot, 1u);
}

TEST_F(Streams, PlayingAgainRestartsFromTheBeginning) {
  streamPackage("music", {monoStream("a", 5000, true)});
  _TBAudioStream* a = find("a");
  ASSERT_TRUE(play(a));
  for (int i = 0; i < 20; ++i) frame();
  // Playing a running stream stops it first, which is where the one STOPPED callback comes from.
  ASSERT_TRUE(play(a));
  EXPECT_EQ(count(BSTREAMCB_STOPPED), 1);
  EXPECT_EQ(a->nextBlock, 1);
  // Exactly 0 because play() pumps loads but runs no game frame, so the clock has not moved since
  // the restart.
  EXPECT_EQ(a->clock, 0.0f);
  EXPECT_EQ(bNoofActiveAudioStreams, 1);
}

TEST_F(Streams, FourTracksTakeEightVoicesAndGiveEverythingBack) {
  tools::StreamSpec recipe;
  recipe.name = "quad";
  recipe.stereo = true;
  // Stereo tracks are interleaved: 6000 values are 3000 frames.
  for (int t = 0; t < 4; ++t) recipe.tracks.push_back(sine(2 * 3000, 200.0 * (t + 1)));
  streamPackage("quad", {recipe});
  _TBAudioStream* q = find("quad");
  ASSERT_NE(q, nullptr);
  // Taken before the play so that the checks measure what this stream takes, whatever else is in
  // the heap.
  const int32_t aramBefore = aramHeap.used;
  ASSERT_TRUE(play(q));
  // 128 KB for each track, 512 KB in all.
  EXPECT_EQ(bStreamReadBufferSize(q), 4u * 0x20000);
  int voices = 0;
  for (TBStreamVoices* v : q->voices)
    for (AXVoice* voice : v->voice) voices += voice != nullptr;
  EXPECT_EQ(voices, 8);
  EXPECT_EQ(aramHeap.used - aramBefore, int32_t(8 * 0x10000));  // two halves of 32 KB per voice
  EXPECT_EQ(bsSetAudioStreamVolume(q, 90, 100, 3), 1);
  EXPECT_EQ(q->volume[3], 90u);
  // Setting track 3 leaves its neighbour at the volume given to the play call.
  EXPECT_EQ(q->volume[2], 255u);
  bsStopAudioStream(q);
  EXPECT_EQ(aramHeap.used, aramBefore);
  EXPECT_EQ(q->readBuffer, nullptr);
  for (TBStreamVoices* v : q->voices) EXPECT_EQ(v, nullptr);
}

TEST_F(Streams, AStopWhileReadsAreOutstandingWaitsForThem) {
  streamPackage("music", {monoStream("a", 5000)});
  _TBAudioStream* a = find("a");
  // Called directly because play() would pump the loads until the first read was done, and this
  // test needs it pending.
  ASSERT_EQ(bsPlayAudioStream(a, 0, 255, 0, 0, record, this, 0), 1);
  EXPECT_EQ(a->readsOutstanding, 1u);
  // Empties the captured log, so the message looked for below must come from the stop.
  hostOsTakeReport();
  bsStopAudioStream(a);
  // The stop frees the buffer that the read fills, so it may not return while the read is pending.
  EXPECT_EQ(a->readsOutstanding, 0u);
  EXPECT_EQ(a->slot, BSTREAM_NOSLOT);
  EXPECT_EQ(count(BSTREAMCB_STOPPED), 1);
  EXPECT_NE(hostOsTakeReport().find("Closed background load file handle\n"), std::string::npos);
  EXPECT_EQ(bkgLoadQueueCount, 0);
}

TEST_F(Streams, AOneBlockStreamEndsWithReasonStopped) {
  streamPackage("music", {monoStream("a", 20000)});
  _TBAudioStream* a = find("a");
  ASSERT_EQ(a->blockCount, 1u);
  ASSERT_TRUE(play(a));
  // With its only block requested, a stream that does not loop has nothing left to read, which -2
  // records.
  EXPECT_EQ(a->nextBlock, -2);
  // The block lasts 7.2 s; the stop comes when the silent half begins.
  ASSERT_TRUE(runUntil([&] { return count(BSTREAMCB_STOPPED) == 1; }, 1000));
  // 7.17 s are 430 frames. The tone itself ends after 0.63 s, but the stream runs to the end of
  // its block.
  EXPECT_GE(frames_, 420);
  EXPECT_LE(frames_, 450);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(a->slot, BSTREAM_NOSLOT);
  EXPECT_EQ(a->state, uint32_t(BSTREAM_STOPPED));
  EXPECT_EQ(bNoofActiveAudioStreams, 0);
  EXPECT_EQ(bActiveAudioStream[0], nullptr);
}

TEST_F(Streams, ALoopReportsReasonLoopedOncePerWrap) {
  tools::StreamSpec recipe = monoStream("a", kBlockSamples + 1000, true);
  // The wrap follows whole blocks, not samples: 230376 samples last 4.8 s at this rate, yet two
  // full blocks take 9.56 s, or 573 frames.
  recipe.rate = 48000;
  streamPackage("music", {recipe});
  _TBAudioStream* a = find("a");
  ASSERT_EQ(a->blockCount, 2u);
  ASSERT_TRUE(play(a));
  // Two blocks of 4.78 s at 48 kHz: a wrap every 573 frames.
  for (int i = 0; i < 2 * 573 + 60; ++i) frame();
  // The 1206 frames run 60 past the second wrap and stay well short of a third at 1719.
  std::vector<int> wraps;
  for (const Recorded& r : calls) {
    ASSERT_EQ(r.reason, BSTREAMCB_LOOPED);
    wraps.push_back(r.frame);
  }
  ASSERT_EQ(wraps.size(), 2u);
  EXPECT_NEAR(wraps[0], 573, 3);  // block 0 begins to play again
  EXPECT_NEAR(wraps[1] - wraps[0], 573, 3);
  EXPECT_EQ(a->state, uint32_t(BSTREAM_PLAYING));
}

TEST_F(Streams, AFailedReadHaltsAndTheNextFrameStops) {
  streamPackage("music", {monoStream("a", kBlockSamples + 1000)});
  _TBAudioStream* a = find("a");
  ASSERT_EQ(a->blockCount, 2u);
  // The file loses its last block after the package was opened: that read fails.
  std::filesystem::path file = std::filesystem::path(root_) / "AUDIOREV/music.rev";
  // Cut only after streamPackage, because opening the package and registering the stream need the
  // complete file.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 0x20000);  // all of block 1
  ASSERT_EQ(bsPlayAudioStream(a, 0, 255, 0, 0, record, this, 0), 1);
  pumpLoads();
  // Block 0 was read, but the failure of block 1 keeps the stream from playing on.
  EXPECT_EQ(a->state, uint32_t(BSTREAM_HALTEDSTATE));
  EXPECT_NE(a->flags & BSTREAM_READFAILED, 0u);
  // pumpLoads does not run bUpdateMusic. The stop, its callback and the release of the slot wait
  // for the frame() below, which does.
  EXPECT_TRUE(calls.empty());
  frame();
  EXPECT_EQ(count(BSTREAMCB_STOPPED), 1);
  EXPECT_EQ(a->slot, BSTREAM_NOSLOT);
  EXPECT_EQ(bNoofActiveAudioStreams, 0);
}

TEST_F(Streams, HaltingSkipsTheMarkersOfTheHalt) {
  tools::StreamSpec recipe = monoStream("a", 100000);  // 3.1 s
  recipe.markers = {{500, {1, 2, 3, 4}}, {1000, {5}}, {2500, {6}}};
  streamPackage("music", {recipe});
  _TBAudioStream* a = find("a");
  ASSERT_TRUE(play(a));
  for (int i = 0; i < 42; ++i) frame();  // 700 ms
  ASSERT_EQ(count(BSTREAMCB_MARKER), 1);
  EXPECT_EQ(calls[0].markerTime, 500.0f);
  // record() splits the marker data: a big-endian float with the time, then these four bytes.
  EXPECT_EQ(lastMarkerData, (std::vector<uint8_t>{1, 2, 3, 4}));

  EXPECT_EQ(bsSetAudioStreamFlags(a, BSTREAM_HALTED), 1);
  EXPECT_EQ(a->state, uint32_t(BSTREAM_HALTEDSTATE));
  // Long enough to pass both remaining markers, at 1000 and 2500 ms, if the stream clock kept
  // running during the halt.
  for (int i = 0; i < 600; ++i) frame();  // ten seconds
  EXPECT_EQ(count(BSTREAMCB_MARKER), 1);
  EXPECT_EQ(bsClearAudioStreamFlags(a, BSTREAM_HALTED), 1);
  EXPECT_EQ(a->state, uint32_t(BSTREAM_PLAYING));
  // The clock goes on from 700 ms, so this frame reaches only about 717 ms and no marker is due.
  frame();
  EXPECT_EQ(count(BSTREAMCB_MARKER), 1);
  // With the frame above that makes 19 since the halt, which puts the clock near 1017 ms.
  for (int i = 0; i < 18; ++i) frame();  // past 1000 ms of stream time
  ASSERT_EQ(count(BSTREAMCB_MARKER), 2);
  EXPECT_EQ(calls[1].markerTime, 1000.0f);
}

TEST_F(Streams, AMarkerAtThePreviousClockIsPassedOneAtTheClockReported) {
  tools::StreamSpec recipe = monoStream("a", 20000);
  recipe.longMarkers = false;
  // Each frame reports markers later than the previous clock and up to the current one. The first
  // step covers 0 to 100 and passes the marker at 0 but reports the one at 100; the second does
  // not repeat it; the third, 200 to 300, finds 250.
  recipe.markers = {{0.0f, {9}}, {100.0f, {8}}, {250.0f, {7}}};
  streamPackage("music", {recipe});
  _TBAudioStream* a = find("a");
  ASSERT_TRUE(play(a));
  // A tenth of a second in ticks, so that the clock lands exactly on the marker at 100 ms.
  // Ordinary 60 Hz frames would not test the boundary as directly.
  const OSTime ms100 = OS_TIMER_CLOCK / 10;
  frame(ms100);
  ASSERT_EQ(a->clock, 100.0f);
  ASSERT_EQ(count(BSTREAMCB_MARKER), 1);
  EXPECT_EQ(calls[0].markerTime, 100.0f);
  EXPECT_EQ(lastMarkerData[0], 8);
  frame(ms100);
  EXPECT_EQ(count(BSTREAMCB_MARKER), 1);
  frame(ms100);
  ASSERT_EQ(count(BSTREAMCB_MARKER), 2);
  EXPECT_EQ(calls[1].markerTime, 250.0f);
}

TEST_F(Streams, ACallerBufferMustHoldTwoBlocks) {
  streamPackage("music", {monoStream("a", 5000)});
  _TBAudioStream* a = find("a");
  ASSERT_EQ(bStreamReadBufferSize(a), 256u * 1024);
  // The setter receives no size, so it has to judge a buffer by its heap block; that is why both
  // come from bkMalloc.
  void* small = bkMalloc(128 * 1024, 0x200A);
  void* enough = bkMalloc(256 * 1024, 0x200A);
  EXPECT_EQ(bsSetAudioStreamData(nullptr, enough), 0);
  EXPECT_EQ(bsSetAudioStreamData(a, small), 0);
  // A refused buffer must not leave the stream marked as using one from the caller.
  EXPECT_EQ(a->flags & BSTREAM_OWNBUFFER, 0u);
  EXPECT_EQ(bsSetAudioStreamData(a, enough), 1);
  ASSERT_TRUE(play(a));
  EXPECT_EQ(a->readBuffer, enough);
  bsStopAudioStream(a);
  EXPECT_EQ(a->readBuffer, enough);  // the caller's buffer outlives the play
  // Detaches the buffer before it is freed below; the stream would otherwise keep a pointer to
  // released memory.
  EXPECT_EQ(bsSetAudioStreamData(a, nullptr), 1);
  EXPECT_EQ(a->readBuffer, nullptr);
  bkHeapFree(small);
  bkHeapFree(enough);
}

TEST_F(Streams, VolumeAndRateSetters) {
  streamPackage("music", {monoStream("a", 5000)});
  _TBAudioStream* a = find("a");
  EXPECT_EQ(bsSetAudioStreamVolume(a, 100, 0, -1), 0);  // not playing
  ASSERT_TRUE(play(a));
  EXPECT_EQ(bsSetAudioStreamVolume(a, 100, -255, 0), 1);
  EXPECT_EQ(a->volume[0], 100u);
  EXPECT_EQ(a->pan[0], -255);
  // Track numbers start at 0, so 1 is already past the end of a one-track stream.
  EXPECT_EQ(bsSetAudioStreamVolume(a, 100, 0, 1), 0);  // one track only
  // Rates are held between 8000 and 48000. 0 is not pulled up to 8000 but brings back the stream's
  // own rate, 32000.
  EXPECT_EQ(bsSetAudioStreamFrequency(a, 100000), 1);
  EXPECT_EQ(a->playbackRate, 48000u);
  EXPECT_EQ(bsSetAudioStreamFrequency(a, 10), 1);
  EXPECT_EQ(a->playbackRate, 8000u);
  EXPECT_EQ(bsSetAudioStreamFrequency(a, 0), 1);
  EXPECT_EQ(a->playbackRate, 32000u);
}

TEST_F(Streams, StereoBalanceWeightsTheChannels) {
  // A bare stream that is neither registered nor playing is enough, because the calculation reads
  // its fields.
  _TBAudioStream s{};
  s.channels = 2;
  s.trackCount = 1;
  s.volume[0] = 255;
  const struct {
    // From -255, fully left, to 255, fully right. Moving to one side turns the other channel down:
    // 128 halves the left weight to 32. In the centre the right weight is 63, not 64.
    int pan;
    int left, right;  // expected weights 0-64 of the two channels
  } cases[] = {{0, 64, 63}, {-255, 64, 0}, {255, 0, 64}, {128, 32, 64}};
  for (const auto& c : cases) {
    s.pan[0] = c.pan;
    int in0 = 0, pan0 = 0, in1 = 0, pan1 = 0;
    GetChannelVolumePan(&s, 0, 0, &in0, &pan0);
    GetChannelVolumePan(&s, 0, 1, &in1, &pan1);
    // Balance works through the volumes alone; the two channels stay panned hard left and hard
    // right for every value.
    EXPECT_EQ(pan0, 0);
    EXPECT_EQ(pan1, 127);
    // 65025 >> 8 is 254. For pan 128 the table is then read at 127 on the left and 254 on the
    // right.
    const int v = (255 * 255) >> 8;  // track volume at the global stream volume
    EXPECT_EQ(in0, bByteToDecibelLUT[(c.left * v) >> 6] / 10) << c.pan;
    EXPECT_EQ(in1, bByteToDecibelLUT[(c.right * v) >> 6] / 10) << c.pan;
  }
}

// Stored headers that do not fit their entry or their package are refused with a log line.
TEST_F(Streams, BadHeadersAreRefused) {
  tools::StreamSpec recipe = monoStream("a", 5000);
  // One marker without data gives the header a marker table for the cases below to damage.
  recipe.markers = {{10, {}}};
  tools::EncodedStream good = tools::encodeStream(recipe);
  ASSERT_FALSE(good.header.empty());
  auto put = [](std::vector<uint8_t>& h, uint32_t at, uint32_t v) { bePut32(h.data() + at, v); };
  _TBPackageIndex package{};
  package.blockSize = 2048;
  package.length = 2048 + 0x20000;  // one block after the first
  // Block 1 begins at byte 2048, so the stream's single 128 KB block ends exactly at the package's
  // length.
  put(good.header, astr::kFirstBlock, 1);
  {
    // The unchanged header has to be accepted first; otherwise the refusals below would prove
    // nothing about the patched fields.
    _TBAudioStreamArray* a = bDecodeAudioStreams(good.header.data(), uint32_t(good.header.size()), &package, false, 1);
    ASSERT_NE(a, nullptr);
    bDeleteAudioStream(a->first);
  }
  hostOsTakeReport();
  const struct {
    const char* what;
    // Some values aim at 32-bit overflow: first block 0x40000000 times 2048 is 2 to the power 41,
    // whose low 32 bits are 0 and would look like a valid position.
    uint32_t at, value;
    // When nonzero, the header is only shortened and at and value are not used.
    size_t cut;  // bytes removed from the end
  } cases[] = {
      {"five tracks", astr::kTrackCount, 5, 0},
      {"no tracks", astr::kTrackCount, 0, 0},
      {"two blocks in a file of one", astr::kBlockCount, 2, 0},
      {"no blocks", astr::kBlockCount, 0, 0},
      {"blocks far past the file", astr::kFirstBlock, 0x40000000, 0},
      {"a table past the entry", astr::kTableWords, 0x40000000, 0},
      {"a table offset past the entry", astr::kTableOffset, 0xFFFFFFF0, 0},
      {"markers past the entry", astr::kMarkerCount, 1000, 0},
      {"marker offset past the entry", astr::kMarkers, 0xFFFFFFF0, 0},
      {"ADPCM offset past the entry", astr::kAdpcm, uint32_t(good.header.size()) - 10, 0},
      {"no ADPCM record", astr::kAdpcm, 0, 0},
      {"rate 0", astr::kRate, 0, 0},
      {"a cut header", 0, 0, 200},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> h = good.header;
    if (c.cut) h.resize(h.size() - c.cut);
    else put(h, c.at, c.value);
    EXPECT_EQ(bDecodeAudioStreams(h.data(), uint32_t(h.size()), &package, false, 1), nullptr) << c.what;
    // Taking the report also empties it, so each case has to log an error of its own.
    EXPECT_NE(hostOsTakeReport().find("bLoadAudioStream: ERROR - "), std::string::npos) << c.what;
  }
  // An array without its terminator.
  EXPECT_EQ(bDecodeAudioStreams(good.header.data(), uint32_t(good.header.size()), &package, true, 1), nullptr);
}

// A stored header cannot claim how the stream is held or played (found by fuzzing: a stored
// caller's-buffer bit had the play clear a buffer that was never given).
TEST_F(Streams, StoredFlagsOfTheEnginesOwnAreDropped) {
  tools::EncodedStream encoded = tools::encodeStream(monoStream("a", 5000));
  const uint32_t own = BSTREAM_OWNBUFFER | BSTREAM_DELETED | BSTREAM_INARRAY | BSTREAM_WRAPPED | BSTREAM_STOPPING |
                       BSTREAM_READFAILED;
  // Added to the flags the writer stored, so the header differs from a valid one in these bits
  // alone.
  bePut32(encoded.header.data() + astr::kFlags, beGet32(encoded.header.data() + astr::kFlags) | own);
  bePut32(encoded.header.data() + astr::kFirstBlock, 1);
  _TBPackageIndex package{};
  package.blockSize = 2048;
  package.length = 2048 + 0x20000;
  _TBAudioStreamArray* a =
      bDecodeAudioStreams(encoded.header.data(), uint32_t(encoded.header.size()), &package, false, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->first->headerFlags & own, 0u);
  // Checked in both places: headerFlags keeps what came from the header, flags is what the running
  // stream works with.
  EXPECT_EQ(a->first->flags & own, 0u);
  EXPECT_EQ(a->first->headerFlags & BSTREAM_LOOP, 0u);
  // Decoded outside any opened package, so the fixture's cleanup by package does not cover it.
  bDeleteAudioStream(a->first);
}

TEST_F(Streams, SingleEntriesLoadWithoutAnArray) {
  // The last argument stores each stream as an entry of its own; 9 is the package id.
  streamPackage("single", {monoStream("x", 3000), monoStream("y", 3000)}, 9, false);
  _TBAudioStream* y = find("y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->flags & BSTREAM_INARRAY, 0u);
  EXPECT_TRUE(play(y));
}

// WAV files to a package: the header names the data entry's first block, and each track's channel decodes back
// from its place in the blocks.
TEST_F(Streams, AStreamPackageFromWavFiles) {
  // A 32 KB part holds 57344 samples, so 2656 of the 60000 spill into the second block.
  const size_t frames = 60000;  // two blocks: 32 KB per channel and block
  std::vector<std::vector<uint8_t>> wavs;
  std::vector<std::vector<int16_t>> sources;
  for (int t = 0; t < 2; ++t) {
    tools::WavData wav;
    wav.rate = 22050;
    wav.channels = 2;
    // The left tones differ between tracks, 300 and 500 Hz, and the right one is 1000 Hz, so data
    // taken from the wrong track or side on the left cannot match its source.
    std::vector<int16_t> left = sine(frames, 300 + 200 * t, 9000, 22050), right = sine(frames, 1000, 4000, 22050);
    for (size_t i = 0; i < frames; ++i) {
      wav.samples.push_back(left[i]);
      wav.samples.push_back(right[i]);
    }
    sources.push_back(left);
    sources.push_back(right);
    wavs.push_back(tools::writeWav(wav));
  }
  std::string error;
  std::vector<uint8_t> bytes = tools::streamPackageFromWavs({{"duet", wavs, true, 4}}, 11, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  streamPackageFromBytes("duet", bytes, 1);
  _TBAudioStream* s = find("duet");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->trackCount, 2u);
  EXPECT_EQ(s->channels, 2u);
  EXPECT_EQ(s->sampleRate, 22050);
  EXPECT_EQ(s->resource.group, 4);
  EXPECT_NE(s->flags & BSTREAM_LOOP, 0u);
  EXPECT_NEAR(s->lengthMs, frames * 1000.0 / 22050, 0.01);
  // P is one track's share of a block, split evenly between its two channels.
  const uint32_t P = 0x10000, part = P / 2;
  // Rounded up, since a started part takes a whole block.
  ASSERT_EQ(s->blockCount, uint32_t((tools::adpcmBytes(frames) + part - 1) / part));
  for (uint32_t t = 0; t < 2; ++t)
    for (uint32_t c = 0; c < 2; ++c) {
      // Gather the channel's parts from every block and decode them.
      std::vector<uint8_t> data;
      for (uint32_t b = 0; b < s->blockCount; ++b) {
        // firstBlock counts units of 2048 bytes. Behind it the data runs by block, then track,
        // then channel: block 1, track 1, right channel lies 3 * 65536 + 32768 = 229376 bytes in.
        const size_t at = size_t(s->firstBlock) * 2048 + (size_t(b) * 2 + t) * P + c * part;
        data.insert(data.end(), bytes.begin() + long(at), bytes.begin() + long(at + part));
      }
      int16_t coefficients[16];
      for (int k = 0; k < 16; ++k) coefficients[k] = int16_t(s->adpcm[t][c].coefficients[k]);
      // The frame count leaves out the padding that fills the last part.
      std::vector<int16_t> decoded = tools::decodeAdpcm(data.data(), data.size(), coefficients, frames);
      const std::vector<int16_t>& want = sources[t * 2 + c];
      double err = 0, sig = 0;
      for (size_t i = 0; i < frames; ++i) {
        err += double(decoded[i] - want[i]) * (decoded[i] - want[i]);
        sig += double(want[i]) * want[i];
      }
      // ADPCM is lossy, so the error's energy is compared with the signal's: it must stay below a
      // thousandth, or 30 dB down.
      EXPECT_LT(err / sig, 1e-3) << t << " " << c;
    }

  tools::WavData mono;
  // The rate equals that of the other file, which leaves the channel count as the difference to be
  // refused.
  mono.rate = 22050;
  mono.samples.assign(100, 0);
  EXPECT_TRUE(tools::streamPackageFromWavs({{"bad", {wavs[0], tools::writeWav(mono)}}}, 12, &error).empty());
  EXPECT_NE(error.find("same rate and channels"), std::string::npos);
  EXPECT_TRUE(tools::streamPackageFromWavs({{"none", {}}}, 12, &error).empty());
  // One more than the four tracks a stream can have.
  std::vector<std::vector<uint8_t>> five(5, wavs[0]);
  EXPECT_TRUE(tools::streamPackageFromWavs({{"five", five}}, 12, &error).empty());
}

}  // namespace
}  // namespace streamtest
