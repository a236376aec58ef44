/*
 * Polls the Wii controllers through KPAD and keeps a snapshot per port that the rest of the input
 * layer queries. bReadPhysicalInputDevices fills kpads with raw samples, tracks which device is
 * attached and hands the newest sample to bPadCopy, which stores key values in padInfo on a common
 * scale of ±32760. bReadInput answers from these two arrays and not from the hardware, so between
 * polls a key keeps its reading. bInitInput has to run first, because it waits for the controller
 * library and clears the state.
 */
#include "input/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/channelMap.h"
#include "input/randomMonkey.h"
#include "input/rumble.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/reset.h"
#include "kernel/timer.h"

_TBIPadState padInfo[BI_PORTS];
KPADStatus kpads[BI_PORTS][BI_SAMPLES_PER_READ];
WPADInfo wpadInfo[BI_PORTS];
uint8_t wpadInfoValid[BI_PORTS];
int32_t bInputState = 0;
_TBIRandomMonkey* bRandomMonkey = nullptr;

signed char bRvlPadClampMinMax[2] = {15, 87};
float bRvlPadGetInfoDelayMs = 20000.0f;
int32_t bRvlPadChangeSettleDelay = 2;
int32_t bRvlPadGetInfoEnabled = 0;
int32_t bRvlPadUseWPADProbe = 0;
int32_t bSoftwareResetEnabled = 0;

namespace {

const char* const kInputEvents[] = {"_Reset",           "_PadChange",       "_MemCardChange",
                                    "_MicrophoneChange", "_HeadphoneChange", "_Shutdown"};

constexpr uint32_t kResetChord = KPAD_BUTTON_HOME | KPAD_BUTTON_MINUS | KPAD_BUTTON_PLUS;

bool validPort(int port) { return port >= 0 && port < BI_PORTS; }

struct KeyBit {
  int key;
  uint32_t bit;
};
// The remote's own buttons; the nunchuk's Z and C follow separately.
constexpr KeyBit kRemoteButtons[] = {
    {BI_KEY_DPAD_LEFT, KPAD_BUTTON_LEFT}, {BI_KEY_DPAD_RIGHT, KPAD_BUTTON_RIGHT}, {BI_KEY_DPAD_UP, KPAD_BUTTON_UP},
    {BI_KEY_DPAD_DOWN, KPAD_BUTTON_DOWN}, {BI_KEY_A, KPAD_BUTTON_A},              {BI_KEY_B, KPAD_BUTTON_B},
    {BI_KEY_PLUS, KPAD_BUTTON_PLUS},      {BI_KEY_MINUS, KPAD_BUTTON_MINUS},      {BI_KEY_HOME, KPAD_BUTTON_HOME},
    {BI_KEY_2, KPAD_BUTTON_2},            {BI_KEY_1, KPAD_BUTTON_1},
};

// The hold bit a digital read takes straight from the newest sample; 0 for keys read by threshold.
uint32_t digitalBit(int key) {
  for (const KeyBit& kb : kRemoteButtons)
    if (kb.key == key) return kb.bit;
  if (key == BI_KEY_Z) return KPAD_BUTTON_Z;
  if (key == BI_KEY_C) return KPAD_BUTTON_C;
  return 0;
}

// Does no range check: key has to lie between BI_KEY_FIRST and BI_KEY_LAST.
int32_t& keyValue(_TBIPadState& pad, int key) { return pad.keys[key - BI_KEY_FIRST]; }

int32_t classify(uint32_t rawType, int32_t previous) {
  switch (rawType) {
    case WPAD_DEV_CORE: return EBIDEVICETYPE_GCREVCORE;
    case WPAD_DEV_FREESTYLE: return EBIDEVICETYPE_GCREVFREESTYLE;
    case WPAD_DEV_CLASSIC:
    case WPAD_DEV_FUTURE:
    case WPAD_DEV_NOT_SUPPORTED:
    case WPAD_DEV_UNKNOWN: return EBIDEVICETYPE_UNKNOWN;
    case WPAD_DEV_NOT_FOUND: return EBIDEVICETYPE_UNCONNECTED;
    // An unlisted type keeps the previous class, so by itself it raises no device change.
    default: return previous;
  }
}

bool isRemote(int32_t type) { return type == EBIDEVICETYPE_GCREVCORE || type == EBIDEVICETYPE_GCREVFREESTYLE; }

}  // namespace

void biRegisterWithKernel() {
  bkUpdateHooks.updateRumble = [](uint64_t frameTicks) {
    bProcessRumble();
    bUpdateRumble(frameTicks);
  };
  bkResetHooks.resetPressed = bResetPressed;
  bkResetHooks.resetDebounce = bResetDebounce;
  bkResetHooks.stopRumble = [] { biStopRumble(-1); };
  bkFileHooks.readDevices = biReadDevices;
}

void bInitInput(unsigned int) {
  biRegisterWithKernel();
  bInputState = 0;
  // The library takes its memory through these two functions, so they are registered before
  // KPADInit starts it.
  WPADRegisterAllocator(bWPADInit_Alloc, bWPADInit_Free);
  KPADInit();
  while (WPADGetStatus() != WPAD_STATE_SETUP) bkSleep(1, 1);
  // Cleared ahead of the first read, which compares each port with its last error and type.
  std::memset(padInfo, 0, sizeof padInfo);
  std::memset(wpadInfoValid, 0, sizeof wpadInfoValid);
  bReadPhysicalInputDevices(0);
  bResetRumbleControllers();
  for (const char* name : kInputEvents) bkCreateEvent(name);
  bRandomMonkey = nullptr;
}

void bShutdownInput() {
  if (bRandomMonkey) {
    biDeleteRandomMonkey(bRandomMonkey);
    bRandomMonkey = nullptr;
  }
  for (const char* name : kInputEvents) bkDeleteEvent(name);
  // Frees the maps together with their channels, so pointers kept to either are invalid from here
  // on.
  bDeleteAllMaps();
}

void bReadPhysicalInputDevices(int) {
  KPADSetFSStickClamp(bRvlPadClampMinMax[0], bRvlPadClampMinMax[1]);
  for (int port = 0; port < BI_PORTS; ++port)
    padInfo[port].samplesRead = KPADRead(port, kpads[port], BI_SAMPLES_PER_READ);
  for (int port = 0; port < BI_PORTS; ++port) {
    _TBIPadState& pad = padInfo[port];
    pad.readFlag = 0;
    const int32_t before = pad.deviceType;
    int32_t error = 0;
    uint32_t rawType = 0;
    if (bRvlPadUseWPADProbe) {
      error = WPADProbe(port, &rawType);
    } else {
      error = kpads[port][0].wpadErr;
      rawType = kpads[port][0].devType;
    }
    if (error != pad.lastError || rawType != pad.lastRawType) {
      pad.lastError = error;
      pad.lastRawType = rawType;
      // Restarts the wait on each change, so a flickering connection is not acted on until it
      // holds still. With a delay of 2, this read and the next one only count down, and the third
      // accepts the new device. Meanwhile readFlag is 0 and the stored keys keep their old values.
      pad.settleCountdown = bRvlPadChangeSettleDelay;
      pad.framesUnchanged = 0;
    } else {
      pad.framesUnchanged += 1;
    }
    if (pad.settleCountdown > 0) {
      pad.settleCountdown -= 1;
    } else if (error == WPAD_ERR_NO_CONTROLLER) {
      pad.deviceType = EBIDEVICETYPE_UNCONNECTED;
      pad.readFlag = 1;
      bPadCopy(&kpads[port][0], port);
    } else if (error == WPAD_ERR_NONE) {
      pad.deviceType = classify(rawType, pad.deviceType);
      const uint64_t now = bkTimerRead();
      // Limits info requests to one per port in each delay, 20 seconds by default. With requests
      // turned off, the same timer marks the port's info as not valid instead.
      if (bkTimerToMilliseconds(bkTimerDelta(pad.lastInfoRequest, now)) > bRvlPadGetInfoDelayMs) {
        pad.lastInfoRequest = now;
        if (bRvlPadGetInfoEnabled)
          WPADGetInfoAsync(port, &wpadInfo[port], wpadAsyncCallback);
        else
          wpadInfoValid[port] = 0;
      }
      pad.readFlag = 1;
      bPadCopy(&kpads[port][0], port);
    }
    // Compares with the type from before this read, so a change sends one event. The text is the
    // port and a connected flag: "2 0" when port 2 loses its device, "2 1" when it gains one or a
    // nunchuk is plugged in.
    if (pad.deviceType != before) {
      bInputState = 1;
      char text[16];
      std::snprintf(text, sizeof text, "%d %d", port, pad.deviceType == EBIDEVICETYPE_UNCONNECTED ? 0 : 1);
      bkGenerateEvent("_PadChange", text, nullptr, 1);
    }
  }
}

void bPadCopy(KPADStatus* sample, int port) {
  if (!sample || !validPort(port)) return;
  _TBIPadState& pad = padInfo[port];
  const uint32_t type = sample->devType;
  // With another kind of device, or none, old key values would stay pressed, so the keys and the
  // reset timing are cleared.
  if (type != WPAD_DEV_CORE && type != WPAD_DEV_FREESTYLE) {
    std::memset(pad.keys, 0, sizeof pad.keys);
    pad.resetState = BI_RESET_IDLE;
    return;
  }
  const uint32_t hold = sample->hold;
  for (const KeyBit& kb : kRemoteButtons) keyValue(pad, kb.key) = (hold & kb.bit) ? BI_FULL_SCALE : 0;
  keyValue(pad, BI_KEY_A2) = keyValue(pad, BI_KEY_A);
  keyValue(pad, BI_KEY_B2) = keyValue(pad, BI_KEY_B);
  if (type == WPAD_DEV_FREESTYLE) {
    keyValue(pad, BI_KEY_STICK_X) = static_cast<int32_t>(32760.0f * sample->ex.nunchuk.stick.x);
    // Y changes sign on the way in: a stick.y of 0.5 is stored as -16380, while the same X is
    // stored as 16380.
    keyValue(pad, BI_KEY_STICK_Y) = -static_cast<int32_t>(32760.0f * sample->ex.nunchuk.stick.y);
    keyValue(pad, BI_KEY_Z) = (hold & KPAD_BUTTON_Z) ? BI_FULL_SCALE : 0;
    keyValue(pad, BI_KEY_C) = (hold & KPAD_BUTTON_C) ? BI_FULL_SCALE : 0;
  } else {
    // Zeroed because unplugging the nunchuk would otherwise leave its last stick and button values
    // standing.
    keyValue(pad, BI_KEY_STICK_X) = 0;
    keyValue(pad, BI_KEY_STICK_Y) = 0;
    keyValue(pad, BI_KEY_Z) = 0;
    keyValue(pad, BI_KEY_C) = 0;
  }
  // The chord moves the state from idle to timing, and to fired after more than half a second.
  // Letting go of one button returns it to idle. The consumed state matches neither branch below,
  // so a chord that is still held cannot fire a second time.
  if (bSoftwareResetEnabled && (hold & kResetChord) == kResetChord) {
    const uint64_t now = bkTimerRead();
    if (pad.resetState == BI_RESET_IDLE) {
      pad.resetHoldStart = now;
      pad.resetState = BI_RESET_TIMING;
    } else if (pad.resetState == BI_RESET_TIMING) {
      if (bkTimerDelta(pad.resetHoldStart, now) > bTimerFrequency / 2) pad.resetState = BI_RESET_FIRED;
    }
  } else {
    pad.resetState = BI_RESET_IDLE;
  }
}

int bReadInput(int code, int mode, int* value) {
  *value = 0;
  const uint32_t c = static_cast<uint32_t>(code);
  const uint32_t portField = (c & BI_CODE_PORT_MASK) >> BI_CODE_PORT_SHIFT;
  // A code without a valid port or key still returns 1, with the value left at 0, so the result
  // does not tell whether the key exists.
  const int key = static_cast<int>(c & BI_CODE_KEY_MASK);
  // Only ports 0-3 exist; 0xF means no port and 0xE is resolved when binding.
  if (portField >= static_cast<uint32_t>(BI_PORTS) || key < BI_KEY_FIRST || key > BI_KEY_LAST) return 1;
  const int port = static_cast<int>(portField);
  int raw = padInfo[port].keys[key - BI_KEY_FIRST];
  // Clamps first and then stretches, so the stick reaches nearly full scale before its end: 10000
  // becomes 12727, and 25738 or more becomes 32759.
  if (c & BI_CODE_RESCALE) {
    if (key == BI_KEY_STICK_X || key == BI_KEY_STICK_Y) {
      if (raw > 25738) raw = 25738;
      if (raw < -25738) raw = -25738;
      raw = static_cast<int>(static_cast<float>(raw) * 1.2727922f);
    } else if (key == BI_KEY_STICK2_X || key == BI_KEY_STICK2_Y) {
      if (raw > 24342) raw = 24342;
      if (raw < -24342) raw = -24342;
      raw = static_cast<int>(static_cast<float>(raw) * 1.3457839f);
    }
  }
  int v = 0;
  // Mode 1 gives on or off. Buttons with a hold bit are read from the newest sample; the others,
  // such as the sticks and the A2 and B2 copies, compare the stored value with a quarter of full
  // scale. 8191 counts as pressed and 8190 does not, and a negative code tests the other side in
  // the same way.
  if (mode == 1) {
    const uint32_t type = kpads[port][0].devType;
    if (type == WPAD_DEV_CORE || type == WPAD_DEV_FREESTYLE) {
      const uint32_t bit = digitalBit(key);
      if (bit)
        v = (kpads[port][0].hold & bit) ? BI_FULL_SCALE : 0;
      else if (c & BI_CODE_NEGATIVE)
        v = raw < -8190 ? BI_FULL_SCALE : 0;
      else
        v = raw > 8190 ? BI_FULL_SCALE : 0;
    }
  } else if (mode == 2) {
    v = raw < 0 ? -raw : raw;
  } else {
    v = raw;
  }
  // An empty percent field means 100. The scale is applied after the threshold test, so 50 turns a
  // pressed 32760 into 16380 but does not change when a key counts as pressed.
  uint32_t percent = (c & BI_CODE_PERCENT_MASK) >> BI_CODE_PERCENT_SHIFT;
  if (percent == 0) percent = 100;
  *value = v * static_cast<int>(percent) / 100;
  return 1;
}

int biQueryDevice(int port, void*) { return validPort(port) ? padInfo[port].deviceType : EBIDEVICETYPE_UNCONNECTED; }

int bResetPressed() {
  for (const _TBIPadState& pad : padInfo)
    if (pad.readFlag && pad.resetState == BI_RESET_FIRED) return 1;
  return 0;
}

// Marks the ports that were read, whether or not their chord is down. A port without the chord
// goes back to idle at its next bPadCopy.
void bResetDebounce() {
  for (_TBIPadState& pad : padInfo)
    if (pad.readFlag) pad.resetState = BI_RESET_CONSUMED;
}

int biGCRevPadReadAccel(int port, _TBIGCRevPadAccel* remote, _TBIGCRevPadAccel* extension, int max) {
  if (!validPort(port) || !isRemote(padInfo[port].deviceType)) return 0;
  // The count is limited by max, the samples read and the buffer size, so each array passed in
  // needs room for max entries. Either pointer may be null.
  int n = padInfo[port].samplesRead;
  if (max < n) n = max;
  if (n < 0) n = 0;
  if (n > BI_SAMPLES_PER_READ) n = BI_SAMPLES_PER_READ;
  for (int i = 0; i < n; ++i) {
    const KPADStatus& s = kpads[port][i];
    if (remote) {
      remote[i].x = s.acc.x;
      remote[i].y = s.acc.y;
      remote[i].z = s.acc.z;
      remote[i].magnitude = s.accValue;
      remote[i].speed = s.accSpeed;
    }
    // Without a nunchuk the extension array is left untouched, although the returned count is the
    // same.
    if (extension && padInfo[port].deviceType == EBIDEVICETYPE_GCREVFREESTYLE) {
      extension[i].x = s.ex.nunchuk.acc.x;
      extension[i].y = s.ex.nunchuk.acc.y;
      extension[i].z = s.ex.nunchuk.acc.z;
      extension[i].magnitude = s.ex.nunchuk.accValue;
      extension[i].speed = s.ex.nunchuk.accSpeed;
    }
  }
  return n;
}

// Reports the newest sample only. A return of 1 means the fields were filled, not that the pointer
// was seen; callers check out->valid for that. On 0, out is not written.
int biGCRevPadReadDPD(int port, _TBIGCRevPadDPD* out) {
  if (!validPort(port) || !isRemote(padInfo[port].deviceType) || !out) return 0;
  const KPADStatus& s = kpads[port][0];
  out->posX = s.pos.x;
  out->posY = s.pos.y;
  out->velX = s.vec.x;
  out->velY = s.vec.y;
  out->speed = s.speed;
  out->horizonX = s.horizon.x;
  out->horizonY = s.horizon.y;
  out->horizonVelX = s.horizonVec.x;
  out->horizonVelY = s.horizonVec.y;
  out->horizonSpeed = s.horizonSpeed;
  out->distance = s.dist;
  out->distanceVel = s.distVec;
  out->distanceSpeed = s.distSpeed;
  out->valid = s.dpdValid;
  return 1;
}

// Completes the request made in bReadPhysicalInputDevices: wpadInfo of a port counts as filled
// only after a result of 0.
void wpadAsyncCallback(long port, long result) {
  if (port >= 0 && port < BI_PORTS) wpadInfoValid[port] = result == 0 ? 1 : 0;
}
