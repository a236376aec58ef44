// The remote reading library (KPAD) as the engine sees it: status samples of
// up to four remotes, newest first, with buttons, accelerations, pointer and
// the attached nunchuk. The samples come from the remotes host
// (platform/wpad/wpad_host.h): live SDL devices, an input script or a test.
#pragma once
#include <cstdint>

// Button bits of the hold, trigger and release words.
constexpr uint32_t KPAD_BUTTON_LEFT = 0x0001;
constexpr uint32_t KPAD_BUTTON_RIGHT = 0x0002;
constexpr uint32_t KPAD_BUTTON_DOWN = 0x0004;
constexpr uint32_t KPAD_BUTTON_UP = 0x0008;
constexpr uint32_t KPAD_BUTTON_PLUS = 0x0010;
constexpr uint32_t KPAD_BUTTON_2 = 0x0100;
constexpr uint32_t KPAD_BUTTON_1 = 0x0200;
constexpr uint32_t KPAD_BUTTON_B = 0x0400;
constexpr uint32_t KPAD_BUTTON_A = 0x0800;
constexpr uint32_t KPAD_BUTTON_MINUS = 0x1000;
constexpr uint32_t KPAD_BUTTON_Z = 0x2000;  // nunchuk
constexpr uint32_t KPAD_BUTTON_C = 0x4000;  // nunchuk
constexpr uint32_t KPAD_BUTTON_HOME = 0x8000;

/// Samples a port can hold between two reads.
constexpr int KPAD_MAX_SAMPLES = 16;

struct KPADVec2 {
  float x, y;
};
struct KPADVec3 {
  float x, y, z;
};

/// The nunchuk part of a sample (device type 1).
struct KPADNunchukStatus {
  KPADVec2 stick;    // -1..1 after the stick clamp; +y is pushed forward
  KPADVec3 acc;      // g
  float accValue;    // length of acc
  float accSpeed;    // change of accValue since the previous sample
};

/// The classic-controller part of a sample (device type 2).
struct KPADClassicStatus {
  uint32_t hold;
  KPADVec2 leftStick, rightStick;
};

/// One reading of a remote.
struct KPADStatus {
  uint32_t hold;      // buttons held (KPAD_BUTTON_*)
  uint32_t trigger;   // buttons pressed since the previous sample
  uint32_t release;   // buttons let go since the previous sample
  KPADVec3 acc;       // acceleration in g; at rest, level and pointing ahead: (0, -1, 0)
  float accValue;     // length of acc
  float accSpeed;     // change of accValue since the previous sample
  KPADVec2 pos;       // pointer, -1..1 across the screen, +y down
  KPADVec2 vec;       // pointer movement since the previous sample
  float speed;        // length of vec
  KPADVec2 horizon;   // roll of the remote: (1, 0) when level
  KPADVec2 horizonVec;
  float horizonSpeed;
  float dist;         // metres to the sensor bar
  float distVec;
  float distSpeed;
  uint32_t devType;   // WPAD_DEV_*
  int8_t wpadErr;     // WPAD_ERR_*
  int8_t dpdValid;    // 2 pointer on screen, 0 not seen
  union {
    KPADNunchukStatus nunchuk;
    KPADClassicStatus classic;
  } ex;
};

/// Starts the library (and the remotes host with its live devices unless a source was chosen).
void KPADInit();
/// Copies the samples of the port that arrived since its last read, newest first, at most length;
/// returns their number (0 for a port without a remote, whose samples[0] then carries the error).
int KPADRead(int port, KPADStatus* samples, uint32_t length);
/// Nunchuk stick clamp in raw stick units (about ±100 at full deflection): below min reads 0, max and above full.
void KPADSetFSStickClamp(int8_t min, int8_t max);
/// Switches the remote's pointer camera on or off: the pointer is reported only while it is on.
void KPADEnableDPD(int port);
void KPADDisableDPD(int port);
