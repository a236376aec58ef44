// The parameters of effects that join or mark points: the electric arc
// ("Electric Effect" 339) and the climbing arc on two rails that reads the
// arc's values first ("Jacobs Ladder Effect" 331), the hanging chain
// ("Chain Effect" 155), the light shaft following a node ("Light Shaft
// Effect" 246), the pulsing target point ("Target Point Effect" 235) and the
// list drawing target points as sprites ("Target Point List Effect" 335).
// Colours are bytes on the 0-127 scale; counts and switches a script gives as
// ints are kept in one signed byte. Numbers blend truncated; textures, nodes,
// modes and switches never.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_ELECTRICEFFECT = 339;
constexpr EFEntityClassId FENTCLASS_JACOBSLADDEREFFECT = 331;
constexpr EFEntityClassId FENTCLASS_CHAINEFFECT = 155;
constexpr EFEntityClassId FENTCLASS_LIGHTSHAFTEFFECT = 246;
constexpr EFEntityClassId FENTCLASS_TARGETPOINTEFFECT = 235;
constexpr EFEntityClassId FENTCLASS_TARGETPOINTLISTEFFECT = 335;

// End modes of the climbing arc.
enum : int32_t {
  JACOBSLADDER_BOUNCE = 0,
  JACOBSLADDER_STOP = 1,
  JACOBSLADDER_RESTART = 2,
};

// One of the three stretches of an arc: its start, its middle, its end.
struct TECElectricArcSection {
  float radius;  // of the control point(s), across the arc in a random direction
  float jitter;  // largest random push of a sampled point
  float width;   // of the ribbon
  uint8_t colourA[4];  // each arc picks each channel between A and B
  uint8_t colourB[4];
};

struct TECElectricEffectParameters {
  TECElectricArcSection start;
  TECElectricArcSection middle;
  TECElectricArcSection end;
  int32_t blendMode;     // render state 10; 4: blending off
  TFNodeValue target;    // ends the arcs when nothing else gives an end point
  TFResourceValue arcTexture;
  float nominalLength;   // of free arcs; with an end point, divides the arc's length
  float drawChance;      // that each arc is drawn in a frame, 0 to 1
  int8_t arcCount;
  int8_t pointsPerArc;   // 2 to 32
  float spreadX;         // degrees, full angle, of free arcs about the node's X axis
  float spreadY;
  TFResourceValue glowTexture;  // the sprites at the ends
  float glowMinSize;
  float glowMaxSize;     // 0 or less: no glow sprites
  float glowDepthBias;   // 0: none
  uint8_t glowColourA[4];
  uint8_t glowColourB[4];
  float conductorSearchRadius;  // above 0: the nearest conductor ends the arcs
  float conductorWeight;        // above 0: the node is itself a conductor
};

struct TECJacobsLadderEffectParameters {
  TECElectricEffectParameters electric;
  int8_t railsOff;         // no rails: the ladder stays idle
  TFNodeValue startRail1;  // the start rail carries the arc's start
  TFNodeValue endRail1;
  TFNodeValue startRail2;
  TFNodeValue endRail2;
  int8_t paused;
  float climbTime;   // seconds to travel the rails once
  int32_t endMode;   // JACOBSLADDER_*
};

struct TECChainEffectParameters {
  float chainLength;     // a link is this over the point count
  int32_t stretchFrames; // 0: links never lengthen
  TFResourceValue linkTexture;  // 0: untextured
  float vPerLink;
  int32_t pointCount;
  TFNodeValue anchor;    // none or the chain itself: hangs from the node's own position
  float floorHeight;     // from the anchor
  float gravity;         // per 60th of a second
  float inertia;         // of the velocity kept per tenth of a second
  float thickness;       // added to the floor height
  int32_t ribbonStyle;   // 0: separate link quads
  float halfWidth;
  int8_t startsBroken;
  TFNodeValue landingEffect;  // restarted where the loose end lands
  float windResponse;    // 0: no wind
  int8_t windPerPoint;
  int8_t fixedEnd;
};

struct TECLightShaftEffectParameters {
  TFResourceValue model;  // an actor
  float widthFactor;      // of the larger horizontal extent of the followed node's bounds
  float shaftHeight;
  float modelHeight;      // the vertical scale is the shaft height over this
  float modelWidth;
  float farAlpha;
  float nearAlpha;
  float nearDistance;
  float farDistance;
  TFNodeValue followed;
  int8_t followParent;    // when no node is named
};

struct TECTargetPointEffectParameters {
  float size1;
  float size2;
  float spinSpeed;  // radians per second
  uint8_t colour1[4];
  uint8_t colour2[4];
  float halfPeriod; // seconds; 0: no pulse
  int8_t flash;     // switch between the two rather than swing
};

struct TECTargetPointListEffectParameters {
  int32_t blendMode1;
  int32_t blendMode2;  // 4: no second pass
  TFResourceValue spriteTexture;
  int8_t testedForVisibility;
};

CFEntityClass* EntityClassFactory_ElectricEffect();
CFEntityClass* EntityClassFactory_JacobsLadderEffect();
CFEntityClass* EntityClassFactory_ChainEffect();
CFEntityClass* EntityClassFactory_LightShaftEffect();
CFEntityClass* EntityClassFactory_TargetPointEffect();
CFEntityClass* EntityClassFactory_TargetPointListEffect();

namespace arc_rows {
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
constexpr TFValueDescriptor actor(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_ACTOR);
  v.defaultWord = crc;
  return v;
}
constexpr TFValueDescriptor colour(size_t offset, uint32_t value = 127) { return fValueUInt(offset, 1, value); }
// An int of the script kept in one signed byte.
constexpr TFValueDescriptor byte(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueInt(offset, 1, value, blend);
}
}  // namespace arc_rows

#define AR arc_rows
#define EL_AT(field) offsetof(TECElectricEffectParameters, field)
#define EL_SECTION(s)                                                                                           \
  fValueFloat(EL_AT(s.radius), 0.0f), fValueFloat(EL_AT(s.jitter), 0.0f), fValueFloat(EL_AT(s.width), 25.0f),  \
      AR::colour(EL_AT(s.colourA) + 0), AR::colour(EL_AT(s.colourA) + 1), AR::colour(EL_AT(s.colourA) + 2),     \
      AR::colour(EL_AT(s.colourA) + 3), AR::colour(EL_AT(s.colourB) + 0), AR::colour(EL_AT(s.colourB) + 1),     \
      AR::colour(EL_AT(s.colourB) + 2), AR::colour(EL_AT(s.colourB) + 3)
inline constexpr TFValueDescriptor fElectricEffectValues[] = {
    EL_SECTION(start),
    EL_SECTION(middle),
    EL_SECTION(end),
    fValueInt(EL_AT(blendMode), 4, 1, FBLEND_KEEP),
    fValueNode(EL_AT(target)),
    AR::texture(EL_AT(arcTexture), 0xE98BAAA5u),
    fValueFloat(EL_AT(nominalLength), 0.0f),
    fValueFloat(EL_AT(drawChance), 0.5f),
    AR::byte(EL_AT(arcCount), 4, FBLEND_LERP),
    AR::byte(EL_AT(pointsPerArc), 16, FBLEND_LERP),
    fValueFloat(EL_AT(spreadX), 0.0f),
    fValueFloat(EL_AT(spreadY), 0.0f),
    AR::texture(EL_AT(glowTexture), 0),
    fValueFloat(EL_AT(glowMinSize), 0.0f),
    fValueFloat(EL_AT(glowMaxSize), 0.0f),
    fValueFloat(EL_AT(glowDepthBias), 0.0f),
    AR::colour(EL_AT(glowColourA) + 0),
    AR::colour(EL_AT(glowColourA) + 1),
    AR::colour(EL_AT(glowColourA) + 2),
    AR::colour(EL_AT(glowColourA) + 3),
    AR::colour(EL_AT(glowColourB) + 0),
    AR::colour(EL_AT(glowColourB) + 1),
    AR::colour(EL_AT(glowColourB) + 2),
    AR::colour(EL_AT(glowColourB) + 3),
    fValueFloat(EL_AT(conductorSearchRadius), 250.0f),
    fValueFloat(EL_AT(conductorWeight), 0.5f),
};
#undef EL_SECTION
#undef EL_AT
static_assert(std::size(fElectricEffectValues) == 56, "58 values in the script (a texture is two)");

#define JL_AT(field) offsetof(TECJacobsLadderEffectParameters, field)
inline constexpr TFValueDescriptor fJacobsLadderEffectValues[] = {
    AR::byte(JL_AT(railsOff), 0),
    fValueNode(JL_AT(startRail1)),
    fValueNode(JL_AT(endRail1)),
    fValueNode(JL_AT(startRail2)),
    fValueNode(JL_AT(endRail2)),
    AR::byte(JL_AT(paused), 0),
    fValueFloat(JL_AT(climbTime), 0.0f),
    fValueInt(JL_AT(endMode), 4, JACOBSLADDER_RESTART, FBLEND_KEEP),
};
#undef JL_AT
static_assert(std::size(fJacobsLadderEffectValues) == 8, "8 values after the arc's");

#define CH_AT(field) offsetof(TECChainEffectParameters, field)
inline constexpr TFValueDescriptor fChainEffectValues[] = {
    fValueFloat(CH_AT(chainLength), 400.0f),
    fValueInt(CH_AT(stretchFrames), 4, 5),
    AR::texture(CH_AT(linkTexture), 0),
    fValueFloat(CH_AT(vPerLink), 1.0f),
    fValueInt(CH_AT(pointCount), 4, 20),
    fValueNode(CH_AT(anchor)),
    fValueFloat(CH_AT(floorHeight), -50.0f),
    fValueFloat(CH_AT(gravity), 2.0f),
    fValueFloat(CH_AT(inertia), 0.75f),
    fValueFloat(CH_AT(thickness), 10.0f),
    fValueInt(CH_AT(ribbonStyle), 4, 0, FBLEND_KEEP),
    fValueFloat(CH_AT(halfWidth), 5.0f),
    AR::byte(CH_AT(startsBroken), 0),
    fValueNode(CH_AT(landingEffect)),
    fValueFloat(CH_AT(windResponse), 0.0f),
    AR::byte(CH_AT(windPerPoint), 0),
    AR::byte(CH_AT(fixedEnd), 0),
};
#undef CH_AT
static_assert(std::size(fChainEffectValues) == 17, "18 values in the script");

#define LS_AT(field) offsetof(TECLightShaftEffectParameters, field)
inline constexpr TFValueDescriptor fLightShaftEffectValues[] = {
    AR::actor(LS_AT(model), 0x4EE8C8F8u),
    fValueFloat(LS_AT(widthFactor), 1.2f),
    fValueFloat(LS_AT(shaftHeight), 10000.0f),
    fValueFloat(LS_AT(modelHeight), 3.21f),
    fValueFloat(LS_AT(modelWidth), 1.0f),
    fValueFloat(LS_AT(farAlpha), 1.0f),
    fValueFloat(LS_AT(nearAlpha), 0.0f),
    fValueFloat(LS_AT(nearDistance), 2000.0f),
    fValueFloat(LS_AT(farDistance), 4000.0f),
    fValueNode(LS_AT(followed)),
    AR::byte(LS_AT(followParent), 0),
};
#undef LS_AT
static_assert(std::size(fLightShaftEffectValues) == 11, "12 values in the script");

#define TP_AT(field) offsetof(TECTargetPointEffectParameters, field)
inline constexpr TFValueDescriptor fTargetPointEffectValues[] = {
    fValueFloat(TP_AT(size1), 50.0f),
    fValueFloat(TP_AT(size2), 50.0f),
    fValueFloat(TP_AT(spinSpeed), 0.2f),
    AR::colour(TP_AT(colour1) + 0),
    AR::colour(TP_AT(colour1) + 1),
    AR::colour(TP_AT(colour1) + 2),
    AR::colour(TP_AT(colour1) + 3),
    AR::colour(TP_AT(colour2) + 0),
    AR::colour(TP_AT(colour2) + 1),
    AR::colour(TP_AT(colour2) + 2),
    AR::colour(TP_AT(colour2) + 3),
    fValueFloat(TP_AT(halfPeriod), 0.0f),
    AR::byte(TP_AT(flash), 0),
};
#undef TP_AT
static_assert(std::size(fTargetPointEffectValues) == 13, "13 values in the script");

#define TL_AT(field) offsetof(TECTargetPointListEffectParameters, field)
inline constexpr TFValueDescriptor fTargetPointListEffectValues[] = {
    fValueInt(TL_AT(blendMode1), 4, 0, FBLEND_KEEP),
    fValueInt(TL_AT(blendMode2), 4, 4, FBLEND_KEEP),
    AR::texture(TL_AT(spriteTexture), 0),
    AR::byte(TL_AT(testedForVisibility), 0),
};
#undef TL_AT
#undef AR
static_assert(std::size(fTargetPointListEffectValues) == 4, "5 values in the script");

void fInitJacobsLadderEffectClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fJacobsLadderEffectHooks{nullptr, nullptr, nullptr, fInitJacobsLadderEffectClass};

inline constexpr TFEntityClassDescriptor fElectricEffectDescriptor = fDescribeEntityClass(
    "Electric Effect", FENTCLASS_ELECTRICEFFECT, nullptr, "CFxElectric", 0x9E94E09Eu,
    fCompiledValueLayout<fElectricEffectValues, TECElectricEffectParameters>(), sizeof(TECElectricEffectParameters),
    nullptr, EntityClassFactory_ElectricEffect);
// The arc's values first, then the rails and the climb.
inline constexpr TFEntityClassDescriptor fJacobsLadderEffectDescriptor = fDescribeEntityClass(
    "Jacobs Ladder Effect", FENTCLASS_JACOBSLADDEREFFECT, &fElectricEffectDescriptor, "CFxJacobsLadder", 0x1CC1BE8Eu,
    fCompiledValueLayout<fJacobsLadderEffectValues, TECJacobsLadderEffectParameters>(),
    sizeof(TECJacobsLadderEffectParameters), &fJacobsLadderEffectHooks, EntityClassFactory_JacobsLadderEffect);
inline constexpr TFEntityClassDescriptor fChainEffectDescriptor = fDescribeEntityClass(
    "Chain Effect", FENTCLASS_CHAINEFFECT, nullptr, "CChainEffect", 0x47F62801u,
    fCompiledValueLayout<fChainEffectValues, TECChainEffectParameters>(), sizeof(TECChainEffectParameters), nullptr,
    EntityClassFactory_ChainEffect);
inline constexpr TFEntityClassDescriptor fLightShaftEffectDescriptor = fDescribeEntityClass(
    "Light Shaft Effect", FENTCLASS_LIGHTSHAFTEFFECT, nullptr, "CFxLightShaft", 0xE499E220u,
    fCompiledValueLayout<fLightShaftEffectValues, TECLightShaftEffectParameters>(),
    sizeof(TECLightShaftEffectParameters), nullptr, EntityClassFactory_LightShaftEffect);
inline constexpr TFEntityClassDescriptor fTargetPointEffectDescriptor = fDescribeEntityClass(
    "Target Point Effect", FENTCLASS_TARGETPOINTEFFECT, nullptr, "CFxTargetPoint", 0x09F06182u,
    fCompiledValueLayout<fTargetPointEffectValues, TECTargetPointEffectParameters>(),
    sizeof(TECTargetPointEffectParameters), nullptr, EntityClassFactory_TargetPointEffect);
inline constexpr TFEntityClassDescriptor fTargetPointListEffectDescriptor = fDescribeEntityClass(
    "Target Point List Effect", FENTCLASS_TARGETPOINTLISTEFFECT, nullptr, "CFxTargetPointList", 0xEE32FE26u,
    fCompiledValueLayout<fTargetPointListEffectValues, TECTargetPointListEffectParameters>(),
    sizeof(TECTargetPointListEffectParameters), nullptr, EntityClassFactory_TargetPointListEffect);

/// The arc values of an electric class (the arc's or the ladder's), or null for a class of any other kind.
TECElectricEffectParameters* fElectricEffectParameters(CFEntityClass* entityClass);
/// The values of a ladder class, or null.
TECJacobsLadderEffectParameters* fJacobsLadderEffectParameters(CFEntityClass* entityClass);
TECChainEffectParameters* fChainEffectParameters(CFEntityClass* entityClass);
TECLightShaftEffectParameters* fLightShaftEffectParameters(CFEntityClass* entityClass);
TECTargetPointEffectParameters* fTargetPointEffectParameters(CFEntityClass* entityClass);
TECTargetPointListEffectParameters* fTargetPointListEffectParameters(CFEntityClass* entityClass);
