/*
 * Plays a movie inside bdVideoPlayStream, which sets up the record and audio output, opens the
 * player, gives it buffers, preloads, and then loops over draw, flip and the tests that can end
 * the movie. bVideoInfo and the player's ActivePlayer are shared with the audio DMA callback,
 * which runs at interrupt level, so flag changes during playback are made with interrupts off.
 * Each buffer remembers whether the user callback or the heap gave it and goes back the same way.
 * Once the file is open, stopMovie has to come before endMovie, which frees the record.
 */
#include "display/movie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/subtitle.h"
#include "display/texture.h"
#include "display/view.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/reset.h"
#include "platform/ai/ai.h"
#include "platform/os/os_reset.h"
#include "platform/os/os_system.h"
#include "platform/os/os_time.h"
#include "platform/thp/thp.h"
#include "platform/vi/vi.h"

TBVideoInfo* bVideoInfo = nullptr;
TBVideoCallback videoUserCallback = nullptr;
void* videoUserCallbackContext = nullptr;
int bGlobalVideoVolume = 255;
// A request from outside the loop, looked at once per pass; the loop clears it when it acts on it.
int bStopVideo = 0;
int bVideoFrameCount = 0;
const int quitButton[6] = {325, 326, 335, 336, 329, 330};

namespace {

constexpr unsigned short kTag = BHEAPTAG_MALLOC_DISPLAY;
constexpr uint32_t kAudioOutSize = 2 * BVIDEO_AUDIO_HALF;
constexpr uint64_t kMaxBufferSize = 64u << 20;  // no movie buffer is larger

// Rounds up to a multiple of 32: 33 gives 64, while 0 and 32 stay as they are.
uint64_t up32(uint64_t x) { return (x + 31) & ~uint64_t(31); }

void* heapBlock(uint32_t size) { return bkHeapAllocEx(size, "File", 0, kTag, bGetCurrentGroup(), 32); }

// A block from the callback (reason 5) or the heap; null when neither gives one.
void* obtainBlock(int kind, uint32_t size, int32_t* provided) {
  *provided = 0;
  // The callback answers by filling in rec.pointer; its return value is not looked at. Leaving the
  // pointer null passes the request on to the heap.
  if (videoUserCallback) {
    TBVideoBufferRecord rec{kind, nullptr, static_cast<int32_t>(size)};
    videoUserCallback(EBVIDEOREASON_BUFFER_REQUEST, 0, &rec, videoUserCallbackContext);
    if (rec.pointer) {
      *provided = 1;
      return rec.pointer;
    }
  }
  return heapBlock(size);
}

// Gives a block back to whoever supplied it, so a block from the callback never reaches the heap.
// An empty slot is skipped and a released one is emptied, which lets endMovie run after a set-up
// that stopped halfway.
void releaseBlock(int kind) {
  TBVideoInfo* v = bVideoInfo;
  if (!v->buffer[kind]) return;
  if (v->provided[kind]) {
    if (videoUserCallback) {
      TBVideoBufferRecord rec{kind, v->buffer[kind], 0};
      videoUserCallback(EBVIDEOREASON_BUFFER_RELEASE, 0, &rec, videoUserCallbackContext);
    }
    v->provided[kind] = 0;
  } else {
    bkHeapFree(v->buffer[kind]);
  }
  v->buffer[kind] = nullptr;
}

void setPixelFormat() {
  if (bDisplayInfo.renderMode.aa) GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
  else GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
}

// Returned by value, so the caller can keep the size after endMovie has freed the record.
TBVideoSizeRecord sizeRecord() {
  return bVideoInfo ? TBVideoSizeRecord{bVideoInfo->width, bVideoInfo->height, bVideoInfo->reserved}
                    : TBVideoSizeRecord{0, 0, 0};
}

// The stop steps: the player stops; a stopped open movie is closed.
void stopMovie() {
  THPPlayerStop();
  if (ActivePlayer.open && ActivePlayer.state == THP_STATE_STOP) THPPlayerClose();
}

// End steps 1 to 3: buffers, the player, the audio output and the record.
void endMovie() {
  // Needs a live record. It also serves a movie that failed to open, where the player's buffer
  // slots are still empty.
  TBVideoInfo* v = bVideoInfo;
  if (v->flags & BVIDEOFLAG_PLAY) {
    freeTHPBuffers();
    // the locked cache is a plain buffer on the host
    const BOOL level = OSDisableInterrupts();
    if (OldAIDCallback) AIRegisterDMACallback(OldAIDCallback);
    Initialized = 0;
    v->flags &= ~(BVIDEOFLAG_PAUSED | BVIDEOFLAG_OPEN);
    OSRestoreInterrupts(level);
    setPixelFormat();
  }
  const BOOL level = OSDisableInterrupts();
  // From here on bVideoAudioCallBack is no longer called for the DMA, so the block and the record
  // it uses can be freed below.
  AIRegisterDMACallback(v->oldAudioCallback);
  // the output block is freed below, so the stream stops with the movie (the host's own sound does not go
  // through the DMA; a DMA user that was there before sets its transfers up again itself)
  AIStopDMA();
  v->audioHalfIndex = 0;
  OSRestoreInterrupts(level);
  // freeTHPBuffers covers kinds 1 to 6, so kind 0 is released here, before the record that holds
  // its pointer goes.
  releaseBlock(BVIDEOBUF_AUDIO_OUT);
  bkHeapFree(v);
  bVideoInfo = nullptr;
}

// Sets *drew only when the player had a picture to show; the loop flips on that, so a pass without
// one leaves the last picture on screen.
void drawFrame(bool* drew) {
  bdPushRenderState(15, 1, 0);
  const THPPlayer& p = ActivePlayer;
  if (p.open && p.state != THP_STATE_STOP && p.dispTextureSet) {
    THPGXYuv2RgbSetup(&bDisplayInfo.renderMode);
    THPGXYuv2RgbDraw(p.dispTextureSet->ytexture, p.dispTextureSet->utexture, p.dispTextureSet->vtexture,
                     bVideoInfo->x, bVideoInfo->y, static_cast<int16_t>(p.videoInfo.xSize),
                     static_cast<int16_t>(p.videoInfo.ySize), static_cast<int16_t>(bVideoInfo->width),
                     static_cast<int16_t>(bVideoInfo->height));
    THPGXRestore();
    *drew = true;
  }
  bdPopRenderState(15);
}

// States 10, 6 and 3 are put back afterwards, but state 13 and texture 0 stay as set here for
// whatever draws next.
void drawSubtitles(float milliseconds) {
  bInvalidateRenderState(10);
  bInvalidateRenderState(6);
  bdPushRenderState(10, 0, 0);
  bdPushRenderState(6, 1, 0);
  bdPushRenderState(3, 0, 0);
  bdSetRenderState(13, 1, 0);
  bdSetTexture(0, nullptr);
  bVideoUpdateSubtitles(milliseconds, nullptr);
  bdPopRenderState(10);
  bdPopRenderState(6);
  bdPopRenderState(3);
}

bool anySkip(_TBIChannelMap* map) {
  for (int i = 0; i < map->used; ++i)
    if (map->channels[i].value != 0) return true;
  return false;
}

// Gives one channel to each quit button. A channel that cannot be made is left out and the rest
// still work; without a map the movie plays but no button skips it.
_TBIChannelMap* makeSkipMap() {
  _TBIChannelMap* map = biCreateMap(6);
  if (!map) return nullptr;
  for (int key : quitButton) {
    _TBIInputChannel* c = biCreateChannel(map, "Quit", BI_CHANNEL_DIGITAL, BI_CHANNEL_PULSE, 0, 0, 0);
    if (!c) continue;
    biBindInput(c, static_cast<int>(biMakeCode(key, 0xE)), 0);
    biForceDebounce(c);
  }
  return map;
}

}  // namespace

// Sizes are worked out in 64 bits, because header values multiplied in 32 bits could wrap to a
// small size that passes the limit. An unknown kind gives 0 as well.
uint32_t bVideoBufferSize(int kind) {
  const THPHeader& h = ActivePlayer.header;
  uint64_t size = 0;
  switch (kind) {
    case BVIDEOBUF_AUDIO_OUT: size = kAudioOutSize; break;
    case BVIDEOBUF_READ: size = uint64_t(THP_READ_BUFFERS) * up32(h.bufSize); break;
    case BVIDEOBUF_TEXTURE1: case BVIDEOBUF_TEXTURE2: case BVIDEOBUF_TEXTURE3: {
      const uint64_t area = uint64_t(h.width) * h.height;
      // One full-size plane and two quarter-size ones: 640 x 480 needs 307200 + 2 * 76800 = 460800
      // bytes.
      size = uint64_t(up32(area)) + 2 * uint64_t(up32(area / 4));
      break;
    }
    // Four bytes a sample, each buffer rounded up by itself: 1001 samples are 4004 bytes and take
    // 4032.
    case BVIDEOBUF_AUDIO: size = uint64_t(THP_AUDIO_BUFFERS) * up32(4 * uint64_t(h.audioMaxSamples)); break;
    case BVIDEOBUF_WORK: size = THP_WORK_AREA_SIZE; break;
    default: return 0;
  }
  return size <= kMaxBufferSize ? static_cast<uint32_t>(size) : 0;
}

// Blocks are noted in the record as they arrive, so after a failure the ones already had are
// released by endMovie.
int allocAndSetTHPBuffers() {
  TBVideoInfo* v = bVideoInfo;
  THPPlayer& p = ActivePlayer;
  const int kinds[] = {BVIDEOBUF_READ, BVIDEOBUF_TEXTURE1, BVIDEOBUF_TEXTURE2, BVIDEOBUF_TEXTURE3,
                       BVIDEOBUF_AUDIO, BVIDEOBUF_WORK};
  for (int kind : kinds) {
    // A movie without sound gets no audio block; its slot stays null and is skipped on release.
    if (kind == BVIDEOBUF_AUDIO && !p.audioExist) continue;
    const uint32_t size = bVideoBufferSize(kind);
    if (!size) return 0;
    uint8_t* block = static_cast<uint8_t*>(obtainBlock(kind, size, &v->provided[kind]));
    if (!block) return 0;
    v->buffer[kind] = block;
    if (kind == BVIDEOBUF_READ) {
      // The stride has to be rounded as in bVideoBufferSize, or the last buffer would run past the
      // block.
      for (int i = 0; i < THP_READ_BUFFERS; ++i) p.readBuffer[i].ptr = block + size_t(i) * up32(p.header.bufSize);
    } else if (kind == BVIDEOBUF_AUDIO) {
      const uint32_t step = up32(4 * uint64_t(p.header.audioMaxSamples));
      for (int i = 0; i < THP_AUDIO_BUFFERS; ++i) {
        p.audioBuffer[i].buffer = reinterpret_cast<int16_t*>(block + size_t(i) * step);
        p.audioBuffer[i].curPtr = p.audioBuffer[i].buffer;
        p.audioBuffer[i].validSample = 0;
      }
    } else if (kind == BVIDEOBUF_WORK) {
      p.thpWork = block;
    } else {
      // The planes lie one after another: for 640 x 480 u starts at 307200 and v at 384000.
      const uint32_t area = up32(uint64_t(p.header.width) * p.header.height);
      THPTextureSet& set = p.textureSet[kind - BVIDEOBUF_TEXTURE1];
      set.ytexture = block;
      set.utexture = block + area;
      set.vtexture = block + area + up32(uint64_t(p.header.width) * p.header.height / 4);
    }
  }
  return 1;
}

// Clears the player's pointers along with the blocks, so that nothing in it still points at
// released memory.
void freeTHPBuffers() {
  THPPlayer& p = ActivePlayer;
  for (int kind = BVIDEOBUF_READ; kind <= BVIDEOBUF_WORK; ++kind) releaseBlock(kind);
  for (THPReadBuffer& rb : p.readBuffer) rb.ptr = nullptr;
  for (THPTextureSet& ts : p.textureSet) ts = THPTextureSet();
  for (THPAudioBuffer& ab : p.audioBuffer) ab = THPAudioBuffer();
  p.thpWork = nullptr;
}

void bVideoAudioInit() {
  TBVideoInfo* v = bVideoInfo;
  // The user callback is asked only when a movie is really to be played; otherwise the block is
  // the heap's and its provided mark stays 0.
  if ((v->flags & BVIDEOFLAG_PLAY) && videoUserCallback)
    v->buffer[BVIDEOBUF_AUDIO_OUT] = obtainBlock(BVIDEOBUF_AUDIO_OUT, kAudioOutSize, &v->provided[0]);
  else
    v->buffer[BVIDEOBUF_AUDIO_OUT] = heapBlock(kAudioOutSize);
  uint8_t* block = static_cast<uint8_t*>(v->buffer[BVIDEOBUF_AUDIO_OUT]);
  // Nothing has been registered yet, and the null slot tells bdVideoPlayStream that the set-up
  // failed.
  if (!block) return;
  v->audioHalf[0] = block;
  v->audioHalf[1] = block + BVIDEO_AUDIO_HALF;
  v->audioHalfIndex = 0;
  const BOOL level = OSDisableInterrupts();
  v->oldAudioCallback = AIRegisterDMACallback(bVideoAudioCallBack);
  OSRestoreInterrupts(level);
  // The first transfer is silence; the second half is cleared by the callback before its first
  // use.
  std::memset(v->audioHalf[0], 0, BVIDEO_AUDIO_HALF);
  AIInitDMA(v->audioHalf[0], BVIDEO_AUDIO_HALF);
  AIStartDMA();
}

void bVideoAudioCallBack() {
  TBVideoInfo* v = bVideoInfo;
  if (!v) return;
  // Switches between halves 0 and 1, so the half just played is not the one being filled.
  v->audioHalfIndex ^= 1;
  uint8_t* half = v->audioHalf[v->audioHalfIndex];
  if (!half) return;
  // The player adds to what is there, so sound left from two transfers ago would be heard again
  // without this.
  std::memset(half, 0, BVIDEO_AUDIO_HALF);
  // Halves the engine's 0 to 255 to 0 to 127. The volume is read at each transfer, so a change is
  // heard from the next half on.
  if (v->flags & BVIDEOFLAG_PLAY) THPPlayerSetVolume(bGlobalVideoVolume / 2, 0);
  AIInitDMA(half, BVIDEO_AUDIO_HALF);  // the player adds the movie's sound to it
}

// The kernel's file handle travels through the player as a void pointer and is cast back in each
// operation; a file that does not open is reported as null.
void bdRegisterMovieFiles() {
  THPFileOps ops;
  ops.open = [](const char* path) -> void* {
    _TBFileHandleType* file = nullptr;
    return bkOpenFileReadOnly(path, &file) ? file : nullptr;
  };
  ops.length = [](void* file) { return bkFileLength(static_cast<_TBFileHandleType*>(file)); };
  ops.seek = [](void* file, uint32_t offset) {
    return bkSeekFile(static_cast<_TBFileHandleType*>(file), static_cast<int>(offset), BHOSTSEEK_SET);
  };
  ops.read = [](void* file, void* buffer, int size) {
    return bkReadFromFile(static_cast<_TBFileHandleType*>(file), buffer, size);
  };
  ops.close = [](void* file) { bkCloseFile(static_cast<_TBFileHandleType*>(file)); };
  // Passed as an argument, so a percent sign in the player's text is not taken for a format.
  ops.log = [](const char* text) { bkPrintf("%s", text); };
  THPPlayerSetFileOps(ops);
}

void bVideoPause() {
  TBVideoInfo* v = bVideoInfo;
  if (!v || (v->flags & (BVIDEOFLAG_PLAY | BVIDEOFLAG_OPEN)) != (BVIDEOFLAG_PLAY | BVIDEOFLAG_OPEN)) return;
  // The audio DMA's callbacks read these at interrupt level.
  const BOOL level = OSDisableInterrupts();
  // Only a playing movie changes state, but the paused flag is set either way, and that flag is
  // what bVideoContinue looks for.
  if (ActivePlayer.open && ActivePlayer.state == THP_STATE_PLAY)
    ActivePlayer.state = ActivePlayer.internalState = THP_STATE_PAUSE;
  v->flags |= BVIDEOFLAG_PAUSED;
  OSRestoreInterrupts(level);
}

void bVideoContinue() {
  TBVideoInfo* v = bVideoInfo;
  if (!v || (v->flags & (BVIDEOFLAG_PLAY | BVIDEOFLAG_PAUSED)) != (BVIDEOFLAG_PLAY | BVIDEOFLAG_PAUSED)) return;
  THPPlayerRestartTiming();
  const BOOL level = OSDisableInterrupts();
  v->flags &= ~BVIDEOFLAG_PAUSED;
  OSRestoreInterrupts(level);
}

// The player writes GX registers directly, behind the engine's records of them, so the hardware is
// set again from those records.
void THPGXReset() {
  bdSetProjectionMode(bViewInfo.projectionMode, 1);
  GXSetViewport(0, 0, bDisplayInfo.renderMode.fbWidth, bDisplayInfo.renderMode.xfbHeight, 0, 1);
  bdSetViewport(0, 0, bDisplayInfo.width, bDisplayInfo.height);
  // Sets these states to the values already recorded for them, which brings the hardware back in
  // line without changing what the engine holds.
  for (unsigned int id : {7u, 10u, 6u, 11u})
    bSetRenderState(id, bRenderState.current[id].value, bRenderState.current[id].param);
  if (bdActorHooks.updateColourChannelStatus) bdActorHooks.updateColourChannelStatus();
  bTextureInit();
  if (bdActorHooks.setNumberOfActiveStages) bdActorHooks.setNumberOfActiveStages(bRenderState.stageAfterTextures, 0);
  // -1 stands for no format, so the remembered one cannot pass for still being set up.
  bLastVtxFormat = -1;
  bSetupVtxDesc(0, 0);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXInvalidateVtxCache();
  GXInvalidateTexAll();
  bdSetIdentityObjectMatrix();
  bSetupVtxAttrFmts();
  // The later stages take no texture and hand on the colour of the stage before.
  for (GXTevStageID stage : {GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3}) {
    GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(stage, GX_PASSCLR);
  }
  GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 0});
}

int bdVideoPlayStream(char* path, unsigned int flags, TBVideoCallback callback, void* context, unsigned int volume,
                      int) {
  // A request left over from an earlier movie must not stop this one; one made in the start
  // callback still counts.
  bStopVideo = 0;
  videoUserCallback = callback;
  videoUserCallbackContext = context;
  TBVideoInfo* v = static_cast<TBVideoInfo*>(bkHeapAlloc(sizeof(TBVideoInfo), "File", 0, kTag));
  if (!v) {
    bkPrintf("bdVideoPlayStream: Unable to allocate working buffer\n");
    return BVIDEORESULT_CANNOT_PLAY;
  }
  *v = TBVideoInfo();
  bVideoInfo = v;
  // These two bits are running state that the pause functions test, so the caller cannot pass them
  // in.
  v->flags = flags & ~(BVIDEOFLAG_OPEN | BVIDEOFLAG_PAUSED);
  v->callback = callback;
  v->context = context;
  bGlobalVideoVolume = static_cast<int>(std::min(volume, 255u));

  bVideoAudioInit();
  if (!v->buffer[BVIDEOBUF_AUDIO_OUT]) {  // playback does not go on without its audio output
    bkPrintf("bdVideoPlayStream: Unable to allocate working buffer\n");
    // bVideoAudioInit gave up before registering its callback, so there is nothing for endMovie to
    // undo.
    bkHeapFree(v);
    bVideoInfo = nullptr;
    return BVIDEORESULT_CANNOT_PLAY;
  }
  // Without this flag no file is opened and the loop is skipped; the start and end callbacks still
  // come.
  const bool play = flags & BVIDEOFLAG_PLAY;
  if (play) {
    THPPlayerInit(1);
    hostThpSetRestoreHook(THPGXReset);
  }

  char copy[BFILE_PATH_MAX];
  // The slashes are turned in a copy, leaving the caller's string alone; a path longer than the
  // copy is cut off.
  std::snprintf(copy, sizeof copy, "%s", path ? path : "");
  std::replace(copy, copy + std::strlen(copy), '\\', '/');

  if (play) {
    if (!THPPlayerOpen(copy, 0)) {
      bkPrintf("bdVideoPlayStream: Unable to load %s [as %s]\n", path ? path : "", copy);
      endMovie();
      return BVIDEORESULT_CANNOT_PLAY;
    }
    const BOOL level = OSDisableInterrupts();  // the audio DMA's callback reads the flags
    v->flags |= BVIDEOFLAG_OPEN;
    OSRestoreInterrupts(level);
    bHandleDVDErrors(nullptr);
    bResetCheck(0);
    v->width = static_cast<int32_t>(ActivePlayer.videoInfo.xSize);
    v->height = static_cast<int32_t>(ActivePlayer.videoInfo.ySize);
    v->reserved = -1;
    // Centres the picture: a width of 512 in a 640 frame gives 64, and a movie wider than the
    // frame gets a negative position.
    v->x = static_cast<int16_t>((bDisplayInfo.renderMode.fbWidth - v->width) / 2);
    v->y = static_cast<int16_t>((bDisplayInfo.renderMode.efbHeight - v->height) / 2);
    const char* failure = nullptr;
    if (!allocAndSetTHPBuffers()) failure = "bdVideoPlayStream: Unable to allocate working buffer\n";
    else if (!THPPlayerPrepare(0, 0, 0)) failure = "bdVideoPlayStream: Preload failed\n";
    if (failure) {
      bkPrintf("%s", failure);
      stopMovie();
      endMovie();
      return BVIDEORESULT_CANNOT_PLAY;
    }
    bHandleDVDErrors(nullptr);
    bResetCheck(0);
    THPPlayerRestartTiming();
  }
  uint32_t retrace = VIGetRetraceCount();

  if (flags & BVIDEOFLAG_LOGSIZE) bkPrintf("bdVideoPlayStream:   Dimensions : %d x %d\n", v->width, v->height);
  _TBIChannelMap* map = nullptr;
  if (!(flags & BVIDEOFLAG_NOSKIP)) {
    map = makeSkipMap();
    if (map && !(flags & BVIDEOFLAG_NOT_EXCLUSIVE)) bExclusiveMap = map;
  }
  int result = BVIDEORESULT_END;
  bool runLoop = play;
  if (callback) {
    TBVideoSizeRecord size = sizeRecord();
    if (callback(EBVIDEOREASON_START, 0, &size, context) == 0) {
      result = BVIDEORESULT_REFUSED;
      if (play) stopMovie();
      runLoop = false;
    }
  }
  bVideoFrameCount = 0;
  OSTime previous = 0;
  while (runLoop) {
    bool drew = false;
    drawFrame(&drew);
    // Waits until the graphics processor has finished reading the textures; only then may the used
    // sets go back to be decoded into.
    GXDrawDone();
    if (Initialized)
      while (THPTextureSet* set = THPQueueReceive(UsedTextureSetQueue)) THPQueueSend(FreeTextureSetQueue, set);
    if (callback) {
      TBVideoFrameRecord frame{0, v->width, v->height, v->reserved};
      // This count is taken before the increment and the continue callback's after it, so the
      // first pass reports 0 here and 1 there.
      callback(EBVIDEOREASON_FRAME_DRAWN, bVideoFrameCount, &frame, context);
    }
    const OSTime now = OSGetTime();
    // Makes the first step 0 milliseconds; later ones are the time since the previous pass.
    if (bVideoFrameCount == 0) previous = now;
    ++bVideoFrameCount;
    drawSubtitles(static_cast<float>(OSTicksToMicroseconds(now - previous)) / 1000.0f);
    previous = now;

    const int pausedByDiscError = bHandleDVDErrors(nullptr);
    bResetCheck(0);
    // The run's frames were done in the disc-error wait: the movie's reads are given up with it.
    if (hostOsRunEnded()) {
      stopMovie();
      break;
    }
    if (pausedByDiscError && bSubtitlesEnabled) {
      result = BVIDEORESULT_FAILED;
      stopMovie();
      break;
    }
    while (VIGetRetraceCount() < retrace + 1) VIWaitForRetrace();
    if (drew) bdFlip(0, 0, 0, 0, 0);
    setPixelFormat();
    // Read again after the flip, so the next pass waits for at least one more retrace.
    retrace = VIGetRetraceCount();

    // Tested before the stop request: when both fall in one pass, the movie's own end decides the
    // result.
    if (ActivePlayer.state == THP_STATE_PLAYED || ActivePlayer.state == THP_STATE_ERROR) {
      if (ActivePlayer.state == THP_STATE_ERROR) result = BVIDEORESULT_FAILED;
      stopMovie();
      break;
    }
    if (bStopVideo) {
      result = BVIDEORESULT_STOPPED;
      stopMovie();
      bStopVideo = 0;
      break;
    }
    // The main loop is waiting, so the devices are read here, before the skip channels are looked
    // at, with a fixed step of a sixtieth of a second.
    if (!(flags & BVIDEOFLAG_NOINPUT)) biReadDevices(1.0f / 60.0f);
    if (map && anySkip(map)) {
      result = BVIDEORESULT_STOPPED;
      stopMovie();
      break;
    }
    if (callback) {
      TBVideoSizeRecord size = sizeRecord();
      if (callback(EBVIDEOREASON_CONTINUE, bVideoFrameCount, &size, context) == 0) {
        result = BVIDEORESULT_CALLBACK_STOP;
        stopMovie();
        break;
      }
    }
  }

  // Taken before endMovie, after which sizeRecord would give zeros. The end callback therefore
  // comes after the buffer releases, with bVideoInfo already null.
  TBVideoSizeRecord size = sizeRecord();
  endMovie();
  if (callback) callback(EBVIDEOREASON_END, bVideoFrameCount, &size, context);
  if (map) {
    biDeleteMap(map);
    if (!(flags & BVIDEOFLAG_NOT_EXCLUSIVE)) bExclusiveMap = nullptr;
  }
  return result;
}
