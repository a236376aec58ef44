// The minigames' props: "Wakey Shakey Tower" (58), "Scrap Junk Piece" (347,
// a game object with no values of its own), "Train Stopers Train" (302) and
// "Asteroids Turret" (211, which stands on no prop class at all). Values that
// their minigames do not read are still read so that the next ones keep their
// places.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

// These ids end up in the descriptors at the bottom of the header, one per prop; the scrap piece
// has an id but no parameter struct, since it uses the game object's block as it is.
constexpr EFEntityClassId FENTCLASS_WAKEYSHAKEYTOWER = 58;
constexpr EFEntityClassId FENTCLASS_SCRAPJUNKPIECE = 347;
constexpr EFEntityClassId FENTCLASS_TRAINSTOPERSTRAIN = 302;
constexpr EFEntityClassId FENTCLASS_ASTEROIDSTURRET = 211;

// The game object's block is the first member, so it sits at offset 0 and code that knows only the
// parent's part can use the same memory. Putting a field before it would break that.
struct TECWakeyShakeyTowerParameters {
  TECGameObjectParameters object;
  TFNodeValue m_pHitEffectTemplate;
  TFNodeValue m_pHitEffectPosition;
  uint32_t m_uParam3Hex;
  uint32_t m_uHitSoundCRC;
  TFNodeValue m_pDoorsNode;
};

// Numbers in the field names count the train's own values from one, after the game object's:
// m_uParam5Hex is the fifth row and m_uParam17Hex the seventeenth. The three floats are therefore
// values 19 to 21.
struct TECTrainStopersTrainParameters {
  TECGameObjectParameters object;
  TFNodeValue m_pTrackSpline;
  TFNodeValue m_pReverseEffects;
  TFNodeValue m_pRunningEffect;
  TFNodeValue m_pDriver;
  uint32_t m_uParam5Hex;
  uint32_t m_uMoveAnimCRC;
  uint32_t m_uParam7Hex;
  uint32_t m_uParam8Hex;
  uint32_t m_uParam9Hex;
  uint32_t m_uStopAnimCRC;
  uint32_t m_uParam11Hex;
  uint32_t m_uStoppedAnimCRC;
  uint32_t m_uParam13Hex;
  uint32_t m_uDriverMoveAnimCRC;
  uint32_t m_uParam15Hex;
  uint32_t m_uDriverStopAnimCRC;
  uint32_t m_uParam17Hex;
  uint32_t m_uDriverStoppedAnimCRC;
  float m_fSpeed;  // units per second
  float m_fReverseSpeedFactor;
  float m_fHardReverseScale;  // at minigame difficulty 3
};

// No game object block leads here, so m_fMaxYaw is at offset 0. A pointer to this block must not
// be treated as TECGameObjectParameters.
struct TECAsteroidsTurretParameters {
  float m_fMaxYaw;  // degrees either side
  float m_fParam2Degrees;
  TFNodeValue m_pGunner;
  TFNodeValue m_pLaserEffect;
};

namespace minigame_prop_rows {
using W = TECWakeyShakeyTowerParameters;
using T = TECTrainStopersTrainParameters;
using A = TECAsteroidsTurretParameters;
}  // namespace minigame_prop_rows

// A shorthand for the offsetof rows only; it is undefined after the last table so that the short
// name does not reach files including this header.
#define MPR minigame_prop_rows
// Rows cover only the fields after `object`, whose values belong to the parent descriptor. Their
// order is the order of the values, while the offset says just where each one is stored.
inline constexpr TFValueDescriptor fWakeyShakeyTowerValues[] = {
    fValueNode(offsetof(MPR::W, m_pHitEffectTemplate)), fValueNode(offsetof(MPR::W, m_pHitEffectPosition)),
    fValueHex8(offsetof(MPR::W, m_uParam3Hex), 0),      fValueHex8(offsetof(MPR::W, m_uHitSoundCRC), 0),
    fValueNode(offsetof(MPR::W, m_pDoorsNode)),
};

// All 21 rows must stay in step with the values. Dropping the m_uParam5Hex row, for example, would
// put the fifth value into m_uMoveAnimCRC and shift every later one.
inline constexpr TFValueDescriptor fTrainStopersTrainValues[] = {
    fValueNode(offsetof(MPR::T, m_pTrackSpline)),
    fValueNode(offsetof(MPR::T, m_pReverseEffects)),
    fValueNode(offsetof(MPR::T, m_pRunningEffect)),
    fValueNode(offsetof(MPR::T, m_pDriver)),
    fValueHex8(offsetof(MPR::T, m_uParam5Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uMoveAnimCRC), 0),
    fValueHex8(offsetof(MPR::T, m_uParam7Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uParam8Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uParam9Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uStopAnimCRC), 0),
    fValueHex8(offsetof(MPR::T, m_uParam11Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uStoppedAnimCRC), 0),
    fValueHex8(offsetof(MPR::T, m_uParam13Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uDriverMoveAnimCRC), 0),
    fValueHex8(offsetof(MPR::T, m_uParam15Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uDriverStopAnimCRC), 0),
    fValueHex8(offsetof(MPR::T, m_uParam17Hex), 0),
    fValueHex8(offsetof(MPR::T, m_uDriverStoppedAnimCRC), 0),
    fValueFloat(offsetof(MPR::T, m_fSpeed), 100.0f),
    fValueFloat(offsetof(MPR::T, m_fReverseSpeedFactor), 10.0f),
    fValueFloat(offsetof(MPR::T, m_fHardReverseScale), 0.75f),
};

// The default yaw limit of 70 counts for either side, giving a full arc of 140 degrees.
inline constexpr TFValueDescriptor fAsteroidsTurretValues[] = {
    fValueFloat(offsetof(MPR::A, m_fMaxYaw), 70.0f),
    fValueFloat(offsetof(MPR::A, m_fParam2Degrees), 90.0f),
    fValueNode(offsetof(MPR::A, m_pGunner)),
    fValueNode(offsetof(MPR::A, m_pLaserEffect)),
};
#undef MPR

// Expands to two arguments, the layout and the block size, which is why it is a macro. `values`
// must be the array itself: sizeof on a pointer would give a wrong row count.
#define MINIGAME_PROP_LAYOUT(values, record) \
  TFValueLayout{values, int(sizeof values / sizeof values[0]), sizeof(record)}, sizeof(record)
inline constexpr TFEntityClassDescriptor fWakeyShakeyTowerDescriptor = fDescribeEntityClass(
    "Wakey Shakey Tower", FENTCLASS_WAKEYSHAKEYTOWER, &fGameObjectDescriptor, "CWakeyShakeyTower", 0xBCE1ACD5u,
    MINIGAME_PROP_LAYOUT(fWakeyShakeyTowerValues, TECWakeyShakeyTowerParameters));
// With no rows there is no array to count, so the layout is spelled out: null, zero rows and the
// parent's block size. The signature is also taken from the parent.
inline constexpr TFEntityClassDescriptor fScrapJunkPieceDescriptor = fDescribeEntityClass(
    "Scrap Junk Piece", FENTCLASS_SCRAPJUNKPIECE, &fGameObjectDescriptor, "CPropScrapJunkPiece",
    fGameObjectDescriptor.signature, TFValueLayout{nullptr, 0, sizeof(TECGameObjectParameters)},
    sizeof(TECGameObjectParameters));
inline constexpr TFEntityClassDescriptor fTrainStopersTrainDescriptor = fDescribeEntityClass(
    "Train Stopers Train", FENTCLASS_TRAINSTOPERSTRAIN, &fGameObjectDescriptor, "CTrainStopersTrain", 0xE76ECAE7u,
    MINIGAME_PROP_LAYOUT(fTrainStopersTrainValues, TECTrainStopersTrainParameters));
// The null parent matches the block, which has no game object part; its four rows describe the
// whole of it.
inline constexpr TFEntityClassDescriptor fAsteroidsTurretDescriptor = fDescribeEntityClass(
    "Asteroids Turret", FENTCLASS_ASTEROIDSTURRET, nullptr, "CAsteroidsTurret", 0x94587DEFu,
    MINIGAME_PROP_LAYOUT(fAsteroidsTurretValues, TECAsteroidsTurretParameters));
#undef MINIGAME_PROP_LAYOUT

