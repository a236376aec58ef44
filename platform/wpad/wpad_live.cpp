// Default mapping of live devices to remotes.
//
// Port 0, a remote with nunchuk, takes the keyboard, the mouse and the first
// game controller plugged in; each further controller takes the lowest free
// port of 1 to 3 while it is plugged in.
//   keyboard: arrows or WASD nunchuk stick; I J K L d-pad (up left down right);
//             Space or Return A (not Return with Alt: that toggles fullscreen); Shift B; 1 and 2; = or keypad + PLUS; - or keypad - MINUS;
//             H or Home HOME; Z and C the nunchuk buttons; X (held) shakes the remote;
//             N plugs the nunchuk in or out
//   mouse:    the pointer while over the picture; left button A, right button B
//   game controller: left stick nunchuk stick; d-pad d-pad; south A; east B; west 1; north 2;
//             Start PLUS; Back MINUS; Guide HOME; right shoulder or trigger Z; left shoulder
//             or trigger C; right stick shakes the remote in its direction; rumble follows the motor
#include "platform/wpad/wpad_live.h"

#include <cmath>

#include "platform/kpad/kpad.h"
#include "platform/os/os_time.h"
#include "platform/sc/sc.h"
#include "platform/sdl/sdl_host.h"
#include "platform/vi/vi_window.h"

namespace {

struct Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
};

bool listening = false;
bool keys[SDL_NUM_SCANCODES] = {};
bool mouseLeft = false, mouseRight = false;
bool mouseInside = false;
float mouseX = 0.0f, mouseY = 0.0f;
bool nunchukOnPort0 = true;
Pad pads[HOST_REMOTE_PORTS];
OSTime lastFill[HOST_REMOTE_PORTS] = {};
bool filledBefore[HOST_REMOTE_PORTS] = {};

constexpr float kShakeG = 3.0f;      // peak acceleration of a shake
constexpr float kShakeHz = 6.0f;     // shakes a second
constexpr int kSampleHz = 200;       // remote sample rate

int portOfPad(SDL_JoystickID id) {
  for (int i = 0; i < HOST_REMOTE_PORTS; ++i)
    if (pads[i].controller && pads[i].id == id) return i;
  return -1;
}

void addPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  if (portOfPad(id) >= 0) {
    SDL_GameControllerClose(gc);  // already open (an added event for a pad opened at start)
    return;
  }
  for (int i = 0; i < HOST_REMOTE_PORTS; ++i)
    if (!pads[i].controller) {
      pads[i] = Pad{gc, id};
      return;
    }
  SDL_GameControllerClose(gc);  // all ports taken
}

void removePad(SDL_JoystickID id) {
  const int port = portOfPad(id);
  if (port < 0) return;
  SDL_GameControllerClose(pads[port].controller);
  pads[port] = Pad{};
}

void onEvent(const SDL_Event& e, void*) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.scancode < SDL_NUM_SCANCODES) keys[e.key.keysym.scancode] = e.type == SDL_KEYDOWN;
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_N)
        nunchukOnPort0 = !nunchukOnPort0;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) mouseLeft = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_RIGHT) mouseRight = e.type == SDL_MOUSEBUTTONDOWN;
      break;
    case SDL_MOUSEMOTION: {
      SDL_Window* window = SDL_GetWindowFromID(e.motion.windowID);
      int w = 0, h = 0;
      if (window) SDL_GetWindowSize(window, &w, &h);
      // Measured over the picture, not the bars the window's shape adds beside it.
      const HostViRect p = hostViPictureRect(w, h, SCGetAspectRatio() == SC_ASPECT_RATIO_16x9);
      if (p.w > 0 && p.h > 0) {
        mouseX = 2.0f * static_cast<float>(e.motion.x - p.x) / static_cast<float>(p.w) - 1.0f;
        mouseY = 2.0f * static_cast<float>(e.motion.y - p.y) / static_cast<float>(p.h) - 1.0f;
        mouseInside = mouseX >= -1.0f && mouseX <= 1.0f && mouseY >= -1.0f && mouseY <= 1.0f;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (bool& k : keys) k = false;  // keys let go elsewhere never report their release
        mouseLeft = mouseRight = false;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: addPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: removePad(e.cdevice.which); break;
    default: break;
  }
}

bool key(SDL_Scancode a, SDL_Scancode b = SDL_SCANCODE_UNKNOWN) { return keys[a] || (b != SDL_SCANCODE_UNKNOWN && keys[b]); }

float axis(SDL_GameController* gc, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(gc, a)) / 32767.0f;
}

// The stick as the remote reports it: raw units of about ±100, the clamp's dead zone and full scale.
void clampStick(float x, float y, float& outX, float& outY) {
  int minRaw = 15, maxRaw = 87;
  hostWpadStickClamp(minRaw, maxRaw);
  const float rx = x * 100.0f, ry = y * 100.0f;
  const float len = std::sqrt(rx * rx + ry * ry);
  outX = outY = 0.0f;
  if (len <= static_cast<float>(minRaw) || maxRaw <= minRaw) return;
  float scale = (len - static_cast<float>(minRaw)) / static_cast<float>(maxRaw - minRaw);
  if (scale > 1.0f) scale = 1.0f;
  outX = rx / len * scale;
  outY = ry / len * scale;
}

struct Shake {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // direction times strength (0..1)
};

// The port's reading apart from the shake, and the shake it asks for.
HostRemoteReading liveReading(int port, Shake& shake) {
  HostRemoteReading r;
  SDL_GameController* gc = pads[port].controller;
  if (port != 0 && !gc) return r;  // kind none
  r.kind = (port != 0 || nunchukOnPort0) ? HostRemoteKind::nunchuk : HostRemoteKind::remote;
  uint32_t b = 0;
  if (port == 0) {
    if (key(SDL_SCANCODE_J)) b |= KPAD_BUTTON_LEFT;
    if (key(SDL_SCANCODE_L)) b |= KPAD_BUTTON_RIGHT;
    if (key(SDL_SCANCODE_I)) b |= KPAD_BUTTON_UP;
    if (key(SDL_SCANCODE_K)) b |= KPAD_BUTTON_DOWN;
    const bool alt = key(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
    if (key(SDL_SCANCODE_SPACE) || (key(SDL_SCANCODE_RETURN) && !alt) || mouseLeft) b |= KPAD_BUTTON_A;
    if (key(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT) || mouseRight) b |= KPAD_BUTTON_B;
    if (key(SDL_SCANCODE_1)) b |= KPAD_BUTTON_1;
    if (key(SDL_SCANCODE_2)) b |= KPAD_BUTTON_2;
    if (key(SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_PLUS)) b |= KPAD_BUTTON_PLUS;
    if (key(SDL_SCANCODE_MINUS, SDL_SCANCODE_KP_MINUS)) b |= KPAD_BUTTON_MINUS;
    if (key(SDL_SCANCODE_H, SDL_SCANCODE_HOME)) b |= KPAD_BUTTON_HOME;
    if (key(SDL_SCANCODE_Z)) b |= KPAD_BUTTON_Z;
    if (key(SDL_SCANCODE_C)) b |= KPAD_BUTTON_C;
    float sx = 0.0f, sy = 0.0f;
    if (key(SDL_SCANCODE_LEFT, SDL_SCANCODE_A)) sx -= 1.0f;
    if (key(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) sx += 1.0f;
    if (key(SDL_SCANCODE_UP, SDL_SCANCODE_W)) sy += 1.0f;
    if (key(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)) sy -= 1.0f;
    if (sx != 0.0f && sy != 0.0f) {
      sx *= 0.70710678f;
      sy *= 0.70710678f;
    }
    r.stickX = sx;
    r.stickY = sy;
    if (key(SDL_SCANCODE_X)) shake.y = 1.0f;
    r.pointerValid = mouseInside;
    r.pointerX = mouseX;
    r.pointerY = mouseY;
  }
  if (gc) {
    auto button = [gc](SDL_GameControllerButton x) { return SDL_GameControllerGetButton(gc, x) != 0; };
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) b |= KPAD_BUTTON_LEFT;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) b |= KPAD_BUTTON_RIGHT;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP)) b |= KPAD_BUTTON_UP;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) b |= KPAD_BUTTON_DOWN;
    if (button(SDL_CONTROLLER_BUTTON_A)) b |= KPAD_BUTTON_A;
    if (button(SDL_CONTROLLER_BUTTON_B)) b |= KPAD_BUTTON_B;
    if (button(SDL_CONTROLLER_BUTTON_X)) b |= KPAD_BUTTON_1;
    if (button(SDL_CONTROLLER_BUTTON_Y)) b |= KPAD_BUTTON_2;
    if (button(SDL_CONTROLLER_BUTTON_START)) b |= KPAD_BUTTON_PLUS;
    if (button(SDL_CONTROLLER_BUTTON_BACK)) b |= KPAD_BUTTON_MINUS;
    if (button(SDL_CONTROLLER_BUTTON_GUIDE)) b |= KPAD_BUTTON_HOME;
    if (button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) || axis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f)
      b |= KPAD_BUTTON_Z;
    if (button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) || axis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f)
      b |= KPAD_BUTTON_C;
    if (r.stickX == 0.0f && r.stickY == 0.0f)
      clampStick(axis(gc, SDL_CONTROLLER_AXIS_LEFTX), -axis(gc, SDL_CONTROLLER_AXIS_LEFTY), r.stickX, r.stickY);
    const float rx = axis(gc, SDL_CONTROLLER_AXIS_RIGHTX), ry = -axis(gc, SDL_CONTROLLER_AXIS_RIGHTY);
    if (rx * rx + ry * ry > 0.25f * 0.25f && shake.y == 0.0f) {
      shake.x = rx;  // sideways
      shake.z = ry;  // up and down
    }
  }
  r.buttons = b;
  return r;
}

}  // namespace

void hostWpadLiveStart() {
  if (listening) return;
  listening = true;
  hostSdlInitGamepads();
  hostSdlAddListener(onEvent, nullptr);
  // Controllers plugged in before start-up also arrive as added events.
}

void hostWpadLiveStop() {
  if (!listening) return;
  listening = false;
  hostSdlRemoveListener(onEvent, nullptr);
  for (Pad& p : pads)
    if (p.controller) SDL_GameControllerClose(p.controller);
  for (Pad& p : pads) p = Pad{};
  for (bool& k : keys) k = false;
  mouseLeft = mouseRight = mouseInside = false;
  for (bool& f : filledBefore) f = false;
}

void hostWpadLiveFill(int port, std::vector<HostRemoteReading>& queue) {
  Shake shake;
  const HostRemoteReading base = liveReading(port, shake);
  const OSTime now = OSGetTime();
  const OSTime period = OS_TIMER_CLOCK / kSampleHz;
  int count = 1;
  if (filledBefore[port]) {
    const OSTime passed = now - lastFill[port];
    count = static_cast<int>(passed / period);
    if (count < 1) count = 1;
    if (count > 10) count = 10;
  }
  filledBefore[port] = true;
  lastFill[port] = now;
  for (int i = count - 1; i >= 0; --i) {
    HostRemoteReading r = base;
    const OSTime t = now - period * i;
    const double seconds = static_cast<double>(t) / OS_TIMER_CLOCK;
    const float wave = static_cast<float>(std::sin(2.0 * 3.14159265358979 * kShakeHz * seconds)) * kShakeG;
    r.accX += shake.x * wave;
    r.accY += shake.y * wave;
    r.accZ += shake.z * wave;
    queue.push_back(r);
  }
}

void hostWpadLiveMotor(int port, bool on) {
  if (port < 0 || port >= HOST_REMOTE_PORTS || !pads[port].controller) return;
  // A long rumble while on; SDL stops it early on the call with zero strength.
  SDL_GameControllerRumble(pads[port].controller, on ? 0xFFFF : 0, on ? 0xFFFF : 0, on ? 60000 : 0);
}
