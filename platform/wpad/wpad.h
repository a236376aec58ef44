// The remote connection library (WPAD) as the engine sees it: set-up status,
// probing a port, information requests, the motor and the allocator.
#pragma once
#include <cstdint>

// Error codes.
constexpr int32_t WPAD_ERR_NONE = 0;
constexpr int32_t WPAD_ERR_NO_CONTROLLER = -1;
constexpr int32_t WPAD_ERR_BUSY = -2;
constexpr int32_t WPAD_ERR_TRANSFER = -3;

// Device types: what is plugged into the remote.
constexpr uint32_t WPAD_DEV_CORE = 0;          // remote alone
constexpr uint32_t WPAD_DEV_FREESTYLE = 1;     // remote with nunchuk
constexpr uint32_t WPAD_DEV_CLASSIC = 2;       // remote with classic controller
constexpr uint32_t WPAD_DEV_FUTURE = 251;
constexpr uint32_t WPAD_DEV_NOT_SUPPORTED = 252;
constexpr uint32_t WPAD_DEV_NOT_FOUND = 253;   // no remote
constexpr uint32_t WPAD_DEV_UNKNOWN = 255;

// Library status.
constexpr int32_t WPAD_STATE_DISABLED = 0;
constexpr int32_t WPAD_STATE_SETUP = 3;
constexpr int32_t WPAD_STATE_DISABLING = 4;

constexpr int32_t WPAD_MOTOR_STOP = 0;
constexpr int32_t WPAD_MOTOR_RUMBLE = 1;

constexpr int WPAD_MAX_CONTROLLERS = 4;

/// What an information request reports about a remote.
struct WPADInfo {
  int32_t dpd;        // pointer camera on
  int32_t speaker;    // speaker on
  int32_t attach;     // something plugged into the extension port
  int32_t lowBattery;
  int32_t nearEmpty;
  uint8_t battery;    // 0 (empty) to 4 (full)
  uint8_t led;        // player lights, bit n = light n
  uint8_t protocol;
  uint8_t firmware;
};

typedef void* (*WPADAlloc)(unsigned long size);
typedef int (*WPADFree)(void* block);
typedef void (*WPADCallback)(long port, long result);

/// Installs the library's allocator (the host library allocates nothing, so it is only kept).
void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
/// WPAD_STATE_SETUP once KPADInit has run, else WPAD_STATE_DISABLED.
int32_t WPADGetStatus();
/// The port's error code; *type (when given) gets its device type. A port outside 0-3 answers no controller.
int32_t WPADProbe(int32_t port, uint32_t* type);
/// Asks for the remote's information: info is filled and callback(port, result) runs at the next read
/// of the remotes; result 0 when a remote answered. Returns 0 when the request was queued, else an error.
int32_t WPADGetInfoAsync(int32_t port, WPADInfo* info, WPADCallback callback);
/// 1 while the remote's pointer camera is on (KPADEnableDPD), else 0; 0 for a port outside 0-3.
int32_t WPADIsDpdEnabled(int32_t port);
/// Switches the remote's motor: WPAD_MOTOR_RUMBLE or WPAD_MOTOR_STOP.
void WPADControlMotor(int32_t port, int32_t command);
