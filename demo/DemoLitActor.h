// The demo's figures drawn in its 3-D scene the same way: depth-tested and
// culled, lit by one actor-layer light over a dim ambient.
#pragma once

struct _TBActorInstance;
struct _TBLightsource;

/// Prepares and draws the instance lit by light (when given), leaving lighting and culling off.
void demoDrawLitActor(_TBActorInstance* instance, _TBLightsource* light);
/// Frees the instance and deletes the light, clearing both.
void demoReleaseLitActor(_TBActorInstance** instance, _TBLightsource** light);
