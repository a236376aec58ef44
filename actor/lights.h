// The engine's dynamic lights: one record per light in an enabled or a
// disabled ring, at most six of them in hardware slots, and the set-up of the
// two colour channels (diffuse, and specular while a specular light is on)
// with the ambient colour. Hardware lights live in view space, so every view
// set-up reloads them. Colours run 0 to 127 and reach the hardware doubled.
#pragma once
#include <cstdint>

#include "display/actor_lights.h"
#include "platform/gx/gx.h"

extern _TBLightsource bActiveLights, bInactiveLights;  // ring heads
extern int bNoofActiveLights;
extern int bMaxActiveLights;  // 6
extern int bActiveLight[8];   // 1 while hardware slot n is taken
extern int bLights;           // lights holding a slot
extern uint32_t bLightChannelLUT[8];
extern int bAmbientLight[3];  // 0 to 127; (30, 30, 30) at load
extern GXLightObj defaultLight;
extern int bSpecularEnabled;  // 0 while a render mode holds both channels
extern int bLightAlpha;       // 1: channels light colour and alpha together
// bColourChannels and bMainColourChannel are in actor/actor_view.h.

/// Initialises light (or a new record when null) disabled and without a type; null without memory.
_TBLightsource* baCreateLight(_TBLightsource* light, unsigned int flags);
/// Disables and unlinks the light; frees a record baCreateLight allocated.
void baDeleteLight(_TBLightsource* light);
/// Directional light along the four floats of direction (from the scene toward the light).
void baSetDirectionalLight(_TBLightsource* light, float* direction);
/// Point light at position (four floats) with a linear distance attenuation.
void baSetPointLight(_TBLightsource* light, float* position, float attenuation);
/// Spot light from position toward target (four floats each), full cone angle in radians.
void baSetSpotLight(_TBLightsource* light, float* position, float* target, float attenuation, float coneAngle);
/// Moves the light between the rings; a seventh light stays disabled.
void baEnableLight(_TBLightsource* light, int on);
/// Components 0 to 127; waits (flag 0x8) while the light has no type.
void baSetLightColour(_TBLightsource* light, int red, int green, int blue);
/// 0 to 1, usually 0.5.
void baSetSpecularIntensity(_TBLightsource* light, float intensity);
/// flags = set | (flags & ~clear), then the light is rebuilt.
void baSetLightFlags(_TBLightsource* light, unsigned int set, unsigned int clear);
/// Ambient colour 0 to 127 per component, sent at once.
void baSetAmbientLight(int red, int green, int blue);
/// The environment texture matrix that places a highlight along lightDirection on an object at position
/// (null: along the view direction); bias leans it toward the camera.
void baSetEnvTextureMatrixForSpecular(float* lightDirection, float* position, float bias);
/// The rows (side, up, facing) of the basis whose facing axis is the negated, normalised view-space vector
/// (side taken from x when its vertical part passes 0.999).
void baEnvTextureBasis(float basis[4][4], const float* viewVector);

/// The default light in GX_LIGHT7 and both channels unlit; always 1.
int bInitLightsPlatformSpecific();
/// Both rings empty and no light counted (actor start-up).
void bResetLightRings();
/// Rebuilds the light object's colour and attenuation, then reloads it.
void bSetSpecLightInfo(_TBLightsource* light);
/// Hardware-slot bookkeeping after the light changed rings.
void bEnableSpecLight(_TBLightsource* light);
/// The light's view-space position and direction loaded into its slot.
void bUpdateLight(_TBLightsource* light);
/// The light's position and direction in view space written into object (no load).
void bPlaceLightInView(const _TBLightsource* light, GXLightObj* object);
/// bUpdateLight for every enabled light (after each view set-up).
void bUpdateAllLights();
/// The colour channels, their light masks and the ambient colour from the enabled lights.
void bUpdateColourChannelStatus();
