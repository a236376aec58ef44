// The operated mechanisms' parameter blocks: the motion-controlled object
// (id 285: its translation, rotation and staged animation, locking at its
// end), the object mover (326: how the player works it, what it drives, its
// cameras, sounds, effects and lists), the power generator (357) with its
// windmill (257) and hit charger (101), and the cannon (321).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

// The blocks keep action lists by pointer only, so the full type is not needed here.
class CFActionListEntry;

// The descriptors carry these ids and the lookups at the end of the header search for them; both
// sides use the constant, so they cannot drift apart.
constexpr EFEntityClassId FENTCLASS_MOTIONCONTROLLEDOBJECT = 285;
constexpr EFEntityClassId FENTCLASS_OBJECTMOVER = 326;
constexpr EFEntityClassId FENTCLASS_POWERGENERATOR = 357;
constexpr EFEntityClassId FENTCLASS_WINDMILL = 257;
constexpr EFEntityClassId FENTCLASS_HITCHARGER = 101;
constexpr EFEntityClassId FENTCLASS_CANNON = 321;

// Animation, rotation and translation each have their own switch, and all three start at 0, so a
// mechanism with nothing but defaults has no motion selected. Rotation and translation also have
// separate speed scales and smoothing.
struct TECMotionControlledObjectParameters {
  TECGameObjectParameters object;
  uint8_t m_bMoveByVelocity;
  uint8_t m_bAnimates;
  uint32_t m_uParam3Hex;  // kept; read by nothing
  uint32_t m_uIdleAnimCRC;
  uint32_t m_uParam5Hex;
  uint32_t m_uMotionAnimCRC;
  float m_fAnimSpeedScale;
  // A count kept in a byte, 0 to 255, with a default of 1.
  uint8_t m_nAnimStageCount;
  uint8_t m_bRotates;
  float m_vRotationAngles[4];  // degrees about X, Y, Z; the fourth 1.0
  float m_fRotationSpeedScale;
  float m_fRotationSmoothing;
  uint8_t m_bEndlessRotation;
  uint8_t m_bTranslates;
  uint8_t m_bOffsetIsLocal;
  // Loaded by a three-component row like the rotation angles, although four floats are stored.
  float m_vTranslationOffset[4];
  float m_fTranslationSpeedScale;
  float m_fTranslationSmoothing;
  uint8_t m_bLockAtEnd;
  CFActionListEntry* m_pLockedActions;
  uint32_t m_uParam25Hex;
  uint32_t m_uMovementSoundCRC;
};

// The generator's block begins with this one, and the windmill's and hit charger's begin with the
// generator's. The mover's values thus lie at offset 0 in all four, and fObjectMoverSettings can
// return them for each. Keep the object block first here and this block first in the generator.
struct TECObjectMoverParameters {
  TECGameObjectParameters object;
  int32_t m_nObjectType;        // the player's pose: 0, 1 or 3 can be taken up
  // The row default is 0; the windmill's init function makes it 4.
  int32_t m_nOperationMethod;   // 0 circling, 1 and 2 strokes, 3 measure, 4 puff, 5 hits
  uint8_t m_bFreeSpinning;
  uint32_t m_uParam4Hex;
  uint32_t m_uCrankAnimCRC;
  TFNodeValue m_pControlObject1;
  TFNodeValue m_pControlObject2;
  TFNodeValue m_pControlObject3;
  TFNodeValue m_pControlGroup;
  // The four gates start at 1, unlike the mover's other flags, which start at 0.
  uint8_t m_bStrokeGate1;
  uint8_t m_bStrokeGate2;
  uint8_t m_bStrokeGate3;
  uint8_t m_bStrokeGate4;
  uint8_t m_bSpringBack;
  // A value of 60 is one second and 90 is one and a half; the default 0.0 holds for no time.
  float m_fHoldTime;  // 60ths
  float m_fReturnAcceleration;
  // The row default is 0.0, so the boost in effect is 2.0 until the data gives a positive one.
  float m_fReleaseBoost;  // 0 or less: 2.0
  float m_fReturnMaxSpeed;
  // The factor multiplies, so its effect compounds: 0.9 leaves about 35 percent of the speed after
  // ten 60ths. Zero is a special case that turns friction off; it is not a factor that would stop
  // the crank at once.
  float m_fFriction;       // speed factor per 60th while released; 0 none
  // With the default of 0.02, a speed of 10 advances the crank by 0.2.
  float m_fMovementScale;  // crank advance per unit speed
  uint8_t m_bLockWhenComplete;
  uint8_t m_bOperateFromAnySide;
  float m_fOperateDistance;
  TFNodeValue m_pFollowerNode;
  uint8_t m_bSwitchCamera;
  TFNodeValue m_pStartCamera;
  TFNodeValue m_pStopCamera;
  int32_t m_nCameraSwitchType;
  int32_t m_nCameraBlendMethod;
  float m_fCameraBlendTime;
  uint32_t m_uParam31Hex;
  uint32_t m_uTurnSoundCRC;
  uint32_t m_uParam33Hex;
  uint32_t m_uReleaseSoundCRC;
  // The defaults are 1000.0 for the inner range and 5000.0 for the outer.
  float m_fSoundInnerRange;
  float m_fSoundOuterRange;
  CFActionListEntry* m_pStartActions;
  CFActionListEntry* m_pStopActions;
  TFNodeValue m_pWorkingEffectTemplate;
  float m_fWorkingEffectHeight;
  CFActionListEntry* m_pCompletionActions;
  TFNodeValue m_pCompletionEffectTemplate;
  float m_fCompletionEffectHeight;
};

// Adds stored power on top of the mover. The windmill and the hit charger both build on this
// block, so a field added here moves the fields of both.
struct TECPowerGeneratorParameters {
  TECObjectMoverParameters mover;
  float m_fMaxPower;
  // The rate below matters in mode 1, which is the default; modes 0 and 2 keep or drop the power
  // without it.
  int32_t m_nPowerDecayMode;  // 0 kept, 1 reduced by the rate, 2 dropped
  float m_fPowerDecayRate;
  // The default of 100.0 equals the default maximum, so one unit of input is worth a full charge.
  // The windmill lowers it to 0.03, where 100.0 / 0.03 means more than 3333 units even before
  // decay.
  float m_fPowerPerInput;
  CFActionListEntry* m_pFullPowerActions;
  uint8_t m_bStayAtFullPower;
  TFNodeValue m_pFullPowerEffectTemplate;
  float m_vFullPowerEffectOffset[4];
};

// Adds the spin and its sound to the generator. Its different defaults for inherited fields are
// written by fInitWindmillClass and do not appear in the windmill's table.
struct TECWindmillParameters {
  TECPowerGeneratorParameters generator;
  // The default of 0.5 radians is about 28.6 degrees per frame; at 60 frames a second that comes
  // to nearly 4.8 turns per second.
  float m_fMaxSpin;  // radians per frame
  int32_t m_nSpinAxis;
  uint8_t m_bReverseSpin;
  float m_fSpinDrag;
  float m_fGustFactor;
  float m_fSpinThreshold;
  float m_fSpinToInput;
  uint32_t m_uParam8Hex;
  uint32_t m_uSpinSoundCRC;
  float m_fSpinSoundReference;
  // Twelve semitones double a frequency, so the default 18 allows up to about 2.83 times the
  // pitch, and the default -18 below goes down to about 0.35 times.
  float m_fSpinPitchMax;  // semitones
  float m_fSpinPitchMin;
};

// A generator whose own values select the charging hits and the sounds. It has no init function,
// so the inherited fields keep their row defaults.
struct TECHitChargerParameters {
  TECPowerGeneratorParameters generator;
  // Kind 0 is 0x80000000 and kind 3 is bit 28, 0x10000000. The default 0 lets no kind charge it,
  // so the data has to set at least one bit.
  uint32_t m_uChargeHitMask;  // bit-reversed: kind k charges when bit 31 - k is set
  uint8_t m_bStayCharged;
  TFNodeValue m_pChargeEffect;
  uint32_t m_uParam4Hex;
  uint32_t m_uChargingSoundCRC;
  uint32_t m_uParam6Hex;
  uint32_t m_uChargedSoundCRC;
};

// Built directly on the game object, so the mover and generator lookups return null for a cannon.
struct TECCannonParameters {
  TECGameObjectParameters object;
  float m_fElevation;  // degrees
  TFNodeValue m_pMuzzleFlashEffect;
};

namespace mechanism_rows {
using M = TECMotionControlledObjectParameters;
using O = TECObjectMoverParameters;
using P = TECPowerGeneratorParameters;
using W = TECWindmillParameters;
using H = TECHitChargerParameters;
using C = TECCannonParameters;
// A one-byte row for uint8_t fields, used for the stage count as well as for true flags.
constexpr TFValueDescriptor flag(size_t offset, int32_t value = 0) { return prop_rows::byteValue(offset, value); }
// Four bytes wide to match int32_t, with FBLEND_KEEP named for modes, methods and the spin axis.
constexpr TFValueDescriptor word(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
}  // namespace mechanism_rows

// Holds 22 rows in field order, a number repeated by hand in the descriptor below. The two
// smoothing values start at 0.25, while the speed scales beside them start at 0.0.
inline constexpr TFValueDescriptor fMotionControlledObjectValues[] = {
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bMoveByVelocity)),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bAnimates)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uParam3Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uIdleAnimCRC)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uParam5Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uMotionAnimCRC)),
    fValueFloat(offsetof(mechanism_rows::M, m_fAnimSpeedScale), 0.0f),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_nAnimStageCount), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bRotates)),
    fValueVector3(offsetof(mechanism_rows::M, m_vRotationAngles), 0.0f),
    fValueFloat(offsetof(mechanism_rows::M, m_fRotationSpeedScale), 0.0f),
    fValueFloat(offsetof(mechanism_rows::M, m_fRotationSmoothing), 0.25f),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bEndlessRotation)),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bTranslates)),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bOffsetIsLocal)),
    fValueVector3(offsetof(mechanism_rows::M, m_vTranslationOffset), 0.0f),
    fValueFloat(offsetof(mechanism_rows::M, m_fTranslationSpeedScale), 0.0f),
    fValueFloat(offsetof(mechanism_rows::M, m_fTranslationSmoothing), 0.25f),
    mechanism_rows::flag(offsetof(mechanism_rows::M, m_bLockAtEnd)),
    fValueActionList(offsetof(mechanism_rows::M, m_pLockedActions)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uParam25Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::M, m_uMovementSoundCRC)),
};

// Holds 43 rows. Hold time, return values, boost and friction all start at 0.0, and the spring is
// off, so a plain mover has no spring return set up. The windmill's init function changes three of
// these return settings.
inline constexpr TFValueDescriptor fObjectMoverValues[] = {
    mechanism_rows::word(offsetof(mechanism_rows::O, m_nObjectType), 0),
    mechanism_rows::word(offsetof(mechanism_rows::O, m_nOperationMethod), 0),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bFreeSpinning)),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uParam4Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uCrankAnimCRC)),
    fValueNode(offsetof(mechanism_rows::O, m_pControlObject1)),
    fValueNode(offsetof(mechanism_rows::O, m_pControlObject2)),
    fValueNode(offsetof(mechanism_rows::O, m_pControlObject3)),
    fValueNode(offsetof(mechanism_rows::O, m_pControlGroup)),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bStrokeGate1), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bStrokeGate2), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bStrokeGate3), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bStrokeGate4), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bSpringBack)),
    fValueFloat(offsetof(mechanism_rows::O, m_fHoldTime), 0.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fReturnAcceleration), 0.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fReleaseBoost), 0.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fReturnMaxSpeed), 0.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fFriction), 0.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fMovementScale), 0.02f),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bLockWhenComplete)),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bOperateFromAnySide)),
    fValueFloat(offsetof(mechanism_rows::O, m_fOperateDistance), 51.05f),
    fValueNode(offsetof(mechanism_rows::O, m_pFollowerNode)),
    mechanism_rows::flag(offsetof(mechanism_rows::O, m_bSwitchCamera)),
    fValueNode(offsetof(mechanism_rows::O, m_pStartCamera)),
    fValueNode(offsetof(mechanism_rows::O, m_pStopCamera)),
    mechanism_rows::word(offsetof(mechanism_rows::O, m_nCameraSwitchType), 0),
    mechanism_rows::word(offsetof(mechanism_rows::O, m_nCameraBlendMethod), 0),
    fValueFloat(offsetof(mechanism_rows::O, m_fCameraBlendTime), 2.0f),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uParam31Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uTurnSoundCRC)),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uParam33Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::O, m_uReleaseSoundCRC)),
    fValueFloat(offsetof(mechanism_rows::O, m_fSoundInnerRange), 1000.0f),
    fValueFloat(offsetof(mechanism_rows::O, m_fSoundOuterRange), 5000.0f),
    fValueActionList(offsetof(mechanism_rows::O, m_pStartActions)),
    fValueActionList(offsetof(mechanism_rows::O, m_pStopActions)),
    fValueNode(offsetof(mechanism_rows::O, m_pWorkingEffectTemplate)),
    fValueFloat(offsetof(mechanism_rows::O, m_fWorkingEffectHeight), 0.0f),
    fValueActionList(offsetof(mechanism_rows::O, m_pCompletionActions)),
    fValueNode(offsetof(mechanism_rows::O, m_pCompletionEffectTemplate)),
    fValueFloat(offsetof(mechanism_rows::O, m_fCompletionEffectHeight), 0.0f),
};

// The defaults for rate and power per input, 1.0 and 100.0, hold for a plain generator and a hit
// charger; the windmill replaces both.
inline constexpr TFValueDescriptor fPowerGeneratorValues[] = {
    fValueFloat(offsetof(mechanism_rows::P, m_fMaxPower), 100.0f),
    mechanism_rows::word(offsetof(mechanism_rows::P, m_nPowerDecayMode), 1),
    fValueFloat(offsetof(mechanism_rows::P, m_fPowerDecayRate), 1.0f),
    fValueFloat(offsetof(mechanism_rows::P, m_fPowerPerInput), 100.0f),
    fValueActionList(offsetof(mechanism_rows::P, m_pFullPowerActions)),
    mechanism_rows::flag(offsetof(mechanism_rows::P, m_bStayAtFullPower)),
    fValueNode(offsetof(mechanism_rows::P, m_pFullPowerEffectTemplate)),
    fValueVector3(offsetof(mechanism_rows::P, m_vFullPowerEffectOffset), 0.0f),
};

// These twelve rows cover the windmill's own fields only. By default it turns about axis 1 with
// the reverse flag set.
inline constexpr TFValueDescriptor fWindmillValues[] = {
    fValueFloat(offsetof(mechanism_rows::W, m_fMaxSpin), 0.5f),
    mechanism_rows::word(offsetof(mechanism_rows::W, m_nSpinAxis), 1),
    mechanism_rows::flag(offsetof(mechanism_rows::W, m_bReverseSpin), 1),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinDrag), 0.02f),
    fValueFloat(offsetof(mechanism_rows::W, m_fGustFactor), 0.001f),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinThreshold), 0.0f),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinToInput), 0.005f),
    mechanism_rows::crc(offsetof(mechanism_rows::W, m_uParam8Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::W, m_uSpinSoundCRC)),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinSoundReference), 0.2f),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinPitchMax), 18.0f),
    fValueFloat(offsetof(mechanism_rows::W, m_fSpinPitchMin), -18.0f),
};

// Seven rows, all with a default of 0 where one is stated.
inline constexpr TFValueDescriptor fHitChargerValues[] = {
    fValueBits(offsetof(mechanism_rows::H, m_uChargeHitMask), 0),
    mechanism_rows::flag(offsetof(mechanism_rows::H, m_bStayCharged)),
    fValueNode(offsetof(mechanism_rows::H, m_pChargeEffect)),
    mechanism_rows::crc(offsetof(mechanism_rows::H, m_uParam4Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::H, m_uChargingSoundCRC)),
    mechanism_rows::crc(offsetof(mechanism_rows::H, m_uParam6Hex)),
    mechanism_rows::crc(offsetof(mechanism_rows::H, m_uChargedSoundCRC)),
};

// The elevation starts at 60 degrees.
inline constexpr TFValueDescriptor fCannonValues[] = {
    fValueFloat(offsetof(mechanism_rows::C, m_fElevation), 60.0f),
    fValueNode(offsetof(mechanism_rows::C, m_pMuzzleFlashEffect)),
};

/// The windmill's own defaults of inherited values: operated by the puff, springing back, its power rates.
void fInitWindmillClass(CFEntityClass* instance, uint8_t* parameters);
// The fourth slot holds the init function. It must run after the mover's and generator's row
// defaults are in place, or they would undo its six values.
inline constexpr TFEntityClassHooks fWindmillHooks{nullptr, nullptr, nullptr, fInitWindmillClass};

// The row count is a literal here and in the descriptors that follow, so it must be raised or
// lowered together with its table: 22 for this one. The sizes come from sizeof and follow the
// struct by themselves.
inline constexpr TFEntityClassDescriptor fMotionControlledObjectDescriptor = fDescribeEntityClass(
    "Motion Controlled Object", FENTCLASS_MOTIONCONTROLLEDOBJECT, &fGameObjectDescriptor,
    "CPropMotionControlledObject", 0x536DFBDFu,
    TFValueLayout{fMotionControlledObjectValues, 22, sizeof(TECMotionControlledObjectParameters)},
    sizeof(TECMotionControlledObjectParameters));
// Parent of the power generator and therefore declared before it; its 43 must equal the number of
// rows above.
inline constexpr TFEntityClassDescriptor fObjectMoverDescriptor = fDescribeEntityClass(
    "Object Mover", FENTCLASS_OBJECTMOVER, &fGameObjectDescriptor, "CPropObjectMover", 0xB64C0404u,
    TFValueLayout{fObjectMoverValues, 43, sizeof(TECObjectMoverParameters)}, sizeof(TECObjectMoverParameters));
// Links the windmill and the hit charger to the mover: a lookup for id 326 reaches them through
// this class.
inline constexpr TFEntityClassDescriptor fPowerGeneratorDescriptor = fDescribeEntityClass(
    "Power Generator", FENTCLASS_POWERGENERATOR, &fObjectMoverDescriptor, "CPropPowerGenerator", 0x36775B50u,
    TFValueLayout{fPowerGeneratorValues, 8, sizeof(TECPowerGeneratorParameters)},
    sizeof(TECPowerGeneratorParameters));
// The only descriptor in this header that passes hooks.
inline constexpr TFEntityClassDescriptor fWindmillDescriptor = fDescribeEntityClass(
    "Windmill", FENTCLASS_WINDMILL, &fPowerGeneratorDescriptor, "CPropWindmill", 0xEBBF1EE6u,
    TFValueLayout{fWindmillValues, 12, sizeof(TECWindmillParameters)}, sizeof(TECWindmillParameters),
    &fWindmillHooks);
// Shares its parent with the windmill but not the windmill's hooks, so the puff method and the
// lower power rates do not apply to it.
inline constexpr TFEntityClassDescriptor fHitChargerDescriptor = fDescribeEntityClass(
    "Hit Charger", FENTCLASS_HITCHARGER, &fPowerGeneratorDescriptor, "CPropHitCharger", 0xCDBA5BA8u,
    TFValueLayout{fHitChargerValues, 7, sizeof(TECHitChargerParameters)}, sizeof(TECHitChargerParameters));
inline constexpr TFEntityClassDescriptor fCannonDescriptor = fDescribeEntityClass(
    "Cannon", FENTCLASS_CANNON, &fGameObjectDescriptor, "CPropCannon", 0x946BF626u,
    TFValueLayout{fCannonValues, 2, sizeof(TECCannonParameters)}, sizeof(TECCannonParameters));

/// The motion values of a class of id 285 or derived from it, else null (null is allowed).
TECMotionControlledObjectParameters* fMotionControlledObjectSettings(CFEntityClass* c);
/// The mover values of a class of id 326 or derived from it (the power generators too), else null.
TECObjectMoverParameters* fObjectMoverSettings(CFEntityClass* c);
/// The generator values of a class of id 357 or derived from it, else null.
TECPowerGeneratorParameters* fPowerGeneratorSettings(CFEntityClass* c);
// The same rule applies to these three. A windmill is not a hit charger, nor the reverse, so
// asking for the sibling's values gives null.
TECWindmillParameters* fWindmillSettings(CFEntityClass* c);
TECHitChargerParameters* fHitChargerSettings(CFEntityClass* c);
TECCannonParameters* fCannonSettings(CFEntityClass* c);
