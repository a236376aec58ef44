// Textures ("TEXR", resource type 0), decoded from their package entry into
// one native record that owns its pixels, palette and frame durations, and
// their binding to the eight texture stages: the stage's TEV order, combine,
// wrap and filter, uploaded only when something about the texture on the
// stage changed. Pixels stay in the console's tiled, big-endian layouts; the
// graphics host decodes them when a texture object is loaded.
#pragma once
#include <cstdint>

#include "display/texture_format.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"

struct _TBTexture;
struct _TBPackageIndex;
typedef int (*TBTextureCallback)(_TBTexture* texture, int stage, void* data);

enum EBTextureCallback { BTEXCALLBACK_BIND = 0, BTEXCALLBACK_REPLACE = 1 };

// Texture-coordinate generation of a stage.
enum EBTextureMatrixType {
  BTEXGEN_NONE = 0,
  BTEXGEN_POSITION = 1,
  BTEXGEN_NORMAL = 2,
  BTEXGEN_POSITION_NORMALISED = 3,
  BTEXGEN_NORMAL_NORMALISED = 4,
  BTEXGEN_TEXCOORD = 5,
  BTEXGEN_TEXCOORD_NORMALISED = 6,
  BTEXGEN_TEXCOORD_UNTRANSFORMED = 7,
  BTEXGEN_COLOUR0 = 9,
};

// Flags of bdUnlockTexture.
enum { BTEXUNLOCK_PIXELS = 1, BTEXUNLOCK_PALETTE = 2 };

struct _TBTexture {
  _TBResourceInfo info;  // info.package: the package's first word; bit 0 set = from an in-memory image
  int32_t width, height;
  int32_t format;  // EBTextureFormat
  uint8_t mipCount;    // more than 1 turns mip-mapping on
  uint8_t frameCount;  // at least 1
  int32_t totalDuration;  // of the animation, in the caller's time unit
  uint8_t currentFrame;
  int32_t pixelsPerFrame;  // a frame's bytes follow from the format
  uint32_t lastUsedFrame;  // bFlipCount of the last bind
  GXTexObj texObj;
  GXTlutObj tlutObj;
  uint8_t* palette;          // big-endian entries, or null
  uint8_t* pixels;           // frames one after another, each with its mip levels
  int32_t* frameDurations;   // one per frame, or null
  TBTextureCallback bindCallback;
  void* bindData;
  TBTextureCallback replaceCallback;
  void* replaceData;
  float scrollU, scrollV;  // texture scroll offsets, 0 for none
  uint8_t uploadNeeded;
  uint8_t blendMode;  // entry of the blend-mode table the actor drawing sets for it, 0xFF none
};

/// The "TEXR" load function: decodes and checks the entry; null (with a log line) when it is bad.
_TBTexture* bLoadTextureByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes a stored "TEXR" record of size bytes into a new record; null (with a log line) when it is bad.
_TBTexture* bDecodeTexture(const unsigned char* data, int size, uint32_t packageWord, unsigned int crc);
/// Unbinds the texture from every stage and frees it, unless it came from an in-memory package image.
void bDeleteTexture(_TBTexture* texture);
/// The registry's load function of type 0 (bLoadTextureByCRC).
_TBResourceInfo* bLoadTextureResource(_TBPackageIndex* package, unsigned int crc);
/// The registry's delete function of type 0: unbinds and frees the record it decoded, image or not.
void bDeleteTextureResource(_TBResourceInfo* resource);

/// Sets up the texture stages (from bInitDisplay); 1.
int bTextureInit();
/// Binds texture on stage unless the stage is disabled (0); an unchanged texture only runs its bind callback.
int bdSetTexture(int stage, _TBTexture* texture);
/// Binds even an unchanged texture when the stage is enabled, else 0.
int bForceSetTexture(int stage, _TBTexture* texture, GXChannelID channel);
/// Binds (or with null unbinds) without the enable check; force treats the texture as new.
int bSetTexture(int stage, _TBTexture* texture, GXChannelID channel, int force);
/// Loads the texture's current frame into the stage's texture map with the filter of render state 1.
void bUploadTexture(int stage, _TBTexture* texture, GXTexWrapMode s, GXTexWrapMode t);
/// Installs the bind (0) or replace (1) callback, running the callbacks of the stages that have it bound.
void bdSetTextureCallback(_TBTexture* texture, EBTextureCallback which, TBTextureCallback callback, void* data);
/// Selects frame (negative counts back from the end); returns the frame chosen.
int bdSetTextureFrame(_TBTexture* texture, int frame);
/// Selects the frame shown at time (the durations' unit); returns the frame chosen.
int bdSetTextureFrameByTime(_TBTexture* texture, int time);
/// Each output only when its pointer is not null.
void bdGetTextureInfo(_TBTexture* texture, int* width, int* height, EBTextureFormat* format, int* frames,
                      int* currentFrame);
/// A frame's pixels with its row pitch in bytes; null for formats it cannot address or a frame it lacks.
unsigned char* bdLockTexture(_TBTexture* texture, int frame, int* width, int* height, int* pitch,
                             EBTextureFormat* format, unsigned char** palette);
/// Ends CPU access; flags BTEXUNLOCK_PIXELS / BTEXUNLOCK_PALETTE mark the texture for upload.
void bdUnlockTexture(_TBTexture* texture, int frame, unsigned int flags);
/// Writes one palette entry (channels 0-255) in the format's layout; nothing for other formats.
void bdSetPaletteEntry(EBTextureFormat format, unsigned char* palette, int index, int red, int green, int blue,
                       int alpha);
/// Reads one palette entry (channels 0-255); nothing for other formats.
void bdGetPaletteEntry(EBTextureFormat format, unsigned char* palette, int index, int* red, int* green, int* blue,
                       int* alpha);
/// Bytes of the format's palette (0 for none).
int bdGetPaletteSize(EBTextureFormat format);
/// Entries of the format's palette (0 for none).
int bdGetNoofIndicesInPalette(EBTextureFormat format);
/// Bits per pixel and the format's second value; 0 for an invalid format, else 1.
int bdGetTextureFormatInfo(EBTextureFormat format, int* bitsPerPixel, int* second);
/// Texture-coordinate generation of a stage; 0 for types it does not know.
int bEnableTextureGeneration(int stage, EBTextureMatrixType type, int texCoord);
/// The stage back to its own texture coordinates, untransformed; 1.
int bDisableTextureGeneration(int stage);
/// Generation of the type on the stage's own texture coordinate.
void bdEnableTextureMatrix(int stage, EBTextureMatrixType type);
void bdDisableTextureMatrix(int stage);
/// Loads the stage's texture matrix and, when given, its post-transform matrix; 1.
int bdSetTextureMatrix(int stage, const float matrix[4][4], const float post[4][4]);
/// The stage's texture matrix as the translation (u, v, 0): the same load as bdSetTextureMatrix given that matrix,
/// without building and transposing it; 1.
int bdSetTextureTranslation(int stage, float u, float v);
/// bdEnableTextureMatrix(stage, BTEXGEN_TEXCOORD) then bdSetTextureTranslation(stage, u, v) in one call: the
/// same graphics calls in the same order, for a draw that scrolls every frame; 0 for a stage out of range.
int bdEnableTextureScroll(int stage, float u, float v);
