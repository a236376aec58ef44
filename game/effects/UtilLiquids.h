// What the liquid effects share: the floor ray below a point, the nodes they
// may hand decals and splashes to, and the shared generator's fraction.
#pragma once

class CFWorldNode;
class CDecalSystemAdvanced;
class CFWorldNodeParticleSystem;
class CFMode_World;

/// The node as a decal system that takes decals (a node of class 172 or one built on it), or null.
CDecalSystemAdvanced* gLiquidDecalSystemOf(CFWorldNode* node);
/// The node as a particle system whose emitter position and emission timer a drip may set (the engine's or
/// any system built on it: the game's, dangerous, cover-area or spline particles), or null.
CFWorldNodeParticleSystem* gSplashParticleSystemOf(CFWorldNode* node);
/// A random fraction from the shared generator, 0 to 1 (one draw).
float gLiquidRandomFraction();
/// A random value from the shared generator, -1 to 1 (one draw).
float gLiquidRandomSigned();
/// Casts the altitude ray from (p.x, p.y + raise, p.z) down by length through the world's first sector into
/// g_axAltitudeCollInfo; 1 on a hit.
int gLiquidAltitudeRay(CFMode_World* world, const float* p, float raise, float length);
