// The console's audio interface: the output stage behind the mixer, and its
// DMA stream. On the host the output itself is opened by the audio library
// (platform/ax), which adds the DMA stream to every frame it mixes.
//
// DMA stream: a buffer of 16-bit stereo samples at 32 kHz (left, right,
// native byte order on the host) set with AIInitDMA and played once started.
// At the end of each transfer the DMA callback runs (at interrupt level) and
// the registers, as it left them, become the next transfer: the callback sets
// up the buffer that follows, and without a new AIInitDMA the same buffer
// plays again. A transfer of no bytes ends the stream.
#pragma once
#include <cstdint>

enum { AI_SAMPLERATE_32KHZ = 0, AI_SAMPLERATE_48KHZ = 1 };

typedef void (*AIDCallback)();

/// Brings the interface up; the stack argument is not used on the host.
void AIInit(uint8_t* stack);
/// True once AIInit has run.
bool AICheckInit();
/// The rate the mixer's output is played at: AI_SAMPLERATE_32KHZ.
uint32_t AIGetDSPSampleRate();

/// Installs the callback run at the end of each DMA transfer; returns the previous one.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
/// The next transfer: length bytes (whole stereo samples are used) from start.
void AIInitDMA(void* start, uint32_t length);
/// Starts playing the transfer set with AIInitDMA.
void AIStartDMA();
/// Stops the stream; the registers are forgotten.
void AIStopDMA();
/// The start of the transfer the registers hold (null when none).
void* AIGetDMAStartAddr();
/// The length in bytes the registers hold.
uint32_t AIGetDMALength();
/// 1 while the stream plays, else 0.
uint32_t AIGetDMAEnableFlag();
/// Bytes of the playing transfer not yet played (0 when stopped).
uint32_t AIGetDMABytesLeft();

// --- host controls ---
/// Adds samples stereo samples of the DMA stream into out (interleaved, clamped); nothing while stopped.
/// Called by the audio output with interrupts disabled.
void hostAiMixDMA(int16_t* out, int samples);
/// Stops the stream and clears the callback (tests).
void hostAiReset();
