/*
 * Puts the graphics hardware into the state a render mode needs and takes it out again. The shader
 * table pairs a setup with a shutdown by mode number, and the mesh is drawn between the two.
 * Setups read their parameters from the instance's render-mode slot, reprogram TEV stages, colour
 * channels or the actor draw routines, and leave notes in bRenderState. bSetNumberOfActiveStages
 * appends the closing stages, such as global alpha and specular, behind the texture stages. Much
 * of this state sits in shared globals, so one mode has to be shut down before another that uses
 * the same ones is set up.
 */
#include "actor/rendermodes.h"

#include <cmath>
#include <cstring>

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "actor/softskin.h"
#include "display/light_handle.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture_handle.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"

float bShaderScale[3] = {0, 0, 0};
GXLightObj outlineLight;
int lightWasOn = 0;
float bDefaultEnvTextureMatrix[4][4];
float bEnvTextureMatrix[4][4];

namespace {

typedef void (*TBDrawPrimitiveRoutine)(unsigned int, _TBVertexBuffer*, int, int);
// Distance at which a positioned light acts as a directional one: seen from there, the direction
// to each vertex is practically the same. Its square, 1e36, still fits a float.
constexpr float kFar = 1.0e18f;

GXTevStageID tev(int stage) { return static_cast<GXTevStageID>(stage); }

// Keeps the low eight bits and does not clamp: 300 becomes 44.
uint8_t byteOf(int v) { return static_cast<uint8_t>(v & 0xFF); }

GXColor colourOf(int r, int g, int b, int a) { return GXColor{byteOf(r), byteOf(g), byteOf(b), byteOf(a)}; }

// An unchecked cast: the slot must hold the data type of the mode being set up.
template <typename T>
T* dataOf(_TBActorInstance* instance, int slot) {
  return static_cast<T*>(instance->renderModeData[slot]);
}

// An ordinary stage computes d plus or minus ((1 - c) * a + c * b), times the scale, clamped and
// written to TEVPREV for the next stage. The compare operations instead give d + (a > b ? c : 0),
// or a == b for the EQ form. The argument choices below all follow from these two formulas.
void colourStage(int stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevOp op,
                 GXTevScale scale) {
  GXSetTevColorIn(tev(stage), a, b, c, d);
  GXSetTevColorOp(tev(stage), op, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}
void alphaStage(int stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d, GXTevOp op,
                GXTevScale scale) {
  GXSetTevAlphaIn(tev(stage), a, b, c, d);
  GXSetTevAlphaOp(tev(stage), op, GX_TB_ZERO, scale, GX_TRUE, GX_TEVPREV);
}
// One input passed through.
void colourIs(int stage, GXTevColorArg arg, GXTevScale scale = GX_CS_SCALE_1) {
  colourStage(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, arg, GX_TEV_ADD, scale);
}
void alphaIs(int stage, GXTevAlphaArg arg, GXTevScale scale = GX_CS_SCALE_1) {
  alphaStage(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, arg, GX_TEV_ADD, scale);
}

// With lighting off and the material taken from the vertex, the channel passes the vertex colour
// through unchanged.
void unlit(GXChannelID c) { GXSetChanCtrl(c, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE); }

// Stage 0 without its texture, from a register or the rasterised colour.
void stage0Flat(GXTevColorArg colour, GXTevAlphaArg alpha, GXTevScale alphaScale) {
  // The enable note is cleared by hand because the stage is programmed directly here;
  // stage0FlatReset sets it again.
  bRenderState.stageEnable[0] = 0;
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  colourIs(0, colour);
  alphaIs(0, alpha, alphaScale);
}
void stage0FlatReset() {
  colourIs(0, GX_CC_RASC);
  alphaIs(0, GX_CA_RASA);
  // The recorded texture is dropped too, since the stage no longer matches what was noted for it.
  bRenderState.stageTexture[0] = nullptr;
  bRenderState.stageEnable[0] = 1;
  bUpdateColourChannelStatus();
}

// Moves the mesh's own colour to channel 1 so that channel 0 is free for the effect's light.
// Specular has to go off, because its stage reads channel 1 as well.
void twoChannelSetup() {
  if (bColourChannels == 2) return;
  bColourChannels = 2;
  bMainColourChannel = GX_COLOR1A1;
  bSpecularEnabled = 0;
  bUpdateColourChannelStatus();
}
void twoChannelShutdown() {
  bColourChannels = 1;
  bMainColourChannel = GX_COLOR0A0;
  bSpecularEnabled = 1;
  bUpdateColourChannelStatus();
}

// Swaps both actor draw routines for the scaled one, so the mesh is drawn enlarged by width. The
// scale is a global read at draw time and must stay as it is until the shutdown.
void extruded(float width) {
  bShaderScale[0] = bShaderScale[1] = bShaderScale[2] = width;
  bDrawPrimitiveActor = bDrawPrimitiveVBShaderScaled;
  bDrawPrimitiveActorIndexed = bDrawPrimitiveVBShaderScaled;
}
void extrudedShutdown() {
  bDrawPrimitiveActor = bdDrawPrimitiveVB;
  bDrawPrimitiveActorIndexed = bDrawPrimitiveVBIndexed;
}

// Cartoon and outline-texture modes leave a display-list skin without per-bone normals alone.
bool skinWithoutNormals(const _TBActorInstance* instance) {
  // Tested in setup and shutdown alike, so a skipped setup is not undone. The actor's flags must
  // not change between the two.
  const _TBActor* a = instance->actor;
  return (a->flags & BACTORFLAG_SOFTSKIN) && (a->skin.flags & BSOFTSKINFLAG_DISPLAYLIST) &&
         !(a->skin.flags & BSOFTSKINFLAG_NORMALMATRICES);
}

// The direction from the instance toward the camera in view space, z negated, for the view light.
void viewLightDirection(const _TBActorInstance* instance, float* out) {
  float d[4];
  for (int c = 0; c < 3; ++c) d[c] = instance->position[c] - bViewInfo.position[c];
  bmVanillaVectorNorm(d, d);
  // Just the 3x3 part is applied, as a direction must not pick up the camera's translation; d[3]
  // is therefore left unset.
  bmGCMatMultiply33Vector2(out, bViewInfo.viewMatrix, d);
  out[2] = -out[2];
}

void loadViewLight(const _TBActorInstance* instance, GXColor colour) {
  float d[4];
  viewLightDirection(instance, d);
  GXInitLightDir(&outlineLight, d[0], d[1], d[2]);
  // The light sits at the eye, the origin of view space. The attenuation below is linear in the
  // cosine of the angle, and its distance terms 1, 0, 0 rule out any fall-off with distance.
  GXInitLightPos(&outlineLight, 0, 0, 0);
  GXInitLightColor(&outlineLight, colour);
  GXInitLightAttn(&outlineLight, 0, 1, 0, 1, 0, 0);
  GXLoadLightObjImm(&outlineLight, GX_LIGHT7);
}

// Material and ambient both come from registers, so vertex colours have no influence on this
// channel.
void litOnly(GXChannelID lit, GXDiffuseFn diffuse, GXAttnFn attn, uint32_t mask) {
  GXSetChanCtrl(lit, GX_TRUE, GX_SRC_REG, GX_SRC_REG, mask, diffuse, attn);
}

void outlineCommon(_TBActorInstance* instance, float width, GXColor colour) {
  extruded(width);
  GXSetTevColor(GX_TEVREG0, colour);
  bdSetRenderState(BDRENDERSTATE_CULL, 2, 0);
  (void)instance;
}

void unlitChannels() {
  unlit(GX_COLOR0A0);
  unlit(GX_COLOR1A1);
  GXSetNumChans(1);
}

// Row vector of a view-space point, and its far point along a direction.
void farAlong(const float* d, float* p) {
  for (int c = 0; c < 3; ++c) p[c] = d[c] * kFar;
}

}  // namespace

// Indexed by render mode, so the order is fixed. A null pair is a mode without state of its own.
// The environment functions have a second overload, and the entry's type picks the one taking an
// instance and a slot.
const TBShader shader[17] = {
    {nullptr, nullptr},
    {nullptr, nullptr},
    {bSetupCartoonShader, bShutdownCartoonShader},
    {bSetupZOnlyShader, bShutdownZOnlyShader},
    {bSetupOutlineShader, bShutdownOutlineShader},
    {bSetupOutlineVertexColourShader, bShutdownOutlineVertexColourShader},
    {bSetupShellShader, bShutdownShellShader},
    {bSetupEnvironmentShader, bShutdownEnvironmentShader},
    {nullptr, nullptr},
    {bSetupShadowShader, bShutdownShadowShader},
    {bSetupOutlineTextureShader, bShutdownOutlineTextureShader},
    {bSetupLineDrawShader, bShutdownLineDrawShader},
    {bSetupNormalVectorShader, bShutdownNormalVectorShader},
    {bSetupSolidTextureShader, bShutdownSolidTextureShader},
    {bSetupSolidTextureAndVertexShader, bShutdownSolidTextureAndVertexShader},
    {bSetupNoVertexColourShader, bShutdownNoVertexColourShader},
    {bSetupAlphaEdgeShader, bShutdownAlphaEdgeShader},
};

// Must run before the first environment setup, which reads bEnvTextureMatrix; until then that
// matrix is all zeros. The scale shrinks normal components from -1..1 to a span of 1 and flips y.
void bInitShaderSelector() {
  float s[4][4] = {{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  const float t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 1.0f, 1}};
  bmGCMatMultiply44(bDefaultEnvTextureMatrix, t, s);
  std::memcpy(bEnvTextureMatrix, bDefaultEnvTextureMatrix, sizeof bEnvTextureMatrix);
}

void bDrawPrimitiveVBShaderScaled(unsigned int primType, _TBVertexBuffer* vertices, int first, int count) {
  // The sum is taken in 64 bits so that a large first plus count cannot wrap and pass the range
  // test.
  if (!vertices || first < 0 || count < 0 || int64_t(first) + count > vertices->count) return;
  bDrawPrimitiveScaled(primType, static_cast<uint8_t*>(vertices->data) + size_t(first) * size_t(vertices->vertexSize),
                       count, vertices->type, bShaderScale);
}

// Combines the stage's texture with the colour so far, with colourArg as the strength. Type 0
// fades from previous to texture, 1 adds and 3 subtracts texture times strength, 2 multiplies and
// doubles, 4 replaces. Types 5 and 6 fade and add by the previous alpha and ignore colourArg. An
// unknown type leaves the stage's colour as it was but still sets its alpha.
void bSetupTexureStageForBlending(int stage, int blendType, GXTevColorArg colourArg, GXTevAlphaArg alphaArg,
                                  int konstWhereZero) {
  switch (blendType) {
    case 0: colourStage(stage, GX_CC_CPREV, GX_CC_TEXC, colourArg, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_1); break;
    case 1: colourStage(stage, GX_CC_ZERO, colourArg, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_ADD, GX_CS_SCALE_1); break;
    case 2: colourStage(stage, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_2); break;
    case 3: colourStage(stage, GX_CC_ZERO, colourArg, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_SUB, GX_CS_SCALE_1); break;
    case 4: colourStage(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_TEV_ADD, GX_CS_SCALE_1); break;
    case 5: colourStage(stage, GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_1); break;
    case 6: colourStage(stage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV, GX_TEV_ADD, GX_CS_SCALE_1); break;
    default: break;
  }
  // Replaces an alpha of exactly 0 by the constant and keeps other values: 0 gives KONST, 40 stays
  // 40.
  if (konstWhereZero)
    alphaStage(stage, alphaArg, GX_CA_ZERO, GX_CA_KONST, alphaArg, GX_TEV_COMP_A8_EQ, GX_CS_SCALE_1);
  else
    alphaIs(stage, alphaArg);
}

// Handles write masks that treat red, green and blue differently, which the hardware's single
// colour switch cannot do. It costs one stage, and the return value is the next free one.
int bSetFrameWriteStage(int stage) {
  const uint32_t mask = bRenderState.current[BDRENDERSTATE_COLOURWRITE].value;
  // In these masks the three colour bits are all clear or all set, so no extra stage is needed.
  if (mask == 0 || mask == 1 || mask == 0x0E || mask == 0x10 || mask == 0x1E) return stage;
  GXSetColorUpdate(GX_TRUE);
  // A component passes when it exceeds its limit. Mask 0x12 gives limits 0, 255, 255: red above 0
  // passes unchanged, while green and blue cannot exceed 255 and come out as 0. The alpha limit is
  // 0, so alpha passes as it is.
  GXSetTevColor(GX_TEVREG2, GXColor{static_cast<uint8_t>((mask & 2) ? 0 : 255),
                                    static_cast<uint8_t>((mask & 4) ? 0 : 255),
                                    static_cast<uint8_t>((mask & 8) ? 0 : 255), 0});
  GXSetAlphaUpdate((mask & 0x10) ? GX_TRUE : GX_FALSE);
  GXSetTevOrder(tev(stage), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, bMainColourChannel);
  colourStage(stage, GX_CC_CPREV, GX_CC_C2, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_COMP_RGB8_GT, GX_CS_SCALE_1);
  alphaStage(stage, GX_CA_APREV, GX_CA_A2, GX_CA_APREV, GX_CA_ZERO, GX_TEV_COMP_A8_GT, GX_CS_SCALE_1);
  return stage + 1;
}

// Takes the number of stages already in use and appends global alpha, specular, write mask and
// extra texture, in that order and as needed. With count 2 and the first two wanted, they become
// stages 2 and 3 and the hardware runs 4 stages. Mode 1 turns the tracked texture state of the
// appended stages off, and mode 2 turns it on again for those of the previous call.
void bSetNumberOfActiveStages(int count, int mode) {
  _TBRenderState& rs = bRenderState;
  const auto enableEngineStages = [&](int from, int to, uint32_t on) {
    for (int s = from; s < to && s < BMAX_TEXTURE_STAGES; ++s)
      if (s >= 0) bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, static_cast<uint32_t>(s), on);
  };
  // Has to come before firstActiveStage and lastActiveStage are overwritten, as they still
  // describe the previous call.
  if (mode == 2) enableEngineStages(rs.firstActiveStage, rs.lastActiveStage, 1);
  // The actor layer's global opacity asks for the alpha stage as the display's own global alpha does.
  const uint32_t features = rs.shaderFeatures | (bGlobalActorAlphaScale != 127 ? BSHADERFEATURE_GLOBALALPHA : 0u);
  // The appended stages depend on these inputs, so with none changed the hardware already has
  // them. Mode 1 still has to disable the tracked stages.
  if (count == rs.firstActiveStage && features == rs.prevShaderFeatures && !rs.colourWriteChanged) {
    if (mode == 1) enableEngineStages(rs.firstActiveStage, rs.lastActiveStage, 0);
    return;
  }
  rs.colourWriteChanged = 0;
  rs.prevShaderFeatures = features;
  rs.stageAfterTextures = rs.firstActiveStage = count;
  int s = count;
  if (features & BSHADERFEATURE_GLOBALALPHA) {
    GXSetTevOrder(tev(s), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, bMainColourChannel);
    colourIs(s, GX_CC_CPREV);
    // Multiplies the alpha so far by the alpha of register 1 and leaves the colour alone.
    alphaStage(s, GX_CA_ZERO, GX_CA_A1, GX_CA_APREV, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1);
    ++s;
  }
  if (features & BSHADERFEATURE_SPECULAR) {
    GXSetTevOrder(tev(s), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
    // With c at zero the formula reduces to previous colour plus the colour of channel 1, which
    // carries the specular light.
    colourStage(s, GX_CC_CPREV, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_CS_SCALE_1);
    alphaIs(s, GX_CA_APREV);
    ++s;
  }
  // The write mask comes after opacity and specular so that it filters the final colour.
  s = bSetFrameWriteStage(s);
  if (rs.extraTexture && s < BMAX_TEXTURE_STAGES) {
    GXLoadTexObj(rs.extraTexture, static_cast<GXTexMapID>(s));
    GXSetTevOrder(tev(s), static_cast<GXTexCoordID>(rs.stageTexCoord[s]), static_cast<uint32_t>(s),
                  bMainColourChannel);
    colourIs(s, GX_CC_CPREV);
    alphaIs(s, GX_CA_APREV);
    ++s;
  }
  if (mode == 1) enableEngineStages(rs.firstActiveStage, s, 0);
  for (int n = s; n < s + 2 && n < BMAX_TEXTURE_STAGES; ++n)
    GXSetTevOrder(tev(n), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  // The hardware needs at least one stage, even when nothing was counted.
  GXSetNumTevStages(static_cast<uint8_t>(s > 0 ? s : 1));
  rs.lastActiveStage = s;
}

// ---- Z only ----

void bSetupZOnlyShader(_TBActorInstance*, int) { GXSetColorUpdate(GX_FALSE); }
// Setup switched colour writes off directly in the hardware, so the recorded state still holds the
// wanted mask and is simply applied again.
void bShutdownZOnlyShader(_TBActorInstance*, int) {
  const _TBRenderStatePair p = bRenderState.current[BDRENDERSTATE_COLOURWRITE];
  bSetRenderState(BDRENDERSTATE_COLOURWRITE, p.value, p.param);
}

// ---- cartoon ----

void bSetupCartoonShader(_TBActorInstance* instance, int slot) {
  if (skinWithoutNormals(instance)) return;
  const auto* d = dataOf<_TBActRenderMode_Cartoon>(instance, slot);
  _TBTexture* ramp = bdTextureFromHandle(d->ramp);
  _TBLightsource* light = bdLightFromHandle(d->light);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);
  // lightWasOn carries the light's former state to the shutdown. It is a single global, so cartoon
  // setups cannot be nested.
  lightWasOn = 0;
  if (light && (light->flags & BLIGHTFLAG_ENABLED)) {
    lightWasOn = 1;
    // The light is taken out of normal lighting because it is loaded separately below, as the one
    // light of channel 0.
    baEnableLight(light, 0);
  }
  // Comes before the channel settings below, because it refreshes the channel state and would
  // otherwise undo them.
  twoChannelSetup();
  bForceSetTexture(1, ramp, GX_COLOR0A0);
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 1, 0);
  // The lit colour of channel 0 serves as the texture coordinate: red runs along the ramp and
  // green selects its row.
  bdEnableTextureMatrix(1, BTEXGEN_COLOUR0);
  bRenderState.stageAfterTextures = 2;
  // Multiplies the textured colour by the ramp's shade.
  colourStage(1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO, GX_TEV_ADD, GX_CS_SCALE_1);
  alphaIs(1, GX_CA_APREV);
  if (light) {
    light->channel = 1;
    // Works on a copy, so that the pure red needed for the ramp lookup does not replace the
    // light's real colour.
    GXLightObj obj = light->lightObj;
    bPlaceLightInView(light, &obj);
    GXInitLightColor(&obj, GXColor{255, 0, 0, 255});
    GXLoadLightObjImm(&obj, GX_LIGHT0);
  }
  GXSetChanCtrl(bLightAlpha ? GX_COLOR0A0 : GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_SIGN,
                GX_AF_NONE);
  if (!bLightAlpha) unlit(GX_ALPHA0);
  unlit(GX_COLOR1A1);
  GXSetNumChans(2);
  int green = 0;
  // Aims at the middle of the row so that filtering or rounding cannot reach a neighbour. With
  // height 8 and row 3 this is 96 + 16 = 112, and 112 / 256 of 8 rows is 3.5.
  if (ramp && ramp->height > 0) green = d->row * 256 / ramp->height + (256 / ramp->height) / 2;
  // Ambient holds the row in green and nothing in red, while the light adds just red. The two
  // coordinates therefore stay independent.
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, static_cast<uint8_t>(green), 0, 255});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 0, 255});
}

void bShutdownCartoonShader(_TBActorInstance* instance, int slot) {
  if (skinWithoutNormals(instance)) return;
  _TBLightsource* light = bdLightFromHandle(dataOf<_TBActRenderMode_Cartoon>(instance, slot)->light);
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 1, 1);
  bdDisableTextureMatrix(1);
  bdSetTexture(1, nullptr);
  if (light) {
    // Setup changed the light's channel, so its specular information is set again before the light
    // goes back on.
    bSetSpecLightInfo(light);
    if (lightWasOn) baEnableLight(light, 1);
  }
  twoChannelShutdown();
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 2, 0);
}

// ---- outlines and shells ----

void bSetupOutlineShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_Outline>(instance, slot);
  outlineCommon(instance, d->width, colourOf(d->red, d->green, d->blue, d->alpha));
  // Pushed just when there is a reference, and the shutdown pops under the same test. The field
  // must keep its value while the mode is active.
  if (d->alphaReference)
    bdPushRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, static_cast<uint32_t>(d->alphaReference));
  // With an alpha test the opacity comes from the vertices, doubled so that 128 already reaches
  // full 255. Otherwise the alpha of the mode's colour applies.
  if (d->alphaReference) stage0Flat(GX_CC_C0, GX_CA_RASA, GX_CS_SCALE_2);
  else stage0Flat(GX_CC_C0, GX_CA_A0, GX_CS_SCALE_1);
  unlitChannels();
}
void bShutdownOutlineShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_Outline>(instance, slot);
  if (d->alphaReference) bdPopRenderState(BDRENDERSTATE_ALPHATEST);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  extrudedShutdown();
  stage0FlatReset();
}

void bSetupOutlineVertexColourShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_OutlineVertexColour>(instance, slot);
  outlineCommon(instance, d->width, colourOf(0, 0, 0, d->alpha));
  stage0Flat(GX_CC_RASC, GX_CA_A0, GX_CS_SCALE_1);
  // Repeats the colour setting with a doubling, which stage0Flat offers for alpha alone. A vertex
  // colour of 128 comes out as 255.
  colourIs(0, GX_CC_RASC, GX_CS_SCALE_2);
  unlitChannels();
}
void bShutdownOutlineVertexColourShader(_TBActorInstance*, int) {
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  extrudedShutdown();
  stage0FlatReset();
}

void bSetupShellShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_Shell>(instance, slot);
  const GXColor colour = colourOf(d->red, d->green, d->blue, d->alpha);
  extruded(d->thickness);
  GXSetTevColor(GX_TEVREG0, colour);
  stage0Flat(GX_CC_C0, GX_CA_RASA, GX_CS_SCALE_1);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  // Locked after the push so that the batches' own state cannot turn blending off; the shutdown
  // unlocks before it pops.
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  loadViewLight(instance, colour);
  // Colour comes from register 0, but opacity is the lit alpha of this channel. Ambient is 0, so
  // surfaces that light 7 does not reach are transparent.
  litOnly(GX_COLOR0A0, GX_DF_CLAMP, GX_AF_SPOT, GX_LIGHT7);
  unlit(GX_COLOR1A1);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXSetNumChans(1);
}
void bShutdownShellShader(_TBActorInstance*, int) {
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  extrudedShutdown();
  stage0FlatReset();
}

void bSetupOutlineTextureShader(_TBActorInstance* instance, int slot) {
  if (skinWithoutNormals(instance)) return;
  auto* d = dataOf<_TBActRenderMode_OutlineTexture>(instance, slot);
  const uint8_t t = byteOf(d->threshold);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 1, 0);
  // Only red takes part in the comparison of stage 1, and the light is pure red for the same
  // reason.
  GXSetTevColor(GX_TEVREG0, GXColor{t, t, t, t});
  // Stage 1 is taken by the comparison, so further stages start at 2.
  bRenderState.stageAfterTextures = 2;
  bRenderState.stageEnable[1] = 0;
  loadViewLight(instance, GXColor{255, 0, 0, 255});
  twoChannelSetup();
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  // Keeps the textured colour where the light's red exceeds the threshold and gives black
  // elsewhere. With threshold 64, a value of 65 keeps the texture and 64 turns black.
  colourStage(1, GX_CC_RASC, GX_CC_C0, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_COMP_R8_GT, GX_CS_SCALE_1);
  alphaIs(1, GX_CA_KONST);
  litOnly(GX_COLOR0, GX_DF_CLAMP, GX_AF_SPOT, GX_LIGHT7);
  unlit(GX_ALPHA0);
  unlit(GX_COLOR1A1);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXSetNumChans(2);
}
void bShutdownOutlineTextureShader(_TBActorInstance* instance, int) {
  if (skinWithoutNormals(instance)) return;
  bRenderState.stageEnable[1] = 1;
  bdSetTexture(1, nullptr);
  twoChannelShutdown();
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, 2, 0);
}

// ---- environment ----

void bSetupEnvironmentShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_EnvironmentMap>(instance, slot);
  const _TBActor* a = instance->actor;
  // Written into the mode data on each setup, because the choice depends on the actor. The
  // shutdown reads the same bit to know what to undo.
  if ((a->flags & BACTORFLAG_SOFTSKIN) && (a->skin.flags & BSOFTSKINFLAG_ENVMATRICES)) d->flags |= BENVMAP_SKINMATRICES;
  else d->flags &= ~BENVMAP_SKINMATRICES;
  bSetupEnvironmentShader(d);
}
void bShutdownEnvironmentShader(_TBActorInstance* instance, int slot) {
  bShutdownEnvironmentShader(dataOf<_TBActRenderMode_EnvironmentMap>(instance, slot));
}

void bSetupEnvironmentShader(_TBActRenderMode_EnvironmentMap* d) {
  // An unusable stage falls back to 0. The shutdown repeats the same test and so addresses the
  // same stage.
  const int stage = d->stage >= 0 && d->stage < BMAX_TEXTURE_STAGES - 1 ? d->stage : 0;
  if (!bdSetTexture(stage, bdTextureFromHandle(d->texture)))
    bkPrintf("Failed to set environment texture on stage %d\n", stage);
  bSetWrapMode(static_cast<unsigned int>(stage), 12);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  bCalcTotalMatrix();
  // Brings a 0 to 127 opacity to the hardware's range: 64 becomes 128 and 127 becomes 254. The
  // mask drops higher bits, so 128 counts as 0.
  const uint8_t alpha = static_cast<uint8_t>(2 * (d->alpha & 0x7F));
  // In one pass the map is mixed inside the TEV, so d->blend selects a stage formula. Otherwise
  // the map is drawn alone and d->blend becomes the frame buffer's blend mode. Both branches push
  // BLENDMODE, which lets the shutdown pop it without a test.
  if (d->flags & BENVMAP_ONEPASS) {
    bdPushRenderState(BDRENDERSTATE_BLENDMODE, 4, 0);
    // Tested first, so it wins when both alpha flags are set.
    if (d->flags & BENVMAP_KONSTALPHA) {
      bSetupTexureStageForBlending(stage, d->blend, GX_CC_APREV, GX_CA_KONST, 0);
    } else if (d->flags & BENVMAP_PREVALPHA) {
      bSetupTexureStageForBlending(stage, d->blend, GX_CC_APREV, GX_CA_APREV, 1);
    } else {
      GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, alpha});
      bSetupTexureStageForBlending(stage, d->blend, GX_CC_A0, GX_CA_APREV, 0);
    }
  } else {
    bdPushRenderState(BDRENDERSTATE_BLENDMODE, static_cast<uint32_t>(d->blend), 0);
    // Lets fragments through that have the same depth as what is already drawn, as happens when a
    // mesh is drawn over itself.
    bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, alpha});
    colourIs(stage, GX_CC_TEXC);
    alphaIs(stage, (d->flags & (BENVMAP_KONSTALPHA | BENVMAP_PREVALPHA)) ? GX_CA_APREV : GX_CA_A0);
  }
  float normalMatrix[4][4];
  std::memcpy(normalMatrix, bViewInfo.normalMatrix, sizeof normalMatrix);
  if (d->flags & BENVMAP_SKINMATRICES) {
    // Stages below the map get their plain texture coordinates generated explicitly; the shutdown
    // clears these stages again.
    for (int s = 0; s < stage; ++s) bEnableTextureGeneration(s, BTEXGEN_TEXCOORD_UNTRANSFORMED, s + 1);
    bEnableTextureGeneration(stage, BTEXGEN_NORMAL_NORMALISED, 0);
    bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, static_cast<uint32_t>(stage), 0);
    bdSetTextureMatrix(stage, normalMatrix, bEnvTextureMatrix);
    bForceCPUSkinning = 0;
    bRenderState.stageAfterTextures = stage + 1;
    bEnvironmentMapSlot = 11;
  } else {
    GXSetTevOrder(tev(stage), static_cast<GXTexCoordID>(bRenderState.stageTexCoord[stage]),
                  static_cast<uint32_t>(stage), bMainColourChannel);
    bdEnableTextureMatrix(stage, BTEXGEN_NORMAL_NORMALISED);
    bdSetTextureMatrix(stage, normalMatrix, bEnvTextureMatrix);
    bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, static_cast<uint32_t>(stage), 0);
    bRenderState.stageAfterTextures = stage + 1;
    // Without per-bone environment matrices the skinning is forced onto the processor.
    bForceCPUSkinning = 1;
    // Offset by one because the shutdown uses 0 for no map: stage 0 gives slot 1.
    bEnvironmentMapSlot = static_cast<uint32_t>(stage + 1);
    bUpdateEnvironmentMapMatrix();
  }
}

void bShutdownEnvironmentShader(_TBActRenderMode_EnvironmentMap* d) {
  const int stage = d->stage >= 0 && d->stage < BMAX_TEXTURE_STAGES - 1 ? d->stage : 0;
  if (d->flags & BENVMAP_SKINMATRICES)
    for (int s = 0; s < stage; ++s) {
      bdDisableTextureMatrix(s);
      bdSetTexture(s, nullptr);
    }
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, static_cast<uint32_t>(stage), 1);
  bdDisableTextureMatrix(stage);
  bForceSetTexture(stage, nullptr, bMainColourChannel);
  bForceCPUSkinning = 0;
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  // Matches the push made in the two-pass branch alone; popping it after a one-pass setup would
  // unbalance the stack.
  if (!(d->flags & BENVMAP_ONEPASS)) bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  bEnvironmentMapSlot = 0;
}

// ---- flat colours and debug lines ----

void bSetupShadowShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_Colour>(instance, slot);
  GXSetTevColor(GX_TEVREG0, colourOf(d->red, d->green, d->blue, d->alpha));
  bRenderState.stageEnable[0] = 0;
  colourIs(0, GX_CC_C0);
  alphaIs(0, GX_CA_A0);
}
// Setup did not touch the colour channels, so unlike stage0FlatReset this needs no channel update.
void bShutdownShadowShader(_TBActorInstance*, int) {
  colourIs(0, GX_CC_RASC);
  alphaIs(0, GX_CA_RASA);
  bRenderState.stageTexture[0] = nullptr;
  bRenderState.stageEnable[0] = 1;
}

namespace {
// Both draw routines are replaced, so indexed and plain batches alike end in the debug drawing.
// Texture stage 0 is off meanwhile, as the lines carry no texture.
void debugLines(TBDrawPrimitiveRoutine routine) {
  bDrawPrimitiveActor = routine;
  bDrawPrimitiveActorIndexed = routine;
  bdSetTexture(0, nullptr);
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, 0);
}
void debugLinesShutdown() {
  bDrawPrimitiveActor = bdDrawPrimitiveVB;
  bDrawPrimitiveActorIndexed = bDrawPrimitiveVBIndexed;
  bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, 1);
}
}  // namespace

void bSetupLineDrawShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_Colour>(instance, slot);
  // Packed with red in the top byte: 255, 128, 0, 255 gives 0xFF8000FF.
  bLineColour = uint32_t(byteOf(d->red)) << 24 | uint32_t(byteOf(d->green)) << 16 | uint32_t(byteOf(d->blue)) << 8 |
                byteOf(d->alpha);
  debugLines(bDrawPrimitiveVBLineDraw);
}
void bShutdownLineDrawShader(_TBActorInstance*, int) { debugLinesShutdown(); }

void bSetupNormalVectorShader(_TBActorInstance* instance, int slot) {
  bNormalLength = dataOf<_TBActRenderMode_NormalVector>(instance, slot)->length;
  debugLines(bDrawPrimitiveVBNormalVector);
}
void bShutdownNormalVectorShader(_TBActorInstance*, int) { debugLinesShutdown(); }

void bSetupSolidTextureShader(_TBActorInstance*, int) {
  // Opacity comes from the vertices alone and the texture's alpha is ignored. Clearing the
  // modulation note goes with this, and the shutdown sets just that note back.
  alphaIs(0, GX_CA_RASA);
  bRenderState.stageAlphaModulation[0] = 0;
}
void bShutdownSolidTextureShader(_TBActorInstance*, int) { bRenderState.stageAlphaModulation[0] = 1; }
void bSetupSolidTextureAndVertexShader(_TBActorInstance*, int) {
  // Here neither texture nor vertex alpha counts; the constant decides the opacity.
  alphaIs(0, GX_CA_KONST);
  bRenderState.stageAlphaModulation[0] = 0;
}
void bShutdownSolidTextureAndVertexShader(_TBActorInstance*, int) { bRenderState.stageAlphaModulation[0] = 1; }
void bSetupNoVertexColourShader(_TBActorInstance*, int) {
  // Shows the texture alone at double brightness: 100 becomes 200, and from 128 upward the result
  // saturates at 255.
  colourIs(0, GX_CC_TEXC, GX_CS_SCALE_2);
  bRenderState.stageAlphaModulation[0] = 0;
}
void bShutdownNoVertexColourShader(_TBActorInstance*, int) { bRenderState.stageAlphaModulation[0] = 1; }

// ---- alpha edge ----

void bSetupAlphaEdgeShader(_TBActorInstance* instance, int slot) {
  auto* d = dataOf<_TBActRenderMode_AlphaEdge>(instance, slot);
  bRenderState.stageAlphaModulation[0] = 0;
  alphaIs(0, GX_CA_RASA, GX_CS_SCALE_2);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  // Both states are locked after their pushes, so the draw in between keeps this blending.
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  bdLockRenderState(BDRENDERSTATE_BLENDMODE);
  float dir[4] = {0, 0, 0, 0}, pos[4] = {0, 0, 0, 1};
  const float(*view)[4] = bViewInfo.viewMatrix;
  switch (d->kind) {
    case 1:
      dir[2] = 1;
      farAlong(dir, pos);
      break;
    case 2:
      // A world direction is rotated into view space, normalised, and turned into a far point,
      // because the diffuse term works from the light's position.
      bmGCMatMultiply33Vector2(dir, view, d->vector);
      bmVanillaVectorNorm(dir, dir);
      dir[2] = -dir[2];
      farAlong(dir, pos);
      break;
    case 3: {
      // A point needs w = 1 so that the camera's translation takes part, unlike the directions of
      // the other kinds.
      const float p[4] = {d->vector[0], d->vector[1], d->vector[2], 1};
      bmGCMatMultiplyVector2(pos, view, p);
      break;
    }
    case 4:
      // viewLightDirection points from the camera toward the instance, z negated: turned around.
      viewLightDirection(instance, dir);
      for (int c = 0; c < 3; ++c) dir[c] = -dir[c];
      bmVanillaVectorNorm(dir, dir);
      farAlong(dir, pos);
      break;
    default:
      // Kind 0, and any kind outside the data model: a light at the eye with no direction.
      break;
  }
  GXInitLightPos(&outlineLight, pos[0], pos[1], pos[2]);
  GXInitLightDir(&outlineLight, dir[0], dir[1], dir[2]);
  // The light carries just the difference, as the minimum is already there as ambient. Minimum 32
  // and maximum 128 give a light of 96: an unlit surface has 32, doubled to 64, and a fully lit
  // one 128, doubled and clamped to 255. The maximum must not be below the minimum, since the
  // difference is cut to a byte.
  GXInitLightColor(&outlineLight, GXColor{0, 0, 0, byteOf(d->maximum - d->minimum)});
  GXLoadLightObjImm(&outlineLight, GX_LIGHT7);
  // Without attenuation the angle between normal and light is the one thing that scales the alpha.
  GXSetChanCtrl(GX_ALPHA0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT7, GX_DF_CLAMP, GX_AF_NONE);
  unlit(GX_COLOR0);
  unlit(GX_COLOR1A1);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, byteOf(d->minimum)});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXSetNumChans(1);
}

void bShutdownAlphaEdgeShader(_TBActorInstance*, int) {
  // Unlocking comes before popping, because the locks would otherwise still be held when the old
  // values are put back.
  bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  // Returns the alpha scale to 1, which setup had doubled; the channel update at the end ends the
  // use of light 7.
  alphaIs(0, GX_CA_RASA);
  bRenderState.stageTexture[0] = nullptr;
  bRenderState.stageAlphaModulation[0] = 1;
  bUpdateColourChannelStatus();
}
