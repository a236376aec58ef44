// Input devices: the remotes read once a frame into one table of key values
// per port, addressed by input codes; device types, accelerations, pointer
// and the soft-reset chord.
#pragma once
#include <cstdint>

#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"

// Input code fields: a key of a port, with a direction, a rescale and a percent scale.
constexpr uint32_t BI_CODE_KEY_MASK = 0x00000FFFu;
constexpr uint32_t BI_CODE_NEGATIVE = 0x00001000u;      // digital reads test the negative side; bindings negate
constexpr uint32_t BI_CODE_RESCALE = 0x00002000u;       // stretch the stick keys to full scale
constexpr uint32_t BI_CODE_POSITIVE_HALF = 0x00004000u;  // an axis channel clamps at 0 from below
constexpr int BI_CODE_PORT_SHIFT = 16;
constexpr uint32_t BI_CODE_PORT_MASK = 0x000F0000u;
constexpr uint32_t BI_CODE_PORTS_0_AND_1 = 0xEu;        // port field when binding: ports 0 and 1
constexpr uint32_t BI_CODE_NO_PORT = 0xFu;              // port field: reads 0
constexpr int BI_CODE_PERCENT_SHIFT = 21;
constexpr uint32_t BI_CODE_PERCENT_MASK = 0x7FE00000u;

// Key numbers.
constexpr int BI_KEY_FIRST = 317;
constexpr int BI_KEY_DPAD_LEFT = 317;
constexpr int BI_KEY_DPAD_RIGHT = 318;
constexpr int BI_KEY_DPAD_UP = 319;
constexpr int BI_KEY_DPAD_DOWN = 320;
constexpr int BI_KEY_STICK_X = 321;
constexpr int BI_KEY_STICK_Y = 322;
constexpr int BI_KEY_STICK2_X = 323;
constexpr int BI_KEY_STICK2_Y = 324;
constexpr int BI_KEY_A = 325;
constexpr int BI_KEY_B = 326;
constexpr int BI_KEY_A2 = 327;
constexpr int BI_KEY_B2 = 328;
constexpr int BI_KEY_PLUS = 336;
constexpr int BI_KEY_MINUS = 337;
constexpr int BI_KEY_HOME = 338;
constexpr int BI_KEY_2 = 339;
constexpr int BI_KEY_1 = 340;
constexpr int BI_KEY_Z = 341;
constexpr int BI_KEY_C = 342;
constexpr int BI_KEY_LAST = 342;
constexpr int BI_KEYS_PER_PORT = 26;

/// Full scale of a key value.
constexpr int BI_FULL_SCALE = 32760;
constexpr int BI_PORTS = 4;
constexpr int BI_SAMPLES_PER_READ = 10;

/// An input code for a key of a port (port 0-3, 0xE or 0xF), with percent 0 meaning 100.
constexpr uint32_t biMakeCode(int key, int port, int percent = 0, uint32_t bits = 0) {
  return (static_cast<uint32_t>(key) & BI_CODE_KEY_MASK) | bits |
         ((static_cast<uint32_t>(port) & 0xFu) << BI_CODE_PORT_SHIFT) |
         ((static_cast<uint32_t>(percent) & 0x3FFu) << BI_CODE_PERCENT_SHIFT);
}

enum EBIDeviceType {
  EBIDEVICETYPE_UNCONNECTED = 0,
  EBIDEVICETYPE_UNKNOWN = 1,
  EBIDEVICETYPE_PSDIGITAL = 2,
  EBIDEVICETYPE_PSANALOGUE = 3,
  EBIDEVICETYPE_PSDUALSHOCK = 4,
  EBIDEVICETYPE_PS2DUALSHOCK2 = 5,
  EBIDEVICETYPE_XBOXSTANDARD = 6,
  EBIDEVICETYPE_PCKEYBOARD = 7,
  EBIDEVICETYPE_PCMOUSE = 8,
  EBIDEVICETYPE_GCSTANDARD = 9,
  EBIDEVICETYPE_GCWAVEBIRD = 10,
  EBIDEVICETYPE_GCRECEIVER = 11,
  EBIDEVICETYPE_GBA = 12,
  EBIDEVICETYPE_N64CONTROLLER = 13,
  EBIDEVICETYPE_N64MIC = 14,
  EBIDEVICETYPE_N64KEYBOARD = 15,
  EBIDEVICETYPE_N64MOUSE = 16,
  EBIDEVICETYPE_PSPSTANDARD = 17,
  EBIDEVICETYPE_XENONSTANDARD = 18,
  EBIDEVICETYPE_PS3STANDARD = 19,
  EBIDEVICETYPE_GCREVCORE = 20,
  EBIDEVICETYPE_GCREVFREESTYLE = 21,
};

// Reset states.
constexpr int BI_RESET_IDLE = 0;
constexpr int BI_RESET_TIMING = 1;
constexpr int BI_RESET_CONSUMED = 2;
constexpr int BI_RESET_FIRED = 32760;

/// Per-port state.
struct _TBIPadState {
  int32_t keys[BI_KEYS_PER_PORT];  // one value per key 317-342
  int32_t resetState;              // BI_RESET_*
  int32_t deviceType;              // EBIDeviceType
  int32_t readFlag;                // 1 when the port's status was taken over this frame
  int32_t motorOn;
  uint64_t pulsePeriod;   // ticks: 0 off, 1 continuous, else one off phase
  uint64_t pulseElapsed;  // ticks in the current phase
  uint64_t resetHoldStart;
  int32_t lastError;      // as KPAD or WPAD reported it
  uint32_t lastRawType;
  int32_t settleCountdown;  // frames
  int32_t samplesRead;      // what KPADRead returned this frame
  int32_t framesUnchanged;
  uint64_t lastInfoRequest;
};

/// One accelerometer sample.
struct _TBIGCRevPadAccel {
  float x, y, z;     // g
  float unused;      // left unwritten
  float magnitude;   // length of the vector
  float speed;       // change of the magnitude since the previous sample
};

/// The pointer, from the newest sample.
struct _TBIGCRevPadDPD {
  float posX, posY;
  float velX, velY;
  float speed;
  float horizonX, horizonY;
  float horizonVelX, horizonVelY;
  float horizonSpeed;
  float distance;
  float distanceVel;
  float distanceSpeed;
  int32_t valid;  // above 0 while the pointer is on screen
};

struct _TBIRandomMonkey;

extern _TBIPadState padInfo[BI_PORTS];
/// The raw samples of the last read, newest first.
extern KPADStatus kpads[BI_PORTS][BI_SAMPLES_PER_READ];
extern WPADInfo wpadInfo[BI_PORTS];
extern uint8_t wpadInfoValid[BI_PORTS];
/// 1 once some port's device type changed; biReadDevices returns and clears it.
extern int32_t bInputState;
extern _TBIRandomMonkey* bRandomMonkey;

// Settings.
extern signed char bRvlPadClampMinMax[2];   // nunchuk stick clamp, 15 and 87
extern float bRvlPadGetInfoDelayMs;         // ms between information requests, 20000
extern int32_t bRvlPadChangeSettleDelay;    // frames a changed port is left alone, 2
extern int32_t bRvlPadGetInfoEnabled;       // 1: request information, 0
extern int32_t bRvlPadUseWPADProbe;         // 1: status from WPADProbe, 0
extern int32_t bSoftwareResetEnabled;       // 1: HOME + MINUS + PLUS resets, 0

/// Input start-up; the argument (the kernel's init flags) is not used.
void bInitInput(unsigned int initFlags);
/// Puts the input layer into the kernel's tables: the per-frame rumble, the remotes' reset request and the
/// device reads of a disc wait; from bInitInput.
void biRegisterWithKernel();
/// Frees the test record, deletes the input events and every channel map still listed.
void bShutdownInput();
/// The per-frame read of the four ports (argument not used).
void bReadPhysicalInputDevices(int unused);
/// Turns one sample into the port's key values and reset state; a port outside 0-3 is refused.
void bPadCopy(KPADStatus* sample, int port);
/// Reads one code: mode 1 digital (0 or 32760), 2 absolute, else signed; always 1 (0 read for absent ports and keys).
int bReadInput(int code, int mode, int* value);
/// The port's EBIDeviceType; 0 for a port outside 0-3.
int biQueryDevice(int port, void* unused);
/// 1 when some port read this frame has fired the reset chord.
int bResetPressed();
/// Marks a fired or held chord as consumed on every port read this frame.
void bResetDebounce();
/// Copies up to max of this frame's samples, newest first; the nunchuk's into extension for type 21; returns the count.
int biGCRevPadReadAccel(int port, _TBIGCRevPadAccel* remote, _TBIGCRevPadAccel* extension, int max);
/// Fills out from the newest sample of a remote; 1, or 0 for a port that is not a remote.
int biGCRevPadReadDPD(int port, _TBIGCRevPadDPD* out);
/// Completion of an information request (interrupt level): marks the port's information valid when result is 0.
void wpadAsyncCallback(long port, long result);
/// WPAD's allocator: size bytes aligned to 32 from the second memory bank.
void* bWPADInit_Alloc(unsigned long size);
/// Returns a block of bWPADInit_Alloc; 1.
int bWPADInit_Free(void* block);
