// The actor render modes: each of an instance's three slots names one of
// seventeen modes, whose setup and shutdown routines run around one drawing
// pass (cel shading, outlines, shells, environment maps, flat colours, debug
// lines). Also the TEV bookkeeping of all drawing: the engine's extra stages
// after a pass's own (global alpha, specular, colour mask, an extra texture),
// the colour-mask stage and the blend types of one texture stage.
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

struct _TBActorInstance;
struct _TBTexture;
struct _TBLightsource;
struct _TBVertexBuffer;

typedef void (*TBShaderRoutine)(_TBActorInstance* instance, int slot);
struct TBShader {
  TBShaderRoutine setup;  // null: the pass draws with the current state
  TBShaderRoutine shutdown;
};
extern const TBShader shader[17];

// Mode data (the pointer stored with a slot). Colours are bytes held in ints.
// Three 32-bit words, as an actor resource's pass keeps them: the ramp and the light go by handle.
struct _TBActRenderMode_Cartoon {
  uint32_t ramp;  // bdTextureHandle of the ramp texture, 0 none
  int row;
  uint32_t light;  // bdLightHandle of the light, 0 none
};
static_assert(sizeof(_TBActRenderMode_Cartoon) == 3 * 4, "the cartoon pass's data is three words");
struct _TBActRenderMode_Outline {
  float width;
  int red, green, blue, alpha;
  int alphaReference;  // 0: no alpha test
};
struct _TBActRenderMode_OutlineVertexColour {
  float width;
  int alpha;
};
struct _TBActRenderMode_Shell {
  float thickness;
  int red, green, blue, alpha;
};
// Environment flags.
enum : uint32_t {
  BENVMAP_KONSTALPHA = 0x1,   // with 0x4: the stage's alpha from the constant
  BENVMAP_PREVALPHA = 0x2,    // with 0x4: the previous alpha, the constant where it is zero
  BENVMAP_ONEPASS = 0x4,      // combined into the model's own pass
  BENVMAP_SKINMATRICES = 0x8, // per-bone texture matrices of a soft skin
};
// Five 32-bit words, as an actor resource's pass keeps them: the texture is a display texture handle.
struct _TBActRenderMode_EnvironmentMap {
  uint32_t texture;  // bdTextureHandle of the environment texture, 0 none
  int blend;  // a blend type of bSetupTexureStageForBlending with 0x4, else a display blend mode
  int alpha;  // 0-127
  int stage;
  uint32_t flags;
};
static_assert(sizeof(_TBActRenderMode_EnvironmentMap) == 5 * 4, "the environment pass's data is five words");
struct _TBActRenderMode_Colour {  // shadow and line draw
  int red, green, blue, alpha;
};
struct _TBActRenderMode_OutlineTexture {
  int threshold;
};
struct _TBActRenderMode_NormalVector {
  float length;
};
struct _TBActRenderMode_AlphaEdge {
  int minimum, maximum;
  int kind;  // 0 none, 1 view axis, 2 a direction, 3 a point, 4 toward the camera
  float vector[4];
};

extern float bShaderScale[3];  // extrusion of outline and shell passes
extern GXLightObj outlineLight;
extern int lightWasOn;
extern float bDefaultEnvTextureMatrix[4][4];
extern float bEnvTextureMatrix[4][4];

/// The default environment texture matrix (display start-up).
void bInitShaderSelector();
/// The buffer's vertices from first on pushed out along their normals by bShaderScale; nothing beyond it.
void bDrawPrimitiveVBShaderScaled(unsigned int primType, _TBVertexBuffer* vertices, int first, int count);
/// Programs one stage for blend type 0-6 with the given colour and alpha arguments.
void bSetupTexureStageForBlending(int stage, int blendType, GXTevColorArg colourArg, GXTevAlphaArg alphaArg,
                                  int konstWhereZero);
/// The colour-mask stage when the colour-write state needs one; the next free stage.
int bSetFrameWriteStage(int stage);
/// The engine's stages after count: mode 1 after a setup, 2 after a shutdown, 0 for other drawing.
void bSetNumberOfActiveStages(int count, int mode);

void bSetupCartoonShader(_TBActorInstance* instance, int slot);
void bShutdownCartoonShader(_TBActorInstance* instance, int slot);
void bSetupZOnlyShader(_TBActorInstance* instance, int slot);
void bShutdownZOnlyShader(_TBActorInstance* instance, int slot);
void bSetupOutlineShader(_TBActorInstance* instance, int slot);
void bShutdownOutlineShader(_TBActorInstance* instance, int slot);
void bSetupOutlineVertexColourShader(_TBActorInstance* instance, int slot);
void bShutdownOutlineVertexColourShader(_TBActorInstance* instance, int slot);
void bSetupShellShader(_TBActorInstance* instance, int slot);
void bShutdownShellShader(_TBActorInstance* instance, int slot);
void bSetupEnvironmentShader(_TBActorInstance* instance, int slot);
void bShutdownEnvironmentShader(_TBActorInstance* instance, int slot);
void bSetupEnvironmentShader(_TBActRenderMode_EnvironmentMap* data);
void bShutdownEnvironmentShader(_TBActRenderMode_EnvironmentMap* data);
void bSetupShadowShader(_TBActorInstance* instance, int slot);
void bShutdownShadowShader(_TBActorInstance* instance, int slot);
void bSetupOutlineTextureShader(_TBActorInstance* instance, int slot);
void bShutdownOutlineTextureShader(_TBActorInstance* instance, int slot);
void bSetupLineDrawShader(_TBActorInstance* instance, int slot);
void bShutdownLineDrawShader(_TBActorInstance* instance, int slot);
void bSetupNormalVectorShader(_TBActorInstance* instance, int slot);
void bShutdownNormalVectorShader(_TBActorInstance* instance, int slot);
void bSetupSolidTextureShader(_TBActorInstance* instance, int slot);
void bShutdownSolidTextureShader(_TBActorInstance* instance, int slot);
void bSetupSolidTextureAndVertexShader(_TBActorInstance* instance, int slot);
void bShutdownSolidTextureAndVertexShader(_TBActorInstance* instance, int slot);
void bSetupNoVertexColourShader(_TBActorInstance* instance, int slot);
void bShutdownNoVertexColourShader(_TBActorInstance* instance, int slot);
void bSetupAlphaEdgeShader(_TBActorInstance* instance, int slot);
void bShutdownAlphaEdgeShader(_TBActorInstance* instance, int slot);
