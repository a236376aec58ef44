// Light handles: the render data of an actor's passes is kept in 32-bit
// words, which on a 64-bit host cannot hold a light's address; the cartoon
// pass names its light by a handle instead. A handle is a slot of this table
// and the slot's use count; it is resolved when drawing, and a light deleted
// since resolves to null.
#pragma once
#include <cstdint>

struct _TBLightsource;

/// Slots of the handle table.
constexpr int BMAX_LIGHT_HANDLES = 256;

/// The handle of light (the same while it lives), 0 for null or when the table is full (with a log line).
uint32_t bdLightHandle(_TBLightsource* light);
/// The light a handle names; null for 0, a handle never given, or one whose light was deleted.
_TBLightsource* bdLightFromHandle(uint32_t handle);
/// Frees the light's slot (light deletion): its handles go stale.
void bReleaseLightHandle(_TBLightsource* light);
/// Empties the table (actor start-up).
void bResetLightHandles();
