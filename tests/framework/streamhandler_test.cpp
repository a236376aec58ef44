// The stream handler over real kernel streams: cross-fades, the prepared
// follow-on, slots while packages load, group levels, volume ramps and
// emitters.
#include "framework/CFStreamHandler.h"

#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "tests/sound/stream_test_fixture.h"

namespace streamtest {
namespace {

// Tests flip this flag to start or end a package load: SetUp hands packageLoading to the handler,
// which asks it while updating. SetUp also clears it, so no test inherits a load from the one
// before.
bool loading = false;
int packageLoading() { return loading ? 1 : 0; }

// Gives a test its own handler with the "music" group already at level 1. Requests go in through
// play, time passes through step, and the tests read the handles and the group directly.
struct Handler : StreamFixture {
  CFStreamHandler* handler = nullptr;
  // Handle callbacks in the order they arrive, as handle and reason; back() is therefore the
  // latest one.
  std::vector<std::pair<_TFStreamHandle*, int>> handleCalls;

  void SetUp() override {
    StreamFixture::SetUp();
    // Two long streams and a short one: 3.1 s, 3.1 s and 0.6 s, encoded once for every test.
    static const std::vector<uint8_t> bytes = packageBytes(
        {monoStream("a", 100000), monoStream("b", 100000), monoStream("short", 20000)});
    streamPackageFromBytes("music", bytes, 3);
    handler = new CFStreamHandler;
    feStreamHandler = handler;
    handler->fInitialise();
    handler->isPackageLoading = packageLoading;
    loading = false;
    // The fixed step turns times into update counts: a 0.5 s fade takes about 30 updates, so
    // step(40) runs past its end.
    CFSystem::deltaTDebugSeconds = 1.0f / 60.0f;
    handler->PushStreamGroup("music", 1.0f, 127);
  }
  void TearDown() override {
    // The global still points at the handler after the delete, so it is cleared before the base
    // fixture is torn down.
    delete handler;
    feStreamHandler = nullptr;
    StreamFixture::TearDown();
  }
  // The kernel frame comes first, so that fUpdate sees the stream states which that frame
  // produced.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frame();
      handler->fUpdate();
    }
  }
  // Looked up anew on every call, because popping the last level frees the group and a kept
  // pointer would dangle.
  _TFStreamGroup* music() { return handler->FindGroup(bkStringCRC("music", 0)); }
  _TFStreamHandle* play(const char* stream, EFStreamPlayMode mode, unsigned flags, float fade,
                        const char* group = "music") {
    // The fixture goes along as the user pointer; onHandle is a static function and gets back to
    // handleCalls through it.
    return handler->PlayStream(tools::nameCrc(stream), bkStringCRC(group, 0), mode, flags, fade, 1.0f, onHandle,
                               this, 0);
  }
  static int onHandle(_TFStreamHandle* h, EBSoundStreamCallbackReason reason, void*, void* user) {
    static_cast<Handler*>(user)->handleCalls.push_back({h, int(reason)});
    return 0;
  }
  /// Lets the kernel buffer what was just started (the loader reads meanwhile).
  void settle() { pumpLoads(); }
};

TEST_F(Handler, ASecondCrossfadeRequestFadesTheFirstOutAndTheSecondIn) {
  _TFStreamHandle* first = play("a", EFSTREAMMODE_CROSSFADE, FSTREAMREQ_NOENDFADE, 0.5f);
  ASSERT_NE(first, nullptr);
  // PlayStream only queues the handle. The start and the fade belong to fUpdate, so the state
  // stays QUEUED until the first step.
  EXPECT_EQ(first->state, EFSTREAM_QUEUED);
  EXPECT_EQ(first->fadeLevel, 0.0f);
  step();
  EXPECT_EQ(first->state, EFSTREAM_FADINGIN);
  EXPECT_EQ(handler->activeStreams, 1);
  // 40 updates are 0.67 s, longer than the 0.5 s fade, so the level has to stop at exactly 1.0.
  step(40);
  EXPECT_EQ(first->state, EFSTREAM_PLAYING);
  EXPECT_EQ(first->fadeLevel, 1.0f);

  _TFStreamHandle* second = play("b", EFSTREAMMODE_CROSSFADE, FSTREAMREQ_NOENDFADE, 0.5f);
  ASSERT_NE(second, nullptr);
  // The outgoing fade begins inside the request itself, with no update in between; only the start
  // of the new stream waits for the next step.
  EXPECT_EQ(first->state, EFSTREAM_FADINGOUT);
  step();
  // Both sound at once: the first on its way out, the second on its way in.
  EXPECT_EQ(music()->current, first);
  // During the overlap the group holds two handles: current stays with the outgoing stream, and
  // nextHandle moves up only once that one has ended.
  EXPECT_EQ(music()->nextHandle, second);
  EXPECT_EQ(second->state, EFSTREAM_FADINGIN);
  EXPECT_EQ(handler->activeStreams, 2);
  step(40);
  EXPECT_EQ(first->flags, 0u);  // back in the pool
  EXPECT_EQ(music()->current, second);
  EXPECT_EQ(second->state, EFSTREAM_PLAYING);
  EXPECT_EQ(handler->activeStreams, 1);
  // The kernel keeps its own count. It has to agree with activeStreams, or the faded-out stream
  // would still be held there.
  EXPECT_EQ(bNoofActiveAudioStreams, 1);
}

TEST_F(Handler, AFollowOnIsPreparedAndTakesOverWhenTheCurrentStops) {
  _TFStreamHandle* first = play("short", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  step();
  settle();
  ASSERT_EQ(first->state, EFSTREAM_PLAYING);
  _TFStreamHandle* follow = play("b", EFSTREAMMODE_FOLLOW, FSTREAMREQ_KEEPOTHERS | FSTREAMREQ_NOENDFADE, 0);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(first->state, EFSTREAM_PLAYING);  // not stopped by the request
  step();
  EXPECT_EQ(music()->nextHandle, follow);
  settle();
  step();
  // READY means buffered but halted. settle lets the kernel fill the stream, and the update after
  // it notices this and changes the handle's state, hence the order settle, step.
  EXPECT_EQ(follow->state, EFSTREAM_READY);
  EXPECT_EQ(follow->stream->state, uint32_t(BSTREAM_HALTEDSTATE));
  // The short stream's block ends after 7.2 s; at that frame the follow-on is running.
  ASSERT_TRUE(runUntil([&] { return first->flags == 0; }, 1000));
  EXPECT_EQ(music()->current, follow);
  EXPECT_EQ(music()->nextHandle, nullptr);
  // Even with a fade time of 0 the handle passes through FADINGIN in the frame of the takeover and
  // reaches PLAYING at the next update.
  EXPECT_EQ(follow->state, EFSTREAM_FADINGIN);
  EXPECT_EQ(follow->stream->state, uint32_t(BSTREAM_PLAYING));
  ASSERT_FALSE(handleCalls.empty());
  EXPECT_EQ(handleCalls.back(), (std::pair<_TFStreamHandle*, int>{follow, BSTREAMCB_READY}));
  step();
  EXPECT_EQ(follow->state, EFSTREAM_PLAYING);
}

TEST_F(Handler, ARequestStartedPausedWaitsForItsGroup) {
  _TFStreamHandle* h = play("a", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_STARTPAUSED | FSTREAMREQ_NOENDFADE, 0);
  ASSERT_NE(h, nullptr);
  step();
  // FSTREAMREQ_STARTPAUSED pauses the whole group rather than the one handle, which is why the
  // test resumes it through UnpauseStreamGroup.
  EXPECT_EQ(music()->paused, 1);
  settle();
  step(3);
  // Still starting when the group paused, it is halted as soon as it would play.
  EXPECT_EQ(h->stream->state, uint32_t(BSTREAM_HALTEDSTATE));
  ASSERT_EQ(handler->UnpauseStreamGroup("music"), 1);
  // Unpausing reaches the kernel stream at once; no step lies between the call and this check.
  EXPECT_EQ(h->stream->state, uint32_t(BSTREAM_PLAYING));
}

TEST_F(Handler, OnlyOneStreamPlaysWhilePackagesLoad) {
  handler->PushStreamGroup("speech", 0, 127);
  loading = true;
  _TFStreamHandle* m = play("a", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  _TFStreamHandle* s = play("b", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0, "speech");
  // Both requests are waiting when this update runs, but during a load only one of them may start.
  // The other keeps its handle and stays queued.
  step();
  EXPECT_EQ(handler->activeStreams, 1);
  EXPECT_EQ(m->state, EFSTREAM_PLAYING);
  EXPECT_EQ(s->state, EFSTREAM_QUEUED);
  step(5);
  EXPECT_EQ(s->state, EFSTREAM_QUEUED);
  loading = false;
  // Nothing is requested again: the first update after the load picks up the waiting handle by
  // itself.
  step();
  EXPECT_EQ(s->state, EFSTREAM_PLAYING);
  EXPECT_EQ(handler->activeStreams, 2);
}

TEST_F(Handler, AYieldingPreparedStreamGivesWayAndIsRequeued) {
  handler->PushStreamGroup("speech", 0, 127);
  _TFStreamHandle* m = play("a", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  step();
  _TFStreamHandle* y =
      play("b", EFSTREAMMODE_FOLLOW, FSTREAMREQ_YIELDING | FSTREAMREQ_KEEPOTHERS | FSTREAMREQ_NOENDFADE, 0);
  step();
  settle();
  step();
  ASSERT_EQ(y->state, EFSTREAM_READY);
  // The prepared stream occupies a slot although it is silent, so m and y make two.
  ASSERT_EQ(handler->activeStreams, 2);
  loading = true;
  _TFStreamHandle* s = play("short", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0, "speech");
  step();
  EXPECT_EQ(s->state, EFSTREAM_PLAYING);
  EXPECT_EQ(y->state, EFSTREAM_QUEUED);  // gave way, waits again
  EXPECT_NE(y->flags & FSTREAMH_INUSE, 0u);
  EXPECT_EQ(m->state, EFSTREAM_PLAYING);
  // The count is 2 as before, but the slots now belong to m and s.
  EXPECT_EQ(handler->activeStreams, 2);
}

TEST_F(Handler, PushSuspendsTheGroupsStreamAndPopBringsItBack) {
  _TFStreamHandle* below = play("a", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  step();
  settle();
  ASSERT_EQ(below->state, EFSTREAM_PLAYING);
  EXPECT_EQ(handler->PushStreamGroup("music", 0.5f, 127), 1);
  EXPECT_EQ(music()->level, 2);
  // Pushing a level fades out the stream of the level below over the given 0.5 s, then releases
  // its slot while the handle stays reserved.
  EXPECT_EQ(below->state, EFSTREAM_FADINGOUT);
  step(40);
  EXPECT_EQ(below->state, EFSTREAM_QUEUED);  // kept for its level
  EXPECT_NE(below->flags & FSTREAMH_INUSE, 0u);
  EXPECT_EQ(handler->activeStreams, 0);

  _TFStreamHandle* above = play("b", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  EXPECT_EQ(below->state, EFSTREAM_QUEUED);  // another level's handle is left alone
  step();
  settle();
  EXPECT_EQ(above->state, EFSTREAM_PLAYING);
  EXPECT_EQ(handler->PopStreamGroup(bkStringCRC("music", 0), 0.5f), 1);
  EXPECT_EQ(music()->level, 1);
  EXPECT_EQ(above->state, EFSTREAM_FADINGOUT);
  step(40);
  // The handle of the popped level is freed, not requeued, and the one below resumes without a new
  // request.
  EXPECT_EQ(above->flags, 0u);
  EXPECT_EQ(music()->current, below);
  EXPECT_EQ(below->state, EFSTREAM_PLAYING);
  EXPECT_EQ(handler->PopStreamGroup(bkStringCRC("nothing", 0), 0), 0);
  // Popping the last level frees the group and ends its streams.
  EXPECT_EQ(handler->PopStreamGroup(bkStringCRC("music", 0), 0.5f), 1);
  // A fade of 0.5 s was passed, yet the last pop ends the stream immediately: no update runs
  // before these checks.
  EXPECT_EQ(music(), nullptr);
  EXPECT_EQ(below->flags, 0u);
  EXPECT_EQ(handler->activeStreams, 0);
}

TEST_F(Handler, VolumeRampsReachTheirTargetWithoutOvershoot) {
  _TFStreamHandle* h = play("a", EFSTREAMMODE_IMMEDIATE, FSTREAMREQ_NOENDFADE, 0);
  step();
  settle();
  // The rate is the whole scale over the time: 0.5 per second here.
  EXPECT_EQ(handler->SetStreamVolume(h, 0.5f, -1, 2.0f), 1);
  // 30 updates are 0.5 s, so at 0.5 per second the volume has dropped by 0.25 from 1.0.
  step(30);
  EXPECT_NEAR(h->volume[0], 0.75f, 0.01f);
  // The ramp needs 60 updates in all and gets 100, so the exact 0.5 shows that it is clamped at
  // the target.
  step(70);
  EXPECT_EQ(h->volume[0], 0.5f);
  // The kernel gets fade level × volume × group volume.
  EXPECT_EQ(h->stream->volume[0], unsigned(0.5f * 127));
  // A time of 0 sets the volume inside the call and leaves no rate behind for later updates.
  handler->SetStreamVolume(h, 1.0f, -1, 0);
  EXPECT_EQ(h->volume[0], 1.0f);
  EXPECT_EQ(h->volumeRate[0], 0.0f);
  handler->SetStreamPan(h, -1.0f, 0, 0.5f);
  step(60);
  EXPECT_EQ(h->pan[0], -1.0f);
}

TEST_F(Handler, AnEmitterIsAttenuatedBetweenItsRangesAndStopsBeyond) {
  float position[4] = {0, 0, 15, 1};
  // The emitter keeps the pointer to the position, not a copy. The test moves it by writing to the
  // array, which must outlive the emitter.
  _TFStreamEmitter* e = handler->AddStreamEmitter(&position, tools::nameCrc("a"), bkStringCRC("music", 0), 0, 10, 20);
  ASSERT_NE(e, nullptr);
  step();
  EXPECT_EQ(e->handle, nullptr);  // not enabled: out of range
  e->flags |= FSTREAMEM_ENABLED | FSTREAMEM_APPLYVOLUME | FSTREAMEM_APPLYPAN;
  step();
  ASSERT_NE(e->handle, nullptr);
  EXPECT_NE(e->flags & FSTREAMEM_SOUNDING, 0u);
  step();
  settle();
  step();
  EXPECT_FLOAT_EQ(e->handle->volume[0], 0.5f);  // (15 - 20) / (10 - 20)
  // sin(pi) in float is about -8.7e-8 rather than 0, hence the tolerance.
  EXPECT_NEAR(e->handle->pan[0], std::sin(float(M_PI)), 1e-5f);  // straight ahead

  // A second emitter shares the first one's stream.
  e->flags |= FSTREAMEM_SHAREABLE;
  float near[4] = {0, 0, 5, 1};
  _TFStreamEmitter* shared = handler->AddStreamEmitter(&near, tools::nameCrc("a"), bkStringCRC("music", 0), 0, 10, 20);
  // The first emitter offers its stream with SHAREABLE and this one asks with SHARE; it then gets
  // the master's handle instead of starting a second stream.
  shared->flags |= FSTREAMEM_ENABLED | FSTREAMEM_SHARE;
  step();
  EXPECT_EQ(shared->master, e);
  EXPECT_EQ(shared->handle, e->handle);
  // The master moves away while shared: only its channel is muted.
  position[2] = 30;
  _TFStreamHandle* h = e->handle;
  step();
  EXPECT_EQ(e->flags & FSTREAMEM_SOUNDING, 0u);
  EXPECT_EQ(h->volume[0], 0.0f);
  EXPECT_NE(h->flags & FSTREAMH_INUSE, 0u);
  // Now the sharer leaves and the master is removed: the stream ends.
  near[2] = 30;
  step();
  // Out of range, the sharer drops its handle but stays registered, so it still has to be removed
  // at the end.
  EXPECT_EQ(shared->handle, nullptr);
  EXPECT_EQ(handler->RemoveStreamEmitter(e), 1);
  EXPECT_EQ(handler->RemoveStreamEmitter(nullptr), 0);
  step(70);
  EXPECT_EQ(h->flags, 0u);
  EXPECT_EQ(handler->RemoveStreamEmitter(shared), 1);
}

TEST_F(Handler, AGroupThatNoGroupHasGivesNullWithALogLine) {
  // Taking the report empties it, so the next search sees only what the failed request logs.
  hostOsTakeReport();
  EXPECT_EQ(play("a", EFSTREAMMODE_IMMEDIATE, 0, 0, "nowhere"), nullptr);
  EXPECT_NE(hostOsTakeReport().find("CFStreamHandler::PlayStream: ERROR - no stream group"), std::string::npos);
  EXPECT_EQ(play("missing", EFSTREAMMODE_IMMEDIATE, 0, 0), nullptr);
  // Neither failed request may leave a pending count behind in the group.
  EXPECT_EQ(music()->pending, 0);
}

TEST_F(Handler, StreamPackagesTakeSixteenSlots) {
  EXPECT_EQ(handler->LoadStreamPackage("absent"), 0);
  // Loading the same package again takes another slot each time. The failed load before this used
  // none, or the sixteenth would fail.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(handler->LoadStreamPackage("music"), 1) << i;
  EXPECT_EQ(handler->LoadStreamPackage("music"), 0);
  // One removal frees one slot, and the name is matched without regard to case.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(handler->RemoveStreamPackage("MUSIC"), 1) << i;
  EXPECT_EQ(handler->RemoveStreamPackage("music"), 0);
}

}  // namespace
}  // namespace streamtest
