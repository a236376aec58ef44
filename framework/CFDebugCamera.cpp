/*
 * Two cameras steered from a pad: one flies freely, the other circles a pivot at a variable
 * distance. Each owns a controller whose map is built switched off and is on while the camera's
 * active count is above zero. Input turns channel values into pitch, yaw and movement, writes them
 * straight into the transform and marks it changed. Both take the frame time from
 * CFSystem::deltaTDebug60ths and ignore the argument.
 */
#include "framework/CFDebugCamera.h"

#include <cstdio>

#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr uint32_t kChannelFlags = BI_CHANNEL_AUTOREPEAT;

// Both cameras' channels: axes of full scale 32760 with the default auto-repeat times.
_TFInputChannelDesc fCameraInputs[FDEBUGCAM_CHANNELS] = {
    {"LeftRight", "Rotate Camera Left/Right", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"RotateUpDown", "Rotate Camera Up/Down", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"MoveUpDown", "Move camera Up/Down", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"ForwardBack", "Move camera Forward/Back", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"Strafe", "Move camera Left/Right", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"Turbo", "Turbo Modifier", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"Slow", "Slow Movement Modifier", kChannelFlags, BI_FULL_SCALE, 0, 0},
    {"ToggleInput", "Toggle Camera Inputs", kChannelFlags, BI_FULL_SCALE, 0, 0},
};

// The fly camera turns and moves at a fifth of the stick; the pivot camera at full scale.
_TFInputBindingDesc fCameraInputBindingsRevolution[] = {
    {FDEBUGCAM_LEFTRIGHT, BI_KEY_STICK_X, 0, 20},
    {FDEBUGCAM_ROTATEUPDOWN, BI_KEY_STICK_Y, 0, 20},
    {FDEBUGCAM_MOVEUPDOWN, BI_KEY_DPAD_UP, BI_KEY_DPAD_DOWN, 100},
    {FDEBUGCAM_FORWARDBACK, BI_KEY_STICK2_Y, 0, 20},
    {FDEBUGCAM_STRAFE, BI_KEY_STICK2_X, 0, 20},
    {FDEBUGCAM_TURBO, 330, 0, 100},
    {FDEBUGCAM_SLOW, 329, 0, 100},
    {FDEBUGCAM_TOGGLEINPUT, 334, 0, 100},
    {-1, 0, 0, 0},
};
// The first column is an index into fCameraInputs, whose order fixes the channel indices. The row
// with -1 ends the table and must stay last.
_TFInputBindingDesc fPivotCameraInputBindingsRevolution[] = {
    {FDEBUGCAM_LEFTRIGHT, BI_KEY_STICK_X, 0, 100},
    {FDEBUGCAM_ROTATEUPDOWN, BI_KEY_STICK_Y, 0, 100},
    {FDEBUGCAM_MOVEUPDOWN, BI_KEY_DPAD_UP, BI_KEY_DPAD_DOWN, 100},
    {FDEBUGCAM_FORWARDBACK, BI_KEY_STICK2_Y, 0, 100},
    {FDEBUGCAM_STRAFE, BI_KEY_STICK2_X, 0, 100},
    {FDEBUGCAM_TURBO, 330, 0, 100},
    {FDEBUGCAM_SLOW, 329, 0, 100},
    {FDEBUGCAM_TOGGLEINPUT, 334, 0, 100},
    {-1, 0, 0, 0},
};

void buildMap(CFController& c, int player, _TFInputChannelDesc* channels, _TFInputBindingDesc* bindings) {
  c.enabled = 0;  // the map is made disabled; the first activation enables it
  c.CreateControllerMap(player, FDEBUGCAM_CHANNELS, channels, bindings);
  if (c.channelMap) biEnableMap(c.channelMap, 0);
}

void enableController(CFController& c, int on) {
  c.enabled = on;
  if (c.channelMap) biEnableMap(c.channelMap, on);
}

// The value is raw, not scaled to 1. A missing channel, as after a failed map creation, reads as
// 0, so the camera simply gets no movement from it.
float channelValue(const CFController& c, int index) {
  const _TBIInputChannel* ch = c.Channel(index);
  return ch ? static_cast<float>(ch->value) : 0.0f;
}

// Channel 7 toggles the steering; true while it is on.
bool steeringOn(const CFController& c, int32_t& inputOn) {
  const _TBIInputChannel* toggle = c.Channel(FDEBUGCAM_TOGGLEINPUT);
  if (toggle && toggle->edge != 0) inputOn = !inputOn;
  return inputOn != 0;
}

// Corrects by one turn at most, so the angle must be less than a turn out of range: 6.5 becomes
// about 0.217.
float wrapAngle(float a) {
  if (a < 0.0f) return a + kTwoPi;
  if (a > kTwoPi) return a - kTwoPi;
  return a;
}

}  // namespace

CFFlyAroundCamera::CFFlyAroundCamera(int player)
    : CFCamera("CFFlyAroundCamera", FCAMERA_DEFAULT_FLAGS),
      invertY(fConfigInt(FCONFIG_DEBUGINVERTYAXIS)),
      swapSticks(fConfigInt(FCONFIG_DEBUGSWAPSTICKS)) {
  SetupBindings(player);
}

// A later call replaces the map, and the new one stays off until the active count next rises from
// 0 to 1.
void CFFlyAroundCamera::SetupBindings(int player) {
  buildMap(controller, player, fCameraInputs, fCameraInputBindingsRevolution);
}

void CFFlyAroundCamera::Activate() {
  // Activations can nest: the first one enables the map and the last Deactivate disables it.
  if (++activeCount == 1) enableController(controller, 1);
}

void CFFlyAroundCamera::Deactivate() {
  if (--activeCount == 0) enableController(controller, 0);
}

void CFFlyAroundCamera::GetName(char* out, int size) {
  // The name is cut to fit and always terminated: a size of 5 gives "Free".
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", "Free Camera");
}

void CFFlyAroundCamera::Input(float) {
  // steeringOn is called first so that the toggle is noticed even when there is no transform to
  // steer.
  if (!steeringOn(controller, inputOn) || !transform) return;
  const float dt = CFSystem::deltaTDebug60ths;
  auto ch = [this](int i) { return channelValue(controller, i); };

  // Someone else turned the camera: carry on from where they left it.
  float q[4];
  bmVanillaEulerToQuatYXZ(q, pitch, yaw, roll);
  // The dot product is the cosine of half the angle between the rotations, so 0.999 allows about 5
  // degrees. A smaller outside turn is overwritten below from the stored angles.
  if (bmVanillaQuatDot(q, transform->rotation) < 0.999f)
    bmVanillaQuatToEulerYXZ(transform->rotation, &pitch, &yaw, &roll);

  const float t = turnRate * dt;
  // swapSticks exchanges turning and moving: every swapped read here has its counterpart in the
  // movement below, and the pairs must stay matched.
  pitch += t * (invertY ? 1.0f : -1.0f) * (swapSticks ? ch(FDEBUGCAM_FORWARDBACK) : ch(FDEBUGCAM_ROTATEUPDOWN));
  if (pitch > FDEBUGCAM_PITCH_LIMIT) pitch = FDEBUGCAM_PITCH_LIMIT;
  if (pitch < -FDEBUGCAM_PITCH_LIMIT) pitch = -FDEBUGCAM_PITCH_LIMIT;
  yaw = wrapAngle(yaw - t * (swapSticks ? ch(FDEBUGCAM_STRAFE) : ch(FDEBUGCAM_LEFTRIGHT)));
  bmVanillaEulerToQuatYXZ(transform->rotation, pitch, yaw, roll);

  // Turbo wins when both modifiers are held. A heldTime of 0.5 gives a factor of 40, slow gives 1,
  // neither gives 5.
  float factor = 5.0f;
  const _TBIInputChannel* turbo = controller.Channel(FDEBUGCAM_TURBO);
  if (turbo && turbo->value != 0)
    factor = 25.0f + 30.0f * turbo->heldTime;  // faster the longer it is held
  else if (ch(FDEBUGCAM_SLOW) != 0.0f)
    factor = 1.0f;
  const float s = moveRate * dt * factor;
  float v[4] = {s * (swapSticks ? ch(FDEBUGCAM_LEFTRIGHT) : ch(FDEBUGCAM_STRAFE)), s * ch(FDEBUGCAM_MOVEUPDOWN),
                -s * (swapSticks ? ch(FDEBUGCAM_ROTATEUPDOWN) : ch(FDEBUGCAM_FORWARDBACK)), 1.0f};
  // The step is built along the camera's own axes and then turned by the angles just updated, so
  // the camera moves the way it now faces. Roll plays no part.
  bmVanillaVectorRotateXY(v, -pitch, -yaw);
  bmVanillaVectorAdd(transform->position, v);
  transform->flags |= FTRANSFORM_CHANGED;
}

// A dst passed in must be a CFFlyAroundCamera, because the cast does not check it. With null, a
// new camera is made on the same pad.
CFCamera* CFFlyAroundCamera::ReplicateCamera(CFCamera* dst) {
  if (!dst) dst = bkNew(BHEAPTAG_NEW_FECORE) CFFlyAroundCamera(controller.pad);
  if (!dst) return nullptr;
  auto* copy = static_cast<CFFlyAroundCamera*>(dst);
  copy->moveRate = moveRate;
  copy->turnRate = turnRate;
  copy->invertY = invertY;
  copy->swapSticks = swapSticks;
  copy->inputOn = inputOn;
  return copy;
}

CFPivotCamera::CFPivotCamera(int player)
    : CFCamera("CFPivotCamera", FCAMERA_DEFAULT_FLAGS),
      invertX(fConfigInt(FCONFIG_DEBUGINVERTXAXIS)),
      invertY(fConfigInt(FCONFIG_DEBUGINVERTYAXIS)),
      swapSticks(fConfigInt(FCONFIG_DEBUGSWAPSTICKS)) {
  SetupBindings(player);
}

void CFPivotCamera::SetupBindings(int player) {
  buildMap(controller, player, fCameraInputs, fPivotCameraInputBindingsRevolution);
}

void CFPivotCamera::Activate() {
  if (++activeCount == 1) enableController(controller, 1);
}

void CFPivotCamera::Deactivate() {
  if (--activeCount == 0) enableController(controller, 0);
}

void CFPivotCamera::GetName(char* out, int size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", "Pivot Camera");
}

// The pivot is not stored. It is found by stepping from the camera along the view by distance,
// then turned around, moved, and stepped back from. The first step must use the angles and
// distance of the last call, before the sticks change them, or the pivot would drift.
void CFPivotCamera::Input(float) {
  if (!steeringOn(controller, inputOn) || !transform) return;
  const float dt = CFSystem::deltaTDebug60ths;
  auto ch = [this](int i) { return channelValue(controller, i); };
  float* position = transform->position;

  // To the pivot.
  float step[4] = {0.0f, 0.0f, distance, 1.0f};
  bmVanillaVectorRotateXY(step, -pitch, -yaw);
  bmVanillaVectorAdd(position, step);

  // Turning steps a fixed angle per frame, whatever the frame time.
  const float turnY = (swapSticks ? ch(FDEBUGCAM_FORWARDBACK) : ch(FDEBUGCAM_ROTATEUPDOWN)) / BI_FULL_SCALE;
  const float turnX = (swapSticks ? ch(FDEBUGCAM_STRAFE) : ch(FDEBUGCAM_LEFTRIGHT)) / BI_FULL_SCALE;
  // A full stick turns 0.05 radians, about 2.9 degrees, so a whole turn takes about 126 frames.
  // Pitch wraps here instead of being limited, so the camera can pass over the top.
  pitch = wrapAngle(pitch + turnY * (invertY ? 0.05f : -0.05f));
  yaw = wrapAngle(yaw - turnX * (invertX ? 0.05f : -0.05f));

  float s = moveRate * dt;
  if (ch(FDEBUGCAM_TURBO) != 0.0f)
    s *= 5.0f;
  else if (ch(FDEBUGCAM_SLOW) != 0.0f)
    s *= 0.2f;

  // The pivot moves up and down, and sideways across the view.
  position[1] += s * ch(FDEBUGCAM_MOVEUPDOWN);
  const float across[4] = {0.0f, 0.0f, s * (swapSticks ? ch(FDEBUGCAM_LEFTRIGHT) : ch(FDEBUGCAM_STRAFE)), 1.0f};
  float side[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Turning about y alone keeps the sideways step level whatever the pitch. The quarter turn sets
  // it at right angles to the view.
  bmVanillaVectorRotateY(side, across, kHalfPi - yaw);
  bmVanillaVectorAdd(position, side);

  // Changed between finding the pivot and backing out, so only the camera moves nearer or farther
  // and the pivot stays put.
  distance += s * (swapSticks ? ch(FDEBUGCAM_ROTATEUPDOWN) : ch(FDEBUGCAM_FORWARDBACK));
  if (distance < minDistance) distance = minDistance;
  if (distance > maxDistance) distance = maxDistance;

  // Back out from the pivot.
  float back[4] = {0.0f, 0.0f, -distance, 1.0f};
  bmVanillaVectorRotateXY(back, -pitch, -yaw);
  bmVanillaVectorAdd(position, back);
  // Rebuilt from the stored angles, so a rotation set elsewhere lasts only until the next steered
  // Input.
  bmVanillaEulerToQuatYXZ(transform->rotation, pitch, yaw, roll);
  transform->flags |= FTRANSFORM_CHANGED;
}

// As with the fly camera, dst must already be of this class.
CFCamera* CFPivotCamera::ReplicateCamera(CFCamera* dst) {
  if (!dst) dst = bkNew(BHEAPTAG_NEW_FECORE) CFPivotCamera(controller.pad);
  if (!dst) return nullptr;
  auto* copy = static_cast<CFPivotCamera*>(dst);
  copy->moveRate = moveRate;
  copy->secondRate = secondRate;
  copy->invertY = invertY;
  copy->swapSticks = swapSticks;
  copy->inputOn = inputOn;
  return copy;
}

// Cameras created by name listen to pad 0; SetupBindings can move them to another.
CFFactoryClass* ClassFactory_CFFlyAroundCamera() { return bkNew(BHEAPTAG_NEW_FECORE) CFFlyAroundCamera(0); }
CFFactoryClass* ClassFactory_CFPivotCamera() { return bkNew(BHEAPTAG_NEW_FECORE) CFPivotCamera(0); }
