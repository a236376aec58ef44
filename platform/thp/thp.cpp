#include "platform/thp/thp.h"

#include <turbojpeg.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax_adpcm.h"
#include "platform/ax/ax.h"
#include "platform/host/bereader.h"
#include "platform/os/os_system.h"
#include "platform/vi/vi.h"

struct THPTextureSetQueue {
  std::deque<THPTextureSet*> sets;
};

THPPlayer ActivePlayer;
int Initialized = 0;
void (*OldAIDCallback)() = nullptr;
THPTextureSetQueue* UsedTextureSetQueue = nullptr;
THPTextureSetQueue* FreeTextureSetQueue = nullptr;

namespace {

// Everything the decoder thread shares with the main thread, under one lock.
struct Shared {
  std::mutex lock;
  std::condition_variable wake;  // the decoder waits for work
  std::condition_variable done;  // the retrace waits for a decoded frame
  std::deque<int> filled;        // read buffers holding a record, in frame order
  std::deque<int> freeReads;
  std::deque<THPTextureSet*> decoded;
  std::deque<int> freeAudio;
  std::deque<int> playable;      // audio buffers of read frames, in order
  uint32_t transfers = 0;        // the audio DMA's transfers the movie has joined
  uint32_t lastSoundIn = 0;      // the transfer set up when the last read sound went into it
  bool busy = false;
  bool quit = false;
  bool error = false;
};

THPTextureSetQueue usedQueue, freeQueue;
Shared shared;

// The decoder thread lives from the first movie to the end of the program, each movie only handing it work:
// starting and ending a thread for every movie cost more than decoding a short one.
struct Decoder {
  std::thread thread;
  ~Decoder() {  // before shared goes, as it is made after it
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> g(shared.lock);
      shared.quit = true;
    }
    shared.wake.notify_all();
    thread.join();
  }
};
Decoder decoder;
VIRetraceCallback previousRetrace = nullptr;
bool retraceHooked = false;
bool forceError = false;
std::vector<THPFrameEntry> frameTable;
std::vector<uint8_t> rgbaTexture;
void (*restoreHook)() = nullptr;

// The audio DMA's callback reads the player's open flag and state at interrupt level, so they change with
// interrupts off.
void setState(THPPlayer& p, int32_t state) {
  const BOOL level = OSDisableInterrupts();
  p.state = p.internalState = state;
  OSRestoreInterrupts(level);
}

// Taken without the shared lock held: the audio callback takes the interrupt lock before the shared one.
bool decoderFailed() {
  std::lock_guard<std::mutex> g(shared.lock);
  return shared.error;
}

void setOpen(THPPlayer& p, int32_t open) {
  const BOOL level = OSDisableInterrupts();
  p.open = open;
  OSRestoreInterrupts(level);
}

constexpr size_t kAdpcmFrameSamples = 14, kAdpcmFrameBytes = 8, kAdpcmCoefficientBytes = 32;

size_t adpcmBytes(uint32_t samples) { return (size_t(samples) + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples * kAdpcmFrameBytes; }

// Bytes of one record's sound after its JPEG.
size_t audioBytes(uint32_t format, uint32_t samples) {
  if (format == THP_AUDIO_PCM16) return size_t(samples) * 4;
  if (format == THP_AUDIO_ADPCM) return samples ? 2 * (kAdpcmCoefficientBytes + adpcmBytes(samples)) : 0;
  return 0;
}

// One channel of ADPCM into every second sample of out (history 0 at the start).
void decodeAdpcmChannel(BEReader& r, uint32_t samples, int16_t* out) {
  int16_t c[16];
  for (int16_t& k : c) k = r.s16();
  int h1 = 0, h2 = 0, predictor = 0, scale = 0;
  uint8_t frame[kAdpcmFrameBytes] = {};
  for (uint32_t i = 0; i < samples; ++i) {
    const size_t at = i % kAdpcmFrameSamples;
    if (at == 0) {
      for (uint8_t& b : frame) b = r.u8();
      predictor = (frame[0] >> 4) & 7;
      scale = frame[0] & 15;
    }
    const uint8_t byte = frame[1 + at / 2];
    int nibble = at % 2 ? byte & 15 : byte >> 4;
    if (nibble >= 8) nibble -= 16;
    const int16_t v = axAdpcmSample(nibble, scale, c[2 * predictor], c[2 * predictor + 1], h1, h2);
    h2 = h1;
    h1 = v;
    out[2 * size_t(i)] = static_cast<int16_t>(h1);
  }
}

THPFileOps fileOps = {};

void fail(const char* path, const char* why) {
  if (!fileOps.log) return;
  char line[512];
  std::snprintf(line, sizeof line, "THPPlayerOpen: ERROR - %s %s\n", path, why);
  fileOps.log(line);
}

// Decodes one record's picture; false on a bad record.
bool decodeRecord(const THPReadBuffer& rb, THPTextureSet* set, tjhandle tj) {
  const THPPlayer& p = ActivePlayer;
  BEReader r(rb.ptr, static_cast<size_t>(rb.size));
  const uint32_t jpegSize = r.u32();
  if (!r.ok() || !r.fits(8, jpegSize)) return false;
  int w = 0, h = 0, sub = 0, space = 0;
  const uint8_t* jpeg = rb.ptr + 8;
  if (tjDecompressHeader3(tj, jpeg, jpegSize, &w, &h, &sub, &space) != 0) return false;
  if (static_cast<uint32_t>(w) != p.header.width || static_cast<uint32_t>(h) != p.header.height ||
      sub != TJSAMP_420)
    return false;
  unsigned char* planes[3] = {set->ytexture, set->utexture, set->vtexture};
  int strides[3] = {w, w / 2, w / 2};
  if (tjDecompressToYUVPlanes(tj, jpeg, jpegSize, planes, w, strides, h, 0) != 0) return false;
  set->frameNumber = rb.frameNumber;
  return true;
}

// Unpacks one record's sound into the audio buffer; false on a bad record. The sound is unpacked as the
// record is read, ahead of its picture, so that it is there before the frame is shown whatever the
// decoder's pace.
bool unpackAudio(const THPReadBuffer& rb, THPAudioBuffer& ab) {
  const THPPlayer& p = ActivePlayer;
  BEReader r(rb.ptr, static_cast<size_t>(rb.size));
  const uint32_t jpegSize = r.u32(), samples = r.u32();
  if (!r.ok() || !r.fits(8, jpegSize) || samples > p.header.audioMaxSamples ||
      !r.fits(8 + static_cast<size_t>(jpegSize), audioBytes(p.header.audioFormat, samples)))
    return false;
  r.seek(8 + static_cast<size_t>(jpegSize));
  if (p.header.audioFormat == THP_AUDIO_ADPCM && samples) {
    decodeAdpcmChannel(r, samples, ab.buffer);
    decodeAdpcmChannel(r, samples, ab.buffer + 1);
  } else {
    for (uint32_t i = 0; i < samples * 2; ++i) ab.buffer[i] = r.s16();
  }
  ab.curPtr = ab.buffer;
  ab.validSample = samples;
  return true;
}

void decoderMain() {
  tjhandle tj = tjInitDecompress();
  std::unique_lock<std::mutex> l(shared.lock);
  for (;;) {
    shared.wake.wait(l, [] { return shared.quit || (!shared.filled.empty() && !freeQueue.sets.empty()); });
    if (shared.quit) break;
    const int read = shared.filled.front();
    shared.filled.pop_front();
    THPTextureSet* set = freeQueue.sets.front();
    freeQueue.sets.pop_front();
    shared.busy = true;
    l.unlock();
    const bool ok = tj && decodeRecord(ActivePlayer.readBuffer[read], set, tj);
    l.lock();
    shared.busy = false;
    shared.freeReads.push_back(read);
    if (ok) {
      shared.decoded.push_back(set);
    } else {
      shared.error = true;
      freeQueue.sets.push_back(set);
    }
    shared.done.notify_all();
  }
  if (tj) tjDestroy(tj);
}

// Reads frame records into the free read buffers and unpacks their sound (main thread, through the file
// layer); a movie with sound reads a frame only when a sound buffer is free for it.
void refillReads() {
  THPPlayer& p = ActivePlayer;
  for (;;) {
    int read, audio = -1;
    {
      std::lock_guard<std::mutex> g(shared.lock);
      if (shared.freeReads.empty() || p.nextReadFrame >= static_cast<int32_t>(p.header.frameCount)) return;
      if (p.audioExist && shared.freeAudio.empty()) return;
      read = shared.freeReads.front();
      shared.freeReads.pop_front();
      if (p.audioExist) {
        audio = shared.freeAudio.front();
        shared.freeAudio.pop_front();
      }
    }
    const THPFrameEntry& e = frameTable[static_cast<size_t>(p.nextReadFrame)];
    THPReadBuffer& rb = p.readBuffer[read];
    bool ok = !forceError && fileOps.seek(p.fileInfo, e.offset) &&
              fileOps.read(p.fileInfo, rb.ptr, static_cast<int>(e.size)) == static_cast<int>(e.size);
    rb.frameNumber = p.nextReadFrame++;
    rb.size = static_cast<int32_t>(e.size);
    if (ok && audio >= 0) ok = unpackAudio(rb, p.audioBuffer[audio]);
    std::lock_guard<std::mutex> g(shared.lock);
    if (!ok) {
      shared.error = true;
      shared.freeReads.push_back(read);
      if (audio >= 0) shared.freeAudio.push_back(audio);
      return;
    }
    if (audio >= 0) shared.playable.push_back(audio);
    shared.filled.push_back(read);
    shared.wake.notify_all();
  }
}

// The next decoded frame; waits while the decoder can still make one. False when none will come.
bool takeDecoded(THPTextureSet*& out) {
  std::unique_lock<std::mutex> l(shared.lock);
  shared.done.wait(l, [] {
    return !shared.decoded.empty() || shared.error ||
           !(shared.busy || (!shared.filled.empty() && !freeQueue.sets.empty()));
  });
  if (shared.decoded.empty()) return false;
  out = shared.decoded.front();
  shared.decoded.pop_front();
  return true;
}

int64_t frameDue(int frame) {
  const THPHeader& h = ActivePlayer.header;
  return static_cast<int64_t>(frame) * 60000 / static_cast<int64_t>(h.frameRateMilli);
}

void showNext() {
  THPPlayer& p = ActivePlayer;
  THPTextureSet* set = nullptr;
  if (!takeDecoded(set)) {
    if (decoderFailed()) setState(p, THP_STATE_ERROR);
    return;
  }
  if (p.dispTextureSet) usedQueue.sets.push_back(p.dispTextureSet);
  p.dispTextureSet = set;
  p.prevCount = p.retraceCount;
  ++p.curVideoNumber;
}

void onRetrace(uint32_t count) {
  if (previousRetrace) previousRetrace(count);
  hostAxGameFrame();  // the mixer's pace while the kernel's frame service waits for the movie
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state != THP_STATE_PLAY) return;
  ++p.retraceCount;
  // frames count from the restart of the timing; the movie ends one frame time after its last frame
  const int32_t shown = p.dispTextureSet ? p.dispTextureSet->frameNumber + 1 : 0;
  const bool due = p.retraceCount >= frameDue(p.curVideoNumber);
  if (due && shown < static_cast<int32_t>(p.header.frameCount)) {
    showNext();
  } else if (due) {
    // the movie is over once the sound of its frames has gone out too (while the DMA takes it): the
    // transfer that took the last of it has ended
    bool soundLeft;
    {
      std::lock_guard<std::mutex> g(shared.lock);
      soundLeft = !shared.playable.empty() || (p.audioExist && shared.transfers == shared.lastSoundIn);
    }
    if (!soundLeft || !AIGetDMAEnableFlag()) setState(p, THP_STATE_PLAYED);
  }
  refillReads();  // read buffers and sound buffers come free as frames are shown and heard
  if (decoderFailed()) setState(p, THP_STATE_ERROR);
}

// Takes the movie's work back from the decoder: the records not begun are dropped and the one being decoded
// is waited for, so that nothing of the movie is touched after; the thread then waits for the next movie.
void stopDecoder() {
  std::unique_lock<std::mutex> g(shared.lock);
  shared.filled.clear();
  shared.done.wait(g, [] { return !shared.busy; });
  shared.freeReads.clear();
  shared.decoded.clear();
  shared.freeAudio.clear();
  shared.playable.clear();
  shared.error = false;
}

// The decoder takes its texture sets from the free queue under the lock, so the queues are emptied under it.
void clearTextureQueues() {
  std::lock_guard<std::mutex> g(shared.lock);
  usedQueue.sets.clear();
  freeQueue.sets.clear();
}

void unhookRetrace() {
  if (!retraceHooked) return;
  VISetPostRetraceCallback(previousRetrace);
  previousRetrace = nullptr;
  retraceHooked = false;
}

// The movie's sound in frame order, at the player's volume, added to samples stereo samples of out.
void mixAudio(int16_t* out, int samples) {
  THPPlayer& p = ActivePlayer;
  std::lock_guard<std::mutex> g(shared.lock);
  ++shared.transfers;
  int done = 0;
  while (done < samples && !shared.playable.empty()) {
    THPAudioBuffer& ab = p.audioBuffer[shared.playable.front()];
    const int n = std::min<int>(samples - done, static_cast<int>(ab.validSample));
    for (int i = 0; i < n * 2; ++i) {
      const int v = out[done * 2 + i] + ab.curPtr[i] * p.volume / 127;
      out[done * 2 + i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    ab.curPtr += n * 2;
    ab.validSample -= static_cast<uint32_t>(n);
    done += n;
    if (ab.validSample == 0) {
      shared.freeAudio.push_back(shared.playable.front());
      shared.playable.pop_front();
      ++p.curAudioNumber;
      if (shared.playable.empty()) shared.lastSoundIn = shared.transfers;
      shared.wake.notify_all();
    }
  }
}

// The audio DMA's end of transfer: the replaced callback sets up the next transfer, the movie joins it.
void audioCallback() {
  if (OldAIDCallback) OldAIDCallback();
  if (!Initialized || !ActivePlayer.open || ActivePlayer.state != THP_STATE_PLAY || !ActivePlayer.audioExist) return;
  if (int16_t* next = static_cast<int16_t*>(AIGetDMAStartAddr())) mixAudio(next, static_cast<int>(AIGetDMALength() / 4));
}

}  // namespace

void THPPlayerSetFileOps(const THPFileOps& ops) { fileOps = ops; }

const THPFileOps& THPPlayerFileOps() { return fileOps; }

int THPPlayerInit(int audioSystem) {
  THPPlayerStop();
  const BOOL cleared = OSDisableInterrupts();
  ActivePlayer = THPPlayer();
  OSRestoreInterrupts(cleared);
  clearTextureQueues();
  UsedTextureSetQueue = &usedQueue;
  FreeTextureSetQueue = &freeQueue;
  forceError = false;
  if (audioSystem) {
    const BOOL level = OSDisableInterrupts();
    const AIDCallback old = AIRegisterDMACallback(audioCallback);
    if (old != audioCallback) OldAIDCallback = old;
    OSRestoreInterrupts(level);
  }
  const BOOL level = OSDisableInterrupts();
  Initialized = 1;
  OSRestoreInterrupts(level);
  return 1;
}

int THPPlayerOpen(const char* path, int) {
  THPPlayer& p = ActivePlayer;
  if (!Initialized || p.open || !path) return 0;
  if (!fileOps.open) return 0;
  void* file = fileOps.open(path);
  if (!file) return 0;
  const uint32_t length = fileOps.length(file);
  uint8_t head[THP_HEADER_SIZE];
  if (length < THP_HEADER_SIZE || fileOps.read(file, head, THP_HEADER_SIZE) != static_cast<int>(THP_HEADER_SIZE)) {
    fail(path, "is too short for a movie header");
    fileOps.close(file);
    return 0;
  }
  BEReader r(head, sizeof head);
  const uint32_t magic = r.u32();
  THPHeader h;
  h.version = r.u32();
  h.width = r.u32();
  h.height = r.u32();
  h.frameRateMilli = r.u32();
  h.frameCount = r.u32();
  h.bufSize = r.u32();
  h.audioFormat = r.u32();
  h.audioRate = r.u32();
  h.audioMaxSamples = r.u32();
  h.frameTableOffset = r.u32();
  const char* why = nullptr;
  if (magic != 0x54485000u || h.version != 1) why = "is not a movie";
  else if (h.width < 16 || h.height < 16 || h.width > THP_MAX_DIMENSION || h.height > THP_MAX_DIMENSION ||
           h.width % 16 || h.height % 16)
    why = "has a bad frame size";
  else if (h.frameRateMilli < 1000 || h.frameRateMilli > 120000) why = "has a bad frame rate";
  else if (h.frameCount < 1 || h.frameCount > THP_MAX_FRAMES) why = "has a bad frame count";
  else if (h.bufSize < 8 || h.bufSize > THP_MAX_FRAME_SIZE || h.bufSize > length) why = "has a bad largest frame size";
  else if (h.audioFormat > THP_AUDIO_ADPCM ||
           (h.audioFormat && (h.audioMaxSamples < 1 || h.audioMaxSamples > THP_MAX_AUDIO_SAMPLES ||
                            h.audioRate != THP_AUDIO_RATE)))
    why = "has bad audio";
  else if (uint64_t(h.frameTableOffset) + uint64_t(h.frameCount) * 8 > length)
    why = "has a frame table outside the file";
  std::vector<uint8_t> table;
  if (!why) {
    table.resize(static_cast<size_t>(h.frameCount) * 8);
    if (!fileOps.seek(file, h.frameTableOffset) ||
        fileOps.read(file, table.data(), static_cast<int>(table.size())) != static_cast<int>(table.size()))
      why = "has a frame table outside the file";
  }
  frameTable.clear();
  if (!why) {
    BEReader t(table.data(), table.size());
    for (uint32_t i = 0; i < h.frameCount && !why; ++i) {
      THPFrameEntry e{t.u32(), t.u32()};
      if (e.size < 8 || e.size > h.bufSize || e.offset > length || e.size > length - e.offset)
        why = "has a frame record outside the file";
      frameTable.push_back(e);
    }
  }
  if (why) {
    fail(path, why);
    frameTable.clear();
    fileOps.close(file);
    return 0;
  }
  p.fileInfo = file;
  p.fileLength = length;
  p.header = h;
  p.videoInfo = {h.width, h.height};
  p.audioExist = h.audioFormat != THP_AUDIO_NONE;
  p.frameTable = frameTable.data();
  setOpen(p, 1);
  setState(p, THP_STATE_STOP);
  p.volume = 127;
  return 1;
}

int THPPlayerPrepare(int, int, int) {
  THPPlayer& p = ActivePlayer;
  if (!p.open || p.state != THP_STATE_STOP || !p.thpWork) return 0;
  for (const THPReadBuffer& rb : p.readBuffer)
    if (!rb.ptr) return 0;
  for (const THPTextureSet& ts : p.textureSet)
    if (!ts.ytexture || !ts.utexture || !ts.vtexture) return 0;
  if (p.audioExist)
    for (const THPAudioBuffer& ab : p.audioBuffer)
      if (!ab.buffer) return 0;
  stopDecoder();
  clearTextureQueues();
  {
    std::lock_guard<std::mutex> g(shared.lock);
    for (int i = 0; i < THP_READ_BUFFERS; ++i) shared.freeReads.push_back(i);
    for (int i = 0; i < THP_TEXTURE_SETS; ++i) freeQueue.sets.push_back(&p.textureSet[i]);
    if (p.audioExist)
      for (int i = 0; i < THP_AUDIO_BUFFERS; ++i) shared.freeAudio.push_back(i);
    shared.transfers = shared.lastSoundIn = 0;
  }
  p.nextReadFrame = 0;
  p.dispTextureSet = nullptr;
  if (!decoder.thread.joinable()) decoder.thread = std::thread(decoderMain);
  refillReads();
  {  // the preload: the first frame must decode
    std::unique_lock<std::mutex> l(shared.lock);
    shared.done.wait(l, [] { return !shared.decoded.empty() || shared.error || (!shared.busy && shared.filled.empty()); });
    if (shared.decoded.empty()) {
      l.unlock();
      stopDecoder();
      return 0;
    }
  }
  if (!retraceHooked) {
    previousRetrace = VISetPostRetraceCallback(onRetrace);
    retraceHooked = true;
  }
  setState(p, THP_STATE_PREPARE);
  return 1;
}

void THPPlayerRestartTiming() {
  THPPlayer& p = ActivePlayer;
  if (!p.open || (p.state != THP_STATE_PREPARE && p.state != THP_STATE_PAUSE)) return;
  p.curVideoNumber = 0;
  p.curAudioNumber = 0;
  p.retraceCount = -1;
  p.prevCount = -1;
  setState(p, THP_STATE_PLAY);
}

void THPPlayerStop() {
  stopDecoder();
  unhookRetrace();
  THPPlayer& p = ActivePlayer;
  setState(p, THP_STATE_STOP);
  p.dispTextureSet = nullptr;
  clearTextureQueues();
}

int THPPlayerClose() {
  THPPlayer& p = ActivePlayer;
  if (!p.open) return 0;
  THPPlayerStop();
  if (p.fileInfo) fileOps.close(p.fileInfo);
  p.fileInfo = nullptr;
  setOpen(p, 0);
  frameTable.clear();
  p.frameTable = nullptr;
  return 1;
}

int THPPlayerSetVolume(int volume, int) {
  ActivePlayer.volume = std::clamp(volume, 0, 127);
  return 1;
}

THPTextureSet* THPQueueReceive(THPTextureSetQueue* queue) {
  if (!queue) return nullptr;
  std::lock_guard<std::mutex> g(shared.lock);
  if (queue->sets.empty()) return nullptr;
  THPTextureSet* s = queue->sets.front();
  queue->sets.pop_front();
  return s;
}

void THPQueueSend(THPTextureSetQueue* queue, THPTextureSet* set) {
  if (!queue || !set) return;
  std::lock_guard<std::mutex> g(shared.lock);
  queue->sets.push_back(set);
  shared.wake.notify_all();
}

void hostThpForceError() { forceError = true; }

// ------------------------------------------------------------------------------------------------------- drawing

void THPGXYuv2RgbSetup(const GXRenderModeObj* mode) {
  Mtx44 proj = {};
  const float w = mode ? mode->fbWidth : 640.0f, h = mode ? mode->efbHeight : 480.0f;
  proj[0][0] = 2.0f / w;
  proj[0][3] = -1.0f;
  proj[1][1] = -2.0f / h;
  proj[1][3] = 1.0f;
  proj[2][2] = -1.0f;
  proj[3][3] = 1.0f;
  GXSetProjection(proj, GX_ORTHOGRAPHIC);
  GXSetViewport(0, 0, w, h, 0, 1);
  Mtx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  GXLoadPosMtxImm(id, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetCullMode(GX_CULL_NONE);
}

void THPGXYuv2RgbDraw(const uint8_t* y, const uint8_t* u, const uint8_t* v, int16_t x, int16_t yPos,
                      int16_t textureWidth, int16_t textureHeight, int16_t polygonWidth, int16_t polygonHeight) {
  if (!y || !u || !v || textureWidth <= 0 || textureHeight <= 0 || textureWidth % 4 || textureHeight % 4) return;
  const int w = textureWidth, h = textureHeight;
  rgbaTexture.assign(static_cast<size_t>(w) * h * 4, 0);
  // RGBA8 in 4×4 tiles: 32 bytes of alpha/red pairs, then 32 of green/blue pairs
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const int Y = y[py * w + px] - 16, U = u[(py / 2) * (w / 2) + px / 2] - 128,
                V = v[(py / 2) * (w / 2) + px / 2] - 128;
      const int r = std::clamp((298 * Y + 409 * V + 128) >> 8, 0, 255);
      const int g = std::clamp((298 * Y - 100 * U - 208 * V + 128) >> 8, 0, 255);
      const int b = std::clamp((298 * Y + 516 * U + 128) >> 8, 0, 255);
      uint8_t* tile = rgbaTexture.data() + (static_cast<size_t>(py / 4) * (w / 4) + px / 4) * 64;
      const int i = (py % 4) * 4 + px % 4;
      tile[2 * i] = 255;
      tile[2 * i + 1] = static_cast<uint8_t>(r);
      tile[32 + 2 * i] = static_cast<uint8_t>(g);
      tile[32 + 2 * i + 1] = static_cast<uint8_t>(b);
    }
  GXInvalidateTexAll();
  GXTexObj obj;
  GXInitTexObj(&obj, rgbaTexture.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h), GX_TF_RGBA8, GX_CLAMP,
               GX_CLAMP, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  const float x0 = x, y0 = yPos, x1 = x + polygonWidth, y1 = yPos + polygonHeight;
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  GXPosition3f32(x0, y0, 0);
  GXTexCoord2f32(0, 0);
  GXPosition3f32(x1, y0, 0);
  GXTexCoord2f32(1, 0);
  GXPosition3f32(x1, y1, 0);
  GXTexCoord2f32(1, 1);
  GXPosition3f32(x0, y1, 0);
  GXTexCoord2f32(0, 1);
  GXEnd();
}

void THPGXRestore() {
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetNumChans(1);
  GXInvalidateTexAll();
  if (restoreHook) restoreHook();
}

void hostThpSetRestoreHook(void (*hook)()) { restoreHook = hook; }
