// How an actor is drawn: up to three render passes, each with a render mode, the
// mode's parameter words and the texture and object the pass needs. Shared by
// reference count; every change draws a new validation handle.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFTextureResource;

/// Render modes of a pass.
enum EFRenderMode {
  FRENDERMODE_NONE = 0,
  FRENDERMODE_NORMAL = 1,
  FRENDERMODE_TEXTUREDOBJECT = 2,
  FRENDERMODE_ZONLY = 3,
  FRENDERMODE_OUTLINED = 4,
  FRENDERMODE_SHELL = 6,
  FRENDERMODE_ENVIRONMENTMAP = 7,
  FRENDERMODE_NORMAL_ENVIRONMENT_B = 13,
  FRENDERMODE_NORMAL_ENVIRONMENT_A = 14,
  FRENDERMODE_ALPHAEDGE = 16,
};

/// Environment-map flag words (the fourth int).
enum {
  FENVMAP_COMBINE_A = 0x1,
  FENVMAP_COMBINE_B = 0x2,
  FENVMAP_FOLDED = 0x4,
  FENVMAP_KEEP_PASSES = 0x20,
};

/// An object a pass needs, shared by count; the last release deletes it.
class CFRenderPassObject {
 public:
  virtual ~CFRenderPassObject() = default;
  int32_t refCount = 1;
};

/// One parameter word: read as a float or an int by the mode.
union TFRenderParmWord {
  float f;
  int32_t i;
  uint32_t u;
};

class CFRenderParms {
 public:
  static constexpr int kPasses = 3;

  /// One Normal pass, no textures, one reference.
  CFRenderParms();
  /// Reference count + 1.
  void AddRef() { ++refCount; }
  /// Reference count - 1; the last reference releases the passes and deletes the set. Returns the new count.
  int Release();

  void SetRenderMode_None(int pass);
  void SetRenderMode_Normal(int pass);
  void SetRenderMode_ZOnly(int pass);
  /// Outline of the given width and colour (four ints) with flags.
  void SetRenderMode_Outlined(int pass, float width, int c0, int c1, int c2, int c3, unsigned int flags);
  /// Shell of the given thickness and colour (four ints).
  void SetRenderMode_Shell(int pass, float thickness, int c0, int c1, int c2, int c3);
  /// Alpha edge with three ints and a direction (four floats, copied).
  void SetRenderMode_AlphaEdge(int pass, int i0, int i1, int i2, const float* direction);
  /// Environment map with texture (a reference is taken); a Normal pass 0 and an environment
  /// pass 1 fold into pass 0 unless flags carry 0x20.
  void SetRenderMode_EnvironmentMap(int pass, CFTextureResource* texture, int i0, int i1, int i2, int flags);
  /// Copies the passes into dst (a new set when null) and returns it.
  CFRenderParms* Replicate(CFRenderParms* dst);

  int32_t refCount;
  TFValidationHandle validation;
  uint8_t passCount;
  uint8_t textureCount;  // passes with a texture resource; non-zero: their textures go into the passes' data
  int32_t reserved;  // kept at 0
  uint32_t textureFrame;  // bFlipCount when the passes last took their textures
  int32_t renderMode[kPasses];
  TFRenderParmWord parms[kPasses][7];
  CFRenderPassObject* passObject[kPasses];
  CFTextureResource* texture[kPasses];

 private:
  ~CFRenderParms() = default;
  bool validPass(int pass) const;
  /// Drops the pass's object and texture.
  void releasePass(int pass);
  /// Mode set: pass count at least pass + 1 and a new handle.
  void setMode(int pass, int mode);
};
