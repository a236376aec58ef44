// The sprite particle system's sounds and save record: the looping sound
// started within range, dropped when it is never heard (the next frame tries
// again) and stopped out of range, faded after switch-off or stopped at once
// without a fade-out, stopped when its sector unloads; one emission sound per
// batch; the one-word save record with and without a playing sound, written
// only by a system with a looping sound.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/CSFXManager.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "sound/sound3d.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_decals.h"
#include "world/fSaveStream.h"

namespace {
// Two different ids, so a check on the last sound played tells the loop from the emission sound.
constexpr unsigned kLoop = 0x51C0FFEEu, kPuff = 0x0B0BCAFEu;

// Gives the game a sound manager of its own, whose counters and last values the tests read, and
// puts the listener at the origin, so a system's x is its distance when y and z are 0.
struct QLParticleSoundsTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    fxUseNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    sfx = bkNew(0x100D) CSFXManager(game);
    game->m_pxSFXManager = sfx;
    // The listener's position is a global, so it is kept here and put back in TearDown for tests
    // that run later.
    std::memcpy(savedListener, bSoundListenerPosition, sizeof savedListener);
    bSoundListenerPosition[0] = bSoundListenerPosition[1] = bSoundListenerPosition[2] = 0.0f;
  }
  void TearDown() override {
    // The world goes first: freeing a node stops its loop through the manager, which therefore has
    // to exist until then. The game's pointer is cleared before the manager is deleted.
    world->Free();
    game->m_pxSFXManager = nullptr;
    delete sfx;
    std::memcpy(bSoundListenerPosition, savedListener, sizeof savedListener);
    EffectsWorldTest::TearDown();
  }
  /// A system at x with a looping sound heard to 1,000 and that fade-out.
  CQLDefaultParticleSystem* looping(float fadeOut, float x = 0.0f, unsigned loop = kLoop) {
    TECQLDefaultParticleSystemParameters v = tools::qlParticleSystemDefaults();
    v.base.maxParticles = 8;
    // An id of 0 means no looping sound; the save test uses it for the system that writes nothing.
    v.ql.loopSound = loop;
    v.ql.loopSoundFadeOut = fadeOut;
    v.ql.soundMinRange = 100.0f;
    v.ql.soundMaxRange = 1000.0f;
    std::string text;
    if (!load({tools::qlParticleSystemNode("Spray", v, x)}, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    return as<CQLDefaultParticleSystem>("Spray");
  }
  CSFXManager* sfx = nullptr;
  float savedListener[4] = {};
};

TEST_F(QLParticleSoundsTest, TheLoopStartsInRangeIsRetriedWhenNeverHeardAndStopsOutOfRange) {
  CQLDefaultParticleSystem* s = looping(1.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->nodeFlags & FNODE_SNAPSHOTTED, 0u) << "a looping sound makes the node save";
  s->Update();
  EXPECT_EQ(sfx->m_nPositionalSounds, 1);
  EXPECT_EQ(sfx->m_unLastPositionalSound, kLoop);
  EXPECT_NE(s->loopingSound, 0);
  // The loop starts at full volume, which is the level the fade begins from.
  EXPECT_FLOAT_EQ(s->loopingSoundVolume, 255.0f);
  // Nothing of that name is loaded: the handle plays nothing, is dropped, and the next frame starts it again.
  s->Update();
  // This update only drops the handle. Starting again takes another one, so an unheard loop is
  // started every second frame.
  EXPECT_EQ(s->loopingSound, 0);
  s->Update();
  EXPECT_EQ(sfx->m_nPositionalSounds, 2);
  EXPECT_NE(s->loopingSound, 0);
  bSoundListenerPosition[0] = 1000.0f;  // exactly the range is out of it
  // The count is taken first because earlier updates may already have stopped sounds; only the
  // difference matters.
  const int stopped = sfx->m_nStoppedSounds;
  s->Update();
  EXPECT_EQ(s->loopingSound, 0);
  EXPECT_EQ(sfx->m_nStoppedSounds, stopped + 1);
  s->Update();
  EXPECT_EQ(sfx->m_nPositionalSounds, 2) << "not started out of range";
}

// The volume falls from 255 to 0 over the fade-out time, at 60 frames a second. With a fade-out of
// 1, 30 frames leave 127.5, applied as 127; with 2 it takes 60 frames to get there. With 0 the
// switch-off itself stops the sound, before any update.
TEST_F(QLParticleSoundsTest, SwitchedOffTheLoopFadesBy255ASecondOrStopsAtOnceWithoutAFade) {
  struct Case {
    float fadeOut;
    int frames;        // after switch-off
    // -1 means the volume is not checked, as the sound is stopped by then.
    int volume;        // last applied
    bool stillThere;
  };
  const Case cases[] = {{1.0f, 30, 127, true}, {1.0f, 60, -1, false}, {2.0f, 60, 127, true}, {0.0f, 0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fade-out " << c.fadeOut << " after " << c.frames << " frames");
    CQLDefaultParticleSystem* s = looping(c.fadeOut);
    ASSERT_NE(s, nullptr);
    s->Update();
    // Kept because the system sets its own handle to 0 when the sound stops, and the checks below
    // still need it.
    const int handle = s->loopingSound;
    ASSERT_NE(handle, 0);
    // Clears the volume left from the start of the loop, so the value read below can only come
    // from the fade.
    sfx->m_nLastVolume = -1;
    s->SwitchOff();
    for (int i = 0; i < c.frames; ++i) s->Update();
    // A handle that plays nothing stays in place during the fade, unlike in the frames before
    // switch-off.
    EXPECT_EQ(s->loopingSound != 0, c.stillThere);
    if (c.volume >= 0) {
      EXPECT_EQ(sfx->m_nLastVolumeHandle, handle);
      EXPECT_EQ(sfx->m_nLastVolume, c.volume);
    }
    if (!c.stillThere) {
      EXPECT_EQ(sfx->m_nLastStoppedSound, handle);
    }
    world->Free();
  }
}

TEST_F(QLParticleSoundsTest, AnUnloadedSectorOrAFinishedSystemStopsTheLoop) {
  CQLDefaultParticleSystem* s = looping(1.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->pollingFlags & FPOLL_SECTORLOADING, 0u);
  s->Update();
  ASSERT_NE(s->loopingSound, 0);
  s->SectorUnloaded();
  EXPECT_EQ(s->loopingSound, 0);
  // An unloaded sector does not end the loop for good: the next update starts it again.
  s->Update();
  ASSERT_NE(s->loopingSound, 0);
  // Read before the world is freed, since s no longer points to a node afterwards.
  const int handle = s->loopingSound;
  world->Free();  // the node goes: its sound with it
  EXPECT_EQ(sfx->m_nLastStoppedSound, handle);
}

TEST_F(QLParticleSoundsTest, EveryBatchPlaysItsEmissionSoundOnceAtTheEmitter) {
  TECQLDefaultParticleSystemParameters v = tools::qlParticleSystemDefaults();
  v.base.maxParticles = 20;
  v.base.emitInterval = 0.1f;
  v.base.emitCount = 3;
  v.ql.emissionSound = kPuff;
  ASSERT_TRUE(load({tools::qlParticleSystemNode("Spray", v, 40.0f, 5.0f, 0.0f)}));
  auto* s = as<CQLDefaultParticleSystem>("Spray");
  ASSERT_NE(s, nullptr);
  // Three intervals of 0.1 bring the clock to 0.05. The nine particles fit in the 20 slots, yet
  // the sound is counted once and not three or nine times.
  s->emissionTimer = -0.25f;  // three intervals, nine particles, one batch
  s->Update();
  EXPECT_EQ(sfx->m_nPositionalSounds, 1);
  EXPECT_EQ(sfx->m_unLastPositionalSound, kPuff);
  EXPECT_FLOAT_EQ(sfx->m_afLastSoundPosition[0], 40.0f);
  EXPECT_FLOAT_EQ(sfx->m_afLastSoundPosition[1], 5.0f);
  EXPECT_EQ(s->loopingSound, 0) << "no looping sound given";
  // Without a looping sound there is nothing to save, so the node is not flagged for it.
  EXPECT_EQ(s->nodeFlags & FNODE_SNAPSHOTTED, 0u);
}

// The cursor stands at 1 when the node writes. The word aligns to 4 and fills bytes 4 to 7, so the
// position ends at 8 and byte 7 holds the flag. Without a loop the position stays at 1, and the
// last byte is the one put there by the test.
TEST_F(QLParticleSoundsTest, TheSaveRecordIsOneAlignedWordWhetherTheLoopPlays) {
  struct Case {
    const char* what;
    unsigned loop;
    bool playing;
    size_t bytes;
    uint8_t last;
  };
  const Case cases[] = {
      {"playing", kLoop, true, 8, 1},
      {"not playing", kLoop, false, 8, 0},
      {"no looping sound: nothing", 0, false, 1, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQLDefaultParticleSystem* s = looping(1.0f, 0.0f, c.loop);
    ASSERT_NE(s, nullptr);
    s->Update();
    // Clearing the handle by hand gives the state of a loop that isn't playing at the moment of
    // saving.
    if (!c.playing) s->loopingSound = 0;
    // The filler shows which bytes were written: the one just after the record must still be 0xAA.
    std::vector<uint8_t> bytes(16, 0xAA);
    CFSaveCursor out(bytes.data(), bytes.size());
    out.PutBytes("\x01", 1);  // an odd start: the word aligns
    {
      // The function is passed null and reaches the cursor through this scope, so the call has to
      // happen inside it.
      CFSaveCursorScope scope(&out);
      EXPECT_EQ(s->UserFunction1(nullptr), 0);
    }
    EXPECT_EQ(out.pos(), c.bytes);
    EXPECT_EQ(bytes[c.bytes - 1], c.last);
    EXPECT_EQ(bytes[c.bytes], 0xAA) << "nothing more";
    world->Free();
  }
}

// Reading starts at 1 and aligns to 4 as the writing does. In the six-byte record only two bytes
// of the word remain, so it is refused with a log line and the sound is left as it was.
TEST_F(QLParticleSoundsTest, ALoadedRecordOfNoSoundStopsThePlayingLoopAndACutRecordLeavesIt) {
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    bool stillPlaying;
  };
  const Case cases[] = {
      {"saved as playing", {0, 0, 0, 0, 0, 0, 0, 1}, true},
      {"saved as not playing", {0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"cut short", {0, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQLDefaultParticleSystem* s = looping(1.0f);
    ASSERT_NE(s, nullptr);
    s->Update();
    ASSERT_NE(s->loopingSound, 0);
    // A copy, because the cursor takes a pointer to bytes it may change and the cases are const.
    std::vector<uint8_t> bytes = c.record;
    CFSaveCursor in(bytes.data(), bytes.size());
    // Starts at an odd place, so the reader has to do the same alignment as the writer.
    in.Seek(1);
    std::string log;
    {
      CFSaveCursorScope scope(&in);
      log = LogOf([&] { EXPECT_EQ(s->UserFunction2(nullptr), 0); });
    }
    EXPECT_EQ(s->loopingSound != 0, c.stillPlaying);
    if (c.record.size() < 8) {
      EXPECT_NE(log.find("cut short"), std::string::npos) << log;
    }
    world->Free();
  }
}

}  // namespace
