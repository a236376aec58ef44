// The pause menu's bubbles and particles: the bubbles that rise in front of
// the camera as the menu opens and closes, the burst that leaves a list item
// when the selection moves onto it, and the volumetric particles drifting
// while the menu is open. All of them are effect nodes of "Pause Menu World",
// drawn from the level's camera.
#pragma once

class CFWorldNode;
class CFWorldNodeOverlay;
class CFWorldNodeParticleSystem;
struct TECDefaultParticleSystemParameters;

/// How far from the camera a list item's bubbles burst, along the ray under the item.
constexpr float PAUSE_BUBBLE_DIST = 1000.0f;
/// The bubbles' rise, units a second squared along the camera's up axis.
constexpr float PAUSE_BUBBLE_RISE = 300.0f;

/// The emitter as a sprite particle system whose class is the default particle system's or derives from it;
/// null for any other node.
CFWorldNodeParticleSystem* gPauseBubbleEmitter(CFWorldNode* emitter);
/// The emitter's class values, which its particles read as they are born and move (the emitter's own class).
TECDefaultParticleSystemParameters* gPauseBubbleValues(CFWorldNodeParticleSystem* system);
/// The particles accelerate along `up` (three floats) at the bubbles' rise.
void gPauseBubblesRise(TECDefaultParticleSystemParameters* values, const float* up);
/// Particles of the system free to be emitted.
int gPauseBubblesDead(const CFWorldNodeParticleSystem* system);
/// A burst of bubbles from the bubble `bubble` (a list item's texture): an eighth of the emitter's particles,
/// from the point PAUSE_BUBBLE_DIST from the camera on the ray through the bubble's centre. Nothing without
/// the pause world's emitter.
void gPauseMenuBurstBubbles(CFWorldNodeOverlay* bubble);
