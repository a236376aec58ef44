// Streams played for real: a temporary directory as the disc root holding
// stream packages made with our "ASTR" writer, the background loader's worker
// reading their blocks, sound up with no output (or a WAV file), the fake
// clock, and game frames that mix audio, hand out finished loads and run the
// music service.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_system.h"
#include "platform/os/os_time.h"
#include "platform/sc/sc.h"
#include "sound/aram.h"
#include "sound/sound.h"
#include "sound/stream.h"
#include "tools/astr_writer.h"
#include "tools/name_crc.h"

namespace streamtest {

constexpr OSTime kFrameTicks = OS_TIMER_CLOCK / 60;

/// count samples of a sine at hz, amplitude amp, at rate.
inline std::vector<int16_t> sine(size_t count, double hz, double amp = 12000, uint32_t rate = 32000) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = int16_t(amp * std::sin(2 * M_PI * hz * double(i) / rate));
  return out;
}

/// A mono one-track stream recipe.
inline tools::StreamSpec monoStream(const std::string& name, size_t samples, bool loop = false) {
  tools::StreamSpec s;
  s.name = name;
  s.loop = loop;
  s.tracks.push_back(sine(samples, 440));
  return s;
}

struct Recorded {
  EBSoundStreamCallbackReason reason;
  int frame;
  float markerTime;
};

class StreamFixture : public ::testing::Test {
 protected:
  void SetUp() override { bringUp(HOST_AUDIO_NONE, ""); }
  void TearDown() override { takeDown(); }

  void bringUp(HostAudioOutput output, const std::string& wav) {
    bkInitCRCTable();
    hostClockUseFake(true, 1000);
    char pattern[] = "/tmp/tess-streams-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    DVDInit();
    hostDvdSetRoot(root_);
    hostDvdSetDriveStatus(DVD_STATE_END);
    bInitEvents();
    bkCreateEvent("_DiskError");
    bInitResourceTree();
    bkSetFileSearchPath(0, 1, "AUDIOREV");
    hostScReset();
    hostAxSetOutput(output, wav);
    aramBufferSize = 4u << 20;
    ASSERT_EQ(bInitSound(), 1);
    bKernelInitBkgLoad();
    hostOsCaptureReport(true);
    up_ = true;
  }

  void takeDown() {
    if (!up_) return;
    up_ = false;
    bStopAllAudioStreams();
    for (_TBPackageIndex* p : packages_) {
      bDeletePackageResources(p->id, 0x100);
      bkClosePackage(p);
    }
    packages_.clear();
    bShutdownSound();
    bKernelShutdownBkgLoad();
    hostDvdWaitIdle();
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    hostOsTakeReport();
    hostOsCaptureReport(false);
    aramBufferSize = 16u << 20;
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
    hostClockUseFake(false);
    std::filesystem::remove_all(root_);
  }

  /// A stream package's bytes.
  static std::vector<uint8_t> packageBytes(const std::vector<tools::StreamSpec>& streams, uint32_t id = 7,
                                           bool array = true) {
    tools::StreamPackageOptions options;
    options.id = id;
    options.array = array;
    std::string error;
    std::vector<uint8_t> bytes = tools::writeStreamPackage(streams, options, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }
  /// Writes the bytes as AUDIOREV/name.rev, opens it and registers its streams (expected: count).
  _TBPackageIndex* streamPackageFromBytes(const std::string& name, const std::vector<uint8_t>& bytes, int count) {
    writeDiscFile("AUDIOREV/" + name + ".rev", bytes);
    _TBPackageIndex* p = bkOpenPackage(name.c_str());
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    packages_.push_back(p);
    EXPECT_EQ(bLoadPackageResources(p, 0x100, BRESGROUP_KEEP, 0), count);
    return p;
  }
  /// Writes the streams as AUDIOREV/name.rev, opens it and registers its streams.
  _TBPackageIndex* streamPackage(const std::string& name, const std::vector<tools::StreamSpec>& streams,
                                 uint32_t id = 7, bool array = true) {
    return streamPackageFromBytes(name, packageBytes(streams, id, array), int(streams.size()));
  }

  static _TBAudioStream* find(const std::string& name) {
    return reinterpret_cast<_TBAudioStream*>(
        bkFindResourceByCRC(EBRESTYPE_AUDIOSTREAM, tools::nameCrc(name), 0, BRESGROUP_ANY, 0));
  }

  void writeDiscFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  /// Hands out finished loads until the loader's queue is empty (the worker reads meanwhile).
  static void pumpLoads() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bkgLoadQueueCount > 0 && std::chrono::steady_clock::now() < until) {
      bUpdateBkgLoad();
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    bUpdateBkgLoad();
  }

  /// One game frame: clock, audio, loads, music.
  void frame(OSTime ticks = kFrameTicks) {
    hostClockAdvance(ticks);
    hostAxGameFrame();
    pumpLoads();
    bUpdateMusic();
    ++frames_;
  }

  /// Frames until pred holds (at most limit); true when it did.
  template <typename Pred>
  bool runUntil(Pred pred, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      frame();
    }
    return pred();
  }

  static void record(_TBAudioStream*, EBSoundStreamCallbackReason reason, void* data, void* context) {
    auto* self = static_cast<StreamFixture*>(context);
    float t = 0;
    if (reason == BSTREAMCB_MARKER && data) {
      const uint8_t* p = static_cast<const uint8_t*>(data);
      uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      std::memcpy(&t, &v, 4);
      self->lastMarkerData.assign(p + 4, p + 8);
    }
    self->calls.push_back({reason, self->frames_, t});
  }
  int count(EBSoundStreamCallbackReason reason) const {
    int n = 0;
    for (const Recorded& r : calls) n += r.reason == reason;
    return n;
  }

  /// Starts a stream with the recording callback and runs until it plays (state 1).
  bool play(_TBAudioStream* s, unsigned int startFlags = 0, unsigned int volume = 255) {
    if (!bsPlayAudioStream(s, startFlags, volume, 0, 0, record, this, 0)) return false;
    pumpLoads();
    return s->state == BSTREAM_PLAYING || s->state == BSTREAM_HALTEDSTATE;
  }

  std::vector<Recorded> calls;
  std::vector<uint8_t> lastMarkerData;
  int frames_ = 0;
  std::string root_;
  std::vector<_TBPackageIndex*> packages_;
  bool up_ = false;
};

}  // namespace streamtest
