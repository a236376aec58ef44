// Sound and audio-stream emitters read from their records: the sound's set-up
// by position mode, the start delay before range checks, enabling against the
// listener's distance, the released sound forgotten at shutdown; the stream
// emitter registered once with the stream handler, its flags by option and
// attenuation mode, and removed at shutdown. Volumes outside 0 to 255 refuse
// the script.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFSoundContext.h"
#include "framework/CFSoundResource.h"
#include "framework/CFStreamHandler.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CECDefaultEmitterClasses.h"
#include "nodes/CFWorldNodeAudioStreamEmitter.h"
#include "nodes/CFWorldNodeSoundEmitter.h"
#include "sound/sound3d.h"
#include "tests/nodes/node_records.h"

namespace {

// The listener moves along x alone, so its distance from an emitter at the origin is simply the
// absolute value of x.
void listenerAt(float x) {
  bSoundListenerPosition[0] = x;
  bSoundListenerPosition[1] = bSoundListenerPosition[2] = 0.0f;
}

struct Emitters : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    world->SetSoundContext(bkNew(0x100D) CFSoundContext("sound"));  // the world deletes it
    // The global points at a fixture member, so it has to be cleared before the fixture goes away.
    feStreamHandler = &handler;
    listenerAt(0.0f);
  }
  void TearDown() override {
    listenerAt(0.0f);
    NodeRecordTest::TearDown();
    // Cleared after the base has torn down, so an emitter that is still registered at that point
    // finds its handler in place.
    feStreamHandler = nullptr;
  }
  // Parses and then runs the fix-up, which is where an enabled emitter in range starts. Returns
  // null if the parse gave no emitter.
  CFWorldNodeSoundEmitter* sound(const tools::WorldSoundEmitterRecord& r, tools::WorldNodeRecord node = {}) {
    tools::WorldScriptWriter own;
    own.soundEmitter(r);
    auto* e = parse<CFWorldNodeSoundEmitter>(FNODETYPE_SOUNDEMITTER, 0, "chime", node, own);
    if (e) fixUp(e);
    return e;
  }
  // No fix-up here: a stream emitter registers in its first Update, so the tests decide when that
  // happens.
  CFWorldNodeAudioStreamEmitter* stream(const tools::WorldAudioStreamEmitterRecord& r) {
    tools::WorldScriptWriter own;
    own.audioStreamEmitter(r);
    return parse<CFWorldNodeAudioStreamEmitter>(FNODETYPE_AUDIOSTREAMEMITTER, 0, "river", placedAt(0, 0, 0), own);
  }
  int registered() {
    int n = 0;
    // The list is circular with the handler's own entry as its head, so an empty list is one whose
    // head points to itself.
    for (_TFStreamEmitter* e = handler.emitters.next; e != &handler.emitters; e = e->next) ++n;
    return n;
  }
  static bool started(const CFWorldNodeSoundEmitter* e) {
    // Both sides have to agree: the sound's own flag and the emitter's playing. A false result
    // does not say which one was missing, so some tests check the flag again by itself.
    return e->sound && (e->sound->soundFlags & FSOUND_STARTED) && e->playing;
  }
  CFStreamHandler handler;
};

// The values differ from one another almost throughout, so two fields read in the wrong order
// would show. The tests below rely on the outer range of 200.
tools::WorldSoundEmitterRecord chime() {
  tools::WorldSoundEmitterRecord r;
  r.volume = 200;
  r.minRange = 50.0f;
  r.maxRange = 200.0f;
  r.minInterval = 1.5f;
  r.maxInterval = 2.5f;
  r.pitchShift = 2.0f;
  r.distancePitchShift = 0.5f;
  r.repeatCount = -1;
  r.sound = "Chime";
  r.positionMode = 3;
  return r;
}

TEST_F(Emitters, SoundRecordSetsUpItsSound) {
  CFWorldNodeSoundEmitter* e = sound(chime(), placedAt(5, 0, 0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->soundCrc, bkStringCRC("Chime", 0));  // case kept
  ASSERT_NE(e->sound, nullptr);
  EXPECT_EQ(e->sound->volume, 200);
  EXPECT_EQ(e->sound->nearRange, 50.0f);
  EXPECT_EQ(e->sound->farRange, 200.0f);
  EXPECT_EQ(e->sound->minDelay, 1.5f);
  EXPECT_EQ(e->sound->maxDelay, 2.5f);
  EXPECT_EQ(e->sound->repeatCount, -1);
  // The record's two pitch values arrive as the sound's low and high pitch, unsorted: here the low
  // one is 2.0 and the high one 0.5.
  EXPECT_EQ(e->sound->pitchLow, 2.0f);
  EXPECT_EQ(e->sound->pitchHigh, 0.5f);
  EXPECT_EQ(e->sound->soundFlags & FSOUND_PLAYFLAG200, 0u);
  EXPECT_TRUE(started(e));  // enabled and in range at fix-up: at once
}

TEST_F(Emitters, PositionModesAndNoEffects) {
  struct Case {
    int32_t mode;
    uint32_t flags;  // of FSOUND_PLAYFLAG400 | FSOUND_TRACKING | FSOUND_POSITIONAL
    // Modes 0 and 2 copy the node's position once, modes 1 and 3 follow its transform, and 0 and 1
    // add FSOUND_PLAYFLAG400. The value 7 stands for a mode outside the known ones and leaves the
    // three flags clear.
    bool follows;
  } cases[] = {
      {0, FSOUND_PLAYFLAG400 | FSOUND_POSITIONAL, false},
      {1, FSOUND_PLAYFLAG400 | FSOUND_TRACKING | FSOUND_POSITIONAL, true},
      {2, FSOUND_POSITIONAL, false},
      {3, FSOUND_TRACKING | FSOUND_POSITIONAL, true},
      {7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    tools::WorldSoundEmitterRecord r = chime();
    r.positionMode = c.mode;
    r.noEffects = 1;
    CFWorldNodeSoundEmitter* e = sound(r, placedAt(3, 4, 0));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->sound, nullptr);
    EXPECT_EQ(e->sound->soundFlags & (FSOUND_PLAYFLAG400 | FSOUND_TRACKING | FSOUND_POSITIONAL), c.flags);
    EXPECT_NE(e->sound->soundFlags & FSOUND_PLAYFLAG200, 0u);
    // A following sound holds a pointer to the node's transform, not a copy, so that transform has
    // to stay alive as long as the sound uses it.
    EXPECT_EQ(e->sound->transform, c.follows ? e->currentTransform : nullptr);
    if (c.mode == 0 || c.mode == 2) {
      EXPECT_EQ(e->sound->position[0], 3.0f);
      EXPECT_EQ(e->sound->position[1], 4.0f);
    }
    e->Delete();
  }
}

TEST_F(Emitters, OutOfRangeWaitsTheStartDelay) {
  listenerAt(500.0f);
  CFWorldNodeSoundEmitter* e = sound(chime());
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(started(e));
  listenerAt(10.0f);
  // The delay counts Updates. Although the listener is already near, 20 of them pass without a
  // start, and the 21st makes the range check that starts the sound.
  for (int frame = 1; frame <= 20; ++frame) {
    e->Update();
    ASSERT_FALSE(started(e)) << "frame " << frame;
  }
  e->Update();
  EXPECT_TRUE(started(e));
  listenerAt(200.0f);  // exactly at the outer range: out
  EXPECT_EQ(e->IsInListenerRange(), 0);
  // The delay is used up and is not armed again, so this one Update is enough to stop the sound.
  e->Update();
  EXPECT_FALSE(started(e));
  EXPECT_EQ(e->sound->soundFlags & FSOUND_STARTED, 0u);
  // The comparison is strict: 200 is outside, 199.9 inside.
  listenerAt(199.9f);
  EXPECT_EQ(e->IsInListenerRange(), 1);
}

TEST_F(Emitters, EnablingStartsWhateverTheDistance) {
  CFWorldNodeSoundEmitter* e = sound(chime());
  ASSERT_TRUE(started(e));
  e->EnableNode(0);
  EXPECT_FALSE(started(e));
  EXPECT_EQ(e->sound->soundFlags & FSOUND_STARTED, 0u);
  listenerAt(1000.0f);
  e->EnableNode(1);
  EXPECT_TRUE(started(e));  // far away, yet started
  // Skips the countdown; with a delay left, the Update below would count instead of checking the
  // range.
  e->startDelay = 0;
  e->Update();  // the next range check stops it
  EXPECT_FALSE(started(e));
}

TEST_F(Emitters, TimerStaysWithoutAnActionList) {
  tools::WorldNodeRecord node;
  node.timerRuns = true;
  node.timer = 4.0f;
  CFWorldNodeSoundEmitter* e = sound(chime(), node);
  ASSERT_NE(e, nullptr);
  // Asserted first, so that the unchanged timer below cannot be explained by a timer that was not
  // running.
  ASSERT_NE(e->nodeFlags & FNODE_TIMERRUNS, 0u);
  for (int i = 0; i < 5; ++i) e->Update();
  EXPECT_EQ(e->timer, 4.0f);
}

TEST_F(Emitters, ShutdownForgetsTheReleasedSound) {
  CFWorldNodeSoundEmitter* e = sound(chime());
  ASSERT_NE(e->sound, nullptr);
  e->PreShutdown(0);
  EXPECT_EQ(e->sound, nullptr);
  // Nothing later reaches the released sound (the sanitizer would see it).
  e->EnableNode(0);
  e->EnableNode(1);
  e->startDelay = 0;
  e->Update();
  // A second shutdown has to cope with the sound pointer that the first one set to null.
  e->PreShutdown(0);
}

TEST_F(Emitters, NoSoundNameMakesNoSound) {
  tools::WorldSoundEmitterRecord r = chime();
  r.sound = "";
  CFWorldNodeSoundEmitter* e = sound(r);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->soundCrc, 0u);
  EXPECT_EQ(e->sound, nullptr);
  // Enabling and disabling must also work on an emitter whose sound is null.
  e->EnableNode(0);
  e->EnableNode(1);
}

TEST_F(Emitters, ReplicaHasItsOwnSound) {
  CFWorldNodeSoundEmitter* e = sound(chime());
  auto* copy = static_cast<CFWorldNodeSoundEmitter*>(NodeFactory_CFWorldNodeSoundEmitter());
  e->fReplicateNodeData(copy);
  EXPECT_EQ(copy->soundCrc, e->soundCrc);
  EXPECT_EQ(copy->maxRange, 200.0f);
  EXPECT_EQ(copy->positionMode, 3);
  // The playing state is copied but the sound is not. Two emitters holding the same pointer would
  // both release it.
  EXPECT_EQ(copy->playing, 1);
  EXPECT_EQ(copy->sound, nullptr);
  // The copy was not attached to the sector, so the test deletes it itself.
  copy->Delete();
}

TEST_F(Emitters, StreamEmitterRegistersOnceOnItsFirstFrame) {
  tools::WorldAudioStreamEmitterRecord r;
  r.volume = 51;
  r.channel = 1;
  r.stream = "River";
  r.group = "ambience";
  r.shareable = 1;
  r.streamFlag80 = 3;
  CFWorldNodeAudioStreamEmitter* e = stream(r);
  ASSERT_NE(e, nullptr);
  // The byte volume is scaled to 0..1: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(e->volume, 0.2f);
  EXPECT_EQ(registered(), 0);
  feStreamHandler = nullptr;  // nothing to register with: tried again next frame
  e->Update();
  EXPECT_EQ(e->streamEmitter, nullptr);
  feStreamHandler = &handler;
  e->Update();
  // The second Update checks that an emitter which already has its streamEmitter does not register
  // again.
  e->Update();
  EXPECT_EQ(registered(), 1);
  _TFStreamEmitter* s = e->streamEmitter;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->streamCrc, bkStringCRC("River", 0));
  EXPECT_EQ(s->groupCrc, bkStringCRC("ambience", 0));
  EXPECT_EQ(s->channel, 1);
  EXPECT_EQ(s->innerRange, 10.0f);
  EXPECT_EQ(s->outerRange, 20.0f);
  // The handler's entry points into the node's transform. It follows the node without further
  // calls, but has to be removed before the node goes away.
  EXPECT_EQ(s->position, &e->currentTransform->position);
  EXPECT_FLOAT_EQ(s->volumeA, 0.2f);
  EXPECT_EQ(s->volumeB, 1.0f);
  EXPECT_EQ(s->flags, FSTREAMEM_ENABLED | FSTREAMEM_SHAREABLE | FSTREAMEM_KERNEL80 | FSTREAMEM_APPLYVOLUME);
  // Switching the node changes the flag on the existing entry; s stays valid until PreShutdown,
  // after which it must not be read.
  e->EnableNode(0);
  EXPECT_EQ(s->flags & FSTREAMEM_ENABLED, 0u);
  e->EnableNode(1);
  EXPECT_NE(s->flags & FSTREAMEM_ENABLED, 0u);
  e->PreShutdown(0);
  EXPECT_EQ(e->streamEmitter, nullptr);
  EXPECT_EQ(registered(), 0);
}

TEST_F(Emitters, AttenuationModesSetTheirFlags) {
  const uint32_t both = FSTREAMEM_APPLYVOLUME | FSTREAMEM_APPLYPAN;
  // Indexed by mode: 0 and 1 apply the volume, 2 and 3 volume and pan, 4 and 5 neither.
  const uint32_t expected[] = {FSTREAMEM_APPLYVOLUME, FSTREAMEM_APPLYVOLUME, both, both, 0, 0};
  for (int mode = 0; mode < 6; ++mode) {
    SCOPED_TRACE(mode);
    tools::WorldAudioStreamEmitterRecord r;
    r.stream = "River";
    r.group = "ambience";
    r.attenuationMode = mode;
    r.joinShared = 1;
    r.streamFlag2 = 1;
    CFWorldNodeAudioStreamEmitter* e = stream(r);
    ASSERT_NE(e, nullptr);
    e->Update();
    ASSERT_NE(e->streamEmitter, nullptr);
    EXPECT_EQ(e->streamEmitter->flags & both, expected[mode]);
    EXPECT_NE(e->streamEmitter->flags & FSTREAMEM_SHARE, 0u);
    EXPECT_NE(e->streamEmitter->flags & FSTREAMEM_NOENDFADE, 0u);
    // Deleting without a PreShutdown call from the test must unregister too; the count after the
    // loop would show an entry left behind.
    e->Delete();
  }
  EXPECT_EQ(registered(), 0);
}

TEST_F(Emitters, StreamWithoutNamesNeverRegisters) {
  tools::WorldAudioStreamEmitterRecord r;
  r.stream = "River";
  // Both names are needed. The stream is named but the group is not, so Update leaves the
  // handler's list untouched.
  CFWorldNodeAudioStreamEmitter* e = stream(r);  // no group
  ASSERT_NE(e, nullptr);
  e->Update();
  EXPECT_EQ(e->streamEmitter, nullptr);
  EXPECT_EQ(registered(), 0);
}

TEST_F(Emitters, StreamVolumeOutsideAByteRefusesTheScript) {
  // The nearest values on either side of the permitted 0 to 255.
  for (int32_t volume : {-1, 256}) {
    SCOPED_TRACE(volume);
    tools::WorldAudioStreamEmitterRecord r;
    r.volume = volume;
    tools::WorldScriptWriter w;
    w.node({}).audioStreamEmitter(r);
    script(w.text());
    // Reset on each pass, so the failure left by -1 cannot be taken for the one expected from 256.
    world->state = 0;
    CFWorldNode* n = fNodeFactories[FNODETYPE_AUDIOSTREAMEMITTER][0]();
    sector->AttachSiblingNode(n, nullptr);
    // Parsed directly instead of through stream, because here the refusal itself and its log text
    // are what is checked.
    const std::string log = LogOf([&] { n->ParseNode(world); });
    EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
    EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
  }
}

TEST_F(Emitters, EmitterClassesAreTheHeaderAlone) {
  EXPECT_EQ(fDefaultSoundEmitterDescriptor.id, 10);
  EXPECT_EQ(fDefaultAudioStreamEmitterDescriptor.id, 7);
  // Neither class adds values of its own, so signature, node class and value count are zero in
  // both descriptors, and the id is what tells them apart here.
  for (const TFEntityClassDescriptor* d : {&fDefaultSoundEmitterDescriptor, &fDefaultAudioStreamEmitterDescriptor}) {
    EXPECT_EQ(d->signature, 0u);
    EXPECT_EQ(d->nodeClassCrc, 0u);
    EXPECT_EQ(d->values.count, 0);
  }
}

}  // namespace
