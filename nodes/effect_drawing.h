// What the effect nodes that draw their own strips share: the way the
// current camera looks, room in the world's shared vertex buffer, and the
// render states an effect sets when its node has no block of its own.
#pragma once

class CFWorldNode;
struct TFResourceValue;
struct _TBTexture;

/// The texture of a texture value once its client has loaded, else null.
_TBTexture* fEffectTexture(const TFResourceValue& texture);
/// The current camera's facing direction (its blended placement while it blends) into v (x, y, z); false
/// without a camera, v then (0, 0, 1).
bool fEffectViewDirection(float* v);
/// The first free vertex of the 3D shared vertex buffer of the node's world (its own or the system's) with the
/// vertices left in *available; null when nothing is left, or the node is in no world.
void* fLockEffectVertices(CFWorldNode* node, int* available);
/// Draws count vertices from the locked room as primitive type; count 0 only unlocks.
void fDrawEffectVertices(CFWorldNode* node, int count, int primitive);
/// The node's render-state block applied (true), or true without setting anything when the node keeps the
/// states it is drawn with (flag 0x20); false: the effect sets its own.
bool fEffectOwnRenderStates(CFWorldNode* node);
/// Lighting and depth writes off, blending on unless the blend mode is 4, and the blend mode.
void fSetEffectBlendStates(int blendMode);
