// Where the mixed frames go: the SDL2 audio device (its callback thread mixes
// on demand), a WAV file or nothing (mixed as the game's frames pass), and the
// test capture.
#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax_local.h"
#include "platform/host/host_options.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_system.h"

namespace {

HostAudioOutput requested = HOST_AUDIO_FROM_OPTIONS;
std::string requestedPath;

// Touched with the interrupt lock held (the device callback takes it too).
HostAudioOutput opened = HOST_AUDIO_NONE;
std::FILE* wavFile = nullptr;  // unbuffered: a write that fails says so at once, with nothing held back
std::string wavPath;
uint32_t wavDataBytes = 0;
bool capturing = false;
std::vector<int16_t> captured;
uint64_t framesMixed = 0;
int gameRate = 60;
uint64_t owed = 0;  // samples owed × game rate

// Device side: the callback's part-used frame.
SDL_AudioDeviceID device = 0;
int16_t deviceFrame[2 * AX_FRAME_SAMPLES];
int deviceFramePos = 2 * AX_FRAME_SAMPLES;

struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

void fillWavHeader(uint8_t* h) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, 36 + wavDataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put32(h + 20, 1 | 2u << 16);                  // PCM, two channels
  put32(h + 24, AX_SAMPLE_RATE);
  put32(h + 28, AX_SAMPLE_RATE * 4);            // bytes per second
  put32(h + 32, 4 | 16u << 16);                 // block align 4, 16 bits
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, wavDataBytes);
}

// The first failed write (a full disk) ends the file: it keeps the frames written whole, under a header
// that says so (written over bytes already there, so it needs no room), and the run is told once.
void stopWav(int error) {
  OSReport("AX: cannot write \"%s\" (%s); the sound from here on is not written\n", wavPath.c_str(),
           std::strerror(error));
  hostOsFailRun(HOST_EXIT_OUTPUT, "--audio-out: %s holds the first %u bytes of sound only (%s)", wavPath.c_str(),
                wavDataBytes, std::strerror(error));
  const int fd = fileno(wavFile);
  uint8_t h[44];
  fillWavHeader(h);
  // A device (/dev/full) takes neither; a file on a full disk takes both.
  if (ftruncate(fd, off_t(sizeof h) + off_t(wavDataBytes)) == 0 && pwrite(fd, h, sizeof h, 0) == ssize_t(sizeof h))
    fsync(fd);
  std::fclose(wavFile);
  wavFile = nullptr;
}

void writeWavHeader() {
  uint8_t h[44];
  fillWavHeader(h);
  if (std::fseek(wavFile, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, wavFile) != sizeof h ||
      std::fseek(wavFile, 0, SEEK_END) != 0)
    stopWav(errno);
}

// One frame, with the interrupt lock held.
void produce(int16_t* out) {
  ax::mixFrame(out);
  hostAiMixDMA(out, AX_FRAME_SAMPLES);  // the audio interface's DMA stream (a movie's sound) joins the voices
  ++framesMixed;
  if (capturing) captured.insert(captured.end(), out, out + 2 * AX_FRAME_SAMPLES);
  if (wavFile) {
    uint8_t bytes[4 * AX_FRAME_SAMPLES];
    for (int i = 0; i < 2 * AX_FRAME_SAMPLES; ++i) {
      bytes[2 * i] = uint8_t(out[i]);
      bytes[2 * i + 1] = uint8_t(uint16_t(out[i]) >> 8);
    }
    if (std::fwrite(bytes, 1, sizeof bytes, wavFile) == sizeof bytes) wavDataBytes += sizeof bytes;
    else stopWav(errno);
  }
}

void produceAtInterruptLevel(void* out) { produce(static_cast<int16_t*>(out)); }

void deviceCallback(void*, Uint8* stream, int len) {
  int16_t* dst = reinterpret_cast<int16_t*>(stream);
  int count = len / 2;
  while (count > 0) {
    if (deviceFramePos == 2 * AX_FRAME_SAMPLES) {
      hostOsRunAtInterruptLevel(produceAtInterruptLevel, deviceFrame);
      deviceFramePos = 0;
    }
    int n = std::min(count, 2 * AX_FRAME_SAMPLES - deviceFramePos);
    std::memcpy(dst, deviceFrame + deviceFramePos, size_t(n) * 2);
    dst += n;
    count -= n;
    deviceFramePos += n;
  }
}

bool openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    OSReport("AX: no audio (%s); sound is mixed but not played\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AX_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = deviceCallback;
  deviceFramePos = 2 * AX_FRAME_SAMPLES;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    OSReport("AX: no audio device (%s); sound is mixed but not played\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

}  // namespace

namespace ax {

void openOutput() {
  HostAudioOutput want = requested;
  std::string path = requestedPath;
  if (want == HOST_AUDIO_FROM_OPTIONS) {
    const HostOptions& o = hostOptions();
    path = o.audioOut;
    want = !path.empty() ? HOST_AUDIO_WAV : o.headless ? HOST_AUDIO_NONE : HOST_AUDIO_DEVICE;
  }
  {
    InterruptGuard guard;
    framesMixed = 0;
    owed = 0;
    opened = HOST_AUDIO_NONE;
  }
  if (want == HOST_AUDIO_WAV) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      OSReport("AX: cannot write \"%s\"; sound is mixed but not written\n", path.c_str());
      hostOsFailRun(HOST_EXIT_OUTPUT, "--audio-out: %s could not be made", path.c_str());
      return;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    InterruptGuard guard;
    wavFile = f;
    wavPath = path;
    wavDataBytes = 0;
    writeWavHeader();
    opened = HOST_AUDIO_WAV;
  } else if (want == HOST_AUDIO_DEVICE) {
    // The device callback starts at once; the voices were freed before.
    if (openDevice()) {
      InterruptGuard guard;
      opened = HOST_AUDIO_DEVICE;
    }
  }
}

void closeOutput() {
  if (device) {
    // Not under the interrupt lock: closing waits for the callback, which takes it.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  InterruptGuard guard;
  if (wavFile) writeWavHeader();
  if (wavFile) {
    if (std::fclose(wavFile) != 0) {
      OSReport("AX: cannot write \"%s\" (%s)\n", wavPath.c_str(), std::strerror(errno));
      hostOsFailRun(HOST_EXIT_OUTPUT, "--audio-out: %s could not be closed (%s)", wavPath.c_str(), std::strerror(errno));
    }
    wavFile = nullptr;
  }
  opened = HOST_AUDIO_NONE;
}

}  // namespace ax

void hostAxSetOutput(HostAudioOutput output, const std::string& wavPath) {
  requested = output;
  requestedPath = wavPath;
}

HostAudioOutput hostAxOutput() {
  InterruptGuard guard;
  return opened;
}

void hostAxSetMemory(const void* base, uint32_t size) {
  InterruptGuard guard;
  ax::state().memory = base ? static_cast<const uint8_t*>(base) : nullptr;
  ax::state().memorySize = base ? size : 0;
}

void hostAxSetGameFrameRate(int hz) {
  InterruptGuard guard;
  gameRate = hz > 0 ? hz : 60;
}

void hostAxGameFrame() {
  InterruptGuard guard;
  if (opened == HOST_AUDIO_DEVICE) return;
  owed += AX_SAMPLE_RATE;
  int16_t frame[2 * AX_FRAME_SAMPLES];
  const uint64_t perFrame = uint64_t(AX_FRAME_SAMPLES) * gameRate;
  while (owed >= perFrame) {
    produce(frame);
    owed -= perFrame;
  }
  if (wavFile) writeWavHeader();  // a run that is cut short still leaves a readable file
}

void hostAxMixFrames(int frames) {
  InterruptGuard guard;
  if (opened == HOST_AUDIO_DEVICE) return;
  int16_t frame[2 * AX_FRAME_SAMPLES];
  for (int i = 0; i < frames; ++i) produce(frame);
  if (wavFile) writeWavHeader();
}

void hostAxMixFrameInto(int16_t* out) {
  InterruptGuard guard;
  ax::mixFrame(out);
}

void hostAxCapture(bool on) {
  InterruptGuard guard;
  capturing = on;
  if (!on) captured.clear();
}

std::vector<int16_t> hostAxTakeCapture() {
  InterruptGuard guard;
  std::vector<int16_t> out;
  out.swap(captured);
  return out;
}

uint64_t hostAxFramesMixed() {
  InterruptGuard guard;
  return framesMixed;
}
