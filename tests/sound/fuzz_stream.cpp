// Fuzz target for audio streams: a stream package on the disc, its headers and its ADPCM blocks,
// is opened, its streams registered and played two at a time (one in each slot) for three game frames
// (past the looped stream's first loop and its markers, and past the other stream's end) with the
// background loader reading the blocks and a mix in each of the first two, then stopped. The package
// is one our writer made (the first byte picks it: headers in the array entry, or one "ASTR" entry
// per stream), patched by the rest of the input in 4-byte records (offset in the file, 3 bytes, then a
// byte to xor there).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "kernel/bkgload.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_time.h"
#include "sound/stream.h"
#include "tests/sound/fuzz_sound_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/astr_writer.h"

namespace {

std::vector<int16_t> tone(size_t count, int step) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = int16_t((int(i) * step) % 20000 - 10000);
  return out;
}

std::vector<fuzz::Bytes> packages() {
  tools::StreamSpec mono;
  mono.name = "mono";
  mono.loop = true;
  // Short streams at a quarter of the mixer's rate: each game frame mixes a frame's samples for every
  // voice, so the fewer frames an input plays, and the fewer samples each decodes, the more inputs a second.
  mono.rate = 8000;
  mono.tracks = {tone(200, 37)};  // 25 ms
  mono.markers = {{10, {1, 2, 3, 4}}, {20, {5}}};
  tools::StreamSpec stereo;
  stereo.name = "pair";
  stereo.stereo = true;
  stereo.longMarkers = false;
  stereo.rate = 8000;
  stereo.tracks = {tone(2 * 100, 11), tone(2 * 100, 23)};  // 12.5 ms
  std::vector<fuzz::Bytes> out;
  for (bool array : {true, false}) {
    tools::StreamPackageOptions options;
    options.id = 7;
    options.blockSize = 32;
    options.array = array;
    out.push_back(tools::writeStreamPackage({mono, stereo}, options));
  }
  return out;
}

std::string root;
std::vector<uint8_t*> packageBytes;  // each package's file, mapped shared

// In a repeatable run each update ends the loader's pass and the disc read it starts, so every pass
// ends a read, or frees a finished one and queues the next; a few passes drain any queue.
void pumpLoads() {
  for (int pass = 0; pass < 64 && bkgLoadQueueCount > 0; ++pass) bUpdateBkgLoad();
  bUpdateBkgLoad();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The seeds pick each package, unpatched and with a first record near its start.
  fuzz::writeSeeds(*argc, *argv, {{0}, {1}, {0, 0, 1, 0x40, 0x10}, {1, 0, 8, 0, 0x80}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = packages();
  static const bool ready = [] {
    // The engine's heap, as the game has: each stream's read buffer is a quarter of a megabyte, which the
    // host allocator would map and zero afresh for every input.
    bInitHeap(nullptr, 4u << 20);
    fuzzStartSoundOnce();
    hostClockUseFake(true, 1000);
    char pattern[] = "/tmp/tess-fuzz-streams-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root = pattern;
    std::atexit([] { std::filesystem::remove_all(root); });
    std::filesystem::create_directories(root + "/AUDIOREV");
    for (size_t i = 0; i < templates.size(); ++i) {
      const std::string path = root + "/AUDIOREV/fuzz" + std::to_string(i) + ".rev";
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || ftruncate(fd, off_t(templates[i].size())) != 0) std::abort();
      void* bytes = mmap(nullptr, templates[i].size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      close(fd);
      if (bytes == MAP_FAILED) std::abort();
      std::memcpy(bytes, templates[i].data(), templates[i].size());
      packageBytes.push_back(static_cast<uint8_t*>(bytes));
    }
    DVDInit();
    hostDvdSetRoot(root);
    hostDvdSetDriveStatus(DVD_STATE_END);
    bkCreateEvent("_DiskError");
    bkSetFileSearchPath(0, 1, "AUDIOREV");
    bKernelInitBkgLoad();  // it stops itself at exit
    return true;
  }();
  (void)ready;
  fuzz::dropLog();
  if (size < 2) return 0;
  // Patched in place, in the package file's shared mapping (the disc's reads see it at once, with no write),
  // and put back after the run: a package is a quarter of a megabyte, too much to copy for every input.
  const size_t pick = data[1] % templates.size();
  uint8_t* file = packageBytes[pick];
  const size_t length = templates[pick].size();
  std::vector<size_t> patched;
  for (size_t i = 2; i + 4 <= size; i += 4) {
    const size_t at = (size_t(data[i]) << 16 | size_t(data[i + 1]) << 8 | data[i + 2]) % length;
    file[at] ^= data[i + 3];
    patched.push_back(at);
  }
  const struct Restore {
    uint8_t* file;
    const uint8_t* from;
    const std::vector<size_t>& at;
    ~Restore() {
      for (size_t i : at) file[i] = from[i];
    }
  } restore{file, templates[pick].data(), patched};
  const std::string name = "fuzz" + std::to_string(pick);
  _TBPackageIndex* package = bkOpenPackage(name.c_str());
  if (!package) return 0;
  bLoadPackageResources(package, 0x100, BRESGROUP_KEEP, 0);
  // The streams two at a time, one in each slot, so that a mix and a loader pass serve both.
  _TBResourceInfo* r = bkWalkResourceList(EBRESTYPE_AUDIOSTREAM, nullptr);
  while (r) {
    _TBAudioStream* playing[2];
    int count = 0;
    for (; r && count < 2; r = bkWalkResourceList(EBRESTYPE_AUDIOSTREAM, r)) {
      auto* stream = reinterpret_cast<_TBAudioStream*>(r);
      if (bsPlayAudioStream(stream, 0, 255, 0, 0, nullptr, nullptr, 0)) playing[count++] = stream;
    }
    for (int frame = 0; frame < 3 && count; ++frame) {
      hostClockAdvance(OS_TIMER_CLOCK / 60);
      // The loads first, so that the first mix hears the voices their blocks start. One 5 ms mix in each of
      // the first two frames (mixing was most of an input's time): the first starts each voice, the second
      // carries it on from its held samples with its gains ramped; more decoded more frames of the same
      // kind, and no voice comes near the other half of its buffer within a few. The three frames' clock
      // passes the shorter stream's end and the looped stream's first loop.
      pumpLoads();
      if (frame < 2) hostAxMixFrames(1);
      bUpdateMusic();
    }
    for (int i = 0; i < count; ++i) bsStopAudioStream(playing[i]);
    pumpLoads();
  }
  bStopAllAudioStreams();
  bDeletePackageResources(package->id, 0x100);
  bkClosePackage(package);
  return 0;
}
