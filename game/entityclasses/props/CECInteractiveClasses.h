// The interactive objects' parameter blocks: "Interactive Object" (id 159:
// who counts as a candidate, self-reactivation, the activation effect) and
// the six classes on it: the button (362: the hits that press it, what it
// drives, its lists, animations and state effects) with its spawn button
// (375) and save point (242), the bounce button (110), the bounce peg (147)
// and the blowable object (69).
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECPropBase.h"
#include "world/values_reader.h"

// A forward declaration is enough, because the blocks hold only pointers to action lists and
// nothing in this header looks inside one.
class CFActionListEntry;

// Each constant feeds both a descriptor and the lookup for that class, so a changed value moves
// the two together. The save point is the exception: it has no lookup of its own and is read
// through the button's.
constexpr EFEntityClassId FENTCLASS_INTERACTIVEOBJECT = 159;
constexpr EFEntityClassId FENTCLASS_INTERACTIVEBOUNCEBUTTON = 110;
constexpr EFEntityClassId FENTCLASS_INTERACTIVEBUTTON = 362;
constexpr EFEntityClassId FENTCLASS_INTERACTIVESPAWNBUTTON = 375;
constexpr EFEntityClassId FENTCLASS_INTERACTIVESAVEPOINT = 242;
constexpr EFEntityClassId FENTCLASS_INTERACTIVEBOUNCEPEG = 147;
constexpr EFEntityClassId FENTCLASS_BLOWABLEOBJECT = 69;

// Common start of the other blocks in this header. At each level the parent's block is the first
// member, so it lies at offset 0 and a pointer to a derived block can also be read as a pointer to
// the block above it. The init functions and the settings lookups rely on this: put a field in
// front of the first member and their casts land on the wrong values.
struct TECInteractiveObjectParameters {
  TECGameObjectParameters object;
  // The row default is 3. The button's init function lowers it to 0, which the spawn button and
  // the save point share; the peg's init function does not touch it.
  int32_t activationMode;  // 0 always, 1 first target, 2 second target, 3 the player within range
  TFNodeValue firstTarget;
  TFNodeValue secondTarget;
  // The row default is 0.0; the peg's init function raises it to 500.
  float activationRange;
  // Off by default, on for the peg, whose delay of 0.0 seconds leaves no wait.
  uint8_t autoReactivate;
  float reactivationDelay;  // seconds
  CFActionListEntry* reactivationActions;
  TFNodeValue activationEffect;
  // Four floats are stored, but the row is a three-component one, so its default of 0.0 concerns
  // X, Y and Z.
  float activationEffectOffset[4];  // the fourth 1.0, never copied
};

// The save point uses this same struct at the same size, and the spawn button's block begins with
// it. A field added here therefore grows all three blocks and shifts the spawn button's own
// fields.
struct TECInteractiveButtonParameters {
  TECInteractiveObjectParameters interactive;
  // Kind 0 is 0x80000000, kind 1 is 0x40000000 and kind 31 is 0x00000001, so the bit for kind k is
  // 0x80000000u >> k. The row default 0 selects no kind; the save point's init function selects
  // kind 0.
  uint32_t hitMask;  // bit-reversed: kind k at bit 31 - k
  uint8_t drivesLinked;
  int32_t linkMode;  // 0 activates the linked object, 1 deactivates it
  TFNodeValue linkedObject;
  CFActionListEntry* activateActions;
  CFActionListEntry* deactivateActions;
  uint8_t hideWhenActive;
  uint8_t animated;
  uint8_t noCollisionWhenActive;
  // The eight words from here to activeHitAnim each have a hex row of their own with default 0.
  uint32_t crcValue67;
  uint32_t activateAnim;
  uint32_t crcValue69;
  uint32_t deactivateAnim;
  uint32_t crcValue71;
  uint32_t activeIdleAnim;
  uint32_t crcValue73;
  uint32_t activeHitAnim;
  TFNodeValue stateEffect;
  uint8_t stateEffectWhenInactive;
  TFNodeValue inactiveEffect;
  TFNodeValue activeEffect;
};

// Because the button block comes first, the button's init function and fInteractiveButtonSettings
// work on this block without knowing about the two values added after it.
struct TECInteractiveSpawnButtonParameters {
  TECInteractiveButtonParameters button;
  uint8_t teleportToButton;
  TFNodeValue spawnedObject;
};

// Sits directly on the interactive object and not on the button. Some field names are the same as
// the button's, but they lie at other offsets, and fInteractiveButtonSettings gives null for this
// class.
struct TECInteractiveBounceButtonParameters {
  TECInteractiveObjectParameters interactive;
  uint8_t startsEnabled;
  uint8_t drivesLinked;
  // The button's linkMode is one choice out of two; these flags are independent, so both, either
  // or neither may be set. The default 0 sets neither.
  uint32_t linkFlags;  // entry 0: a press activates, entry 1: coming up deactivates
  TFNodeValue linkedObject;
  CFActionListEntry* pressActions;
  CFActionListEntry* releaseActions;
  uint8_t animated;
  uint32_t crcValue65;
  uint32_t pressAnim;
  uint32_t crcValue67;
  uint32_t releaseAnim;
  TFNodeValue pressEffect;
  uint8_t countsPresses;
  uint8_t flagValue71;
  // A signed byte, so 127 is the highest limit it can hold. Its row states a width of 1; widen the
  // field and the row's width has to follow.
  int8_t pressLimit;
  CFActionListEntry* limitActions;
};

// The peg's own range and self-reactivation defaults are not in its table, since they belong to
// inherited fields; fInitInteractiveBouncePegClass writes them.
struct TECInteractiveBouncePegParameters {
  TECInteractiveObjectParameters interactive;
  // An unsigned byte holding a count, not a flag: 0 to 255, with a default of 3.
  uint8_t bouncesToSink;
  float sinkDepth;
  CFActionListEntry* bounceActions;
  CFActionListEntry* sunkActions;
  uint32_t crcValue62;
  uint32_t bounceAnim;
};

// Holds the charge a hit adds, its decay, the spin with its sound and effect, the action lists and
// the camera switch. The descriptor names no hooks for this class, so the defaults for these
// fields are the ones in the table below.
struct TECBlowableObjectParameters {
  TECInteractiveObjectParameters interactive;
  uint32_t blowHitMask;
  uint32_t fillHitMask;
  uint8_t chargeByStrength;
  float strengthScale;
  float chargePerHit;
  float fullCharge;
  // The default is 1, so decayPerFrame applies unless the data picks another mode.
  int32_t decayMode;  // 1 by decayPerFrame, 2 to 0, others kept
  float decayPerFrame;
  uint8_t spins;
  // The default is 1, a spin about Y.
  int32_t spinAxis;  // 0 X, 1 Y, 2 Z
  uint8_t reverseSpin;
  float maxSpin;
  float spinScale;
  uint32_t crcValue71;
  uint32_t spinSound;
  float soundReferenceSpin;
  // The maximum is stored before the minimum, with defaults of 18.0 and -18.0. Rows and fields
  // have to keep the same order, or the two limits trade places.
  float maxPitchShift;
  float minPitchShift;
  TFNodeValue spinEffect;
  float spinEffectHeight;
  uint32_t crcValue78;
  uint32_t blowAnim;
  uint8_t twoSided;
  CFActionListEntry* fullActions;
  CFActionListEntry* fullForwardActions;
  CFActionListEntry* fullBackwardActions;
  CFActionListEntry* resetActions;
  CFActionListEntry* resetForwardActions;
  CFActionListEntry* resetBackwardActions;
  uint8_t pushesPlayer;
  uint8_t blowCameraEnabled;
  TFNodeValue blowCamera;
  TFNodeValue returnCamera;
  float blowCameraHold;
  int32_t cameraSwitchType;
  int32_t cameraBlendMethod;
  float cameraBlendTime;
};

namespace interactive_rows {
using I = TECInteractiveObjectParameters;
using B = TECInteractiveButtonParameters;
using S = TECInteractiveSpawnButtonParameters;
using BB = TECInteractiveBounceButtonParameters;
using PG = TECInteractiveBouncePegParameters;
using BL = TECBlowableObjectParameters;
// For uint8_t fields. The default is 0 unless the row gives another, so a table shows a second
// argument only where a flag starts at 1.
constexpr TFValueDescriptor flag(size_t offset, int32_t value = 0) { return prop_rows::byteValue(offset, value); }
// The 4 is the field's width in bytes, so this fits int32_t fields and nothing narrower. It serves
// modes, axes and camera choices, and names FBLEND_KEEP for them in place of the blend rule
// fValueInt would use by itself.
constexpr TFValueDescriptor word(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
// For uint32_t words; the default is 0.
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
}  // namespace interactive_rows

// Each row ties the offset of one field to a value kind and, where it takes one, a default. Only
// fields added at this level are listed; those inside the nested object block belong to the
// parent's table. Rows follow the order of the struct, so a new field and its row go in at the
// same place.
inline constexpr TFValueDescriptor fInteractiveObjectValues[] = {
    interactive_rows::word(offsetof(interactive_rows::I, activationMode), 3),
    fValueNode(offsetof(interactive_rows::I, firstTarget)),
    fValueNode(offsetof(interactive_rows::I, secondTarget)),
    fValueFloat(offsetof(interactive_rows::I, activationRange), 0.0f),
    interactive_rows::flag(offsetof(interactive_rows::I, autoReactivate)),
    fValueFloat(offsetof(interactive_rows::I, reactivationDelay), 0.0f),
    fValueActionList(offsetof(interactive_rows::I, reactivationActions)),
    fValueNode(offsetof(interactive_rows::I, activationEffect)),
    fValueVector3(offsetof(interactive_rows::I, activationEffectOffset), 0.0f),
};

// Every default stated here is 0, so the mask starts with no hit kind set. The one default that
// sets a button apart, activationMode 0, concerns an inherited field and comes from the init
// function.
inline constexpr TFValueDescriptor fInteractiveButtonValues[] = {
    fValueBits(offsetof(interactive_rows::B, hitMask), 0),
    interactive_rows::flag(offsetof(interactive_rows::B, drivesLinked)),
    interactive_rows::word(offsetof(interactive_rows::B, linkMode), 0),
    fValueNode(offsetof(interactive_rows::B, linkedObject)),
    fValueActionList(offsetof(interactive_rows::B, activateActions)),
    fValueActionList(offsetof(interactive_rows::B, deactivateActions)),
    interactive_rows::flag(offsetof(interactive_rows::B, hideWhenActive)),
    interactive_rows::flag(offsetof(interactive_rows::B, animated)),
    interactive_rows::flag(offsetof(interactive_rows::B, noCollisionWhenActive)),
    interactive_rows::crc(offsetof(interactive_rows::B, crcValue67)),
    interactive_rows::crc(offsetof(interactive_rows::B, activateAnim)),
    interactive_rows::crc(offsetof(interactive_rows::B, crcValue69)),
    interactive_rows::crc(offsetof(interactive_rows::B, deactivateAnim)),
    interactive_rows::crc(offsetof(interactive_rows::B, crcValue71)),
    interactive_rows::crc(offsetof(interactive_rows::B, activeIdleAnim)),
    interactive_rows::crc(offsetof(interactive_rows::B, crcValue73)),
    interactive_rows::crc(offsetof(interactive_rows::B, activeHitAnim)),
    fValueNode(offsetof(interactive_rows::B, stateEffect)),
    interactive_rows::flag(offsetof(interactive_rows::B, stateEffectWhenInactive)),
    fValueNode(offsetof(interactive_rows::B, inactiveEffect)),
    fValueNode(offsetof(interactive_rows::B, activeEffect)),
};

// The offsets are taken from the whole spawn-button struct, so they already include the button
// block in front.
inline constexpr TFValueDescriptor fInteractiveSpawnButtonValues[] = {
    interactive_rows::flag(offsetof(interactive_rows::S, teleportToButton)),
    fValueNode(offsetof(interactive_rows::S, spawnedObject)),
};

// startsEnabled and flagValue71 begin at 1, the other flags at 0. pressLimit calls fValueInt
// directly because word is fixed at four bytes and would reach past a one-byte field; it also
// leaves the blend rule at that function's default.
inline constexpr TFValueDescriptor fInteractiveBounceButtonValues[] = {
    interactive_rows::flag(offsetof(interactive_rows::BB, startsEnabled), 1),
    interactive_rows::flag(offsetof(interactive_rows::BB, drivesLinked)),
    fValueBits(offsetof(interactive_rows::BB, linkFlags), 0),
    fValueNode(offsetof(interactive_rows::BB, linkedObject)),
    fValueActionList(offsetof(interactive_rows::BB, pressActions)),
    fValueActionList(offsetof(interactive_rows::BB, releaseActions)),
    interactive_rows::flag(offsetof(interactive_rows::BB, animated)),
    interactive_rows::crc(offsetof(interactive_rows::BB, crcValue65)),
    interactive_rows::crc(offsetof(interactive_rows::BB, pressAnim)),
    interactive_rows::crc(offsetof(interactive_rows::BB, crcValue67)),
    interactive_rows::crc(offsetof(interactive_rows::BB, releaseAnim)),
    fValueNode(offsetof(interactive_rows::BB, pressEffect)),
    interactive_rows::flag(offsetof(interactive_rows::BB, countsPresses)),
    interactive_rows::flag(offsetof(interactive_rows::BB, flagValue71), 1),
    fValueInt(offsetof(interactive_rows::BB, pressLimit), 1, 3),
    fValueActionList(offsetof(interactive_rows::BB, limitActions)),
};

// bouncesToSink is given as an unsigned value one byte wide, default 3, and sinkDepth starts at
// 100.0. The peg's range of 500 cannot be set by a row here, as the row for activationRange is in
// the parent's table, where 0.0 is shared by the whole family.
inline constexpr TFValueDescriptor fInteractiveBouncePegValues[] = {
    fValueUInt(offsetof(interactive_rows::PG, bouncesToSink), 1, 3),
    fValueFloat(offsetof(interactive_rows::PG, sinkDepth), 100.0f),
    fValueActionList(offsetof(interactive_rows::PG, bounceActions)),
    fValueActionList(offsetof(interactive_rows::PG, sunkActions)),
    interactive_rows::crc(offsetof(interactive_rows::PG, crcValue62)),
    interactive_rows::crc(offsetof(interactive_rows::PG, bounceAnim)),
};

// blowHitMask starts with bit 6 set, the value 64, while fillHitMask starts empty. Charge is full
// at 100.0 and decays in mode 1 with 0.7 per frame. The spin settings have working values although
// spins itself starts at 0, so turning that one flag on is enough to bring them into use.
inline constexpr TFValueDescriptor fBlowableObjectValues[] = {
    fValueBits(offsetof(interactive_rows::BL, blowHitMask), 1u << 6),
    fValueBits(offsetof(interactive_rows::BL, fillHitMask), 0),
    interactive_rows::flag(offsetof(interactive_rows::BL, chargeByStrength), 1),
    fValueFloat(offsetof(interactive_rows::BL, strengthScale), 0.01f),
    fValueFloat(offsetof(interactive_rows::BL, chargePerHit), 1.0f),
    fValueFloat(offsetof(interactive_rows::BL, fullCharge), 100.0f),
    interactive_rows::word(offsetof(interactive_rows::BL, decayMode), 1),
    fValueFloat(offsetof(interactive_rows::BL, decayPerFrame), 0.7f),
    interactive_rows::flag(offsetof(interactive_rows::BL, spins)),
    interactive_rows::word(offsetof(interactive_rows::BL, spinAxis), 1),
    interactive_rows::flag(offsetof(interactive_rows::BL, reverseSpin), 1),
    fValueFloat(offsetof(interactive_rows::BL, maxSpin), 0.5f),
    fValueFloat(offsetof(interactive_rows::BL, spinScale), 0.5f),
    interactive_rows::crc(offsetof(interactive_rows::BL, crcValue71)),
    interactive_rows::crc(offsetof(interactive_rows::BL, spinSound)),
    fValueFloat(offsetof(interactive_rows::BL, soundReferenceSpin), 0.2f),
    fValueFloat(offsetof(interactive_rows::BL, maxPitchShift), 18.0f),
    fValueFloat(offsetof(interactive_rows::BL, minPitchShift), -18.0f),
    fValueNode(offsetof(interactive_rows::BL, spinEffect)),
    fValueFloat(offsetof(interactive_rows::BL, spinEffectHeight), 0.0f),
    interactive_rows::crc(offsetof(interactive_rows::BL, crcValue78)),
    interactive_rows::crc(offsetof(interactive_rows::BL, blowAnim)),
    interactive_rows::flag(offsetof(interactive_rows::BL, twoSided)),
    fValueActionList(offsetof(interactive_rows::BL, fullActions)),
    fValueActionList(offsetof(interactive_rows::BL, fullForwardActions)),
    fValueActionList(offsetof(interactive_rows::BL, fullBackwardActions)),
    fValueActionList(offsetof(interactive_rows::BL, resetActions)),
    fValueActionList(offsetof(interactive_rows::BL, resetForwardActions)),
    fValueActionList(offsetof(interactive_rows::BL, resetBackwardActions)),
    interactive_rows::flag(offsetof(interactive_rows::BL, pushesPlayer)),
    interactive_rows::flag(offsetof(interactive_rows::BL, blowCameraEnabled)),
    fValueNode(offsetof(interactive_rows::BL, blowCamera)),
    fValueNode(offsetof(interactive_rows::BL, returnCamera)),
    fValueFloat(offsetof(interactive_rows::BL, blowCameraHold), 0.5f),
    interactive_rows::word(offsetof(interactive_rows::BL, cameraSwitchType), 0),
    interactive_rows::word(offsetof(interactive_rows::BL, cameraBlendMethod), 0),
    fValueFloat(offsetof(interactive_rows::BL, cameraBlendTime), 2.0f),
};
// Counts rows at compile time: adding or dropping one without changing the number stops the build.
// It compares the count alone, not offsets or defaults.
static_assert(std::size(fInteractiveButtonValues) == 21, "a button adds 21 values");
static_assert(std::size(fBlowableObjectValues) == 37, "a blowable object adds 37 values");

/// The button's own default: the player is always a candidate.
void fInitInteractiveButtonClass(CFEntityClass* instance, uint8_t* parameters);
/// The button's defaults, then a hit mask of the attack (kind 0) alone.
void fInitInteractiveSavePointClass(CFEntityClass* instance, uint8_t* parameters);
/// Active from 500 units, reactivating by itself at once.
void fInitInteractiveBouncePegClass(CFEntityClass* instance, uint8_t* parameters);
// The init function goes in the fourth slot; the other three stay null. Both the button and the
// spawn button point at this object, so a change to the function reaches both, and the save point
// too, whose own function calls it.
inline constexpr TFEntityClassHooks fInteractiveButtonHooks{nullptr, nullptr, nullptr, fInitInteractiveButtonClass};
// Takes the place of the button's hooks for this class. The button's default is still applied,
// because the save point's init function calls the button's first.
inline constexpr TFEntityClassHooks fInteractiveSavePointHooks{nullptr, nullptr, nullptr,
                                                               fInitInteractiveSavePointClass};
// The function has to run after the row defaults are in the block; run before them, its range of
// 500 would be replaced by 0.0 and autoReactivate by 0.
inline constexpr TFEntityClassHooks fInteractiveBouncePegHooks{nullptr, nullptr, nullptr,
                                                               fInitInteractiveBouncePegClass};

// Parent of the family: the other descriptors here lead up to it, and it leads to the game
// object's. They are linked by address, and inline gives each one a single address across the
// program. A parent must be declared above its children, since their initialisers name it.
inline constexpr TFEntityClassDescriptor fInteractiveObjectDescriptor = fDescribeEntityClass(
    "Interactive Object", FENTCLASS_INTERACTIVEOBJECT, &fGameObjectDescriptor, "CPropInteractiveObject", 0x49870143u,
    fCompiledValueLayout<fInteractiveObjectValues, TECInteractiveObjectParameters>(),
    sizeof(TECInteractiveObjectParameters));
// The parent is the interactive object, which is why this class does not count as a button. No
// hooks are passed.
inline constexpr TFEntityClassDescriptor fInteractiveBounceButtonDescriptor = fDescribeEntityClass(
    "Interactive Bounce Button", FENTCLASS_INTERACTIVEBOUNCEBUTTON, &fInteractiveObjectDescriptor,
    "CPropInteractiveBounceButton", 0x2EC975F9u,
    fCompiledValueLayout<fInteractiveBounceButtonValues, TECInteractiveBounceButtonParameters>(),
    sizeof(TECInteractiveBounceButtonParameters));
// The hooks are the last argument and may be left out, as the interactive object's descriptor
// does. The signature 0xC07A1DD1 is used again by the save point, so a change to it has to be made
// in both places.
inline constexpr TFEntityClassDescriptor fInteractiveButtonDescriptor = fDescribeEntityClass(
    "Interactive Button", FENTCLASS_INTERACTIVEBUTTON, &fInteractiveObjectDescriptor, "CPropInteractiveButton",
    0xC07A1DD1u, fCompiledValueLayout<fInteractiveButtonValues, TECInteractiveButtonParameters>(),
    sizeof(TECInteractiveButtonParameters), &fInteractiveButtonHooks);
// Names the button's hooks itself. The function then receives a spawn-button block and treats it
// as a button block, which works because the button is its first member.
inline constexpr TFEntityClassDescriptor fInteractiveSpawnButtonDescriptor = fDescribeEntityClass(
    "Interactive Spawn Button", FENTCLASS_INTERACTIVESPAWNBUTTON, &fInteractiveButtonDescriptor,
    "CPropInteractiveSpawnButton", 0xA790A49Fu,
    fCompiledValueLayout<fInteractiveSpawnButtonValues, TECInteractiveSpawnButtonParameters>(),
    sizeof(TECInteractiveSpawnButtonParameters), &fInteractiveButtonHooks);
// The save point reads exactly its parent's values, under its parent's signature.
inline constexpr TFEntityClassDescriptor fInteractiveSavePointDescriptor = fDescribeEntityClass(
    "Interactive Save Point", FENTCLASS_INTERACTIVESAVEPOINT, &fInteractiveButtonDescriptor,
    "CPropInteractiveSavePoint", 0xC07A1DD1u, TFValueLayout{nullptr, 0, sizeof(TECInteractiveButtonParameters)},
    sizeof(TECInteractiveButtonParameters), &fInteractiveSavePointHooks);
// Table and hooks divide the defaults: the table covers the peg's own fields, the hooks the
// inherited ones.
inline constexpr TFEntityClassDescriptor fInteractiveBouncePegDescriptor = fDescribeEntityClass(
    "Interactive Bounce Peg", FENTCLASS_INTERACTIVEBOUNCEPEG, &fInteractiveObjectDescriptor,
    "CPropInteractiveBouncePeg", 0x27BB65D2u,
    fCompiledValueLayout<fInteractiveBouncePegValues, TECInteractiveBouncePegParameters>(),
    sizeof(TECInteractiveBouncePegParameters), &fInteractiveBouncePegHooks);
// A direct child of the interactive object without hooks, so it keeps the row defaults of its
// parent, activationMode 3 and activationRange 0.0 among them.
inline constexpr TFEntityClassDescriptor fBlowableObjectDescriptor = fDescribeEntityClass(
    "Blowable Object", FENTCLASS_BLOWABLEOBJECT, &fInteractiveObjectDescriptor, "CPropBlowableObject", 0x39F9DFA7u,
    fCompiledValueLayout<fBlowableObjectValues, TECBlowableObjectParameters>(), sizeof(TECBlowableObjectParameters));

/// The interactive values of a class of id 159 or derived from it, else null (null is allowed).
TECInteractiveObjectParameters* fInteractiveObjectSettings(CFEntityClass* c);
/// The button values of a class of id 362 or derived from it (spawn buttons and save points too), else null.
TECInteractiveButtonParameters* fInteractiveButtonSettings(CFEntityClass* c);
/// The spawn-button values of a class of id 375 or derived from it, else null.
TECInteractiveSpawnButtonParameters* fInteractiveSpawnButtonSettings(CFEntityClass* c);
/// The bounce-button values of a class of id 110 or derived from it, else null.
TECInteractiveBounceButtonParameters* fInteractiveBounceButtonSettings(CFEntityClass* c);
/// The bounce-peg values of a class of id 147 or derived from it, else null.
TECInteractiveBouncePegParameters* fInteractiveBouncePegSettings(CFEntityClass* c);
/// The blowable values of a class of id 69 or derived from it, else null.
TECBlowableObjectParameters* fBlowableObjectSettings(CFEntityClass* c);
