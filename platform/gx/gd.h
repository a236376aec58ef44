// The display-list library beside the graphics library: a display-list
// object with a write cursor, the texture-image patch of a stored list, and
// the data-cache store that makes patched bytes visible to the graphics
// processor. On the host a patch records which image each patched offset of a
// list refers to (the list's bytes stay as stored); the mesh drawing looks the
// images up when it replays the list. The cache store does nothing here.
#pragma once
#include <cstdint>

struct GDLObj {
  uint8_t* start;
  uint32_t length;
  uint8_t* ptr;  // the cursor
};

/// Makes dl describe the list of length bytes at start, cursor at its start.
void GDInitGDLObj(GDLObj* dl, void* start, uint32_t length);
/// The object the other calls work on (null: none).
void GDSetCurrent(GDLObj* dl);
/// Moves the current object's cursor to offset bytes from its start (kept inside the list).
void GDSetCurrOffset(uint32_t offset);
/// Patches the texture-image address at the cursor of the current list with image.
void GDPatchTexImgPtr(void* image);
/// Writes the data cache's lines of the range back to memory (nothing on the host).
void DCStoreRange(void* start, uint32_t nbytes);

/// Host: the image patched at offset of the list that starts at list; null when none was.
void* hostGDPatchedImage(const void* list, uint32_t offset);
/// Host: forgets every patch recorded inside [list, list + length) (the list is going).
void hostGDForgetPatches(const void* list, uint32_t length);
