// Texture handles: records that keep a texture in a 32-bit word (the render
// data of an actor's passes) keep a handle instead of the address, which a
// 64-bit host cannot hold there. A handle is a slot of the display's table
// of texture records and the slot's use count; it is resolved when drawing,
// and a texture deleted since resolves to null.
#pragma once
#include <cstdint>

struct _TBTexture;

/// Slots of the handle table.
constexpr int BMAX_TEXTURE_HANDLES = 1024;

/// The handle of texture (the same while it lives), 0 for null or when the table is full (with a log line).
uint32_t bdTextureHandle(_TBTexture* texture);
/// The texture a handle names; null for 0, a handle never given, or one whose texture was deleted.
_TBTexture* bdTextureFromHandle(uint32_t handle);
/// Frees the texture's slot (texture deletion): its handles go stale.
void bReleaseTextureHandle(_TBTexture* texture);
/// Empties the table (display start-up).
void bResetTextureHandles();
