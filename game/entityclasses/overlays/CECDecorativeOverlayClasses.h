// The classes of the small overlay variants and of the overlays that only
// name themselves: the alpha-threshold (323) and animated (184) texture
// overlays, the particle emitter overlay (73) and the hot-or-cold manager
// (316), all without values; the pulsing overlay (290) and pulsing string
// overlay (344); the info text (181); the paging text (83) that the HUD's
// string overlays restart; and the controller help set (131), whose two
// textures are registered and read by nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_ALPHATHRESHOLDTEXTUREOVERLAY = 323;
constexpr EFEntityClassId FENTCLASS_ANIMATEDTEXTUREOVERLAY = 184;
constexpr EFEntityClassId FENTCLASS_PARTICLEEMITTEROVERLAY = 73;
constexpr EFEntityClassId FENTCLASS_HOTORCOLDMANAGER = 316;
constexpr EFEntityClassId FENTCLASS_PULSINGOVERLAY = 290;
constexpr EFEntityClassId FENTCLASS_PULSINGSTRINGOVERLAY = 344;
constexpr EFEntityClassId FENTCLASS_INFOTEXTOVERLAY = 181;
constexpr EFEntityClassId FENTCLASS_OVERLAYPAGINGTEXT = 83;
constexpr EFEntityClassId FENTCLASS_REVOLUTIONCONTROLHELPOVERLAYSET = 131;

/// The help set's node-class CRC: it names no node class, so a node of the class must name its own.
constexpr uint32_t FCONTROLHELPSET_NODECLASS = 0xDF28D270u;

struct TECPulsingOverlayParameters {
  float period;      // seconds: down to the minimum over the first half, back over the second
  uint8_t minAlpha;  // 0 to 127; not above the overlay's own alpha
};

struct TECInfoTextOverlayParameters {
  TFNodeValue node;  // resolved, not read
  float time;        // seconds, not read
};

struct TECOverlayPagingTextParameters {
  uint8_t conversationPaced;  // page by the spoken line's duration while a conversation runs
  float timePerLine;          // seconds, when neither the caller nor the conversation gives a time
  uint8_t linesPerPage;
};

struct TECRevolutionControlHelpOverlaySetParameters {
  TFTextureClientValue first;
  int32_t firstDeploy;
  TFTextureClientValue second;
  int32_t secondDeploy;
};

CFEntityClass* EntityClassFactory_AlphaThresholdTextureOverlay();
CFEntityClass* EntityClassFactory_AnimatedTextureOverlay();
CFEntityClass* EntityClassFactory_ParticleEmitterOverlay();
CFEntityClass* EntityClassFactory_HotOrColdManager();
CFEntityClass* EntityClassFactory_PulsingOverlay();
CFEntityClass* EntityClassFactory_PulsingStringOverlay();
CFEntityClass* EntityClassFactory_InfoTextOverlay();
CFEntityClass* EntityClassFactory_OverlayPagingText();
CFEntityClass* EntityClassFactory_RevolutionControlHelpOverlaySet();

/// The help set's two texture names until a record gives others (a texture row holds no name of its own).
void fInitRevolutionControlHelpOverlaySet(CFEntityClass* instance, uint8_t* parameters);
inline constexpr uint32_t FCONTROLHELPSET_FIRSTTEXTURE = 0xF1CA615Fu;
inline constexpr uint32_t FCONTROLHELPSET_SECONDTEXTURE = 0x9E155A49u;
inline constexpr TFEntityClassHooks fRevolutionControlHelpOverlaySetHooks{nullptr, nullptr, nullptr,
                                                                          fInitRevolutionControlHelpOverlaySet};

/// The pulse of a pulsing overlay's or pulsing string overlay's instance, or null for any other class.
TECPulsingOverlayParameters* fPulsingOverlaySettings(CFEntityClass* instance);

inline constexpr TFValueDescriptor fPulsingOverlayValues[] = {
    fValueFloat(offsetof(TECPulsingOverlayParameters, period), 0.5f),
    fValueUInt(offsetof(TECPulsingOverlayParameters, minAlpha), 1, 2),
};
inline constexpr TFValueDescriptor fInfoTextOverlayValues[] = {
    fValueNode(offsetof(TECInfoTextOverlayParameters, node), 0xCD5C89E4u),
    fValueFloat(offsetof(TECInfoTextOverlayParameters, time), 7.5f),
};
inline constexpr TFValueDescriptor fOverlayPagingTextValues[] = {
    fValueUInt(offsetof(TECOverlayPagingTextParameters, conversationPaced), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECOverlayPagingTextParameters, timePerLine), 2.0f),
    fValueUInt(offsetof(TECOverlayPagingTextParameters, linesPerPage), 1, 2),
};
inline constexpr TFValueDescriptor fRevolutionControlHelpOverlaySetValues[] = {
    fValueTextureClient(offsetof(TECRevolutionControlHelpOverlaySetParameters, first),
                        offsetof(TECRevolutionControlHelpOverlaySetParameters, firstDeploy)),
    fValueInt(offsetof(TECRevolutionControlHelpOverlaySetParameters, firstDeploy), 4, 4, FBLEND_KEEP),
    fValueTextureClient(offsetof(TECRevolutionControlHelpOverlaySetParameters, second),
                        offsetof(TECRevolutionControlHelpOverlaySetParameters, secondDeploy)),
    fValueInt(offsetof(TECRevolutionControlHelpOverlaySetParameters, secondDeploy), 4, 4, FBLEND_KEEP),
};

#define DECORATIVE_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)
#define NO_VALUES TFValueLayout{nullptr, 0, 0}, 0

inline constexpr TFEntityClassDescriptor fAlphaThresholdTextureOverlayDescriptor = fDescribeEntityClass(
    "Alpha Threshold Texture Overlay", FENTCLASS_ALPHATHRESHOLDTEXTUREOVERLAY, nullptr,
    "CTextureOverlayAlphaThreshold", 0, NO_VALUES, nullptr, EntityClassFactory_AlphaThresholdTextureOverlay);
inline constexpr TFEntityClassDescriptor fAnimatedTextureOverlayDescriptor = fDescribeEntityClass(
    "Animated Texture Overlay", FENTCLASS_ANIMATEDTEXTUREOVERLAY, nullptr, "CAnimatedTextureOverlay", 0, NO_VALUES,
    nullptr, EntityClassFactory_AnimatedTextureOverlay);
inline constexpr TFEntityClassDescriptor fParticleEmitterOverlayDescriptor = fDescribeEntityClass(
    "Particle Emitter Overlay", FENTCLASS_PARTICLEEMITTEROVERLAY, nullptr, nullptr, 0, NO_VALUES, nullptr,
    EntityClassFactory_ParticleEmitterOverlay);
inline constexpr TFEntityClassDescriptor fHotOrColdManagerDescriptor = fDescribeEntityClass(
    "HotOrCold Manager", FENTCLASS_HOTORCOLDMANAGER, nullptr, nullptr, 0, NO_VALUES, nullptr,
    EntityClassFactory_HotOrColdManager);
inline constexpr TFEntityClassDescriptor fPulsingOverlayDescriptor = fDescribeEntityClass(
    "Pulsing Overlay", FENTCLASS_PULSINGOVERLAY, nullptr, "CPulsingOverlay", 0x275490CFu,
    DECORATIVE_LAYOUT(fPulsingOverlayValues, TECPulsingOverlayParameters), nullptr, EntityClassFactory_PulsingOverlay);
inline constexpr TFEntityClassDescriptor fPulsingStringOverlayDescriptor = fDescribeEntityClass(
    "Pulsing String Overlay", FENTCLASS_PULSINGSTRINGOVERLAY, nullptr, "CPulsingStringOverlay", 0x275490CFu,
    DECORATIVE_LAYOUT(fPulsingOverlayValues, TECPulsingOverlayParameters), nullptr,
    EntityClassFactory_PulsingStringOverlay);
inline constexpr TFEntityClassDescriptor fInfoTextOverlayDescriptor = fDescribeEntityClass(
    "Info Text Overlay", FENTCLASS_INFOTEXTOVERLAY, nullptr, "COverlayInfoText", 0x3906F5DCu,
    DECORATIVE_LAYOUT(fInfoTextOverlayValues, TECInfoTextOverlayParameters), nullptr,
    EntityClassFactory_InfoTextOverlay);
inline constexpr TFEntityClassDescriptor fOverlayPagingTextDescriptor = fDescribeEntityClass(
    "Overlay Paging Text", FENTCLASS_OVERLAYPAGINGTEXT, nullptr, "COverlaySubtitleScrolling", 0x28B956C3u,
    DECORATIVE_LAYOUT(fOverlayPagingTextValues, TECOverlayPagingTextParameters), nullptr,
    EntityClassFactory_OverlayPagingText);
inline constexpr TFEntityClassDescriptor fRevolutionControlHelpOverlaySetDescriptor = [] {
  TFEntityClassDescriptor d = fDescribeEntityClass(
      "Revolution Control Help Overlay Set", FENTCLASS_REVOLUTIONCONTROLHELPOVERLAYSET, nullptr, nullptr,
      0xB740B09Eu,
      DECORATIVE_LAYOUT(fRevolutionControlHelpOverlaySetValues, TECRevolutionControlHelpOverlaySetParameters),
      &fRevolutionControlHelpOverlaySetHooks, EntityClassFactory_RevolutionControlHelpOverlaySet);
  d.nodeClassCrc = FCONTROLHELPSET_NODECLASS;
  return d;
}();
#undef NO_VALUES
#undef DECORATIVE_LAYOUT
