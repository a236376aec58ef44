// Fuzz target for movies: the movie container with its JPEG frames and its sound (PCM or ADPCM), as
// our writer makes it or patched (tests/support/fuzz_input.h), played whole through the movie
// player on a headless display with the fake clock, with no skip buttons and no input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/movie.h"
#include "kernel/event.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_time.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/movie_writer.h"
#include "tools/wav_file.h"

namespace {

constexpr int kW = 32, kH = 16, kFrames = 3;

std::vector<fuzz::Bytes> seeds() {
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < kFrames; ++i) {
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
    for (size_t p = 0; p < rgba.size(); ++p) rgba[p] = uint8_t(p * 7 + i * 60);
    images.push_back(rgba);
  }
  tools::WavData wav;
  wav.channels = 2;
  for (int i = 0; i < kFrames * 533; ++i) wav.samples.insert(wav.samples.end(), {int16_t(i * 40), int16_t(-i * 40)});
  std::vector<fuzz::Bytes> out;
  for (int kind = 0; kind < 3; ++kind) {
    tools::MovieSpec recipe;
    recipe.width = kW;
    recipe.height = kH;
    recipe.quality = 50;
    recipe.frameRateMilli = 60000;  // a frame each retrace: half the sound to decode, half the flips
    recipe.adpcm = kind == 2;
    fuzz::Bytes movie;
    std::string error;
    if (!tools::writeMovie(recipe, images, kind ? &wav : nullptr, &movie, &error)) std::abort();
    out.push_back(movie);
  }
  return out;
}

std::string disc;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  static const bool ready = [] {
    hostClockUseFake(true, 0);
    fuzzStartDisplayOnce(4 * kW, 4 * kH);  // the movie's pictures with room round them
    bInitEvents();
    char pattern[] = "/tmp/tess-fuzz-movie-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    disc = pattern;
    std::atexit([] { std::filesystem::remove_all(disc); });
    DVDInit();
    hostDvdSetRoot(disc);
    return true;
  }();
  (void)ready;
  fuzz::dropLog();
  const fuzz::Bytes movie = fuzz::fileFrom(data, size, templates);
  fuzz::putFile(disc + "/fuzz.thp", movie);
  char path[] = "fuzz.thp";
  bdVideoPlayStream(path, BVIDEOFLAG_PLAY | BVIDEOFLAG_NOSKIP | BVIDEOFLAG_NOINPUT, nullptr, nullptr, 255, 0);
  return 0;
}
