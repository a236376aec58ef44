// Render states: seventeen numbered (value, parameter) pairs with stacks,
// locks and invalid flags; a change reaches the graphics hardware only when
// the state is unlocked and the pair differs (or the state was invalidated).
// The record also keeps the texture stages' bindings and the fog settings.
#pragma once
#include <cstdint>

struct _TBTexture;
struct GXTexObj;

// Extra-stage flags of the shader selector (_TBRenderState::shaderFeatures).
enum : uint32_t {
  BSHADERFEATURE_GLOBALALPHA = 0x1,
  BSHADERFEATURE_SPECULAR = 0x2,   // the lights' specular-stage count is non-zero
  BSHADERFEATURE_COLOURMASK = 0x4,
  BSHADERFEATURE_DEPTHTEXTURE = 0x8,
};

enum EBRenderState {
  BDRENDERSTATE_NONE = 0,
  BDRENDERSTATE_TEXTUREFILTER = 1,   // 1 point, 2 bilinear, 3/4 nearest mip, 5 trilinear
  BDRENDERSTATE_TEXTUREWRAP = 2,     // stage 0: bit 0 repeat s, bit 1 repeat t
  BDRENDERSTATE_LIGHTING = 3,
  BDRENDERSTATE_CULL = 4,            // 0 none, 1 back faces, 2 front faces
  BDRENDERSTATE_DEPTHWRITE = 5,
  BDRENDERSTATE_BLENDING = 6,
  BDRENDERSTATE_DEPTHCOMPARE = 7,    // comparison code
  BDRENDERSTATE_FOG = 8,
  BDRENDERSTATE_FLIPCLEARMASK = 9,   // bits 0-3 colour channels, bit 4 depth
  BDRENDERSTATE_BLENDMODE = 10,      // entry of the blend-mode table
  BDRENDERSTATE_COLOURWRITE = 11,    // channel mask: 2 red, 4 green, 8 blue, 16 alpha, 1 everything
  BDRENDERSTATE_ORTHOOBJECTMATRIX = 12,
  BDRENDERSTATE_TEXTURESTAGE = 13,   // value stage, parameter enable
  BDRENDERSTATE_UNUSED14 = 14,
  BDRENDERSTATE_ALPHATEST = 15,      // value comparison code, parameter reference 0-127
  BDRENDERSTATE_TEXTUREBYVERTEX = 16,
  BDRENDERSTATE_COUNT = 17,
};

// Comparison codes of the depth and alpha tests.
enum {
  BDCOMPARE_NEVER = 0,
  BDCOMPARE_ALWAYS = 1,
  BDCOMPARE_LESSEQUAL = 2,
  BDCOMPARE_LESS = 3,
  BDCOMPARE_GREATEREQUAL = 4,
  BDCOMPARE_GREATER = 5,
  BDCOMPARE_EQUAL = 6,
  BDCOMPARE_NOTEQUAL = 7,
};

constexpr int BMAX_TEXTURE_STAGES = 8;
constexpr int BRENDERSTATE_STACK_DEPTH = 16;  // slots; 15 are used

struct _TBRenderStatePair {
  uint32_t value;
  uint32_t param;
};

struct _TBRenderState {
  _TBTexture* stageTexture[BMAX_TEXTURE_STAGES];
  uint32_t stageFilter[BMAX_TEXTURE_STAGES];
  uint32_t stageChannel[BMAX_TEXTURE_STAGES];
  float fogStart, fogEnd, fogScale;
  uint8_t fogColour[4];
  _TBRenderStatePair current[BDRENDERSTATE_COUNT];
  _TBRenderStatePair stack[BDRENDERSTATE_COUNT][BRENDERSTATE_STACK_DEPTH];
  int32_t depth[BDRENDERSTATE_COUNT];
  int32_t stageEnable[BMAX_TEXTURE_STAGES];
  int32_t stageAlphaModulation[BMAX_TEXTURE_STAGES];  // binding a texture programs the stage's combiner
  int32_t lock[BDRENDERSTATE_COUNT];
  uint32_t stageWrap[BMAX_TEXTURE_STAGES];
  uint32_t stageTexGenType[BMAX_TEXTURE_STAGES];
  uint32_t texGenStages;  // bit s set while stageTexGenType[s] is not 0: the generator count without a walk
  uint32_t stageTexMatrix[BMAX_TEXTURE_STAGES];  // the stage's scroll matrix is loaded
  uint32_t stageTexCoord[BMAX_TEXTURE_STAGES];
  uint32_t shaderFeatures;  // BSHADERFEATURE_…
  // Bookkeeping of the shader selector's TEV stages.
  uint32_t prevShaderFeatures;
  int32_t colourWriteChanged;
  int32_t stageAfterTextures;
  int32_t firstActiveStage;
  int32_t lastActiveStage;
  int32_t depthTextureInUse;
  const GXTexObj* extraTexture;  // loaded on the selector's last stage (the depth texture), or null
  int32_t specularStages;        // specular lights lit by the second channel (0 while specular is off)
  uint32_t selectorWords[2];
  float lodBias;
  int32_t hangCheck;
  uint8_t invalid[BDRENDERSTATE_COUNT];
};

/// A full set of states for an entity class or an effect: 8 stage enables, then the 17 pairs.
struct TBRenderStateBlock {
  uint32_t stageEnable[BMAX_TEXTURE_STAGES];
  _TBRenderStatePair pairs[BDRENDERSTATE_COUNT];
};

struct _TBSavedRenderStates {
  _TBRenderStatePair pairs[BDRENDERSTATE_COUNT];
};

extern _TBRenderState bRenderState;

/// Sets a state through the checks: 0 applied, 1 unchanged, 2 locked.
unsigned int bdSetRenderState(unsigned int id, unsigned int value, unsigned int param);
/// True when bdSetRenderState(id, value, param) would do nothing: the state is locked, or holds the pair already
/// and is not invalidated. Not for the texture-stage state, whose pair names a stage. Inline, for callers that set
/// many states a draw and may skip the call.
inline bool bdRenderStateIsSetOrLocked(unsigned int id, unsigned int value, unsigned int param) {
  const _TBRenderState& rs = bRenderState;
  return id < BDRENDERSTATE_COUNT &&
         (rs.lock[id] != 0 || (!rs.invalid[id] && rs.current[id].value == value && rs.current[id].param == param));
}
/// The recorded value; the parameter goes to param when it is not null.
unsigned int bdGetRenderState(unsigned int id, unsigned int* param);
/// Saves the current pair (up to 15 deep) and sets the new one; results as bdSetRenderState.
unsigned int bdPushRenderState(unsigned int id, unsigned int value, unsigned int param);
/// Sets the pair saved by the matching push; 0 also when nothing was saved.
unsigned int bdPopRenderState(unsigned int id);
void bdLockRenderState(int id);
void bdUnlockRenderState(int id);
void bdSaveRenderStates(_TBSavedRenderStates* saved);
void bdRestoreRenderStates(_TBSavedRenderStates* saved);
/// The next set of the state reaches the hardware even if unchanged.
void bInvalidateRenderState(unsigned int id);
void bInvalidateAllRenderStates();
void bdInitRenderStateBlock(TBRenderStateBlock* block);
void bdSetRenderStateBlockState(TBRenderStateBlock* block, unsigned int id, unsigned int value, unsigned int param);
void bdSetRenderStateBlock(TBRenderStateBlock* block);
/// Records and applies a pair without any check (inside the display layer).
void bSetRenderState(unsigned int id, unsigned int value, unsigned int param);
/// Clears the record and applies every initial state (when the display opens).
void bSetDefaultRenderStates();
/// Enables the first stageCount stages and applies the initial pairs where they differ.
void bSetInitialRenderStates(int stageCount);
/// Loads a blend-mode table entry when blending is on, else no blending; state 10 is left alone.
void bSetAlphaBlendMode(unsigned int entry);
/// Sets a stage's wrap bits (bit 0 repeat s, bit 1 repeat t); stage 0 also records state 2.
void bSetWrapMode(unsigned int stage, unsigned int bits);
/// TEV colour register 1 = (0, 0, 0, alpha on the 0-127 scale); 127 switches the global alpha off.
void bSetGlobalAlpha(int alpha);
/// An engine colour or alpha (0-127) as the hardware byte: 2v, 255 from 128 on.
uint8_t bConvertColour127(int v);
